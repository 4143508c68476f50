/*
 * Writes the directorate picked in the region window to A_Region.TXT and mirrors it in the shared
 * index_direction, telling the user how the save went.
 */
#include "frame/region.h"
#include "platform/program_name.h"
#include "shared/noms_fichiers.h"

#include "frame/fichiers_programme.h"
#include "platform/msgbox.h"
#include "platform/program_folder.h"
#include "platform/sequential_file.h"
#include "shared/etat.h"
#include "shared/messages.h"

namespace mb = platform::mb;

void sauve_region(int choisi)
{
    EtatPartage& e = etat();
    if (choisi == e.index_direction)
        return;
    platform::SequentialWriter ecrit;
    ecrit.writeInteger(choisi);
    const platform::Status sauve = ecrit_fichier_texte(ecrit, platform::inProgramFolder(noms_fichiers::region()));
    if (!sauve.ok()) {
        platform::MsgBox(texte_erreur(sauve.error()), mb::Exclamation, platform::programName());
        return;
    }
    // Taken only after the write succeeds, so a failed save leaves the old choice in memory as on
    // disk.
    e.index_direction = choisi;
    platform::MsgBox(QStringLiteral("Sauvegarde effectuée avec succès"), mb::Information, platform::programName());
}
