// An archive chosen for a restore, listed by the archive window or the start's
// choice of a copy, or compared with the year before the quit replaces it:
// whatever its bytes, the list shows it and the comparison says what it holds
// beyond the year or why it cannot tell; the check refuses it with a reason,
// or what it holds is read, and the file, copied over the year file, opens as
// the year through ouvre_base_annee with its five tables, unless it says
// another year or a mark that is no year, which the restore refuses.
#include "support.h"

#include "frame/connexion_annee.h"
#include "frame/depot_archives.h"
#include "frame/program_layout.h"
#include "platform/files.h"
#include "platform/program_folder.h"
#include "shared/etat.h"
#include "years/archives.h"
#include "years/contenu_annee.h"

#include <QDir>
#include <QFileInfo>

namespace {

void restaure()
{
    static const bool dispose = dispose_dossier_programme(fuzz::dossier()).ok();
    if (!dispose)
        fuzz::faute(QStringLiteral("dossier du programme non disposé"));
    if (!prepare_espace().ok())
        fuzz::faute(QStringLiteral("espace de travail non ouvert"));
    const QString archive = QDir(fuzz::dossier()).filePath(QStringLiteral("ARCHIVES/20240315.VLM"));
    const platform::Result<ListeArchives> liste = liste_archives(QFileInfo(archive).path());
    if (!liste.ok() || !liste.value().fichiers.contains(QStringLiteral("20240315.VLM")))
        fuzz::faute(QStringLiteral("archive absente de la liste"));
    const Surplus surplus = surplus_de(archive, platform::inProgramFolder(QStringLiteral("Velmora_0.mdb")));
    if (!surplus.vide() && texte_surplus(surplus).trimmed().isEmpty())
        fuzz::faute(QStringLiteral("copie gardée sans dire ce qu'elle contient"));
    const platform::Status s = verifie_archive(archive);
    if (!s.ok()) {
        if (s.description().trimmed().isEmpty())
            fuzz::faute(QStringLiteral("archive refusée sans dire pourquoi"));
        return;
    }
    if (!contenu_annee(archive).ok())
        fuzz::faute(QStringLiteral("archive acceptée dont le contenu ne se lit pas"));
    if (autre_annee(archive, 2024))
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
