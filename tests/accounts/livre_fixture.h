/*
 * Test fixture that fills a year with a known book of receipts and expenses, so print and load
 * tests start from the same figures. SetUp first runs the year fixture, then adds one class, three
 * pupils and their fee payments and advances, and three agents and their movements. It then
 * deletes one pupil and one agent directly in SQL, which leaves rows that name no one. The ids of
 * the class, the two remaining pupils and the two remaining agents are kept in fields for the
 * tests to use.
 */
#pragma once

// A year for the book of receipts and expenses: fee payments, advances,
// other receipts, salaries and other expenses on 08/04, 09/04 and 10/04/2023,
// a payment whose pupil was deleted and an expense whose agent is gone (both
// removed behind the data layer's back, since it refuses to delete a pupil or
// an agent that rows name).

#include "support/year_fixture.h"

#include <QString>

namespace testsupport {

class LivreTest : public YearTest {
protected:
    void SetUp() override
    {
        // The base setup runs before any row is added, because every helper call below writes
        // through the year fixture it prepares.
        YearTest::SetUp();
        using platform::Money;
        // Amounts are given in cents: m(123450) is 1 234.50 and m(5000) is 50.00.
        const auto m = [](qint64 cents) { return Money::fromCents(cents); };
        classe = addClass(QStringLiteral("6A"));
        eleve1 = addPupil(classe, QStringLiteral("BENALI"), QStringLiteral("Omar"));
        eleve2 = addPupil(classe, QStringLiteral("O'HARA"), QStringLiteral("Lina"));
        // This pupil gets only a surname and is deleted at the end, so its 500.00 payment of 09/04
        // stays behind with no pupil.
        const qint32 parti = addPupil(classe, QStringLiteral("PARTI"));

        // The boolean separates fee payments (false) from advances (true). Fees total 1 000.00 + 1
        // 234.50 + 500.00 + 300.00 + 200.00 = 3 234.50, and advances 50.00 + 70.00 + 80.00 =
        // 200.00.
        addPayment(eleve1, m(100000), false, QStringLiteral("2023-04-08"));
        addPayment(eleve1, m(123450), false, QStringLiteral("2023-04-09"));
        addPayment(parti, m(50000), false, QStringLiteral("2023-04-09"));
        addPayment(eleve2, m(30000), false, QStringLiteral("2023-04-09"));
        addPayment(eleve2, m(20000), false, QStringLiteral("2023-04-10"));
        addPayment(eleve1, m(5000), true, QStringLiteral("2023-04-08"));
        addPayment(eleve2, m(7000), true, QStringLiteral("2023-04-09"));
        addPayment(eleve1, m(8000), true, QStringLiteral("2023-04-10"));

        // A single Agent value is reused: the second addAgent takes the changed nom, prenom and q.
        // The two agents get different q values, so the Statut column of other receipts prints a
        // different label for each.
        Agent a;
        a.nom = QStringLiteral("SAIDI");
        a.prenom = QStringLiteral("Nadia");
        a.q = 1;
        agent1 = addAgent(a);
        a.nom = QStringLiteral("حداد");
        a.prenom = QStringLiteral("Yacine");
        a.q = 3;
        agent2 = addAgent(a);
        const qint32 disparu = addAgent(QStringLiteral("DISPARU"));

        // The fifth argument is 1 only for the two salary rows, whose ref holds the period. Other
        // receipts come to 100.00 + 150.00 + 25.00 = 275.00, salaries to 2 000.00 + 2 500.00, and
        // other expenses to 40.00 + 60.00 + 75.00.
        addMovement(agent1, Livre::Recettes, m(10000), 0, QStringLiteral("2023-04-08"),
                    QStringLiteral("Rembours."));
        addMovement(agent2, Livre::Recettes, m(15000), 0, QStringLiteral("2023-04-09"),
                    QStringLiteral("Rembours."));
        addMovement(agent1, Livre::Recettes, m(2500), 0, QStringLiteral("2023-04-10"),
                    QStringLiteral("Rembours."));
        addMovement(agent1, Livre::Depenses, m(200000), 1, QStringLiteral("2023-04-08"),
                    QStringLiteral("03/2023"));
        addMovement(agent2, Livre::Depenses, m(250000), 1, QStringLiteral("2023-04-09"),
                    QStringLiteral("04/2023"));
        addMovement(agent1, Livre::Depenses, m(4000), 0, QStringLiteral("2023-04-08"), QStringLiteral("Avance"));
        addMovement(agent1, Livre::Depenses, m(6000), 0, QStringLiteral("2023-04-09"),
                    QStringLiteral("Fournitures"));
        // This expense belongs to the agent deleted below, so a list must still print the row when
        // its agent is missing.
        addMovement(disparu, Livre::Depenses, m(7500), 0, QStringLiteral("2023-04-10"), QStringLiteral("Craies"));

        // The two deletes come only after their rows are written, so the payment and the expense
        // remain and point at a Num that no longer exists in EFFECTIF or Agents.
        EXPECT_TRUE(db().execute(QStringLiteral("DELETE FROM EFFECTIF WHERE Num = ?"), {parti}).ok());
        EXPECT_TRUE(db().execute(QStringLiteral("DELETE FROM Agents WHERE Num = ?"), {disparu}).ok());
    }

    // The ids stay 0 until SetUp has run.
    qint32 classe = 0, eleve1 = 0, eleve2 = 0, agent1 = 0, agent2 = 0;
};

}  // namespace testsupport
