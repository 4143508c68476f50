/*
 * Registers the fees window and the advances window under their profiles' form names; each opening
 * builds a new Sit_Soc for that profile and shows it modally.
 */
#include "fees/windows/fenetres_frais.h"

#include "fees/windows/Sit_Soc.h"
#include "fees/windows/profils.h"
#include "platform/window_registry.h"
#include "platform/windows/modal.h"

void enregistre_fenetres_frais()
{
    platform::registerWindow(QString::fromUtf8(profil_frais().fenetre),
                             [] { platform::showModal(new Sit_Soc(profil_frais())); });
    platform::registerWindow(QString::fromUtf8(profil_avances().fenetre),
                             [] { platform::showModal(new Sit_Soc(profil_avances())); });
}
