// The annulment of the last closing, and the start-up it runs again.

#include "data/annees.h"
#include "frame/connexion_annee.h"
#include "frame/demarrage.h"
#include "platform/ahead.h"
#include "platform/files.h"
#include "platform/single_instance.h"
#include "platform/window_registry.h"
#include "shared/etat.h"
#include "support/ordinary_user.h"
#include "support/year_fixture.h"
#include "years/annees_ini.h"
#include "years/annulation.h"
#include "years/cloture.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <string>

#include <unistd.h>

using platform::FileOp;
using testsupport::MessageBoxes;
namespace mb = platform::mb;

namespace {

class Annulment : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        addPupil(addClass(QStringLiteral("1AP")), QStringLiteral("AMRANI"));
        // The fixture's connection is closed first; the control database is then opened on a
        // connection of its own so that INI can say one class, which the restarted year later
        // reports as nombre_classes 1.
        closeDb();
        platform::Database control = etat().espace.openDatabase(path(QStringLiteral("Velmora_0.mdb"))).value();
        ASSERT_TRUE(control.execute(QStringLiteral("UPDATE INI SET Nb_Classes = 1")).ok());
        ASSERT_TRUE(control.close().ok());
        // showWindow("mnu_annule") in the tests runs menu_annule through this registration.
        platform::registerWindow(QStringLiteral("mnu_annule"), menu_annule);
        platform::registerWindow(QStringLiteral("F_ecrase"), [this] {
            warnings.append(etat().retour);
            etat().retour = answer;
        });
    }
    void TearDown() override
    {
        // The start-up holds Velmora.lock (it shows among the open files); it is released here so
        // no test leaves the hold behind.
        platform::releaseSingleInstance();
        YearTest::TearDown();
    }

    // 2023 closed into 2024, then the program started as its main starts it.
    void closeAndStart()
    {
        // 2023 is opened and closed into 2024 (INI becomes "2023:1 2024:1"), then the year is
        // closed so that Form_Load starts on the newest year; the third hook counts the start-ups,
        // exactly one so far.
        ASSERT_TRUE(ouvre_base_annee());
        ASSERT_TRUE(execute_cloture(QStringLiteral("09/09/2024")).ok());
        ferme_base_ou_quitte();
        Form_Load(FenetreDemarrage{{}, {}, [this] { ++starts; }});
        etat().langue = -1;  // a new installation starts in Arabic
        ASSERT_EQ(etat().annee_courante, 2024);
        ASSERT_EQ(starts, 1);
    }
    QString file2024() const { return path(QStringLiteral("F2024_25.mdb")); }

    // The files of the program folder this process holds open, by name, in
    // order; a file deleted while open keeps its " (deleted)".
    std::string openFiles() const
    {
        // readlink gives resolved paths, so the prefix is the folder's canonical path; a folder
        // reached through a symbolic link would otherwise match nothing.
        const QString prefix = QDir(folder()).canonicalPath() + QLatin1Char('/');
        QStringList names;
        const QDir fds(QStringLiteral("/proc/self/fd"));
        for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            // readlink writes no terminating NUL; only n bytes are taken. On failure n is -1, the
            // name stays empty and never matches the prefix.
            char target[4096];
            const ssize_t n = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target);
            const QString name = n > 0 ? QFile::decodeName(QByteArray(target, int(n))) : QString();
            if (name.startsWith(prefix))
                names.append(name.mid(prefix.size()));
        }
        // Sorted so the tests compare one fixed string, e.g. "F2024_25.mdb, Velmora.lock,
        // Velmora_0.mdb".
        names.sort();
        return names.join(QStringLiteral(", ")).toStdString();
    }

    // Default answer to the overwrite warning: go on.
    int answer = 1;
    QList<int> warnings;
    int starts = 0;
};

}  // namespace

// Only years added after the initial one count: none, then 2024 gives 1, 2025 gives 2.
TEST_F(Annulment, CountsTheClosingsSinceTheInitialYear)
{
    EXPECT_EQ(nombre_annees_cloturees().value(), 0);
    addYear(2024);
    EXPECT_EQ(nombre_annees_cloturees().value(), 1);
    addYear(2025);
    EXPECT_EQ(nombre_annees_cloturees().value(), 2);
}

// With 2023 the only year, the menu refuses with one critical box before the warning, and INI and
// the open year are left as they were.
TEST_F(Annulment, TheInitialYearIsRefused)
{
    ASSERT_TRUE(ouvre_base_annee());
    MessageBoxes::answer(mb::OK);
    ASSERT_TRUE(platform::showWindow(QStringLiteral("mnu_annule")));
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_EQ(MessageBoxes::shown().at(0).text, QStringLiteral("L'année initiale ne peut être clôturée"));
    EXPECT_EQ(MessageBoxes::shown().at(0).title, QStringLiteral("***  Velmora  ***"));
    EXPECT_EQ(MessageBoxes::shown().at(0).icon, mb::Critical);
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_EQ(ini(), QStringLiteral("2023:1"));
    EXPECT_TRUE(etat().base_annee.isOpen());
}

TEST_F(Annulment, ARefusedPasswordOrAnnulerChangesNothing)
{
    closeAndStart();
    // A level-2 lock, whose prompt the user fails.
    etat().config_brute[10][0] = 4;
    // A password window returning 8 stops the annulment before the warning, so nothing is
    // recorded.
    platform::registerWindow(QStringLiteral("Form_v2"), [] { etat().retour = 8; });
    ASSERT_TRUE(platform::showWindow(QStringLiteral("mnu_annule")));
    EXPECT_TRUE(warnings.isEmpty());

    // Returning 1 passes the prompt; the warning is then shown and declined with answer 0.
    platform::registerWindow(QStringLiteral("Form_v2"), [] { etat().retour = 1; });
    answer = 0;
    ASSERT_TRUE(platform::showWindow(QStringLiteral("mnu_annule")));
    EXPECT_EQ(warnings, QList<int>{3});  // shown in its annulment wording

    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
    // INI, the 2024 file, the open year and the start-up count are all as closeAndStart left them,
    // and no message box was shown.
    EXPECT_EQ(ini(), QStringLiteral("2023:1 2024:1"));
    EXPECT_TRUE(QFile::exists(file2024()));
    EXPECT_EQ(etat().annee_courante, 2024);
    EXPECT_TRUE(etat().base_annee.isOpen());
    EXPECT_EQ(starts, 1);
}

// Answered OK, the annulment removes 2024 from INI and from disk, says so once, and runs the
// start-up again on 2023.
TEST_F(Annulment, ContinuerDeletesTheYearAndStartsOverOnTheYearBefore)
{
    closeAndStart();
    MessageBoxes::answer(mb::OK);
    ASSERT_TRUE(platform::showWindow(QStringLiteral("mnu_annule")));

    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_EQ(MessageBoxes::shown().at(0).text, QStringLiteral("annulation terminée"));
    EXPECT_EQ(MessageBoxes::shown().at(0).title, QStringLiteral("***  Velmora  ***"));
    EXPECT_EQ(MessageBoxes::shown().at(0).icon, mb::Information);
    EXPECT_EQ(ini(), QStringLiteral("2023:1"));
    EXPECT_FALSE(QFile::exists(file2024()));
    // The start-up ran again, with the main window's hooks of the first run.
    EXPECT_EQ(starts, 2);
    const EtatPartage& e = etat();
    EXPECT_EQ(e.annee_courante, 2023);
    EXPECT_EQ(e.fichier_annee, yearFile());
    EXPECT_EQ(e.annee_ouverte, 1);
    EXPECT_EQ(e.nombre_classes, 1);
    EXPECT_TRUE(e.base_annee.isOpen());
    EXPECT_EQ(e.tab_effectif.recordCount(), 1);
    // The year before can be closed again.
    EXPECT_TRUE(execute_cloture(QStringLiteral("10/09/2024")).ok());
    EXPECT_EQ(ini(), QStringLiteral("2023:1 2024:1"));
}

// The start-up run again opens the year before afresh: nothing of the first
// run (the INI query, the structure database, the year) is still open once
// the new workspace stands, not even a handle on the deleted year's file.
TEST_F(Annulment, TheStartUpRunAgainLeavesNothingOfTheFirstRunOpen)
{
    // What is open when the start-up shows the directorate label: the new
    // workspace stands and INI was read, the year is not open yet.
    std::string midway;
    // Opened and closed once so the start-up below finds a year to open, as closeAndStart does,
    // but with a hook at the directorate label.
    ASSERT_TRUE(ouvre_base_annee());
    ferme_base_ou_quitte();
    // The check the start-up makes ahead of the year, on a connection of its own, is let finish.
    const auto atDirectorate = [&](bool) {
        platform::waitAhead();
        midway = openFiles();
    };
    Form_Load(FenetreDemarrage{atDirectorate, {}, [this] { ++starts; }});
    const std::string lock = "Velmora.lock";
    // Midway only the lock is open: INI and the structure database are already closed and the year
    // is not yet open.
    ASSERT_EQ(midway, lock);
    // The second case leaves the first run's INI query open in etat(), to show the start-up run
    // again closes it too.
    const struct {
        const char* what;
        bool leftOpen;  // the first run's INI query still open
    } cases[] = {{"as the first run leaves them", false}, {"INI query open", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EtatPartage& e = etat();
        e.langue = -1;
        ASSERT_TRUE(execute_cloture(QStringLiteral("09/09/2024")).ok());
        std::string before = "F2024_25.mdb, Velmora.lock";
        if (c.leftOpen) {
            platform::Database control = e.espace.openDatabase(path(QStringLiteral("Velmora_0.mdb"))).value();
            // Keeping the query in etat().requete_ini holds Velmora_0.mdb open, as the expected
            // list shows.
            e.requete_ini = control.openQuery(QStringLiteral("select * from INI order by annee")).value();
            before = "F2024_25.mdb, Velmora.lock, Velmora_0.mdb";
        }
        ASSERT_EQ(openFiles(), before);
        midway.clear();
        MessageBoxes::reset();
        MessageBoxes::answer(mb::OK);
        ASSERT_TRUE(platform::showWindow(QStringLiteral("mnu_annule")));
        EXPECT_EQ(MessageBoxes::shown().value(0).text, QStringLiteral("annulation terminée"));
        EXPECT_EQ(midway, lock);
        EXPECT_EQ(e.annee_courante, 2023);
        // After the annulment only the 2023 file and the lock are open; no handle on the deleted
        // 2024 file remains.
        EXPECT_EQ(openFiles(), "F2023_24.mdb, Velmora.lock");
    }
    // One start-up before the loop and one per annulment: 1 + 2 = 3.
    EXPECT_EQ(starts, 3);
}

// If INI refuses the delete, the file is kept, the 2024 year is opened again and the start-up does
// not run.
TEST_F(Annulment, ARowThatCannotBeRemovedDeletesNothingAndReopensTheYear)
{
    closeAndStart();
    const struct {
        const char* why;
        bool readOnly;
    } cases[] = {{"refused by the database", false}, {"a read-only control database", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        platform::Database control = etat().espace.openDatabase(path(QStringLiteral("Velmora_0.mdb"))).value();
        ASSERT_TRUE(control
                        .execute(c.readOnly ? QStringLiteral("DROP TRIGGER IF EXISTS refus")
                                            : QStringLiteral("CREATE TRIGGER refus BEFORE DELETE ON INI "
                                                             "BEGIN SELECT RAISE(ABORT, 'INI verrouillée'); END"))
                        .ok());
        ASSERT_TRUE(control.close().ok());
        // Only the read-only case runs as an ordinary user; reset() before the checks ends that.
        std::optional<testsupport::OrdinaryUser> user;
        if (c.readOnly) {
            ASSERT_TRUE(
                platform::Files::setAttributes(path(QStringLiteral("Velmora_0.mdb")), platform::attr::ReadOnly)
                    .ok());
            user.emplace(folder());
        }

        MessageBoxes::reset();
        MessageBoxes::answer(mb::OK);
        ASSERT_TRUE(platform::showWindow(QStringLiteral("mnu_annule")));
        // The refusal is one box whose text starts with "Erreur N° ", whatever the cause.
        ASSERT_EQ(MessageBoxes::shown().size(), 1);
        EXPECT_TRUE(MessageBoxes::shown().at(0).text.startsWith(QStringLiteral("Erreur N° ")))
            << MessageBoxes::shown().at(0).text.toStdString();
        EXPECT_EQ(MessageBoxes::shown().at(0).title, QStringLiteral("***  Velmora  ***"));
        user.reset();
        EXPECT_EQ(ini(), QStringLiteral("2023:1 2024:1"));
        EXPECT_TRUE(QFile::exists(file2024()));
        EXPECT_EQ(etat().annee_courante, 2024);
        EXPECT_EQ(etat().fichier_annee, file2024());
        EXPECT_EQ(etat().annee_ouverte, 1);
        EXPECT_TRUE(etat().base_annee.isOpen());
        EXPECT_EQ(starts, 1);
    }
}

// Only removing F2024_25.mdb fails, and only while the injector is in scope.
TEST_F(Annulment, AFileThatCannotBeDeletedIsSaidAndTheNextClosingReplacesIt)
{
    closeAndStart();
    {
        platform::ScopedFaultInjector refused([](FileOp op, const QString& p) -> std::optional<platform::Error> {
            if (op == FileOp::Remove && p.endsWith(QStringLiteral("F2024_25.mdb")))
                return platform::makeError(platform::err::PermissionDenied);
            return std::nullopt;
        });
        MessageBoxes::answer(mb::OK);
        ASSERT_TRUE(platform::showWindow(QStringLiteral("mnu_annule")));
    }
    // The file stays, but INI has already gone back to 2023 and the start-up ran again; the box
    // names the file that could not be deleted.
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_TRUE(MessageBoxes::shown().at(0).text.contains(QStringLiteral("F2024_25.mdb")))
        << MessageBoxes::shown().at(0).text.toStdString();
    EXPECT_EQ(MessageBoxes::shown().at(0).title, QStringLiteral("***  Velmora  ***"));
    EXPECT_EQ(ini(), QStringLiteral("2023:1"));
    EXPECT_TRUE(QFile::exists(file2024()));
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(etat().annee_courante, 2023);
    EXPECT_TRUE(etat().base_annee.isOpen());

    // Closing again over the left-over F2024_25.mdb succeeds and the new year holds the one pupil.
    ASSERT_TRUE(execute_cloture(QStringLiteral("09/09/2024")).ok());
    EXPECT_EQ(ini(), QStringLiteral("2023:1 2024:1"));
    EXPECT_EQ(etat().tab_effectif.recordCount(), 1);
}

// The year the annulment goes back to must open whole: missing or damaged,
// nothing is removed, and the newest year stays the open year with its file.
TEST_F(Annulment, AYearBeforeThatWouldNotOpenRefusesTheAnnulmentBeforeAnything)
{
    // The 2023 file is spoilt two ways: removed, or cut to its first 3000 bytes. Both bytes are
    // read first so the file can be put back and 2024 checked for change.
    closeAndStart();
    const QByteArray year2023 = readFile(QStringLiteral("F2023_24.mdb"));
    const QByteArray year2024 = readFile(QStringLiteral("F2024_25.mdb"));
    const struct {
        const char* what;
        std::function<void()> spoil;
        QString said;
    } cases[] = {
        {"moved away", [this] { ASSERT_TRUE(QFile::remove(yearFile())); },
         QStringLiteral("son fichier F2023_24.mdb est introuvable")},
        {"cut short", [&] { writeFile(QStringLiteral("F2023_24.mdb"), year2023.left(3000)); },
         QStringLiteral("son fichier F2023_24.mdb ne s'ouvre pas entier")},
    };
    for (const auto& c : cases) {
        c.spoil();
        MessageBoxes::reset();
        warnings.clear();
        MessageBoxes::answer(mb::OK);
        ASSERT_TRUE(platform::showWindow(QStringLiteral("mnu_annule")));
        ASSERT_EQ(MessageBoxes::shown().size(), 1) << c.what;
        const QString text = MessageBoxes::shown().at(0).text;
        EXPECT_TRUE(
            text.startsWith(QStringLiteral("Annulation refusée : l'année 2023 / 2024, à laquelle elle "
                                           "reviendrait, ne peut pas être ouverte : ")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(c.said)) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("Rien n'a été supprimé."))) << text.toStdString();
        EXPECT_TRUE(warnings.isEmpty()) << c.what;  // refused before the warning
        EXPECT_EQ(starts, 1) << c.what;
        EXPECT_EQ(ini(), QStringLiteral("2023:1 2024:1")) << c.what;
        EXPECT_EQ(etat().fichier_annee, file2024()) << c.what;
        EXPECT_TRUE(etat().base_annee.isOpen()) << c.what;

        // The procedure itself refuses as much, warning or not.
        MessageBoxes::reset();
        MessageBoxes::answer(mb::OK);
        // Called directly, annule_cloture returns Refusee and leaves the year open and INI whole.
        EXPECT_EQ(annule_cloture(), Annulation::Refusee) << c.what;
        EXPECT_TRUE(etat().base_annee.isOpen()) << c.what;
        EXPECT_EQ(ini(), QStringLiteral("2023:1 2024:1")) << c.what;
        // The year is closed so the 2024 file can be compared byte for byte, then reopened and
        // 2023 restored for the next case.
        ferme_base_ou_quitte();
        EXPECT_EQ(readFile(QStringLiteral("F2024_25.mdb")), year2024) << c.what;
        ASSERT_TRUE(ouvre_base_annee());
        writeFile(QStringLiteral("F2023_24.mdb"), year2023);
    }
}
