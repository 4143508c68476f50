// The archives' names and list entries, what a folder lists, and the start's
// mend of INI's class count that a restore cut short needs.

#include "frame/connexion_annee.h"
#include "frame/demarrage.h"
#include "shared/etat.h"
#include "support/year_fixture.h"
#include "years/archives.h"

#include <QDir>
#include <QFile>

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
