// Striking pupils off: exit numbers in the order of choice, the exit date in
// both its forms, dossiers deleted with their presence kept, all or nothing
// when a write fails; the check before a dossier is deleted; the list of the
// pupils who left.

#include "data/eleves.h"
#include "data/grand_livre.h"
#include "movements/radiation.h"
#include "support/year_fixture.h"

using platform::Money;
namespace mb = platform::mb;
using namespace Qt::StringLiterals;

namespace {

// Fixture with class CP holding three pupils and class CE holding one (autre). eleves[0] has a fee
// payment. autre has a payment with the third argument true, which the refusal test shows is
// recorded as an advance.
class StrikeOff : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        cp = addClass(u"CP"_s, 1, 1);
        ce = addClass(u"CE"_s, 1, 2);
        for (const QString& nom : {u"AMRANI"_s, u"BENALI"_s, u"CHERIF"_s})
            eleves.append(addPupil(cp, nom));
        autre = addPupil(ce, u"DALI"_s);
        addPayment(eleves[0], Money::fromCents(120000));
        addPayment(autre, Money::fromCents(5000), true);
    }

    // The first arg call fills %1 to %3 with exit date, second date form and reason; the second
    // fills %4 with the exit number. A pupil still on the roll after a reset reads "-|||0".
    QString sortie(qint32 num)
    {
        return u"%1|%2|%3|%4"_s
            .arg(scalar(u"SELECT sortie FROM EFFECTIF WHERE Num = ?"_s, {num}).toString(),
                 scalar(u"SELECT Sortie_bis FROM EFFECTIF WHERE Num = ?"_s, {num}).toString(),
                 scalar(u"SELECT motif_sortie FROM EFFECTIF WHERE Num = ?"_s, {num}).toString())
            .arg(scalar(u"SELECT num_sortie FROM EFFECTIF WHERE Num = ?"_s, {num}).toInt());
    }
    // Nombre counts the pupils of a class still on the roll: CP reads 1 once two of its three
    // pupils have left.
    int nombre(qint32 classe) { return scalar(u"SELECT Nombre FROM DIVISIONS WHERE Num = ?"_s, {classe}).toInt(); }
    // Flattens every value of the five tables into one string, so a failed call can be checked
    // against a snapshot for any change at all. The comparison relies on each query returning rows
    // in the same order both times.
    QString tout()
    {
        QStringList t;
        for (const char* table : {"DIVISIONS", "EFFECTIF", "PRESENTS", "Frais_Scol", "F_Avances"}) {
            platform::Recordset r = db().openQuery(u"SELECT * FROM "_s + QLatin1String(table)).value();
            for (; !r.eof(); r.moveNext())
                for (int i = 0; i < r.fieldCount(); ++i)
                    t.append(r.value(i).toString());
        }
        return t.join(QLatin1Char('|'));
    }
    // gtest builds the streamed message only when the expectation fails, so front() is read only
    // when the list of gaps is not empty.
    void coherent()
    {
        const auto ecarts = verifie_totaux(db());
        ASSERT_TRUE(ecarts.ok());
        EXPECT_TRUE(ecarts.value().empty()) << ecarts.value().front().texte().toStdString();
    }

    // Set by SetUp; zero until then.
    qint32 cp = 0, ce = 0, autre = 0;
    QList<qint32> eleves;
};

TEST_F(StrikeOff, NumbersFollowTheHighestOfTheFileInTheOrderOfChoice)
{
    // The exit numbers already in the file, and the numbers the two chosen pupils get.
    struct Cas {
        const char* quoi;
        // When non-zero, autre is struck off with this number before the chosen pupils, so it
        // becomes the highest in the file.
        int plus_haut;  // held by the pupil of the other class, who left; 0: nobody ever left
        int ancien;     // the first chosen pupil's own number from an earlier strike-off
        int premier, second;
    };
    const Cas cas[] = {
        {"7 le plus haut", 7, 0, 8, 9}, {"aucune sortie", 0, 0, 1, 2}, {"radié à nouveau", 9, 4, 10, 11}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        // Puts every pupil back on the roll and recounts, so each case starts from the same state
        // whatever the previous case wrote.
        ASSERT_TRUE(db().execute(u"UPDATE EFFECTIF SET sortie = '-', num_sortie = 0"_s).ok());
        ASSERT_TRUE(recompte_nombres(db()).ok());
        if (c.plus_haut) {
            ASSERT_TRUE(
                radie_eleve(db(), autre, {u"2023/11/05"_s, u"05/11/2023"_s, u"Départ"_s, c.plus_haut}).ok());
        }
        if (c.ancien) {
            ASSERT_TRUE(
                radie_eleve(db(), eleves[2], {u"2023/10/01"_s, u"01/10/2023"_s, QString(), c.ancien}).ok());
            // Brings the pupil back, so the old number 4 must not lead the numbering: the third
            // case still expects 10 after autre's 9.
            ASSERT_TRUE(reintegre_eleve(db(), eleves[2]).ok());
        }
        // The last of the class chosen first.
        const platform::Result<int> n =
            radie_eleves(db(), {eleves[2], eleves[0]}, u"05/03/2024 "_s, u"  Mutation "_s, false);
        ASSERT_TRUE(n.ok()) << n.error().description.toStdString();
        EXPECT_EQ(n.value(), 2);
        EXPECT_EQ(sortie(eleves[2]), u"2024/03/05|05/03/2024|Mutation|%1"_s.arg(c.premier));
        EXPECT_EQ(sortie(eleves[0]), u"2024/03/05|05/03/2024|Mutation|%1"_s.arg(c.second));
        EXPECT_EQ(sortie(eleves[1]), u"-|||0"_s);
        // Only eleves[1] is left on the roll in CP.
        EXPECT_EQ(nombre(cp), 1);
        coherent();
    }
    // They keep their class and presence; an empty reason is stored empty, not Null.
    ASSERT_TRUE(radie_eleves(db(), {eleves[1]}, u"06/03/2024"_s, u"   "_s, false).ok());
    // Only eleves[1] has an empty reason, since the other two kept "Mutation". The three spaces
    // were trimmed to '' rather than stored as Null.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM EFFECTIF WHERE classe = ? AND motif_sortie = ''"_s, {cp}).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM PRESENTS WHERE classe = ?"_s, {cp}).toInt(), 3);
    EXPECT_EQ(nombre(cp), 0);
}

TEST_F(StrikeOff, DeletedDossiersKeepTheirPresenceAndFreeTheirNumbers)
{
    // With the last argument true, the dossiers are deleted instead of marked.
    const platform::Result<int> n = radie_eleves(db(), {eleves[1], eleves[2]}, u"05/03/2024"_s, QString(), true);
    ASSERT_TRUE(n.ok()) << n.error().description.toStdString();
    EXPECT_EQ(n.value(), 2);
    // Only eleves[0] keeps an EFFECTIF row in CP, while PRESENTS still holds all three.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM EFFECTIF WHERE classe = ?"_s, {cp}).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM PRESENTS WHERE classe = ?"_s, {cp}).toInt(), 3);
    EXPECT_EQ(nombre(cp), 1);
    coherent();
    // The numbers follow the rows there are: those of the deleted dossiers come again.
    ASSERT_TRUE(radie_eleves(db(), {autre}, u"06/03/2024"_s, QString(), false).ok());
    // eleves[0] is still on the roll and the deleted rows are gone, so the highest remaining exit
    // number is 0 and autre gets 1.
    EXPECT_EQ(sortie(autre), u"2024/03/06|06/03/2024||1"_s);
}

TEST_F(StrikeOff, AWriteThatFailsHalfWayLeavesEveryoneOnTheRoll)
{
    // The pupil without payment, deleted meanwhile, is skipped and not counted;
    // then the disk refuses the second pupil's exit.
    ASSERT_TRUE(db().execute(u"DELETE FROM EFFECTIF WHERE Num = ?"_s, {eleves[1]}).ok());
    ASSERT_TRUE(recompte_nombres(db()).ok());
    platform::Result<int> n =
        radie_eleves(db(), {eleves[0], eleves[1], eleves[2]}, u"05/03/2024"_s, QString(), false);
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(n.value(), 2);
    ASSERT_TRUE(db().execute(u"UPDATE EFFECTIF SET sortie = '-', num_sortie = 0"_s).ok());
    ASSERT_TRUE(recompte_nombres(db()).ok());

    // A fourth pupil placed first in the list, so one exit is already written when the trigger
    // fires on eleves[2].
    const qint32 quatrieme = addPupil(cp, u"ELKADI"_s);
    // The abort fires only on the sortie update of eleves[2]. The loop expects the same failure
    // whether dossiers are marked or deleted.
    ASSERT_TRUE(db().execute(u"CREATE TRIGGER panne BEFORE UPDATE OF sortie ON EFFECTIF WHEN NEW.Num = %1 "
                             u"BEGIN SELECT RAISE(ABORT, 'disque plein'); END"_s.arg(eleves[2]))
                    .ok());
    // A class count gone wrong: the recount would mend it, were anything written.
    ASSERT_TRUE(db().execute(u"UPDATE DIVISIONS SET Nombre = 9 WHERE Num = ?"_s, {ce}).ok());
    const QString avant = tout();
    for (const bool supprimer : {false, true}) {
        n = radie_eleves(db(), {quatrieme, eleves[2], eleves[0]}, u"05/03/2024"_s, u"Départ"_s, supprimer);
        ASSERT_FALSE(n.ok());
        // The trigger's message reaches the returned error text.
        EXPECT_NE(n.error().description.indexOf(u"disque plein"_s), -1) << n.error().description.toStdString();
        EXPECT_EQ(tout(), avant);
    }
}

TEST_F(StrikeOff, ADossierStaysWhilePaymentsOrAdvancesNameThePupil)
{
    // eleves[0] now has both a fee payment and an advance. Its expected refusal names only the
    // fees.
    const qint32 les_deux = eleves[0];
    addPayment(les_deux, Money::fromCents(100), true);
    struct Cas {
        qint32 num;
        const char* texte;  // nullptr: may be deleted
    } const cas[] = {
        {les_deux,
         "Le dossier de l'élève AMRANI  Ali ne peut être supprimé\nSuppression des frais de scolarité requise"},
        {autre, "Le dossier de l'élève DALI  Ali ne peut être supprimé\nSuppression des avances requise"},
        {eleves[1], nullptr},
        {9999, nullptr},  // no longer on file: nothing to keep
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.num);
        // The outer Result reports a database error; an empty optional means the dossier may be
        // deleted.
        const platform::Result<std::optional<Boite>> refus = refus_suppression(db(), c.num);
        ASSERT_TRUE(refus.ok());
        ASSERT_EQ(refus.value().has_value(), c.texte != nullptr);
        if (!c.texte)
            continue;
        EXPECT_EQ(refus.value()->texte, QString::fromUtf8(c.texte));
        EXPECT_EQ(refus.value()->style, mb::Critical);
        EXPECT_EQ(refus.value()->titre, u"ATTENTION"_s);
    }
    // A payment made since the window's check: the deletion refuses, nothing changes.
    const QString avant = tout();
    // eleves[1] could be deleted on its own, but les_deux is refused. The whole call fails, and
    // eleves[1] stays too.
    const platform::Result<int> n = radie_eleves(db(), {eleves[1], les_deux}, u"05/03/2024"_s, QString(), true);
    ASSERT_FALSE(n.ok());
    EXPECT_EQ(tout(), avant);
}

TEST_F(StrikeOff, TheExitDateMustBeTypedAndBeARealDay)
{
    // refus is nullptr when the date is accepted.
    struct Cas {
        const char* date;
        const char* refus;
    } const cas[] = {{"", "Date omise"},
                     {"   ", "Date omise"},
                     {"31/02/2024", "Date incorrecte"},
                     {"29/02/2023", "Date incorrecte"},
                     {"31/04/2024", "Date incorrecte"},
                     {"05/13/2024", "Date incorrecte"},
                     {"05/03/", "Date incorrecte"},
                     {"29/02/2024", nullptr},
                     {"05/03/2024", nullptr}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.date);
        const std::optional<Boite> refus = refus_date_sortie(QString::fromUtf8(c.date));
        ASSERT_EQ(refus.has_value(), c.refus != nullptr);
        if (!c.refus)
            continue;
        EXPECT_EQ(refus->texte, QString::fromUtf8(c.refus));
        // Date refusals use the Information style, unlike the Critical one for dossiers.
        EXPECT_EQ(refus->style, mb::Information);
        EXPECT_EQ(refus->titre, u"Velmora"_s);
    }
}

TEST_F(StrikeOff, ThePupilsWhoLeftAreListedByExitDateWithTheirArabicNames)
{
    ASSERT_TRUE(db().execute(u"UPDATE DIVISIONS SET a_denom = 'تحضيري' WHERE Num = ?"_s, {cp}).ok());
    // The fourth argument sets the exit date that orders the list. The fixture's pupils never
    // left, so they are not listed.
    const qint32 janvier = addPupil(cp, u"JANVIER"_s, u"Ali"_s, u"2024/01/10"_s);
    const qint32 novembre = addPupil(ce, u"NOVEMBRE"_s, u"Omar"_s, u"2023/11/05"_s);
    const qint32 sans_classe = addPupil(cp, u"ZERO"_s, u"Nour"_s, u"2024/02/01"_s);
    const qint32 classe_supprimee = addPupil(ce, u"SUPPR"_s, u"Sami"_s, u"2024/02/01"_s);
    ASSERT_TRUE(db().execute(u"UPDATE EFFECTIF SET a_Nom = 'بن علي', a_Prenom = 'عمر', lieu = 'Oran', "
                             u"naiss = '12/03/2015' WHERE Num = ?"_s,
                             {novembre})
                    .ok());
    ASSERT_TRUE(
        db().execute(u"UPDATE EFFECTIF SET naiss = '-', lieu = NULL, a_Nom = NULL WHERE Num = ?"_s, {janvier})
            .ok());
    // Class 0 and an empty birth date each leave an empty cell.
    ASSERT_TRUE(db().execute(u"UPDATE EFFECTIF SET classe = 0, naiss = '' WHERE Num = ?"_s, {sans_classe}).ok());
    // With CE gone, its pupils show the fixed text in the class cell instead of a class name.
    ASSERT_TRUE(db().execute(u"DELETE FROM DIVISIONS WHERE Num = ?"_s, {ce}).ok());

    const platform::Result<std::vector<LigneRadie>> lignes = liste_radies(db());
    ASSERT_TRUE(lignes.ok());
    std::vector<qint32> cles;
    QList<QStringList> cellules;
    for (const LigneRadie& l : lignes.value()) {
        cles.push_back(l.Num);
        cellules.append(l.cellules);
    }
    // Ordered 2023/11/05, then 2024/01/10. The two pupils of 2024/02/01 keep the order in which
    // they were added.
    EXPECT_EQ(cles, (std::vector<qint32>{novembre, janvier, sans_classe, classe_supprimee}));
    const QString insc_nov = scalar(u"SELECT insc FROM EFFECTIF WHERE Num = ?"_s, {novembre}).toString();
    // Cells are: exit date, a space plus insc, class name, place, birth date with 12/03/2015
    // turned into 2015/03/12, the two Arabic names, and a space plus the row rank.
    EXPECT_EQ(cellules.value(0), (QStringList{u"2023/11/05"_s, u" "_s + insc_nov, u"محذوف"_s, u"Oran"_s,
                                              u"2015/03/12"_s, u"عمر"_s, u"بن علي"_s, u" 1"_s}));
    // No birth date ("-"), no birth place, no Arabic surname.
    EXPECT_EQ(cellules.value(1).mid(2),
              (QStringList{u"تحضيري"_s, QString(), u"//"_s, u"Ali"_s, QString(), u" 2"_s}));
    // Class 0 shows nothing; an empty birth date too.
    EXPECT_EQ(cellules.value(2).value(2), QString());
    EXPECT_EQ(cellules.value(2).value(4), QString());
    EXPECT_EQ(cellules.value(3).value(2), u"محذوف"_s);
}

}  // namespace
