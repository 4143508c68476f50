#include "register/windows/fenetres_registre.h"

#include "platform/window_registry.h"
#include "register/windows/Form23A.h"
#include "register/windows/Form24A.h"
#include "register/windows/Form3.h"
#include "register/windows/Form4.h"
#include "register/windows/Q_classe.h"
#include "register/windows/maj.h"

void enregistre_fenetres_registre()
{
    platform::registerWindow(QStringLiteral("Form3"), [] { platform::showModal(new Form3); });
    // The picker hides while the dossier it opened is shown: the command waits
    // until it unloads.
    platform::registerWindow(QStringLiteral("Q_classe"), [] { platform::showModalUntilUnloaded(new Q_classe); });
    // The dossier checks that it has a pupil to show before it is built.
    platform::registerWindow(QStringLiteral("maj"), [] { maj::ouvre(); });
    platform::registerWindow(QStringLiteral("Form4"), [] { platform::showModal(new Form4); });
    // The pupil picker answers by hiding itself; its opener reads the answer and unloads it.
    platform::registerWindow(QStringLiteral("Form24A"), [] { Form24A::ouvre(); });
    platform::registerWindow(QStringLiteral("Form23A"), [] { platform::showModal(new Form23A); });
}
