#include "movements/windows/fenetres_mouvements.h"

#include "movements/windows/Form17A.h"
#include "movements/windows/Import.h"
#include "movements/windows/Import_W.h"
#include "platform/window_registry.h"

void enregistre_fenetres_mouvements()
{
    platform::registerWindow(QStringLiteral("Form17A"), [] { platform::showModal(new Form17A); });
    platform::registerWindow(QStringLiteral("Import"), [] { platform::showModal(new Import); });
    platform::registerWindow(QStringLiteral("Import_W"), &Import_W::ouvre);
}
