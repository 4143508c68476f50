#include "programme.h"

#include "accounts/windows/fenetres_comptes.h"
#include "fees/windows/VersementsDossier.h"
#include "fees/windows/fenetres_frais.h"
#include "frame/connexion_annee.h"
#include "frame/demarrage.h"
#include "frame/windows/WKORIM.h"
#include "frame/windows/fenetres_cadre.h"
#include "frame/windows/fenetres_verrou.h"
#include "movements/windows/fenetres_mouvements.h"
#include "platform/seams.h"
#include "platform/window_registry.h"
#include "platform/windows/desktop.h"
#include "platform/windows/folder_chooser.h"
#include "platform/windows/fonts.h"
#include "platform/windows/modal.h"
#include "platform/windows/qt_language.h"
#include "platform/windows/screen_colormap.h"
#include "platform/windows/style.h"
#include "platform/windows/text_fit.h"
#include "register/windows/fenetres_registre.h"
#include "report/windows/report_preview.h"
#include "shared/etat.h"
#include "shared/windows/Form23.h"
#include "years/windows/Mecano.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QScreen>

void enregistre_fenetres()
{
    enregistre_fenetres_cadre();
    enregistre_confirmation();
    // The kit's windows, shown by the windows and prints that need them.
    platform::registerWindowShownElsewhere(platform::FolderChooser::formName());
    platform::registerWindowShownElsewhere(platform::ReportPreview::formName());
    enregistre_fenetres_verrou();
    enregistre_fenetres_annees();
    enregistre_fenetres_frais();
    enregistre_fenetres_registre();
    enregistre_versements_dossier();
    enregistre_fenetres_comptes();
    enregistre_fenetres_mouvements();
}

std::unique_ptr<WKORIM> demarre_programme()
{
    // The accessibility bridge starts a thread of its own at the first window,
    // and a thread's start waits for the library loader, which the printer
    // check below holds while it loads the print system: started now.
    (void)QAccessible::isActive();
    platform::loadFontsAhead();
    platform::installDesktopSeams();
    platform::installProgramStyle();
    platform::installTextFitting();
    platform::installModalFamilies();
    platform::shareScreenColormap();
    platform::setInterfaceLanguage([] { return etat().langue == 1; });
    platform::installReportPreview();
    // An immediate end still closes the year database cleanly.
    platform::setEndCleanup([] { (void)ferme_base(); });

    enregistre_fenetres();

    // The main window is built when the start-up first needs it: once it knows
    // the year, which it checks meanwhile. The hooks outlive this call (an
    // annulment runs the start-up again on the same window).
    struct Fenetre {
        WKORIM* w = nullptr;
        WKORIM& operator()()
        {
            if (!w) {
                w = new WKORIM;
                w->setGeometry(QGuiApplication::primaryScreen()->geometry());
                w->definit_fin_de_travail([] { return Form_QueryUnload() == Sortie::Terminee; });
            }
            return *w;
        }
    };
    const auto fenetre = std::make_shared<Fenetre>();
    Form_Load(FenetreDemarrage{
        [fenetre](bool visible) { (*fenetre)().montre_direction(visible); },
        [fenetre] { (*fenetre)().applique_ecran(); },
        [fenetre] { (*fenetre)().actualise_fenetre(); },
    });
    std::unique_ptr<WKORIM> window(&(*fenetre)());
    window->show();
    return window;
}
