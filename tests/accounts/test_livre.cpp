// The book's loads and figures: what each tab lists for a period, what it
// carries forward, the texts of its rows and boxes, and the exact totals,
// credit, debit and balance.

#include "accounts/livre.h"
#include "accounts/livre_fixture.h"
#include "shared/etat.h"
#include "shared/listes.h"

#include <limits>

using platform::Money;
using namespace Qt::StringLiterals;

namespace {

using testsupport::cents;

class Book : public testsupport::LivreTest {
protected:
    LivreCaisse charge(const QString& debut, const QString& fin)
    {
        platform::Result<LivreCaisse> l = charge_livre(db(), debut, fin);
        EXPECT_TRUE(l.ok()) << l.error().description.toStdString();
        return l.ok() ? l.value() : LivreCaisse();
    }
    static QStringList dates(const OngletLivre& o)
    {
        QStringList d;
        for (const LigneLivre& l : o.lignes)
            d.append(l.Date);
        return d;
    }
};

}  // namespace

TEST_F(Book, EachTabListsItsPeriodByDateThenNumberAndCarriesForwardTheDaysBefore)
{
    const LivreCaisse l = charge(u"2023-04-09"_s, u"2023-04-10"_s);
    struct Cas {
        Onglet onglet;
        qint64 report, somme;
        QStringList dates;
    };
    const Cas cas[] = {
        {Onglet::Frais, 100000, 223450, {u"2023-04-09"_s, u"2023-04-09"_s, u"2023-04-09"_s, u"2023-04-10"_s}},
        {Onglet::Avances, 5000, 15000, {u"2023-04-09"_s, u"2023-04-10"_s}},
        {Onglet::AutresRecettes, 10000, 17500, {u"2023-04-09"_s, u"2023-04-10"_s}},
        {Onglet::Salaires, 200000, 250000, {u"2023-04-09"_s}},
        {Onglet::AutresDepenses, 4000, 13500, {u"2023-04-09"_s, u"2023-04-10"_s}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(int(c.onglet));
        const OngletLivre& o = l.de(c.onglet);
        EXPECT_EQ(o.report, cents(c.report));
        EXPECT_EQ(o.somme, cents(c.somme));
        EXPECT_EQ(o.total(), cents(c.report + c.somme));
        EXPECT_EQ(dates(o), c.dates);
    }
    // Same date: the receipt numbers' order (BENALI, the deleted pupil, O'HARA).
    const LignesLivre& frais = l.de(Onglet::Frais).lignes;
    EXPECT_EQ(frais[0].cle, eleve1);
    EXPECT_EQ(frais[2].cle, eleve2);

    // The first day of the book carries nothing forward; the last day alone
    // carries everything before it.
    const LivreCaisse premier = charge(u"2023-04-08"_s, u"2023-04-08"_s);
    for (const Onglet o : onglets_livre)
        EXPECT_EQ(premier.de(o).report, Money()) << int(o);
    const LivreCaisse dernier = charge(u"2023-04-10"_s, u"2023-04-10"_s);
    EXPECT_EQ(dernier.de(Onglet::Frais).report, cents(100000 + 223450 - 20000));
    EXPECT_EQ(dates(dernier.de(Onglet::Salaires)), QStringList());
    EXPECT_EQ(dernier.de(Onglet::Salaires).total(), cents(450000));
}

TEST_F(Book, RowsShowTheirCellsAndKeepOneKeyPerRowWhenThePersonIsGone)
{
    etat().langue = 1;  // the book shows the Latin names in Arabic too
    const LivreCaisse l = charge(u"2023-04-09"_s, u"2023-04-10"_s);
    const auto cellules = [&](Onglet o) {
        QList<QStringList> c;
        int n = 0;
        for (const LigneLivre& ligne : l.de(o).lignes)
            c.append(cellules_livre(o, ligne, ++n));
        return c;
    };
    const auto cles = [&](Onglet o) {
        std::vector<std::optional<qint32>> c;
        for (const LigneLivre& ligne : l.de(o).lignes)
            c.push_back(ligne.cle);
        return c;
    };

    // The deleted pupil's payment is listed, without names, with its class.
    EXPECT_EQ(cellules(Onglet::Frais),
              (QList<QStringList>{
                  {u"  1"_s, u"09/04/2023"_s, u" BENALI"_s, u" Omar"_s, u" 6A"_s, u"1 234.50 "_s},
                  {u"  2"_s, u"09/04/2023"_s, QString(), QString(), u" 6A"_s, u" 500.00 "_s},
                  {u"  3"_s, u"09/04/2023"_s, u" O'HARA"_s, u" Lina"_s, u" 6A"_s, u" 300.00 "_s},
                  {u"  4"_s, u"10/04/2023"_s, u" O'HARA"_s, u" Lina"_s, u" 6A"_s, u" 200.00 "_s},
              }));
    EXPECT_EQ(cles(Onglet::Frais), (std::vector<std::optional<qint32>>{eleve1, std::nullopt, eleve2, eleve2}));

    // Categories by q (3 is none of the three); Arabic letters as stored.
    EXPECT_EQ(cellules(Onglet::AutresRecettes),
              (QList<QStringList>{
                  {u"  1"_s, u"09/04/2023"_s, u" حداد"_s, u" Yacine"_s, u" Autre"_s, u" 150.00 "_s},
                  {u"  2"_s, u"10/04/2023"_s, u" SAIDI"_s, u" Nadia"_s, u" Adminstratif"_s, u" 25.00 "_s},
              }));
    EXPECT_EQ(categorie_livre(0), u" Enseignant"_s);
    EXPECT_EQ(categorie_livre(2), u" Ag. service"_s);

    // The expense of the agent who is gone: its object, no names, no key.
    EXPECT_EQ(cellules(Onglet::AutresDepenses),
              (QList<QStringList>{
                  {u"  1"_s, u"09/04/2023"_s, u" SAIDI"_s, u" Nadia"_s, u"Fournitures"_s, u" 60.00 "_s},
                  {u"  2"_s, u"10/04/2023"_s, QString(), QString(), u"Craies"_s, u" 75.00 "_s},
              }));
    EXPECT_EQ(cles(Onglet::AutresDepenses), (std::vector<std::optional<qint32>>{agent1, std::nullopt}));
    EXPECT_EQ(cellules(Onglet::Salaires).value(0).value(4), u"04/2023"_s);
}

// Pupils' numbers near each other are looked up in a table by number, others
// in a hash: either way every row finds its names, whatever the numbers a
// file holds (far apart, negative, at the ends of the range).
TEST_F(Book, EveryRowFindsItsNamesWhateverThePupilsNumbers)
{
    const qint64 cas[] = {-3, 5'000'000, std::numeric_limits<qint32>::max(),
                          std::numeric_limits<qint64>::min() + 1, std::numeric_limits<qint64>::max()};
    qint64 avant = eleve2;
    for (const qint64 num : cas) {
        SCOPED_TRACE(num);
        ASSERT_TRUE(db().execute(u"UPDATE EFFECTIF SET Num = ? WHERE Num = ?"_s, {num, avant}).ok());
        ASSERT_TRUE(db().execute(u"UPDATE Frais_Scol SET num_eleve = ? WHERE num_eleve = ?"_s, {num, avant}).ok());
        avant = num;
        const LivreCaisse l = charge(u"2023-04-09"_s, u"2023-04-10"_s);
        QStringList noms;
        int n = 0;
        for (const LigneLivre& ligne : l.de(Onglet::Frais).lignes)
            noms.append(cellules_livre(Onglet::Frais, ligne, ++n).value(2));
        EXPECT_EQ(noms, (QStringList{u" BENALI"_s, QString(), u" O'HARA"_s, u" O'HARA"_s}));
    }
}

TEST_F(Book, CreditDebitAndBalanceComeFromTheTotalsAndLeaveTheAdvancesOut)
{
    const LivreCaisse l = charge(u"2023-04-09"_s, u"2023-04-10"_s);
    EXPECT_EQ(l.credit(), cents(323450 + 27500));
    EXPECT_EQ(l.debit(), cents(450000 + 17500));
    EXPECT_EQ(l.solde(), cents(323450 + 27500 - 450000 - 17500));

    // A large advance changes its own line only.
    addPayment(eleve1, cents(9900000), true, u"2023-04-09"_s);
    const LivreCaisse avec = charge(u"2023-04-09"_s, u"2023-04-10"_s);
    EXPECT_EQ(avec.de(Onglet::Avances).total(), cents(20000 + 9900000));
    EXPECT_EQ(avec.credit(), l.credit());
    EXPECT_EQ(avec.solde(), l.solde());
}

TEST_F(Book, ARowWithoutDateFallsInNoPeriodNorInTheCarriedForwardAmount)
{
    ASSERT_TRUE(db().execute(u"UPDATE Depenses SET Date = NULL WHERE ref = 'Craies'"_s).ok());
    const LivreCaisse l = charge(u"2023-04-09"_s, u"2023-04-10"_s);
    EXPECT_EQ(l.de(Onglet::AutresDepenses).lignes.size(), 1u);
    EXPECT_EQ(l.de(Onglet::AutresDepenses).total(), cents(4000 + 6000));
    const LivreCaisse tard = charge(u"2024-01-01"_s, u"2024-01-01"_s);
    EXPECT_EQ(tard.de(Onglet::AutresDepenses).report, cents(4000 + 6000));
}

namespace {

// A year of a few rows that a test writes itself.
class Chiffres : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        eleve = addPupil(addClass(u"5B"_s), u"NAIT"_s);
    }
    LivreCaisse jour(const QString& iso)
    {
        platform::Result<LivreCaisse> l = charge_livre(db(), iso, iso);
        EXPECT_TRUE(l.ok());
        return l.ok() ? l.value() : LivreCaisse();
    }
    qint32 eleve = 0;
};

}  // namespace

// A negative sum hidden while it counted left columns that did not add up:
// every figure that counts shows, with its sign.
TEST_F(Chiffres, ANegativeSumOrCarriedForwardShowsWithItsSignAndCountsInTheTotal)
{
    // Fees: 2 000.00 carried forward, a day summing -500.
    addPayment(eleve, cents(200000), false, u"2023-04-08"_s);
    addPayment(eleve, cents(-50000), false, u"2023-04-09"_s);
    // Salaries: -300 carried forward, a day of 1 000.
    const qint32 a = addAgent(u"KACI"_s);
    addMovement(a, Livre::Depenses, cents(-30000), 1, u"2023-04-08"_s, u"03/2023"_s);
    addMovement(a, Livre::Depenses, cents(100000), 1, u"2023-04-09"_s, u"04/2023"_s);

    const LivreCaisse l = jour(u"2023-04-09"_s);
    const OngletLivre& frais = l.de(Onglet::Frais);
    EXPECT_EQ(texte_non_nul_livre(frais.somme), u"- 500.00 "_s);
    EXPECT_EQ(texte_non_nul_livre(frais.total()), u"1 500.00 "_s);
    const OngletLivre& salaires = l.de(Onglet::Salaires);
    EXPECT_EQ(texte_non_nul_livre(salaires.report), u"- 300.00 "_s);
    EXPECT_EQ(texte_non_nul_livre(salaires.total()), u" 700.00 "_s);
    EXPECT_EQ(l.credit(), cents(150000));
    EXPECT_EQ(l.debit(), cents(70000));
    EXPECT_EQ(texte_non_nul_livre(l.solde()), u" 800.00 "_s);
}

// The carried-forward sum rounded each stored amount in SQL, the rows in C++
// through its decimal text: 2.675 stored (a little below) counted 2.67 in the
// one and 2.68 in the other. Both now take the same hundredths.
TEST_F(Chiffres, RowsAndCarriedForwardSumsRoundEachStoredAmountAlike)
{
    ASSERT_TRUE(
        db().execute(u"INSERT INTO Frais_Scol (Num_recu, num_eleve, num_classe, Cycle, Date, montant, Objet) "
                     "VALUES (1, ?, 1, 1, '2023-04-08', 2.675, ''), (2, ?, 1, 1, '2023-04-09', 2.675, '')"_s,
                     {eleve, eleve})
            .ok());
    const OngletLivre frais = jour(u"2023-04-09"_s).de(Onglet::Frais);
    ASSERT_EQ(frais.lignes.size(), 1u);
    EXPECT_EQ(frais.report, *frais.lignes.at(0).montant);
    EXPECT_EQ(frais.total(), frais.somme + frais.somme);
}

// Amounts a file may hold (put back from an old copy) whose sum leaves what
// Money holds: the load says so, nothing shows a wrapped figure.
TEST_F(Chiffres, ASumBeyondTheRangeIsAnOverflowError)
{
    ASSERT_TRUE(
        db().execute(u"INSERT INTO Frais_Scol (Num_recu, num_eleve, num_classe, Cycle, Date, montant, Objet) "
                     "VALUES (1, ?, 1, 1, '2023-04-09', 5e16, ''), (2, ?, 1, 1, '2023-04-09', 5e16, '')"_s,
                     {eleve, eleve})
            .ok());
    for (const QString& debut : {u"2023-04-09"_s, u"2023-04-10"_s}) {  // the period's rows, then carried forward
        const platform::Result<LivreCaisse> l = charge_livre(db(), debut, u"2023-04-10"_s);
        ASSERT_FALSE(l.ok()) << debut.toStdString();
        EXPECT_TRUE(l.error().number == platform::err::Overflow || l.error().description.contains(u"overflow"_s))
            << l.error().description.toStdString();
    }
}

TEST_F(Chiffres, BoxTextsFollowTheirRules)
{
    struct Cas {
        qint64 cents;
        const char* texte;      // carried forward, sub-total, total, credit, debit, balance
        const char* sansBlanc;  // the other receipts' carried-forward box
    };
    const Cas cas[] = {
        {123450, "1 234.50 ", "1 234.50"},
        {-150050, "-1 500.50 ", "-1 500.50"},
        {0, "", ""},
        {5, " .05 ", " .05"},
        {12345678900, "123 456 789.00 ", "123 456 789.00"},
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(texte_non_nul_livre(cents(c.cents)), QString::fromUtf8(c.texte)) << c.cents;
        EXPECT_EQ(texte_non_nul_livre(cents(c.cents), false), QString::fromUtf8(c.sansBlanc)) << c.cents;
    }
}

TEST_F(Chiffres, FortyThousandPaymentsOfTenCentsTotalExactly)
{
    // Written in one statement: the ledger's totals play no part in the book.
    ASSERT_TRUE(
        db().execute(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
                     "INSERT INTO Frais_Scol (Num_recu, num_eleve, num_classe, Cycle, Date, montant, Objet) "
                     "SELECT i, ?, 1, 1, CASE WHEN i <= 20000 THEN '2023-04-08' ELSE '2023-04-09' END, "
                     "0.1, '' FROM n"_s,
                     {eleve})
            .ok());
    const LivreCaisse l = jour(u"2023-04-09"_s);
    EXPECT_EQ(l.de(Onglet::Frais).lignes.size(), 20000u);
    EXPECT_EQ(l.de(Onglet::Frais).report, cents(200000));
    EXPECT_EQ(texte_non_nul_livre(l.de(Onglet::Frais).total()), u"4 000.00 "_s);
}

namespace {
class Dates : public testsupport::VelmoraTest {};
}  // namespace

TEST_F(Dates, ADayOrAPeriodIsCheckedAsCalendarDates)
{
    remplit_jours();
    struct Cas {
        QString du, au;  // au null: a day
        QString refus, titreRefus, titre, debut, fin;
    };
    const Cas cas[] = {
        {u"09/04/2023"_s, {}, {}, {}, u"Journée du Dim  09/04/2023"_s, u"2023-04-09"_s, u"2023-04-09"_s},
        {u" 09/04/2023 "_s, {}, {}, {}, u"Journée du Dim  09/04/2023"_s, u"2023-04-09"_s, u"2023-04-09"_s},
        {u""_s, {}, u"Date incorrecte"_s, u"ATTENTION"_s, {}, {}, {}},
        {u"09/04/2"_s, {}, u"Date incorrecte"_s, u"ATTENTION"_s, {}, {}, {}},
        {u"31/02/2023"_s, {}, u"Date incorrecte"_s, u"ATTENTION"_s, {}, {}, {}},
        {u"09/04/2023"_s,
         u"09/04/2023"_s,
         {},
         {},
         u"Période du  Dim  09/04/2023 au Dim  09/04/2023"_s,
         u"2023-04-09"_s,
         u"2023-04-09"_s},
        // Compared as dates: 31/12/2022 is before 01/01/2023 though its text is not.
        {u"31/12/2022"_s,
         u"01/01/2023"_s,
         {},
         {},
         u"Période du  Sam  31/12/2022 au Dim  01/01/2023"_s,
         u"2022-12-31"_s,
         u"2023-01-01"_s},
        {u"09/04/2023"_s, u"09/04/2"_s, u"Saisie incomplète"_s, u"ATTENTION"_s, {}, {}, {}},
        {u"31/02/2023"_s, u"10/04/2023"_s, u"Date incorrecte"_s, u"ATTENTION"_s, {}, {}, {}},
        {u"09/04/2023"_s, u"30/02/2024"_s, u"Date incorrecte"_s, u"ATTENTION"_s, {}, {}, {}},
        {u"10/04/2023"_s, u"09/04/2023"_s, u"Dates inversées"_s, u"Velmora"_s, {}, {}, {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE((c.du + u" | "_s + c.au).toStdString());
        const ChoixDates r = c.au.isNull() ? choix_journee(c.du) : choix_periode(c.du, c.au);
        EXPECT_EQ(r.refus, c.refus);
        EXPECT_EQ(r.titre_refus, c.titreRefus);
        EXPECT_EQ(r.titre, c.titre);
        EXPECT_EQ(r.debut, c.debut);
        EXPECT_EQ(r.fin, c.fin);
    }
}

TEST_F(Dates, TheAdvancesLineNamesTheTwoYearsAfterTheOpenOne)
{
    EXPECT_EQ(legende_avances(-1, 2023), u" (+) Avances sur année 2024_2025"_s);
    // Its words and years as written; the marks that keep their order aside.
    EXPECT_EQ(testsupport::withoutIsolates(legende_avances(1, 2023)), u"   تـسـبـيـق للـسـنـة    2024_2025"_s);
}
