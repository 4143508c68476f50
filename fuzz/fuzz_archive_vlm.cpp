// An archive chosen for a restore, listed by the archive window or the start's
// choice of a copy, or compared with the year before the quit replaces it:
// whatever its bytes, the list shows it (said damaged when SQLite does not
// find it whole), the one function that writes into ARCHIVES replaces it
// without keeping it only when it is empty, the same bytes, a copy the year
// descends from, or read whole with nothing the year lacks, and says what it
// keeps; the check refuses it with a reason, or what it holds is read, and
// the file (or, damaged, its repaired copy), copied over the year file, opens
// as the year through ouvre_base_annee with its five tables, unless it says
// another year or a mark that is no year, which the restore refuses.
#include "support.h"

#include "data/annees.h"
#include "data/filiation.h"
#include "frame/connexion_annee.h"
#include "frame/depot_archives.h"
#include "frame/ouverture_bases.h"
#include "frame/program_layout.h"
#include "platform/files.h"
#include "platform/program_folder.h"
#include "shared/etat.h"
#include "years/archives.h"
#include "years/contenu_annee.h"
#include "years/reparation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The year the quit copies: the template marked 2024, its quit's identity recorded.
QString annee_copiee()
{
    const QString annee = platform::inProgramFolder(QStringLiteral("annee-copiee.mdb"));
    static const bool faite = [&annee] {
        if (!platform::Files::copy(platform::inProgramFolder(QStringLiteral("Velmora_0.mdb")), annee).ok())
            return false;
        platform::Result<platform::Database> base = ouvre_fichier_annee(annee, sans_annee);
        const bool ok = base.ok() && marque_annee(base.value(), 2024, 0).ok() &&
                        inscrit_copie(base.value(), QStringLiteral("fin-de-travail-1")).ok();
        if (base.ok())
            (void)base.value().close();
        return ok;
    }();
    if (!faite)
        fuzz::faute(QStringLiteral("année de la sortie non faite"));
    return annee;
}

// Whether `copie` says, as its newest identity, one the year file holds.
bool en_descend(const QString& annee, const QString& copie)
{
    const auto identites = [](const QString& chemin) {
        platform::Result<platform::Database> base = ouvre_fichier_annee(chemin, sans_annee, true);
        if (!base.ok())
            return QStringList();
        const platform::Result<QStringList> lues = copies_inscrites(base.value());
        (void)base.value().close();
        return lues.ok() ? lues.value() : QStringList();
    };
    const QStringList siennes = identites(copie);
    return !siennes.isEmpty() && identites(annee).contains(siennes.last());
}

bool memes_octets(const QString& a, const QString& b)
{
    QFile fa(a), fb(b);
    return fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly) && fa.readAll() == fb.readAll();
}

void restaure()
{
    static const bool dispose = dispose_dossier_programme(fuzz::dossier()).ok();
    if (!dispose)
        fuzz::faute(QStringLiteral("dossier du programme non disposé"));
    if (!prepare_espace().ok())
        fuzz::faute(QStringLiteral("espace de travail non ouvert"));
    const QString archive = QDir(fuzz::dossier()).filePath(QStringLiteral("ARCHIVES/20240315.VLM"));
    const platform::Result<ListeArchives> liste = liste_archives(QFileInfo(archive).path());
    const qsizetype rang =
        liste.ok() ? liste.value().fichiers.indexOf(QStringLiteral("20240315.VLM")) : qsizetype(-1);
    if (rang < 0)
        fuzz::faute(QStringLiteral("archive absente de la liste"));
    const platform::Result<QString> controle = controle_rapide(archive);
    const bool entiere = controle.ok() && controle.value() == QStringLiteral("ok");
    if (liste.value().endommagees.at(rang) == entiere ||
        liste.value().lignes.at(rang).contains(QStringLiteral("endommagée")) == entiere)
        fuzz::faute(QStringLiteral("archive endommagée non dite, ou dite à tort"));
    const Surplus surplus = surplus_de(archive, platform::inProgramFolder(QStringLiteral("Velmora_0.mdb")));
    if (!surplus.vide() && texte_surplus(surplus).trimmed().isEmpty())
        fuzz::faute(QStringLiteral("copie gardée sans dire ce qu'elle contient"));

    // Before the quit's copy takes its place: kept, said, unless it may go.
    const QString annee = annee_copiee();
    DemandeDepot demande{annee, archive, QStringLiteral("avant-fin-de-travail")};
    demande.inscrite = true;
    const std::optional<Surplus> gardee = a_garder(archive, demande);
    if (gardee) {
        Depot depot;
        depot.chemin = QStringLiteral("ARCHIVES/20240315.VLM");
        depot.remplacee = Depot::Gardee{QStringLiteral("ARCHIVES/gardee.VLM"), *gardee};
        if (texte_remplacee(depot, QStringLiteral("copie")).trimmed().isEmpty())
            fuzz::faute(QStringLiteral("copie gardée sans le dire"));
    } else if (QFileInfo(archive).size() > 0 && !memes_octets(archive, annee) && !en_descend(annee, archive) &&
               (!surplus_de(archive, annee).vide() || !entiere)) {
        fuzz::faute(QStringLiteral("copie remplacée sans être gardée, quoiqu'elle ne se lise pas ou tienne plus"));
    }

    // A damaged archive is restored from its repaired copy.
    QString lue = archive;
    platform::Status s = verifie_archive(archive);
    if (!s.ok() && !entiere) {
        const QString reparee = platform::inProgramFolder(QStringLiteral("prov.mdb"));
        const platform::Result<BilanReparation> bilan = repare_copie(archive, reparee);
        if (bilan.ok() && !rien_d_une_annee(bilan.value())) {
            lue = reparee;
            s = verifie_archive(reparee);
            if (!s.ok())
                fuzz::faute(QStringLiteral("copie réparée refusée à l'importation : ") + s.description());
        }
    }
    if (!s.ok()) {
        if (s.description().trimmed().isEmpty())
            fuzz::faute(QStringLiteral("archive refusée sans dire pourquoi"));
        return;
    }
    if (!contenu_annee(lue).ok())
        fuzz::faute(QStringLiteral("archive acceptée dont le contenu ne se lit pas"));
    if (autre_annee(lue, 2024))
        return;
    EtatPartage& e = etat();
    e.annee_courante = 2024;
    e.annee_ouverte = 1;
    e.fichier_annee = platform::inProgramFolder(QStringLiteral("F2024_25.mdb"));
    if (!platform::Files::copy(lue, e.fichier_annee).ok())
        fuzz::faute(QStringLiteral("copie de l'archive impossible"));
    if (!ouvre_base_annee())
        fuzz::faute(QStringLiteral("archive acceptée qui ne s'ouvre pas comme année"));
    ferme_base_ou_quitte();
}

}  // namespace

VELMORA_FUZZ_FICHIER("ARCHIVES/20240315.VLM", restaure)
