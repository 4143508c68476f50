/*
 * Undoes the latest year closing. menu_annule passes the year and level-2 guards, requires at
 * least one closed year and a previous year that opens whole, then shows the F_ecrase warning and
 * goes on only when it leaves retour at 1. annule_cloture checks the previous year again, closes
 * the year database and removes the newest INI row through retire_annee. It then points the shared
 * state at the new last row and deletes the annulled year's file. A row that stays makes
 * bascule_annee reopen the newest year, and a file that cannot be deleted gives FichierReste.
 */
#include "years/annulation.h"
#include "shared/noms_fichiers.h"

#include "data/annees.h"
#include "frame/commandes.h"
#include "frame/connexion_annee.h"
#include "frame/demarrage.h"
#include "frame/fichiers_programme.h"
#include "frame/ouverture_bases.h"
#include "frame/verrou.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/program_folder.h"
#include "platform/window_registry.h"
#include "shared/etat.h"
#include "shared/messages.h"
#include "years/annees_ini.h"
#include "years/bascule_annee.h"

#include <QFileInfo>

using platform::MsgBox;
using platform::Result;
using platform::Status;
namespace mb = platform::mb;

namespace {

const QString titre = QStringLiteral("***  Velmora  ***");

void signale(const platform::Error& erreur)
{
    MsgBox(texte_erreur(erreur), mb::Critical, titre);
}

// The last INI row removed, which must be `annee`; `retiree` tells whether it
// is gone, even when the control database then failed to close.
Status retire_annee(int annee, bool& retiree, AnneeIni& derniere)
{
    // retiree starts false, so each early return tells the caller that no row was removed.
    retiree = false;
    const QString chemin = platform::inProgramFolder(noms_fichiers::modele());
    Result<platform::Database> controle = ouvre_controle();
    if (!controle.ok())
        return erreur_fichier(chemin, controle.error());
    Status s = retire_derniere_annee(controle.value(), annee);
    // retiree follows the removal alone, so a later failure of the listing or the close still
    // reports the row as gone.
    retiree = s.ok();
    if (s.ok()) {
        Result<std::vector<AnneeIni>> annees = liste_annees(controle.value());
        s = annees.status();
        // derniere takes the last listed row, whose year and class count annule_cloture copies
        // into the shared state.
        if (s.ok())
            derniere = annees.value().back();
    }
    // The close runs whatever happened before, so the control database is closed even after a
    // failed removal or listing.
    const Status fermeture = controle.value().close();
    // A removal or listing error comes before a close error; a close error alone is still
    // returned, while retiree stays true.
    if (!s.ok())
        return erreur_fichier(chemin, s.error());
    return fermeture.ok() ? fermeture : erreur_fichier(chemin, fermeture.error());
}

// The year the annulment goes back to must open whole, else the newest year
// would be the only copy left of the school's years: nothing is removed.
Status verifie_annee_precedente()
{
    Result<std::vector<AnneeListee>> annees = annees_listees();
    if (!annees.ok())
        return annees.error();
    const std::vector<AnneeListee>& v = annees.value();
    // With fewer than two listed years only the initial year exists, and there is nothing to go
    // back to.
    if (v.size() < 2)
        return platform::makeError(platform::dberr::InvalidArgument,
                                   QStringLiteral("L'année initiale ne peut être clôturée"));
    // The entry before the last: with three listed years this is index 1.
    const int precedente = v.at(v.size() - 2).annee;
    const QString fichier = nom_fichier_annee(precedente);
    const Status s = verifie_annee_entiere(fichier);
    // Nor would a file that holds another year be that year again.
    const MarqueAutre tenue = s.ok() ? autre_annee(fichier, precedente) : MarqueAutre{};
    if (s.ok() && !tenue)
        return {};
    // The reason is chosen in order: a mark of another year, then a missing file, then any other
    // opening failure with its description.
    const QString pourquoi =
        tenue ? QStringLiteral("son fichier %1 %2").arg(QFileInfo(fichier).fileName(), tenue.texte())
        : s.number() == platform::err::FileNotFound
            ? QStringLiteral("son fichier %1 est introuvable").arg(QFileInfo(fichier).fileName())
            : QStringLiteral("son fichier %1 ne s'ouvre pas entier (%2)")
                  .arg(QFileInfo(fichier).fileName(), s.description());
    return platform::makeError(tenue ? platform::dberr::InvalidArgument : s.number(),
                               QStringLiteral("Annulation refusée : l'année %1, à laquelle elle reviendrait, ne "
                                              "peut pas être ouverte : %2.\nRien n'a été supprimé.")
                                   .arg(libelle_annee_liste(precedente).simplified(), pourquoi));
}

}  // namespace

Annulation annule_cloture()
{
    EtatPartage& e = etat();
    const AnneeEnPlace avant = annee_en_place();
    // The check runs before the year database is closed, so a refusal leaves the newest year open
    // and untouched.
    if (Status s = verifie_annee_precedente(); !s.ok()) {
        MsgBox(s.description(), mb::Critical, titre);
        return Annulation::Refusee;
    }
    // The year database must be closed before its file can be deleted below.
    ferme_base_ou_quitte();

    bool retiree = false;
    AnneeIni derniere;
    const Status s = retire_annee(avant.annee_courante, retiree, derniere);
    if (!retiree) {
        signale(s.error());
        // The row is still there, so the newest year is reopened as it was and nothing is deleted.
        bascule_annee(avant, std::nullopt);
        return Annulation::Refusee;
    }
    // The shared state moves to the new last row even when the control database failed to close;
    // that error is shown just after.
    e.annee_courante = derniere.annee;
    e.nombre_classes = derniere.nb_classes;
    e.fichier_annee = nom_fichier_annee(derniere.annee);
    if (!s.ok())
        signale(s.error());

    // avant.fichier_annee was read before the state changed, so it still names the annulled year's
    // file.
    if (Status supprime = platform::Files::remove(avant.fichier_annee); !supprime.ok()) {
        signale(erreur_fichier(avant.fichier_annee, supprime.error()));
        return Annulation::FichierReste;
    }
    // The success message is shown only when no error was; it is in Arabic when langue is 1.
    if (s.ok())
        MsgBox(e.langue == 1 ? QStringLiteral(" إنـتـهاء  الـمهـمـة ") : QStringLiteral("annulation terminée"),
               mb::Information, titre);
    return Annulation::Faite;
}

void menu_annule()
{
    // The menu is shut while an earlier year is open: that year's file is no closing to annul.
    if (!garde_annee() || !garde_niveau2())
        return;
    Result<int> closes = nombre_annees_cloturees();
    if (!closes.ok()) {
        signale(closes.error());
        return;
    }
    if (closes.value() <= 0) {
        MsgBox(QStringLiteral("L'année initiale ne peut être clôturée"), mb::Critical, titre);
        return;
    }
    // Refused before the warning, when the year before could not be opened.
    if (Status s = verifie_annee_precedente(); !s.ok()) {
        MsgBox(s.description(), mb::Critical, titre);
        return;
    }
    EtatPartage& e = etat();
    // retour is preset to 3, so closing F_ecrase without a choice stops; only a retour of 1 goes
    // on.
    e.retour = 3;
    platform::showWindow(QStringLiteral("F_ecrase"));
    if (e.retour != 1)
        return;
    // The start-up runs again for Faite and FichierReste, since the INI row is gone in both.
    if (annule_cloture() != Annulation::Refusee)
        relance_demarrage();
}
