/*
 * Opens a year chosen from the INI list through bascule_annee, and guards the menu that leads to
 * that list. The menu first asks nombre_annees_cloturees, so the chooser window opens only when at
 * least one year was closed.
 */
#include "years/autre_annee.h"

#include "platform/msgbox.h"
#include "platform/seams.h"
#include "platform/window_registry.h"
#include "shared/etat.h"
#include "shared/messages.h"
#include "years/bascule_annee.h"

using platform::MsgBox;
namespace mb = platform::mb;

bool ouvre_annee_choisie(const AnneeListee& annee, bool derniere)
{
    // annee_de_l_ini sets annee_ouverte to 1 only for the list's last item, so any other year
    // opens read-only.
    switch (bascule_annee(annee_de_l_ini(annee.annee, annee.nb_classes, derniere))) {
    case Bascule::Inexistante:
        MsgBox(QStringLiteral("Base de données inexistante"), mb::Critical, QStringLiteral("ATTENTION"));
        return false;
    case Bascule::Rouverte:
        return false;
    case Bascule::Faite:
        break;
    }
    // The second part is the next year's last two digits, zero-padded: 2022 gives "Année 2022_23",
    // and 2099 gives (2100 % 100) = 0, shown as "00".
    MsgBox(QStringLiteral("Année %1_%2 en place")
               .arg(annee.annee)
               .arg((annee.annee + 1) % 100, 2, 10, QLatin1Char('0')),
           mb::Information, etat().titre_fenetre);
    return true;
}

void menu_autreannee()
{
    platform::Result<int> closes = nombre_annees_cloturees();
    if (!closes.ok()) {
        MsgBox(texte_erreur(closes.error()), mb::Critical, QStringLiteral("***  Velmora  ***"));
        return;
    }
    if (closes.value() <= 0) {
        platform::beep();
        return;
    }
    platform::showWindow(QStringLiteral("Form18A"));
}
