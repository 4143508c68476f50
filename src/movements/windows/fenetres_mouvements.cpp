#include "movements/windows/fenetres_mouvements.h"

#include "movements/windows/Form17.h"
#include "movements/windows/Form17A.h"
#include "movements/windows/Form22B.h"
#include "movements/windows/Import.h"
#include "movements/windows/Import_W.h"
#include "platform/window_registry.h"

void enregistre_fenetres_mouvements()
{
    platform::registerWindow(QStringLiteral("Form17A"), [] { platform::showModal(new Form17A); });
    platform::registerWindow(QStringLiteral("Form17"), [] { platform::showModal(new Form17); });
    platform::registerWindow(QStringLiteral("Form22B"), [] { platform::showModal(new Form22B); });
    platform::registerWindow(QStringLiteral("Import"), [] { platform::showModal(new Import); });
    platform::registerWindow(QStringLiteral("Import_W"), &Import_W::ouvre);
}
