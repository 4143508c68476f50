// Selection formulas run against a small year: each formula keeps exactly the
// pupils it names, and a formula outside the grammar keeps nothing and says why.

#include "report/report_definition.h"
#include "report/report_formula.h"
#include "support/year_fixture.h"

using platform::parseSelectionFormula;

namespace {

// Builds six pupils across two classes for each test; the cases below expect their num to follow
// the order they are added, so BENALI is 1, DUPONT 2, O'BRIEN 3, RADIE 4, ZEROUAL 5 and D'ARC 6.
class SelectionFormula : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        // The base fixture's setup must run first, since the class and pupil helpers below write
        // into its database.
        YearTest::SetUp();
        // Class ids are kept so formulas can name them as numbers; they are not assumed to be 1
        // and 2.
        a = addClass(QStringLiteral("1AP"), 1, 1);
        b = addClass(QStringLiteral("2AP"), 1, 2);
        addPupil(a, QStringLiteral("BENALI"));
        addPupil(a, QStringLiteral("DUPONT"));
        addPupil(a, QStringLiteral("O'BRIEN"));
        // RADIE gets extra arguments, and the cases expect it alone to fail {effectif.sortie} =
        // '-', so it stands for the pupil who has left.
        addPupil(a, QStringLiteral("RADIE"), QStringLiteral("Sami"), QStringLiteral("12/01/2024"));
        addPupil(b, QStringLiteral("ZEROUAL"));
        addPupil(b, QStringLiteral("D'ARC"));
        // Gives RADIE num_sortie 1; the other pupils' values come from addPupil, and the formulas
        // with num_sortie > 0 expect RADIE alone.
        ASSERT_TRUE(db().execute(QStringLiteral("UPDATE EFFECTIF SET num_sortie = 1 WHERE nom = 'RADIE'")).ok());
        // The column list is passed to the parser, which checks each {Table.champ} against it; an
        // unknown name yields UnknownField.
        fields = db().fieldNames(QStringLiteral("EFFECTIF")).value();
    }

    // The names the formula keeps, in name order; an error text when refused.
    QString kept(const QString& formula)
    {
        // The parser returns a SQL fragment with "?" placeholders and a separate parameter list,
        // so values never enter the statement text.
        platform::Result<platform::SqlCondition> c =
            parseSelectionFormula(formula, QStringLiteral("EFFECTIF"), fields);
        // A refused formula returns the word "refused", which never equals an expected list of
        // names, so a wrongly refused formula fails its case.
        if (!c.ok())
            return QStringLiteral("refused");
        QString sql = QStringLiteral("SELECT nom FROM EFFECTIF");
        // An empty or blank formula gives an empty condition, and then no WHERE clause is added,
        // so every row is kept.
        if (!c.value().sql.isEmpty())
            sql += QStringLiteral(" WHERE ") + c.value().sql;
        // Ordering by nom makes the joined result comparable to the expected strings, which list
        // names in that order.
        platform::Result<platform::Recordset> r =
            db().openQuery(sql + QStringLiteral(" ORDER BY nom"), c.value().parameters);
        if (!r.ok())
            return QStringLiteral("sql error: ") + r.error().description;
        QStringList names;
        for (r.value().moveFirst(); !r.value().eof(); r.value().moveNext())
            names.append(r.value().value(0).toString());
        // No rows give an empty string, which is what the cases' QString() expects for "keeps
        // nothing".
        return names.join(QLatin1Char(','));
    }

    // Ids of the two classes created in SetUp.
    qint32 a = 0, b = 0;
    QStringList fields;
};

TEST_F(SelectionFormula, KeepsTheRowsItNames)
{
    // Class ids are turned into text once so each formula can splice them in.
    const QString A = QString::number(a), B = QString::number(b);
    const struct {
        QString formula;
        QString names;
    } cases[] = {
        // The pupil lists' three formulas.
        {QStringLiteral("{Effectif.CLASSE} = ") + A + QStringLiteral(" and {effectif.sortie} = '-'"),
         QStringLiteral("BENALI,DUPONT,O'BRIEN")},
        {QStringLiteral("{Effectif.CLASSE} = ") + A + QStringLiteral(" and {effectif.num_sortie} > 0"),
         QStringLiteral("RADIE")},
        {QStringLiteral("{Effectif.CLASSE} = ") + B, QStringLiteral("D'ARC,ZEROUAL")},
        // The agents list's chain of "or".
        {QStringLiteral("{effectif.num} = 1 or {effectif.num} = 5 OR {EFFECTIF.NUM} = 6"),
         QStringLiteral("BENALI,D'ARC,ZEROUAL")},
        // Equalities on one column mixed with other terms of the same chain.
        {QStringLiteral("{effectif.num} = 1 or {Effectif.nom} = 'ZEROUAL' or ({effectif.num} = 3) or "
                        "{effectif.num} = 6 and {Effectif.classe} = ") +
             A + QStringLiteral(" or not {effectif.num} <> 2 or {effectif.NUM} = '3'"),
         QStringLiteral("BENALI,DUPONT,O'BRIEN,ZEROUAL")},
        // Texts with an apostrophe, doubled inside its own quotes.
        {QStringLiteral("{Effectif.nom} = 'O''BRIEN'"), QStringLiteral("O'BRIEN")},
        {QStringLiteral("{Effectif.nom} = \"D'ARC\""), QStringLiteral("D'ARC")},
        // Names compare without regard to case, as everywhere in the program.
        {QStringLiteral("{Effectif.nom} = 'dupont'"), QStringLiteral("DUPONT")},
        // A quote inside the text stays text: nothing is pasted into the statement.
        {QStringLiteral("{Effectif.nom} = 'x'' or ''1''=''1'"), QString()},
        {QStringLiteral("not ({Effectif.classe} = ") + A + QStringLiteral(" or {Effectif.nom} < 'E')"),
         QStringLiteral("ZEROUAL")},
        {QStringLiteral("{Effectif.classe} <> ") + A + QStringLiteral(" and not {Effectif.nom} >= 'Z'"),
         QStringLiteral("D'ARC")},
        {QStringLiteral("({Effectif.num} <= 2 or {Effectif.num} > 5) and {effectif.sortie} = '-'"),
         QStringLiteral("BENALI,D'ARC,DUPONT")},
        {QStringLiteral("{Effectif.total_versem} = 0.0 and {Effectif.num} >= -1 and {Effectif.num} < 2"),
         QStringLiteral("BENALI")},
        // No formula: every row.
        {QStringLiteral("   "), QStringLiteral("BENALI,D'ARC,DUPONT,O'BRIEN,RADIE,ZEROUAL")},
    };
    // The formula is streamed into the failure message so a broken case names itself.
    for (const auto& c : cases)
        EXPECT_EQ(kept(c.formula), c.names) << c.formula.toStdString();
}

// Chains of terms on one column may be merged by the parser; each case checks the merged form
// keeps the same rows as the terms would separately.
TEST_F(SelectionFormula, ChainsOnOneColumnKeepTheRowsTheirTermsKeep)
{
    // A Null field, which no comparison keeps and "not" of one neither.
    ASSERT_TRUE(db().execute(QStringLiteral("UPDATE EFFECTIF SET num_sortie = NULL WHERE nom = 'DUPONT'")).ok());
    // With DUPONT Null and ZEROUAL 2, the first case excludes RADIE (1), ZEROUAL (2) and DUPONT
    // (Null) and leaves BENALI, D'ARC and O'BRIEN.
    ASSERT_TRUE(db().execute(QStringLiteral("UPDATE EFFECTIF SET num_sortie = 2 WHERE nom = 'ZEROUAL'")).ok());
    const struct {
        QString formula;
        QString names;
    } cases[] = {
        {QStringLiteral(
             "{Effectif.num_sortie} <> 1 and {Effectif.num_sortie} <> 2 and {Effectif.num_sortie} <> 1"),
         QStringLiteral("BENALI,D'ARC,O'BRIEN")},
        {QStringLiteral("{Effectif.nom} <> 'benali' and {Effectif.nom} <> 'Dupont' and {Effectif.classe} <> ") +
             QString::number(b),
         QStringLiteral("O'BRIEN,RADIE")},
        {QStringLiteral("{Effectif.num_sortie} = 1 and {Effectif.num_sortie} = 2"), QString()},
        {QStringLiteral("not ({Effectif.num_sortie} = 1 and {Effectif.num_sortie} = 2)"),
         QStringLiteral("BENALI,D'ARC,O'BRIEN,RADIE,ZEROUAL")},
        {QStringLiteral("{Effectif.num_sortie} <> 0 or {Effectif.num_sortie} <> 2"),
         QStringLiteral("BENALI,D'ARC,O'BRIEN,RADIE,ZEROUAL")},
        {QStringLiteral("not ({Effectif.num_sortie} <> 0 or {Effectif.num_sortie} <> 2)"), QString()},
        // The same number twice, or as a whole and a decimal number, or texts
        // that the names' collation takes for one: no contradiction.
        {QStringLiteral("{Effectif.num_sortie} = 1 and {Effectif.num_sortie} = 1"), QStringLiteral("RADIE")},
        {QStringLiteral("{Effectif.num_sortie} = 1 and {Effectif.num_sortie} = 1.0"), QStringLiteral("RADIE")},
        {QStringLiteral("{Effectif.nom} = 'dupont' and {Effectif.nom} = 'DUPONT'"), QStringLiteral("DUPONT")},
        {QStringLiteral("{Effectif.nom} <> 'dupont' or {Effectif.nom} <> 'DUPONT'"),
         QStringLiteral("BENALI,D'ARC,O'BRIEN,RADIE,ZEROUAL")},
        {QStringLiteral("{Effectif.num} > 1 and {Effectif.num} > 3 and {Effectif.num} < 6"),
         QStringLiteral("RADIE,ZEROUAL")},
    };
    // Each case is run twice, plain and with every term doubly negated, and both must agree.
    for (const auto& c : cases) {
        EXPECT_EQ(kept(c.formula), c.names) << c.formula.toStdString();
        // Each term alone, as "not not" leaves it: the same rows.
        QString alone = c.formula;
        // Every term starts with "{", so this puts "not not" before each one; a merge that handles
        // Null or negation differently would show up here.
        alone.replace(QStringLiteral("{"), QStringLiteral("not not {"));
        EXPECT_EQ(kept(alone), c.names) << alone.toStdString();
    }

    // Long chains stay a few terms whatever their length.
    for (const QString& op : {QStringLiteral(" <> "), QStringLiteral(" = ")}) {
        QStringList terms;
        // Terms run from num <> 4 (or = 4) up to 50003, so only nums 4 to 6 of the six pupils are
        // touched.
        for (int n = 1; n <= 50000; ++n)
            terms.append(QStringLiteral("{Effectif.num}") + op + QString::number(n + 3));
        const QString chain = terms.join(QStringLiteral(" and "));
        platform::Result<platform::SqlCondition> c =
            parseSelectionFormula(chain, QStringLiteral("EFFECTIF"), fields);
        ASSERT_TRUE(c.ok());
        // At most one placeholder per term, so building the condition does not multiply
        // parameters.
        EXPECT_LE(c.value().sql.count(QLatin1Char('?')), 50000);
        // No " AND " in the output means the fifty thousand terms were folded together rather than
        // chained term by term.
        EXPECT_FALSE(c.value().sql.contains(QStringLiteral(" AND "))) << op.toStdString();
        // The <> chain drops RADIE, ZEROUAL and D'ARC (nums 4, 5, 6) and keeps the rest; the =
        // chain asks one column to equal several different numbers and keeps nothing.
        EXPECT_EQ(kept(chain), op == QStringLiteral(" <> ") ? QStringLiteral("BENALI,DUPONT,O'BRIEN") : QString());
    }
}

// Each refused formula must give the expected error number and a description holding both the
// expected phrase and a position.
TEST_F(SelectionFormula, RefusesWhatIsOutsideTheGrammar)
{
    const struct {
        QString formula;
        int number;
        QString says;
    } cases[] = {
        {QStringLiteral("{Effectif.CLASSE} = "), platform::rpterr::BadFormula, QStringLiteral("valeur attendue")},
        {QStringLiteral("{Effectif.CLASSE} == 3"), platform::rpterr::BadFormula,
         QStringLiteral("valeur attendue")},
        {QStringLiteral("{Effectif.CLASSE} 3"), platform::rpterr::BadFormula, QStringLiteral("opérateur attendu")},
        {QStringLiteral("{Effectif.classe} = 3 and"), platform::rpterr::BadFormula,
         QStringLiteral("champ {Table.champ} attendu")},
        {QStringLiteral("({Effectif.classe} = 3"), platform::rpterr::BadFormula, QStringLiteral("\")\" attendue")},
        {QStringLiteral("{Effectif.nom} = 'abc"), platform::rpterr::BadFormula,
         QStringLiteral("guillemet de fin")},
        {QStringLiteral("{Effectif.nom} = dupont"), platform::rpterr::BadFormula, QStringLiteral("mot inconnu")},
        {QStringLiteral("{Effectif.classe} = 3; DROP TABLE EFFECTIF"), platform::rpterr::BadFormula,
         QStringLiteral("caractère inattendu")},
        {QStringLiteral("{Effectif.classe} in [1, 2]"), platform::rpterr::BadFormula,
         QStringLiteral("mot inconnu")},
        {QStringLiteral("{Effectif classe} = 1"), platform::rpterr::BadFormula, QStringLiteral("champ incorrect")},
        {QStringLiteral("{Effectif.classe = 1"), platform::rpterr::BadFormula, QStringLiteral("\"}\" manquante")},
        {QStringLiteral("{Effectif.classe} = 12abc"), platform::rpterr::BadFormula,
         QStringLiteral("nombre incorrect")},
        {QStringLiteral("{Effectif.inconnu} = 1"), platform::rpterr::UnknownField,
         QStringLiteral("champ inconnu {Effectif.inconnu}")},
        {QStringLiteral("{Agents.num} = 1"), platform::rpterr::UnknownField, QStringLiteral("la table Agents")},
    };
    for (const auto& c : cases) {
        const platform::Result<platform::SqlCondition> r =
            parseSelectionFormula(c.formula, QStringLiteral("EFFECTIF"), fields);
        // ASSERT stops at the first formula that is wrongly accepted, since r.error() would mean
        // nothing on success.
        ASSERT_FALSE(r.ok()) << c.formula.toStdString();
        EXPECT_EQ(r.error().number, c.number) << c.formula.toStdString();
        EXPECT_TRUE(r.error().description.contains(c.says))
            << c.formula.toStdString() << " -> " << r.error().description.toStdString();
        // Every error text must point at where in the formula it failed.
        EXPECT_TRUE(r.error().description.contains(QStringLiteral("position "))) << c.formula.toStdString();
    }
    // The table is still whole after the refused formula that would drop it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM EFFECTIF")).toInt(), 6);
}

// A long "or" chain like the agents list prints must parse and run as a single condition.
TEST_F(SelectionFormula, ALongListOfAgentsStaysOneCondition)
{
    // The agents list prints one "or" term per listed agent, however many.
    QStringList terms;
    for (int n = 1; n <= 50000; ++n)
        terms.append(QStringLiteral("{Effectif.num} = ") + QString::number(n));
    platform::Result<platform::SqlCondition> c =
        parseSelectionFormula(terms.join(QStringLiteral(" or ")), QStringLiteral("EFFECTIF"), fields);
    ASSERT_TRUE(c.ok());
    // One bound parameter per term: 50000 terms give exactly 50000 values, none pasted into the
    // SQL.
    EXPECT_EQ(c.value().parameters.size(), 50000);
    // The chain covers nums 1 to 50000, which include all six pupils, so every row comes back.
    EXPECT_EQ(kept(terms.join(QStringLiteral(" or "))),
              QStringLiteral("BENALI,D'ARC,DUPONT,O'BRIEN,RADIE,ZEROUAL"));
}

}  // namespace
