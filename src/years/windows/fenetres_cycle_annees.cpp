/*
 * Makes the yearly-cycle windows and menu commands reachable by name through the platform window
 * registry. The four dialogs are registered as lambdas that build a new window and show it
 * modally, and the three menu entries are registered as the menu handler functions themselves. The
 * registry later looks each entry up by the exact string given here, so a caller's name must match
 * it character for character.
 */
#include "years/windows/fenetres_cycle_annees.h"

#include "platform/window_registry.h"
#include "years/annulation.h"
#include "years/autre_annee.h"
#include "years/cloture.h"
#include "years/windows/Date_R.h"
#include "years/windows/F_ecrase.h"
#include "years/windows/Form18A.h"
#include "years/windows/Info_AS.h"

void enregistre_fenetres_cycle_annees()
{
    // Each lambda captures nothing and builds its dialog only when the name is invoked, so every
    // opening gets a fresh window.
    platform::registerWindow(QStringLiteral("Date_R"), [] { platform::showModal(new Date_R); });
    platform::registerWindow(QStringLiteral("Info_AS"), [] { platform::showModal(new Info_AS); });
    platform::registerWindow(QStringLiteral("F_ecrase"), [] { platform::showModal(new F_ecrase); });
    platform::registerWindow(QStringLiteral("Form18A"), [] { platform::showModal(new Form18A); });
    // The main window shows these by the menu's name, then refreshes itself.
    platform::registerWindow(QStringLiteral("mnu_cloturer"), menu_cloturer);
    platform::registerWindow(QStringLiteral("mnu_annule"), menu_annule);
    platform::registerWindow(QStringLiteral("mnu_autreannee"), menu_autreannee);
}
