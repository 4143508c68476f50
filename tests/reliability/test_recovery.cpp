// What a kill leaves behind, met again at the next start: the files must open,
// close and be made again as if nothing had happened.

#include "data/annees.h"
#include "database/database.h"
#include "frame/connexion_annee.h"
#include "frame/program_layout.h"
#include "platform/files.h"
#include "shared/etat.h"
#include "support/year_fixture.h"
#include "years/premiere_init.h"

#include <QFile>

using platform::Database;

namespace {

class Recovery : public testsupport::InstallationTest {
protected:
    void SetUp() override { InstallationTest::SetUp(); }
    void TearDown() override
    {
        etat().requete_ini = {};
        (void)etat().base_annee.close();
        reinitialise_etat();
        InstallationTest::TearDown();
    }

    QString control() const { return path(QStringLiteral("Velmora_0.mdb")); }
    QString yearFile() const { return path(QStringLiteral("F2023_24.mdb")); }

    Database open(const QString& file)
    {
        platform::Result<Database> db = etat().espace.openDatabase(file);
        EXPECT_TRUE(db.ok()) << (db.ok() ? std::string() : db.error().description.toStdString());
        return db.ok() ? db.value() : Database();
    }

    std::vector<AnneeIni> ini()
    {
        Database c = platform::openDatabaseFile(control(), true).value();
        std::vector<AnneeIni> v = liste_annees(c).value();
        EXPECT_TRUE(c.close().ok());
        return v;
    }

    // As a first initialisation killed after putting its file in place and
    // before writing its INI row leaves it: the template with classes.
    void leaveCutShortYear(bool withPupil)
    {
        ASSERT_TRUE(platform::Files::copy(control(), yearFile()).ok());
        Database y = open(yearFile());
        ASSERT_TRUE(
            y.execute(QStringLiteral("INSERT INTO DIVISIONS (denom, Cycle, ordre) VALUES ('Reste', 1, 1)")).ok());
        if (withPupil) {
            ASSERT_TRUE(y.execute(QStringLiteral("INSERT INTO EFFECTIF (classe, nom) VALUES (1, 'Ali')")).ok());
        }
        ASSERT_TRUE(y.close().ok());
    }

    static NombresClasses twoClasses()
    {
        NombresClasses n;
        n.primaire = {1, 0, 0, 0, 0, 1};
        return n;
    }
};

// A transaction killed before its journal was synced leaves a journal whose
// header is still zero (or an empty one): not hot, so SQLite leaves it there.
TEST_F(Recovery, AJournalThatIsNotHotNeitherStopsTheCloseNorStays)
{
    const QByteArray zeroHeader = QByteArray(12, '\0') +
                                  QByteArray::fromHex("8000430900000020000002000000100000000000") +
                                  QByteArray(8700, '\0');
    for (const QByteArray& journal : {zeroHeader, QByteArray()}) {
        QFile f(control() + QStringLiteral("-journal"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(journal);
        f.close();

        // Read only, as the start-up reads INI: no write comes to clear the journal.
        Database c = open(control());
        ASSERT_TRUE(c.isOpen());
        EXPECT_TRUE(liste_annees(c).ok());
        EXPECT_TRUE(c.close().ok()) << "the start-up ends on this close";
        EXPECT_FALSE(QFile::exists(control() + QStringLiteral("-journal")));
        EXPECT_EQ(platform::integrityCheck(control()).value(), QStringLiteral("ok"));
    }
}

TEST_F(Recovery, TheLiveJournalOfAnotherConnectionIsLeftAlone)
{
    Database writer = open(control());
    platform::Result<platform::Transaction> t = writer.begin();
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(writer.execute(QStringLiteral("INSERT INTO INI (annee, Nb_Classes) VALUES (2023, 2)")).ok());
    ASSERT_TRUE(QFile::exists(control() + QStringLiteral("-journal")));

    Database reader = open(control());
    EXPECT_TRUE(reader.isOpen());
    EXPECT_TRUE(QFile::exists(control() + QStringLiteral("-journal")));
    (void)reader.close();

    EXPECT_TRUE(t.value().commit().ok());
    EXPECT_TRUE(writer.close().ok());
    EXPECT_EQ(ini().size(), 1u);
}

TEST_F(Recovery, AYearFileLeftByACutShortFirstInitialisationIsMadeAgain)
{
    leaveCutShortYear(false);
    ASSERT_TRUE(cree_premiere_annee(2023, twoClasses()).ok());
    ASSERT_EQ(ini().size(), 1u);
    EXPECT_EQ(ini().front().annee, 2023);
    Database y = open(yearFile());
    EXPECT_EQ(y.scalar(QStringLiteral("SELECT group_concat(denom, ',') FROM DIVISIONS")).value().toString(),
              QStringLiteral("5 AP 1,Presco1"));
    EXPECT_TRUE(y.close().ok());
}

TEST_F(Recovery, AYearFileHoldingAPupilIsNeverReplaced)
{
    leaveCutShortYear(true);
    const QByteArray before = readFile(QStringLiteral("F2023_24.mdb"));
    const platform::Status s = cree_premiere_annee(2023, twoClasses());
    EXPECT_EQ(s.number(), platform::err::FileExists);
    EXPECT_EQ(readFile(QStringLiteral("F2023_24.mdb")), before);
    EXPECT_TRUE(ini().empty());
}

}  // namespace
