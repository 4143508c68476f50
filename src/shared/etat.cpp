#include "shared/etat.h"

namespace {
EtatPartage* instance = nullptr;
}

QString texte_fixe(const QString& valeur, int longueur)
{
    return valeur.left(longueur).leftJustified(longueur, QLatin1Char(' '));
}

EtatPartage& etat()
{
    if (!instance)
        instance = new EtatPartage;
    return *instance;
}

void reinitialise_etat()
{
    etat() = EtatPartage{};
}
