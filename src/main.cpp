#include "platform/windows/desktop.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    platform::installDesktopSeams();

    QMainWindow window;
    window.setObjectName(QStringLiteral("WKORIM"));
    window.setWindowTitle(QStringLiteral("Velmora"));
    window.showMaximized();
    return QApplication::exec();
}
