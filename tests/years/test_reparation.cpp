#include "frame/connexion_annee.h"
#include "platform/files.h"
#include "shared/etat.h"
#include "support/year_fixture.h"
#include "years/reparation.h"

#include <QFile>

using platform::Money;
using testsupport::MessageBoxes;
namespace mb = platform::mb;

namespace {

class Repair : public testsupport::YearTest {
protected:
    void fill()
    {
        const qint32 a = addClass(QStringLiteral("1AP"));
        const qint32 b = addClass(QStringLiteral("2AP"));
        const qint32 p = addPupil(a, QStringLiteral("BENALI"));
        addPupil(b, QStringLiteral("CHERIF"));
        addPayment(p, Money::fromCents(150000));
        // A deleted pupil's number must never come back.
        const qint32 gone = addPupil(b, QStringLiteral("DELETED"));
        ASSERT_TRUE(db().execute(QStringLiteral("DELETE FROM EFFECTIF WHERE Num = ?"), {gone}).ok());
        ASSERT_TRUE(db().execute(QStringLiteral("UPDATE DIVISIONS SET total_versem = 0")).ok());
    }

    // Overwrites the first page of a table with garbage.
    void spoilTable(const QString& table)
    {
        const int root =
            scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {table}).toInt();
        const int pageSize = scalar(QStringLiteral("PRAGMA page_size")).toInt();
        closeDb();
        QFile f(yearFile());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(qint64(root - 1) * pageSize);
        f.write(QByteArray(pageSize, '\xA5'));
    }

    int count(const QString& table) { return scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt(); }
};

}  // namespace

TEST_F(Repair, ASoundFileIsCompactedInPlaceWithItsRowsAndKeys)
{
    fill();
    closeDb();
    writeFile(QStringLiteral("prov.mdb"), "left by an earlier repair");
    ASSERT_TRUE(repare_fichier(yearFile()).ok());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("prov.mdb"))));
    EXPECT_EQ(platform::integrityCheck(yearFile()).value(), QStringLiteral("ok"));
    EXPECT_EQ(count(QStringLiteral("EFFECTIF")), 2);
    EXPECT_EQ(count(QStringLiteral("Frais_Scol")), 1);
    EXPECT_EQ(db().nextKey(QStringLiteral("EFFECTIF")).value(), 4);
}

TEST_F(Repair, ADamagedTableIsSalvagedAndTheRestKept)
{
    fill();
    spoilTable(QStringLiteral("Frais_Scol"));
    const platform::Status s = repare_fichier(yearFile());
    ASSERT_TRUE(s.ok()) << s.description().toStdString();
    EXPECT_EQ(platform::integrityCheck(yearFile()).value(), QStringLiteral("ok"));
    EXPECT_EQ(count(QStringLiteral("DIVISIONS")), 2);
    EXPECT_EQ(count(QStringLiteral("EFFECTIF")), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT nom FROM EFFECTIF WHERE Num = 1")).toString(),
              QStringLiteral("BENALI"));
    EXPECT_EQ(db().nextKey(QStringLiteral("EFFECTIF")).value(), 4);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("prov.mdb"))));
}

TEST_F(Repair, AFileThatIsNoDatabaseIsLeftWhole)
{
    closeDb();
    const QByteArray garbage(8192, '\x5A');
    writeFile(QStringLiteral("F2023_24.mdb"), garbage);
    EXPECT_FALSE(repare_fichier(yearFile()).ok());
    EXPECT_EQ(readFile(QStringLiteral("F2023_24.mdb")), garbage);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("prov.mdb"))));
}

TEST_F(Repair, RepairingAnotherYearReopensTheOpenYearAndRecomputesItsTotals)
{
    fill();
    closeDb();
    ASSERT_TRUE(platform::Files::copy(yearFile(), path(QStringLiteral("F2022_23.mdb"))).ok());
    ouvre_base_annee();
    ASSERT_TRUE(etat().base_annee.isOpen());
    MessageBoxes::answer(mb::OK);
    repare_base(QStringLiteral(" F2022_23.mdb "));
    ASSERT_TRUE(etat().base_annee.isOpen());
    EXPECT_EQ(etat().base_annee.path(), yearFile());
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_EQ(MessageBoxes::shown()[0].text, QStringLiteral("Base de données réparée avec succès"));
    EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Exclamation);
    ferme_base_ou_quitte();
    EXPECT_EQ(scalar(QStringLiteral("SELECT total_versem FROM DIVISIONS WHERE Num = 1")).toDouble(), 1500.0);
}

TEST_F(Repair, AFailedRepairEndsTheProgramAfterItsMessage)
{
    closeDb();
    writeFile(QStringLiteral("F2023_24.mdb"), QByteArray(4096, 'x'));
    MessageBoxes::answer(mb::OK);
    EXPECT_PROGRAM_END(repare_base(QStringLiteral("F2023_24.mdb")));
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_TRUE(MessageBoxes::shown()[0].text.startsWith(QStringLiteral("Erreur N°  ")));
    EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Exclamation);
    EXPECT_EQ(readFile(QStringLiteral("F2023_24.mdb")), QByteArray(4096, 'x'));
}

TEST_F(Repair, YearFilesAreListedInNameOrderWithoutTheControlDatabase)
{
    closeDb();
    ASSERT_TRUE(platform::Files::copy(yearFile(), path(QStringLiteral("f2021_22.MDB"))).ok());
    writeFile(QStringLiteral("notes.txt"), "x");
    EXPECT_EQ(fichiers_annees(), (QStringList{QStringLiteral("f2021_22.MDB"), QStringLiteral("F2023_24.mdb")}));
}
