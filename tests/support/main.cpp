#include "support/velmora_test.h"

#include <QGuiApplication>
#include <QLocale>

#include <gtest/gtest.h>

// The main of the logic tests: no widget can be made here, so a procedure that
// would open a window fails its test.
int main(int argc, char** argv)
{
    // Before the application exists, so that listing the tests needs no display.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    qputenv("TZ", QByteArrayLiteral("UTC"));
    QLocale::setDefault(QLocale::c());
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    testsupport::installSeams();
    return RUN_ALL_TESTS();
}
