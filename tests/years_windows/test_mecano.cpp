#include "platform/window_registry.h"
#include "shared/etat.h"
#include "support/modal_script.h"
#include "support/year_fixture.h"
#include "years/windows/Mecano.h"

#include <QFile>

using testsupport::MessageBoxes;
using testsupport::ModalScript;
using testsupport::WindowProbe;
namespace mb = platform::mb;

namespace {

class MecanoWindow : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        enregistre_fenetres_annees();
    }
};

}  // namespace

TEST_F(MecanoWindow, ListsTheYearFilesAndRepairsTheNewest)
{
    closeDb();
    etat().retour = 5;
    ModalScript::expect(QStringLiteral("Mecano"), [](WindowProbe& f) {
        EXPECT_EQ(f.text(QStringLiteral("Mecano")), QStringLiteral("Module de réparation"));
        EXPECT_EQ(f.list(QStringLiteral("File2")), QStringList{QStringLiteral("F2023_24.mdb")});
        EXPECT_EQ(f.currentItem(QStringLiteral("File2")), QStringLiteral("F2023_24.mdb"));
        f.click(QStringLiteral("Image1_0"));
    });
    MessageBoxes::answer(mb::OK);
    platform::showWindow(QStringLiteral("Mecano"));
    EXPECT_EQ(etat().retour, 0);
    EXPECT_TRUE(etat().base_annee.isOpen());
    EXPECT_EQ(MessageBoxes::shown().value(0).text, QStringLiteral("Base de données réparée avec succès"));
}

TEST_F(MecanoWindow, WithoutYearFileOnlyLeavingIsOffered)
{
    closeDb();
    ASSERT_TRUE(QFile::remove(yearFile()));
    ModalScript::expect(QStringLiteral("Mecano"), [](WindowProbe& f) {
        EXPECT_FALSE(f.shown(QStringLiteral("Image1_0")));
        f.click(QStringLiteral("Image1_1"));
    });
    platform::showWindow(QStringLiteral("Mecano"));
    EXPECT_EQ(etat().retour, 8);
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}
