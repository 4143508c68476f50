// The year closing's failures and its replacement of a leftover file; the
// whole closing as a user runs it is in the windows tests.

#include "data/agents.h"
#include "data/annees.h"
#include "data/mouvements.h"
#include "frame/connexion_annee.h"
#include "platform/files.h"
#include "platform/seams.h"
#include "platform/window_registry.h"
#include "shared/etat.h"
#include "support/damaged_file.h"
#include "support/failing_disk.h"
#include "support/ordinary_user.h"
#include "support/year_fixture.h"
#include "years/cloture.h"

#include <QFile>

#include <functional>

using platform::FileOp;
using platform::Money;
using testsupport::MessageBoxes;
namespace mb = platform::mb;

namespace {

class Closing : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        const qint32 a = addClass(QStringLiteral("1AP"));
        const qint32 b = addClass(QStringLiteral("1AM"), 2);
        const qint32 p = addPupil(a, QStringLiteral("AMRANI"));
        addPayment(p, Money::fromCents(150000));
        addPayment(p, Money::fromCents(2550), true);
        addPayment(addPupil(b, QStringLiteral("BELKACEM")), Money::fromCents(99));
        Agent agent;
        agent.Num = 1;
        agent.nom = QStringLiteral("KACI");
        ASSERT_TRUE(ajoute_agent(db(), agent).ok());
        for (const Livre livre : {Livre::Recettes, Livre::Depenses}) {
            Mouvement m;
            m.Num = 1;
            m.Date = QStringLiteral("2023-11-05");
            m.montant = Money::fromCents(10000);
            m.num_agent = 1;
            ASSERT_TRUE(ajoute_mouvement(db(), livre, m).ok());
        }
        setIniClasses(2);
        closeDb();
        ASSERT_TRUE(ouvre_base_annee());
        platform::registerWindow(QStringLiteral("Info_AS"), [this] { ++notices; });
        etat().langue = -1;
    }

    void setIniClasses(int n)
    {
        platform::Database c = etat().espace.openDatabase(path(QStringLiteral("Velmora_0.mdb"))).value();
        ASSERT_TRUE(c.execute(QStringLiteral("UPDATE INI SET Nb_Classes = ?"), {n}).ok());
        ASSERT_TRUE(c.close().ok());
    }
    // Every row of the year's tables, to tell that nothing moved.
    QString contents(const QString& file)
    {
        platform::Database d = etat().espace.openDatabase(file).value();
        QStringList all;
        for (const char* t :
             {"DIVISIONS", "EFFECTIF", "PRESENTS", "Frais_Scol", "F_Avances", "Recettes", "Depenses", "Agents"}) {
            platform::Recordset r = d.openQuery(QStringLiteral("SELECT * FROM ") + QLatin1String(t)).value();
            for (; !r.eof(); r.moveNext()) {
                QStringList f;
                for (int i = 0; i < r.fieldCount(); ++i)
                    f.append(r.value(i).toString());
                all.append(QLatin1String(t) + QLatin1Char(':') + f.join(QLatin1Char('|')));
            }
        }
        EXPECT_TRUE(d.close().ok());
        return all.join(QLatin1Char('\n'));
    }
    QString nextFile() const { return path(QStringLiteral("F2024_25.mdb")); }
    // 2023 open again as the newest year.
    void reopenClosedYear()
    {
        EtatPartage& e = etat();
        e.annee_courante = 2023;
        e.annee_ouverte = 1;
        e.fichier_annee = yearFile();
        ASSERT_TRUE(ouvre_base_annee());
    }

    int notices = 0;
};

// The year open after a failed closing, as it was before.
struct Open {
    int annee, ouverte, classes;
    QString fichier;
    bool base;
    bool operator==(const Open&) const = default;
};
Open open()
{
    const EtatPartage& e = etat();
    return {e.annee_courante, e.annee_ouverte, e.nombre_classes, e.fichier_annee, e.base_annee.isOpen()};
}

void trigger(const QString& file, const QString& sql)
{
    platform::Database d = etat().espace.openDatabase(file).value();
    ASSERT_TRUE(d.execute(sql).ok());
    ASSERT_TRUE(d.close().ok());
}

}  // namespace

TEST_F(Closing, AFailureAnywhereLeavesTheClosedYearOpenAndNoCopy)
{
    // Where it fails: a full disk at the copy, a refused write in the new year's
    // transaction, a refused INI row; the last two by a trigger in that file.
    const struct {
        const char* where;
        QString file;
        const char* trigger;
    } cases[] = {
        {"the copy", {}, nullptr},
        {"the transaction", yearFile(),
         "CREATE TRIGGER refus BEFORE DELETE ON Depenses BEGIN SELECT RAISE(ABORT, 'disque illisible'); END"},
        {"the INI row", path(QStringLiteral("Velmora_0.mdb")),
         "CREATE TRIGGER refus BEFORE INSERT ON INI BEGIN SELECT RAISE(ABORT, 'INI refusée'); END"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        if (c.trigger) {
            ferme_base_ou_quitte();
            trigger(c.file, QString::fromUtf8(c.trigger));
            ASSERT_TRUE(ouvre_base_annee());
        }
        const Open before = open();
        const QString year = contents(yearFile());
        std::optional<platform::ScopedFaultInjector> full;
        if (!c.trigger)
            full.emplace([](FileOp op, const QString&) -> std::optional<platform::Error> {
                if (op == FileOp::Copy)
                    return platform::makeError(platform::err::DiskFull);
                return std::nullopt;
            });
        MessageBoxes::answer(mb::OK);
        etat().date_entree = QStringLiteral("09/09/2024");
        cloture_annee();

        ASSERT_EQ(MessageBoxes::shown().size(), 1);
        EXPECT_TRUE(MessageBoxes::shown().at(0).text.startsWith(QStringLiteral("Clôture de l'année avortée")))
            << MessageBoxes::shown().at(0).text.toStdString();
        EXPECT_EQ(MessageBoxes::shown().at(0).title, QStringLiteral("Velmora"));
        EXPECT_EQ(MessageBoxes::shown().at(0).icon, mb::Critical);
        EXPECT_EQ(open(), before);
        EXPECT_EQ(ini(), QStringLiteral("2023:2"));
        EXPECT_FALSE(QFile::exists(nextFile()));
        EXPECT_EQ(contents(yearFile()), year);
        EXPECT_EQ(etat().tab_effectif.recordCount(), 2);
        EXPECT_EQ(notices, 0);
        MessageBoxes::reset();

        if (c.trigger) {
            ferme_base_ou_quitte();
            trigger(c.file, QStringLiteral("DROP TRIGGER refus"));
            ASSERT_TRUE(ouvre_base_annee());
        }
    }
}

TEST_F(Closing, ALeftoverFileOfTheNewYearIsReplacedWithItsJournals)
{
    // What an annulment that could not delete the file, or a closing cut short,
    // leaves: the file, and after a kill inside the transaction its journal and
    // the super-journal, which SQLite would play back into the new copy.
    for (const QString& name : {QStringLiteral("F2024_25.mdb"), QStringLiteral("F2024_25.mdb-journal"),
                                QStringLiteral("F2024_25.mdb-mj0A1B2C3D")})
        writeFile(name, "not a year file at all");

    QString kept;
    ASSERT_TRUE(execute_cloture(QStringLiteral("09/09/2024"), &kept).ok());
    EXPECT_EQ(etat().fichier_annee, nextFile());
    EXPECT_EQ(etat().annee_courante, 2024);
    EXPECT_EQ(ini(), QStringLiteral("2023:2 2024:2"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("F2024_25.mdb-journal"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("F2024_25.mdb-mj0A1B2C3D"))));
    // What it replaced is kept, as it was.
    EXPECT_EQ(kept, QStringLiteral("ARCHIVES/F2024_25.avant-cloture-%1.mdb")
                        .arg(platform::today().toString(QStringLiteral("yyyyMMdd"))));
    EXPECT_EQ(readFile(kept), QByteArray("not a year file at all"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM EFFECTIF")).toInt(), 2);  // the closed year
    platform::Database d = etat().espace.openDatabase(nextFile()).value();
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT group_concat(nom, ',') FROM EFFECTIF")).value().toString(),
              QStringLiteral("AMRANI,BELKACEM"));
    EXPECT_TRUE(d.close().ok());
}

// What a closing cut short leaves (a copy of the closed year, its transaction
// undone), and a new year nothing was entered in since its closing (annulled,
// or listed no more once an old Velmora_0.mdb was put back), hold nothing of
// their own: the closing replaces them, once kept in ARCHIVES, and says so.
TEST_F(Closing, ANewYearFileThatHoldsNothingOfItsOwnIsReplacedOnceKept)
{
    const QByteArray control = readFile(QStringLiteral("Velmora_0.mdb"));
    const auto backTo2023 = [&] {
        ferme_base_ou_quitte();
        writeFile(QStringLiteral("Velmora_0.mdb"), control);
        reopenClosedYear();
    };
    const struct {
        const char* what;
        std::function<void()> leave;
    } cases[] = {
        {"a closing cut short",
         [&] {
             ferme_base_ou_quitte();
             testsupport::damage::leaveHotJournal(yearFile(), QStringLiteral("DELETE FROM Frais_Scol"));
             ASSERT_TRUE(platform::Files::copy(yearFile(), nextFile()).ok());
             ASSERT_TRUE(
                 platform::Files::copy(platform::journalOf(yearFile()), platform::journalOf(nextFile())).ok());
             ASSERT_TRUE(ouvre_base_annee());  // the closed year's own journal played back
         }},
        {"a year closed into and left empty",
         [&] {
             ASSERT_TRUE(QFile::remove(nextFile()));
             ASSERT_TRUE(execute_cloture(QStringLiteral("09/09/2024")).ok());
             backTo2023();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.leave();
        const QString there = contents(nextFile());
        ASSERT_TRUE(ouvre_base_annee());
        MessageBoxes::reset();
        MessageBoxes::answer(mb::OK);
        etat().date_entree = QStringLiteral("09/09/2024");
        cloture_annee();
        const QString kept = QStringLiteral("ARCHIVES/F2024_25.avant-cloture-%1%2.mdb")
                                 .arg(platform::today().toString(QStringLiteral("yyyyMMdd")),
                                      QString::fromLatin1(&c == cases ? "" : "-2"));
        EXPECT_EQ(
            MessageBoxes::texts(),
            QStringList{QStringLiteral("Clôture terminée\nLe fichier F2024_25.mdb qui portait déjà ce nom est "
                                       "gardé dans %1.")
                            .arg(kept)});
        EXPECT_EQ(etat().fichier_annee, nextFile());
        EXPECT_EQ(ini(), QStringLiteral("2023:2 2024:2"));
        EXPECT_EQ(contents(path(kept)), there);
        EXPECT_FALSE(QFile::exists(platform::journalOf(nextFile())));
        EXPECT_EQ(notices, 1);
        notices = 0;
        backTo2023();
    }
}

TEST_F(Closing, AReadOnlyControlDatabaseRefusesTheClosingAndLosesNothing)
{
    ASSERT_TRUE(
        platform::Files::setAttributes(path(QStringLiteral("Velmora_0.mdb")), platform::attr::ReadOnly).ok());
    testsupport::OrdinaryUser user(folder());
    ASSERT_TRUE(user.bound());
    const Open before = open();
    const QString year = contents(yearFile());

    MessageBoxes::answer(mb::OK);
    etat().date_entree = QStringLiteral("09/09/2024");
    cloture_annee();
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_TRUE(MessageBoxes::shown().at(0).text.startsWith(QStringLiteral("Clôture de l'année avortée")));
    EXPECT_EQ(open(), before);
    EXPECT_EQ(ini(), QStringLiteral("2023:2"));
    EXPECT_FALSE(QFile::exists(nextFile()));
    EXPECT_EQ(contents(yearFile()), year);
}

TEST_F(Closing, AnEarlierYearOrADateOutsideTheNewYearIsRefusedBeforeAnything)
{
    const struct {
        int ouverte;
        const char* date;
        const char* refus;
    } cases[] = {
        {0, "09/09/2024", "Fonction non autorisée sur année antérieure"},
        {1, "31/02/2024", "Date incorrecte : 31/02/2024"},
        {1, "09/09/2023", "Date incorrecte : 09/09/2023"},
        {1, "9/9/2024", "Date incorrecte : 9/9/2024"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        etat().annee_ouverte = c.ouverte;
        const platform::Status s = execute_cloture(QString::fromLatin1(c.date));
        EXPECT_EQ(s.description(), QString::fromUtf8(c.refus));
        EXPECT_FALSE(QFile::exists(nextFile()));
        EXPECT_EQ(ini(), QStringLiteral("2023:2"));
        EXPECT_TRUE(etat().base_annee.isOpen());
    }
}

// A closing that fails at the copy removes only what it made: a file of the
// new year's name that was there before (an annulled year that could not be
// deleted) stays as it was, and one it may not replace is named with why.
TEST_F(Closing, AFailedCopyLeavesAFileThatWasThereBeforeAndSaysWhy)
{
    const struct {
        const char* what;
        bool readOnly;
        QString said;
    } cases[] = {
        // The file being written when the disk filled is the copy kept in ARCHIVES.
        {"a full disk", false,
         QStringLiteral(
             "Erreur N°  61\nLe fichier F2024_25.mdb, qui porte déjà le nom de la nouvelle année, n'a "
             "pas pu être gardé avant d'être remplacé : ARCHIVES/F2024_25.avant-cloture-%1.mdb : %2\nRien "
             "n'a été changé.")
             .arg(platform::today().toString(QStringLiteral("yyyyMMdd")),
                  platform::standardDescription(platform::err::DiskFull))},
        {"a read-only leftover", true,
         QStringLiteral("Le fichier F2024_25.mdb, laissé par une clôture interrompue ou par une annulation, ne "
                        "peut pas être remplacé par la nouvelle année : il est en lecture seule.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(QStringLiteral("F2024_25.mdb"), "the year an annulment could not delete");
        if (c.readOnly)
            ASSERT_TRUE(platform::Files::setAttributes(nextFile(), platform::attr::ReadOnly).ok());
        const Open before = open();
        std::optional<platform::ScopedFaultInjector> full;
        if (!c.readOnly)
            full.emplace([](FileOp op, const QString&) -> std::optional<platform::Error> {
                if (op == FileOp::Copy)
                    return platform::makeError(platform::err::DiskFull);
                return std::nullopt;
            });
        MessageBoxes::answer(mb::OK);
        etat().date_entree = QStringLiteral("09/09/2024");
        cloture_annee();
        ASSERT_EQ(MessageBoxes::shown().size(), 1);
        const QString text = MessageBoxes::shown().at(0).text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("Clôture de l'année avortée"))) << text.toStdString();
        EXPECT_TRUE(text.contains(c.said)) << text.toStdString();
        EXPECT_EQ(readFile(QStringLiteral("F2024_25.mdb")), QByteArray("the year an annulment could not delete"));
        EXPECT_EQ(open(), before);
        EXPECT_EQ(ini(), QStringLiteral("2023:2"));
        MessageBoxes::reset();
        ASSERT_TRUE(platform::Files::setAttributes(nextFile(), platform::attr::Normal).ok());
    }
}

// A disk that fails for good from any write of the closing on: the closing
// says it failed with its cause (never the close's own error, which ends the
// program), the closed year is open and whole, INI keeps its years once the
// disk is back, and no copy of the new year is left.
TEST_F(Closing, APersistentWriteFailureAtAnyPointIsTheClosingsToSay)
{
    ferme_base_ou_quitte();
    const QByteArray year = readFile(QStringLiteral("F2023_24.mdb"));
    const QByteArray control = readFile(QStringLiteral("Velmora_0.mdb"));
    const QString rows = contents(yearFile());
    const auto putBack = [&] {
        ferme_base_ou_quitte();
        for (const char* f : {"F2024_25.mdb", "F2024_25.mdb-journal", "Velmora_0.mdb-journal"})
            QFile::remove(path(QString::fromLatin1(f)));
        writeFile(QStringLiteral("F2023_24.mdb"), year);
        writeFile(QStringLiteral("Velmora_0.mdb"), control);
        reopenClosedYear();
    };
    putBack();
    int points = 0;
    {
        testsupport::FailingWrites count(0);
        ASSERT_TRUE(execute_cloture(QStringLiteral("09/09/2024")).ok());
        points = count.writes();
    }
    ASSERT_GT(points, 10);
    for (int k = 1; k <= points; ++k) {
        SCOPED_TRACE(k);
        putBack();
        const Open before = open();
        MessageBoxes::reset();
        MessageBoxes::answer(mb::OK);
        {
            testsupport::FailingWrites failing(k);
            etat().date_entree = QStringLiteral("09/09/2024");
            EXPECT_NO_THROW(cloture_annee());
            EXPECT_GT(failing.failed(), 0);
        }
        ASSERT_EQ(MessageBoxes::shown().size(), 1);
        EXPECT_TRUE(MessageBoxes::shown().at(0).text.startsWith(QStringLiteral("Clôture de l'année avortée\n\n")))
            << MessageBoxes::shown().at(0).text.toStdString();
        EXPECT_EQ(open(), before);
        EXPECT_FALSE(QFile::exists(nextFile()));
        EXPECT_FALSE(QFile::exists(platform::journalOf(nextFile())));
        EXPECT_EQ(contents(yearFile()), rows);
        EXPECT_EQ(ini(), QStringLiteral("2023:2"));
        EXPECT_EQ(notices, 0);
    }
}
