// The program's own regional formats, the resolution menus' flags and the
// state file R_Ecran.TXT.

#include "frame/environnement.h"
#include "platform/files.h"
#include "shared/etat.h"
#include "support/velmora_test.h"

#include <QLocale>
#include <QSize>

using testsupport::MessageBoxes;
namespace mb = platform::mb;

namespace {

// Fixture: each test starts from a reset shared state measured at 1920x1080, with the display
// switch replaced by a recorder, so each size the code asks for is appended to affichages and no
// real screen changes.
class Environnement : public testsupport::VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        // The reset comes before the measurement, so the measured size and the starting flags set
        // by initialise_resolution are what each test sees.
        reinitialise_etat();
        definit_affichage([this](qint32 l, qint32 h) { affichages.append(QSize(l, h)); });
        initialise_resolution(1920, 1080);
    }
    void TearDown() override
    {
        // An empty callback removes the recorder, whose lambda holds this fixture, before the
        // fixture goes away.
        definit_affichage({});
        // Setting the regional formats changes the process-wide default locale, so it is put back
        // to C for the tests that follow.
        QLocale::setDefault(QLocale::c());
        VelmoraTest::TearDown();
    }

    // Flags in the order origine, 1024, 800; in these tests only one is set at a time, for example
    // {0, 1, 0} after the 1024 menu.
    QList<int> drapeaux() const
    {
        const EtatPartage& e = etat();
        return {e.ecran_origine, e.ecran_1024, e.ecran_800};
    }

    QList<QSize> affichages;
};

}  // namespace

TEST_F(Environnement, NumbersUseThePointWhateverTheLocaleAndNothingIsShown)
{
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // This guards the test: if the French locale did not give a comma, the checks below would
    // prove nothing.
    ASSERT_EQ(QLocale().toString(1.5), QStringLiteral("1,5"));
    fixe_formats_regionaux();
    EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral("."));
    EXPECT_EQ(QLocale().toString(1.5), QStringLiteral("1.5"));
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());  // never "Failed"

    // Already ".": nothing to do. Another separator cannot be had.
    EXPECT_TRUE(fixe_separateur_decimal(QStringLiteral(".")));
    // Only "." is accepted. Asking for "," returns false and leaves the point in place.
    EXPECT_FALSE(fixe_separateur_decimal(QStringLiteral(",")));
    EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral("."));
}

TEST_F(Environnement, TheStartingStateSwitchesNothing)
{
    EXPECT_EQ(drapeaux(), (QList<int>{1, 0, 0}));
    EXPECT_EQ(etat().resolution_changee, 0);
    EXPECT_EQ(etat().largeur_origine, 1920);
    EXPECT_EQ(etat().hauteur_origine, 1080);
    // With no state file the flags stay as measured and no size is asked for.
    applique_fichier_ecran();  // no R_Ecran.TXT
    EXPECT_TRUE(affichages.isEmpty());
    ASSERT_TRUE(sauve_fichier_ecran().ok());
    // One CRLF-ended line per flag, in drapeaux order.
    EXPECT_EQ(readFile(QStringLiteral("R_Ecran.TXT")), QByteArray("1\r\n0\r\n0\r\n"));
    restaure_resolution();
    EXPECT_TRUE(affichages.isEmpty());
}

TEST_F(Environnement, TheSavedFileDecidesTheSwitchesAtStart)
{
    // Each case gives the file contents, the sizes switched to in order, the resulting flags, and
    // the flags as read from the file.
    const struct {
        QByteArray fichier;
        QList<QSize> affichages;
        QList<int> drapeaux;
        QList<int> lus;
    } cas[] = {
        {"0\r\n1\r\n0\r\n", {{1024, 768}}, {0, 1, 0}, {0, 1, 0}},
        {"0\r\n1\r\n1\r\n", {{1024, 768}, {800, 600}}, {0, 0, 1}, {0, 1, 1}},
        {"0\r\n0\r\n1\r\n", {{800, 600}}, {0, 0, 1}, {0, 0, 1}},
        {"1\r\n0\r\n0\r\n", {}, {1, 0, 0}, {1, 0, 0}},
        // Only the first flag is there: it decides nothing.
        {"0\r\n", {}, {1, 0, 0}, {0, 0, 0}},
        {"0\r\n1", {{1024, 768}}, {0, 1, 0}, {0, 1, 0}},
        {"", {}, {1, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.fichier.toStdString());
        affichages.clear();
        // Each case measures again, so the flags and switches of the previous case do not carry
        // over.
        initialise_resolution(1920, 1080);
        writeFile(QStringLiteral("R_Ecran.TXT"), c.fichier);
        applique_fichier_ecran();
        EXPECT_EQ(affichages, c.affichages);
        EXPECT_EQ(drapeaux(), c.drapeaux);
        const EtatPartage& e = etat();
        EXPECT_EQ((QList<int>{e.ecran_lu_origine, e.ecran_lu_1024, e.ecran_lu_800}), c.lus);
        // resolution_changee becomes -1 once any switch has happened and stays 0 otherwise.
        EXPECT_EQ(e.resolution_changee, c.affichages.isEmpty() ? 0 : -1);
    }
}

TEST_F(Environnement, AFileThatIsNoIntegerWarnsAndSwitchesNothing)
{
    // The third line "x" is not an integer: one exclamation box names the file, and nothing
    // switches.
    writeFile(QStringLiteral("R_Ecran.TXT"), "0\r\n1\r\nx\r\n");
    MessageBoxes::answer(mb::OK);
    applique_fichier_ecran();
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_EQ(MessageBoxes::shown().at(0).icon, mb::Exclamation);
    EXPECT_TRUE(MessageBoxes::shown().at(0).text.contains(QStringLiteral("R_Ecran.TXT")));
    EXPECT_TRUE(affichages.isEmpty());
    EXPECT_EQ(drapeaux(), (QList<int>{1, 0, 0}));
    // The quit writes a sound file again.
    ASSERT_TRUE(sauve_fichier_ecran().ok());
    EXPECT_EQ(readFile(QStringLiteral("R_Ecran.TXT")), QByteArray("1\r\n0\r\n0\r\n"));
}

TEST_F(Environnement, MenusSwitchOnlyWhenTheirFlagIsNotSet)
{
    choisit_resolution_1024();
    // The second call does nothing because its flag is already set, so only one 1024x768 is
    // recorded.
    choisit_resolution_1024();
    EXPECT_EQ(affichages, (QList<QSize>{{1024, 768}}));
    EXPECT_EQ(drapeaux(), (QList<int>{0, 1, 0}));
    EXPECT_EQ(etat().resolution_changee, -1);

    choisit_resolution_800();
    EXPECT_EQ(drapeaux(), (QList<int>{0, 0, 1}));
    choisit_resolution_origine();
    // The origin menu switches back to the measured 1920x1080 and clears resolution_changee. The
    // repeated call adds nothing.
    choisit_resolution_origine();
    EXPECT_EQ(affichages, (QList<QSize>{{1024, 768}, {800, 600}, {1920, 1080}}));
    EXPECT_EQ(drapeaux(), (QList<int>{1, 0, 0}));
    EXPECT_EQ(etat().resolution_changee, 0);
}

TEST_F(Environnement, AStartOnTheSmallSizeQuitsBackToTheMeasuredOne)
{
    writeFile(QStringLiteral("R_Ecran.TXT"), "0\r\n1\r\n0\r\n");
    applique_fichier_ecran();
    ASSERT_TRUE(sauve_fichier_ecran().ok());
    // Restoring after a start on 1024x768 returns to the measured size, while the save keeps the
    // file's flags.
    restaure_resolution();
    EXPECT_EQ(affichages, (QList<QSize>{{1024, 768}, {1920, 1080}}));
    EXPECT_EQ(readFile(QStringLiteral("R_Ecran.TXT")), QByteArray("0\r\n1\r\n0\r\n"));
}

TEST_F(Environnement, ASecondStartDoesNotActOnTheFlagsOfTheFirst)
{
    writeFile(QStringLiteral("R_Ecran.TXT"), "0\r\n1\r\n0\r\n");
    applique_fichier_ecran();
    // The annulment of a closing runs the start-up again.
    initialise_resolution(1024, 768);
    writeFile(QStringLiteral("R_Ecran.TXT"), "1\r\n");
    affichages.clear();
    applique_fichier_ecran();
    EXPECT_TRUE(affichages.isEmpty());
    EXPECT_EQ(drapeaux(), (QList<int>{1, 0, 0}));
}

TEST_F(Environnement, AStateFileThatCannotBeWrittenSaysSoAndKeepsTheOldOne)
{
    writeFile(QStringLiteral("R_Ecran.TXT"), "0\r\n0\r\n1\r\n");
    // Every write fails with DiskFull and other file operations go through, for as long as panne
    // lives.
    platform::ScopedFaultInjector panne([](platform::FileOp op, const QString&) -> std::optional<platform::Error> {
        if (op == platform::FileOp::Write)
            return platform::makeError(platform::err::DiskFull);
        return std::nullopt;
    });
    const platform::Status sauve = sauve_fichier_ecran();
    EXPECT_EQ(sauve.number(), platform::err::DiskFull);
    // The failed save leaves the earlier contents in place, byte for byte.
    EXPECT_EQ(readFile(QStringLiteral("R_Ecran.TXT")), QByteArray("0\r\n0\r\n1\r\n"));
}
