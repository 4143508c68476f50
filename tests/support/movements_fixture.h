#pragma once

// A year for the movement windows (transfer, strike-off, reinstatement,
// import): their windows registered, the interface in French, each window
// opened by its command on the year as the program opens it.

#include "support/window_test.h"
#include "support/year_fixture.h"

#include <QList>

namespace testsupport {

class MovementsWindowTest : public YearTest {
protected:
    void SetUp() override;

    // The year opened, then the main window's command `command`, which shows
    // the window `name`, driven.
    void show(const QString& command, const QString& name, ModalScript::ProbeDriver driver);

    // The action of the transfer or import window: Avance(3) enabled on an
    // orange SSPanel2, or disabled on a light yellow one (checked).
    static bool ready(const WindowProbe& f);

    // The classes CP, CE and VIDE of cycle 1, with their Arabic names; AMRANI,
    // BENALI and CHERIF on the roll of CP (eleves), DALI on CE's.
    void addClassesAndPupils();

    qint32 cp = 0, ce = 0, dali = 0;
    QList<qint32> eleves;
};

}  // namespace testsupport
