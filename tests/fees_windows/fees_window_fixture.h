#pragma once

// The fees window as a user opens it from the main window's command, on a
// year file that the test fills through the data layer.

#include "fees/windows/fenetres_frais.h"
#include "frame/commandes.h"
#include "frame/connexion_annee.h"
#include "platform/money.h"
#include "shared/etat.h"
#include "support/modal_script.h"
#include "support/year_fixture.h"

#include <gtest/gtest.h>

namespace testsupport {

inline platform::Money unites(qint64 n)
{
    return platform::Money::fromCents(n * 100);
}

class FeesWindowTest : public YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        enregistre_fenetres_frais();
        etat().titre_fenetre = QStringLiteral("Velmora - 2023/2024");
        etat().langue = -1;
    }

    // The year as the program opens it, once the test has written its rows.
    void open()
    {
        closeDb();
        ouvre_base_annee();
        ASSERT_TRUE(etat().base_annee.isOpen());
    }
    // Opens the window from the main menu; the driver acts on it and leaves by "Quitter".
    void show(ModalScript::ProbeDriver driver, const QString& commande = QStringLiteral("mnu_Aides"),
              const QString& nom = QStringLiteral("Sit_Soc"))
    {
        ModalScript::expect(nom, std::move(driver));
        ASSERT_TRUE(execute_commande(commande, [] {}));
        flushDeletes();
        ModalScript::verifyAndReset();
    }
};

}  // namespace testsupport
