/*
 * Archives, restores, lists and deletes copies of the open year file. archive_base closes the year
 * database, hands the file to depose_dans_archives under a name built from a dd/MM/yyyy date, then
 * reopens it. restaure_archive repairs a damaged archive into a temporary copy and checks its
 * tables against the template and its year mark. It then passes the copy to remplace_annee, which
 * keeps the current year file, copies over it, reopens it and writes the class count to the newest
 * INI row. copies_de_l_annee gathers the sound copies of the open year for the two start-up
 * offers, after a failed opening or a lossy repair. All of them work on the shared state from
 * etat(), chiefly fichier_annee, annee_courante and base_annee.
 */
#include "years/archives.h"
#include "shared/noms_fichiers.h"

#include "data/annees.h"
#include "data/schema.h"
#include "database/database.h"
#include "frame/connexion_annee.h"
#include "frame/depot_archives.h"
#include "frame/fichiers_programme.h"
#include "frame/ouverture_bases.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/program_folder.h"
#include "platform/program_name.h"
#include "shared/etat.h"
#include "shared/messages.h"
#include "years/controle_attache.h"
#include "years/reparation.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <tuple>
#include <vector>

using platform::Error;
using platform::MsgBox;
using platform::Result;
using platform::Status;
namespace mb = platform::mb;

namespace {

const QString attention = QStringLiteral("ATTENTION");

void signale(const Error& erreur)
{
    MsgBox(texte_erreur_archive(erreur), mb::Critical, attention);
}

// Returns true, after telling the user, when chemin is not an existing normal file; the callers
// then decline without an error.
bool absent(const QString& chemin)
{
    if (existe_fichier(chemin, platform::attr::Normal))
        return false;
    MsgBox(QStringLiteral("Fichier ") + chemin + QStringLiteral(" absent"), mb::Information, attention);
    return true;
}

// A Yes/No question that is true only on Yes; passing mb::DefaultButton2 preselects the second
// button, No, for the risky questions.
bool confirme(const QString& texte, const QString& titre = platform::programName(),
              int defaut = mb::DefaultButton1)
{
    return MsgBox(texte, mb::YesNo | mb::Question | defaut, titre) == mb::Yes;
}

// The hourglass for the life of a scope.
class Attente {
public:
    explicit Attente(const Sablier& sablier) : sablier_(sablier)
    {
        if (sablier_)
            sablier_(true);
    }
    ~Attente() { normal(); }
    Attente(const Attente&) = delete;
    Attente& operator=(const Attente&) = delete;
    // Can be called early, before a message box, so that the hourglass is off while the user
    // reads; fini_ keeps the destructor from turning it off twice, and an empty Sablier does
    // nothing.
    void normal()
    {
        if (sablier_ && !fini_)
            sablier_(false);
        fini_ = true;
    }

private:
    // Only a reference is held, so the Sablier must outlive the Attente; the callers pass a
    // parameter or a local declared first.
    const Sablier& sablier_;
    bool fini_ = false;
};

// The fields of each table of the year's schema, as the template holds them.
Result<QMap<QString, QStringList>> champs_du_modele()
{
    const QString chemin = platform::inProgramFolder(noms_fichiers::modele());
    Result<platform::Database> modele = ouvre_controle(true);
    if (!modele.ok())
        return erreur_fichier(chemin, modele.error());
    QMap<QString, QStringList> champs;
    Status s;
    for (const QString& table : tables_du_schema()) {
        Result<QStringList> noms = modele.value().fieldNames(table);
        if (!noms.ok()) {
            s = erreur_fichier(chemin, noms.error());
            break;
        }
        champs.insert(table, noms.value());
    }
    (void)modele.value().close();
    if (!s.ok())
        return s.error();
    return champs;
}

// Field names are compared without regard to case, so both sides go through this.
QSet<QString> en_minuscules(const QStringList& noms)
{
    QSet<QString> set;
    for (const QString& n : noms)
        set.insert(n.toLower());
    return set;
}

// The newest INI row takes the number of classes of the open year file.
Status suit_nombre_classes()
{
    EtatPartage& e = etat();
    platform::Database& base = e.base_annee;
    int classes = 0;
    const Status s = dans_controle(base, [&](const QString& controle) -> Status {
        Result<QVariant> nombre = base.scalar(QStringLiteral("SELECT count(*) FROM main.DIVISIONS"));
        if (!nombre.ok())
            return nombre.status();
        classes = nombre.value().toInt();
        return ecrit_nombre_classes(base, classes, controle);
    });
    if (s.ok())
        e.nombre_classes = classes;
    return s;
}

// The copy `chemin`, already checked, put in the place of the year file, which
// is then opened; the newest INI row takes its number of classes. The year
// file is first kept in ARCHIVES as `quoi` (with its journal when
// `avec_journal`, where it is damaged; else a journal beside it refuses the
// copy), and the success message says where, in `garde` ("%1" the place).
IssueArchive remplace_annee(const QString& chemin, Attente& attente, const QString& quoi, const QString& garde,
                            bool avec_journal = false, const QString& dit = {})
{
    EtatPartage& e = etat();
    // Nor is a file another program is writing replaced under it.
    if (Status s = copie_permise(e.fichier_annee); !s.ok()) {
        attente.normal();
        signale(s.error());
        return IssueArchive::Echouee;
    }
    // The year file must be closed before it is kept and copied over.
    ferme_base_ou_quitte();
    // A journal left beside the year file would be played back into the copy.
    Status s = !avec_journal && QFileInfo::exists(platform::journalOf(e.fichier_annee))
                   ? platform::makeError(platform::err::PermissionDenied,
                                         QStringLiteral("Une transaction interrompue accompagne encore %1.")
                                             .arg(QFileInfo(e.fichier_annee).fileName()))
                   : Status();
    // The copy below runs only after garde_original succeeded, so on the success path gardee is
    // set and the final message can read its path.
    std::optional<OriginalGarde> gardee;
    if (s.ok()) {
        Result<OriginalGarde> g = garde_original(e.fichier_annee, quoi);
        if (g.ok())
            gardee = g.value();
        else
            s = platform::makeError(
                g.error().number,
                QStringLiteral("%1 n'a pas pu être gardée dans %2 avant d'être remplacée : %3\n"
                               "Rien n'a été importé.")
                    .arg(QFileInfo(e.fichier_annee).fileName(), noms_fichiers::archives(), g.error().description));
    }
    // The copy is attempted only when no journal refused it and the original was kept.
    if (s.ok())
        s = platform::Files::copy(chemin, e.fichier_annee);
    if (!s.ok()) {
        // The year file stayed as it was: its copy kept is one too many.
        if (gardee)
            retire_garde(*gardee);
        attente.normal();
        // The year file's name is added when the original had been kept or the failure is
        // PermissionDenied, as the journal refusal is; the already worded keeping failure passes
        // as it is.
        Error erreur = gardee || s.number() == platform::err::PermissionDenied
                           ? erreur_fichier(e.fichier_annee, s.error())
                           : s.error();
        // The year file stayed as it was.
        if (!erreur.description.contains(QStringLiteral("Rien n'a été importé")))
            erreur.description += QStringLiteral("\nRien n'a été importé.");
        signale(erreur);
        // The unchanged year file is reopened so the program goes on with it; the result of that
        // opening is not looked at here.
        ouvre_base_annee();
        return IssueArchive::Echouee;
    }
    const bool ouverte = ouvre_base_annee();
    attente.normal();
    if (!ouverte)
        return IssueArchive::Echouee;  // the opening said why, and offered the repair
    // The copy is already in place here; Echouee only reports that the class count is still to be
    // written.
    if (Status s = suit_nombre_classes(); !s.ok()) {
        Error erreur = s.error();
        erreur.description = QStringLiteral(
                                 "L'archive a été importée, mais le nombre de classes de l'année n'a pas "
                                 "pu être écrit ; il le sera au prochain démarrage.\n") +
                             erreur.description;
        signale(erreur);
        return IssueArchive::Echouee;
    }
    // dit, the repair's report when there is one, comes between the success line and the place
    // where the original was kept.
    MsgBox(QStringLiteral("Importation terminée avec succés\n") +
               (dit.isEmpty() ? QString() : dit + QLatin1Char('\n')) + garde.arg(gardee->chemin),
           mb::Information, platform::programName());
    return IssueArchive::Faite;
}

}  // namespace

// Gives nullopt when the file cannot be opened, when its mark cannot be read, or when it holds no
// mark; callers cannot tell these cases apart.
std::optional<int> annee_archive(const QString& chemin)
{
    Result<platform::Database> archive = ouvre_fichier_annee(chemin, sans_annee, true);
    if (!archive.ok())
        return std::nullopt;
    const Result<std::optional<int>> annee = annee_marquee(archive.value());
    (void)archive.value().close();
    return annee.ok() ? annee.value() : std::nullopt;
}

QString libelle_annee_archive(const std::optional<int>& annee)
{
    return annee ? libelle_annee_scolaire(*annee) : QStringLiteral("année ?");
}

// Turns a dd/MM/yyyy date into yyyyMMdd.VLM: characters 6 to 9 give the year, 3 and 4 the month, 0
// and 1 the day.
QString nom_archive(const QString& date)
{
    return date.mid(6, 4) + date.mid(3, 2) + date.mid(0, 2) + QStringLiteral(".VLM");
}

// The reverse of nom_archive on a trimmed name: characters 6 and 7 give the day, 4 and 5 the
// month, and the first four the year, as dd/MM/yyyy.
QString entree_archive(const QString& nom)
{
    const QString n = nom.trimmed();
    return n.mid(6, 2) + QLatin1Char('/') + n.mid(4, 2) + QLatin1Char('/') + n.left(4);
}

QString dossier_archives()
{
    return platform::inProgramFolder(noms_fichiers::archives());
}

namespace {

// The date a copy says: an archive's name, the day a copy was kept, the last
// write of the quit's copy (a copy keeps its source's time).
QString date_copie(const QString& dossier, const QString& nom, GenreCopie genre)
{
    switch (genre) {
    case GenreCopie::Archive:
        return entree_archive(nom);
    case GenreCopie::Gardee:
        // Dereferenced without a check, since genre_copie gives Gardee only when lit_nom_garde
        // read the name.
        return lit_nom_garde(nom)->jour.toString(QStringLiteral("dd/MM/yyyy"));
    case GenreCopie::FinDeTravail:
        break;
    }
    // The quit's copy says no date in its name, so its last modification time is used.
    return QFileInfo(QDir(dossier).filePath(nom)).lastModified().toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace

// The order decides between overlapping patterns: a kept copy's name is tested first, so a kept
// copy ending in .VLM counts as Gardee and not as Archive.
std::optional<GenreCopie> genre_copie(const QString& nom)
{
    const QString n = nom.trimmed();
    if (lit_nom_garde(n))
        return GenreCopie::Gardee;
    if (annee_du_fichier(n) >= 0)
        return GenreCopie::FinDeTravail;
    if (platform::Files::matches(n, QStringLiteral("*.VLM")))
        return GenreCopie::Archive;
    return std::nullopt;
}

namespace {

// canonicalFilePath is empty for a file that does not exist, so a missing file never matches
// another path.
QString canonique(const QString& chemin)
{
    return QFileInfo(chemin).canonicalFilePath();
}

// The files the program works on, which no list offers to restore or delete:
// the year files of the program folder (the open one among them) and the
// control database.
bool fichier_du_programme(const QString& chemin)
{
    const QString c = canonique(chemin);
    if (c.isEmpty())
        return false;
    // The open year file is listed itself, since it may lie outside the program folder.
    QStringList siens{etat().fichier_annee, platform::inProgramFolder(noms_fichiers::modele())};
    for (const QString& f : fichiers_annees())
        siens.append(platform::inProgramFolder(f));
    return std::any_of(siens.cbegin(), siens.cend(), [&c](const QString& f) { return canonique(f) == c; });
}

// Empty for a name that is not a kept copy's name.
QString quoi_garde(const QString& nom)
{
    const std::optional<NomGarde> garde = lit_nom_garde(nom);
    return garde ? garde->quoi : QString();
}

}  // namespace

// Only archives and kept copies pass; a program file never passes, whatever its name.
std::optional<GenreCopie> copie_listee(const QString& dossier, const QString& nom)
{
    const std::optional<GenreCopie> genre = genre_copie(nom);
    // The quit's copy is the start's to offer.
    if (!genre || *genre == GenreCopie::FinDeTravail)
        return std::nullopt;
    // A copy the program kept of a year file lies in ARCHIVES: elsewhere an
    // archive's name is all that tells a copy.
    if (*genre == GenreCopie::Gardee && !platform::Files::matches(nom.trimmed(), QStringLiteral("*.VLM")) &&
        canonique(dossier) != canonique(dossier_archives()))
        return std::nullopt;
    if (fichier_du_programme(QDir(dossier).filePath(nom.trimmed())))
        return std::nullopt;
    return genre;
}

Result<ListeArchives> liste_archives(const QString& dossier)
{
    const QFileInfo info(dossier);
    // Listing needs a readable and executable folder, so both are checked before any file is read.
    if (!info.isDir())
        return platform::makeError(platform::err::PathNotFound,
                                   QStringLiteral("Dossier introuvable : ") + QDir::toNativeSeparators(dossier));
    if (!info.isReadable() || !info.isExecutable())
        return platform::makeError(platform::err::PermissionDenied,
                                   QStringLiteral("Dossier illisible : ") + QDir::toNativeSeparators(dossier));
    struct Copie {
        QString fichier, date, cle;
        GenreCopie genre;
        qint64 venue;  // when the file came to be in the folder (its status change)
    };
    std::vector<Copie> copies;
    // Each file in the folder is filtered by copie_listee; its date key is yyyyMMdd, which sorts
    // as text.
    for (const QString& f : platform::Files::list(dossier, QStringLiteral("*"))) {
        const std::optional<GenreCopie> genre = copie_listee(dossier, f);
        if (!genre)
            continue;
        const QString date = date_copie(dossier, f, *genre);
        // A name that gives no valid date leaves an empty key, and the sort below falls back to
        // its file name.
        const QDate jour = QDate::fromString(date, QStringLiteral("dd/MM/yyyy"));
        copies.push_back({f, date, jour.isValid() ? jour.toString(QStringLiteral("yyyyMMdd")) : QString(), *genre,
                          QFileInfo(QDir(dossier).filePath(f)).metadataChangeTime().toMSecsSinceEpoch()});
    }
    // By the date each says, then in the order they came that day, so that the
    // copy a restore just kept ("...-2") is the last, chosen; an archive's name
    // that says no date keeps its place by name.
    std::stable_sort(copies.begin(), copies.end(), [](const Copie& a, const Copie& b) {
        // Two kept copies of the same day share a key, so the one whose metadata changed earlier
        // comes first.
        return std::tuple(a.cle.isEmpty() ? a.fichier : a.cle, a.venue) <
               std::tuple(b.cle.isEmpty() ? b.fichier : b.cle, b.venue);
    });
    ListeArchives liste;
    for (const Copie& c : copies) {
        const QString chemin = QDir(dossier).filePath(c.fichier);
        // A copy found whole before, as it stands, is not read again.
        const Result<QString> controle = controle_rapide(chemin, true);
        // A copy counts as damaged when the check fails or its report is anything but "ok".
        const bool endommagee = !controle.ok() || controle.value() != QStringLiteral("ok");
        const std::optional<int> dite_annee = annee_archive(chemin);
        const QString annee = libelle_annee_archive(dite_annee);
        // fichiers, genres, endommagees, entrees, lignes and contenus grow together, one entry per
        // copy in sorted order, so one index matches across them.
        liste.fichiers.append(c.fichier);
        liste.genres.append(c.genre);
        liste.endommagees.append(endommagee);
        const QString sorte = c.genre == GenreCopie::Archive ? QString() : quoi_garde(c.fichier);
        // A damaged original kept before its repair says it already; a line each, to fit the list.
        const QString dite_sorte = !endommagee || sorte == garde::endommage ? sorte
                                   : sorte.isEmpty()                        ? QStringLiteral("endommagée")
                                                     : sorte + QStringLiteral("\nendommagée");
        // An archive shows only its date; a kept copy adds its file name, since several can be
        // kept on one day.
        liste.entrees.append(c.genre == GenreCopie::Archive
                                 ? c.date
                                 : c.date + QStringLiteral(" (") + c.fichier + QLatin1Char(')'));
        liste.lignes.append(c.date + QStringLiteral("   ") + annee +
                            (dite_sorte.isEmpty() ? QString() : QLatin1Char('\n') + dite_sorte));
        const QString dite = c.genre == GenreCopie::Archive
                                 ? QStringLiteral("Archive du %1").arg(c.date)
                                 : QStringLiteral("Copie gardée le %1 (%2)").arg(c.date, sorte);
        QString tenu;
        // A damaged copy shows the first line of the check's report, or its error; contents are
        // read only from sound copies.
        if (endommagee) {
            tenu = QStringLiteral(
                       "endommagée (%1) ; son importation la répare d'abord, et dit ce que la "
                       "réparation a gardé")
                       .arg(controle.ok() ? controle.value().section(QLatin1Char('\n'), 0, 0)
                                          : controle.error().description);
        } else {
            const Result<ContenuAnnee> contenu = contenu_annee(chemin);
            tenu = contenu.ok() ? texte_contenu(contenu.value())
                                : QStringLiteral("contenu illisible (%1)").arg(contenu.error().description);
        }
        liste.contenus.append(dite + QStringLiteral(", ") +
                              (dite_annee ? QStringLiteral("année ") + annee : annee) + QStringLiteral(" : ") +
                              tenu);
    }
    return liste;
}

namespace {

Error refus_archive(const QString& chemin, int numero, const QString& pourquoi)
{
    return platform::makeError(
        numero,
        QStringLiteral("L'archive %1 ne peut pas être importée : %2").arg(QFileInfo(chemin).fileName(), pourquoi));
}

// SQLite's check of the whole file: why it is not sound, or nothing.
std::optional<Error> endommagee(const QString& chemin)
{
    // The whole file is checked: a failing check keeps its error number, and a report other than
    // "ok" becomes NotADatabase with its first line.
    const Result<QString> controle = platform::integrityCheck(chemin);
    if (!controle.ok())
        return refus_archive(chemin, controle.error().number, controle.error().description);
    if (controle.value() != QStringLiteral("ok"))
        return refus_archive(chemin, platform::dberr::NotADatabase,
                             QStringLiteral("le fichier est endommagé (") +
                                 controle.value().section(QLatin1Char('\n'), 0, 0) + QStringLiteral(")."));
    return std::nullopt;
}

// A sound file holds every table of a year file with its fields.
Status verifie_tables(const QString& chemin)
{
    // Tables are matched by lowercased name, then each template field of each table; the first one
    // missing refuses the file. The archive is closed at the end whatever the outcome.
    const auto refus = [&chemin](int numero, const QString& pourquoi) {
        return refus_archive(chemin, numero, pourquoi);
    };
    const Result<QMap<QString, QStringList>> modele = champs_du_modele();
    if (!modele.ok())
        return modele.error();
    Result<platform::Database> archive = ouvre_fichier_annee(chemin, sans_annee, true);
    if (!archive.ok())
        return refus(archive.error().number, archive.error().description);
    Status s;
    Result<platform::Recordset> tables =
        archive.value().openQuery(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    if (!tables.ok()) {
        s = refus(tables.error().number, tables.error().description);
    } else {
        QSet<QString> presentes;
        for (platform::Recordset& r = tables.value(); !r.eof(); r.moveNext())
            presentes.insert(r.value(0).toString().toLower());
        // s.ok() in the condition and the breaks inside both end the walk at the first refusal.
        for (auto it = modele.value().cbegin(); s.ok() && it != modele.value().cend(); ++it) {
            if (!presentes.contains(it.key().toLower())) {
                s = refus(platform::dberr::TableNotFound,
                          QStringLiteral("ce n'est pas une base d'année, la table %1 manque.").arg(it.key()));
                break;
            }
            const Result<QStringList> champs = archive.value().fieldNames(it.key());
            if (!champs.ok()) {
                s = refus(champs.error().number, champs.error().description);
                break;
            }
            // The Arabic birthplace is added at the opening when it is missing.
            const QSet<QString> tenus = en_minuscules(champs.value());
            for (const QString& champ : it.value()) {
                // compare gives 0 only for A_Lieu, so a missing A_Lieu is the one field let
                // through.
                if (!tenus.contains(champ.toLower()) &&
                    champ.compare(QStringLiteral("A_Lieu"), Qt::CaseInsensitive)) {
                    s = refus(platform::dberr::ItemNotFound,
                              QStringLiteral("ce n'est pas une base d'année, le champ %1 de la table %2 manque.")
                                  .arg(champ, it.key()));
                    break;
                }
            }
        }
    }
    (void)archive.value().close();
    return s;
}

}  // namespace

Status verifie_archive(const QString& chemin)
{
    // The integrity check runs first, so verifie_tables only reads a file SQLite finds whole.
    if (const std::optional<Error> e = endommagee(chemin))
        return *e;
    return verifie_tables(chemin);
}

IssueArchive archive_base(const QString& dossier, const QString& date, const Sablier& sablier)
{
    EtatPartage& e = etat();
    QString chemin = dossier;
    if (!chemin.endsWith(QLatin1Char('/')))
        chemin += QLatin1Char('/');
    chemin += nom_archive(date);
    // The name as it already stands in the folder, whatever its case.
    chemin = platform::findName(QFileInfo(chemin).path(), QFileInfo(chemin).fileName());

    if (!confirme(QStringLiteral("Confirmer archivage à la date du ") + date + QLatin1Char('\n')))
        return IssueArchive::Declinee;
    if (existe_fichier(chemin, platform::attr::Normal)) {
        // A copy of another year (the day of a closing) is named with both years.
        const std::optional<int> autre = annee_archive(chemin);
        // The existing archive names a year only when its mark can be read; an unmarked one is
        // asked about without years.
        const bool deux_annees = autre && *autre != e.annee_courante;
        const QString question =
            QStringLiteral("Un archivage à la date du ") + date + QStringLiteral(" existe déjà") +
            (deux_annees
                 ? QStringLiteral(" : c'est une copie de l'année scolaire %1").arg(libelle_annee_scolaire(*autre))
                 : QString()) +
            QLatin1Char('\n') + QStringLiteral("Confirmer son remplacement") +
            (deux_annees ? QStringLiteral(" par une copie de l'année scolaire %1")
                               .arg(libelle_annee_scolaire(e.annee_courante))
                         : QString());
        if (!confirme(question, QStringLiteral("Ecrasement")))
            return IssueArchive::Declinee;
    }

    // Never a byte copy of a file another program is writing.
    if (Status s = copie_permise(e.fichier_annee); !s.ok()) {
        signale(s.error());
        return IssueArchive::Echouee;
    }
    ferme_base_ou_quitte();
    // The day's earlier archive is kept first when it holds what the year lacks.
    std::optional<Result<Depot>> depot;
    {
        // The block ends the Attente, turning the hourglass off before any message; depot is
        // optional only so that it outlives the block.
        Attente attente(sablier);
        DemandeDepot demande{e.fichier_annee, chemin, QStringLiteral("avant-archivage")};
        demande.inscrite = true;
        depot = depose_dans_archives(demande);
    }
    if (!depot->ok()) {
        signale(depot->error());
        ouvre_base_annee();
        return IssueArchive::Echouee;
    }
    // An empty text means nothing was kept before the archive was replaced; otherwise the message
    // uses the exclamation icon.
    const QString gardee = texte_remplacee(depot->value(), QStringLiteral("archivage du ") + date);
    MsgBox(QStringLiteral("Archivage terminé") + (gardee.isEmpty() ? QString() : QLatin1Char('\n') + gardee),
           gardee.isEmpty() ? mb::Information : mb::Exclamation, platform::programName());
    // The year file is reopened after success as after failure.
    ouvre_base_annee();
    return IssueArchive::Faite;
}

IssueArchive restaure_archive(const QString& chemin, const QString& entree, const Sablier& sablier)
{
    EtatPartage& e = etat();
    if (absent(chemin))
        return IssueArchive::Declinee;
    if (!confirme(QStringLiteral("Confirmer importation archivage du ") + entree + QLatin1Char('\n')))
        return IssueArchive::Declinee;

    // Order: existence, confirmation, repair of a damaged archive, table check, year mark,
    // confirmation of an unmarked copy, then remplace_annee.
    Attente attente(sablier);
    // A damaged archive is repaired into a copy of it, which is restored in
    // its place; the archive stays as it is.
    QString source = chemin;
    QString reparation;
    // Its destructor removes the repair copy on every return, including after remplace_annee has
    // copied it into the year's place.
    struct Provisoire {
        QString chemin;
        ~Provisoire()
        {
            if (!chemin.isEmpty())
                (void)platform::Files::remove(chemin);
        }
    } provisoire;
    if (endommagee(chemin)) {
        provisoire.chemin = platform::inProgramFolder(noms_fichiers::copie_reparation());
        const Result<BilanReparation> bilan = repare_copie(chemin, provisoire.chemin);
        // A failed repair, or one that kept no table of a year, refuses the archive, and nothing
        // is replaced.
        if (!bilan.ok() || rien_d_une_annee(bilan.value())) {
            attente.normal();
            signale(refus_archive(chemin, bilan.ok() ? platform::dberr::NotADatabase : bilan.error().number,
                                  QStringLiteral("elle est endommagée, et sa réparation n'a pu en tirer %1")
                                      .arg(bilan.ok() ? QStringLiteral("aucune table d'une année.")
                                                      : QStringLiteral(": ") + bilan.error().description)));
            return IssueArchive::Echouee;
        }
        source = provisoire.chemin;
        const QStringList pertes = lignes_pertes(bilan.value());
        // This report reaches remplace_annee as dit, so the success message says what the repair
        // kept.
        reparation = QStringLiteral("Le fichier %1 était endommagé : ").arg(QFileInfo(chemin).fileName()) +
                     (pertes.isEmpty() ? QStringLiteral("sa réparation en a gardé toutes les lignes.")
                                       : QStringLiteral("sa réparation n'a pas pu tout en garder :\n") +
                                             pertes.join(QLatin1Char('\n')));
    }
    // A file that is no sound year file never takes the year's place (SQLite found it whole above).
    if (Status s = verifie_tables(source); !s.ok()) {
        attente.normal();
        signale(s.error());
        return IssueArchive::Echouee;
    }
    // Nor does a copy of another school year, or one whose mark cannot be read.
    if (const MarqueAutre autre = autre_annee(source, e.annee_courante)) {
        attente.normal();
        MsgBox(QStringLiteral("L'archive du %1 %2 : elle ne peut pas remplacer l'année ouverte %3.\nRien n'a été "
                              "importé.")
                   .arg(entree,
                        autre.annee ? QStringLiteral("est une copie de l'année scolaire ") +
                                          libelle_annee_scolaire(*autre.annee)
                                    : autre.texte(),
                        libelle_annee_scolaire(e.annee_courante)),
               mb::Critical, attention);
        return IssueArchive::Echouee;
    }
    const std::optional<int> annee = annee_archive(source);
    // An unmarked copy goes on only when the user confirms; No is preselected.
    if (!annee) {
        attente.normal();
        if (!confirme(QStringLiteral("L'archive du %1 ne dit pas de quelle année scolaire elle est : elle a été "
                                     "faite avant que les archives le disent.\nConfirmer qu'elle est une copie de "
                                     "l'année ouverte %2 ?")
                          .arg(entree, libelle_annee_scolaire(e.annee_courante)),
                      attention, mb::DefaultButton2))
            return IssueArchive::Declinee;
    }
    // With avec_journal false, a journal left beside the year file refuses the restore.
    return remplace_annee(source, attente, garde::avant_restauration,
                          QStringLiteral("La base remplacée est gardée dans %1."), false, reparation);
}

std::vector<CopieAnnee> copies_de_l_annee()
{
    const EtatPartage& e = etat();
    const QString dossier = dossier_archives();
    const QString base = QFileInfo(e.fichier_annee).completeBaseName();
    const Result<ListeArchives> liste = liste_archives(dossier);
    if (!liste.ok())
        return {};
    // The quit's copy, which the archive window does not list, then the copies it lists.
    struct Offerte {
        QString fichier, entree;
        GenreCopie genre;
    };
    std::vector<Offerte> offertes;
    // The quit's copy is the file in the archive folder named like the year file.
    const QString fin = platform::findName(dossier, QFileInfo(e.fichier_annee).fileName());
    if (QFileInfo(fin).isFile())
        offertes.push_back({QFileInfo(fin).fileName(), {}, GenreCopie::FinDeTravail});
    for (qsizetype i = 0; i < liste.value().fichiers.size(); ++i)
        offertes.push_back(
            {liste.value().fichiers.at(i), liste.value().entrees.at(i), liste.value().genres.at(i)});
    // The copies that say this year; one that says nothing is taken for the
    // year its name says, as a restore would, but an archive, whose name says none.
    std::vector<CopieAnnee> copies;
    for (const Offerte& o : offertes) {
        const QString& fichier = o.fichier;
        const QString chemin = QDir(dossier).filePath(fichier);
        const GenreCopie genre = o.genre;
        // A copy with another year's mark, or an unreadable one, is never offered.
        if (autre_annee(chemin, e.annee_courante))
            continue;
        // An unmarked copy stays only when it is not an archive and its name up to the first dot
        // equals the year file's base name, without regard to case.
        if (!annee_archive(chemin) &&
            (genre == GenreCopie::Archive ||
             fichier.section(QLatin1Char('.'), 0, 0).compare(base, Qt::CaseInsensitive) != 0))
            continue;
        const QString relatif = chemin_montre(chemin);
        QString dite;
        if (genre == GenreCopie::FinDeTravail) {
            const QDateTime quand = QFileInfo(chemin).lastModified();
            dite = QStringLiteral("la copie de fin de travail du %1 à %2 (%3)")
                       .arg(quand.toString(QStringLiteral("dd/MM/yyyy")), quand.toString(QStringLiteral("HH:mm")),
                            relatif);
        } else if (genre == GenreCopie::Archive) {
            dite = QStringLiteral("l'archive du %1 (%2)").arg(o.entree, relatif);
        } else {
            dite = QStringLiteral("la copie gardée le %1 (%2)")
                       .arg(o.entree.section(QLatin1Char(' '), 0, 0), relatif);
        }
        // The contents and en_plus stay empty until the checks below.
        copies.push_back({chemin, dite, {}, {}});
    }
    // Only what a restore would take, with what each holds.
    std::vector<CopieAnnee> saines;
    for (CopieAnnee& c : copies) {
        // Only copies that verifie_archive accepts and whose contents can be read are offered,
        // each with those contents.
        if (!verifie_archive(c.chemin).ok())
            continue;
        const Result<ContenuAnnee> contenu = contenu_annee(c.chemin);
        if (!contenu.ok())
            continue;
        c.contenu = contenu.value();
        saines.push_back(std::move(c));
    }
    // Stable, so copies that plus_recent does not order keep the order above, the quit's copy
    // first.
    std::stable_sort(saines.begin(), saines.end(),
                     [](const CopieAnnee& a, const CopieAnnee& b) { return plus_recent(a.contenu, b.contenu); });
    return saines;
}

QString ligne_copie(const CopieAnnee& copie)
{
    QString dite = copie.dite;
    // Capitalizes the first letter; every dite built by copies_de_l_annee is non-empty.
    dite[0] = dite[0].toUpper();
    return dite + QStringLiteral(" : ") + texte_contenu(copie.contenu) +
           (copie.en_plus.isEmpty() ? QString()
                                    : QStringLiteral(" ; en plus de la base réparée : ") + copie.en_plus);
}

bool propose_restauration_demarrage(const ChoixCopie& choix)
{
    EtatPartage& e = etat();
    // A retour of 1 picks the wording that the file lacks the year; any other value picks the
    // wording that it could be neither opened nor repaired.
    const bool autre = e.retour == 1;
    const std::vector<CopieAnnee> copies = copies_de_l_annee();
    if (copies.empty() || !choix)
        return false;
    const QString nom = QFileInfo(e.fichier_annee).fileName();
    const QString question =
        (autre ? QStringLiteral("La base de données %1 ne contient pas l'année %2.")
                     .arg(nom, libelle_annee_scolaire(e.annee_courante))
               : QStringLiteral("La base de données %1 n'a pu être ni ouverte ni réparée.").arg(nom)) +
        QStringLiteral(
            "\n\nVoici les copies de l'année %1 gardées dans %2, celle qui contient les reçus les plus "
            "récents en tête. Choisissez celle à restaurer à sa place : la base actuelle sera gardée "
            "dans %2, et ce qui a été saisi après la copie choisie sera à saisir de nouveau.")
            .arg(libelle_annee_scolaire(e.annee_courante), noms_fichiers::archives());
    const std::optional<size_t> choisie = choix(question, copies);
    // No choice, or an index past the list, restores nothing.
    if (!choisie || *choisie >= copies.size())
        return false;
    // What the file in the year's place holds, in the name it is kept under.
    const MarqueAutre tenue = autre ? autre_annee(e.fichier_annee, e.annee_courante) : MarqueAutre{};
    // An empty Sablier, declared before attente so that it outlives it, shows no hourglass.
    const Sablier aucun;
    Attente attente(aucun);
    if (tenue.annee)
        return remplace_annee(copies[*choisie].chemin, attente, garde::autre_annee(*tenue.annee),
                              QStringLiteral("La base de l'année %1 qui était à sa place est gardée dans %2.")
                                  .arg(libelle_annee_scolaire(*tenue.annee)),
                              true) == IssueArchive::Faite;
    if (tenue.illisible)
        return remplace_annee(copies[*choisie].chemin, attente, garde::marque_illisible,
                              QStringLiteral("La base dont la marque d'année est illisible est gardée dans %1."),
                              true) == IssueArchive::Faite;
    return remplace_annee(copies[*choisie].chemin, attente, garde::endommage,
                          QStringLiteral("La base endommagée est gardée dans %1."), true) == IssueArchive::Faite;
}

bool propose_copies_apres_reparation(const ChoixCopie& choix)
{
    const EtatPartage& e = etat();
    if (!choix)
        return false;
    struct Offerte {
        CopieAnnee copie;
        qsizetype recus = 0;
    };
    std::vector<Offerte> offertes;
    for (CopieAnnee& c : copies_de_l_annee()) {
        // Compares each copy with the repaired year file; copies that add nothing, or have parts
        // that cannot be read, are left out.
        const Surplus surplus = surplus_de(c.chemin, e.fichier_annee);
        if (surplus.vide() || !surplus.illisible.isEmpty())
            continue;
        c.en_plus = texte_surplus(surplus);
        const auto recus = [](const Lignes& l) { return l.recus.size() + l.recus_avances.size(); };
        // recus counts the receipts and advance receipts missing from the repaired file plus those
        // changed in it.
        offertes.push_back({std::move(c), recus(surplus.manquantes) + recus(surplus.modifiees)});
    }
    if (offertes.empty())
        return false;
    // The one holding the most of the receipts lost first; then the latest receipts.
    std::stable_sort(offertes.begin(), offertes.end(),
                     [](const Offerte& a, const Offerte& b) { return a.recus > b.recus; });
    std::vector<CopieAnnee> copies;
    for (Offerte& o : offertes)
        copies.push_back(std::move(o.copie));
    const QString question =
        QStringLiteral(
            "La réparation de %1 n'a pas pu garder toutes les lignes de l'année %2.\n\nVoici les "
            "copies de l'année gardées dans %3 qui contiennent ce que la base réparée n'a pas, celle "
            "qui en contient le plus de reçus en tête. Choisissez celle à restaurer à la place de la "
            "base réparée, qui sera gardée dans %3 ; ce qui a été saisi après la copie choisie sera à "
            "saisir de nouveau. Quittez pour continuer avec la base réparée.")
            .arg(QFileInfo(e.fichier_annee).fileName(), libelle_annee_scolaire(e.annee_courante),
                 noms_fichiers::archives());
    const std::optional<size_t> choisie = choix(question, copies);
    if (!choisie || *choisie >= copies.size())
        return false;
    const Sablier aucun;
    Attente attente(aucun);
    // avec_journal stays false here, so a journal beside the repaired file refuses the copy.
    return remplace_annee(copies[*choisie].chemin, attente, garde::reparee,
                          QStringLiteral("La base réparée est gardée dans %1.")) == IssueArchive::Faite;
}

IssueArchive supprime_archive(const QString& chemin, const QString& entree, bool compagnons)
{
    if (absent(chemin))
        return IssueArchive::Declinee;
    // Only what the lists offer: never a file the program works on.
    const QFileInfo info(chemin);
    // The file is checked against its own folder, which refuses program files, the quit's copy and
    // any name that is neither an archive nor a kept copy.
    if (!copie_listee(info.absolutePath(), info.fileName())) {
        MsgBox(QStringLiteral("%1 n'est ni une archive ni une copie gardée : il n'est pas supprimé.")
                   .arg(QDir::toNativeSeparators(chemin)),
               mb::Critical, attention);
        return IssueArchive::Echouee;
    }
    if (!confirme(QStringLiteral("Confirmer suppression  archivage du ") + entree + QLatin1Char('\n')))
        return IssueArchive::Declinee;
    if (Status s = platform::Files::remove(chemin); !s.ok()) {
        signale(erreur_fichier(chemin, s.error()));
        return IssueArchive::Echouee;
    }
    if (compagnons) {
        // Companions share the base name with the .VLY and .RPJ extensions: chopped(4) drops a
        // four-character extension such as .VLM. Each companion that exists is removed; a failure
        // is reported, and the result stays Faite.
        for (const char* extension : {".VLY", ".RPJ"}) {
            const QString compagnon =
                platform::findName(info.path(), info.fileName().chopped(4) + QString::fromLatin1(extension));
            if (!existe_fichier(compagnon, platform::attr::Normal))
                continue;
            if (Status s = platform::Files::remove(compagnon); !s.ok())
                signale(erreur_fichier(compagnon, s.error()));
        }
    }
    MsgBox(QStringLiteral("Archivage du : ") + entree + QStringLiteral(" supprimé avec succès"), mb::Information,
           etat().titre_fenetre);
    return IssueArchive::Faite;
}
