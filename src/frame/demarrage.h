#pragma once

// The start-up and the quit of the program, run by the main window. What they
// ask of the window itself comes through these hooks, so the sequences are
// plain procedures that tests run in a temporary program folder.

#include "frame/depot_archives.h"
#include "platform/error.h"

#include <QString>

#include <functional>

struct FenetreDemarrage {
    std::function<void(bool)> montre_direction;  // directorate label and region menu
    std::function<void()> applique_ecran;        // the screen measured, R_Ecran.TXT applied
    std::function<void()> actualise;             // actualise_fenetre
};

// The start-up sequence. Ends the program itself where the sequence says so
// (second copy, missing file, refused password, missing year file, ...).
// The hooks are kept for the start-up that an annulment runs again.
void Form_Load(const FenetreDemarrage& fenetre);

// The newest INI row's Nb_Classes brought to the classes of the open year
// file when they differ (`nb_classes_ini`, as read from INI): a restore cut
// short between its copy and that write leaves them apart. The start-up runs it.
platform::Status accorde_nombre_classes(int nb_classes_ini);

// Whether the start-up sequence is running (until the main window is shown).
bool demarrage_en_cours();

// The offer made at start-up when the year file can neither be opened nor
// repaired (retour 0), or holds another school year (retour 1), and after a
// repair of the open year that lost rows (retour 2): a copy of that year
// restored in its place, when the user chooses one. Registered under the name
// of the window that offers the copies (the years subsystem holds the
// archives); the year is open afterwards when it was restored.
inline QString fenetre_restauration()
{
    return QStringLiteral("Choix_Copie");
}

// The newest year's file says which year it is (its own INI row) from its
// first start on, so that its archives do too; a file that says it already
// is left as it is. The start-up runs it.
platform::Status marque_annee_ouverte();

// The start-up run again on the open main window (after the annulment of a
// closing), with the hooks of the first run: whatever the first run left
// open is closed before the new workspace replaces espace.
void relance_demarrage();
// Forgets the hooks of the first run (tests: they point into a window gone).
void oublie_demarrage();

enum class Sortie { Annulee, Terminee };
// The quit sequence: the settings are saved, the user confirms, the year
// database is closed and archived, the state files written. Annulee when the
// user does not confirm: the program runs on. Terminee: the program must end.
// A failed close or archive copy does not keep the state files (R_Ecran.TXT,
// Dir_Data.TXT) from being written; every failure is said but a refused
// archive copy (70), which loses nothing of the user's.
Sortie Form_QueryUnload();

// The archive copy of the quit: the open year file, closed, into ARCHIVES,
// replacing the previous copy of the same year, also a read-only one, once
// kept when it holds what the year file lacks (the answer says where). Made
// only from a file that passes SQLite's quick check; otherwise the previous
// copy stays and the error (3343) says so.
platform::Result<Depot> copie_archive();
