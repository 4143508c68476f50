/*
 * Keeps the program's number format and the display-size choice. Each choisit_* action calls the
 * display callback installed by definit_affichage, records whether the program switched the size,
 * and sets exactly one of three flags. initialise_resolution must run first: it stores the
 * measured size that choisit_resolution_origine and restaure_resolution return to.
 * applique_fichier_ecran reads the saved flags at start-up and replays the 1024 or 800 choice, and
 * sauve_fichier_ecran writes the current flags back in the same order.
 */
#include "frame/environnement.h"
#include "platform/program_name.h"
#include "shared/noms_fichiers.h"

#include "frame/fichiers_programme.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/program_folder.h"
#include "platform/sequential_file.h"
#include "shared/etat.h"

#include <QLocale>

#include <utility>

using platform::Status;
namespace mb = platform::mb;

namespace {

// Empty until definit_affichage runs; while it is empty, change_resolution does nothing, but the
// choisit_* actions still move the flags.
std::function<void(qint32, qint32)> affichageInstalle;

QString fichier_ecran()
{
    return platform::inProgramFolder(noms_fichiers::ecran());
}

// Always called with a single 1 among the three values, so after any choice exactly one flag reads
// 1.
void pose_drapeaux(int origine, int r1024, int r800)
{
    EtatPartage& e = etat();
    e.ecran_origine = origine;
    e.ecran_1024 = r1024;
    e.ecran_800 = r800;
}

}  // namespace

void fixe_formats_regionaux()
{
    // Dates are written by the program itself as dd/MM/yyyy (the date helpers);
    // only numbers go through the locale, so the separator is all there is to set.
    fixe_separateur_decimal(QStringLiteral("."));
}

bool fixe_separateur_decimal(const QString& separateur)
{
    // Nothing to change when the current default locale already uses this separator.
    if (QLocale().decimalPoint() == separateur)
        return true;
    // The C locale is the only fallback tried. For example, asking for "," on a machine whose
    // locale uses "." returns false, because the C locale also uses ".".
    if (QLocale::c().decimalPoint() != separateur)
        return false;
    // The C locale also leaves out group separators and native digits, which
    // the number readers would not take back.
    QLocale::setDefault(QLocale::c());
    return true;
}

void definit_affichage(std::function<void(qint32, qint32)> affichage)
{
    affichageInstalle = std::move(affichage);
}

void change_resolution(qint32 largeur, qint32 hauteur)
{
    if (affichageInstalle)
        affichageInstalle(largeur, hauteur);
}

void initialise_resolution(qint32 largeur, qint32 hauteur)
{
    EtatPartage& e = etat();
    e.largeur_origine = largeur;
    e.hauteur_origine = hauteur;
    // A value of 0 means the program has not switched the display, so restaure_resolution leaves
    // it alone.
    e.resolution_changee = 0;
    pose_drapeaux(1, 0, 0);
}

void choisit_resolution_origine()
{
    EtatPartage& e = etat();
    // Already at the starting size, so the display is not called again when the checked menu is
    // chosen.
    if (e.ecran_origine == 1)
        return;
    change_resolution(e.largeur_origine, e.hauteur_origine);
    // Back at the starting size, so the quit no longer needs to restore anything.
    e.resolution_changee = 0;
    pose_drapeaux(1, 0, 0);
}

void choisit_resolution_1024()
{
    EtatPartage& e = etat();
    if (e.ecran_1024 == 1)
        return;
    change_resolution(1024, 768);
    // Any nonzero value makes restaure_resolution put back the stored starting size at the quit.
    e.resolution_changee = -1;
    pose_drapeaux(0, 1, 0);
}

void choisit_resolution_800()
{
    EtatPartage& e = etat();
    if (e.ecran_800 == 1)
        return;
    change_resolution(800, 600);
    e.resolution_changee = -1;
    pose_drapeaux(0, 0, 1);
}

void applique_fichier_ecran()
{
    EtatPartage& e = etat();
    // A second start-up (after an annulled closing) must not act on the flags
    // of the first one.
    e.ecran_lu_origine = e.ecran_lu_1024 = e.ecran_lu_800 = 0;
    const QString chemin = fichier_ecran();
    if (!platform::Files::exists(chemin))
        return;
    platform::Result<platform::SequentialReader> ouvert = lit_fichier_texte(chemin);
    bool lisible = ouvert.ok();
    if (lisible) {
        platform::SequentialReader& lecteur = ouvert.value();
        // Fills the read flags in file order. Missing items stay at the 0 set above: a file
        // holding only 0 and 1 gives origine 0, 1024 1 and 800 0.
        int* const lus[] = {&e.ecran_lu_origine, &e.ecran_lu_1024, &e.ecran_lu_800};
        for (int* lu : lus) {
            // An early end of file is not an error; the remaining flags simply stay 0.
            if (lecteur.atEnd())
                break;
            const platform::Result<int> valeur = lecteur.readInteger();
            if (!valeur.ok()) {
                lisible = false;
                break;
            }
            *lu = valeur.value();
        }
    }
    // If the file cannot be opened or an item is not an integer, all three read flags are cleared
    // and the warning is shown. Nothing is switched in that case.
    if (!lisible) {
        e.ecran_lu_origine = e.ecran_lu_1024 = e.ecran_lu_800 = 0;
        platform::MsgBox(QStringLiteral("Le fichier R_Ecran.TXT est illisible : l'écran garde sa "
                                        "résolution d'origine."),
                         mb::Exclamation, platform::programName());
        return;
    }
    // The read origine flag is never acted on. If both 1024 and 800 read 1, the 800 choice runs
    // last and is the one that stays.
    if (e.ecran_lu_1024 == 1)
        choisit_resolution_1024();
    if (e.ecran_lu_800 == 1)
        choisit_resolution_800();
}

Status sauve_fichier_ecran()
{
    const EtatPartage& e = etat();
    platform::SequentialWriter ecrit;
    // This order must match the order applique_fichier_ecran reads the flags in.
    ecrit.writeInteger(e.ecran_origine);
    ecrit.writeInteger(e.ecran_1024);
    ecrit.writeInteger(e.ecran_800);
    return ecrit_fichier_texte(ecrit, fichier_ecran());
}

void restaure_resolution()
{
    const EtatPartage& e = etat();
    // Only a switch the program made is undone; a display left at its starting size is not
    // touched.
    if (e.resolution_changee != 0)
        change_resolution(e.largeur_origine, e.hauteur_origine);
}
