// An archive chosen for a restore, or listed by the start's choice of a copy:
// whatever its bytes, the check refuses it with a reason, or what it holds is
// read, and the file, copied over the year file, opens as the year through
// ouvre_base_annee with its five tables, unless it says another year, which
// the restore refuses.
#include "support.h"

#include "frame/connexion_annee.h"
#include "frame/program_layout.h"
#include "platform/files.h"
#include "platform/program_folder.h"
#include "shared/etat.h"
#include "years/archives.h"
#include "years/contenu_annee.h"

#include <QDir>

namespace {

void restaure()
{
    static const bool dispose = dispose_dossier_programme(fuzz::dossier()).ok();
    if (!dispose)
        fuzz::faute(QStringLiteral("dossier du programme non disposé"));
    if (!prepare_espace().ok())
        fuzz::faute(QStringLiteral("espace de travail non ouvert"));
    const QString archive = QDir(fuzz::dossier()).filePath(QStringLiteral("ARCHIVES/20240315.VLM"));
    const platform::Status s = verifie_archive(archive);
    if (!s.ok()) {
        if (s.description().trimmed().isEmpty())
            fuzz::faute(QStringLiteral("archive refusée sans dire pourquoi"));
        return;
    }
    if (!contenu_annee(archive).ok())
        fuzz::faute(QStringLiteral("archive acceptée dont le contenu ne se lit pas"));
    if (annee_archive(archive).value_or(2024) != 2024)
        return;
    EtatPartage& e = etat();
    e.annee_courante = 2024;
    e.annee_ouverte = 1;
    e.fichier_annee = platform::inProgramFolder(QStringLiteral("F2024_25.mdb"));
    if (!platform::Files::copy(archive, e.fichier_annee).ok())
        fuzz::faute(QStringLiteral("copie de l'archive impossible"));
    if (!ouvre_base_annee())
        fuzz::faute(QStringLiteral("archive acceptée qui ne s'ouvre pas comme année"));
    ferme_base_ou_quitte();
}

}  // namespace

VELMORA_FUZZ_FICHIER("ARCHIVES/20240315.VLM", restaure)
