/*
 * Loads and saves the program settings: eight integers in a text file of the program folder, plus
 * the open year's Permn row. lit_parametres fills shared state from the file in a fixed order,
 * then brings language, teaching type and afternoon schedule back into range. sauve_parametres
 * writes the same eight values in the same order, then the Permn row, and returns the first
 * failure. parametres_par_defaut resets the values and saves them.
 */
#include "frame/parametres.h"
#include "shared/noms_fichiers.h"

#include "data/garde.h"
#include "data/permn.h"
#include "frame/fichiers_programme.h"
#include "platform/files.h"
#include "platform/program_folder.h"
#include "platform/sequential_file.h"
#include "shared/etat.h"

using platform::Result;
using platform::Status;

namespace {

int langue_normalisee(int valeur)
{
    // Any value other than 1 or -1, such as 0 or 2, becomes -1.
    return valeur == 1 || valeur == -1 ? valeur : -1;
}

void garde_premier_echec(Status& premier, const Status& s)
{
    // Keeps the earliest error, so a later result can neither hide it nor replace it.
    if (premier.ok() && !s.ok())
        premier = s;
}

// The Permn row of the open year (tab_permn stands on it once the year is
// open); a write of the year's records, so never on an earlier year.
Status sauve_permn()
{
    EtatPartage& e = etat();
    // With an earlier year open or no year base open, nothing is written and the call counts as a
    // success.
    if (annee_anterieure_ouverte() || !e.base_annee.isOpen())
        return {};
    // An open year has its five tables; one without them must not pass for saved.
    if (!e.tab_permn.editable())
        return platform::makeError(platform::dberr::TableNotFound,
                                   QStringLiteral("La table Permn de l'année n'est pas ouverte : "
                                                  "les réglages n'y ont pas été enregistrés."));
    // An empty table has no row to update, and that counts as a success.
    if (e.tab_permn.isEmpty())
        return {};
    return ecrit_permn(e.base_annee,
                       {e.langue, e.permn_sauveg, e.permn_absences, e.permn_sonorite, e.permn_calcul})
        .status();
}

}  // namespace

QString fichier_parametres()
{
    return platform::inProgramFolder(noms_fichiers::parametres());
}

void lit_parametres()
{
    EtatPartage& e = etat();
    const QString chemin = fichier_parametres();
    if (!platform::Files::exists(chemin)) {
        // With no file, the values already in memory are only normalized; e.langue is not set from
        // the file language here.
        e.langue_fichier = langue_normalisee(e.langue_fichier);
        if (e.type_enseignement != 1 && e.type_enseignement != 2)
            e.type_enseignement = 2;
    } else {
        Result<platform::SequentialReader> lecteur = lit_fichier_texte(chemin);
        bool lu = lecteur.ok();
        if (lu) {
            // The file's eight lines in order; sauve_parametres writes them in this same order.
            int* const lignes[] = {&e.inscriptions_verrouillees,
                                   &e.parametre2,
                                   &e.parametre3,
                                   &e.parametre4,
                                   &e.parametre5,
                                   &e.langue_fichier,
                                   &e.type_enseignement,
                                   &e.horaire_apres_midi};
            for (int* ligne : lignes) {
                // Any item that fails to read as an integer drops the whole file. Values assigned
                // before it stay in state.
                const Result<int> valeur = lecteur.value().readInteger();
                if (!valeur.ok()) {
                    lu = false;
                    break;
                }
                *ligne = valeur.value();
            }
        }
        if (!lu) {
            // An unreadable settings file goes, silently; the
            // quit writes it again from what is held.
            (void)platform::Files::remove(chemin);
            return;
        }
        // The raw file language goes to langue before normalization. A 0 read leaves langue at 0
        // and langue_fichier at -1, and sauve_parametres later turns that langue into 1.
        e.langue = e.langue_fichier;
        e.langue_fichier = langue_normalisee(e.langue_fichier);
        if (e.type_enseignement != 1 && e.type_enseignement != 2)
            e.type_enseignement = 2;
    }
    // Runs on both the missing-file and read paths, but not after a dropped file; the schedule is
    // kept within 0 to 3.
    if (e.horaire_apres_midi < 0 || e.horaire_apres_midi > 3)
        e.horaire_apres_midi = 0;
}

Status sauve_parametres()
{
    EtatPartage& e = etat();
    // Out-of-range teaching type becomes 1 when saving, whereas reading makes it 2.
    if (e.type_enseignement != 1 && e.type_enseignement != 2)
        e.type_enseignement = 1;
    e.langue_fichier = langue_normalisee(e.langue);

    platform::SequentialWriter w;
    for (const int valeur : {e.inscriptions_verrouillees, e.parametre2, e.parametre3, e.parametre4, e.parametre5,
                             e.langue_fichier, e.type_enseignement, e.horaire_apres_midi})
        w.writeInteger(valeur);
    // The file is written first; its failure does not stop the Permn write.
    Status premier = ecrit_fichier_texte(w, fichier_parametres());

    // These clamps come after the file is written, so they reach only the Permn row and later
    // saves.
    if (e.permn_calcul != 1 && e.permn_calcul != 2)
        e.permn_calcul = 1;
    if (e.langue != 1 && e.langue != -1)
        e.langue = 1;
    garde_premier_echec(premier, sauve_permn());
    return premier;
}

Status parametres_par_defaut()
{
    EtatPartage& e = etat();
    e.inscriptions_verrouillees = 0;
    e.parametre2 = 0;
    e.parametre3 = 0;
    e.parametre4 = 0;
    e.parametre5 = 0;
    // Teaching type 1 is the default, and sauve_parametres then writes both the file and the Permn
    // row.
    e.type_enseignement = 1;
    e.horaire_apres_midi = 0;
    e.permn_absences = 1;
    e.permn_sonorite = 0;
    e.permn_calcul = 1;
    return sauve_parametres();
}
