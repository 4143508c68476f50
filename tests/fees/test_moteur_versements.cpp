// The payment engine on a year built through the data layer: what it stores,
// what it refuses, and the totals that follow every write.

#include "data/divisions.h"
#include "data/eleves.h"
#include "fees/moteur_versements.h"
#include "shared/etat.h"
#include "support/year_fixture.h"

#include <map>

using platform::Money;
using namespace Qt::StringLiterals;

namespace {

// Converts whole units to Money through cents: unites(2000) is 200000 cents.
Money unites(qint64 n)
{
    return Money::fromCents(n * 100);
}

// Fixture: two classes, cp and am, with Ali and Sara in cp and Omar in am. Totals are read back
// from EFFECTIF and DIVISIONS through the data layer.
class Moteur : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        cp = addClass(u"CP"_s, 1, 1);
        am = addClass(u"1 AM"_s, 2, 1);
        ali = addPupil(cp, u"Ali"_s);
        sara = addPupil(cp, u"Sara"_s);
        omar = addPupil(am, u"Omar"_s);
    }

    SaisieVersement saisie(MoteurVersements& m, const QString& montant, const QString& date = u"02/10/2023"_s,
                           const QString& objet = u"Frais"_s)
    {
        // Uses the engine's next receipt number and assumes that lookup succeeded.
        return {m.numero_suivant().value(), date, montant, objet};
    }
    Money totalEleve(qint32 eleve, Sorte sorte = Sorte::Frais)
    {
        const Eleve e = *lit_eleve(db(), eleve).value();
        // Frais totals are kept in total_versem and advance totals in total_avance.
        return sorte == Sorte::Frais ? e.total_versem : e.total_avance;
    }
    Money totalClasse(qint32 classe, Sorte sorte = Sorte::Frais)
    {
        const Division d = *lit_division(db(), classe).value();
        return sorte == Sorte::Frais ? d.total_versem : d.total_avance;
    }
    // Every row of the year's payments and totals: what a refusal must leave.
    QString tout()
    {
        // Flattens every column of both payment tables plus the pupils' and classes' totals into
        // one string; equal strings before and after show that a call wrote nothing.
        QStringList t;
        for (const char* sql :
             {"SELECT * FROM Frais_Scol ORDER BY Num_recu", "SELECT * FROM F_Avances ORDER BY Num_recu",
              "SELECT Num, total_versem, total_avance FROM EFFECTIF ORDER BY Num",
              "SELECT Num, total_versem, total_avance FROM DIVISIONS ORDER BY Num"}) {
            platform::Recordset r = db().openQuery(QString::fromLatin1(sql)).value();
            for (; !r.eof(); r.moveNext())
                for (int i = 0; i < r.fieldCount(); ++i)
                    t.append(r.value(i).toString());
        }
        return t.join(u'|');
    }

    qint32 cp = 0, am = 0, ali = 0, sara = 0, omar = 0;
};

TEST_F(Moteur, EveryTotalStaysTheSumOfItsRowsThroughSavesCorrectionsAndDeletions)
{
    MoteurVersements frais(db(), Sorte::Frais);
    MoteurVersements avances(db(), Sorte::Avance);
    // Whole, negative and fractional amounts, on both kinds, with a pupil who
    // changes class half way.
    const struct {
        // For 'c' and 's', recu names the receipt; for 'n' and 't', eleve points to the fixture's
        // pupil id.
        char quoi;  // n new, c correct, s delete, t transfer
        Sorte sorte;
        qint32* eleve;
        const char* montant;
        qint64 recu;
    } pas[] = {
        {'n', Sorte::Frais, &ali, "1500", 0},       {'n', Sorte::Frais, &ali, "0.10", 0},
        {'n', Sorte::Frais, &sara, "-500", 0},      {'n', Sorte::Avance, &sara, "333.33", 0},
        {'n', Sorte::Frais, &omar, "0.20", 0},      {'c', Sorte::Frais, nullptr, "1 500.50 ", 1},
        {'t', Sorte::Frais, &ali, nullptr, 0},      {'n', Sorte::Frais, &ali, "99.99", 0},
        {'c', Sorte::Frais, nullptr, "-0.01", 2},   {'s', Sorte::Frais, nullptr, nullptr, 3},
        {'n', Sorte::Avance, &omar, "12345678", 0}, {'c', Sorte::Avance, nullptr, "0.30", 1},
        {'s', Sorte::Frais, nullptr, nullptr, 4},   {'n', Sorte::Frais, &sara, ".5", 0},
    };
    // Frais receipts in order: 1 Ali 1500, 2 Ali 0.10, 3 Sara -500, 4 Omar 0.20. Ali then moves to
    // am and receipt 5 is his 99.99. Receipt 1 is corrected to 1500.50 and receipt 2 to -0.01;
    // receipts 3 and 4 are deleted. Advance receipt 1 (Sara) is corrected to 0.30, and receipt 2
    // is Omar's 12345678.
    for (const auto& p : pas) {
        MoteurVersements& m = p.sorte == Sorte::Frais ? frais : avances;
        ReponseVersement r;
        switch (p.quoi) {
        case 'n':
            r = m.nouveau(*p.eleve, saisie(m, QString::fromLatin1(p.montant)));
            break;
        case 'c':
            r = m.corrige(
                {QString::number(p.recu), u"03/11/2023"_s, QString::fromLatin1(p.montant), u"Corrigé"_s});
            break;
        case 's':
            r = m.supprime(p.recu);
            break;
        case 't':
            ASSERT_TRUE(change_classe(db(), *p.eleve, am).ok());
            // A transfer produces no response, so the fait() check is skipped.
            continue;
        }
        ASSERT_TRUE(r.fait()) << p.quoi << " " << (p.montant ? p.montant : "") << ": " << r.refus.toStdString()
                              << r.erreur.description.toStdString();
    }
    // Expects no mismatch between any stored total and its rows.
    EXPECT_TRUE(verifie_totaux(db()).value().empty());
    // For each kind, recomputes every pupil's sum from his rows and the grand sum, then compares
    // them with the stored pupil totals and with the two classes' totals added together.
    for (const Sorte s : {Sorte::Frais, Sorte::Avance}) {
        std::map<qint32, qint64> parEleve;
        qint64 tout = 0;
        for (const qint32 e : {ali, sara, omar}) {
            const std::vector<Versement> lignes = versements_eleve(db(), s, e).value();
            for (const Versement& v : lignes) {
                parEleve[e] += v.montant.cents();
                tout += v.montant.cents();
            }
        }
        for (const qint32 e : {ali, sara, omar})
            EXPECT_EQ(totalEleve(e, s).cents(), parEleve[e]);
        EXPECT_EQ((totalClasse(cp, s) + totalClasse(am, s)).cents(), tout);
    }
    // The moved pupil's later payment went to his new class; his first kept its own.
    EXPECT_EQ(lit_versement(db(), Sorte::Frais, 1).value()->num_classe, cp);
    EXPECT_EQ(lit_versement(db(), Sorte::Frais, 1).value()->montant, Money::fromCents(150050));
    // Receipt 5 was written after the transfer, so it takes am and its Cycle, 2.
    const Versement apres = *lit_versement(db(), Sorte::Frais, 5).value();
    EXPECT_EQ(apres.num_classe, am);
    EXPECT_EQ(apres.Cycle, 2);
    // His total went with him; Omar's only payment was deleted.
    EXPECT_EQ(totalClasse(am), Money::fromCents(150050 - 1 + 9999));
}

TEST_F(Moteur, ReceiptNumbersFollowTheHighestKeepGapsAndCountEachKindApart)
{
    MoteurVersements frais(db(), Sorte::Frais);
    MoteurVersements avances(db(), Sorte::Avance);
    // The first number has no leading blank; later ones come back as " 4", " 2" and so on.
    EXPECT_EQ(frais.numero_suivant().value(), u"1"_s);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(frais.nouveau(ali, saisie(frais, u"10"_s)).fait());
    // Advances are numbered apart, so after three frais receipts the advances still start at 1.
    EXPECT_EQ(frais.numero_suivant().value(), u" 4"_s);
    EXPECT_EQ(avances.numero_suivant().value(), u"1"_s);
    ASSERT_TRUE(avances.nouveau(ali, saisie(avances, u"10"_s)).fait());
    EXPECT_EQ(avances.numero_suivant().value(), u" 2"_s);

    ASSERT_TRUE(frais.supprime(3).fait());
    // The next number is the highest existing one plus one. Deleting 3 leaves 2 as the highest, so
    // the next is " 3".
    EXPECT_EQ(frais.numero_suivant().value(), u" 3"_s);
    ASSERT_TRUE(frais.supprime(2).fait());
    EXPECT_EQ(frais.numero_suivant().value(), u" 2"_s);
    ASSERT_TRUE(frais.nouveau(ali, saisie(frais, u"10"_s)).fait());
    ASSERT_TRUE(frais.supprime(1).fait());
    // The gap left in the middle stays.
    EXPECT_EQ(frais.numero_suivant().value(), u" 3"_s);
    EXPECT_FALSE(lit_versement(db(), Sorte::Frais, 1).value().has_value());
    EXPECT_EQ(avances.numero_suivant().value(), u" 2"_s);
}

TEST_F(Moteur, AFractionalPaymentCorrectedAndDeletedMovesTheTotalsExactly)
{
    MoteurVersements m(db(), Sorte::Frais);
    // The fixture payment is receipt 1, so the engine's new one is receipt 2.
    addPayment(ali, unites(200));
    const Money eleve = totalEleve(ali), classe = totalClasse(cp);
    ASSERT_TRUE(m.nouveau(ali, saisie(m, u"1500.50"_s)).fait());
    // A correction typed over the grid's cell, blanks and all.
    const ReponseVersement c = m.corrige({u" 2"_s, u"02/10/2023"_s, u" 2 000 "_s, u"Frais"_s});
    ASSERT_TRUE(c.fait());
    // d is the change made by the correction: 2000 − 1500.50 = 499.50, which is 49950 cents. The
    // blanks in " 2 000 " are accepted.
    EXPECT_EQ(c.d, Money::fromCents(49950));
    EXPECT_EQ(totalEleve(ali) - eleve, unites(2000));
    EXPECT_EQ(totalClasse(cp) - classe, unites(2000));
    const ReponseVersement s = m.supprime(2);
    ASSERT_TRUE(s.fait());
    // Deleting gives back the full amount as a negative d, and both totals return to their values
    // before the new payment.
    EXPECT_EQ(s.d, -unites(2000));
    EXPECT_EQ(totalEleve(ali), eleve);
    EXPECT_EQ(totalClasse(cp), classe);
}

TEST_F(Moteur, BadEntriesAreRefusedWithTheirMessageAndWriteNothing)
{
    MoteurVersements m(db(), Sorte::Frais);
    addPayment(ali, unites(100));
    const QString avant = tout();
    const struct {
        const char* date;
        const char* montant;
        const char* objet;
        const char* refus;
    } cas[] = {
        {"31/02/2023", "100", "", "Date incorrecte"},
        {"29/02/2023", "100", "", "Date incorrecte"},
        {"1/02/2023", "100", "", "Date incorrecte"},
        {"", "100", "", "Date incorrecte"},
        {"02/10/2023", "", "", "Montant omis"},
        {"02/10/2023", "0", "", "Montant omis"},
        {"02/10/2023", "-", "", "Montant omis"},
        {"02/10/2023", ".", "", "Montant omis"},
        {"02/10/2023", " 0.00 ", "", "Montant omis"},
        {"02/10/2023", "12-5", "", "Montant incorrect"},
        {"02/10/2023", "1.234", "", "Montant incorrect"},
        {"02/10/2023", "1,5", "", "Montant incorrect"},
        // Beyond what a stored amount gives back exactly.
        {"02/10/2023", "1000000000000", "", "Montant incorrect"},
        {"02/10/2023", "-12345678901234.56", "", "Montant incorrect"},
        // The date is checked first.
        {"30/02/2023", "", "", "Date incorrecte"},
    };
    for (const auto& c : cas) {
        const SaisieVersement s{m.numero_suivant().value(), QString::fromUtf8(c.date),
                                QString::fromUtf8(c.montant), QString::fromUtf8(c.objet)};
        // Each entry is tried both as a new payment and as a correction of receipt 1; both must be
        // refused with the same message.
        for (const ReponseVersement& r : {m.nouveau(ali, s), m.corrige({u" 1"_s, s.date, s.montant, s.objet})}) {
            EXPECT_EQ(r.issue, Issue::Refuse) << c.date << " " << c.montant;
            EXPECT_EQ(r.refus, QString::fromUtf8(c.refus)) << c.date << " " << c.montant;
        }
    }
    // An object longer than its field: refused, never cut.
    const ReponseVersement long_ = m.nouveau(ali, saisie(m, u"5"_s, u"02/10/2023"_s, QString(26, u'x')));
    // 26 characters is over the object's field, and the entry is refused rather than shortened.
    EXPECT_EQ(long_.issue, Issue::Refuse);
    EXPECT_TRUE(long_.refus.contains(u"objet du versement"_s)) << long_.refus.toStdString();
    // No refusal changed any row or total.
    EXPECT_EQ(tout(), avant);
}

TEST_F(Moteur, ANegativeAmountAndAHostileObjectAreStoredAsTyped)
{
    MoteurVersements m(db(), Sorte::Avance);
    const QString objet = u"  l'\"école\" بن علي %_ "_s;
    // 29/02/2024 is a valid day, since 2024 is a leap year.
    ASSERT_TRUE(m.nouveau(sara, saisie(m, u"-500"_s, u"29/02/2024"_s, objet)).fait());
    const Versement v = *lit_versement(db(), Sorte::Avance, 1).value();
    EXPECT_EQ(v.montant, -unites(500));
    // Stored in ISO form.
    EXPECT_EQ(v.Date, u"2024-02-29"_s);
    // Leading and trailing blanks are removed; the quotes, Arabic text, '%' and '_' are kept.
    EXPECT_EQ(v.Objet, objet.trimmed());
    // The class and Cycle come from the pupil's class.
    EXPECT_EQ(v.num_classe, cp);
    EXPECT_EQ(v.Cycle, 1);
    EXPECT_EQ(totalEleve(sara, Sorte::Avance), -unites(500));
    EXPECT_EQ(totalClasse(cp, Sorte::Avance), -unites(500));
    // An advance moves only the advance totals; the frais total stays zero.
    EXPECT_EQ(totalEleve(sara), Money());
}

TEST_F(Moteur, AMissingReceiptPupilOrClassWritesNothing)
{
    MoteurVersements m(db(), Sorte::Frais);
    // Receipt 1 is Ali's, 2 is Omar's and 3 is the orphan's.
    addPayment(ali, unites(100));
    addPayment(omar, unites(70));
    const qint32 orphelin = addPupil(cp, u"Orphelin"_s);
    addPayment(orphelin, unites(30));
    // The pupil's class gone from under him (the classes window refuses it; a damaged file may not).
    const qint32 ailleurs = addClass(u"Vide"_s, 3, 1);
    // The orphan is moved into a new class, and that class is then deleted, so his row points to a
    // missing division.
    ASSERT_TRUE(db().execute(u"UPDATE EFFECTIF SET classe = ? WHERE Num = ?"_s, {ailleurs, orphelin}).ok());
    ASSERT_TRUE(db().execute(u"DELETE FROM DIVISIONS WHERE Num = ?"_s, {ailleurs}).ok());
    ASSERT_TRUE(db().execute(u"DELETE FROM EFFECTIF WHERE Num = ?"_s, {omar}).ok());
    const QString avant = tout();
    const SaisieVersement s{u" 9"_s, u"02/10/2023"_s, u"50"_s, QString()};
    // Cases: receipt 9 does not exist, Omar's row is deleted, and the orphan's class is missing.
    // Each is tried as a new payment, a correction and a deletion.
    const ReponseVersement cas[] = {
        m.nouveau(omar, s),
        m.nouveau(orphelin, s),
        m.corrige({u" 9"_s, s.date, s.montant, s.objet}),
        m.corrige({u" 2"_s, s.date, s.montant, s.objet}),  // Omar's
        m.corrige({u" 3"_s, s.date, s.montant, s.objet}),  // the orphan's
        m.supprime(9),
        m.supprime(2),
        m.supprime(3),
    };
    for (const ReponseVersement& r : cas)
        EXPECT_EQ(r.issue, Issue::Introuvable) << r.erreur.description.toStdString();
    EXPECT_EQ(tout(), avant);
}

TEST_F(Moteur, AFailureHalfWayLeavesNoRowAndNoTotalMoved)
{
    MoteurVersements m(db(), Sorte::Frais);
    addPayment(ali, unites(100));
    const QString avant = tout();
    // The temporary trigger aborts every update of DIVISIONS, the class-total step, with the
    // message "disque plein".
    ASSERT_TRUE(db().execute(u"CREATE TEMP TRIGGER panne BEFORE UPDATE ON DIVISIONS "
                             "BEGIN SELECT RAISE(ABORT, 'disque plein'); END"_s)
                    .ok());
    const ReponseVersement cas[] = {
        m.nouveau(ali, saisie(m, u"250"_s)),
        m.corrige({u" 1"_s, u"02/10/2023"_s, u"300"_s, QString()}),
        m.supprime(1),
    };
    for (const ReponseVersement& r : cas) {
        EXPECT_EQ(r.issue, Issue::Echec);
        EXPECT_TRUE(r.erreur.description.contains(u"disque plein"_s)) << r.erreur.description.toStdString();
    }
    // Each operation fails with the trigger's message, and the unchanged snapshot shows that no
    // payment row or pupil total written before the failure remained.
    EXPECT_EQ(tout(), avant);
}

TEST_F(Moteur, AnEarlierYearIsRefusedBeforeAnyCheck)
{
    MoteurVersements m(db(), Sorte::Frais);
    addPayment(ali, unites(100));
    const QString avant = tout();
    etat().annee_ouverte = 0;
    // The date "xx" and the empty amount would each be refused on their own. The earlier-year
    // message still wins, which shows that year check runs first.
    for (const ReponseVersement& r : {m.nouveau(ali, {u" 2"_s, u"xx"_s, QString(), QString()}),
                                      m.corrige({u" 1"_s, u"02/10/2023"_s, u"5"_s, QString()}), m.supprime(1)}) {
        EXPECT_EQ(r.issue, Issue::Refuse);
        EXPECT_TRUE(r.annee_anterieure);
        EXPECT_EQ(r.refus, u"Fonction non autorisée sur année antérieure"_s);
    }
    // Restores the open year before the snapshot is compared.
    etat().annee_ouverte = 1;
    EXPECT_EQ(tout(), avant);
}

TEST_F(Moteur, MarksAreWrittenWholeOnlyWhenOneDiffers)
{
    ASSERT_TRUE(
        db().execute(u"UPDATE EFFECTIF SET ech1 = 1, ech2 = NULL, ech12 = NULL WHERE Num = ?"_s, {ali}).ok());
    // Nulls are read as 0, so ech2 and ech12 load as 0 next to ech1 = 1.
    const Echeances chargees = lit_echeances(db(), ali).value();
    EXPECT_EQ(chargees, (Echeances{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Unchanged: nothing written, the Nulls stay.
    EXPECT_FALSE(sauve_echeances(db(), ali, chargees, chargees).value());
    // Saving unchanged marks returned false, and ech2 is still Null.
    EXPECT_TRUE(scalar(u"SELECT ech2 FROM EFFECTIF WHERE Num = ?"_s, {ali}).isNull());
    Echeances cochees = chargees;
    // Index 2 is ech3.
    cochees[2] = 1;  // Oct.
    EXPECT_TRUE(sauve_echeances(db(), ali, chargees, cochees).value());
    // One mark differed, so all twelve were written. ech2 and ech12 now hold 0, and the
    // concatenation reads "10100" instead of being Null.
    EXPECT_EQ(
        scalar(u"SELECT ech1 || ech2 || ech3 || ech4 || ech12 FROM EFFECTIF WHERE Num = ?"_s, {ali}).toString(),
        u"10100"_s);
    // Only Ali's row was written.
    EXPECT_EQ(scalar(u"SELECT ech3 FROM EFFECTIF WHERE Num = ?"_s, {sara}).toInt(), 0);
}

TEST(TextesVersements, CellsDatesAndAmountsAsTheBoxesAndGridsShowThem)
{
    // With the "### ### ###" mask, a whole amount prints with no decimals and a fraction adds
    // ".50"; the ".00" mask always prints two decimals.
    EXPECT_EQ(texte_versement(unites(1500), u"### ### ###"_s), u" 1 500 "_s);
    EXPECT_EQ(texte_versement(Money::fromCents(150050), u"### ### ###"_s), u" 1 500.50 "_s);
    EXPECT_EQ(texte_versement(Money::fromCents(150050), u"### ###.00"_s), u"1 500.50 "_s);
    // texte_saisi gives the plain typed form, with no group spaces and no ".00" on whole amounts;
    // the sign is kept, as in -0.05.
    EXPECT_EQ(texte_saisi(Money::fromCents(150050)), u"1500.50"_s);
    EXPECT_EQ(texte_saisi(-unites(500)), u"-500"_s);
    EXPECT_EQ(texte_saisi(Money::fromCents(-5)), u"-0.05"_s);
    // Only a real day typed as dd/mm/yyyy is converted; 29/02/2023 and text already in ISO form
    // give an empty result.
    EXPECT_EQ(date_stockee(u"29/02/2024"_s), u"2024-02-29"_s);
    EXPECT_FALSE(date_stockee(u"29/02/2023"_s));
    EXPECT_FALSE(date_stockee(u"2024-02-29"_s));
    // Converts a stored ISO day back to dd/mm/yyyy; any text that is not a valid day is returned
    // as it was stored.
    EXPECT_EQ(date_montree(u"2024-02-29"_s), u"29/02/2024"_s);
    // What is no day is shown as stored.
    for (const QString& autre : {u"2023-02-29"_s, u"2024-2-291"_s, u"+024-02-29"_s, QString()})
        EXPECT_EQ(date_montree(autre), autre);
}

}  // namespace
