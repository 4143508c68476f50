/*
 * Switches the year named by the shared state and reopens the database on it, falling back to
 * another year when the target will not open. met_en_place writes the four shared fields together
 * before ouvre_base_annee runs, because the opening reads the year from that state. When there is
 * no usable fallback, or the fallback fails too, the program ends.
 */
#include "years/bascule_annee.h"

#include "frame/connexion_annee.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/seams.h"
#include "shared/etat.h"

#include <QFileInfo>

namespace {

void met_en_place(const AnneeEnPlace& a)
{
    EtatPartage& e = etat();
    e.annee_ouverte = a.annee_ouverte;
    e.annee_courante = a.annee_courante;
    e.nombre_classes = a.nombre_classes;
    e.fichier_annee = a.fichier_annee;
}

[[noreturn]] void fin_sans_annee(const QString& fichier)
{
    platform::MsgBox(QStringLiteral("La base de données %1 n'est pas ouverte : fin du programme.")
                         .arg(QFileInfo(fichier).fileName()),
                     platform::mb::Critical, QStringLiteral("***  Velmora  ***"));
    platform::endProgram();
}

}  // namespace

AnneeEnPlace annee_en_place()
{
    const EtatPartage& e = etat();
    return {e.annee_courante, e.annee_ouverte, e.nombre_classes, e.fichier_annee};
}

AnneeEnPlace annee_de_l_ini(int annee, int nb_classes, bool derniere)
{
    return {annee, derniere ? 1 : 0, nb_classes, nom_fichier_annee(annee)};
}

Bascule bascule_annee(const AnneeEnPlace& cible, const std::optional<AnneeEnPlace>& repli)
{
    if (!existe_fichier(cible.fichier_annee, platform::attr::Normal))
        return Bascule::Inexistante;
    ferme_base_ou_quitte();
    met_en_place(cible);
    // ouvre_base_annee sets nombre_classes again from the year's classes.
    if (ouvre_base_annee())
        return Bascule::Faite;
    // An empty fallback file name counts as no fallback at all, so the program ends instead of
    // running without a year.
    if (!repli || repli->fichier_annee.isEmpty())
        fin_sans_annee(cible.fichier_annee);
    (void)ferme_base();
    met_en_place(*repli);
    if (!ouvre_base_annee())
        fin_sans_annee(repli->fichier_annee);
    return Bascule::Rouverte;
}

Bascule bascule_annee(const AnneeEnPlace& cible)
{
    return bascule_annee(cible, annee_en_place());
}
