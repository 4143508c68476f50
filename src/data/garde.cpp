/*
 * Refuses a write only to the open earlier year's own file; any other case gets an empty Status.
 */
#include "data/garde.h"

#include "shared/etat.h"

#include <QFileInfo>

QString texte_annee_anterieure()
{
    return QStringLiteral("Fonction non autorisée sur année antérieure");
}

bool annee_anterieure_ouverte()
{
    return etat().annee_ouverte == 0;
}

platform::Status annee_modifiable(const platform::Database& base)
{
    if (!annee_anterieure_ouverte())
        return {};
    const QString& ouvert = etat().fichier_annee;
    // With no year file noted nothing can match; paths are compared through QFileInfo, not as
    // text.
    if (ouvert.isEmpty() || !(QFileInfo(base.path()) == QFileInfo(ouvert)))
        return {};
    return platform::makeError(platform::dberr::NotUpdatable, texte_annee_anterieure());
}
