// A modal window (a Form, a message box) minimised by a window manager that
// offers the button on every window (openbox): it goes down with the main
// window and comes back with it, on top and active, whichever of the two the
// user brings back; the program never sits with its main window refusing
// clicks and its modal window out of reach. Under an Xvfb and an openbox of
// its own.

#include "support/window_test.h"
#include "support/x_display.h"

namespace {

TEST(ModalOnScreen, AMinimisedModalWindowGoesAndComesBackWithTheMainWindow)
{
    testsupport::XDisplay affichage;
    if (affichage.name().isEmpty() || !affichage.startWindowManager(u"openbox"_s))
        GTEST_SKIP() << affichage.missing().toStdString();

    const testsupport::XDisplay::Ran programme = affichage.run(QStringLiteral(VELMORA_MODAL_ON_SCREEN));
    EXPECT_EQ(programme.exitCode, 0) << programme.said.toStdString();
    for (const QString& vu : {u"main window brought back: main window normal, modal window normal, active"_s,
                              u"message box brought back: main window normal, modal window normal, active"_s})
        EXPECT_TRUE(programme.said.contains(vu)) << programme.said.toStdString();
}

}  // namespace
