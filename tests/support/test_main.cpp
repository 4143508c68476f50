#include "support/velmora_test.h"

#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Before the application exists, so that listing the tests needs no display.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    qputenv("TZ", QByteArrayLiteral("UTC"));
    QLocale::setDefault(QLocale::c());
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    testsupport::installSeams();
    return RUN_ALL_TESTS();
}
