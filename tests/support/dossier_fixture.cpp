/*
 * Sets up a year for dossier tests: it registers the register windows and the dossier payments, a
 * Form23A window that only records eleve_courant in lettres, and the class 5AP. TearDown clears
 * the payment panel before the year is torn down.
 */
#include "support/dossier_fixture.h"

#include "fees/windows/VersementsDossier.h"
#include "platform/window_registry.h"
#include "register/windows/fenetres_registre.h"
#include "shared/etat.h"
#include "shared/windows/panneau_versements.h"

namespace testsupport {

void DossierTest::SetUp()
{
    YearTest::SetUp();
    enregistre_fenetres_registre();
    enregistre_versements_dossier();
    platform::registerWindow(QStringLiteral("Form23A"), [this] { lettres.append(etat().eleve_courant); });
    classe = addClass(QStringLiteral("5AP"), QString::fromUtf8("خامسة"), 1, 1);
}

void DossierTest::TearDown()
{
    definit_panneau_versements({});
    YearTest::TearDown();
}

}  // namespace testsupport
