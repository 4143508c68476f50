#include "platform/windows/desktop.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    platform::installDesktopSeams();

    QMainWindow window;
    window.setObjectName(QStringLiteral("WKORIM"));
    window.setWindowTitle(QStringLiteral("Velmora"));
    // The main window fills the screen without a border.
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.setGeometry(QGuiApplication::primaryScreen()->geometry());
    window.show();
    return QApplication::exec();
}
