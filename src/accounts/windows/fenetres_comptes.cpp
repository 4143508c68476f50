/*
 * Binds each accounts window's name to a function that builds a fresh instance and shows it
 * modally, so other windows can open one by its name alone. The account and its read-only twin
 * share one class and are told apart by the profile passed in.
 */
#include "accounts/windows/fenetres_comptes.h"

#include "accounts/windows/FRecette.h"
#include "accounts/windows/Form29.h"
#include "accounts/windows/MVM_F2.h"
#include "accounts/windows/MVM_FOND.h"
#include "accounts/windows/M_AGENTS.h"
#include "accounts/windows/j_Client.h"
#include "platform/window_registry.h"
#include "platform/windows/modal.h"

void enregistre_fenetres_comptes()
{
    platform::registerWindow(QStringLiteral("Form29"), [] { platform::showModal(new Form29); });
    platform::registerWindow(QStringLiteral("j_Client"), [] { platform::showModal(new j_Client); });
    platform::registerWindow(QStringLiteral("FRecette"), [] { platform::showModal(new FRecette); });
    platform::registerWindow(QStringLiteral("MVM_FOND"), [] { platform::showModal(new MVM_FOND); });
    platform::registerWindow(QStringLiteral("MVM_F2"), [] { platform::showModal(new MVM_F2); });
    // One registration for each profile, under that profile's own form name.
    for (const ProfilCompte* p : {&profil_compte(), &profil_compte_lecture()}) {
        platform::registerWindow(QString::fromUtf8(p->fenetre), [p] { platform::showModal(new M_AGENTS(*p)); });
    }
}
