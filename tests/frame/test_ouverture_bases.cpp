// The one road to the program's database files: a year file taken for a year
// must say that year or nothing, and no other code of the program opens a
// database file, which a look through the program's sources finds.

#include "data/annees.h"
#include "frame/connexion_annee.h"
#include "frame/ouverture_bases.h"
#include "shared/etat.h"
#include "support/program_sources.h"
#include "support/year_fixture.h"

#include <QFile>
#include <QSet>

#include <iostream>

#include <gtest/gtest-spi.h>

using namespace Qt::StringLiterals;
using testsupport::SourceLine;
using testsupport::sourceLines;

namespace {

class OneRoad : public testsupport::YearTest {
protected:
    // The year file says `annee` (0: nothing, as an earlier version's).
    void says(int annee)
    {
        ASSERT_TRUE(db().execute(u"DELETE FROM INI"_s).ok());
        if (annee != 0)
            ASSERT_TRUE(marque_annee(db(), annee, 1).ok());
        closeDb();
    }
};

TEST_F(OneRoad, AYearFileIsTakenForAYearOnlyWhenItSaysThatYearOrNothing)
{
    const struct {
        int says, takenFor;
        bool opens;
    } cases[] = {
        {2023, 2023, true},       {0, 2023, true},       {2022, 2023, false},
        {2022, sans_annee, true}, {0, sans_annee, true},  // examined for no year
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "says " << c.says << ", taken for " << c.takenFor);
        says(c.says);
        const QByteArray before = readFile(u"F2023_24.mdb"_s);
        MarqueAutre held;
        platform::Result<platform::Database> base = ouvre_fichier_annee(yearFile(), c.takenFor, false, &held);
        ASSERT_EQ(base.ok(), c.opens);
        if (c.opens) {
            EXPECT_FALSE(held);
            EXPECT_TRUE(base.value().close().ok());
            continue;
        }
        EXPECT_EQ(base.error().number, platform::dberr::InvalidArgument);
        EXPECT_EQ(base.error().description,
                  u"La base de données F2023_24.mdb contient l'année scolaire 2022/2023, et non l'année "
                  "2023/2024 qu'elle devrait contenir.\nElle n'est pas prise pour l'année 2023/2024 et reste "
                  "telle qu'elle est."_s);
        EXPECT_EQ(held.annee, std::optional<int>(2022));
        // Closed again and left as it was, nothing beside it.
        EXPECT_EQ(readFile(u"F2023_24.mdb"_s), before);
        EXPECT_FALSE(QFile::exists(yearFile() + u"-journal"_s));
    }
}

TEST_F(OneRoad, AYearFileOpenedToReadRefusesWrites)
{
    says(2023);
    platform::Result<platform::Database> base = ouvre_fichier_annee(yearFile(), 2023, true);
    ASSERT_TRUE(base.ok());
    EXPECT_FALSE(base.value().execute(u"DELETE FROM INI"_s).ok());
    EXPECT_TRUE(base.value().close().ok());
}

// The road tells each year file it opens, and every test checks as it runs
// that a file taken for a year is taken for the year in use (its own file) or
// for the year its name says; at its end, that the open year's file says the
// year in use. A year file that says nothing passes the road's own check.
TEST_F(OneRoad, EveryTestChecksTheYearInUseAsTheRoadOpensIt)
{
    says(0);
    EtatPartage& e = etat();
    e.annee_courante = 2023;
    e.fichier_annee = yearFile();
    const auto opens = [](const QString& chemin, int annee) {
        platform::Result<platform::Database> base = ouvre_fichier_annee(chemin, annee, true);
        ASSERT_TRUE(base.ok());
        EXPECT_TRUE(base.value().close().ok());
    };
    opens(yearFile(), 2023);
    opens(yearFile(), sans_annee);
    EXPECT_NONFATAL_FAILURE(opens(yearFile(), 2022),
                            "F2023_24.mdb opened through the one road for 2022, but the year in use is 2023");
    {
        // A closing's copy, before its own transaction marks it.
        MarqueAttendue close(2022);
        opens(yearFile(), 2022);
    }
    ASSERT_TRUE(QFile::copy(yearFile(), path(u"F2021_22.mdb"_s)));
    opens(path(u"F2021_22.mdb"_s), 2021);
    EXPECT_NONFATAL_FAILURE(opens(path(u"F2021_22.mdb"_s), 2023),
                            "F2021_22.mdb opened through the one road for 2023, but its name says 2021");
}

// The year a file is taken for comes from the year the user chose (the
// start's, the list's, the search's), which names the file, never from what
// the file says of itself: only the closing expects another year of the
// file in use, its copy's, until its own transaction marks it.
TEST(OneRoadSources, OnlyTheClosingExpectsAnotherYearThanTheYearInUse)
{
    const QList<SourceLine> setters =
        sourceLines(QRegularExpression(uR"(\bMarqueAttendue\b)"_s), {u"frame/connexion_annee."_s});
    for (const SourceLine& c : setters) {
        EXPECT_EQ(c.file, u"years/cloture.cpp"_s)
            << c.file.toStdString() << ":" << c.line
            << " sets the year a file must say apart from the year in use; only the closing does, for its "
               "copy: "
            << c.text.toStdString();
    }
    EXPECT_FALSE(setters.isEmpty());
}

TEST_F(OneRoad, NoOtherCodeOfTheProgramOpensADatabaseFile)
{
    // The engines open the files they are handed (the database engine any,
    // the report engine the year file the print sequence names); the road
    // hands them the program's.
    const QStringList engines{u"database/"_s, u"report/"_s, u"frame/ouverture_bases."_s};
    // The engine's openings, and what would go round it.
    const QList<SourceLine> others = sourceLines(
        QRegularExpression(
            uR"(\b(openDatabase|openDatabaseFile)\s*\(|(\.|->)attach\s*\(|\bsqlite3_open|\bQSqlDatabase\s*::)"_s),
        engines);
    for (const SourceLine& c : others)
        ADD_FAILURE() << c.file.toStdString() << ":" << c.line << " opens a database file without "
                      << "ouvre_fichier_annee or ouvre_controle (frame/ouverture_bases.h): "
                      << c.text.toStdString();

    const QList<SourceLine> years =
        sourceLines(QRegularExpression(uR"(\b(ouvre|attache)_fichier_annee\s*\()"_s), engines);
    const QList<SourceLine> control =
        sourceLines(QRegularExpression(uR"(\b(ouvre|attache)_controle\s*\()"_s), engines);
    QSet<QString> files;
    for (const SourceLine& c : years)
        files.insert(c.file);
    std::cout << "Roads to a year file: " << years.size() << " in " << files.size()
              << " files; to the control database: " << control.size() << std::endl;
    EXPECT_GE(years.size(), 10);
}

}  // namespace
