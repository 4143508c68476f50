/*
 * Opens or attaches the year files and the control database through the shared workspace when it
 * is valid, and directly otherwise. ouvre_fichier_annee first reports each opening to the tracker
 * installed by suit_ouvertures_annee. Unless the year is sans_annee, it then checks the year mark
 * with verifie_marque, closing the base and returning the error on a mismatch.
 */
#include "frame/ouverture_bases.h"

#include "frame/connexion_annee.h"
#include "platform/program_folder.h"
#include "shared/etat.h"
#include "shared/noms_fichiers.h"

using platform::Database;
using platform::Result;
using platform::Status;

namespace {

Result<Database> ouvre(const QString& chemin, bool lecture_seule)
{
    // A direct file opening serves before the workspace is valid.
    const platform::Workspace& espace = etat().espace;
    return espace.isValid() ? espace.openDatabase(chemin, lecture_seule)
                            : platform::openDatabaseFile(chemin, lecture_seule);
}

QString chemin_controle()
{
    return platform::inProgramFolder(noms_fichiers::modele());
}

SuiviOuvertures& suivi_ouvertures()
{
    // One tracker shared by every call, empty until suit_ouvertures_annee sets it.
    static SuiviOuvertures suivi;
    return suivi;
}

}  // namespace

Result<Database> ouvre_fichier_annee(const QString& chemin, int annee, bool lecture_seule, MarqueAutre* tenue)
{
    Result<Database> base = ouvre(chemin, lecture_seule);
    if (!base.ok())
        return base;
    // Told before the year's check: a road that hands the wrong year is seen
    // even where the file then refuses it.
    if (suivi_ouvertures())
        suivi_ouvertures()(base.value(), annee, lecture_seule);
    if (annee != sans_annee) {
        if (Status s = verifie_marque(base.value(), annee); !s.ok()) {
            // tenue is filled only on a refusal, and only when the caller passed one.
            if (tenue)
                *tenue = autre_annee(base.value(), annee);
            (void)base.value().close();
            return s.error();
        }
    }
    return base;
}

void suit_ouvertures_annee(SuiviOuvertures suivi)
{
    suivi_ouvertures() = std::move(suivi);
}

Status attache_fichier_annee(Database& base, const QString& chemin, const QString& nom)
{
    return base.attach(chemin, nom);
}

Result<Database> ouvre_controle(bool lecture_seule)
{
    return ouvre(chemin_controle(), lecture_seule);
}

Status attache_controle(Database& base, const QString& nom)
{
    return base.attach(chemin_controle(), nom);
}
