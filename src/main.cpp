#include "frame/windows/WKORIM.h"
#include "frame/windows/fenetres_cadre.h"
#include "platform/windows/desktop.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    platform::installDesktopSeams();
    enregistre_fenetres_cadre();

    WKORIM window;
    // The main window fills the screen without a border, until R_Ecran.TXT
    // asks for another size.
    window.setGeometry(QGuiApplication::primaryScreen()->geometry());
    window.applique_ecran();
    window.actualise_fenetre();
    window.show();
    return QApplication::exec();
}
