/*
 * Registers the transfer window under its name; calling it opens a new window modally.
 */
#include "movements/windows/fenetres_mouvements.h"

#include "movements/windows/Form17A.h"
#include "platform/window_registry.h"

void enregistre_fenetres_mouvements()
{
    platform::registerWindow(QStringLiteral("Form17A"), [] { platform::showModal(new Form17A); });
}
