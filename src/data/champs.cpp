/*
 * The declared text fields are gathered into one table in schema order, which serves both the
 * lookup of a width by table and field name and the check that refuses an overlong value with a
 * message naming the field.
 */
#include "data/champs.h"

#include <array>

namespace {

using namespace champs;

// std::array deduces the element type and count from the initialisers, so a field added in the
// header must also be listed here to be found by largeur_champ.
const std::array tous = {
    DIVISIONS::denom,     DIVISIONS::a_denom,     DIVISIONS::long_denom, EFFECTIF::nom,
    EFFECTIF::prenom,     EFFECTIF::a_Nom,        EFFECTIF::a_Prenom,    EFFECTIF::lieu,
    EFFECTIF::a_lieu,     EFFECTIF::naiss,        EFFECTIF::entree,      EFFECTIF::sortie,
    EFFECTIF::Sortie_bis, EFFECTIF::motif_sortie, EFFECTIF::telephone1,  EFFECTIF::telephone2,
    EFFECTIF::pere,       EFFECTIF::mere,         EFFECTIF::prof_p,      EFFECTIF::prof_m,
    EFFECTIF::adresse1,   EFFECTIF::adresse2,     Versements::Objet,     Mouvements::ref,
    champs::Agents::nom,  champs::Agents::prenom, champs::Agents::naiss, champs::Agents::lieu,
    champs::Agents::tel,  champs::Agents::Mail,   champs::Agents::Adr,   champs::Agents::ville,
};

}  // namespace

std::span<const ChampTexte> champs_texte()
{
    return tous;
}

int largeur_champ(const QString& table, const QString& nom)
{
    for (const ChampTexte& c : tous) {
        // Both names compare without case, so "agents" and "MAIL" find the Mail field and give 30.
        if (table.compare(QLatin1String(c.table), Qt::CaseInsensitive) == 0 &&
            nom.compare(QLatin1String(c.nom), Qt::CaseInsensitive) == 0)
            return c.largeur;
    }
    return 0;
}

platform::Status verifie_longueur(const ChampTexte& champ, const QString& valeur)
{
    // The length is counted in QString characters, and a text exactly as long as the field passes:
    // with width 20, 21 characters are refused.
    if (valeur.size() <= champ.largeur)
        return {};
    QString libelle = QString::fromUtf8(champ.libelle);
    // Only the first letter is raised, turning "le nom de l'agent" into "Le nom de l'agent" at the
    // start of the message.
    libelle[0] = libelle[0].toUpper();
    return platform::makeError(erreur_champ_trop_petit,
                               QStringLiteral("%1 (%2) tient au plus %3 caractères : « %4 » en a %5.")
                                   .arg(libelle, QLatin1String(champ.nom))
                                   .arg(champ.largeur)
                                   .arg(valeur)
                                   .arg(valeur.size()));
}
