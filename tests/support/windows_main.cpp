#include "platform/windows/modal.h"
#include "platform/windows/style.h"
#include "platform/windows/text_fit.h"
#include "support/modal_script.h"
#include "support/registered_windows.h"
#include "support/velmora_test.h"

#include <QApplication>

#include <gtest/gtest.h>

// The main of the window tests: modal windows are driven by the script,
// every window shown is one the program registers, and every test ends with
// no window left to delete.
int main(int argc, char** argv)
{
    testsupport::prepareProcess();
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    testsupport::installSeams();
    // Texts drawn in reading order and fitted, as the program's are.
    platform::installProgramStyle();
    platform::installTextFitting();
    platform::installModalFamilies();
    testsupport::ModalScript::install();
    // A window shown unregistered would escape every sweep.
    testsupport::checkEveryWindowShownIsRegistered();
    testsupport::addTestHooks(&testsupport::ModalScript::reset, [] {
        testsupport::ModalScript::verifyAndReset();
        testsupport::flushDeletes();
    });
    return RUN_ALL_TESTS();
}
