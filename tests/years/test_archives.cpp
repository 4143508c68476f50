// The archives' names and list entries, what a folder lists, and the start's
// mend of INI's class count that a restore cut short needs.

#include "data/annees.h"
#include "database/database.h"
#include "frame/connexion_annee.h"
#include "frame/demarrage.h"
#include "platform/files.h"
#include "platform/single_instance.h"
#include "platform/window_registry.h"
#include "shared/etat.h"
#include "support/damaged_file.h"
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
namespace damage = testsupport::damage;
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

// Every copy the program keeps is listed, by the date it says: an archive's
// name, the day a copy was kept; never the quit's copy, which the start offers.
TEST_F(Archives, AFolderListsEveryCopyTheProgramKeepsByItsDate)
{
    const QString folder = path(u"ARCHIVES"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    // The two copies of one day made in the order they are listed: a copy
    // made later that day comes after, and two made within the file
    // system's tick of each other keep their names' order.
    for (const char* name : {"20230915.VLM", "20220101.vlm", "F2023_24.mdb", ".20210101.VLM", "20230915.VLY",
                             "notes.txt", "F2023_24.mdb-journal", "20240110.avant-archivage-20240110.VLM",
                             "F2023_24.avant-fin-de-travail-20240110.mdb", "F2023_24.endommage-20231201-2.mdb"}) {
        QFile f(QDir(folder).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        if (QByteArray(name) == "F2023_24.mdb")
            ASSERT_TRUE(
                f.setFileTime(QDateTime(QDate(2024, 2, 1), QTime(17, 5)), QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(QDir().mkpath(QDir(folder).filePath(u"20200101.VLM"_s)));  // a folder is no archive
    const platform::Result<ListeArchives> liste = liste_archives(folder);
    ASSERT_TRUE(liste.ok());
    EXPECT_EQ(liste.value().fichiers,
              (QStringList{u"20220101.vlm"_s, u"20230915.VLM"_s, u"F2023_24.endommage-20231201-2.mdb"_s,
                           u"20240110.avant-archivage-20240110.VLM"_s,
                           u"F2023_24.avant-fin-de-travail-20240110.mdb"_s}));
    EXPECT_EQ(liste.value().entrees,
              (QStringList{u"01/01/2022"_s, u"15/09/2023"_s, u"01/12/2023 (F2023_24.endommage-20231201-2.mdb)"_s,
                           u"10/01/2024 (20240110.avant-archivage-20240110.VLM)"_s,
                           u"10/01/2024 (F2023_24.avant-fin-de-travail-20240110.mdb)"_s}));
    EXPECT_EQ(liste.value().genres,
              (QList<GenreCopie>{GenreCopie::Archive, GenreCopie::Archive, GenreCopie::Gardee, GenreCopie::Gardee,
                                 GenreCopie::Gardee}));
    // Files that are no database are said damaged; a damaged original kept says it already.
    EXPECT_EQ(liste.value().lignes.at(0), u"01/01/2022   année ?\nendommagée"_s);
    EXPECT_EQ(liste.value().lignes.at(2), u"01/12/2023   année ?\nendommage"_s);
    EXPECT_EQ(liste.value().lignes.at(4), u"10/01/2024   année ?\navant-fin-de-travail\nendommagée"_s);
    EXPECT_TRUE(
        liste.value().contenus.at(4).startsWith(u"Copie gardée le 10/01/2024 (avant-fin-de-travail), année ? : "
                                                "endommagée ("_s))
        << liste.value().contenus.at(4).toStdString();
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

    // The choice of a copy as the start asks it: what it showed, and the answer given.
    ChoixCopie choix()
    {
        return [this](const QString& q, const std::vector<CopieAnnee>& copies) {
            question = q;
            for (const CopieAnnee& c : copies)
                lines.append(ligne_copie(c));
            return choice;
        };
    }
    // A start on the year file `bytes` with an empty ARCHIVES, the choice to come `chosen`.
    void afresh(const QByteArray& bytes, std::optional<size_t> chosen)
    {
        writeFile(u"F2023_24.mdb"_s, bytes);
        ASSERT_TRUE(QDir(path(u"ARCHIVES"_s)).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(path(u"ARCHIVES"_s)));
        question.clear();
        lines.clear();
        choice = chosen;
    }

    QString question;
    QStringList lines;
    std::optional<size_t> choice;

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
    // The year it replaced is kept, whole.
    const QString kept =
        u"ARCHIVES/F2023_24.avant-restauration-"_s + platform::today().toString(u"yyyyMMdd"_s) + u".mdb"_s;
    EXPECT_EQ(MessageBoxes::shown().last().text,
              u"Importation terminée avec succés\nLa base remplacée est gardée dans "_s + kept + u"."_s);
    EXPECT_EQ(pupils(), 8);
    EXPECT_EQ(readFile(kept), year);
}

// Archiving twice on one day asks before the replacement; when the archive
// there is a copy of another year (the day of a closing), the question names
// both years.
TEST_F(YearArchives, ASameDayArchiveOfAnotherYearIsNamedInTheQuestion)
{
    const struct {
        std::optional<int> there;
        QString asked;
    } cases[] = {
        {2023, u"Un archivage à la date du 15/03/2024 existe déjà\nConfirmer son remplacement"_s},
        {std::nullopt, u"Un archivage à la date du 15/03/2024 existe déjà\nConfirmer son remplacement"_s},
        {2022,
         u"Un archivage à la date du 15/03/2024 existe déjà : c'est une copie de l'année scolaire "
         "2022/2023\nConfirmer son remplacement par une copie de l'année scolaire 2023/2024"_s},
    };
    ASSERT_TRUE(ouvre_base_annee());
    for (const auto& c : cases) {
        makeArchive(u"20240315.VLM"_s, c.there, 1);
        const QByteArray before = readFile(u"ARCHIVES/20240315.VLM"_s);
        MessageBoxes::reset();
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::No);
        EXPECT_EQ(archive_base(path(u"ARCHIVES"_s), u"15/03/2024"_s), IssueArchive::Declinee);
        ASSERT_EQ(MessageBoxes::shown().size(), 2);
        EXPECT_EQ(MessageBoxes::shown().at(1).text, c.asked);
        EXPECT_EQ(MessageBoxes::shown().at(1).title, u"Ecrasement"_s);
        EXPECT_EQ(readFile(u"ARCHIVES/20240315.VLM"_s), before);
    }
}

// At start-up, a year file that neither opens nor can be repaired: the copies
// of that year in ARCHIVES are offered by what they hold, not by their files'
// times (a clock set back gave an archive of 41 payments the newer time than
// the quit's copy of 66). Chosen, a copy takes the year's place and the
// damaged file is kept; none chosen, the program ends and the file stays.
TEST_F(YearArchives, TheStartOffersTheCopiesOfTheYearByWhatTheyHold)
{
    const QByteArray good = readFile(u"F2023_24.mdb"_s);
    const auto touch = [this](const QString& name, const QDateTime& when) {
        QFile f(archive(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    };
    const auto payments = [this](const QString& name, int n, int day) {
        platform::Database d = platform::openDatabaseFile(archive(name), false).value();
        for (int i = 1; i <= n; ++i)
            ASSERT_TRUE(
                d.execute(u"INSERT INTO Frais_Scol (Num_recu, num_eleve, num_classe, Cycle, Date, montant) "
                          "VALUES (?, 1, ?, 1, ?, 100)"_s,
                          {i, classe, u"2024-03-%1"_s.arg(i == n ? day : 1, 2, 10, QLatin1Char('0'))})
                    .ok());
        ASSERT_TRUE(d.close().ok());
    };
    platform::registerWindow(u"Mecano"_s, [] { repare_base(u"F2023_24.mdb"_s); });
    platform::registerWindow(fenetre_restauration(), [this] { propose_restauration_demarrage(choix()); });
    for (const bool chosen : {true, false}) {
        SCOPED_TRACE(chosen ? "chosen" : "none chosen");
        afresh(good, chosen ? std::optional<size_t>(0) : std::nullopt);
        // The quit's copy holds 66 payments, an archive of the same year 41
        // with the newest file time; one of 2022 and one cut short are not offered.
        makeArchive(u"F2023_24.mdb"_s, 2023, 4);
        payments(u"F2023_24.mdb"_s, 66, 12);
        makeArchive(u"20240314.VLM"_s, 2023, 2);
        payments(u"20240314.VLM"_s, 41, 10);
        makeArchive(u"20240315.VLM"_s, 2022, 9);
        makeArchive(u"20240313.VLM"_s, 2023, 3);
        writeFile(u"ARCHIVES/20240313.VLM"_s, readFile(u"ARCHIVES/20240313.VLM"_s).left(3000));
        touch(u"F2023_24.mdb"_s, QDateTime(QDate(2024, 3, 1), QTime(17, 5)));
        touch(u"20240314.VLM"_s, QDateTime(QDate(2024, 3, 14), QTime(9, 0)));
        const QByteArray spoilt(8192, '\x5a');
        writeFile(u"F2023_24.mdb"_s, spoilt);

        reinitialise_etat();
        MessageBoxes::reset();
        for (int i = 0; i < 3; ++i)
            MessageBoxes::answer(mb::OK);
        if (chosen)
            Form_Load(FenetreDemarrage{});
        else
            EXPECT_PROGRAM_END(Form_Load(FenetreDemarrage{}));
        platform::releaseSingleInstance();

        EXPECT_TRUE(
            question.startsWith(u"La base de données F2023_24.mdb n'a pu être ni ouverte ni réparée.\n\n"
                                "Voici les copies de l'année 2023/2024 gardées dans ARCHIVES, celle qui "
                                "contient les reçus les plus récents en tête."_s))
            << question.toStdString();
        EXPECT_EQ(lines,
                  (QStringList{u"La copie de fin de travail du 01/03/2024 à 17:05 (ARCHIVES/F2023_24.mdb) : "
                               "5 élèves, 66 versements (dernier reçu n° 66 du 12/03/2024)"_s,
                               u"L'archive du 14/03/2024 (ARCHIVES/20240314.VLM) : 3 élèves, 41 versements "
                               "(dernier reçu n° 41 du 10/03/2024)"_s}));
        const QStringList told = MessageBoxes::texts();
        ASSERT_EQ(told.size(), 3);
        EXPECT_TRUE(told.at(0).startsWith(u"La base de données semble endommagée"_s));
        EXPECT_TRUE(told.at(1).startsWith(u"Erreur N°  3343\n"_s)) << told.at(1).toStdString();
        const QString kept =
            u"ARCHIVES/F2023_24.endommage-"_s + platform::today().toString(u"yyyyMMdd"_s) + u".mdb"_s;
        if (chosen) {
            EXPECT_EQ(told.at(2),
                      u"Importation terminée avec succés\nLa base endommagée est gardée dans "_s + kept + u"."_s);
            ASSERT_TRUE(etat().base_annee.isOpen());
            EXPECT_EQ(etat().base_annee.scalar(u"SELECT count(*) FROM Frais_Scol"_s).value().toInt(), 66);
            EXPECT_EQ(readFile(kept), spoilt);
            ferme_base_ou_quitte();
        } else {
            EXPECT_EQ(told.at(2), u"La base de données F2023_24.mdb n'est pas ouverte : fin du programme."_s);
            EXPECT_EQ(readFile(u"F2023_24.mdb"_s), spoilt);
            EXPECT_FALSE(QFile::exists(path(kept)));
        }
    }
}

// A damaged page of payments at start: the repair cannot keep its receipts,
// and the copies of the year that hold them are offered, the one holding the
// most of them first though another holds later receipts. Taken, a copy
// brings the lost receipts back, the repaired file kept; left, the year goes
// on repaired.
TEST_F(YearArchives, ARepairThatLostReceiptsOffersTheCopiesThatHoldThem)
{
    const qint32 eleve = scalar(u"SELECT min(Num) FROM EFFECTIF"_s).toInt();
    for (int i = 0; i < 400; ++i)
        addPayment(eleve, testsupport::cents(1000 + i));
    closeDb();
    const int page = damage::leafPages(yearFile(), u"Frais_Scol"_s).at(2);
    QList<qint64> perdus;
    for (qint64 rowid : damage::rowidsOnLeaf(yearFile(), u"Frais_Scol"_s, page))
        perdus.append(scalar(u"SELECT Num_recu FROM Frais_Scol WHERE rowid = ?"_s, {rowid}).toLongLong());
    closeDb();
    ASSERT_GE(perdus.size(), 4);
    const qint64 milieu = perdus.at(perdus.size() / 2);
    const auto sans = [this](const QString& name, const QString& where) {
        ASSERT_TRUE(platform::Files::copy(yearFile(), archive(name)).ok());
        platform::Database d = platform::openDatabaseFile(archive(name), false).value();
        ASSERT_TRUE(d.execute(u"DELETE FROM Frais_Scol WHERE "_s + where).ok());
        ASSERT_TRUE(d.close().ok());
    };
    const QByteArray sound = readFile(u"F2023_24.mdb"_s);
    platform::registerWindow(u"Mecano"_s, [] { repare_base(u"F2023_24.mdb"_s); });
    platform::registerWindow(fenetre_restauration(), [this] {
        ASSERT_EQ(etat().retour, 2);
        propose_copies_apres_reparation(choix());
    });
    for (const bool chosen : {true, false}) {
        SCOPED_TRACE(chosen ? "taken" : "left");
        afresh(sound, chosen ? std::optional<size_t>(0) : std::nullopt);
        // The quit's copy holds the latest receipts but half the lost ones;
        // an older archive holds all the lost ones; another holds none of them.
        sans(u"F2023_24.mdb"_s, u"Num_recu BETWEEN %1 AND %2"_s.arg(perdus.first()).arg(milieu));
        sans(u"20240301.VLM"_s, u"Num_recu > %1"_s.arg(perdus.last()));
        sans(u"20240201.VLM"_s, u"Num_recu >= %1"_s.arg(perdus.first()));
        damage::zeroPage(yearFile(), page);

        reinitialise_etat();
        MessageBoxes::reset();
        for (int i = 0; i < (chosen ? 3 : 2); ++i)
            MessageBoxes::answer(mb::OK);
        Form_Load(FenetreDemarrage{});
        platform::releaseSingleInstance();

        EXPECT_TRUE(
            question.startsWith(u"La réparation de F2023_24.mdb n'a pas pu garder toutes les lignes de "
                                "l'année 2023/2024."_s))
            << question.toStdString();
        ASSERT_EQ(lines.size(), 2) << lines.join(u"\n"_s).toStdString();
        EXPECT_TRUE(lines.at(0).startsWith(u"L'archive du 01/03/2024 (ARCHIVES/20240301.VLM) : "_s));
        EXPECT_TRUE(lines.at(0).endsWith(
            u" ; en plus de la base réparée : %1 versements (reçus n° %2 à %3)"_s.arg(perdus.size())
                .arg(perdus.first())
                .arg(perdus.last())))
            << lines.at(0).toStdString();
        EXPECT_TRUE(lines.at(1).startsWith(u"La copie de fin de travail du "_s)) << lines.at(1).toStdString();
        const QStringList told = MessageBoxes::texts();
        ASSERT_GE(told.size(), 2);
        EXPECT_TRUE(
            told.at(1).startsWith(u"La base de données a été réparée, mais tout n'a pas pu être récupéré"_s));
        ASSERT_TRUE(etat().base_annee.isOpen());
        const auto held = [](qint64 recu) {
            return etat()
                .base_annee.scalar(u"SELECT count(*) FROM Frais_Scol WHERE Num_recu = ?"_s, {recu})
                .value()
                .toInt();
        };
        const QString reparee =
            u"ARCHIVES/F2023_24.reparee-"_s + platform::today().toString(u"yyyyMMdd"_s) + u".mdb"_s;
        if (chosen) {
            ASSERT_EQ(told.size(), 3);
            EXPECT_EQ(told.at(2),
                      u"Importation terminée avec succés\nLa base réparée est gardée dans "_s + reparee + u"."_s);
            for (qint64 recu : perdus)
                EXPECT_EQ(held(recu), 1) << recu;
            EXPECT_TRUE(QFile::exists(path(reparee)));
        } else {
            EXPECT_EQ(told.size(), 2);
            EXPECT_EQ(held(perdus.first()), 0);
            EXPECT_FALSE(QFile::exists(path(reparee)));
        }
        ferme_base_ou_quitte();
    }
}
