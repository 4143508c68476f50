// A small window driven the way the program's windows are: opened through
// showModal, typed into, answered and unloaded.

#include "platform/msgbox.h"
#include "platform/windows/input_box.h"
#include "platform/windows/modal.h"
#include "platform/windows/picture_button.h"
#include "shared/windows/entry_boxes.h"
#include "support/modal_script.h"
#include "support/velmora_test.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest-spi.h>

using namespace platform;
using testsupport::MessageBoxes;
using testsupport::ModalScript;

namespace {

// A date, a second box and a quit button that asks first.
class DateForm : public Form {
public:
    DateForm() : Form(QStringLiteral("F_Essai"))
    {
        date = new InputBox(QStringLiteral("Text1_0"), this);
        other = new InputBox(QStringLiteral("Text1_1"), this);
        other->move(0, 30);
        makeDateBox(date);
        chainBoxes({date, other});
        quit = new PictureButton(QStringLiteral("Image1_0"), this);
        quit->move(0, 60);
        quit->resize(32, 32);
        quit->addCaption(QStringLiteral("Label1_0"), QStringLiteral("Quitter"))->move(40, 60);
        connect(quit, &PictureButton::clicked, this, [this] {
            if (MsgBox(QStringLiteral("Quitter ?"), mb::YesNo | mb::Question) == mb::Yes)
                unload();
        });
    }

    InputBox* date;
    InputBox* other;
    PictureButton* quit;
};

// Refuses a desktop close unless the user confirms, as a window without
// control box whose only way out asks first.
class AskingForm : public Form {
public:
    AskingForm() : Form(QStringLiteral("F_Demande")) {}
    int asked = 0;

protected:
    void desktopClose() override
    {
        ++asked;
        if (MsgBox(QStringLiteral("Fermer ?"), mb::YesNo) == mb::Yes)
            unload();
    }
};

void desktopCloseOf(QWidget* w)
{
    QCloseEvent event;
    QApplication::sendEvent(w, &event);
}

}  // namespace

class ModalFormTest : public testsupport::VelmoraTest {};

TEST_F(ModalFormTest, DateBoxTypingLeavingAndQuitThroughAMessageBox)
{
    auto* form = new DateForm;
    QPointer<DateForm> guard(form);

    ModalScript::expect(QStringLiteral("F_Essai"), [](QWidget* w) {
        auto* date = w->findChild<InputBox*>(QStringLiteral("Text1_0"));
        auto* other = w->findChild<InputBox*>(QStringLiteral("Text1_1"));
        ASSERT_TRUE(date && other);
        date->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), date);

        QTest::keyClicks(date, QStringLiteral("25122023"));
        EXPECT_EQ(date->text(), QStringLiteral("25/12/2023"));
        EXPECT_EQ(platform::beepCount(), 0);

        // A good date lets the focus go on.
        QTest::keyClick(date, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), other);
        EXPECT_EQ(date->text(), QStringLiteral("25/12/2023"));

        // The 31st of February: emptied on leaving, and the box keeps the focus.
        date->setFocus();
        EXPECT_EQ(date->selectedText(), QStringLiteral("25/12/2023"));  // entering selects
        QTest::keyClicks(date, QStringLiteral("31022023"));
        EXPECT_EQ(date->text(), QStringLiteral("31/02/2023"));
        other->setFocus();
        EXPECT_EQ(date->text(), QString());
        EXPECT_EQ(QApplication::focusWidget(), date);
        EXPECT_EQ(platform::beepCount(), 1);  // one failed test of the date

        // An empty box may be left.
        other->setFocus();
        EXPECT_EQ(QApplication::focusWidget(), other);

        auto* quit = w->findChild<PictureButton*>(QStringLiteral("Image1_0"));
        ASSERT_TRUE(quit);
        MessageBoxes::answer(mb::No);
        QTest::mouseClick(quit, Qt::LeftButton);
        EXPECT_TRUE(w->isVisible());
        MessageBoxes::answer(mb::Yes);
        QTest::mouseClick(quit->caption(), Qt::LeftButton);
    });
    showModal(form);

    EXPECT_EQ(ModalScript::shown(), QStringList{QStringLiteral("F_Essai")});
    ASSERT_EQ(MessageBoxes::shown().size(), 2);
    EXPECT_EQ(MessageBoxes::shown()[1].text, QStringLiteral("Quitter ?"));
    EXPECT_EQ(MessageBoxes::shown()[1].buttons, mb::YesNo);
    // Unloaded: hidden at once, deleted when the event loop runs.
    ASSERT_TRUE(guard);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->isUnloading());
    testsupport::flushDeletes();
    EXPECT_TRUE(guard.isNull());
}

TEST_F(ModalFormTest, DesktopCloseGoesThroughTheWindowsOwnQuit)
{
    auto* form = new AskingForm;
    QPointer<AskingForm> guard(form);
    ModalScript::expect(QStringLiteral("F_Demande"), [form](QWidget*) {
        MessageBoxes::answer(mb::No);
        desktopCloseOf(form);
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(form->isUnloading());
        MessageBoxes::answer(mb::Yes);
        desktopCloseOf(form);
    });
    showModal(form);
    ASSERT_TRUE(guard);
    EXPECT_EQ(form->asked, 2);
    EXPECT_FALSE(form->isVisible());
    testsupport::flushDeletes();
    EXPECT_TRUE(guard.isNull());
}

TEST_F(ModalFormTest, DesktopCloseOfAPlainFormUnloadsIt)
{
    QPointer<Form> form = new Form(QStringLiteral("F_Simple"));
    ModalScript::expect(QStringLiteral("F_Simple"), [](QWidget* w) { desktopCloseOf(w); });
    showModal(form);
    testsupport::flushDeletes();
    EXPECT_TRUE(form.isNull());
}

TEST_F(ModalFormTest, EnterAndEscapeDoNotCloseAForm)
{
    Form form(QStringLiteral("F_Touches"));
    ModalScript::expect(QStringLiteral("F_Touches"), [](QWidget* w) {
        QTest::keyClick(w, Qt::Key_Escape);
        QTest::keyClick(w, Qt::Key_Return);
        EXPECT_TRUE(w->isVisible());
        w->hide();  // a window that hides itself
    });
    showModal(&form);
    EXPECT_FALSE(form.isVisible());
}

// Without a driver showModal runs its own loop until the window unloads or hides.
TEST_F(ModalFormTest, RealLoopReturnsOnUnloadAndOnHide)
{
    platform::setModalDriver({});
    QPointer<Form> unloading = new Form(QStringLiteral("F_Un"));
    QTimer::singleShot(0, unloading, [&] {
        EXPECT_TRUE(unloading->isModal());
        unloading->unload();
    });
    showModal(unloading);
    EXPECT_TRUE(!unloading || !unloading->isVisible());

    Form hiding(QStringLiteral("F_Cache"));
    QTimer::singleShot(0, &hiding, [&] { hiding.hide(); });
    showModal(&hiding);
    EXPECT_FALSE(hiding.isVisible());

    ModalScript::install();
    testsupport::flushDeletes();
    EXPECT_TRUE(unloading.isNull());
}

TEST_F(ModalFormTest, ScriptFailsOnUnexpectedWindowsAndWindowsLeftOpen)
{
    Form stray(QStringLiteral("F_Imprevue"));
    EXPECT_NONFATAL_FAILURE(showModal(&stray), "unexpected modal window \"F_Imprevue\"");
    EXPECT_FALSE(stray.isVisible());

    Form wrong(QStringLiteral("F_B"));
    ModalScript::expect(QStringLiteral("F_A"), [](QWidget* w) { w->hide(); });
    EXPECT_NONFATAL_FAILURE(showModal(&wrong), "(expected \"F_A\")");
    EXPECT_EQ(ModalScript::pending(), 1);
    ModalScript::reset();

    Form open(QStringLiteral("F_Ouverte"));
    ModalScript::expect(QStringLiteral("F_Ouverte"), [](QWidget*) {});
    EXPECT_NONFATAL_FAILURE(showModal(&open), "still open after its driver");
    EXPECT_FALSE(open.isVisible());

    ModalScript::expect(QStringLiteral("F_Jamais"), ModalScript::Driver());
    EXPECT_NONFATAL_FAILURE(ModalScript::verifyAndReset(), "\"F_Jamais\" never opened");
}

TEST_F(ModalFormTest, CentreFenetreCentresOnTheScreen)
{
    Form form(QStringLiteral("F_Centre"));
    form.resize(301, 101);
    centre_fenetre(&form);
    const QRect screen = form.screen()->geometry();
    EXPECT_EQ(form.frameGeometry().top(), (screen.height() - form.frameGeometry().height()) / 2);
    EXPECT_EQ(form.frameGeometry().left(), (screen.width() - form.frameGeometry().width()) / 2);
}
