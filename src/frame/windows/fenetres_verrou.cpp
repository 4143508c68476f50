/*
 * Registers two window names, each with a function that builds a fresh window of that class on
 * every call and shows it modally.
 */
#include "frame/windows/fenetres_verrou.h"

#include "frame/windows/Form_v2.h"
#include "frame/windows/New_MPS.h"
#include "platform/window_registry.h"

void enregistre_fenetres_verrou()
{
    platform::registerWindow(QStringLiteral("Form_v2"), [] { platform::showModal(new Form_v2); });
    platform::registerWindow(QStringLiteral("New_MPS"), [] { platform::showModal(new New_MPS); });
}
