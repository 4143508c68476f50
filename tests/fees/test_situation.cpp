// What the fees and advances windows list and total, read from a year built
// through the data layer.

#include "data/eleves.h"
#include "fees/situation.h"
#include "support/year_fixture.h"

using platform::Money;
using namespace Qt::StringLiterals;

namespace {

// Whole units to cents: unites(1000) is 100000 cents.
Money unites(qint64 n)
{
    return Money::fromCents(n * 100);
}

// Year fixture for the situation tests; rows are written through the data layer.
class Situation : public testsupport::YearTest {
protected:
    // "nom prenom" in the order returned, so list order can be compared directly.
    QStringList noms(const std::vector<Eleve>& eleves)
    {
        QStringList n;
        for (const Eleve& e : eleves)
            n.append(e.nom + u' ' + e.prenom);
        return n;
    }
    // Sets the Arabic surname of a pupil. A failed ASSERT here only leaves this helper; the test
    // goes on.
    void arabe(qint32 eleve, const QString& a_Nom)
    {
        ASSERT_TRUE(db().execute(u"UPDATE EFFECTIF SET a_Nom = ? WHERE Num = ?"_s, {a_Nom, eleve}).ok());
    }
};

// Strings are compared exactly, padding and trailing space included. A zero total gives two empty
// strings. A count of zero or below, or a negative total, gives no average.
TEST(SituationTexts, AmountsShowGroupsOfThreeAndTheHundredthsTheyHave)
{
    struct Cas {
        Money total;
        qint64 n;
        // Each case holds a total, a pupil count, and the expected amount and average texts.
        QString montant, moyenne;
    } cas[] = {
        {unites(1000), 4, u" 1 000 "_s, u"  250 "_s},
        {unites(1000), 3, u" 1 000 "_s, u"  333.33 "_s},
        {unites(0), 3, QString(), QString()},
        // A deduction past what was paid shows with its sign; no average.
        {unites(-40), 2, u"-  40 "_s, QString()},
        {Money::fromCents(-150050), 2, u"- 1 500.50 "_s, QString()},
        {unites(1000), 0, u" 1 000 "_s, QString()},
        {unites(1000), -2, u" 1 000 "_s, QString()},
        {Money::fromCents(250), 2, u"  2.50 "_s, u"  1.25 "_s},
        {Money::fromCents(10), 1, u"  .10 "_s, u"  .10 "_s},
        {unites(5), 2, u"  5 "_s, u"  2.50 "_s},
        // 2.495 is rounded once, half up.
        {Money::fromCents(499), 2, u"  4.99 "_s, u"  2.50 "_s},
        {Money::fromCents(150050), 1, u" 1 500.50 "_s, u" 1 500.50 "_s},
        {Money::fromCents(300100), 2, u" 3 001 "_s, u" 1 500.50 "_s},
        {unites(16777217), 1, u"16 777 217 "_s, u"16 777 217 "_s},  // single precision shows ...216
        {Money::fromCents(10006929450), 45, u"100 069 294.50 "_s, u"2 223 762.10 "_s},
        {unites(1234567890), 7, u"1 234 567 890 "_s, u"176 366 841.43 "_s},
    };
    // The cents and the count are streamed so that a failure names its case.
    for (const Cas& c : cas) {
        EXPECT_EQ(texte_montant_non_nul(c.total), c.montant) << c.total.cents();
        EXPECT_EQ(texte_moyenne(c.total, c.n), c.moyenne) << c.total.cents() << " / " << c.n;
    }
    // A recapitulation cell shows what it holds, a negative sum too.
    EXPECT_EQ(texte_montant(unites(-1500)), u"- 1 500 "_s);
    EXPECT_EQ(texte_montant(Money::fromCents(-150050)), u"- 1 500.50 "_s);
}

// 400 rows of 100 pupils plus two rows of 5 give 40010. The row not found carries 0, so it changes
// neither sum.
TEST(SituationTexts, TheTotalsLineAddsTheFoundRowsAndTheirAmounts)
{
    std::vector<LigneClasse> lignes;
    // 40,000 pupils: past a 16-bit count.
    for (int i = 0; i < 400; ++i)
        lignes.push_back({i + 1, true, u"C"_s, 100, 1, Money::fromCents(4194304'01)});
    lignes.push_back({900, true, u"Zero"_s, 5, 1, Money()});
    lignes.push_back({901, true, u"Neg"_s, 5, 2, unites(-700)});
    lignes.push_back({902, false, QString(), 0, 0, Money()});
    const TotauxClasses t = totaux_classes(lignes);
    EXPECT_EQ(t.effectif, 40010);
    // 400 x 4,194,304.01, far past where single precision keeps units, and
    // the class a deduction left below 0.
    EXPECT_EQ(t.total, Money::fromCents(4194304'01LL * 400 - 700'00));
    EXPECT_EQ(texte_montant_non_nul(t.total), u"1 677 720 904 "_s);
}

// Rows come back in the order of the numbers given, leading spaces allowed. An unknown number
// (999) gives a row marked not found that keeps its number.
TEST_F(Situation, ClassRowsFollowTheListsAndLeaveAMissingClassBlank)
{
    const qint32 a = addClass(u"5 AP 1"_s, 1, 1);
    const qint32 b = addClass(u"1 AM 1"_s, 2, 1);
    addPayment(addPupil(a, u"A"_s), unites(600));
    addPayment(addPupil(a, u"B"_s), unites(400));
    addPayment(addPupil(b, u"C"_s), unites(90), true);

    const QStringList numeros{u" %1"_s.arg(b), u" 999"_s, u" %1"_s.arg(a)};
    const std::vector<LigneClasse> frais = lignes_classes(db(), Sorte::Frais, numeros).value();
    ASSERT_EQ(frais.size(), 3u);
    EXPECT_TRUE(frais[0].trouvee);
    EXPECT_EQ(frais[0].denom, u"1 AM 1"_s);
    EXPECT_EQ(frais[0].Cycle, 2);
    // Class b's only payment is an advance, so its fees total is zero, while class a has no
    // advance.
    EXPECT_EQ(frais[0].total, Money());
    EXPECT_FALSE(frais[1].trouvee);
    EXPECT_EQ(frais[1].Num, 999);
    EXPECT_EQ(frais[2].Nombre, 2);
    EXPECT_EQ(frais[2].total, unites(1000));

    const std::vector<LigneClasse> avances = lignes_classes(db(), Sorte::Avance, numeros).value();
    EXPECT_EQ(avances[0].total, unites(90));
    EXPECT_EQ(avances[2].total, Money());
}

// The struck-off pupil (the one given a date) is left out. The rest sort as if case and accents
// were absent, so both spellings of Élodie come before ÉMILE and Zoé.
TEST_F(Situation, PupilsOnTheRollSortByNameWithoutRegardToCaseOrAccents)
{
    const qint32 c = addClass(u"6 AP"_s);
    addPupil(c, u"Zoé"_s);
    addPupil(c, u"ÉMILE"_s);
    addPupil(c, u"Élodie"_s);
    addPupil(c, u"elodie"_s);
    addPupil(c, u"Aaron"_s, u"Ali"_s, u"2024/01/10"_s);  // struck off
    const std::vector<Eleve> e = eleves_situation(db(), Sorte::Frais, c, false).value();
    EXPECT_EQ(noms(e), (QStringList{u"elodie Ali"_s, u"Élodie Ali"_s, u"ÉMILE Ali"_s, u"Zoé Ali"_s}));
}

// Sorted by amount, a pupil with no payment counts as zero and comes first. The three fees of 500
// are ordered by Latin surname and then first name. The Arabic names are set so they exist but are
// not what decides the order.
TEST_F(Situation, ByAmountTheSmallestComeFirstAndTiesGoByTheLatinNames)
{
    const qint32 c = addClass(u"6 AP"_s);
    struct P {
        const char *nom, *prenom, *a_Nom;
        qint64 frais, avance;
    } pupils[] = {
        {"Brahimi", "Sara", "أحمد", 500, 10}, {"Amrani", "Yacine", "ياسين", 500, 30},
        {"Amrani", "Lina", "لينة", 500, 20},  {"Cherif", "Omar", "بلال", 200, 40},
        {"Dali", "Nour", "ثامر", 0, 0},
    };
    for (const P& p : pupils) {
        const qint32 n = addPupil(c, QString::fromUtf8(p.nom), QString::fromUtf8(p.prenom));
        arabe(n, QString::fromUtf8(p.a_Nom));
        if (p.frais)
            addPayment(n, unites(p.frais));
        if (p.avance)
            addPayment(n, unites(p.avance), true);
    }
    EXPECT_EQ(
        noms(eleves_situation(db(), Sorte::Frais, c, true).value()),
        (QStringList{u"Dali Nour"_s, u"Cherif Omar"_s, u"Amrani Lina"_s, u"Amrani Yacine"_s, u"Brahimi Sara"_s}));
    // Advances order the same pupils differently: 0, 10, 20, 30, 40.
    EXPECT_EQ(
        noms(eleves_situation(db(), Sorte::Avance, c, true).value()),
        (QStringList{u"Dali Nour"_s, u"Brahimi Sara"_s, u"Amrani Lina"_s, u"Amrani Yacine"_s, u"Cherif Omar"_s}));
}

// Parti pays 10000001 in cycle 1 and is then struck off. Passé pays 6777216 in cycle 1, moves to a
// cycle 2 class, then pays 0.25. Cycle 1 keeps both sums: 10000001 + 6777216 = 16777217.
TEST_F(Situation, TheRecapitulationCountsEachPaymentUnderItsStoredCycle)
{
    const qint32 primaire = addClass(u"5 AP"_s, 1);
    const qint32 moyen = addClass(u"1 AM"_s, 2);
    addClass(u"1 AS"_s, 3);
    const qint32 parti = addPupil(primaire, u"Parti"_s);
    addPayment(parti, unites(10000001));
    ASSERT_TRUE(radie_eleve(db(), parti, {u"2024/01/10"_s, u"10/01/2024"_s, u"Départ"_s, 1}).ok());
    const qint32 passe = addPupil(primaire, u"Passé"_s);
    addPayment(passe, unites(6777216));
    ASSERT_TRUE(change_classe(db(), passe, moyen).ok());
    addPayment(passe, Money::fromCents(25));
    addPayment(addPupil(moyen, u"Avance"_s), unites(70), true);

    const Recapitulatif frais = recapitulatif(db(), Sorte::Frais).value();
    ASSERT_TRUE(frais[0].has_value());
    EXPECT_EQ(*frais[0], unites(16777217));
    EXPECT_EQ(frais[1], Money::fromCents(25));
    // A cycle with no payment is empty, not zero.
    EXPECT_FALSE(frais[2].has_value());  // no payment in cycle 3
    EXPECT_EQ(texte_montant(total_recapitulatif(frais)), u"16 777 217.25 "_s);

    const Recapitulatif avances = recapitulatif(db(), Sorte::Avance).value();
    EXPECT_FALSE(avances[0].has_value());
    EXPECT_EQ(avances[1], unites(70));
}

}  // namespace
