#include "shared/messages.h"

#include "platform/number_text.h"

QString texte_erreur(const platform::Error& erreur)
{
    return QStringLiteral("Erreur N° ") + platform::Str(erreur.number) + QLatin1Char('\n') + erreur.description;
}

QString texte_erreur_archive(const platform::Error& erreur)
{
    return QStringLiteral("Erreur n° ") + platform::Str(erreur.number) + QLatin1Char('\r') + erreur.description;
}
