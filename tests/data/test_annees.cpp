// The INI and DIVISIONS access of the data layer, on a fresh template.

#include "data/annees.h"
#include "data/divisions.h"
#include "data/schema.h"
#include "support/velmora_test.h"

using platform::Database;
using platform::Result;
using platform::Status;

namespace {

// Fixture that builds a fresh template at Velmora_0.mdb with cree_base_modele before each test and
// opens it as base. TearDown closes base before the base fixture's own teardown, so a test that
// closes base must reopen it before it ends.
class TablesTest : public testsupport::VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        // ASSERT_TRUE returns from SetUp as soon as the template cannot be built, so the open
        // below is never attempted on a file that failed.
        ASSERT_TRUE(cree_base_modele(path(QStringLiteral("Velmora_0.mdb"))).ok());
        base = platform::openDatabaseFile(path(QStringLiteral("Velmora_0.mdb")), false).value();
    }
    void TearDown() override
    {
        EXPECT_TRUE(base.close().ok());
        VelmoraTest::TearDown();
    }

    // Reads INI through liste_annees and keeps each row as (annee, nb_classes), in the order
    // liste_annees returns them; an empty schema reads base's own INI. On a failed read the EXPECT
    // records the failure and an empty list comes back, so a comparison with an expected list
    // fails instead of reaching value().
    std::vector<std::pair<int, int>> annees(const QString& schema = {})
    {
        Result<std::vector<AnneeIni>> r = liste_annees(base, schema);
        EXPECT_TRUE(r.ok());
        std::vector<std::pair<int, int>> v;
        if (r.ok())
            for (const AnneeIni& a : r.value())
                v.emplace_back(a.annee, a.nb_classes);
        return v;
    }

    Database base;
};

}  // namespace

TEST_F(TablesTest, YearsAreListedOldestFirstAndFollowWithoutGaps)
{
    // A fresh template holds no year at all.
    EXPECT_TRUE(annees().empty());
    // The first year may be any year of four digits at most.
    ASSERT_TRUE(ajoute_annee(base, 2023, 12).ok());
    ASSERT_TRUE(ajoute_annee(base, 2024, 14).ok());
    const std::vector<std::pair<int, int>> attendu{{2023, 12}, {2024, 14}};
    EXPECT_EQ(annees(), attendu);

    struct Cas {
        int annee;
        int classes;
    };
    // With 2023 and 2024 stored, each case must be refused: 2026 leaves a gap after 2024, 2024 and
    // 2023 are already present, and 2025 follows on but carries -1 classes.
    for (const Cas c : {Cas{2026, 3}, Cas{2024, 3}, Cas{2023, 3}, Cas{2025, -1}}) {
        const Status s = ajoute_annee(base, c.annee, c.classes);
        EXPECT_FALSE(s.ok()) << c.annee << " " << c.classes;
    }
    // A refused year writes nothing, so the list still holds only the two accepted years.
    EXPECT_EQ(annees(), attendu);
}

TEST_F(TablesTest, AYearOutsideFourDigitsIsRefused)
{
    // -1 is below zero, and 10000 and 20234 have five digits. Year 0 is then accepted, so the
    // lower bound includes 0.
    for (const int annee : {-1, 10000, 20234}) {
        const Status s = ajoute_annee(base, annee, 3);
        EXPECT_FALSE(s.ok()) << annee;
    }
    EXPECT_TRUE(annees().empty());
    EXPECT_TRUE(ajoute_annee(base, 0, 1).ok());
}

TEST_F(TablesTest, TheControlDatabaseAttachedToAYearFileTakesItsRowInTheSameTransaction)
{
    ASSERT_TRUE(cree_base_modele(path(QStringLiteral("F2023_24.mdb"))).ok());
    Database annee = platform::openDatabaseFile(path(QStringLiteral("F2023_24.mdb")), false).value();
    // The template is closed here and reached only through the attachment named "controle" until
    // it is reopened at the end for TearDown.
    ASSERT_TRUE(base.close().ok());
    ASSERT_TRUE(annee.attach(path(QStringLiteral("Velmora_0.mdb")), QStringLiteral("controle")).ok());
    {
        Result<platform::Transaction> t = annee.begin();
        ASSERT_TRUE(t.ok());
        // The schema argument sends the insert into the attached file's INI instead of the year
        // file's own.
        ASSERT_TRUE(ajoute_annee(annee, 2023, 5, QStringLiteral("controle")).ok());
        // Not committed: rolled back with the transaction.
    }
    // The transaction was dropped without commit, so the insert made through the attachment was
    // rolled back.
    EXPECT_TRUE(liste_annees(annee, QStringLiteral("controle")).value().empty());
    // A schema text that carries more SQL after the name makes liste_annees return a failed
    // Result.
    EXPECT_FALSE(liste_annees(annee, QStringLiteral("controle; DROP TABLE INI")).ok());
    {
        Result<platform::Transaction> t = annee.begin();
        ASSERT_TRUE(ajoute_annee(annee, 2023, 5, QStringLiteral("controle")).ok());
        ASSERT_TRUE(t.value().commit().ok());
    }
    // The year file's own INI is left alone.
    EXPECT_TRUE(liste_annees(annee).value().empty());
    // Detaching and closing the year file lets base open the template again, and annees() then
    // reads the committed row from the template itself.
    ASSERT_TRUE(annee.detach(QStringLiteral("controle")).ok());
    ASSERT_TRUE(annee.close().ok());
    base = platform::openDatabaseFile(path(QStringLiteral("Velmora_0.mdb")), false).value();
    EXPECT_EQ(annees(), (std::vector<std::pair<int, int>>{{2023, 5}}));
}

TEST_F(TablesTest, AClassIsStoredEmptyWithItsNamesAndANewNumber)
{
    const Result<qint32> a = ajoute_classe(base, {QStringLiteral("5 AP 1"), QStringLiteral("1 س 5 إ "),
                                                  QStringLiteral("1 Année 5 Primaire "), 1, 5, 1});
    ASSERT_TRUE(a.ok());
    // Deleting every class leaves b as the only row for the read below. b's number is still above
    // a's, so numbers are not taken from the rows that remain.
    ASSERT_TRUE(base.execute(QStringLiteral("DELETE FROM DIVISIONS")).ok());
    const Result<qint32> b = ajoute_classe(
        base, {QStringLiteral("Sp_ 1"), QStringLiteral("Sp_ 1"), QStringLiteral("Classe spéciale  1"), 3, 4, 2});
    ASSERT_TRUE(b.ok());
    EXPECT_GT(b.value(), a.value());  // a deleted class's number is never given again

    // The indices below follow this select list: 0 is Num, 3 is long_denom, 4 is Nombre, 5 to 7
    // are Cycle, niveau and ordre, and 8 and 9 are the two totals. A new class starts with Nombre
    // 0 and both totals at 0.0, while Cycle, niveau and ordre take the last three values given (3,
    // 4, 2).
    Result<platform::Recordset> r = base.openQuery(
        QStringLiteral("SELECT Num, denom, a_denom, long_denom, Nombre, Cycle, niveau, ordre, total_versem, "
                       "total_avance FROM DIVISIONS"));
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.value().recordCount(), 1);
    const platform::Recordset& row = r.value();
    EXPECT_EQ(row.value(0).toInt(), b.value());
    EXPECT_EQ(row.value(3).toString(), QStringLiteral("Classe spéciale  1"));
    EXPECT_EQ(row.value(4).toInt(), 0);
    EXPECT_EQ(row.value(5).toInt(), 3);
    EXPECT_EQ(row.value(6).toInt(), 4);
    EXPECT_EQ(row.value(7).toInt(), 2);
    EXPECT_EQ(row.value(8).toDouble(), 0.0);
    EXPECT_EQ(row.value(9).toDouble(), 0.0);
}

TEST_F(TablesTest, AClassThatDoesNotFitItsFieldsIsRefusedWhole)
{
    // The first case fills denom to 9 characters and long_denom to 25 and is accepted. Each of the
    // next three cases has one field a character too long; the a_denom case uses ten letters of
    // another script, so the limit counts characters, not bytes. Cycle 0 and 4 are refused, while
    // 1 here and 3 in the test above are accepted.
    const QString neuf = QStringLiteral("123456789");
    const QString vingtCinq = QString(25, QLatin1Char('x'));
    const struct {
        NouvelleClasse classe;
        bool accepte;
    } cas[] = {
        {{neuf, neuf, vingtCinq, 1, 0, 1}, true},
        {{neuf + QLatin1Char('0'), neuf, vingtCinq, 1, 0, 1}, false},
        {{neuf, QStringLiteral("سسسسسسسسسس"), vingtCinq, 1, 0, 1}, false},
        {{neuf, neuf, vingtCinq + QLatin1Char('x'), 1, 0, 1}, false},
        {{neuf, neuf, vingtCinq, 0, 0, 1}, false},
        {{neuf, neuf, vingtCinq, 4, 0, 1}, false},
    };
    int acceptes = 0;
    for (const auto& c : cas) {
        const bool ok = ajoute_classe(base, c.classe).ok();
        EXPECT_EQ(ok, c.accepte) << c.classe.denom.toStdString() << " / " << c.classe.Cycle;
        acceptes += ok ? 1 : 0;
    }
    // The row count equals the number of accepted cases, so a refused class leaves no row behind.
    EXPECT_EQ(base.scalar(QStringLiteral("SELECT count(*) FROM DIVISIONS")).value().toInt(), acceptes);
}
