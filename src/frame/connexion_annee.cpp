#include "frame/connexion_annee.h"
#include "platform/program_name.h"
#include "shared/noms_fichiers.h"

#include "frame/fichiers_programme.h"
#include "frame/secrets.h"

#include "data/eleves.h"
#include "data/grand_livre.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/program_folder.h"
#include "platform/seams.h"
#include "platform/window_registry.h"
#include "shared/etat.h"
#include "shared/messages.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

using platform::Error;
using platform::MsgBox;
using platform::Result;
using platform::Status;
namespace mb = platform::mb;

namespace {

// The damaged-file messages and the repair window; whether the repair left
// the year open.
bool montre_reparation()
{
    MsgBox(QStringLiteral("La base de données semble endommagée") + QLatin1Char('\n') +
               QStringLiteral("Chargement du module de réparation"),
           mb::Exclamation, platform::programName());
    platform::showWindow(QStringLiteral("Mecano"));
    return etat().base_annee.isOpen();
}

// Read-only, hidden or system files become plain archive files, so the file opens read-write.
void remet_attribut_archive(const QString& chemin)
{
    const Result<int> attributs = platform::Files::attributes(chemin);
    if (!attributs.ok())
        return;
    const int a = attributs.value() & ~platform::attr::Folder;
    if (a != platform::attr::Normal && a != platform::attr::Archive)
        (void)platform::Files::setAttributes(chemin, platform::attr::Archive);
}

// Only a refusal counts: any other failure to open is the engine's to tell.
bool lecture_refusee(const QString& chemin)
{
    const int fd = ::open(QFile::encodeName(chemin).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno == EACCES || errno == EPERM;
}

void oublie_tables()
{
    EtatPartage& e = etat();
    e.tab_divisions = {};
    e.tab_effectif = {};
    e.tab_presents = {};
    e.tab_entete = {};
    e.tab_permn = {};
}

Result<QString> controle_rapide(platform::Database& base)
{
    const Result<QVariant> controle = base.scalar(QStringLiteral("PRAGMA quick_check"));
    if (!controle.ok())
        return controle.error();
    return controle.value().toString();
}

// The year file with its five tables, once SQLite finds every page sound.
bool ouvre_annee_entiere()
{
    EtatPartage& e = etat();
    Result<platform::Database> base = e.espace.openDatabase(e.fichier_annee);
    if (!base.ok())
        return false;
    e.base_annee = base.value();
    const Result<QString> controle = controle_rapide(e.base_annee);
    if (!controle.ok() || controle.value() != QStringLiteral("ok"))
        return false;
    const std::pair<platform::Recordset*, const char*> tables[] = {
        {&e.tab_divisions, "DIVISIONS"}, {&e.tab_effectif, "EFFECTIF"}, {&e.tab_presents, "PRESENTS"},
        {&e.tab_entete, "c_scol"},       {&e.tab_permn, "Permn"},
    };
    for (const auto& [table, nom] : tables) {
        Result<platform::Recordset> r = e.base_annee.openTable(QString::fromLatin1(nom));
        if (!r.ok())
            return false;
        *table = r.value();
    }
    if (e.tab_divisions.recordCount() > 0) {
        e.tab_divisions.moveLast();
        e.nombre_classes = e.tab_divisions.recordCount();
    }
    return true;
}

// Nothing of a year that did not open whole stays open: the repair replaces the file.
void laisse_annee()
{
    EtatPartage& e = etat();
    oublie_tables();
    (void)e.base_annee.close();
    e.base_annee = {};
}

}  // namespace

QString nom_fichier_annee(int annee)
{
    const QString nom = QStringLiteral("F%1_%2.mdb").arg(annee).arg((annee + 1) % 100, 2, 10, QLatin1Char('0'));
    return platform::inProgramFolder(nom);
}

bool existe_fichier(const QString& chemin, int attributs)
{
    return platform::Files::exists(chemin, attributs);
}

int CTRL_Imprimante()
{
    etat().retour = platform::printerInstalled() ? 0 : -1;
    return etat().retour;
}

void ajoute_champ_lieu()
{
    EtatPartage& e = etat();
    Result<platform::Database> base = e.espace.openDatabase(e.fichier_annee);
    Status s = base.status();
    if (s.ok()) {
        e.base_structure = base.value();
        Result<bool> present = e.base_structure.hasField(QStringLiteral("EFFECTIF"), QStringLiteral("a_lieu"));
        s = present.status();
        if (s.ok() && !present.value())
            s = e.base_structure.addTextField(QStringLiteral("EFFECTIF"), QStringLiteral("A_Lieu"), 15);
    }
    // Never left open: the repair that may follow replaces this file.
    (void)e.base_structure.close();
    e.base_structure = {};
    if (!s.ok())
        MsgBox(texte_erreur(s.error()), mb::Exclamation, QStringLiteral("WKORIM"));
}

bool ouvre_base_annee()
{
    EtatPartage& e = etat();
    if (!existe_fichier(e.fichier_annee, platform::attr::Normal)) {
        MsgBox(QStringLiteral("Base de données inexistante"), mb::Critical, QStringLiteral("***  Velmora  ***"));
        platform::endProgram();
    }
    laisse_annee();
    if (lecture_refusee(e.fichier_annee)) {
        MsgBox(QStringLiteral("La base de données %1 ne peut pas être lue : accès refusé.\n"
                              "Les droits de ce fichier ne permettent pas de le lire.")
                   .arg(QFileInfo(e.fichier_annee).fileName()),
               mb::Critical, QStringLiteral("***  Velmora  ***"));
        return false;
    }
    ajoute_champ_lieu();
    remet_attribut_archive(e.fichier_annee);
    remet_attribut_archive(platform::inProgramFolder(noms_fichiers::configuration()));
    if (ouvre_annee_entiere())
        return true;
    laisse_annee();
    return montre_reparation();
}

Result<QString> controle_rapide(const QString& chemin)
{
    Result<platform::Database> base = platform::openDatabaseFile(chemin, true);
    if (!base.ok())
        return base.error();
    const Result<QString> controle = controle_rapide(base.value());
    (void)base.value().close();
    return controle;
}

Status ferme_base()
{
    EtatPartage& e = etat();
    oublie_tables();
    Status s = e.base_annee.close();
    e.base_annee = {};
    return s;
}

bool ferme_base_ou_signale()
{
    if (!etat().base_annee.isOpen() || ferme_base().ok())
        return true;
    MsgBox(QStringLiteral("Erreur survenue dans la fermeture de la base"), mb::Critical, platform::programName());
    return false;
}

void ferme_base_ou_quitte()
{
    if (!ferme_base_ou_signale())
        platform::endProgram();
}

void recompte_effectifs()
{
    if (!recompte_nombres(etat().base_annee).ok())
        montre_reparation();
}

Status recalcule_totaux_classes()
{
    return recalcule_classes(etat().base_annee);
}

Status supprime_eleve(qint32 num)
{
    return supprime_dossier(etat().base_annee, num);
}

Status prepare_espace()
{
    EtatPartage& e = etat();
    Result<Secrets> secrets = lit_secrets();
    if (!secrets.ok())
        return secrets.error();
    e.mot_passe_base = construit_mot_base(secrets.value().constante);
    const QString groupe = platform::inProgramFolder(noms_fichiers::groupe_travail());
    Result<platform::Workspace> espace =
        platform::Workspace::create(QStringLiteral("special"), QStringLiteral("ADMIN"), e.mot_passe_base, groupe);
    if (!espace.ok())
        return erreur_fichier(groupe, espace.error());
    e.espace = espace.value();
    return {};
}
