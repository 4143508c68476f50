// A year file found whole is not read whole again while it stays as it was:
// in the same run, and at the next start after a clean quit.

#include "database/checked_files.h"
#include "frame/connexion_annee.h"
#include "frame/demarrage.h"
#include "platform/files.h"
#include "platform/single_instance.h"
#include "platform/window_registry.h"
#include "shared/etat.h"
#include "support/damaged_file.h"
#include "support/year_fixture.h"

#include <QDir>
#include <QFile>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>

using testsupport::MessageBoxes;
namespace damage = testsupport::damage;
namespace mb = platform::mb;

namespace {

timespec modified(const QString& file)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    return st.st_mtim;
}

void setModified(const QString& file, const timespec& t)
{
    const timespec times[2] = {{0, UTIME_OMIT}, t};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
}

class CheckedYear : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        platform::registerWindow(QStringLiteral("Mecano"), [this] { ++repairsShown; });
        const qint32 a = addClass(QStringLiteral("1AP"));
        for (int p = 0; p < 40; ++p)
            addPupil(a, QStringLiteral("ELEVE%1").arg(p));
        // Payments on several pages, one of which the opening never reads.
        ASSERT_TRUE(
            db().execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                        "WHERE i < 600) INSERT INTO Frais_Scol (Num_recu, num_eleve, "
                                        "num_classe, Cycle, Date, montant, Objet) SELECT i, 1 + i % 40, ?, "
                                        "1, '2023-10-02', 1500, 'Mensualité' FROM n"),
                         {a})
                .ok());
        closeDb();
        leaf = damage::leafPages(yearFile(), QStringLiteral("Frais_Scol")).value(2);
        ASSERT_GT(leaf, 0);
    }
    void TearDown() override
    {
        (void)ferme_base();
        platform::unregisterWindow(QStringLiteral("Mecano"));
        platform::releaseSingleInstance();
        YearTest::TearDown();
    }

    // The year opened as the program opens it, then closed.
    bool openAndClose()
    {
        const bool opened = ouvre_base_annee();
        (void)ferme_base();
        return opened;
    }
    void foundWholeByAnOpening()
    {
        ASSERT_TRUE(openAndClose());
        ASSERT_TRUE(platform::knownWhole(yearFile()));
    }
    void damageLeaf(const QString& file) const { damage::zeroPage(file, leaf); }
    // A change that keeps every identifier (the disk's own damage): the
    // record vouches for the file as it now stands.
    void vouchAsItStands() const
    {
        platform::foundWhole(yearFile(), platform::fileState(yearFile()));
        ASSERT_TRUE(platform::knownWhole(yearFile()));
    }
    QString record() const { return path(QStringLiteral("Velmora.CHK")); }
    void start()
    {
        reinitialise_etat();
        Form_Load(FenetreDemarrage{});
    }
    // What ends a process: nothing remembered, the lock let go.
    void endProcess()
    {
        (void)ferme_base();
        platform::releaseSingleInstance();
        platform::forgetAllChecked();
    }

    int leaf = 0;
    int repairsShown = 0;
};

}  // namespace

TEST_F(CheckedYear, EveryChangeOfTheFileHasItCheckedAgain)
{
    const QByteArray good = readFile(QStringLiteral("F2023_24.mdb"));
    const struct {
        const char* what;
        std::function<void(const QString&)> change;
        bool damaged;  // the check that follows finds it so
    } changes[] = {
        {"a page written in place", [this](const QString& f) { damageLeaf(f); }, true},
        {"a page written, its modification time put back",
         [this](const QString& f) {
             const timespec t = modified(f);
             damageLeaf(f);
             setModified(f, t);
         },
         true},
        {"replaced by a damaged copy of the same size, time and change counter",
         [this](const QString& f) {
             const QString copy = f + QStringLiteral(".copie");
             ASSERT_TRUE(QFile::copy(f, copy));
             damageLeaf(copy);
             setModified(copy, modified(f));
             ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(f).constData()), 0);
         },
         true},
        {"cut short", [](const QString& f) { damage::cutShort(f, damage::pageCount(f) / 2); }, true},
        {"a commit of another program",
         [this](const QString&) {
             ASSERT_TRUE(db().execute(QStringLiteral("UPDATE DIVISIONS SET long_denom = 'Première'")).ok());
             closeDb();
         },
         false},
        {"a transaction cut short beside it",
         [](const QString& f) {
             damage::leaveHotJournal(f, QStringLiteral("UPDATE Frais_Scol SET montant = montant + 1000"));
         },
         false},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        QFile::remove(yearFile() + QStringLiteral("-journal"));
        writeFile(QStringLiteral("F2023_24.mdb"), good);
        foundWholeByAnOpening();
        c.change(yearFile());
        EXPECT_FALSE(platform::knownWhole(yearFile()));
        MessageBoxes::reset();
        repairsShown = 0;
        if (c.damaged)
            MessageBoxes::answer(mb::OK);
        EXPECT_EQ(openAndClose(), !c.damaged);
        EXPECT_EQ(repairsShown, c.damaged ? 1 : 0);
        EXPECT_EQ(MessageBoxes::shown().size(), c.damaged ? 1 : 0);
    }
}

// The one change the record cannot see: the file opens unchecked, the damage
// is told when its page is read, and from then on the file is checked again.
TEST_F(CheckedYear, AChangeThatKeepsEveryIdentifierIsToldWhenItsPageIsRead)
{
    foundWholeByAnOpening();
    damageLeaf(yearFile());
    vouchAsItStands();

    ASSERT_TRUE(ouvre_base_annee());
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
    const platform::Result<QVariant> sum =
        etat().base_annee.scalar(QStringLiteral("SELECT sum(montant) FROM Frais_Scol"));
    ASSERT_FALSE(sum.ok());
    EXPECT_EQ(sum.error().number, platform::dberr::NotADatabase);
    EXPECT_FALSE(platform::knownWhole(yearFile()));

    (void)ferme_base();
    MessageBoxes::answer(mb::OK);
    EXPECT_FALSE(openAndClose());
    EXPECT_EQ(repairsShown, 1);
}

// The archive copy made at the quit is the last good copy: the quit reads the
// file whole before it replaces it, whatever the record says.
TEST_F(CheckedYear, TheQuitChecksTheYearBeforeItsArchiveCopyWhateverTheRecordSays)
{
    ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("ARCHIVES")));
    writeFile(QStringLiteral("ARCHIVES/F2023_24.mdb"), "last good copy");
    foundWholeByAnOpening();
    damageLeaf(yearFile());
    vouchAsItStands();
    etat().annee_ouverte = 1;
    const platform::Status s = copie_archive().status();
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.description().contains(QStringLiteral("semble endommagée"))) << s.description().toStdString();
    EXPECT_EQ(readFile(QStringLiteral("ARCHIVES/F2023_24.mdb")), QByteArray("last good copy"));
    EXPECT_FALSE(platform::knownWhole(yearFile()));
}

// The quit leaves the record; the next start takes it (reads it, then removes
// it) and opens the file it vouches for unread; a run that ends without its
// quit leaves none, so the start after it reads the file whole.
TEST_F(CheckedYear, OnlyACleanQuitLeavesARecordForTheNextStart)
{
    start();
    MessageBoxes::answer(mb::Yes);
    ASSERT_EQ(Form_QueryUnload(), Sortie::Terminee);
    ASSERT_TRUE(QFile::exists(record()));
    endProcess();
    ASSERT_TRUE(platform::readCheckedRecord(readFile(QStringLiteral("Velmora.CHK"))));
    EXPECT_TRUE(platform::knownWhole(yearFile()));
    platform::forgetAllChecked();

    // What the next start finds vouched for, it does not read.
    damageLeaf(yearFile());
    vouchAsItStands();
    ASSERT_TRUE(platform::saveCheckedRecord(record()).ok());
    platform::forgetAllChecked();
    start();
    EXPECT_TRUE(etat().base_annee.isOpen());
    EXPECT_EQ(repairsShown, 0);
    EXPECT_FALSE(QFile::exists(record()));
    endProcess();  // no quit

    MessageBoxes::answer(mb::OK);  // damaged
    MessageBoxes::answer(mb::OK);  // not open: the end
    EXPECT_PROGRAM_END(start());
    EXPECT_EQ(repairsShown, 1);
}

TEST_F(CheckedYear, ARecordThatDoesNotReadWholeOrStaysVouchesForNothing)
{
    foundWholeByAnOpening();
    const QByteArray whole = platform::checkedRecordText();
    ASSERT_TRUE(whole.contains(yearFile().toUtf8()));
    const struct {
        const char* what;
        QByteArray text;
        bool removable;
        bool trusted;
    } records[] = {
        {"as written", whole, true, true},
        {"cut short in its last line", whole.chopped(1), true, false},
        {"without its first line", whole.mid(whole.indexOf('\n') + 1), true, false},
        {"a line of another form", whole + "12 x 3 4 5 6 /a\n", true, false},
        {"a relative name", whole + "1 2 3 4 5 6 F2023_24.mdb\n", true, false},
        {"a name given twice", whole + whole.mid(whole.indexOf('\n') + 1), true, false},
        {"as written, in a folder that keeps it", whole, false, false},
    };
    for (const auto& r : records) {
        SCOPED_TRACE(r.what);
        platform::forgetAllChecked();
        writeFile(QStringLiteral("Velmora.CHK"), r.text);
        if (!r.removable) {
            platform::Files::setFaultInjector([](platform::FileOp op, const QString&) {
                return op == platform::FileOp::Remove
                           ? std::optional(platform::makeError(platform::err::PermissionDenied, {}))
                           : std::nullopt;
            });
        }
        platform::takeCheckedRecord(record());
        platform::Files::setFaultInjector({});
        EXPECT_EQ(platform::knownWhole(yearFile()), r.trusted);
        QFile::remove(record());
    }
}
