#include "verification.h"

#include "journal.h"
#include "keys.h"

#include "data/filiation.h"
#include "data/grand_livre.h"
#include "database/checked_files.h"
#include "frame/connexion_annee.h"
#include "frame/demarrage.h"
#include "frame/depot_archives.h"
#include "frame/restes.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/program_folder.h"
#include "platform/seams.h"
#include "shared/etat.h"
#include "shared/noms_fichiers.h"
#include "years/reparation.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace reliability {
namespace {

using platform::Result;
using platform::Status;

struct Ended {};

// Rows that break a rule beyond the totals: each query gives the rows at fault.
struct Rule {
    const char* what;
    const char* sql;
};

const Rule yearRules[] = {
    {"reçu d'un élève qui n'existe pas",
     "SELECT f.Num_recu, f.num_eleve FROM Frais_Scol f WHERE f.num_eleve NOT IN (SELECT Num FROM EFFECTIF)"},
    // A dossier the repair made again from what the indexes still knew has lost its exit fields.
    {"élève radié sans numéro de sortie ni ses deux dates",
     "SELECT Num, coalesce(sortie, 'Null') || ' ' || coalesce(Sortie_bis, 'Null') || ' n° ' || "
     "coalesce(num_sortie, 'Null') FROM EFFECTIF WHERE sortie <> '-' "
     "AND coalesce(Obs, '') NOT LIKE 'Dossier refait par la réparation%' "
     "AND NOT (coalesce(num_sortie, 0) > 0 "
     "AND Sortie_bis GLOB '[0-3][0-9]/[01][0-9]/[0-9][0-9][0-9][0-9]' "
     "AND sortie = substr(Sortie_bis, 7, 4) || '/' || substr(Sortie_bis, 4, 2) || '/' || substr(Sortie_bis, 1, "
     "2))"},
    // A real ISO day reads back as itself once moved by nothing: SQLite takes
    // 2024-02-31 as it stands, but carries it over into March when it moves it.
    {"mouvement dont MM, AA ou la date ne vont pas",
     "SELECT 'Recettes ' || Num, Date || ' ' || MM || ' ' || AA FROM Recettes "
     "WHERE date(Date, '+0 days') IS NOT Date OR MM IS NOT CAST(strftime('%m', Date) AS INTEGER) "
     "OR AA IS NOT CAST(strftime('%Y', Date) AS INTEGER) "
     "UNION ALL SELECT 'Depenses ' || Num, Date || ' ' || MM || ' ' || AA FROM Depenses "
     "WHERE date(Date, '+0 days') IS NOT Date OR MM IS NOT CAST(strftime('%m', Date) AS INTEGER) "
     "OR AA IS NOT CAST(strftime('%Y', Date) AS INTEGER)"},
};

class Checker {
public:
    Checker(const QString& folder, const QString& journalPath) : journal_(readJournal(journalPath))
    {
        platform::setProgramFolder(folder);
        reinitialise_etat();
        platform::setToday(QDate(2024, 3, 15));
        platform::setBeepSound({});
        platform::setPrinterCheck([] { return true; });
        platform::setMessageBoxPresenter([this](const platform::MessageBoxRequest& r) {
            boxes_.append(r.text);
            return r.answers().first();
        });
        platform::setEndHandler([](int) { throw Ended{}; });
    }

    Verdict run()
    {
        try {
            checkAll();
        } catch (const Ended&) {
            fault(QStringLiteral("le programme s'arrête à l'ouverture : ") + boxes_.join(QStringLiteral(" / ")));
        }
        (void)ferme_base();
        Verdict v;
        v.faults = faults_;
        v.summary = QStringLiteral("%1 étapes, %2 dites enregistrées, %3 échouées")
                        .arg(journal_.steps.size())
                        .arg(journal_.count(StepRecord::Outcome::Saved))
                        .arg(journal_.count(StepRecord::Outcome::Failed));
        return v;
    }

private:
    void fault(const QString& f) { faults_.append(f); }

    void checkAll()
    {
        // As the next start does first: what writes cut short left goes.
        (void)efface_restes();
        Reading reading;
        if (Status s = prepare_espace(); !s.ok()) {
            fault(QStringLiteral("l'espace de travail ne s'ouvre pas : ") + s.description());
            return;
        }
        readControl(reading);
        if (reading.ini && !reading.ini->empty()) {
            EtatPartage& e = etat();
            reading.yearNumber = reading.ini->back().annee;
            e.annee_courante = reading.yearNumber;
            e.fichier_annee = nom_fichier_annee(reading.yearNumber);
            boxes_.clear();
            ouvre_base_annee();
            if (!boxes_.isEmpty())
                fault(QStringLiteral("l'ouverture de l'année montre : ") + boxes_.join(QStringLiteral(" / ")));
            if (!e.base_annee.isOpen()) {
                fault(QStringLiteral("la base de l'année ne s'ouvre pas par ouvre_base_annee"));
            } else {
                reading.year = &e.base_annee;
                checkYear(e.base_annee, reading);
            }
        }
        for (const Key& k : keys()) {
            const QString onDisk = k.read(reading);
            if (!journal_.accepts(k.name, onDisk, k.same)) {
                const KeyState st = journal_.keys.value(k.name);
                fault(QStringLiteral("%1 tient « %2 », enregistré : « %3 »%4")
                          .arg(k.name, onDisk, st.saved.value_or(QStringLiteral("?")),
                               st.pending.isEmpty() ? QString()
                                                    : QStringLiteral(", ou en cours : « %1 »")
                                                          .arg(st.pending.join(QStringLiteral(" » ou « ")))));
            }
        }
        if (Status s = ferme_base(); !s.ok())
            fault(QStringLiteral("la base de l'année ne se ferme pas : ") + s.description());
        checkFiles(reading);
        for (const StepRecord& s : journal_.steps) {
            if (s.outcome == StepRecord::Outcome::Failed && s.message.trimmed().isEmpty())
                fault(QStringLiteral("l'étape %1 (%2) a échoué sans message").arg(s.index).arg(s.name));
        }
    }

    // Velmora_0.mdb as the start-up opens it, then its INI rows.
    void readControl(Reading& reading)
    {
        const QString path = platform::inProgramFolder(QStringLiteral("Velmora_0.mdb"));
        Result<platform::Database> control = etat().espace.openDatabase(path);
        if (!control.ok()) {
            fault(QStringLiteral("Velmora_0.mdb ne s'ouvre pas : ") + control.error().description);
            return;
        }
        Result<std::vector<AnneeIni>> ini = liste_annees(control.value());
        if (ini.ok())
            reading.ini = ini.value();
        else
            fault(QStringLiteral("INI illisible : ") + ini.error().description);
        if (Status s = control.value().close(); !s.ok())
            fault(QStringLiteral("Velmora_0.mdb ne se ferme pas : ") + s.description());
        checkSound(path);
    }

    void checkYear(platform::Database& db, const Reading& reading)
    {
        // Every total against the sum of its rows, by the ledger's own check.
        Result<std::vector<Ecart>> ecarts = verifie_totaux(db);
        if (!ecarts.ok())
            fault(QStringLiteral("totaux illisibles : ") + ecarts.error().description);
        else
            for (const Ecart& e : ecarts.value())
                fault(e.texte());
        for (const Rule& rule : yearRules) {
            Result<platform::Recordset> r = db.openQuery(QString::fromUtf8(rule.sql));
            if (!r.ok()) {
                fault(QString::fromUtf8(rule.what) + QStringLiteral(" : ") + r.error().description);
                continue;
            }
            for (platform::Recordset& s = r.value(); !s.eof(); s.moveNext())
                fault(QStringLiteral("%1 (%2 : %3)")
                          .arg(QString::fromUtf8(rule.what), s.value(0).toString(), s.value(1).toString()));
        }
        Result<QVariant> classes = db.scalar(QStringLiteral("SELECT count(*) FROM DIVISIONS"));
        int nb_classes = reading.ini->back().nb_classes;
        if (classes.ok() && classes.value().toInt() != nb_classes && restoreNotSaved()) {
            // A restore cut short between its copy and INI: the next start mends it,
            // as it does here.
            const Status s = accorde_nombre_classes(nb_classes);
            if (!s.ok())
                fault(QStringLiteral("le démarrage ne corrige pas INI.Nb_Classes : ") + s.description());
            nb_classes = etat().nombre_classes;
        }
        if (classes.ok() && classes.value().toInt() != nb_classes)
            fault(QStringLiteral("INI.Nb_Classes vaut %1 pour %2 classes")
                      .arg(nb_classes)
                      .arg(classes.value().toInt()));
    }

    // A restore of an archive not told done since the program last started.
    bool restoreNotSaved() const
    {
        for (auto it = journal_.steps.crbegin(); it != journal_.steps.crend(); ++it) {
            if (it->name == QStringLiteral("demarrage"))
                return false;
            if (it->name == QStringLiteral("restauration") && it->outcome != StepRecord::Outcome::Saved)
                return true;
        }
        return false;
    }

    static bool classesOnly(const QString& path)
    {
        Result<platform::Database> db = platform::openDatabaseFile(path, true);
        if (!db.ok())
            return false;
        const QString data = dataText(db.value());
        (void)db.value().close();
        return data.startsWith(
            QStringLiteral("EFFECTIF 0, PRESENTS 0, Frais_Scol 0, F_Avances 0, Agents 0, "
                           "Recettes 0, Depenses 0 ;"));
    }

    void checkSound(const QString& path)
    {
        Result<QString> check = platform::integrityCheck(path);
        if (!check.ok())
            fault(QFileInfo(path).fileName() + QStringLiteral(" : ") + check.error().description);
        else if (check.value() != QStringLiteral("ok"))
            fault(QFileInfo(path).fileName() + QStringLiteral(" n'est pas sain : ") + check.value());
    }

    // The year files there are, each sound, and exactly those INI names. A
    // file of a year after INI's last is what a closing cut short (or an
    // annulled year that could not be deleted) leaves: the closing that makes
    // that year again replaces it, journal and all, so it is held to nothing.
    static bool leftover(const QString& file, const Reading& reading)
    {
        static const QRegularExpression name(QStringLiteral("^f(\\d{4})_\\d\\d\\.mdb$"),
                                             QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = name.match(file);
        return m.hasMatch() && reading.ini && !reading.ini->empty() &&
               m.captured(1).toInt() > reading.ini->back().annee;
    }

    // A super-journal naming the journal of a file held to nothing.
    static bool superOfLeftover(const QString& path, const Reading& reading)
    {
        QFile f(path);
        if (!path.contains(QStringLiteral("-mj")) || !f.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& child : f.readAll().split('\0')) {
            const QString journal = QFile::decodeName(child);
            if (journal.endsWith(QStringLiteral("-journal")) && QFileInfo::exists(journal) &&
                leftover(QFileInfo(journal.chopped(8)).fileName(), reading))
                return true;
        }
        return false;
    }

    void checkFiles(const Reading& reading)
    {
        QSet<QString> files;
        for (const QString& f : fichiers_annees()) {
            files.insert(f.toLower());
            if (!leftover(f, reading))
                checkSound(platform::inProgramFolder(f));
        }
        QSet<QString> named;
        if (reading.ini) {
            for (const AnneeIni& a : *reading.ini)
                named.insert(QFileInfo(nom_fichier_annee(a.annee)).fileName().toLower());
        }
        for (const QString& f : files - named) {
            if (leftover(f, reading))
                continue;
            // While INI is empty, a year file with classes only is what a first
            // initialisation cut short leaves; the next one makes it again.
            if (reading.ini && reading.ini->empty() && classesOnly(platform::inProgramFolder(f)))
                continue;
            fault(QStringLiteral("le fichier %1 n'est pas dans INI").arg(f));
        }
        for (const QString& f : named - files)
            fault(QStringLiteral("INI nomme %1, qui n'existe pas").arg(f));
        // Nothing a write cut short leaves stays once the program started again:
        // no hidden copy, no super-journal, no repair's copy, no first
        // initialisation's copy, in the folder or in ARCHIVES.
        static const QRegularExpression reste(
            QStringLiteral("^(\\..*\\.tmp[0-9a-f]+|.*-mj[0-9A-F]+|prov\\.mdb.*|.*\\.init(-journal)?)$"),
            QRegularExpression::CaseInsensitiveOption);
        // As the start does once the year is open; a super-journal that still
        // names a journal of a file held to nothing stays with it.
        (void)efface_restes();
        for (const QString& dossier :
             {platform::programFolder(), platform::inProgramFolder(QStringLiteral("ARCHIVES"))}) {
            for (const QString& f : QDir(dossier).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
                if (reste.match(f).hasMatch() && !superOfLeftover(QDir(dossier).filePath(f), reading))
                    fault(QStringLiteral("reste après le démarrage : ") +
                          QDir(platform::programFolder()).relativeFilePath(QDir(dossier).filePath(f)));
            }
        }
        // The record of the files found whole, left by a clean quit: whole
        // itself (a record cut short would vouch for nothing), and vouching
        // for no file that is not.
        const QString record = platform::inProgramFolder(noms_fichiers::fichiers_verifies());
        if (QFileInfo::exists(record)) {
            platform::forgetAllChecked();
            const Result<QByteArray> text = platform::Files::read(record);
            if (!text.ok() || !platform::readCheckedRecord(text.value()))
                fault(QStringLiteral("le relevé des fichiers vérifiés ne se lit pas en entier"));
            for (const QString& f : fichiers_annees()) {
                const QString path = platform::inProgramFolder(f);
                if (!platform::knownWhole(path))
                    continue;
                const Result<QString> sound = platform::integrityCheck(path);
                if (!sound.ok() || sound.value() != QStringLiteral("ok"))
                    fault(QStringLiteral("le relevé des fichiers vérifiés dit sain %1, qui ne l'est pas").arg(f));
            }
            platform::forgetAllChecked();
        }
        checkCopiesAsMade();
        // Once opened and closed, a database keeps no journal beside it.
        QStringList opened = fichiers_annees();
        opened.append(QStringLiteral("Velmora_0.mdb"));
        for (const QString& f : std::as_const(opened)) {
            if (!leftover(f, reading) &&
                QFileInfo::exists(platform::inProgramFolder(f) + QStringLiteral("-journal")))
                fault(QStringLiteral("journal resté après la fermeture : ") + f);
        }
    }

    static QStringList identities(const QString& path)
    {
        Result<platform::Database> db = platform::openDatabaseFile(path, true);
        if (!db.ok())
            return {};
        const Result<QStringList> ids = copies_inscrites(db.value());
        (void)db.value().close();
        return ids.ok() ? ids.value() : QStringList();
    }

    // A copy of a year in ARCHIVES (the quit's, an archive) whose newest
    // identity a year file holds stands in the state noted with it: the
    // program writes nothing into a copy once made, and what it notes is the
    // state that copy was made in, whatever write a kill or a failing disk
    // cut short.
    void checkCopiesAsMade()
    {
        const QString archives = platform::inProgramFolder(QStringLiteral("ARCHIVES"));
        for (const QString& c :
             QDir(archives).entryList({QStringLiteral("F*.mdb"), QStringLiteral("*.VLM")}, QDir::Files)) {
            const QString copy = QDir(archives).filePath(c);
            const QStringList own = identities(copy);
            if (lit_nom_garde(c) || own.isEmpty())
                continue;
            const platform::FileState state = platform::fileState(copy);
            for (const QString& f : fichiers_annees()) {
                Result<platform::Database> db = platform::openDatabaseFile(platform::inProgramFolder(f), true);
                if (!db.ok())
                    continue;
                if (identities(platform::inProgramFolder(f)).contains(own.last())) {
                    const Result<QString> noted = copie_ecrite(db.value(), own.last());
                    if (!noted.ok() || noted.value() != etat_copie(state.size, state.changeCounter))
                        fault(
                            QStringLiteral("la copie ARCHIVES/%1 n'est pas dans l'état que %2 note pour elle : %3 "
                                           "au lieu de %4")
                                .arg(c, f, etat_copie(state.size, state.changeCounter),
                                     noted.ok() ? noted.value() : noted.error().description));
                }
                (void)db.value().close();
            }
        }
    }

    Journal journal_;
    QStringList boxes_;
    QStringList faults_;
};

}  // namespace

Verdict checkFolder(const QString& folder, const QString& journal)
{
    return Checker(folder, journal).run();
}

}  // namespace reliability
