#include "platform/window_registry.h"
#include "shared/etat.h"
#include "support/modal_script.h"
#include "support/year_fixture.h"
#include "years/windows/Mecano.h"

#include <QFile>
#include <QListWidget>

#include "platform/windows/picture_button.h"

using testsupport::MessageBoxes;
using testsupport::ModalScript;
namespace mb = platform::mb;

namespace {

class MecanoWindow : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        enregistre_fenetres_annees();
    }
    void TearDown() override
    {
        platform::unregisterWindow(QStringLiteral("Mecano"));
        YearTest::TearDown();
    }
    static void click(QWidget* w, const char* name)
    {
        auto* b = w->findChild<platform::PictureButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        emit b->clicked();
    }
};

}  // namespace

TEST_F(MecanoWindow, ListsTheYearFilesAndRepairsTheNewest)
{
    closeDb();
    etat().retour = 5;
    ModalScript::expect(QStringLiteral("Mecano"), [](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Module de réparation"));
        auto* list = w->findChild<QListWidget*>(QStringLiteral("File2"));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->currentItem()->text(), QStringLiteral("F2023_24.mdb"));
        click(w, "Image1_0");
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
    ModalScript::expect(QStringLiteral("Mecano"), [](QWidget* w) {
        EXPECT_TRUE(w->findChild<platform::PictureButton*>(QStringLiteral("Image1_0"))->isHidden());
        click(w, "Image1_1");
    });
    platform::showWindow(QStringLiteral("Mecano"));
    EXPECT_EQ(etat().retour, 8);
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}
