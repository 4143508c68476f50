// The check must find what a faulty write leaves: each case spoils a sound
// folder in one way, and the check must name it.

#include "campaigns.h"
#include "sequence.h"

#include "database/database.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// The program under test, its path fixed at build time; every call here that runs it
// (prepareFolder and checkFaults) takes it as first argument.
const QString program = QStringLiteral(VELMORA_RELIABILITY_PROGRAM);

// The sound folder and its journal are made once for the whole suite in one temporary directory;
// each test that spoils something works on a copy, so the shared folder stays as the pass left it.
class Check : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Owned by the suite and deleted in TearDownTestSuite, which removes the directory and
        // every copy made in it.
        work_ = new QTemporaryDir;
        ASSERT_TRUE(work_->isValid());
        // A whole pass: every key written, the year closed and the closing annulled.
        const QString e = reliability::prepareFolder(program, sound(), journal(), reliability::sequenceLength());
        // An empty string means the pass went through; any other text is the reason, printed with
        // the failure.
        ASSERT_TRUE(e.isEmpty()) << e.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete work_;
        // Reset so that a later set-up of the suite starts from a new directory.
        work_ = nullptr;
    }

    // Both paths lie inside work_, so they are only valid between set-up and tear-down.
    static QString sound() { return work_->filePath(QStringLiteral("sain")); }
    static QString journal() { return work_->filePath(QStringLiteral("journal.txt")); }

    // A copy of the sound folder, spoilt by `spoil`, then checked.
    QStringList faultsAfter(const QString& name, const std::function<void(const QString&)>& spoil)
    {
        // Each case must use its own name: if the target already exists, cp copies the folder into
        // it instead of onto it.
        const QString copy = work_->filePath(name);
        QProcess cp;
        // With -a, cp copies the whole folder recursively and keeps each file's mode and times.
        cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), sound(), copy});
        // EXPECT, not ASSERT, because ASSERT can only be used in a function that returns void.
        EXPECT_TRUE(cp.waitForFinished() && cp.exitCode() == 0);
        spoil(copy);
        // The spoilt copy is checked against the shared journal, the values the sound pass noted
        // as saved.
        return reliability::checkFaults(program, copy, journal());
    }

    // Opens one database file of the folder, runs a single statement and closes it; if the file
    // does not open, it returns before running anything.
    static void sql(const QString& folder, const QString& file, const QString& statement)
    {
        platform::Result<platform::Database> db = platform::openDatabaseFile(QDir(folder).filePath(file), false);
        ASSERT_TRUE(db.ok()) << db.error().description.toStdString();
        const platform::Status s = db.value().execute(statement);
        EXPECT_TRUE(s.ok()) << s.description().toStdString();
        // The close result is checked as well, so a failed close shows up here rather than in the
        // check.
        EXPECT_TRUE(db.value().close().ok());
    }

    // Replaces the whole file with `bytes`; the file closes when f goes out of scope.
    static void write(const QString& folder, const QString& file, const QByteArray& bytes)
    {
        QFile f(QDir(folder).filePath(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // The one temporary directory shared by every test of the suite.
    static QTemporaryDir* work_;
};

QTemporaryDir* Check::work_ = nullptr;

TEST_F(Check, ASoundFolderHasNoFault)
{
    // The untouched folder, checked against its own journal, must give an empty list.
    const QStringList faults = reliability::checkFaults(program, sound(), journal());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// A pass reaches every write a kill must be able to land in: the agent
// deletions find an agent to delete, the restore and the repair keep the
// file they replace, and the closing over a year's file refuses it.
TEST_F(Check, APassWritesInEachDeletionOfAgentsAndRefusesTheClosingOverAYear)
{
    // The journal is read line by line as tab-separated fields: a "step" line carries the step
    // name in its third field, and each later "intend" or "box" line is filed under the last step
    // seen. For example, "step\t12\tagent_supprime" followed by "intend\tdonnées" files données
    // under agent_supprime.
    QFile f(journal());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString step;
    QHash<QString, QStringList> intents, boxes;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QStringList fields = QString::fromUtf8(line).split(QLatin1Char('\t'));
        // value() gives an empty string for a missing field, so a blank line, such as the one
        // after the last newline, matches none of the three kinds.
        if (fields.value(0) == QStringLiteral("step"))
            step = fields.value(2);
        else if (fields.value(0) == QStringLiteral("intend"))
            intents[step].append(fields.value(1));
        else if (fields.value(0) == QStringLiteral("box"))
            boxes[step].append(fields.value(1));
    }
    for (const char* deletion : {"agent_supprime", "agent_supprime_liste"})
        EXPECT_TRUE(intents.value(QString::fromLatin1(deletion)).contains(QStringLiteral("données"))) << deletion;
    for (const char* replacement : {"restauration", "reparation"})
        EXPECT_TRUE(intents.value(QString::fromLatin1(replacement)).contains(QStringLiteral("ARCHIVES/gardées")))
            << replacement;
    // The refused closing must note no intent to write at all, and one of its boxes must start
    // with the abort message.
    EXPECT_TRUE(intents.value(QStringLiteral("cloture_refusee")).isEmpty());
    const QStringList refused = boxes.value(QStringLiteral("cloture_refusee"));
    EXPECT_TRUE(std::any_of(refused.cbegin(), refused.cend(), [](const QString& b) {
        return b.startsWith(QStringLiteral("Clôture de l'année avortée"));
    })) << refused.join(QStringLiteral(" / ")).toStdString();
}

TEST_F(Check, WhatAClosingCutShortLeavesIsNoFault)
{
    // The next years' files that INI does not name, with a stale journal: the
    // closing that makes each year again replaces them.
    const QStringList faults = faultsAfter(QStringLiteral("reste-de-cloture"), [](const QString& f) {
        // Any bytes will do here, since these files are not meant to be valid databases.
        write(f, QStringLiteral("F2024_25.mdb"), "copie coupée");
        write(f, QStringLiteral("F2025_26.mdb"), "copie coupée");
        write(f, QStringLiteral("F2025_26.mdb-journal"), "journal resté");
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// A restore of an archive cut short between its copy and INI's class count:
// the next start mends the count, and so does the check that stands for it.
TEST_F(Check, ARestoreCutShortBeforeTheClassCountIsNoFault)
{
    // A second journal: the shared one plus a last step line naming restauration, so the check
    // takes the folder as cut during a restore.
    const QString cut = work_->filePath(QStringLiteral("journal-restauration.txt"));
    ASSERT_TRUE(QFile::copy(journal(), cut));
    {
        QFile j(cut);
        ASSERT_TRUE(j.open(QIODevice::Append));
        j.write("step\t100000\trestauration\n");
    }
    const QString copy = work_->filePath(QStringLiteral("restauration-coupee"));
    QProcess cp;
    cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), sound(), copy});
    ASSERT_TRUE(cp.waitForFinished() && cp.exitCode() == 0);
    // The same damage the nb-classes case below must see named; here, with the restore as last
    // step, it must pass.
    sql(copy, QStringLiteral("Velmora_0.mdb"), QStringLiteral("UPDATE INI SET Nb_Classes = 99"));
    const QStringList faults = reliability::checkFaults(program, copy, cut);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    // Mended for good: the plain journal finds nothing either.
    const QStringList after = reliability::checkFaults(program, copy, journal());
    EXPECT_TRUE(after.isEmpty()) << after.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Check, EveryKindOfDamageIsNamed)
{
    // The year file, which the cases below capture by reference.
    const QString year = QStringLiteral("F2023_24.mdb");
    // Each case gives a folder name for its copy, the way it spoils that copy, and a piece of text
    // one of the faults must contain; it is matched as a substring, so an unclosed « stands for
    // whatever follows.
    const struct {
        const char* name;
        std::function<void(const QString&)> spoil;
        const char* found;
    } cases[] = {
        {"ini-court", [](const QString& f) { write(f, QStringLiteral("Velmora.INI"), "0\r\n1\r\n"); },
         "Velmora.INI tient « <illisible"},
        {"signature-absente",
         [](const QString& f) { QFile::remove(QDir(f).filePath(QStringLiteral("Dir_Data.TXT"))); },
         "Dir_Data.TXT tient « <absent> »"},
        {"region-ancienne", [](const QString& f) { write(f, QStringLiteral("A_Region.TXT"), "9\r\n"); },
         "A_Region.TXT tient « 9 »"},
        {"cfg-coupe",
         [](const QString& f) {
             QFile c(QDir(f).filePath(QStringLiteral("Velmora.cfg")));
             // QFile::resize works on the file by name without opening it; here the file is cut to
             // 800 bytes.
             ASSERT_TRUE(c.resize(800));
         },
         "Velmora.cfg"},
        {"total-eleve",
         [&](const QString& f) {
             // One cent more on one pupil's total, so it no longer matches that pupil's payments.
             sql(f, year, QStringLiteral("UPDATE EFFECTIF SET total_versem = total_versem + 0.01 WHERE Num = 3"));
         },
         "total des versements d'un élève"},
        {"total-classe",
         [&](const QString& f) {
             sql(f, year, QStringLiteral("UPDATE DIVISIONS SET total_avance = total_avance - 1 WHERE Num = 1"));
         },
         "total des avances d'une classe"},
        {"nombre",
         [&](const QString& f) {
             sql(f, year, QStringLiteral("UPDATE DIVISIONS SET Nombre = Nombre + 1 WHERE Num = 2"));
         },
         "Nombre d'une classe"},
        {"nb-classes",
         [](const QString& f) {
             sql(f, QStringLiteral("Velmora_0.mdb"), QStringLiteral("UPDATE INI SET Nb_Classes = 99"));
         },
         "INI.Nb_Classes vaut 99"},
        {"ini-sans-fichier",
         [](const QString& f) {
             sql(f, QStringLiteral("Velmora_0.mdb"), QStringLiteral("INSERT INTO INI VALUES (2022, 1)"));
         },
         "INI nomme f2022_23.mdb, qui n'existe pas"},
        {"fichier-hors-ini",
         [&](const QString& f) {
             QFile::copy(QDir(f).filePath(year), QDir(f).filePath(QStringLiteral("F2021_22.mdb")));
         },
         "le fichier f2021_22.mdb n'est pas dans INI"},
        {"classe-perdue",
         [&](const QString& f) {
             // Drops the highest-numbered class.
             sql(f, year, QStringLiteral("DELETE FROM DIVISIONS WHERE Num = (SELECT max(Num) FROM DIVISIONS)"));
         },
         "classes tient"},
        {"mois-mouvement",
         [&](const QString& f) {
             sql(f, year,
                 QStringLiteral(
                     "UPDATE Depenses SET MM = MM % 12 + 1 WHERE Num = (SELECT min(Num) FROM Depenses)"));
         },
         "mouvement dont MM, AA ou la date ne vont pas"},
        {"jour-mouvement",
         [&](const QString& f) {
             // MM and AA agree with this date, but 31 February is no real day, so only the date
             // test can catch it.
             sql(f, year,
                 QStringLiteral("UPDATE Depenses SET Date = '2024-02-31', MM = 2, AA = 2024 "
                                "WHERE Num = (SELECT max(Num) FROM Depenses)"));
         },
         "mouvement dont MM, AA ou la date ne vont pas"},
        {"recu-perdu",
         [&](const QString& f) { sql(f, year, QStringLiteral("DELETE FROM Frais_Scol WHERE Num_recu = 1")); },
         "données tient"},
        {"annee-coupee",
         [&](const QString& f) {
             QFile c(QDir(f).filePath(year));
             // Cuts off 4096 bytes less 100: a 40960-byte file becomes 36964 bytes, no longer a
             // multiple of 4096.
             ASSERT_TRUE(c.resize(c.size() - 4096 + 100));
         },
         "base de l'année ne s'ouvre pas"},
        {"archivage-coupe",
         [](const QString& f) {
             const QDir archives(QDir(f).filePath(QStringLiteral("ARCHIVES")));
             // The first .VLM archive listed is halved; the case needs at least one.
             const QStringList vlm = archives.entryList({QStringLiteral("*.VLM")}, QDir::Files);
             ASSERT_FALSE(vlm.isEmpty());
             QFile c(archives.filePath(vlm.first()));
             ASSERT_TRUE(c.resize(c.size() / 2));
         },
         "ARCHIVES/*.VLM tient"},
        {"archive-coupee",
         [&](const QString& f) {
             // The year's copy under ARCHIVES is halved.
             QFile c(QDir(f).filePath(QStringLiteral("ARCHIVES/") + year));
             ASSERT_TRUE(c.resize(c.size() / 2));
         },
         "ARCHIVES tient « <illisible"},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh copy of the sound folder, so the damages never add up.
        const QStringList faults = faultsAfter(QString::fromLatin1(c.name), c.spoil);
        const QString expected = QString::fromUtf8(c.found);
        // A case passes when any one fault contains its text; other faults may come with it.
        EXPECT_TRUE(
            std::any_of(faults.cbegin(), faults.cend(), [&](const QString& f) { return f.contains(expected); }))
            << c.name << " not found; faults: " << faults.join(QLatin1Char('\n')).toStdString();
    }
}

}  // namespace
