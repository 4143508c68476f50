#include "accounts/windows/fenetres_comptes.h"
#include "fees/windows/VersementsDossier.h"
#include "fees/windows/fenetres_frais.h"
#include "frame/connexion_annee.h"
#include "frame/demarrage.h"
#include "frame/windows/WKORIM.h"
#include "frame/windows/fenetres_cadre.h"
#include "frame/windows/fenetres_verrou.h"
#include "movements/windows/fenetres_mouvements.h"
#include "platform/program_name.h"
#include "platform/seams.h"
#include "platform/windows/desktop.h"
#include "platform/windows/report_preview.h"
#include "register/windows/fenetres_registre.h"
#include "years/windows/Mecano.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(platform::programName());
    platform::installDesktopSeams();
    platform::installReportPreview();
    // An immediate end still closes the year database cleanly.
    platform::setEndCleanup([] { (void)ferme_base(); });

    enregistre_fenetres_cadre();
    enregistre_fenetres_verrou();
    enregistre_fenetres_annees();
    enregistre_fenetres_frais();
    enregistre_fenetres_registre();
    enregistre_versements_dossier();
    enregistre_fenetres_comptes();
    enregistre_fenetres_mouvements();

    WKORIM window;
    window.setGeometry(QGuiApplication::primaryScreen()->geometry());
    window.definit_fin_de_travail([] { return Form_QueryUnload() == Sortie::Terminee; });
    Form_Load(FenetreDemarrage{
        [&window](bool visible) { window.montre_direction(visible); },
        [&window] { window.applique_ecran(); },
        [&window] { window.actualise_fenetre(); },
    });
    window.show();
    return QApplication::exec();
}
