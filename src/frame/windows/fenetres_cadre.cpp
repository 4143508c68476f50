/*
 * Ties each of the frame's window names to a function that builds a new window of that class on
 * every call and shows it modally, so other code opens these windows by name alone.
 */
#include "frame/windows/fenetres_cadre.h"

#include "frame/windows/Apropos.h"
#include "frame/windows/F_Catalogue.h"
#include "frame/windows/F_HLP.h"
#include "frame/windows/Form_R.h"
#include "platform/window_registry.h"

void enregistre_fenetres_cadre()
{
    platform::registerWindow(QStringLiteral("Form_R"), [] { platform::showModal(new Form_R); });
    platform::registerWindow(QStringLiteral("Apropos"), [] { platform::showModal(new Apropos); });
    platform::registerWindow(QStringLiteral("F_HLP"), [] { platform::showModal(new F_HLP); });
    platform::registerWindow(QStringLiteral("F_Catalogue"), [] { platform::showModal(new F_Catalogue); });
    // WKORIM gets no builder here: the registry only learns that other code shows it.
    platform::registerWindowShownElsewhere(QStringLiteral("WKORIM"));
}
