/*
 * Tests the "Mecano" repair window by scripting it as a modal. Each test closes the year database
 * and prepares the files on disk. It then queues the clicks the window will receive and the
 * message-box answers, and opens the window by name. Afterwards it checks the shared state's
 * retour code, whether the database is open again and the messages shown.
 */
#include "platform/window_registry.h"
#include "shared/etat.h"
#include "support/damaged_file.h"
#include "support/window_test.h"
#include "support/year_fixture.h"
#include "years/windows/Mecano.h"

#include <QDir>
#include <QFile>

namespace {

class MecanoWindow : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        // Runs after the base year setup so that each test can open the "Mecano" window by name.
        enregistre_fenetres_annees();
    }
};

}  // namespace

TEST_F(MecanoWindow, ListsTheYearFilesAndRepairsTheNewest)
{
    closeDb();
    // A nonzero starting value shows that the later zero was written by the window.
    etat().retour = 5;
    ModalScript::expect(QStringLiteral("Mecano"), [](WindowProbe& f) {
        EXPECT_EQ(f.text(QStringLiteral("Mecano")), QStringLiteral("Module de réparation"));
        EXPECT_EQ(f.list(QStringLiteral("File2")), QStringList{QStringLiteral("F2023_24.mdb")});
        EXPECT_EQ(f.currentItem(QStringLiteral("File2")), QStringLiteral("F2023_24.mdb"));
        f.click(QStringLiteral("Image1_0"));
    });
    // The answer is queued before the window opens, because the modal blocks until it is
    // dismissed.
    MessageBoxes::answer(mb::OK);
    platform::showWindow(QStringLiteral("Mecano"));
    EXPECT_EQ(etat().retour, 0);
    // The repair leaves the year database open even though the test closed it beforehand.
    EXPECT_TRUE(etat().base_annee.isOpen());
    EXPECT_EQ(MessageBoxes::shown().value(0).text,
              QStringLiteral("Base de données réparée avec succès\nL'original est gardé dans "
                             "ARCHIVES/F2023_24.avant-reparation-%1.mdb.")
                  .arg(platform::today().toString(QStringLiteral("yyyyMMdd"))));
}

TEST_F(MecanoWindow, WithoutYearFileOnlyLeavingIsOffered)
{
    closeDb();
    // With no year file, the list has nothing to repair and only the leave button is expected.
    ASSERT_TRUE(QFile::remove(yearFile()));
    ModalScript::expect(QStringLiteral("Mecano"), [](WindowProbe& f) {
        EXPECT_FALSE(f.shown(QStringLiteral("Image1_0")));
        f.click(QStringLiteral("Image1_1"));
    });
    platform::showWindow(QStringLiteral("Mecano"));
    EXPECT_EQ(etat().retour, 8);
    // Leaving without a repair must show no message at all.
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}

// A damaged year repaired from the window: the user reads what was kept and
// where the original is, never the plain success.
TEST_F(MecanoWindow, ADamagedYearTellsWhatWasLostAndWhereTheOriginalIs)
{
    platform::Result<platform::Transaction> t = db().begin();
    const qint32 c = addClass(QStringLiteral("1AP"));
    // Fills Frais_Scol with 200 payment rows so that zeroing one of its leaf pages loses some
    // rows.
    for (int i = 0; i < 200; ++i)
        addPayment(addPupil(c, QStringLiteral("NOM%1").arg(i)), platform::Money::fromCents(10000 + i));
    ASSERT_TRUE(t.value().commit().ok());
    closeDb();
    namespace damage = testsupport::damage;
    damage::zeroPage(yearFile(), damage::leafPages(yearFile(), QStringLiteral("Frais_Scol")).first());
    ModalScript::expect(QStringLiteral("Mecano"), [](WindowProbe& f) { f.click(QStringLiteral("Image1_0")); });
    MessageBoxes::answer(mb::OK);
    platform::showWindow(QStringLiteral("Mecano"));
    EXPECT_EQ(etat().retour, 0);
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    const QString text = MessageBoxes::shown()[0].text;
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("La base de données a été réparée, mais tout n'a pas pu être récupéré :\n\n"
                                       "- Frais_Scol : ")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ARCHIVES/F2023_24.endommage-")));
    // Exactly one copy of the damaged original is kept in ARCHIVES.
    EXPECT_TRUE(QDir(path(QStringLiteral("ARCHIVES"))).entryList(QDir::Files).size() == 1);
}
