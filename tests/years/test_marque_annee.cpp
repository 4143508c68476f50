// A year file is the year its own INI row says. Wherever a file is taken for
// a year (the start, the choice of an earlier year, the quit's archive copy,
// the annulment's way back, the file a closing would replace), one that says
// another year is refused and left as it was; one that says nothing (an
// earlier version's) goes on as before.

#include "data/annees.h"
#include "database/database.h"
#include "frame/connexion_annee.h"
#include "frame/demarrage.h"
#include "platform/files.h"
#include "platform/single_instance.h"
#include "platform/window_registry.h"
#include "shared/etat.h"
#include "support/year_fixture.h"
#include "years/annees_ini.h"
#include "years/annulation.h"
#include "years/archives.h"
#include "years/autre_annee.h"
#include "years/cloture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <functional>

using testsupport::MessageBoxes;
namespace mb = platform::mb;
using namespace Qt::StringLiterals;

namespace {

enum class Road { Start, Consult, QuitCopy, Annulment, ClosingTarget };
enum class Mark { Right, Other, None };

struct Case {
    Road road;
    Mark mark;
    bool taken;  // the file is taken as the year
};

std::string caseText(const Case& c)
{
    static const char* const roads[] = {"Start", "Consult", "QuitCopy", "Annulment", "ClosingTarget"};
    static const char* const marks[] = {"RightMark", "OtherYearsMark", "NoMark"};
    return std::string(roads[int(c.road)]) + marks[int(c.mark)];
}

std::string caseName(const testing::TestParamInfo<Case>& info)
{
    return caseText(info.param);
}

void PrintTo(const Case& c, std::ostream* out)
{
    *out << caseText(c);
}

class YearMark : public testsupport::YearTest, public testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        classe = addClass(u"1AP"_s);
        pupil = addPupil(classe, u"AMRANI"_s);
        addPayment(pupil, testsupport::cents(150000));
        closeDb();
        platform::registerWindow(u"Info_AS"_s, [] {});
    }
    void TearDown() override
    {
        platform::releaseSingleInstance();
        YearTest::TearDown();
    }

    QString file2024() const { return path(u"F2024_25.mdb"_s); }

    // 2023 closed into 2024, which gets a payment of its own; 2024 open.
    void closeInto2024()
    {
        openYear();
        ASSERT_TRUE(execute_cloture(u"09/09/2024"_s).ok());
        pay(file2024(), u"2024-10-01"_s);
    }
    void pay(const QString& file, const QString& date)
    {
        platform::Database d = platform::openDatabaseFile(file, false).value();
        ASSERT_TRUE(
            d.execute(u"INSERT INTO Frais_Scol (Num_recu, num_eleve, num_classe, Cycle, Date, montant) "
                      "VALUES ((SELECT coalesce(max(Num_recu), 0) + 1 FROM Frais_Scol), ?, ?, 1, ?, 500)"_s,
                      {pupil, classe, date})
                .ok());
        ASSERT_TRUE(d.close().ok());
    }
    // The file says `right`, `other`, or nothing.
    void mark(const QString& file, Mark m, int right, int other)
    {
        platform::Database d = platform::openDatabaseFile(file, false).value();
        if (m == Mark::None)
            ASSERT_TRUE(d.execute(u"DELETE FROM INI"_s).ok());
        else
            ASSERT_TRUE(marque_annee(d, m == Mark::Right ? right : other, 1).ok());
        ASSERT_TRUE(d.close().ok());
    }

    // Every row of every database file of the folder and ARCHIVES, but the
    // tables named in `skip`.
    QString files(const QStringList& skip = {}) const
    {
        QStringList all;
        QDirIterator it(folder(), {u"*.mdb"_s, u"*.MDB"_s}, QDir::Files, QDirIterator::Subdirectories);
        QStringList names;
        while (it.hasNext())
            names.append(it.next());
        names.sort();
        for (const QString& name : names) {
            platform::Database d = platform::openDatabaseFile(name, true).value();
            all.append(QDir(folder()).relativeFilePath(name));
            platform::Recordset tables =
                d.openQuery(u"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"_s).value();
            for (; !tables.eof(); tables.moveNext()) {
                const QString table = tables.value(0).toString();
                if (!skip.contains(table))
                    all.append(table + u": "_s +
                               testsupport::rowsText(d, u"SELECT * FROM \"%1\" ORDER BY rowid"_s.arg(table)));
            }
            EXPECT_TRUE(d.close().ok());
        }
        return all.join(QLatin1Char('\n'));
    }

    qint32 classe = 0;
    qint32 pupil = 0;
};

}  // namespace

TEST_P(YearMark, AFileIsTakenForAYearOnlyWhenItSaysThatYearOrNothing)
{
    const Case c = GetParam();
    EtatPartage& e = etat();
    const QString other =
        u"La base de données %1 contient l'année scolaire %2, et non l'année %3 qu'elle devrait "
        "contenir.\nElle n'est pas prise pour l'année %3 et reste telle qu'elle est."_s;
    switch (c.road) {
    case Road::Start: {
        closeInto2024();
        ferme_base_ou_quitte();
        mark(file2024(), c.mark, 2024, 2023);
        const QString before = files();
        reinitialise_etat();
        if (!c.taken) {
            MessageBoxes::answer(mb::OK);
            MessageBoxes::answer(mb::OK);
            EXPECT_PROGRAM_END(Form_Load(FenetreDemarrage{}));
            EXPECT_EQ(MessageBoxes::texts(),
                      (QStringList{other.arg(u"F2024_25.mdb"_s, u"2023/2024"_s, u"2024/2025"_s),
                                   u"La base de données F2024_25.mdb n'est pas ouverte : fin "
                                   "du programme."_s}));
            EXPECT_FALSE(e.base_annee.isOpen());
            EXPECT_EQ(files(), before);
            break;
        }
        Form_Load(FenetreDemarrage{});
        EXPECT_TRUE(MessageBoxes::shown().isEmpty());
        EXPECT_TRUE(e.base_annee.isOpen());
        EXPECT_EQ(e.annee_courante, 2024);
        // A file of an earlier version is marked at its first start, as before.
        EXPECT_EQ(annee_marquee(e.base_annee).value(), std::optional<int>(2024));
        break;
    }
    case Road::Consult: {
        closeInto2024();
        mark(yearFile(), c.mark, 2023, 2022);
        const QString before = files();
        MessageBoxes::answer(mb::OK);
        EXPECT_EQ(ouvre_annee_choisie({2023, 1, libelle_annee_liste(2023)}, false), c.taken);
        if (c.taken) {
            EXPECT_EQ(MessageBoxes::texts(), QStringList{u"Année 2023_24 en place"_s});
            EXPECT_EQ(e.fichier_annee, yearFile());
            EXPECT_EQ(e.annee_ouverte, 0);
        } else {
            EXPECT_EQ(MessageBoxes::texts(),
                      QStringList{other.arg(u"F2023_24.mdb"_s, u"2022/2023"_s, u"2023/2024"_s)});
            // The year open before is open again.
            EXPECT_EQ(e.fichier_annee, file2024());
            EXPECT_EQ(e.annee_ouverte, 1);
            EXPECT_TRUE(e.base_annee.isOpen());
        }
        EXPECT_EQ(files(), before);
        break;
    }
    case Road::QuitCopy: {
        // A good copy of 2024 in ARCHIVES, then the year file is changed under
        // the running program: a payment more, and now and then another year's mark.
        closeInto2024();
        ferme_base_ou_quitte();
        ASSERT_TRUE(QDir().mkpath(path(u"ARCHIVES"_s)));
        ASSERT_TRUE(platform::Files::copy(file2024(), path(u"ARCHIVES/F2024_25.mdb"_s)).ok());
        const QByteArray archive = readFile(u"ARCHIVES/F2024_25.mdb"_s);
        ASSERT_TRUE(ouvre_base_annee());
        pay(file2024(), u"2024-11-01"_s);
        mark(file2024(), c.mark, 2024, 2023);
        const QString before = files({u"Permn"_s});
        MessageBoxes::answer(mb::Yes);
        if (!c.taken)
            MessageBoxes::answer(mb::OK);
        EXPECT_EQ(Form_QueryUnload(), Sortie::Terminee);
        if (c.taken) {
            EXPECT_EQ(MessageBoxes::shown().size(), 1);
            EXPECT_EQ(readFile(u"ARCHIVES/F2024_25.mdb"_s), readFile(u"F2024_25.mdb"_s));
            break;
        }
        ASSERT_EQ(MessageBoxes::shown().size(), 2);
        const QString told = MessageBoxes::shown().at(1).text;
        EXPECT_TRUE(
            told.startsWith(u"Erreur N°  3001\n"_s + other.arg(u"F2024_25.mdb"_s, u"2023/2024"_s, u"2024/2025"_s) +
                            u"\nLa copie d'archive de fin de travail n'a pas été faite.\nLa copie précédente "
                            "ARCHIVES/F2024_25.mdb du "_s))
            << told.toStdString();
        EXPECT_TRUE(told.endsWith(u" est gardée telle qu'elle était."_s)) << told.toStdString();
        EXPECT_EQ(readFile(u"ARCHIVES/F2024_25.mdb"_s), archive);
        EXPECT_EQ(files({u"Permn"_s}), before);
        break;
    }
    case Road::Annulment: {
        closeInto2024();
        mark(yearFile(), c.mark, 2023, 2022);
        const QString before = files();
        if (c.taken) {
            MessageBoxes::answer(mb::OK);
            EXPECT_EQ(annule_cloture(), Annulation::Faite);
            EXPECT_EQ(MessageBoxes::texts(), QStringList{u"annulation terminée"_s});
            EXPECT_FALSE(QFile::exists(file2024()));
            EXPECT_EQ(ini(), u"2023:0"_s);
            break;
        }
        MessageBoxes::answer(mb::OK);
        EXPECT_EQ(annule_cloture(), Annulation::Refusee);
        EXPECT_EQ(
            MessageBoxes::texts(),
            QStringList{u"Annulation refusée : l'année 2023 / 2024, à laquelle elle reviendrait, ne peut pas "
                        "être ouverte : son fichier F2023_24.mdb contient l'année scolaire 2022/2023.\nRien "
                        "n'a été supprimé."_s});
        EXPECT_EQ(e.fichier_annee, file2024());
        EXPECT_TRUE(e.base_annee.isOpen());
        EXPECT_EQ(files(), before);
        break;
    }
    case Road::ClosingTarget: {
        // 2024 was closed into and paid in; then an old copy of the control
        // database was put back, and 2023 is the newest year again.
        const QByteArray control = readFile(u"Velmora_0.mdb"_s);
        closeInto2024();
        ferme_base_ou_quitte();
        writeFile(u"Velmora_0.mdb"_s, control);
        // Another year than the closed one: a copy of 2023 is what a closing cut short leaves.
        mark(file2024(), c.mark, 2024, 2022);
        e.annee_courante = 2023;
        e.fichier_annee = yearFile();
        ASSERT_TRUE(ouvre_base_annee());
        const QString before = files();
        MessageBoxes::answer(mb::OK);
        e.date_entree = u"09/09/2024"_s;
        cloture_annee();
        const QString holds = c.mark == Mark::None    ? u"une année scolaire"_s
                              : c.mark == Mark::Right ? u"l'année scolaire 2024/2025"_s
                                                      : u"l'année scolaire 2022/2023"_s;
        EXPECT_EQ(MessageBoxes::texts(),
                  QStringList{
                      u"Clôture de l'année avortée\n\nLe fichier F2024_25.mdb existe déjà et contient "_s + holds +
                      u", avec ce qui y a été saisi après une clôture : 1 versement.\nIl n'est pas "
                      "remplacé, et rien n'a été changé.\n\nVelmora_0.mdb ne mentionne pas l'année "
                      "2024/2025 : une ancienne copie de Velmora_0.mdb a peut-être été remise en place. Si "
                      "l'année 2024/2025 doit vraiment être refaite, déplacez d'abord ce fichier hors du "
                      "dossier du programme."_s});
        EXPECT_EQ(e.fichier_annee, yearFile());
        EXPECT_TRUE(e.base_annee.isOpen());
        EXPECT_EQ(files(), before);
        break;
    }
    }
}

// A file of the new year's name that holds a year is never replaced (above);
// a copy of the closed year that a closing cut short left, or a year file
// that holds nothing entered since its closing, is replaced, kept first.
INSTANTIATE_TEST_SUITE_P(
    FilesByRoads, YearMark,
    testing::Values(Case{Road::Start, Mark::Right, true}, Case{Road::Start, Mark::Other, false},
                    Case{Road::Start, Mark::None, true}, Case{Road::Consult, Mark::Right, true},
                    Case{Road::Consult, Mark::Other, false}, Case{Road::Consult, Mark::None, true},
                    Case{Road::QuitCopy, Mark::Right, true}, Case{Road::QuitCopy, Mark::Other, false},
                    Case{Road::QuitCopy, Mark::None, true}, Case{Road::Annulment, Mark::Right, true},
                    Case{Road::Annulment, Mark::Other, false}, Case{Road::Annulment, Mark::None, true},
                    Case{Road::ClosingTarget, Mark::Right, false}, Case{Road::ClosingTarget, Mark::Other, false},
                    Case{Road::ClosingTarget, Mark::None, false}),
    caseName);

namespace {

class TextMark : public testsupport::YearTest {
protected:
    // The file's INI declared otherwise than the schema's, its mark a text.
    void markAsText(const QString& file)
    {
        platform::Database d = platform::openDatabaseFile(file, false).value();
        ASSERT_TRUE(d.executeScript(u"DROP TABLE INI; CREATE TABLE INI (annee TEXT, Nb_Classes INTEGER); "
                                    "INSERT INTO INI VALUES ('2023/24', 0);"_s)
                        .ok());
        ASSERT_TRUE(d.close().ok());
    }
};

}  // namespace

// A mark stored as a text is no year: the opening, a restore and the quit's
// copy refuse the file, saying that its mark cannot be read (never "l'année
// scolaire 0/1"), and leave it as it is.
TEST_F(TextMark, AMarkThatIsNoYearIsSaidUnreadable)
{
    const QString said =
        u"porte une marque d'année illisible (« 2023/24 »), qui ne dit pas quelle année scolaire "
        "y est"_s;
    closeDb();
    ASSERT_TRUE(QDir().mkpath(path(u"ARCHIVES"_s)));
    ASSERT_TRUE(platform::Files::copy(yearFile(), path(u"ARCHIVES/20240301.VLM"_s)).ok());
    markAsText(path(u"ARCHIVES/20240301.VLM"_s));
    MessageBoxes::answer(mb::Yes);
    MessageBoxes::answer(mb::OK);
    ASSERT_TRUE(ouvre_base_annee());
    const QByteArray year = readFile(u"F2023_24.mdb"_s);
    EXPECT_EQ(restaure_archive(path(u"ARCHIVES/20240301.VLM"_s), u"01/03/2024"_s), IssueArchive::Echouee);
    EXPECT_EQ(MessageBoxes::texts().value(1), u"L'archive du 01/03/2024 "_s + said +
                                                  u" : elle ne peut pas remplacer l'année ouverte 2023/2024.\n"
                                                  "Rien n'a été importé."_s);
    ferme_base_ou_quitte();
    EXPECT_EQ(readFile(u"F2023_24.mdb"_s), year);

    markAsText(yearFile());
    const QString refused = u"La base de données F2023_24.mdb "_s + said +
                            u".\nElle n'est pas prise pour l'année 2023/2024 et reste telle qu'elle est."_s;
    EXPECT_EQ(verifie_marque(yearFile(), 2023).description(), refused);
    const QByteArray text = readFile(u"F2023_24.mdb"_s);
    MessageBoxes::reset();
    MessageBoxes::answer(mb::OK);
    EXPECT_EQ(ouvre_annee(), Ouverture::AutreAnnee);
    EXPECT_EQ(MessageBoxes::texts(), QStringList{refused});
    EXPECT_EQ(readFile(u"F2023_24.mdb"_s), text);
}
