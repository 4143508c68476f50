// The first initialisation window, opened by name as the start-up opens it,
// in a laid-out program folder whose INI is empty.

#include "data/annees.h"
#include "frame/connexion_annee.h"
#include "frame/demarrage.h"
#include "frame/program_layout.h"
#include "platform/files.h"
#include "platform/single_instance.h"
#include "platform/window_registry.h"
#include "shared/etat.h"
#include "support/velmora_test.h"
#include "support/window_test.h"
#include "years/windows/Mecano.h"

#include <QDir>
#include <QFile>

namespace {

// Drives the first-initialisation window F_Init, opened by name through the window registry as the
// start-up opens it, inside a program folder laid out afresh for each test, and checks what it
// shows, what keys and pastes do, what it refuses and what it writes. SetUp lays out the folder
// and registers the year windows. Each test then queues a driver with ModalScript::expect before
// the window is shown, and the driver ends by closing the window, either itself or through ferme,
// which unloads it as a platform::Form. ini reads the control database's INI table straight from
// the file, and expectNothingMade checks that table and the folder together.
void ferme(WindowProbe& f)
{
    qobject_cast<platform::Form*>(f.window())->unload();
}

// Fixture over VelmoraTest, which supplies folder() and path(); every test here starts from a
// laid-out folder whose INI holds no year.
class FInitWindow : public testsupport::VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        // A failed layout stops SetUp here, so no test runs against a half-made folder.
        ASSERT_TRUE(dispose_dossier_programme(folder()).ok());
        // Registration must come before ouvre, since showWindow finds "F_Init" only by its
        // registered name.
        enregistre_fenetres_annees();
    }
    void TearDown() override
    {
        // The year base and the INI query are dropped before the single-instance hold is released,
        // so the next test starts with nothing open.
        ferme_base_ou_quitte();
        // Resets the shared query opened in ouvre, so no later test sees a query on this test's
        // control database.
        etat().requete_ini = {};
        platform::releaseSingleInstance();
        VelmoraTest::TearDown();
    }

    // The window as lit_annees shows it: the control database and its INI query held.
    void ouvre(ModalScript::ProbeDriver driver)
    {
        EtatPartage& e = etat();
        ASSERT_TRUE(prepare_espace().ok());
        // The control database is opened through the shared workspace and kept in base_annee, the
        // field the window works from.
        e.base_annee = e.espace.openDatabase(path(QStringLiteral("Velmora_0.mdb"))).value();
        // The window reads the years from this shared query, in year order, as it would after
        // lit_annees.
        e.requete_ini = e.base_annee.openQuery(QStringLiteral("select * from INI order by annee")).value();
        // The driver is queued before the window is shown, since it is run when that window opens.
        ModalScript::expect(QStringLiteral("F_Init"), std::move(driver));
        EXPECT_TRUE(platform::showWindow(QStringLiteral("F_Init")));
        // Runs pending deferred deletions, so the closed window is gone before the test checks
        // state or opens it again.
        testsupport::flushDeletes();
    }

    std::vector<AnneeIni> ini()
    {
        // Opens the file directly rather than through the workspace, so it sees only what the
        // window has written to disk.
        platform::Database c = platform::openDatabaseFile(path(QStringLiteral("Velmora_0.mdb")), true).value();
        std::vector<AnneeIni> v = liste_annees(c).value();
        // Closed before returning, so the file is not held when the next step or the teardown
        // touches it.
        EXPECT_TRUE(c.close().ok());
        return v;
    }

    void expectNothingMade()
    {
        EXPECT_TRUE(ini().empty());
        // Year files are named like F2023_24.mdb; Hidden is included so a hidden year file also
        // counts as made.
        EXPECT_TRUE(QDir(folder()).entryList({QStringLiteral("F2*")}, QDir::Files | QDir::Hidden).isEmpty());
    }
};

}  // namespace

// On 15 March 2024 the school year under way began in 2023, and on 1 July 2024 it began in 2024,
// so the window's change of year falls between those two dates; the year and the next year are
// shown with a leading space.
TEST_F(FInitWindow, ProposesTheSchoolYearUnderWayAndTheNextOne)
{
    const struct {
        QDate jour;
        const char* annee;
        const char* suivante;
    } cas[] = {{QDate(2024, 3, 15), " 2023", " 2024"}, {QDate(2024, 7, 1), " 2024", " 2025"}};
    for (const auto& c : cas) {
        // Fixes the date the window reads to choose the school year.
        platform::setToday(c.jour);
        // Resetting per case makes the beep count checked after the opening belong to this opening
        // alone.
        platform::resetBeepCount();
        ouvre([&](WindowProbe& f) {
            EXPECT_EQ(f.text(u"F_Init"_s), u"Première initialisation"_s);
            // The window has no close button in its title bar.
            EXPECT_FALSE(f.window()->windowFlags().testFlag(Qt::WindowCloseButtonHint));
            EXPECT_EQ(f.text(u"Text3"_s), QString::fromLatin1(c.annee));
            EXPECT_EQ(f.text(u"Label5_20"_s), QString::fromLatin1(c.suivante));
            EXPECT_EQ(f.text(u"Label5_4"_s), QStringLiteral("Bienvenue dans l'initialisation"));
            EXPECT_EQ(f.focused(), u"Text3"_s);
            // With no count typed, each cycle's total box stays empty.
            for (int cycle = 1; cycle <= 3; ++cycle)
                EXPECT_EQ(f.text(u"TT_%1"_s.arg(cycle)), QString());
            ferme(f);
        });
        // Each opening beeps exactly once.
        EXPECT_EQ(platform::beepCount(), 1);
    }
}

TEST_F(FInitWindow, TheYearAndCountBoxesTakeDigitsAndShowTheNextYearAndTheTotals)
{
    // The year box drops non-digits, so "20a2 5" becomes "2025" and the next-year label shows "
    // 2026"; an empty, "0" or "00" year clears that label.
    ouvre([](WindowProbe& f) {
        f.fill(u"Text3"_s, QStringLiteral("20a2 5"));
        EXPECT_EQ(f.text(u"Text3"_s), QStringLiteral("2025"));
        EXPECT_EQ(f.text(u"Label5_20"_s), QStringLiteral(" 2026"));
        for (const char* vide : {"", "0", "00"}) {
            f.fill(u"Text3"_s, QString::fromLatin1(vide));
            EXPECT_EQ(f.text(u"Label5_20"_s), QString()) << vide;
        }

        // TextP_1 "3" plus TextP_6 "2x" (kept as "2") gives TT_1 " 5"; "125" is cut to "12", and
        // 12 plus 1 gives TT_2 " 13"; each total follows only its own column.
        f.fill(u"TextP_1"_s, QStringLiteral("3"));
        f.fill(u"TextP_6"_s, QStringLiteral("2x"));
        EXPECT_EQ(f.text(u"TT_1"_s), QStringLiteral(" 5"));
        f.fill(u"Text1_4"_s, QStringLiteral("125"));  // two digits at most
        f.fill(u"Text1_1"_s, QStringLiteral("1"));
        EXPECT_EQ(f.text(u"TT_2"_s), QStringLiteral(" 13"));
        f.fill(u"Text2_0"_s, QStringLiteral("4"));
        EXPECT_EQ(f.text(u"TT_3"_s), QStringLiteral(" 4"));
        EXPECT_EQ(f.text(u"TT_1"_s), QStringLiteral(" 5"));

        // Emptied or zero boxes bring the total to zero, which is shown as an empty total.
        f.fill(u"TextP_1"_s, QString());
        f.fill(u"TextP_6"_s, QStringLiteral("0"));
        EXPECT_EQ(f.text(u"TT_1"_s), QString());
        ferme(f);
    });
}

TEST_F(FInitWindow, ArrowsAndEnterMoveAlongAndAcrossTheColumns)
{
    // Down and Return go to the next box of a column and stop at its last; Up stops at its first;
    // the Text1 column runs from Text1_4 down to Text1_1, and Left and Right cross to the box the
    // table names.
    ouvre([](WindowProbe& f) {
        const struct {
            const char* depuis;
            Qt::Key touche;
            const char* vers;
        } cas[] = {
            {"TextP_1", Qt::Key_Down, "TextP_2"},   {"TextP_1", Qt::Key_Return, "TextP_2"},
            {"TextP_5", Qt::Key_Down, "TextP_6"},   {"TextP_6", Qt::Key_Down, "TextP_6"},
            {"TextP_1", Qt::Key_Up, "TextP_1"},     {"TextP_3", Qt::Key_Up, "TextP_2"},
            {"TextP_4", Qt::Key_Right, "Text1_4"},  {"Text1_4", Qt::Key_Down, "Text1_3"},
            {"Text1_1", Qt::Key_Return, "Text1_1"}, {"Text1_2", Qt::Key_Left, "TextP_1"},
            {"Text1_2", Qt::Key_Right, "Text2_3"},  {"Text2_1", Qt::Key_Down, "Text2_0"},
            {"Text2_0", Qt::Key_Up, "Text2_1"},     {"Text2_0", Qt::Key_Left, "Text1_4"},
        };
        for (const auto& c : cas) {
            f.focus(QString::fromLatin1(c.depuis));
            // The key is sent to the box just focused, as a user would press it there.
            f.key(QString::fromLatin1(c.depuis), c.touche);
            EXPECT_EQ(f.focused(), QString::fromLatin1(c.vers)) << c.depuis << " key " << c.touche;
        }
        ferme(f);
    });
}

TEST_F(FInitWindow, AWrongYearOrNoClassIsRefusedAndNothingIsWritten)
{
    // One OK is queued for each of the three boxes expected, consumed in order as they appear.
    MessageBoxes::answer(mb::OK);
    MessageBoxes::answer(mb::OK);
    MessageBoxes::answer(mb::OK);
    ouvre([](WindowProbe& f) {
        f.fill(u"TextP_1"_s, QStringLiteral("2"));
        // Three or five digits are refused with "Année scolaire incorrecte", and the focus goes
        // back to the year box.
        for (const char* annee : {"202", "20234"}) {
            f.fill(u"Text3"_s, QString::fromLatin1(annee));
            // Moving the focus away first shows that the refusal itself puts it back on Text3.
            f.focus(u"TextP_1"_s);
            f.click(u"Image4_0"_s);
            EXPECT_EQ(f.focused(), u"Text3"_s) << annee;
        }
        // Any four digits pass the year check; with no class the counts are asked for.
        f.fill(u"Text3"_s, QStringLiteral("0000"));
        f.fill(u"TextP_1"_s, QStringLiteral("0"));
        f.click(u"Image4_0"_s);
        // With no class counted, the focus is sent to TextP_5.
        EXPECT_EQ(f.focused(), u"TextP_5"_s);
        EXPECT_TRUE(f.window()->isVisible());
        ferme(f);
    });
    const QList<testsupport::ShownBox>& boites = MessageBoxes::shown();
    ASSERT_EQ(boites.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(boites[i].text, i < 2 ? QStringLiteral("Année scolaire incorrecte")
                                        : QStringLiteral("Nombre de classes indispensable"));
        EXPECT_EQ(boites[i].icon, mb::Critical);
        EXPECT_EQ(boites[i].title, QStringLiteral("ATTENTION"));
    }
    expectNothingMade();
}

TEST_F(FInitWindow, AbandonIsConfirmedFromTheButtonAndFromTheDesktop)
{
    // The first No answers the button, the second the desktop close, and the Yes ends the program
    // on the second click.
    MessageBoxes::answer(mb::No);
    MessageBoxes::answer(mb::No);
    MessageBoxes::answer(mb::Yes);
    ouvre([](WindowProbe& f) {
        f.fill(u"TextP_1"_s, QStringLiteral("2"));
        f.click(u"Image4_1"_s);
        EXPECT_TRUE(f.window()->isVisible());
        // close() returns false because the confirmation answered No refuses it.
        EXPECT_FALSE(f.window()->close());  // the desktop's close asks the same
        EXPECT_TRUE(f.window()->isVisible());
        // An abandon answered No keeps what was typed.
        EXPECT_EQ(f.text(u"TextP_1"_s), QStringLiteral("2"));
        // The Yes answer ends the program from inside the click; ferme still runs after it.
        EXPECT_PROGRAM_END(f.click(u"Image4_1"_s));
        ferme(f);
    });
    ASSERT_EQ(MessageBoxes::shown().size(), 3);
    for (const testsupport::ShownBox& b : MessageBoxes::shown()) {
        EXPECT_EQ(b.text, QStringLiteral("Confirmer abandon de l'initialisation"));
        EXPECT_EQ(b.icon, mb::Question);
        EXPECT_EQ(b.buttons, mb::YesNo);
        EXPECT_EQ(b.title, QStringLiteral("ATTENTION"));
    }
    expectNothingMade();
}

TEST_F(FInitWindow, TheButtonsBorderFollowsTheMouse)
{
    ouvre([](WindowProbe& f) {
        // A picture keeps its border after the mouse moves to the other picture; only the
        // surrounding frame SSFrame1_1 clears both.
        f.hover(u"Image4_0"_s);
        f.hover(u"Image4_1"_s);
        EXPECT_TRUE(f.bordered(u"Image4_0"_s));
        EXPECT_TRUE(f.bordered(u"Image4_1"_s));
        f.hover(u"SSFrame1_1"_s);
        EXPECT_FALSE(f.bordered(u"Image4_0"_s));
        EXPECT_FALSE(f.bordered(u"Image4_1"_s));
        ferme(f);
    });
}

// "x7" pasted into a count box was once counted as 0 without a word: a paste
// that holds a character the box refuses, or more than it holds, is refused
// whole, and the counts stay as they were.
TEST_F(FInitWindow, PastedCountsKeepTheirDigits)
{
    ouvre([](WindowProbe& f) {
        f.focus(u"TextP_1"_s);
        // "x7" holds a letter, so the whole paste is refused and the box stays empty.
        f.paste(u"TextP_1"_s, u"x7"_s);
        EXPECT_EQ(f.text(u"TextP_1"_s), QString());
        f.paste(u"TextP_1"_s, u"7"_s);
        f.focus(u"Text1_4"_s);
        // Three digits once tab and line breaks are dropped, more than the two the box holds, so
        // nothing is taken; "1\t2\r\n" gives "12".
        f.paste(u"Text1_4"_s, u"1\t2\r\n3"_s);  // two digits at most
        EXPECT_EQ(f.text(u"Text1_4"_s), QString());
        f.paste(u"Text1_4"_s, u"1\t2\r\n"_s);
        EXPECT_EQ(f.text(u"TextP_1"_s), u"7"_s);
        EXPECT_EQ(f.text(u"Text1_4"_s), u"12"_s);
        EXPECT_EQ(f.text(u"TT_1"_s), u" 7"_s);
        EXPECT_EQ(f.text(u"TT_2"_s), u" 12"_s);
        f.focus(u"Text3"_s);
        // A paste with letters into the year box leaves its previous year untouched.
        const QString annee = f.text(u"Text3"_s);
        f.paste(u"Text3"_s, u"l'an 2025"_s);
        EXPECT_EQ(f.text(u"Text3"_s), annee);
        f.fill(u"Text3"_s, QString());
        // A pasted year updates the next-year label as typing does: 2025 gives " 2026".
        f.paste(u"Text3"_s, u"2025"_s);
        EXPECT_EQ(f.text(u"Text3"_s), u"2025"_s);
        EXPECT_EQ(f.text(u"Label5_20"_s), u" 2026"_s);
        ferme(f);
    });
}

TEST_F(FInitWindow, AFailedCreationIsSaidAndTheWindowStaysForAnotherTry)
{
    MessageBoxes::answer(mb::OK);
    ouvre([this](WindowProbe& f) {
        f.fill(u"TextP_1"_s, QStringLiteral("2"));
        {
            // While this injector lives, every file copy fails with PermissionDenied and every
            // other file operation goes through, so only the year's creation fails.
            platform::ScopedFaultInjector panne(
                [](platform::FileOp op, const QString&) -> std::optional<platform::Error> {
                    if (op == platform::FileOp::Copy)
                        return platform::makeError(platform::err::PermissionDenied);
                    return std::nullopt;
                });
            // The click runs inside the braces; the injector is gone before the second try.
            f.click(u"Image4_0"_s);
        }
        EXPECT_TRUE(f.window()->isVisible());
        // The failed creation leaves no INI row and no year file behind.
        expectNothingMade();
        f.click(u"Image4_0"_s);
        // The second try, with copies working again, creates the year and closes the window.
        EXPECT_FALSE(f.window()->isVisible());
    });
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    // The box shows the error number 70 and its text under the program's title.
    EXPECT_EQ(MessageBoxes::shown()[0].text, QStringLiteral("Erreur N°  70\nPermission refusée"));
    EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Critical);
    EXPECT_EQ(MessageBoxes::shown()[0].title, QStringLiteral("***  Velmora  ***"));
    // Only the successful try wrote an INI row.
    EXPECT_EQ(ini().size(), 1u);
    EXPECT_EQ(etat().fichier_annee, path(QStringLiteral("F2023_24.mdb")));
}

// A new installation's first start: the window leads to the main window's year.
TEST_F(FInitWindow, AFirstStartGoesOnWithTheYearItMade)
{
    // Counts calls of the third member passed to the start-up window.
    int actualisations = 0;
    // Form_Load runs the start-up on a FenetreDemarrage whose first member ignores its bool and
    // whose second is empty.
    const auto demarre = [&] { Form_Load(FenetreDemarrage{[](bool) {}, {}, [&] { ++actualisations; }}); };
    // Queued before the start-up, since the start-up itself opens F_Init when the INI holds no
    // year.
    ModalScript::expect(QStringLiteral("F_Init"), [](WindowProbe& f) {
        // The first start is in Arabic; this window has French captions only.
        EXPECT_EQ(etat().langue, 1);
        EXPECT_EQ(f.text(u"Text3"_s), QStringLiteral(" 2023"));
        f.fill(u"TextP_1"_s, QStringLiteral("2"));
        // Counts 2, 1 and 1 give four classes, seen later in nombre_classes, the DIVISIONS records
        // and the INI row.
        f.fill(u"TextP_6"_s, QStringLiteral("1"));
        f.fill(u"Text2_0"_s, QStringLiteral("1"));
        f.click(u"Image4_0"_s);
    });
    demarre();
    EtatPartage& e = etat();
    // The start-up went on after the window and called its third member exactly once.
    EXPECT_EQ(actualisations, 1);
    EXPECT_TRUE(e.base_annee.isOpen());
    EXPECT_EQ(e.annee_courante, 2023);
    EXPECT_EQ(e.annee_ouverte, 1);
    EXPECT_EQ(e.nombre_classes, 4);
    EXPECT_EQ(e.fichier_annee, path(QStringLiteral("F2023_24.mdb")));
    EXPECT_EQ(e.tab_divisions.recordCount(), 4);
    const std::vector<AnneeIni> rows = ini();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].annee, 2023);
    EXPECT_EQ(rows[0].nb_classes, 4);
    // The start-up writes Velmora.INI into the program folder.
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Velmora.INI"))));
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());

    // The next start finds its year: no first initialisation again.
    ferme_base_ou_quitte();
    // Releasing the hold and resetting the shared state make the second start behave like a fresh
    // launch.
    platform::releaseSingleInstance();
    reinitialise_etat();
    demarre();
    EXPECT_EQ(etat().annee_courante, 2023);
    EXPECT_EQ(etat().nombre_classes, 4);
    // F_Init was shown only once, during the first start: the second start found its year in the
    // INI.
    EXPECT_EQ(ModalScript::shown(), QStringList{QStringLiteral("F_Init")});
}
