#include "support/velmora_test.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

// The main of the logic tests: no widget can be made here, so a procedure that
// would open a window fails its test.
int main(int argc, char** argv)
{
    testsupport::prepareProcess();
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    testsupport::installSeams();
    return RUN_ALL_TESTS();
}
