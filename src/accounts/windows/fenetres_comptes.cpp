#include "accounts/windows/fenetres_comptes.h"

#include "accounts/windows/Form29.h"
#include "accounts/windows/M_AGENTS.h"
#include "platform/window_registry.h"
#include "platform/windows/modal.h"

void enregistre_fenetres_comptes()
{
    platform::registerWindow(QStringLiteral("Form29"), [] { platform::showModal(new Form29); });
    for (const ProfilCompte* p : {&profil_compte(), &profil_compte_lecture()}) {
        platform::registerWindow(QString::fromUtf8(p->fenetre), [p] { platform::showModal(new M_AGENTS(*p)); });
    }
}
