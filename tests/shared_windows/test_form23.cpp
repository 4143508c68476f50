// The confirmation dialog driven as the user meets it: the question shown,
// each button's answer in both languages, and the desktop's close.

#include "shared/etat.h"
#include "shared/windows/Form23.h"
#include "support/modal_script.h"
#include "support/velmora_test.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using testsupport::ModalScript;

namespace {

class Confirmation : public testsupport::VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        reinitialise_etat();
    }
    void TearDown() override
    {
        testsupport::flushDeletes();
        reinitialise_etat();
        VelmoraTest::TearDown();
    }
};

TEST_F(Confirmation, EachButtonAnswersItsIndexInBothLanguages)
{
    const struct {
        int langue;
        int index;
        QString oui, annuler;
    } cases[] = {
        {-1, 1, QStringLiteral("&Oui"), QStringLiteral("&Annuler")},
        {-1, 0, QStringLiteral("&Oui"), QStringLiteral("&Annuler")},
        {1, 1, QStringLiteral("نـعـم"), QStringLiteral("إلـغاء")},
        {1, 0, QStringLiteral("نـعـم"), QStringLiteral("إلـغاء")},
    };
    for (const auto& c : cases) {
        etat().langue = c.langue;
        etat().retour = 42;
        ModalScript::expect(QStringLiteral("Form23"), [&](QWidget* w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral(" "));
            auto* label = w->findChild<QLabel*>(QStringLiteral("Label1"));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), QStringLiteral("Confirmer le transfert\nde 3 élèves ?"));
            auto* oui = w->findChild<QPushButton*>(QStringLiteral("SSCommand1_1"));
            auto* annuler = w->findChild<QPushButton*>(QStringLiteral("SSCommand1_0"));
            ASSERT_TRUE(oui && annuler);
            EXPECT_EQ(oui->text(), c.oui);
            EXPECT_EQ(annuler->text(), c.annuler);
            // Nothing is answered before a click.
            EXPECT_EQ(etat().retour, 42);
            QTest::mouseClick(c.index == 1 ? oui : annuler, Qt::LeftButton);
        });
        EXPECT_EQ(confirme(QStringLiteral("Confirmer le transfert\nde 3 élèves ?")), c.index)
            << "langue " << c.langue << ", button " << c.index;
        EXPECT_EQ(etat().retour, c.index);
        testsupport::flushDeletes();
    }
}

TEST_F(Confirmation, ClosingFromTheDesktopCancels)
{
    etat().retour = 1;
    ModalScript::expect(QStringLiteral("Form23"), [](QWidget* w) { EXPECT_TRUE(w->close()); });
    EXPECT_EQ(confirme(QStringLiteral("Supprimer ?")), 0);
}

}  // namespace
