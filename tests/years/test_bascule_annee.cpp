// The year switch when the chosen year's file does not open: the repair is
// offered, and a user who leaves it is put back on the year that was open.

#include "data/divisions.h"
#include "frame/connexion_annee.h"
#include "platform/window_registry.h"
#include "shared/etat.h"
#include "support/damaged_file.h"
#include "support/ordinary_user.h"
#include "support/year_fixture.h"
#include "years/annees_ini.h"
#include "years/autre_annee.h"
#include "years/bascule_annee.h"
#include "years/reparation.h"

#include <QFile>
#include <QRandomGenerator>

#include <functional>
#include <optional>

using testsupport::MessageBoxes;
namespace damage = testsupport::damage;
namespace mb = platform::mb;

namespace {

// 2023 with one class, 2024 (INI's last, open) with two.
class YearSwitch : public testsupport::YearTest {
protected:
    // Builds the two years in order. The fixture's 2023 year gets one class and is closed. The
    // 2024 file is opened on its own connection and given two classes. The shared state is pointed
    // at 2024 and that year is opened as the current one. Last, a handler is registered under the
    // repair window's name: it counts each opening and runs `repair` when one is set.
    void SetUp() override
    {
        YearTest::SetUp();
        addClass(QStringLiteral("1AP"));
        closeDb();
        addYear(2024, 2);
        platform::Database d = platform::openDatabaseFile(file2024(), false).value();
        // With two classes in 2024 against one in 2023, expectOn2024 can tell which year is open
        // from the class count alone.
        for (const char* denom : {"2AM", "3AM"})
            ASSERT_TRUE(ajoute_classe(d, {QString::fromLatin1(denom), QString::fromLatin1(denom),
                                          QString::fromLatin1(denom), 2, 0, 1})
                            .ok());
        ASSERT_TRUE(d.close().ok());
        // This is the state each failed switch must give back whole, as expectOn2024 checks.
        EtatPartage& e = etat();
        e.annee_courante = 2024;
        e.fichier_annee = file2024();
        ASSERT_TRUE(ouvre_base_annee());
        platform::registerWindow(QStringLiteral("Mecano"), [this] {
            ++repairs;
            if (repair)
                repair();
        });
    }

    QString file2024() const { return path(QStringLiteral("F2024_25.mdb")); }
    // The seed is fixed at 77, so every run writes the same 8192 bytes. fillRange works in 32-bit
    // words, so 8192 / 4 = 2048 words fill the buffer exactly. Truncate leaves nothing of the old
    // file behind.
    void spoil(const QString& file) const
    {
        QRandomGenerator random(77);
        QByteArray bytes(8192, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // The first line of every box shown.
    static QStringList told()
    {
        // section(..., 0, 0) keeps the text up to the first newline. A box with no newline gives
        // its whole text.
        QStringList lines;
        for (const testsupport::ShownBox& b : MessageBoxes::shown())
            lines.append(b.text.section(QLatin1Char('\n'), 0, 0));
        return lines;
    }
    void expectOn2024() const
    {
        // Checks every field SetUp set, along with the loaded class table and the Permn table. A
        // switch that only half restored 2024 fails here.
        const EtatPartage& e = etat();
        EXPECT_EQ(e.annee_courante, 2024);
        EXPECT_EQ(e.annee_ouverte, 1);
        EXPECT_EQ(e.fichier_annee, file2024());
        EXPECT_EQ(e.nombre_classes, 2);
        ASSERT_TRUE(e.base_annee.isOpen());
        EXPECT_EQ(e.base_annee.path(), file2024());
        EXPECT_EQ(e.tab_divisions.recordCount(), 2);
        EXPECT_FALSE(e.tab_permn.table().isEmpty());
    }

    // Set back to 0 before each call, so it counts the openings of the repair window for that call
    // alone.
    int repairs = 0;
    std::function<void()> repair;  // what the user does in the repair window; nothing: he leaves it
};

// The year entry the user picks from the list.
const AnneeListee annee2023{2023, 1, QStringLiteral("2023 /  2024")};

}  // namespace

TEST_F(YearSwitch, AChosenYearThatDoesNotOpenPutsTheOpenYearBack)
{
    const QString file = yearFile();
    // Read once, before any case damages the file. Every case restores these bytes, so each damage
    // starts from the same good file.
    const QByteArray good = readFile(QStringLiteral("F2023_24.mdb"));
    const struct {
        const char* what;
        std::function<void()> spoil;
        bool asNobody;             // the file is refused to an ordinary user
        QStringList expectedTold;  // no repair is offered for a file the user may not read
    } cases[] = {
        {"not a database", [&] { spoil(file); }, false, {QStringLiteral("La base de données semble endommagée")}},
        {"a table missing",
         [&] {
             platform::Database d = platform::openDatabaseFile(file, false).value();
             ASSERT_TRUE(d.execute(QStringLiteral("DROP TABLE Permn")).ok());
             ASSERT_TRUE(d.close().ok());
         },
         false,
         {QStringLiteral("La base de données semble endommagée")}},
        {"a zeroed page of DIVISIONS",
         [&] { damage::zeroPage(file, damage::leafPages(file, QStringLiteral("DIVISIONS")).last()); },
         false,
         {QStringLiteral("La base de données semble endommagée")}},
        {"unreadable",
         [&] { ASSERT_TRUE(QFile::setPermissions(file, {})); },
         true,
         {QStringLiteral("La base de données F2023_24.mdb ne peut pas être lue : accès refusé.")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(QStringLiteral("F2023_24.mdb"), good);
        // Owner read and write are given back, so each case starts from a file the test can read
        // and damage again.
        ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
        c.spoil();
        const QByteArray spoilt = readFile(QStringLiteral("F2023_24.mdb"));
        // The ordinary user exists only around the call and is reset before the checks, so the
        // checks run under the test's own rights.
        std::optional<testsupport::OrdinaryUser> user;
        if (c.asNobody)
            user.emplace(folder());
        MessageBoxes::reset();
        // One OK is queued for each expected box. Every case here expects a single box.
        for (int i = 0; i < c.expectedTold.size(); ++i)
            MessageBoxes::answer(mb::OK);
        repairs = 0;

        EXPECT_FALSE(ouvre_annee_choisie(annee2023, false));
        user.reset();
        EXPECT_EQ(told(), c.expectedTold);
        // Damaged files open the repair window once. A file the user may not read never opens it.
        EXPECT_EQ(repairs, c.asNobody ? 0 : 1);
        expectOn2024();
        EXPECT_EQ(readFile(QStringLiteral("F2023_24.mdb")), spoilt);
        // The year that came back takes writes as before.
        EXPECT_TRUE(etat().base_annee.execute(QStringLiteral("UPDATE DIVISIONS SET ordre = ordre")).ok());
    }
}

TEST_F(YearSwitch, AYearRepairedInTheRepairWindowIsTheOneOpened)
{
    platform::Database d = platform::openDatabaseFile(yearFile(), false).value();
    ASSERT_TRUE(d.execute(QStringLiteral("DROP TABLE c_scol")).ok());
    ASSERT_TRUE(d.close().ok());
    // The handler repairs the 2023 file while the switch waits, so the switch's retry finds a file
    // that opens.
    repair = [] { repare_base(QStringLiteral("F2023_24.mdb")); };
    for (int i = 0; i < 3; ++i)  // damaged, what the repair kept, the year in place
        MessageBoxes::answer(mb::OK);

    EXPECT_TRUE(ouvre_annee_choisie(annee2023, false));
    EXPECT_EQ(repairs, 1);
    EXPECT_EQ(told().last(), QStringLiteral("Année 2023_24 en place"));
    const EtatPartage& e = etat();
    EXPECT_EQ(e.annee_courante, 2023);
    // 2023 is not the last year in INI, so it opens as an earlier year with annee_ouverte 0.
    EXPECT_EQ(e.annee_ouverte, 0);
    EXPECT_EQ(e.fichier_annee, yearFile());
    EXPECT_EQ(e.tab_divisions.recordCount(), 1);
    EXPECT_FALSE(e.tab_entete.table().isEmpty());
}

TEST_F(YearSwitch, WithNoYearToFallBackOnTheProgramEndsWithItsMessage)
{
    spoil(yearFile());
    const struct {
        const char* what;
        std::optional<AnneeEnPlace> repli;
        QString named;  // the file the last message names
    } cases[] = {
        {"no fallback", std::nullopt, QStringLiteral("F2023_24.mdb")},
        {"a fallback that does not open either", annee_de_l_ini(2022, 0, false), QStringLiteral("F2022_23.mdb")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // With a fallback, its file is damaged too, so neither year can open.
        if (c.repli)
            spoil(c.repli->fichier_annee);
        MessageBoxes::reset();
        // One damaged box for each file tried, plus the closing box. That makes 2 without a
        // fallback and 3 with one.
        const int boxes = c.repli ? 3 : 2;  // each file: damaged; then the end
        for (int i = 0; i < boxes; ++i)
            MessageBoxes::answer(mb::OK);
        repairs = 0;
        EXPECT_PROGRAM_END(bascule_annee(annee_de_l_ini(2023, 1, false), c.repli));
        // The repair window opens once per damaged file tried: 2023, then the fallback.
        EXPECT_EQ(repairs, c.repli ? 2 : 1);
        ASSERT_FALSE(MessageBoxes::shown().isEmpty());
        const testsupport::ShownBox& last = MessageBoxes::shown().last();
        // The last message names the last file tried: the fallback's when there is one, otherwise
        // 2023's.
        EXPECT_EQ(last.text,
                  QStringLiteral("La base de données %1 n'est pas ouverte : fin du programme.").arg(c.named));
        EXPECT_EQ(last.icon, mb::Critical);
        EXPECT_EQ(last.title, QStringLiteral("***  Velmora  ***"));
        EXPECT_FALSE(etat().base_annee.isOpen());
    }
}
