// Windows shown modally the way the program's windows are: the wait for
// their unload or their hiding, under the real event loop and the script.

#include "platform/msgbox.h"
#include "platform/window_registry.h"
#include "platform/windows/modal.h"
#include "support/velmora_test.h"
#include "support/window_test.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest-spi.h>

using namespace platform;

namespace {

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

// The test's own windows, registered as the program registers its own.
class ModalFormTest : public testsupport::VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        for (const char* name : names)
            registerWindowShownElsewhere(QString::fromLatin1(name));
    }
    void TearDown() override
    {
        unregisterAllWindows();
        VelmoraTest::TearDown();
    }

    static constexpr const char* names[] = {"F_Demande", "F_Simple",  "F_Touches", "F_Un",     "F_Cache",
                                            "F_Choix",   "F_Dossier", "F_Reponse", "F_Cachee", "F_Imprevue",
                                            "F_B",       "F_Ouverte", "F_Centre"};
};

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

// A window that hides itself while a window it opened is shown (the class
// picker and its dossier) is waited for until it unloads.
TEST_F(ModalFormTest, RealLoopWaitsThroughHidesUntilTheUnload)
{
    platform::setModalDriver({});
    QStringList steps;
    QPointer<Form> picker = new Form(QStringLiteral("F_Choix"));
    QTimer::singleShot(0, picker, [&] {
        picker->hide();
        steps << QStringLiteral("hidden");
        auto* dossier = new Form(QStringLiteral("F_Dossier"));
        QTimer::singleShot(0, dossier, [dossier] { dossier->unload(); });
        showModal(dossier);
        steps << QStringLiteral("dossier closed");
        picker->show();
        EXPECT_TRUE(picker->isModal());
        QTimer::singleShot(0, picker, [&] {
            steps << QStringLiteral("unload");
            picker->unload();
        });
    });
    showModalUntilUnloaded(picker);
    steps << QStringLiteral("returned");
    EXPECT_EQ(steps, (QStringList{QStringLiteral("hidden"), QStringLiteral("dossier closed"),
                                  QStringLiteral("unload"), QStringLiteral("returned")}));

    // The first form stops at the first hide.
    steps.clear();
    QPointer<Form> answering = new Form(QStringLiteral("F_Reponse"));
    QTimer::singleShot(0, answering, [&] {
        answering->hide();
        QTimer::singleShot(0, answering, [&] {
            steps << QStringLiteral("unload");
            answering->unload();
        });
    });
    showModal(answering);
    steps << QStringLiteral("returned");
    QCoreApplication::processEvents();
    EXPECT_EQ(steps, (QStringList{QStringLiteral("returned"), QStringLiteral("unload")}));

    ModalScript::install();
    testsupport::flushDeletes();
    EXPECT_TRUE(picker.isNull());
    EXPECT_TRUE(answering.isNull());
}

TEST_F(ModalFormTest, ScriptDrivesAHiddenWindowUntilItUnloads)
{
    ModalScript::expect(QStringLiteral("F_Choix"), [](QWidget* picker) {
        picker->hide();
        ModalScript::expect(QStringLiteral("F_Dossier"), [](QWidget* w) { static_cast<Form*>(w)->unload(); });
        showModal(new Form(QStringLiteral("F_Dossier")));
        picker->show();
        static_cast<Form*>(picker)->unload();
    });
    showModalUntilUnloaded(new Form(QStringLiteral("F_Choix")));
    EXPECT_EQ(ModalScript::shown(), (QStringList{QStringLiteral("F_Choix"), QStringLiteral("F_Dossier")}));

    // Only hidden is not unloaded: the script says so and unloads it.
    QPointer<Form> hidden = new Form(QStringLiteral("F_Cachee"));
    ModalScript::expect(QStringLiteral("F_Cachee"), [](QWidget* w) { w->hide(); });
    EXPECT_NONFATAL_FAILURE(showModalUntilUnloaded(hidden), "\"F_Cachee\" not unloaded after its driver");
    ASSERT_TRUE(hidden);
    EXPECT_TRUE(hidden->isUnloading());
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

// A window that nobody registered is never opened by the sweeps: showing it
// fails the test that shows it, modal or not.
TEST_F(ModalFormTest, AWindowShownUnregisteredFailsTheTestThatShowsIt)
{
    QPointer<Form> modal = new Form(QStringLiteral("F_Nouvelle"));
    ModalScript::expect(QStringLiteral("F_Nouvelle"), [](QWidget* w) { static_cast<Form*>(w)->unload(); });
    EXPECT_NONFATAL_FAILURE(showModal(modal),
                            "\"F_Nouvelle\" (platform::Form) shown, but the program does not register it");
    Form plain(QStringLiteral("F_Nouvelle"));
    EXPECT_NONFATAL_FAILURE(plain.show(), "the program does not register it");
    plain.hide();
    // Once registered, it shows without a word.
    registerWindowShownElsewhere(QStringLiteral("F_Nouvelle"));
    plain.show();
    plain.hide();
    testsupport::flushDeletes();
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

// A modal window minimised alone left the main window refusing clicks and
// nothing to bring the modal window back: the windows it blocks go down and
// come back with it, and a window a modal window opened stays on top.
// (test_modal_on_screen tries it under a real window manager.)
TEST_F(ModalFormTest, AModalWindowAndTheWindowsItBlocksAreMinimisedAndRestoredTogether)
{
    QWidget principale;
    principale.setObjectName(QStringLiteral("F_Principale"));
    registerWindowShownElsewhere(principale.objectName());
    principale.show();
    ModalScript::expect(QStringLiteral("F_Choix"), [&](QWidget* choix) {
        ModalScript::expect(QStringLiteral("F_Dossier"), [&](QWidget* dossier) {
            const struct {
                QWidget* minimised;
                QWidget* restored;
            } cases[] = {{dossier, &principale}, {&principale, choix}, {choix, dossier}};
            for (const auto& c : cases) {
                SCOPED_TRACE(
                    (c.minimised->objectName() + u" minimised, "_s + c.restored->objectName() + u" restored"_s)
                        .toStdString());
                c.minimised->showMinimized();
                // A manager may hand the focus to a window going down with
                // the others: no call to come back.
                QEvent activation(QEvent::WindowActivate);
                QApplication::sendEvent(&principale, &activation);
                for (const QWidget* w : {&principale, choix, dossier})
                    EXPECT_TRUE(w->isMinimized()) << w->objectName().toStdString();
                c.restored->setWindowState(c.restored->windowState() & ~Qt::WindowMinimized);
                for (const QWidget* w : {&principale, choix, dossier})
                    EXPECT_FALSE(w->isMinimized()) << w->objectName().toStdString();
                EXPECT_EQ(QApplication::activeWindow(), dossier);
            }
            static_cast<Form*>(dossier)->unload();
        });
        showModal(new Form(QStringLiteral("F_Dossier")));
        // Alone on top again, the window acts for itself.
        principale.showMinimized();
        EXPECT_TRUE(choix->isMinimized());
        choix->showNormal();
        EXPECT_FALSE(principale.isMinimized());
        static_cast<Form*>(choix)->unload();
    });
    showModal(new Form(QStringLiteral("F_Choix")));
    // Unloaded, it takes nothing with it.
    principale.showMinimized();
    principale.showNormal();
    EXPECT_FALSE(principale.isMinimized());
    testsupport::flushDeletes();
    unregisterWindow(principale.objectName());
}
