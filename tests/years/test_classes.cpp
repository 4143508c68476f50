/*
 * Tests how a year's classes are read, created, renamed, deleted and reordered through
 * classes_du_cycle, cree_classe, corrige_classe, supprime_division and ecrit_ordres_classes. Each
 * test first adds rows through the fixture, then calls openYear to load the shared state the
 * functions work on. The class count is checked in two places: in the shared state, and in the
 * Nb_Classes column of INI in the control database. Writes are expected to fail, leaving
 * everything unchanged, when the year is an earlier one (annee_ouverte 0) or INI has no row for
 * it.
 */
#include "frame/connexion_annee.h"
#include "shared/etat.h"
#include "support/year_fixture.h"
#include "years/classes.h"

#include <QFile>

namespace {

class Classes : public testsupport::YearTest {
protected:
    // Opens the year as the start-up does, after the fixture's rows are in.
    QVariant control(const QString& sql, const QVariantList& params = {})
    {
        // Opens the control database on a new connection, reads one value and closes the
        // connection again. A failed query gives an invalid QVariant, which toInt turns into 0.
        platform::Database c = etat().espace.openDatabase(path(QStringLiteral("Velmora_0.mdb"))).value();
        const platform::Result<QVariant> v = c.scalar(sql, params);
        EXPECT_TRUE(c.close().ok());
        return v.ok() ? v.value() : QVariant();
    }
    int iniClasses() { return control(QStringLiteral("SELECT Nb_Classes FROM INI WHERE annee = 2023")).toInt(); }
    int classCount() { return scalar(QStringLiteral("SELECT count(*) FROM DIVISIONS")).toInt(); }
    // Pupils set to sexe 2 are left out of the boy count. In the cycle test, 12 pupils with 7 set
    // this way give garcons 5.
    void girl(qint32 pupil)
    {
        ASSERT_TRUE(db().execute(QStringLiteral("UPDATE EFFECTIF SET sexe = 2 WHERE Num = ?"), {pupil}).ok());
    }
};

}  // namespace

TEST_F(Classes, ACycleIsReadInOrderWithItsBoysOnTheRoll)
{
    // The order values are A 1, B 2 and B2 2. Reading sorts by ordre, and rows with equal ordre
    // keep the order they were added in, which gives A, B, B2. M is in cycle 2 and is left out.
    const qint32 b = addClass(QStringLiteral("B"), 1, 2);
    const qint32 a = addClass(QStringLiteral("A"), 1, 1);
    const qint32 b2 = addClass(QStringLiteral("B2"), 1, 2);  // same ordre: after B, as made
    addClass(QStringLiteral("M"), 2, 1);
    for (int i = 0; i < 12; ++i) {
        const qint32 p = addPupil(a, QStringLiteral("P%1").arg(i));
        if (i >= 5)
            girl(p);
    }
    // A pupil with a leaving date counts neither in nombre nor in garcons, so A stays at 12 pupils
    // and 5 boys.
    addPupil(a, QStringLiteral("GONE"), QStringLiteral("Ali"), QStringLiteral("10/01/2024"));  // a boy who left
    ASSERT_TRUE(db().execute(QStringLiteral("UPDATE DIVISIONS SET long_denom = NULL WHERE Num = ?"), {b}).ok());
    openYear();

    const platform::Result<QList<ClasseLue>> cycle = classes_du_cycle(1);
    ASSERT_TRUE(cycle.ok());
    ASSERT_EQ(cycle.value().size(), 3);
    EXPECT_EQ(cycle.value()[0].num, a);
    EXPECT_EQ(cycle.value()[1].num, b);
    EXPECT_EQ(cycle.value()[2].num, b2);
    EXPECT_EQ(cycle.value()[0].nombre, 12);
    EXPECT_EQ(cycle.value()[0].garcons, 5);
    EXPECT_EQ(cycle.value()[0].long_denom, QStringLiteral("A"));
    EXPECT_FALSE(cycle.value()[1].long_denom.has_value());
    EXPECT_EQ(classes_du_cycle(2).value().size(), 1);
    // A cycle with no classes reads as an empty list, not as an error.
    EXPECT_TRUE(classes_du_cycle(3).value().isEmpty());
}

TEST_F(Classes, ANewClassIsStoredWithTheYearsCountInTheControlDatabase)
{
    addClass(QStringLiteral("5 AP 1"), 1, 1);
    openYear();
    ASSERT_EQ(etat().nombre_classes, 1);

    // Names stand as typed: an apostrophe, Arabic letters, outer blanks dropped.
    const platform::Result<qint32> n =
        cree_classe(1, QStringLiteral("  l'AP 2 "), QStringLiteral(" قسم التحضيري "), 2);
    ASSERT_TRUE(n.ok()) << n.error().description.toStdString();
    EXPECT_EQ(etat().nombre_classes, 2);
    EXPECT_EQ(iniClasses(), 2);
    // The names are trimmed, a_denom copies denom, Nombre starts at 0, and the cycle and order are
    // stored as given.
    EXPECT_EQ(scalar(QStringLiteral("SELECT denom || '|' || a_denom || '|' || long_denom || '|' || Nombre || '|' "
                                    "|| Cycle || '|' || ordre FROM DIVISIONS WHERE Num = ?"),
                     {n.value()})
                  .toString(),
              QStringLiteral("l'AP 2|l'AP 2|قسم التحضيري|0|1|2"));
    // The boxes hold no more than the fields: a longer name is refused with
    // its field named, never cut; blanks around a full name do not count.
    const platform::Result<qint32> longue =
        cree_classe(2, QStringLiteral("1 AM 1234567"), QStringLiteral("Première année moyenne"), 1);
    ASSERT_FALSE(longue.ok());
    EXPECT_TRUE(longue.error().description.contains(QStringLiteral("(denom) tient au plus 9 caractères")))
        << longue.error().description.toStdString();
    EXPECT_EQ(iniClasses(), 2);
    // Trimmed, " 1 AM 1234 " becomes "1 AM 1234", exactly 9 characters, so it is accepted. A
    // 25-character long name is accepted too.
    ASSERT_TRUE(cree_classe(2, QStringLiteral(" 1 AM 1234 "), QString(25, QLatin1Char('x')), 1).ok());
    // The shared recordset that other windows walk sees the new classes.
    EXPECT_EQ(etat().tab_divisions.recordCount(), 3);

    // Two classes of the same name are allowed.
    ASSERT_TRUE(cree_classe(1, QStringLiteral("l'AP 2"), QStringLiteral("Autre"), 3).ok());
    EXPECT_EQ(iniClasses(), 4);
}

TEST_F(Classes, IncompleteNamesAndWrongCyclesAreRefusedWithNothingWritten)
{
    openYear();
    const struct {
        int cycle;
        const char* denom;
        const char* section;
    } refused[] = {{1, "   ", "Section"}, {1, "1 AP", "  "}, {0, "1 AP", "Section"}, {4, "1 AP", "Section"}};
    for (const auto& r : refused)
        EXPECT_FALSE(cree_classe(r.cycle, QString::fromUtf8(r.denom), QString::fromUtf8(r.section), 1).ok())
            << r.cycle << r.denom;
    EXPECT_EQ(classCount(), 0);
    EXPECT_EQ(iniClasses(), 0);
}

TEST_F(Classes, ACorrectionChangesTheNamesOnly)
{
    const qint32 a = addClass(QStringLiteral("A"), 2, 7);
    addPupil(a, QStringLiteral("BENALI"));
    openYear();
    ASSERT_TRUE(corrige_classe(a, QStringLiteral(" 2 AM 1 "), QStringLiteral(" Deuxième moyenne ")).ok());
    // Only the names change. Nombre 1 (its one pupil), cycle 2 and order 7 stay as they were.
    EXPECT_EQ(scalar(QStringLiteral("SELECT denom || '|' || a_denom || '|' || long_denom || '|' || Nombre || '|' "
                                    "|| Cycle || '|' || ordre FROM DIVISIONS WHERE Num = ?"),
                     {a})
                  .toString(),
              QStringLiteral("2 AM 1|2 AM 1|Deuxième moyenne|1|2|7"));
    EXPECT_EQ(iniClasses(), 0);  // the count does not move

    // A class number with no row fails with NoCurrentRecord, not with a silent success.
    const platform::Status absent = corrige_classe(a + 50, QStringLiteral("X"), QStringLiteral("Y"));
    EXPECT_FALSE(absent.ok());
    EXPECT_EQ(absent.number(), platform::dberr::NoCurrentRecord);
}

TEST_F(Classes, AClassIsDeletedOnlyWhenNoPupilIsOnItsRoll)
{
    const qint32 full = addClass(QStringLiteral("FULL"));
    const qint32 unsure = addClass(QStringLiteral("UNSURE"));
    const qint32 stale = addClass(QStringLiteral("STALE"));
    const qint32 left = addClass(QStringLiteral("LEFT"));
    addPupil(full, QStringLiteral("ONROLL"));
    // A pupil on the roll whose class count was never raised, and a count
    // that no pupil backs: either keeps the class.
    addPupil(unsure, QStringLiteral("HIDDEN"));
    // UNSURE has a pupil but a Nombre of 0. STALE has a Nombre of 2 but no pupil. Either one is
    // enough to keep a class.
    ASSERT_TRUE(db().execute(QStringLiteral("UPDATE DIVISIONS SET Nombre = 0 WHERE Num = ?"), {unsure}).ok());
    ASSERT_TRUE(db().execute(QStringLiteral("UPDATE DIVISIONS SET Nombre = 2 WHERE Num = ?"), {stale}).ok());
    const qint32 gone =
        addPupil(left, QStringLiteral("GONE"), QStringLiteral("Ali"), QStringLiteral("10/01/2024"));
    openYear();
    ASSERT_EQ(etat().nombre_classes, 4);

    for (const qint32 c : {full, unsure, stale}) {
        EXPECT_TRUE(classe_non_vide(c).value()) << c;
        // A class that is not empty comes back as a successful Suppression::NonVide, not as an
        // error, and nothing is deleted.
        const platform::Result<Suppression> s = supprime_division(c);
        ASSERT_TRUE(s.ok());
        EXPECT_EQ(s.value(), Suppression::NonVide) << c;
    }
    EXPECT_EQ(classCount(), 4);
    EXPECT_EQ(etat().nombre_classes, 4);

    // LEFT's only pupil has a leaving date, so the class counts as empty.
    EXPECT_FALSE(classe_non_vide(left).value());
    const platform::Result<Suppression> s = supprime_division(left);
    ASSERT_TRUE(s.ok()) << s.error().description.toStdString();
    EXPECT_EQ(s.value(), Suppression::Faite);
    EXPECT_EQ(classCount(), 3);
    EXPECT_EQ(etat().nombre_classes, 3);
    // INI held the fixture's 0 and now holds 3. The stored value is the year's new count, not
    // INI's old value minus one.
    EXPECT_EQ(iniClasses(), 3);
    // The pupil who left keeps the deleted class's number.
    EXPECT_EQ(scalar(QStringLiteral("SELECT classe FROM EFFECTIF WHERE Num = ?"), {gone}).toInt(), left);
}

TEST_F(Classes, CreatingTwoAndDeletingOneLeavesTheCountOneHigher)
{
    addClass(QStringLiteral("A"));
    addClass(QStringLiteral("B"));
    openYear();
    ASSERT_TRUE(cree_classe(1, QStringLiteral("C"), QStringLiteral("C"), 3).ok());
    const platform::Result<qint32> d = cree_classe(1, QStringLiteral("D"), QStringLiteral("D"), 4);
    ASSERT_TRUE(d.ok());
    // A and B make 2. Creating C and D raises it to 4, and deleting D brings it to 3, in the
    // shared state, in INI and in the shared recordset alike.
    ASSERT_EQ(supprime_division(d.value()).value(), Suppression::Faite);
    EXPECT_EQ(etat().nombre_classes, 3);
    EXPECT_EQ(iniClasses(), 3);
    EXPECT_EQ(etat().tab_divisions.recordCount(), 3);
}

TEST_F(Classes, WithoutAYearRowInTheControlDatabaseNothingIsWritten)
{
    const qint32 a = addClass(QStringLiteral("A"));
    openYear();
    {
        platform::Database c = etat().espace.openDatabase(path(QStringLiteral("Velmora_0.mdb"))).value();
        // INI is emptied on a connection of its own while the year stays open.
        ASSERT_TRUE(c.execute(QStringLiteral("DELETE FROM INI")).ok());
        ASSERT_TRUE(c.close().ok());
    }
    ASSERT_EQ(control(QStringLiteral("SELECT count(*) FROM INI")).toInt(), 0);

    EXPECT_FALSE(cree_classe(1, QStringLiteral("B"), QStringLiteral("B"), 2).ok());
    const platform::Result<Suppression> s = supprime_division(a);
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(classCount(), 1);
    EXPECT_EQ(etat().nombre_classes, 1);
    // The control database was let go: it can be opened, changed and closed whole.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Velmora_0.mdb-journal"))));
    EXPECT_EQ(control(QStringLiteral("SELECT count(*) FROM INI")).toInt(), 0);
}

TEST_F(Classes, AnEarlierYearRefusesEveryWrite)
{
    const qint32 a = addClass(QStringLiteral("A"));
    openYear();
    // The year is made an earlier one by hand. All four writes must then fail and leave A's name
    // and order (1) as they were.
    etat().annee_ouverte = 0;
    EXPECT_FALSE(cree_classe(1, QStringLiteral("B"), QStringLiteral("B"), 2).ok());
    EXPECT_FALSE(corrige_classe(a, QStringLiteral("B"), QStringLiteral("B")).ok());
    EXPECT_FALSE(supprime_division(a).ok());
    EXPECT_FALSE(ecrit_ordres_classes({{a}}).ok());
    EXPECT_EQ(scalar(QStringLiteral("SELECT denom || ordre FROM DIVISIONS")).toString(), QStringLiteral("A1"));
    EXPECT_EQ(classCount(), 1);
}

TEST_F(Classes, OrdersAreWrittenFromZeroAndMissingClassesPassedOver)
{
    const qint32 a = addClass(QStringLiteral("A"), 1, 1);
    const qint32 b = addClass(QStringLiteral("B"), 1, 2);
    const qint32 c = addClass(QStringLiteral("C"), 1, 3);
    const qint32 m = addClass(QStringLiteral("M"), 2, 5);
    const qint32 s = addClass(QStringLiteral("S"), 3, 9);
    openYear();
    // A class takes its position in its list as its order: B 0, A 1 and C 3. The unknown 999 is
    // skipped but still uses up position 2. M gets 0 in its own list, and S, in no list, keeps 9.
    ASSERT_TRUE(ecrit_ordres_classes({{b, a, 999, c}, {m}}).ok());
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(denom || ordre, ',') FROM "
                                    "(SELECT denom, ordre FROM DIVISIONS ORDER BY Num)"))
                  .toString(),
              QStringLiteral("A1,B0,C3,M0,S9"));
    (void)s;
}
