// An agent's account on a year built through the data layer: what the saves
// store and number, what they refuse, the exact totals and balance, and the
// hand-over slots of the entry dialogs.

#include "accounts/compte_agent.h"
#include "frame/connexion_annee.h"
#include "shared/etat.h"
#include "support/year_fixture.h"

using platform::Money;
using namespace Qt::StringLiterals;

namespace {

using testsupport::cents;

// Year fixture for an agent's account. It gives the agent under test a known Num and adds helpers
// that snapshot the tables and render one movement as text.
class CompteAgentTest : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        // Six filler agents are created first so that BENALI gets Num 7, which the "a7" in every
        // expected ligne string relies on.
        for (int i = 1; i <= 6; ++i)
            addAgent(u"AGENT%1"_s.arg(i));
        agent = addAgent(u"BENALI"_s, u"Karim"_s);  // 7
    }

    // Every row of the book and the agents: what a refusal must leave.
    QString tout()
    {
        // Every field of every row of Recettes, Depenses and then Agents, in Num order, is joined
        // with '|'. Two snapshots are therefore equal only if no row was added, removed or
        // changed.
        QStringList t;
        for (const char* sql : {"SELECT * FROM Recettes ORDER BY Num", "SELECT * FROM Depenses ORDER BY Num",
                                "SELECT * FROM Agents ORDER BY Num"}) {
            platform::Recordset r = etat().base_annee.openQuery(QString::fromLatin1(sql)).value();
            for (; !r.eof(); r.moveNext())
                for (int i = 0; i < r.fieldCount(); ++i)
                    t.append(r.value(i).toString());
        }
        return t.join(u'|');
    }

    // A movement is rendered as "Num Date MM/AA amount [ref] c<contrepartie> a<agent>", for
    // example "42 2026-09-05 9/2026 1500.00 [Avance d'août] c0 a7". When lit_mouvement finds no
    // row with that Num, the result is "(aucune)".
    QString ligne(Livre livre, qint32 num)
    {
        const std::optional<Mouvement> m = lit_mouvement(etat().base_annee, livre, num).value();
        if (!m)
            return u"(aucune)"_s;
        // The two-argument arg fills %5 and %6 in one call, so an amount or a ref that contains
        // "%" is not read again as a placeholder.
        return u"%1 %2 %3/%4 %5 [%6] c%7 a%8"_s.arg(m->Num)
            .arg(m->Date)
            .arg(m->MM)
            .arg(m->AA)
            .arg(m->montant.format(u"0.00"_s), m->ref)
            .arg(m->contrepartie)
            .arg(m->num_agent);
    }

    qint32 agent = 0;
};

TEST_F(CompteAgentTest, NewMovementsTakeTheNextNumberOfTheirTableWithTheirKindAndDate)
{
    // Another agent's expenses up to 41: advances and salaries share Depenses.
    for (int i = 1; i <= 41; ++i)
        addMovement(1, Livre::Depenses, cents(100 * i), i % 2);
    openYear();

    // The date is typed as dd/MM/yyyy, stored as yyyy-MM-dd, and gives MM/AA 9/2026. The object is
    // stored without its surrounding blanks.
    const ReponseMouvement avance =
        enregistre_mouvement(Liste::Avances, agent, {u"05/09/2026"_s, u"1500"_s, u"  Avance d'août  "_s});
    ASSERT_TRUE(avance.fait());
    EXPECT_EQ(ligne(Livre::Depenses, 42), u"42 2026-09-05 9/2026 1500.00 [Avance d'août] c0 a7"_s);

    const ReponseMouvement salaire =
        enregistre_mouvement(Liste::Salaires, agent, {u"30/09/2026"_s, u"2 000.50"_s, u" 9/2026"_s});
    ASSERT_TRUE(salaire.fait());
    EXPECT_EQ(salaire.Num, 43);
    EXPECT_EQ(ligne(Livre::Depenses, 43), u"43 2026-09-30 9/2026 2000.50 [9/2026] c1 a7"_s);

    // An empty Recettes starts at 1.
    const ReponseMouvement remboursement = enregistre_mouvement(
        Liste::Remboursements, agent, {u"01/10/2026"_s, u"1,5"_s.replace(u',', u'.'), u"x"_s});
    ASSERT_TRUE(remboursement.fait());
    EXPECT_EQ(ligne(Livre::Recettes, 1), u"1 2026-10-01 10/2026 1.50 [x] c0 a7"_s);

    // The highest deleted, its number comes again.
    ASSERT_TRUE(supprime_mouvement_agent(Liste::Salaires, 43).fait());
    EXPECT_EQ(enregistre_mouvement(Liste::Avances, agent, {u"02/10/2026"_s, u"10"_s, u"y"_s}).Num, 43);
}

TEST_F(CompteAgentTest, TheAccountListsByDateAndSumsEveryAmountExactly)
{
    const qint32 autre = addAgent(u"AUTRE"_s);
    // Thirty receipts of 0.10 over days 1 to 28, so days 1 and 2 get two each, must add up exactly
    // to 3.00.
    for (int i = 0; i < 30; ++i)
        addMovement(agent, Livre::Recettes, cents(10), 0, u"2023-11-%1"_s.arg(i % 28 + 1, 2, 10, QChar(u'0')));
    // This advance is added before the 0.01 one but dated later. The list must put it last, and
    // the two together give exactly 10 000 000.00.
    addMovement(agent, Livre::Depenses, cents(999999999), 0, u"2023-12-01"_s);
    addMovement(agent, Livre::Depenses, cents(1), 0, u"2023-10-01"_s);
    addMovement(agent, Livre::Depenses, cents(250000), 1, u"2023-10-31"_s, u"10/2023"_s);
    // Another agent's expense, which must not appear in this account.
    addMovement(autre, Livre::Depenses, cents(777), 0);
    openYear();

    const CompteAgent c = ouvre_compte_agent(agent).value();
    ASSERT_TRUE(c.agent);
    EXPECT_EQ(c.agent->nom, u"BENALI"_s);
    EXPECT_EQ(c.de(Liste::Remboursements).size(), 30u);
    ASSERT_EQ(c.de(Liste::Avances).size(), 2u);
    EXPECT_EQ(c.de(Liste::Avances).front().Date, u"2023-10-01"_s);  // by date, not by number
    EXPECT_EQ(c.de(Liste::Salaires).size(), 1u);
    // texte_total_agent writes a total with two trailing blanks.
    EXPECT_EQ(texte_total_agent(c.total(Liste::Remboursements)), u"3.00  "_s);
    EXPECT_EQ(texte_total_agent(c.total(Liste::Avances)), u"10 000 000.00  "_s);
    EXPECT_EQ(texte_total_agent(c.total(Liste::Salaires)), u"2 500.00  "_s);
    // Salaries take no part in the balance.
    EXPECT_EQ(c.solde(), cents(300 - 1000000000));
    // The cells of the last advance by date are the day as dd/MM/yyyy, the amount followed by one
    // blank, and the object.
    EXPECT_EQ(cellules_mouvement(c.de(Liste::Avances).back()),
              (QStringList{u"01/12/2023"_s, u"9 999 999.99 "_s, u"Avance"_s}));

    // Worked balances: 500.00 − 1 500.00 prints "-1 000.00  " with its sign, a zero balance prints
    // as empty text, and 1 500.01 − 0 prints "1 500.01  ".
    const struct {
        qint64 remboursements, avances;
        const char* solde;
    } soldes[] = {{50000, 150000, "-1 000.00  "}, {150000, 150000, ""}, {150001, 0, "1 500.01  "}};
    for (const auto& s : soldes)
        EXPECT_EQ(texte_total_agent(calcule_solde_agent(cents(s.remboursements), cents(s.avances))),
                  QString::fromUtf8(s.solde));

    // An agent not on file: no identity, nothing listed.
    const CompteAgent inconnu = ouvre_compte_agent(999).value();
    EXPECT_FALSE(inconnu.agent);
    EXPECT_TRUE(inconnu.de(Liste::Avances).empty());
}

TEST_F(CompteAgentTest, WhatIsNoDayOrNoWholeAmountIsRefusedAndNothingMoves)
{
    addMovement(agent, Livre::Depenses, cents(100));
    openYear();
    // Snapshot taken before any attempt; it is compared once after every refused save.
    const QString avant = tout();
    const struct {
        const char* date;
        const char* montant;
        const char* refus;
    } cas[] = {
        {"31/02/2026", "10", "Date incorrecte"},
        {"29/02/2100", "10", "Date incorrecte"},
        {"12/05/20", "10", "Date incorrecte"},
        {"", "10", "Date incorrecte"},
        {"12/05/2026", "-", "Montant incorrect"},
        {"12/05/2026", ".", "Montant incorrect"},
        {"12/05/2026", "12-5", "Montant incorrect"},
        {"12/05/2026", "", "Saisie incomplète"},
        // Beyond what a stored amount gives back exactly.
        {"12/05/2026", "1000000000000", "Montant incorrect"},
    };
    for (const auto& c : cas) {
        // Each case is tried for every list in listes_compte, so advances, salaries and refunds
        // apply the same checks.
        for (const Liste l : listes_compte) {
            const ReponseMouvement r = enregistre_mouvement(
                l, agent, {QString::fromUtf8(c.date), QString::fromUtf8(c.montant), u"Objet"_s});
            EXPECT_EQ(r.issue, IssueMouvement::Refuse) << c.date << " " << c.montant;
            EXPECT_EQ(r.refus, QString::fromUtf8(c.refus)) << c.date << " " << c.montant;
        }
    }
    // An object longer than its field is refused by the write, not cut.
    const ReponseMouvement long_ =
        enregistre_mouvement(Liste::Avances, agent, {u"12/05/2026"_s, u"1"_s, QString(21, u'x')});
    EXPECT_EQ(long_.issue, IssueMouvement::Echec);
    EXPECT_EQ(long_.erreur.number, 3163);
    EXPECT_EQ(tout(), avant);
}

TEST_F(CompteAgentTest, ACorrectionChangesItsRowOnlyAndARowGoneIsAltered)
{
    const qint32 premiere = addMovement(agent, Livre::Depenses, cents(100000), 0, u"2023-10-01"_s, u"Un"_s);
    const qint32 seconde = addMovement(agent, Livre::Depenses, cents(200000), 0, u"2023-10-02"_s, u"Deux"_s);
    const qint32 salaire = addMovement(agent, Livre::Depenses, cents(300000), 1, u"2023-10-31"_s, u"10/2023"_s);
    openYear();
    const QString un = ligne(Livre::Depenses, premiere);

    // Passing seconde as the last argument corrects that row in place. Its Num stays 2, while
    // date, amount and object are replaced and the object loses its trailing blank.
    ASSERT_TRUE(
        enregistre_mouvement(Liste::Avances, agent, {u"03/11/2023"_s, u"2500.25"_s, u"Deux bis "_s}, seconde)
            .fait());
    EXPECT_EQ(ligne(Livre::Depenses, seconde), u"2 2023-11-03 11/2023 2500.25 [Deux bis] c0 a7"_s);
    EXPECT_EQ(ligne(Livre::Depenses, premiere), un);

    // A salary is no advance: found by its number, it is not this list's.
    EXPECT_FALSE(retrouve_mouvement(Liste::Avances, agent, salaire).value());
    EXPECT_FALSE(retrouve_mouvement(Liste::Salaires, agent + 1, salaire).value());
    ASSERT_TRUE(retrouve_mouvement(Liste::Salaires, agent, salaire).value());

    // Deleted meanwhile: the correction and the deletion say so, nothing is stored.
    ASSERT_TRUE(supprime_mouvement(etat().base_annee, Livre::Depenses, seconde).ok());
    const QString avant = tout();
    EXPECT_EQ(enregistre_mouvement(Liste::Avances, agent, {u"03/11/2023"_s, u"1"_s, u"z"_s}, seconde).issue,
              IssueMouvement::Altere);
    EXPECT_EQ(supprime_mouvement_agent(Liste::Avances, seconde).issue, IssueMouvement::Altere);
    // Aiming a correction at a salary's Num through the Avances list is also reported as Altere,
    // not stored.
    EXPECT_EQ(enregistre_mouvement(Liste::Avances, agent, {u"03/11/2023"_s, u"1"_s, u"z"_s}, salaire).issue,
              IssueMouvement::Altere);
    EXPECT_EQ(tout(), avant);
    EXPECT_EQ(texte_mouvement_altere(), u"Mouvement altéré"_s);
}

TEST_F(CompteAgentTest, SavesStoreAfterAPrintAndNeverInAnEarlierYear)
{
    const qint32 avance = addMovement(agent, Livre::Depenses, cents(100));
    const qint32 remboursement = addMovement(agent, Livre::Recettes, cents(100));
    openYear();
    // The last print of the run holds no save back.
    etat().dernier_etat = u"JILDOC8.RPT"_s;
    ASSERT_TRUE(enregistre_mouvement(Liste::Avances, agent, {u"01/03/2024"_s, u"5"_s, u"a"_s}).fait());

    // An annee_ouverte of 0 stands for an earlier year. New saves, corrections and deletions then
    // all fail with annee_anterieure set, and the snapshot shows nothing written.
    etat().annee_ouverte = 0;
    const QString avant = tout();
    const ReponseMouvement r[] = {
        enregistre_mouvement(Liste::Avances, agent, {u"01/03/2024"_s, u"5"_s, u"a"_s}),
        enregistre_mouvement(Liste::Salaires, agent, {u"01/03/2024"_s, u"5"_s, u"3/2024"_s}),
        enregistre_mouvement(Liste::Remboursements, agent, {u"01/03/2024"_s, u"5"_s, u"a"_s}, remboursement),
        supprime_mouvement_agent(Liste::Avances, avance),
    };
    for (const ReponseMouvement& x : r) {
        EXPECT_EQ(x.issue, IssueMouvement::Echec);
        EXPECT_TRUE(x.annee_anterieure);
    }
    EXPECT_EQ(tout(), avant);
}

TEST_F(CompteAgentTest, TheSlotsCarryAMovementToTheDialogsAndBack)
{
    const qint32 n = addMovement(agent, Livre::Recettes, cents(150000), 0, u"2023-11-05"_s, u"Retour"_s);
    const qint32 zero = addMovement(agent, Livre::Recettes, Money(), 0, u"2023-11-06"_s, u"Rien"_s);
    openYear();
    // Slots 1 to 10 are read back. Each slot must be exactly 40 characters wide, blank-padded, and
    // the list holds them trimmed.
    const auto cases = [] {
        QStringList t;
        for (int i = 1; i <= 10; ++i) {
            EXPECT_EQ(case_mouvement(i).size(), 40) << i;
            t.append(case_mouvement(i).trimmed());
        }
        return t;
    };
    ecrit_case_mouvement(12, u"hors protocole"_s);
    ecrit_case_mouvement(10, u"OK"_s);
    // With no movement, slots 1 to 3 are "0", "1", "0" and slot 7 gets a default date, while the
    // amount and object slots stay empty.
    prepare_cases_mouvement(Liste::Avances, nullptr);
    EXPECT_EQ(cases(), (QStringList{u"0"_s, u"1"_s, u"0"_s, {}, {}, {}, u"15/03/2024"_s, {}, {}, {}}));
    EXPECT_FALSE(reponse_ok());
    prepare_cases_mouvement(Liste::Salaires, nullptr);
    EXPECT_EQ(cases().mid(0, 3), (QStringList{u"0"_s, u"1"_s, u"0"_s}));

    const Mouvement m = *retrouve_mouvement(Liste::Remboursements, agent, n).value();
    // With an existing refund, the first two slots become "1", "0", and slots 7 to 9 carry its
    // date as dd/MM/yyyy, its amount with two decimals and its object.
    prepare_cases_mouvement(Liste::Remboursements, &m);
    EXPECT_EQ(cases(),
              (QStringList{u"1"_s, u"0"_s, {}, {}, {}, {}, u"05/11/2023"_s, u"1500.00"_s, u"Retour"_s, {}}));
    const Mouvement z = *retrouve_mouvement(Liste::Remboursements, agent, zero).value();
    // A zero amount leaves the amount slot blank instead of writing "0.00".
    prepare_cases_mouvement(Liste::Remboursements, &z);
    EXPECT_EQ(case_mouvement(cases::montant).trimmed(), QString());
    EXPECT_EQ(case_mouvement(12).trimmed(), u"hors protocole"_s);

    // A text longer than a slot is cut at 40.
    ecrit_case_mouvement(cases::objet, QString(45, u'é'));
    EXPECT_EQ(saisie_des_cases().ref, QString(40, u'é'));
}

TEST_F(CompteAgentTest, AQueryTheCallerHoldsStillReadsAfterTheAccount)
{
    for (int i = 0; i < 5; ++i)
        addMovement(agent, Livre::Depenses, cents(100 + i));
    openYear();
    // The query is opened before the account is read and a save is made. It must still step
    // through its own five rows, Num 1 to 5 in order, and read exactly five, without the row the
    // save adds.
    platform::Recordset tenue =
        etat().base_annee.openQuery(u"SELECT Num, montant FROM Depenses ORDER BY Num"_s).value();
    ASSERT_TRUE(ouvre_compte_agent(agent).ok());
    ASSERT_TRUE(enregistre_mouvement(Liste::Avances, agent, {u"01/03/2024"_s, u"5"_s, u"a"_s}).fait());
    int lues = 0;
    for (; !tenue.eof(); tenue.moveNext())
        EXPECT_EQ(tenue.value(0).toInt(), ++lues);
    EXPECT_EQ(lues, 5);
}

}  // namespace
