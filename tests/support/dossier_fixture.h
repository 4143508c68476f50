#pragma once

// A year for the pupil's dossier and its read-only twin: the register's
// windows and the payment half as the program builds them, the letter to the
// parents a stand-in that records whom it was asked for, and the class 5AP
// (خامسة) to put pupils in.

#include "support/window_test.h"
#include "support/year_fixture.h"

#include <QList>

namespace testsupport {

class DossierTest : public YearTest {
protected:
    void SetUp() override;
    void TearDown() override;

    qint32 classe = 0;
    QList<qint32> lettres;  // eleve_courant at each letter asked for
};

}  // namespace testsupport
