// The archives' names and list entries, what a folder lists, and the start's
// mend of INI's class count that a restore cut short needs.

#include "data/annees.h"
#include "frame/connexion_annee.h"
#include "frame/demarrage.h"
#include "platform/database.h"
#include "platform/files.h"
#include "platform/single_instance.h"
#include "platform/window_registry.h"
#include "shared/etat.h"
#include "support/year_fixture.h"
#include "years/archives.h"
#include "years/reparation.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <optional>
#include <string>

using testsupport::MessageBoxes;
namespace mb = platform::mb;
using namespace Qt::StringLiterals;

namespace {

class Archives : public testsupport::YearTest {};

}  // namespace

TEST(ArchiveNames, FollowTheDateAndGiveBackTheEntry)
{
    const struct {
        const char* date;
        const char* name;
    } dates[] = {{"15/09/2023", "20230915.VLM"}, {"01/01/2024", "20240101.VLM"}, {"31/12/1999", "19991231.VLM"}};
    for (const auto& d : dates) {
        EXPECT_EQ(nom_archive(QString::fromLatin1(d.date)), QString::fromLatin1(d.name));
        EXPECT_EQ(entree_archive(QString::fromLatin1(d.name)), QString::fromLatin1(d.date));
    }
    // Names that are not eight digits give what their characters give; nothing is verified.
    const struct {
        const char* name;
        const char* entry;
    } names[] = {{" 20230915.vlm ", "15/09/2023"},
                 {"ABC.VLM", "M/VL/ABC."},
                 {"X.VLM", "/M/X.VL"},
                 {"2023-09-15.VLM", "9-/-0/2023"}};
    for (const auto& n : names)
        EXPECT_EQ(entree_archive(QString::fromLatin1(n.name)), QString::fromUtf8(n.entry)) << n.name;
}

TEST_F(Archives, AFolderListsItsVisibleVlmFilesSortedWithoutRegardToCase)
{
    const QString folder = path(u"ARCHIVES"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name :
         {"20230915.VLM", "20220101.vlm", "F2023_24.mdb", ".20210101.VLM", "20230915.VLY", "notes.txt"}) {
        QFile f(QDir(folder).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir().mkpath(QDir(folder).filePath(u"20200101.VLM"_s)));  // a folder is no archive
    const platform::Result<ListeArchives> liste = liste_archives(folder);
    ASSERT_TRUE(liste.ok());
    EXPECT_EQ(liste.value().fichiers, (QStringList{u"20220101.vlm"_s, u"20230915.VLM"_s}));
    EXPECT_EQ(liste.value().entrees, (QStringList{u"01/01/2022"_s, u"15/09/2023"_s}));
    EXPECT_EQ(dossier_archives(), folder);

    const platform::Result<ListeArchives> gone = liste_archives(path(u"nowhere"_s));
    ASSERT_FALSE(gone.ok());
    EXPECT_EQ(gone.error().number, platform::err::PathNotFound);
}

// The start brings INI's count to the year's classes, and leaves an equal count alone.
TEST_F(Archives, TheStartMendsTheClassCountARestoreCutShortLeft)
{
    addClass(u"1AP"_s);
    addClass(u"2AP"_s);
    closeDb();
    ASSERT_TRUE(ouvre_base_annee());
    EXPECT_EQ(ini(), u"2023:0"_s);
    ASSERT_TRUE(accorde_nombre_classes(0).ok());
    EXPECT_EQ(ini(), u"2023:2"_s);
    EXPECT_EQ(etat().nombre_classes, 2);
    ASSERT_TRUE(accorde_nombre_classes(2).ok());
    EXPECT_EQ(ini(), u"2023:2"_s);
}

namespace {

// Archives in ARCHIVES beside the open year 2023: copies of it that say
// their year, or another, or none.
class YearArchives : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        classe = addClass(u"1AP"_s);
        addPupil(classe, u"AMRANI"_s);
        closeDb();
        ASSERT_TRUE(QDir().mkpath(path(u"ARCHIVES"_s)));
    }

    QString archive(const QString& name) const { return path(u"ARCHIVES/"_s + name); }

    // A copy of the year file with `pupils` more pupils, saying `annee` (none: says nothing).
    void makeArchive(const QString& name, std::optional<int> annee, int pupils = 0)
    {
        ASSERT_TRUE(platform::Files::copy(yearFile(), archive(name)).ok());
        platform::Database d = platform::openDatabaseFile(archive(name), false).value();
        for (int i = 0; i < pupils; ++i)
            ASSERT_TRUE(
                d.execute(u"INSERT INTO EFFECTIF (nom, prenom, classe, sortie) VALUES (?, 'Ali', ?, '-')"_s,
                          {u"COPIE%1"_s.arg(i), classe})
                    .ok());
        ASSERT_TRUE(annee ? marque_annee(d, *annee, 1).ok() : d.execute(u"DELETE FROM INI"_s).ok());
        ASSERT_TRUE(d.close().ok());
    }

    int pupils() { return etat().base_annee.scalar(u"SELECT count(*) FROM EFFECTIF"_s).value().toInt(); }

    qint32 classe = 0;
};

}  // namespace

// Each archive is listed with the year it says; a copy of another year never
// replaces the open one, and one that says nothing is restored only when the
// user confirms it is of the open year.
TEST_F(YearArchives, ARestoreChecksTheYearOfTheArchive)
{
    makeArchive(u"20220915.VLM"_s, 2022, 5);
    makeArchive(u"20230101.VLM"_s, std::nullopt, 6);
    makeArchive(u"20231001.VLM"_s, 2023, 7);
    const platform::Result<ListeArchives> liste = liste_archives(path(u"ARCHIVES"_s));
    ASSERT_TRUE(liste.ok());
    EXPECT_EQ(liste.value().lignes,
              (QStringList{u"15/09/2022   2022/2023"_s, u"01/01/2023   année ?"_s, u"01/10/2023   2023/2024"_s}));
    EXPECT_EQ(liste.value().entrees, (QStringList{u"15/09/2022"_s, u"01/01/2023"_s, u"01/10/2023"_s}));

    ASSERT_TRUE(ouvre_base_annee());
    const QByteArray year = readFile(u"F2023_24.mdb"_s);
    MessageBoxes::answer(mb::Yes);
    MessageBoxes::answer(mb::OK);
    EXPECT_EQ(restaure_archive(archive(u"20220915.VLM"_s), u"15/09/2022"_s), IssueArchive::Echouee);
    ASSERT_EQ(MessageBoxes::shown().size(), 2);
    EXPECT_EQ(MessageBoxes::shown().at(1).text,
              u"L'archive du 15/09/2022 est une copie de l'année scolaire 2022/2023 : elle ne peut pas remplacer "
              "l'année ouverte 2023/2024.\nRien n'a été importé."_s);
    EXPECT_EQ(MessageBoxes::shown().at(1).title, u"ATTENTION"_s);
    EXPECT_TRUE(etat().base_annee.isOpen());
    EXPECT_EQ(pupils(), 1);

    // Saying nothing, it asks; No leaves the year as it is.
    MessageBoxes::reset();
    MessageBoxes::answer(mb::Yes);
    MessageBoxes::answer(mb::No);
    EXPECT_EQ(restaure_archive(archive(u"20230101.VLM"_s), u"01/01/2023"_s), IssueArchive::Declinee);
    ASSERT_EQ(MessageBoxes::shown().size(), 2);
    EXPECT_TRUE(MessageBoxes::shown().at(1).text.startsWith(
        u"L'archive du 01/01/2023 ne dit pas de quelle année scolaire elle est"_s));
    EXPECT_EQ(MessageBoxes::shown().at(1).buttons, mb::YesNo);
    EXPECT_EQ(pupils(), 1);
    ferme_base_ou_quitte();
    EXPECT_EQ(readFile(u"F2023_24.mdb"_s), year);
    ASSERT_TRUE(ouvre_base_annee());

    // Of the open year, it is restored.
    MessageBoxes::reset();
    MessageBoxes::answer(mb::Yes);
    MessageBoxes::answer(mb::OK);
    EXPECT_EQ(restaure_archive(archive(u"20231001.VLM"_s), u"01/10/2023"_s), IssueArchive::Faite);
    EXPECT_EQ(MessageBoxes::shown().last().text, u"Importation terminée avec succés"_s);
    EXPECT_EQ(pupils(), 8);
}

// At start-up, a year file that neither opens nor can be repaired: the newest
// copy of that year in ARCHIVES is offered, its date shown. Accepted, it takes
// the year's place and the damaged file is kept; refused, the program ends
// and the file stays as it was.
TEST_F(YearArchives, AYearThatCannotBeRepairedAtStartIsOfferedItsNewestArchive)
{
    const QByteArray good = readFile(u"F2023_24.mdb"_s);
    const auto touch = [this](const QString& name, const QDateTime& when) {
        QFile f(archive(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    };
    // The user tries the repair first, as the window offers it.
    platform::registerWindow(u"Mecano"_s, [] { repare_base(u"F2023_24.mdb"_s); });
    platform::registerWindow(fenetre_restauration(), [] { propose_restauration_demarrage(); });
    const struct {
        const char* what;
        QByteArray bytes;
    } spoilt[] = {
        {"empty", QByteArray()},
        {"random bytes", QByteArray(8192, '\x5a')},
        {"cut in its header", good.left(60)},
    };
    for (const auto& s : spoilt) {
        for (const bool accepted : {true, false}) {
            SCOPED_TRACE(std::string(s.what) + (accepted ? ", accepted" : ", refused"));
            // The quit's copy is the newest of 2023; an older archive of 2023
            // and a newer one of 2022 are not offered.
            writeFile(u"F2023_24.mdb"_s, good);
            ASSERT_TRUE(QDir(path(u"ARCHIVES"_s)).removeRecursively());
            ASSERT_TRUE(QDir().mkpath(path(u"ARCHIVES"_s)));
            makeArchive(u"20230901.VLM"_s, 2023, 2);
            makeArchive(u"F2023_24.mdb"_s, 2023, 4);
            makeArchive(u"20240301.VLM"_s, 2022, 9);
            touch(u"20230901.VLM"_s, QDateTime(QDate(2023, 9, 1), QTime(10, 0)));
            touch(u"F2023_24.mdb"_s, QDateTime(QDate(2024, 3, 14), QTime(17, 5)));
            touch(u"20240301.VLM"_s, QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
            writeFile(u"F2023_24.mdb"_s, s.bytes);

            reinitialise_etat();
            MessageBoxes::reset();
            for (int i = 0; i < 4; ++i)
                MessageBoxes::answer(i == 2 ? (accepted ? mb::Yes : mb::No) : mb::OK);
            if (accepted)
                Form_Load(FenetreDemarrage{});
            else
                EXPECT_PROGRAM_END(Form_Load(FenetreDemarrage{}));
            platform::releaseSingleInstance();

            QStringList told;
            for (const testsupport::ShownBox& b : MessageBoxes::shown())
                told.append(b.text);
            ASSERT_EQ(told.size(), 4);
            EXPECT_TRUE(told.at(0).startsWith(u"La base de données semble endommagée"_s));
            EXPECT_TRUE(told.at(1).startsWith(u"Erreur N°  3343\n"_s)) << told.at(1).toStdString();
            EXPECT_TRUE(
                told.at(2).startsWith(u"La base de données F2023_24.mdb n'a pu être ni ouverte ni "
                                      "réparée.\n\nLa copie la plus récente de l'année 2023/2024 est la "
                                      "copie de fin de travail du 14/03/2024 à 17:05 "
                                      "(ARCHIVES/F2023_24.mdb).\n"_s))
                << told.at(2).toStdString();
            const QString kept =
                u"ARCHIVES/F2023_24.endommage-"_s + platform::today().toString(u"yyyyMMdd"_s) + u".mdb"_s;
            if (accepted) {
                EXPECT_EQ(told.at(3), u"Importation terminée avec succés\nLa base endommagée est gardée dans "_s +
                                          kept + u"."_s);
                ASSERT_TRUE(etat().base_annee.isOpen());
                EXPECT_EQ(pupils(), 5);
                EXPECT_EQ(readFile(kept), s.bytes);
                ferme_base_ou_quitte();
            } else {
                EXPECT_EQ(told.at(3), u"La base de données F2023_24.mdb n'est pas ouverte : fin du programme."_s);
                EXPECT_EQ(readFile(u"F2023_24.mdb"_s), s.bytes);
                EXPECT_FALSE(QFile::exists(path(kept)));
            }
        }
    }
}
