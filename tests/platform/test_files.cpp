/*
 * Exercises the Files wrapper over the file system, whose calls return Result or Error values
 * carrying the runtime's numeric error codes. The FilesTest fixture works in the temporary folder
 * given by VelmoraTest, writes files through its helpers, and uses entries() to check that no
 * stray temporary is left after an operation. Attribute numbers, case-insensitive wildcard
 * matching, copy, rename, remove, folder creation and whole-file replacement are each checked for
 * success and for the error number a failure must give. A fault injector, installed with
 * setFaultInjector and cleared in TearDown, lets tests make an operation fail before it changes
 * anything on disk.
 */
#include "platform/files.h"
#include "support/velmora_test.h"

#include <QDir>
#include <QFile>

#include <unistd.h>
#include <cerrno>

using namespace platform;

class FilesTest : public testsupport::VelmoraTest {
protected:
    // The injector is cleared before the loop so a leftover one cannot refuse the restoring
    // setAttributes calls; the lambdas some tests install also capture locals by reference, which
    // would dangle once the test ends.
    void TearDown() override
    {
        Files::setFaultInjector({});
        // Give write permission back so the temporary folder can go.
        for (const QString& name : QDir(folder()).entryList(QDir::Files | QDir::Hidden))
            (void)Files::setAttributes(path(name), attr::Normal);
        VelmoraTest::TearDown();
    }

    void makeFolder(const QString& name) { ASSERT_TRUE(QDir(folder()).mkpath(name)); }

    // Every entry of the folder, hidden ones too: no temporary may be left behind.
    QStringList entries() const
    {
        // Sorted by name, so the expected lists below are written in that order.
        return QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
};

TEST_F(FilesTest, AttributesAsTheOldRuntimeSawThem)
{
    // The expected numbers trace as follows: an ordinary file reads 32, read-only adds 1 to give
    // 33, a name starting with a dot counts as hidden and adds 2 to give 34, and a folder reads 16
    // without the 32.
    writeFile(QStringLiteral("ELEVES.VLM"), "x");
    writeFile(QStringLiteral("LOCKED.VLM"), "x");
    writeFile(QStringLiteral(".hidden"), "x");
    makeFolder(QStringLiteral("2024"));
    ASSERT_TRUE(Files::setAttributes(path(QStringLiteral("LOCKED.VLM")), attr::ReadOnly).ok());

    const struct {
        const char* name;
        int attributes;
    } cases[] = {
        {"ELEVES.VLM", 32},
        {"LOCKED.VLM", 33},
        {".hidden", 34},
        {"2024", 16},
    };
    for (const auto& c : cases) {
        const Result<int> a = Files::attributes(path(QString::fromUtf8(c.name)));
        ASSERT_TRUE(a.ok()) << c.name;
        EXPECT_EQ(a.value(), c.attributes) << c.name;
    }
    // A missing file in an existing folder and a file under a missing folder give two different
    // error numbers.
    EXPECT_EQ(Files::attributes(path(QStringLiteral("NONE.VLM"))).error().number, err::FileNotFound);
    EXPECT_EQ(Files::attributes(path(QStringLiteral("none/A.VLM"))).error().number, err::PathNotFound);
}

TEST_F(FilesTest, ReadOnlyAttributeTakesAwayAndGivesBackTheWritePermission)
{
    const QString file = path(QStringLiteral("A.VLM"));
    writeFile(QStringLiteral("A.VLM"), "x");
    // Read-only maps onto the owner's write permission: setting it removes the bit, and setting
    // Normal puts it back.
    ASSERT_TRUE(Files::setAttributes(file, attr::ReadOnly | attr::Archive).ok());
    EXPECT_FALSE(QFile::permissions(file) & QFileDevice::WriteOwner);
    EXPECT_EQ(Files::attributes(file).value(), 33);

    ASSERT_TRUE(Files::setAttributes(file, attr::Normal).ok());
    EXPECT_TRUE(QFile::permissions(file) & QFileDevice::WriteOwner);
    EXPECT_EQ(Files::attributes(file).value(), 32);

    // Setting attributes on an absent file fails rather than creating it.
    EXPECT_EQ(Files::setAttributes(path(QStringLiteral("B.VLM")), attr::ReadOnly).number(), err::FileNotFound);
}

TEST_F(FilesTest, ExistsFiltersByAttributesAndMatchesWithoutCase)
{
    writeFile(QStringLiteral("Eleves.vlm"), "x");
    writeFile(QStringLiteral("LOCKED.DAT"), "x");
    writeFile(QStringLiteral(".cache"), "x");
    makeFolder(QStringLiteral("ARCHIVE"));
    ASSERT_TRUE(Files::setAttributes(path(QStringLiteral("LOCKED.DAT")), attr::ReadOnly).ok());

    const struct {
        const char* name;
        int attributes;
        bool found;
    } cases[] = {
        {"Eleves.vlm", 0, true},
        {"ELEVES.VLM", 0, true},  // another case
        {"LOCKED.DAT", 0, true},  // read-only files are ordinary files
        {".cache", 0, false},     // hidden
        {".cache", attr::Hidden, true},
        {"ARCHIVE", 0, false},  // a folder
        {"ARCHIVE", attr::Folder, true},
        {"archive", attr::Folder, true},
        {"*.VLM", 0, true},
        {"e?eves.*", 0, true},
        {"*.MDB", 0, false},
        {"ARCH*", 0, false},  // the only match is a folder
        {"ARCH*", attr::Folder, true},
        {".ca*", 0, false},
        {"NONE.VLM", attr::Folder | attr::Hidden, false},
        {"none/A.VLM", 0, false},
    };
    // A zero mask matches only visible ordinary files, read-only ones included; Hidden lets
    // dot-names through and Folder lets folders through. A pattern is found only when an entry it
    // matches also passes the mask, as the two "ARCH*" cases show, and a missing parent folder
    // gives false rather than an error.
    for (const auto& c : cases)
        EXPECT_EQ(Files::exists(path(QString::fromUtf8(c.name)), c.attributes), c.found)
            << c.name << " with " << c.attributes;
    // An empty path is never found.
    EXPECT_FALSE(Files::exists(QString()));
}

TEST_F(FilesTest, ListMatchesAndSortsWithoutCase)
{
    for (const char* name :
         {"2024.mdb", "2023.MDB", "20x.MDB", "1999.MDB", "2023.txt", ".20h.MDB", "b.vlm", "A.VLM", "c.VLM"})
        writeFile(QString::fromUtf8(name), "x");
    makeFolder(QStringLiteral("2025.MDB"));  // folders are not listed

    // Matching and sorting both ignore case, so 2024.mdb sits between 2023.MDB and 20x.MDB, while
    // the dot-name .20h.MDB and the folder 2025.MDB are left out.
    EXPECT_EQ(Files::list(folder(), QStringLiteral("20*.MDB")),
              (QStringList{QStringLiteral("2023.MDB"), QStringLiteral("2024.mdb"), QStringLiteral("20x.MDB")}));
    EXPECT_EQ(Files::list(folder(), QStringLiteral("*.vlm")),
              (QStringList{QStringLiteral("A.VLM"), QStringLiteral("b.vlm"), QStringLiteral("c.VLM")}));
    // Each ? takes exactly one character, so 20x.MDB with three before the dot is left out and
    // 1999.MDB comes in.
    EXPECT_EQ(Files::list(folder(), QStringLiteral("????.mdb")),
              (QStringList{QStringLiteral("1999.MDB"), QStringLiteral("2023.MDB"), QStringLiteral("2024.mdb")}));
    EXPECT_TRUE(Files::list(folder(), QStringLiteral("*.XLS")).isEmpty());
    // A folder that does not exist lists as empty rather than failing.
    EXPECT_TRUE(Files::list(path(QStringLiteral("none")), QStringLiteral("*")).isEmpty());
}

TEST(FilesMatch, WildcardsAsTheOldSystem)
{
    const struct {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"2024.MDB", "20*.mdb", true},
        {"2024.MDB.bak", "20*.MDB", false},
        {"A2024.MDB", "20*.MDB", false},
        {"ABC", "*.*", true},
        {"ABC", "abc.*", true},
        {"ABC.D", "abc.*", true},
        {"AB", "A?", true},
        {"A", "A?", false},
        {"élève.txt", "ÉLÈVE.*", true},
        {"x", "", true},
        {"a*b", "a*b", true},
        {"aXXbYYb", "a*b", true},
    };
    // The pattern must cover the whole name, as the .bak and A2024 cases show; a trailing .* also
    // matches a name with no dot, an empty pattern matches anything, and case folding reaches
    // accented letters.
    for (const auto& c : cases)
        EXPECT_EQ(Files::matches(QString::fromUtf8(c.name), QString::fromUtf8(c.pattern)), c.matches)
            << c.name << " ~ " << c.pattern;
}

TEST_F(FilesTest, CopyReplacesTheTargetAndKeepsTheSourceDate)
{
    writeFile(QStringLiteral("FROM.VLM"), "new content");
    writeFile(QStringLiteral("TO.VLM"), "old content, longer than the new");
    // The source gets a fixed date first so the copy can be seen to carry it over rather than
    // stamp the present time.
    const QDateTime date(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC);
    {
        QFile from(path(QStringLiteral("FROM.VLM")));
        ASSERT_TRUE(from.open(QIODevice::ReadWrite));
        ASSERT_TRUE(from.setFileTime(date, QFileDevice::FileModificationTime));
    }

    ASSERT_TRUE(Files::copy(path(QStringLiteral("FROM.VLM")), path(QStringLiteral("TO.VLM"))).ok());
    // The target was longer than the new content, so an exact match proves no tail of the old
    // content survives.
    EXPECT_EQ(readFile(QStringLiteral("TO.VLM")), "new content");
    EXPECT_EQ(readFile(QStringLiteral("FROM.VLM")), "new content");
    EXPECT_EQ(QFileInfo(path(QStringLiteral("TO.VLM"))).lastModified().toUTC(), date);

    ASSERT_TRUE(Files::copy(path(QStringLiteral("FROM.VLM")), path(QStringLiteral("NEW.VLM"))).ok());
    EXPECT_EQ(readFile(QStringLiteral("NEW.VLM")), "new content");
    // Only the three named files remain, so the copy leaves no temporary beside its target.
    EXPECT_EQ(entries(),
              (QStringList{QStringLiteral("FROM.VLM"), QStringLiteral("NEW.VLM"), QStringLiteral("TO.VLM")}));
}

TEST_F(FilesTest, CopyFailures)
{
    writeFile(QStringLiteral("FROM.VLM"), "new");
    writeFile(QStringLiteral("LOCKED.VLM"), "old");
    ASSERT_TRUE(Files::setAttributes(path(QStringLiteral("LOCKED.VLM")), attr::ReadOnly).ok());
    makeFolder(QStringLiteral("SUB"));

    const struct {
        const char* from;
        const char* to;
        int error;
    } cases[] = {
        {"FROM.VLM", "LOCKED.VLM", err::PermissionDenied}, {"NONE.VLM", "TO.VLM", err::FileNotFound},
        {"none/A.VLM", "TO.VLM", err::PathNotFound},       {"FROM.VLM", "none/TO.VLM", err::PathNotFound},
        {"FROM.VLM", "SUB", err::PathFileAccess},          {"SUB", "TO.VLM", err::PathFileAccess},
    };
    // A read-only target gives PermissionDenied, a missing file or folder on either side gives its
    // own number, and a folder on either side gives PathFileAccess.
    for (const auto& c : cases)
        EXPECT_EQ(Files::copy(path(QString::fromUtf8(c.from)), path(QString::fromUtf8(c.to))).number(), c.error)
            << c.from << " -> " << c.to;
    // The refused copy onto the locked file must leave its content and the folder listing
    // untouched.
    EXPECT_EQ(readFile(QStringLiteral("LOCKED.VLM")), "old");
    EXPECT_EQ(entries(),
              (QStringList{QStringLiteral("FROM.VLM"), QStringLiteral("LOCKED.VLM"), QStringLiteral("SUB")}));
}

TEST_F(FilesTest, RemoveRenameAndMakeFolder)
{
    writeFile(QStringLiteral("A.VLM"), "a");
    writeFile(QStringLiteral("B.VLM"), "b");
    writeFile(QStringLiteral("LOCKED.VLM"), "l");
    ASSERT_TRUE(Files::setAttributes(path(QStringLiteral("LOCKED.VLM")), attr::ReadOnly).ok());

    // Rename never overwrites: an existing target gives FileExists and keeps its content.
    EXPECT_EQ(Files::rename(path(QStringLiteral("A.VLM")), path(QStringLiteral("B.VLM"))).number(),
              err::FileExists);
    EXPECT_EQ(readFile(QStringLiteral("B.VLM")), "b");
    EXPECT_EQ(Files::rename(path(QStringLiteral("X.VLM")), path(QStringLiteral("Y.VLM"))).number(),
              err::FileNotFound);
    EXPECT_EQ(Files::rename(path(QStringLiteral("A.VLM")), path(QStringLiteral("none/A.VLM"))).number(),
              err::PathNotFound);
    ASSERT_TRUE(Files::rename(path(QStringLiteral("A.VLM")), path(QStringLiteral("C.VLM"))).ok());
    EXPECT_EQ(readFile(QStringLiteral("C.VLM")), "a");

    ASSERT_TRUE(Files::makeFolder(path(QStringLiteral("SUB"))).ok());
    EXPECT_TRUE(Files::exists(path(QStringLiteral("SUB")), attr::Folder));
    // Making a folder that already exists is an error, not a no-op.
    EXPECT_EQ(Files::makeFolder(path(QStringLiteral("SUB"))).number(), err::PathFileAccess);
    EXPECT_EQ(Files::makeFolder(path(QStringLiteral("none/SUB"))).number(), err::PathNotFound);

    ASSERT_TRUE(Files::remove(path(QStringLiteral("C.VLM"))).ok());
    EXPECT_FALSE(Files::exists(path(QStringLiteral("C.VLM"))));
    EXPECT_EQ(Files::remove(path(QStringLiteral("C.VLM"))).number(), err::FileNotFound);
    EXPECT_EQ(Files::remove(path(QStringLiteral("none/C.VLM"))).number(), err::PathNotFound);
    // Unlike a copy onto a read-only target, removing a read-only file gives PathFileAccess rather
    // than PermissionDenied, as removing a folder does.
    EXPECT_EQ(Files::remove(path(QStringLiteral("LOCKED.VLM"))).number(), err::PathFileAccess);
    EXPECT_EQ(Files::remove(path(QStringLiteral("SUB"))).number(), err::PathFileAccess);
    EXPECT_EQ(entries(),
              (QStringList{QStringLiteral("B.VLM"), QStringLiteral("LOCKED.VLM"), QStringLiteral("SUB")}));
}

TEST_F(FilesTest, ReplaceFileWritesWholeAndKeepsTheMode)
{
    const QString file = path(QStringLiteral("SETTINGS.INI"));
    // The file does not exist yet, so replaceFile also creates it.
    ASSERT_TRUE(Files::replaceFile(file, "first, long content").ok());
    EXPECT_EQ(readFile(QStringLiteral("SETTINGS.INI")), "first, long content");

    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(file, mode));
    // The permission bits set just before must survive the replace, so the new file has to take
    // over the old file's mode.
    ASSERT_TRUE(Files::replaceFile(file, "second").ok());
    EXPECT_EQ(readFile(QStringLiteral("SETTINGS.INI")), "second");
    EXPECT_EQ(QFile::permissions(file) & 0x7077, mode);  // owner, group, other

    // Empty content still replaces the file, leaving it at zero bytes with nothing else beside it.
    ASSERT_TRUE(Files::replaceFile(file, QByteArray()).ok());
    EXPECT_EQ(QFileInfo(file).size(), 0);
    EXPECT_EQ(Files::read(file).value(), QByteArray());
    EXPECT_EQ(entries(), QStringList{QStringLiteral("SETTINGS.INI")});
}

TEST_F(FilesTest, ReplaceFileFailuresLeaveTheOldFileWhole)
{
    writeFile(QStringLiteral("LOCKED.INI"), "old");
    ASSERT_TRUE(Files::setAttributes(path(QStringLiteral("LOCKED.INI")), attr::ReadOnly).ok());
    makeFolder(QStringLiteral("SUB"));

    // Each refusal leaves the locked file's old content in place and no extra entry in the folder.
    EXPECT_EQ(Files::replaceFile(path(QStringLiteral("LOCKED.INI")), "new").number(), err::PermissionDenied);
    EXPECT_EQ(Files::replaceFile(path(QStringLiteral("none/A.INI")), "new").number(), err::PathNotFound);
    EXPECT_EQ(Files::replaceFile(path(QStringLiteral("SUB")), "new").number(), err::PathFileAccess);
    EXPECT_EQ(readFile(QStringLiteral("LOCKED.INI")), "old");
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("LOCKED.INI"), QStringLiteral("SUB")}));
}

TEST_F(FilesTest, ReadGivesTheContentOrTheError)
{
    writeFile(QStringLiteral("A.TXT"), QByteArray("a\0b", 3));
    // The content holds a NUL in the middle, so read must return all three bytes rather than stop
    // there.
    EXPECT_EQ(Files::read(path(QStringLiteral("A.TXT"))).value(), QByteArray("a\0b", 3));
    EXPECT_EQ(Files::read(path(QStringLiteral("B.TXT"))).error().number, err::FileNotFound);
    EXPECT_EQ(Files::read(path(QStringLiteral("none/B.TXT"))).error().number, err::PathNotFound);
    // Reading a folder gives PathFileAccess.
    EXPECT_EQ(Files::read(folder()).error().number, err::PathFileAccess);
}

TEST_F(FilesTest, AnInjectedFaultFailsTheOperationAndChangesNothing)
{
    writeFile(QStringLiteral("A.VLM"), "a");
    writeFile(QStringLiteral("B.VLM"), "b");
    QList<FileOp> asked;
    // The injector records each operation it is asked about and refuses every one, so each call
    // below stops at its first question and leaves exactly one entry in asked.
    Files::setFaultInjector([&](FileOp op, const QString&) -> std::optional<Error> {
        asked.append(op);
        return makeError(err::DiskFull);
    });
    const QString a = path(QStringLiteral("A.VLM"));
    const QString b = path(QStringLiteral("B.VLM"));

    EXPECT_EQ(Files::replaceFile(a, "new").number(), err::DiskFull);
    EXPECT_EQ(Files::copy(b, a).number(), err::DiskFull);
    EXPECT_EQ(Files::copy(b, path(QStringLiteral("C.VLM"))).number(), err::DiskFull);
    EXPECT_EQ(Files::remove(a).number(), err::DiskFull);
    EXPECT_EQ(Files::rename(a, path(QStringLiteral("C.VLM"))).number(), err::DiskFull);
    EXPECT_EQ(Files::makeFolder(path(QStringLiteral("SUB"))).number(), err::DiskFull);
    // The injected error carries the standard description for its number.
    const Result<QByteArray> read = Files::read(a);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().description, standardDescription(err::DiskFull));

    // Both copies, onto an existing target and onto a new one, ask as Copy, while replaceFile asks
    // as Write.
    EXPECT_EQ(asked, (QList<FileOp>{FileOp::Write, FileOp::Copy, FileOp::Copy, FileOp::Remove, FileOp::Rename,
                                    FileOp::MakeFolder, FileOp::Read}));
    EXPECT_EQ(readFile(QStringLiteral("A.VLM")), "a");
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("A.VLM"), QStringLiteral("B.VLM")}));
}

TEST_F(FilesTest, TheInjectorSeesBothPathsOfACopyAndARename)
{
    writeFile(QStringLiteral("A.VLM"), "a");
    writeFile(QStringLiteral("B.VLM"), "b");
    const QString a = path(QStringLiteral("A.VLM"));
    const QString b = path(QStringLiteral("B.VLM"));
    const QString c = path(QStringLiteral("C.VLM"));
    // Only B.VLM is refused, whichever side of a copy or rename it stands on.
    Files::setFaultInjector([&](FileOp, const QString& p) -> std::optional<Error> {
        if (p == b)
            return makeError(err::PermissionDenied);
        return std::nullopt;
    });
    EXPECT_EQ(Files::copy(a, b).number(), err::PermissionDenied);
    EXPECT_EQ(Files::copy(b, c).number(), err::PermissionDenied);
    EXPECT_EQ(Files::rename(b, c).number(), err::PermissionDenied);
    EXPECT_EQ(Files::rename(c, b).number(), err::PermissionDenied);  // asked before any check
    EXPECT_EQ(readFile(QStringLiteral("B.VLM")), "b");
    // Neither path is B.VLM, so the injector lets this copy through.
    EXPECT_TRUE(Files::copy(a, c).ok());
}

TEST_F(FilesTest, ARealPermissionRefusalGives70)
{
    // Permission bits do not hold back root, so the refusal this test needs could not happen.
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root: a read-only folder refuses nothing";
    makeFolder(QStringLiteral("RO"));
    const QString ro = path(QStringLiteral("RO"));
    // Read and search but no write: names inside can be looked up, but nothing can be created
    // there.
    ASSERT_TRUE(QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    EXPECT_EQ(Files::replaceFile(ro + QStringLiteral("/A.INI"), "x").number(), err::PermissionDenied);
    EXPECT_EQ(Files::makeFolder(ro + QStringLiteral("/SUB")).number(), err::PermissionDenied);
    // Write permission is given back so the temporary folder can be removed, since TearDown
    // restores only files.
    ASSERT_TRUE(
        QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

TEST_F(FilesTest, SystemErrorsMapToTheRuntimeNumbers)
{
    // Neither path is created; the two differ only in whether their parent folder exists, which is
    // what turns ENOENT into FileNotFound or PathNotFound.
    const QString inFolder = path(QStringLiteral("A.VLM"));
    const QString inMissingFolder = path(QStringLiteral("none/A.VLM"));
    const struct {
        int errnum;
        const QString& path;
        int error;
    } cases[] = {
        {ENOENT, inFolder, err::FileNotFound},    {ENOENT, inMissingFolder, err::PathNotFound},
        {ENOTDIR, inFolder, err::PathNotFound},   {EACCES, inFolder, err::PermissionDenied},
        {EPERM, inFolder, err::PermissionDenied}, {EROFS, inFolder, err::PermissionDenied},
        {ENOSPC, inFolder, err::DiskFull},        {EDQUOT, inFolder, err::DiskFull},
        {EEXIST, inFolder, err::FileExists},      {EIO, inFolder, err::PathFileAccess},
        {EISDIR, inFolder, err::PathFileAccess},
    };
    for (const auto& c : cases) {
        const Error e = Files::errorFromErrno(c.errnum, c.path);
        EXPECT_EQ(e.number, c.error) << "errno " << c.errnum;
        // Each mapped error carries the standard description for its number.
        EXPECT_EQ(e.description, standardDescription(c.error)) << "errno " << c.errnum;
    }
}
