/*
 * Opens, checks and closes the school year's file and checks the year it says it holds.
 * ouvre_annee first drops whatever year is open, then refuses an unreadable file, resets file
 * attributes and reports any obstacle before ouvre_annee_entiere opens the file for
 * annee_attendue(). ouvre_annee_entiere quick-checks the file, brings its schema up to date and
 * opens the five recordsets in one readTogether call. On any failure laisse_annee drops the tables
 * and the connection, and the cause is then sorted in a fixed order: another year's mark, an
 * obstacle, a lock, and only then damage. base_annee and the tab_* recordsets live in the shared
 * etat(), and marque_attendue is a file-level value that MarqueAttendue sets and restores.
 */
#include "frame/connexion_annee.h"
#include "platform/program_name.h"
#include "shared/noms_fichiers.h"

#include "frame/fichiers_programme.h"
#include "frame/ouverture_bases.h"
#include "frame/secrets.h"

#include "data/annees.h"
#include "data/eleves.h"
#include "data/grand_livre.h"
#include "data/schema.h"
#include "database/checked_files.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/program_folder.h"
#include "platform/seams.h"
#include "platform/window_registry.h"
#include "shared/etat.h"
#include "shared/messages.h"

#include <QDir>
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
    // The result depends only on whether base_annee is open once the window has been shown, so the
    // repair is judged by the shared state it leaves.
    platform::showWindow(QStringLiteral("Mecano"));
    return etat().base_annee.isOpen();
}

// Read-only, hidden or system files become plain archive files, so the file opens read-write.
void remet_attribut_archive(const QString& chemin)
{
    // When the attributes cannot be read, nothing is changed and the opening goes on.
    const Result<int> attributs = platform::Files::attributes(chemin);
    if (!attributs.ok())
        return;
    // The folder bit is masked off first. A plain or archive file is left as it is, and any other
    // bit makes the file plain archive.
    const int a = attributs.value() & ~platform::attr::Folder;
    if (a != platform::attr::Normal && a != platform::attr::Archive)
        (void)platform::Files::setAttributes(chemin, platform::attr::Archive);
}

// Only a refusal counts: any other failure to open is the engine's to tell.
bool lecture_refusee(const QString& chemin)
{
    // Only probes for read access. The descriptor is closed at once and nothing is read.
    const int fd = ::open(QFile::encodeName(chemin).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    // errno is read right after the failed open. EACCES or EPERM gives true, while a missing file
    // (ENOENT) gives false and is left for the later steps to report.
    return errno == EACCES || errno == EPERM;
}

// Assigns empty recordsets to the five tables, so none of them outlives the connection that is
// closed after them.
void oublie_tables()
{
    EtatPartage& e = etat();
    e.tab_divisions = {};
    e.tab_effectif = {};
    e.tab_presents = {};
    e.tab_entete = {};
    e.tab_permn = {};
}

// Any answer other than "ok" is returned as the text SQLite gave, and an engine failure is
// returned as its error.
Result<QString> controle_rapide(platform::Database& base, bool de_memoire)
{
    const QString chemin = base.path();
    // Found whole as it stands, by a check of this run or of the run before.
    if (de_memoire && platform::knownWhole(chemin))
        return QStringLiteral("ok");
    // Found whole by the check the start-up made ahead of this file as it is.
    if (platform::takeQuickCheck(chemin) == QStringLiteral("ok"))
        return QStringLiteral("ok");
    // The file's state is taken before the check, so the state remembered as whole is the one that
    // was checked.
    const platform::FileState avant = platform::fileState(chemin);
    const Result<QVariant> controle = base.scalar(QStringLiteral("PRAGMA quick_check"));
    if (!controle.ok() || controle.value().toString() != QStringLiteral("ok")) {
        // A failed or non-"ok" check removes any memory of the file, so later openings read it
        // again.
        platform::forgetChecked(chemin);
        return controle.ok() ? Result<QString>(controle.value().toString()) : controle.error();
    }
    platform::foundWhole(chemin, avant);
    return QStringLiteral("ok");
}

// The five tables a year opens with.
const char* const tables_annee[] = {"DIVISIONS", "EFFECTIF", "PRESENTS", "c_scol", "Permn"};

// Uses the remembered result (de_memoire true). A non-"ok" text becomes a NotADatabase error
// described by that text, so callers treat it like any damaged file.
Status controle_sain(platform::Database& base)
{
    const Result<QString> controle = controle_rapide(base, true);
    if (!controle.ok())
        return controle.error();
    if (controle.value() != QStringLiteral("ok"))
        return platform::makeError(platform::dberr::NotADatabase, controle.value());
    return {};
}

// The year the opened file must say, when not annee_courante (0).
int marque_attendue = 0;

// The year file with its five tables, once SQLite finds every page sound;
// the schema brought up to date on the same connection, a sound file only.
// `tenue` gets what a file refused as another year's says.
Status ouvre_annee_entiere(MarqueAutre& tenue)
{
    EtatPartage& e = etat();
    // The file is opened expecting annee_attendue(); `tenue` receives what a file marked as
    // another year says.
    Result<platform::Database> base = ouvre_fichier_annee(e.fichier_annee, annee_attendue(), false, &tenue);
    if (!base.ok())
        return base.error();
    // base_annee is set before the check, so laisse_annee can close it when a later step fails.
    e.base_annee = base.value();
    if (Status s = controle_sain(e.base_annee); !s.ok())
        return s;
    // A file that cannot take the book's index (no room, no right to write)
    // loses nothing: its book is read all the same, sorted as it is read.
    (void)index_du_livre(e.base_annee);
    Result<std::shared_ptr<const platform::TableShapes>> formes = e.base_annee.tableShapes();
    // When the birthplace field is added, the shapes are read again so that EFFECTIF is opened
    // with its new field.
    if (formes.ok() && ajoute_champ_lieu(*formes.value()))
        formes = e.base_annee.tableShapes();
    if (!formes.ok())
        return formes.error();
    // Each table's first row and largest key, and the classes', read at once.
    return e.base_annee.readTogether([&]() -> Status {
        platform::Recordset* recordsets[] = {&e.tab_divisions, &e.tab_effectif, &e.tab_presents, &e.tab_entete,
                                             &e.tab_permn};
        for (size_t i = 0; i < std::size(tables_annee); ++i) {
            const QString nom = QString::fromLatin1(tables_annee[i]);
            const platform::TableShape* forme = formes.value()->find(nom);
            // A table without a known shape is opened by its name.
            Result<platform::Recordset> r = forme ? e.base_annee.openTable(*forme) : e.base_annee.openTable(nom);
            if (!r.ok())
                return r.error();
            *recordsets[i] = r.value();
        }
        // An empty DIVISIONS table leaves nombre_classes as it was.
        if (e.tab_divisions.recordCount() > 0) {
            e.tab_divisions.moveLast();
            e.nombre_classes = e.tab_divisions.recordCount();
        }
        return {};
    });
}

// Nothing of a year that did not open whole stays open: the repair replaces the file.
void laisse_annee()
{
    // The close result is ignored because a failed opening already leads the caller to its own
    // message.
    EtatPartage& e = etat();
    oublie_tables();
    (void)e.base_annee.close();
    e.base_annee = {};
}

}  // namespace

QString nom_fichier_annee(int annee)
{
    // Example: 2023 gives "F2023_24.mdb"; 2099 gives "F2099_00.mdb", since 2100 % 100 is 0, padded
    // to two digits.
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

bool ajoute_champ_lieu(const platform::TableShapes& formes)
{
    const platform::TableShape* effectif = formes.find(QStringLiteral("EFFECTIF"));
    // The field name is compared case-insensitively, so "A_Lieu" counts as present.
    if (effectif && effectif->fields.contains(QStringLiteral("a_lieu"), Qt::CaseInsensitive))
        return false;
    // A missing EFFECTIF table becomes a TableNotFound error, so it is reported like a failed
    // addition and gives false.
    const Status s =
        effectif
            ? etat().base_annee.addTextField(QStringLiteral("EFFECTIF"), QStringLiteral("A_Lieu"), 15)
            : platform::makeError(platform::dberr::TableNotFound, QStringLiteral("Table introuvable : EFFECTIF"));
    // A NotADatabase failure is not shown here; every other failure is shown and the opening
    // continues.
    if (!s.ok() && s.number() != platform::dberr::NotADatabase)
        MsgBox(texte_erreur(s.error()), mb::Exclamation, QStringLiteral("WKORIM"));
    return s.ok();
}

QString texte_obstacle(const QString& chemin, platform::Obstacle obstacle)
{
    const QFileInfo info(chemin);
    const QString fichier = info.fileName();
    const QString journal = QFileInfo(platform::journalOf(chemin)).fileName();
    const QString interrompue =
        QStringLiteral("Transaction interrompue sur la base de données %1 : ").arg(fichier);
    const QString intacte = QStringLiteral(
        "\nLa base n'est pas endommagée : elle n'est ni réparée ni remplacée, et rien n'est perdu.");
    // Three causes share the "transaction interrompue" opening and the note that the file is
    // intact, while InUse has its own opening. None, and any value not listed, gives an empty
    // text.
    switch (obstacle) {
    case platform::Obstacle::JournalRights:
        return interrompue +
               QStringLiteral(
                   "son journal %1 appartient à un autre compte, et ce compte n'a pas les droits "
                   "pour la défaire.")
                   .arg(journal) +
               intacte + QStringLiteral("\nOuvrez le programme avec le compte qui l'utilisait.");
    case platform::Obstacle::FileRights:
        return interrompue +
               QStringLiteral(
                   "le fichier appartient à un autre compte, et ce compte n'a pas les droits pour "
                   "l'écrire et défaire la transaction.") +
               intacte + QStringLiteral("\nOuvrez le programme avec le compte qui l'utilisait.");
    case platform::Obstacle::ReadOnlyFolder:
        return interrompue +
               QStringLiteral("le dossier %1 est en lecture seule, son journal %2 ne peut pas être effacé.")
                   .arg(QDir::toNativeSeparators(info.absolutePath()), journal) +
               intacte + QStringLiteral("\nRendez le dossier modifiable, puis recommencez.");
    case platform::Obstacle::InUse:
        return QStringLiteral(
                   "La base de données %1 est utilisée par un autre programme : elle ne peut pas "
                   "être ouverte maintenant.")
                   .arg(fichier) +
               intacte + QStringLiteral("\nFermez l'autre programme, puis recommencez.");
    case platform::Obstacle::None:
        break;
    }
    return {};
}

bool signale_obstacle(const QString& chemin)
{
    const platform::Obstacle obstacle = platform::openingObstacle(chemin);
    if (obstacle == platform::Obstacle::None)
        return false;
    MsgBox(texte_obstacle(chemin, obstacle), mb::Critical, QStringLiteral("***  Velmora  ***"));
    return true;
}

Status copie_permise(const QString& chemin)
{
    // Only a file held by another program refuses the copy; every other obstacle lets it go ahead.
    if (platform::openingObstacle(chemin) != platform::Obstacle::InUse)
        return {};
    return platform::makeError(
        platform::dberr::Locked,
        QStringLiteral("La base de données %1 est utilisée par un autre programme, qui peut y écrire : elle ne "
                       "peut pas être copiée maintenant.\nFermez l'autre programme, puis recommencez.")
            .arg(QFileInfo(chemin).fileName()));
}

Ouverture ouvre_annee()
{
    EtatPartage& e = etat();
    // A missing file is reported and ends the program before anything that is open is dropped.
    if (!existe_fichier(e.fichier_annee, platform::attr::Normal)) {
        MsgBox(QStringLiteral("Base de données inexistante"), mb::Critical, QStringLiteral("***  Velmora  ***"));
        platform::endProgram();
    }
    // The year already open is dropped before any check, so a failed opening never leaves the old
    // year in place.
    laisse_annee();
    if (lecture_refusee(e.fichier_annee)) {
        MsgBox(QStringLiteral("La base de données %1 ne peut pas être lue : accès refusé.\n"
                              "Les droits de ce fichier ne permettent pas de le lire.")
                   .arg(QFileInfo(e.fichier_annee).fileName()),
               mb::Critical, QStringLiteral("***  Velmora  ***"));
        return Ouverture::Empechee;
    }
    // A read-only file of this account opens read-write, so that SQLite can
    // play back what a transaction cut short left in its journal.
    remet_attribut_archive(e.fichier_annee);
    // The configuration file's attributes are reset along with the year file's.
    remet_attribut_archive(platform::inProgramFolder(noms_fichiers::configuration()));
    // What this account cannot play back is left as it is, and never taken for damage.
    if (signale_obstacle(e.fichier_annee))
        return Ouverture::Empechee;
    MarqueAutre tenue;
    const Status ouverture = ouvre_annee_entiere(tenue);
    if (ouverture.ok())
        return Ouverture::Ouverte;
    laisse_annee();
    // Never taken for the year its name says when it says another.
    if (tenue) {
        MsgBox(ouverture.description(), mb::Critical, QStringLiteral("***  Velmora  ***"));
        return Ouverture::AutreAnnee;
    }
    // Forgetting the check means the next opening of this file reads it again.
    platform::forgetChecked(e.fichier_annee);
    // Another program's transaction, met since the look before the opening.
    if (signale_obstacle(e.fichier_annee))
        return Ouverture::Empechee;
    // A Locked error is reported with the InUse text and no repair is offered.
    if (ouverture.number() == platform::dberr::Locked) {
        MsgBox(texte_obstacle(e.fichier_annee, platform::Obstacle::InUse), mb::Critical,
               QStringLiteral("***  Velmora  ***"));
        return Ouverture::Empechee;
    }
    // The repair is offered only after every cause that does not count as damage has been ruled
    // out.
    return montre_reparation() ? Ouverture::Ouverte : Ouverture::Endommagee;
}

bool ouvre_base_annee()
{
    return ouvre_annee() == Ouverture::Ouverte;
}

Status verifie_annee_entiere(const QString& chemin)
{
    if (!existe_fichier(chemin, platform::attr::Normal))
        return platform::makeError(platform::err::FileNotFound,
                                   QStringLiteral("Fichier introuvable : ") + QFileInfo(chemin).fileName());
    if (const platform::Obstacle o = platform::openingObstacle(chemin); o != platform::Obstacle::None)
        return platform::makeError(platform::err::PermissionDenied, texte_obstacle(chemin, o));
    // The file is opened with sans_annee, so it is checked without being compared to any year.
    Result<platform::Database> base = ouvre_fichier_annee(chemin, sans_annee);
    if (!base.ok())
        return base.error();
    Status s = controle_sain(base.value());
    // The loop runs over all five tables but queries only while every step so far has succeeded,
    // so the first error is the one returned.
    for (const char* table : tables_annee) {
        if (s.ok())
            s = base.value().fieldNames(QString::fromLatin1(table)).status();
    }
    const Status fermeture = base.value().close();
    // The close result is returned only when the checks passed; otherwise the check's error is
    // returned.
    return s.ok() ? fermeture : s;
}

MarqueAutre autre_annee(platform::Database& base, int annee)
{
    // A mark of the wrong type becomes `illisible` with its description; any other read error
    // gives an empty MarqueAutre, which says nothing.
    const Result<std::optional<int>> marquee = annee_marquee(base);
    if (!marquee.ok())
        return marquee.error().number == platform::err::TypeMismatch
                   ? MarqueAutre{std::nullopt, marquee.error().description}
                   : MarqueAutre{};
    // A file without a row says nothing: an earlier version's.
    if (!marquee.value() || *marquee.value() == annee)
        return {};
    return {marquee.value(), std::nullopt};
}

MarqueAutre autre_annee(const QString& chemin, int annee)
{
    Result<platform::Database> base = ouvre_fichier_annee(chemin, sans_annee, true);
    // A file that does not open is the opening's or the copy's to tell.
    if (!base.ok())
        return {};
    const MarqueAutre tenue = autre_annee(base.value(), annee);
    (void)base.value().close();
    return tenue;
}

QString MarqueAutre::texte() const
{
    // Without a year or any stored text, the quoted mark is empty.
    if (annee)
        return QStringLiteral("contient l'année scolaire ") + libelle_annee_scolaire(*annee);
    return QStringLiteral(
               "porte une marque d'année illisible (« %1 »), qui ne dit pas quelle année scolaire y est")
        .arg(illisible.value_or(QString()));
}

QString libelle_annee_scolaire(int annee)
{
    // Example: 2023 gives "2023/2024".
    return QStringLiteral("%1/%2").arg(annee).arg(annee + 1);
}

namespace {

Status erreur_marque(const QString& chemin, const MarqueAutre& tenue, int annee)
{
    // An empty `tenue` passes. Otherwise the text names the file and the year it holds and, when
    // that year is known, adds the year it should hold.
    if (!tenue)
        return {};
    return platform::makeError(
        platform::dberr::InvalidArgument,
        QStringLiteral("La base de données %1 %2%3.\nElle n'est pas prise pour l'année %4 et reste telle "
                       "qu'elle est.")
            .arg(QFileInfo(chemin).fileName(), tenue.texte(),
                 tenue.annee ? QStringLiteral(", et non l'année %1 qu'elle devrait contenir")
                                   .arg(libelle_annee_scolaire(annee))
                             : QString(),
                 libelle_annee_scolaire(annee)));
}

}  // namespace

Status verifie_marque(platform::Database& base, int annee)
{
    return erreur_marque(base.path(), autre_annee(base, annee), annee);
}

Status verifie_marque(const QString& chemin, int annee)
{
    return erreur_marque(chemin, autre_annee(chemin, annee), annee);
}

int annee_attendue()
{
    // Zero means no MarqueAttendue is active.
    return marque_attendue ? marque_attendue : etat().annee_courante;
}

// The previous value is kept, so nested MarqueAttendue objects restore the expected year in
// reverse order.
MarqueAttendue::MarqueAttendue(int annee) : avant_(marque_attendue)
{
    marque_attendue = annee;
}

MarqueAttendue::~MarqueAttendue()
{
    marque_attendue = avant_;
}

Result<QString> controle_rapide(const QString& chemin, bool de_memoire)
{
    // A file remembered as whole is not even opened.
    if (de_memoire && platform::knownWhole(chemin))
        return QStringLiteral("ok");
    Result<platform::Database> base = ouvre_fichier_annee(chemin, sans_annee, true);
    if (!base.ok()) {
        // A file that will not open loses its record of having been found whole.
        platform::forgetChecked(chemin);
        return base.error();
    }
    const Result<QString> controle = controle_rapide(base.value(), de_memoire);
    (void)base.value().close();
    return controle;
}

Status ferme_base()
{
    EtatPartage& e = etat();
    oublie_tables();
    // base_annee is reset even when the close fails, and the close's status is returned.
    Status s = e.base_annee.close();
    e.base_annee = {};
    return s;
}

bool ferme_base_ou_signale()
{
    // A year that is not open counts as closed.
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
    // A failed recount leads to the repair window; whether the repair reopened the year is not
    // used here.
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
    // mot_passe_base is set before the workspace is created, so it stays set even when the
    // creation fails.
    e.mot_passe_base = construit_mot_base(secrets.value().constante);
    const QString groupe = platform::inProgramFolder(noms_fichiers::groupe_travail());
    Result<platform::Workspace> espace =
        platform::Workspace::create(QStringLiteral("special"), QStringLiteral("ADMIN"), e.mot_passe_base, groupe);
    // The workspace error is returned with the workgroup file's path.
    if (!espace.ok())
        return erreur_fichier(groupe, espace.error());
    e.espace = espace.value();
    return {};
}
