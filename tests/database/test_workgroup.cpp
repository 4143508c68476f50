/*
 * Tests the workgroup file that gates a Workspace. The suite writes one shared file with a single
 * account, and each test then creates workspaces or calls checkWorkgroupUser, against that file or
 * against files it writes into its own folder. Together the tests check several things: the right
 * name and password open the workspace and its databases, and every wrong account gets one and the
 * same refusal. The file stores a salted HMAC-SHA256 and never the password itself. A file in the
 * slow PBKDF2 form still opens, and each user's entry is rewritten once that user's check
 * succeeds. Writing a file again replaces it whole. The last tests check pbkdf2Sha256, sameBytes
 * and randomSalt directly.
 */
#include "database/database.h"
#include "database/workgroup.h"
#include "platform/files.h"
#include "platform/password_hash.h"
#include "support/velmora_test.h"

#include <QDir>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QStringConverter>
#include <QTemporaryDir>

using namespace platform;
using namespace Qt::StringLiterals;

namespace {

const QString user = u"Directrice"_s;
const QString password = u"Clé-sûre 2024"_s;
// One description is expected for every wrong name or password, so the message cannot tell which
// of the two failed.
const QString refusal = u"Compte ou mot de passe non valide pour le fichier système."_s;

}  // namespace

class WorkgroupTest : public testsupport::VelmoraTest {
protected:
    // This runs once before the suite's first test. The shared file is therefore written a single
    // time, and shared() names the same file in every test, apart from each test's own folder.
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir;
        ASSERT_TRUE(writeWorkgroup(shared(), user, password).ok());
    }
    // Deleting the QTemporaryDir also removes its directory, and the shared file with it.
    static void TearDownTestSuite() { delete dir_; }

    static QString shared() { return dir_->filePath(u"SYSTEM.VDW"_s); }

private:
    // This stays null until SetUpTestSuite runs; shared() must not be called before then.
    static inline QTemporaryDir* dir_ = nullptr;
};

TEST_F(WorkgroupTest, RightUserAndPasswordOpenTheWorkspace)
{
    Result<Workspace> w = Workspace::create(u"Principal"_s, user, password, shared());
    ASSERT_TRUE(w.ok()) << w.error().description.toStdString();
    EXPECT_TRUE(w.value().isValid());
    EXPECT_EQ(w.value().name(), u"Principal"_s);
    EXPECT_EQ(w.value().user(), user);

    // The user's name is found without regard to case, as the old engine did.
    EXPECT_TRUE(Workspace::create(u"Principal"_s, u"DIRECTRICE"_s, password, shared()).ok());

    // The workspace opens the school's files.
    {
        Result<Database> created = createDatabase(path(u"ECOLE.VDB"_s));
        ASSERT_TRUE(created.ok());
        ASSERT_TRUE(created.value().executeScript(u"CREATE TABLE T (x INTEGER)"_s).ok());
        ASSERT_TRUE(created.value().close().ok());
    }
    Result<Database> db = w.value().openDatabase(path(u"ECOLE.VDB"_s));
    ASSERT_TRUE(db.ok()) << db.error().description.toStdString();
    // The column is created as x but asked for as X, so this passes only if the field lookup
    // ignores case.
    EXPECT_TRUE(db.value().hasField(u"T"_s, u"X"_s).value());
    EXPECT_TRUE(db.value().close().ok());

    // Checking leaves the workgroup file alone.
    EXPECT_TRUE(
        QDir(QFileInfo(shared()).path()).entryList(QDir::Files | QDir::Hidden).filter(u"journal"_s).isEmpty());
}

TEST_F(WorkgroupTest, WrongAccountsAreRefusedWithAClearDescription)
{
    // Each case comes close to the right account. "%" would match any name if users were looked up
    // with LIKE.
    const struct {
        const char* why;
        QString user;
        QString password;
    } cases[] = {
        {"wrong password", user, u"Clé-sûre 2025"_s},
        {"password in other case", user, u"clé-sûre 2024"_s},
        {"password without its accents", user, u"Cle-sure 2024"_s},
        {"password with more", user, password + u' '},
        {"password cut short", user, password.left(password.size() - 1)},
        {"empty password", user, QString()},
        {"unknown user", u"Comptable"_s, password},
        {"empty user", QString(), password},
        {"user as a pattern", u"%"_s, password},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const Result<Workspace> w = Workspace::create(u"Principal"_s, c.user, c.password, shared());
        ASSERT_FALSE(w.ok());
        EXPECT_EQ(w.error().number, dberr::AccountInvalid);
        EXPECT_EQ(w.error().description, refusal);
        // The plain check must refuse with the same number as Workspace::create.
        EXPECT_EQ(checkWorkgroupUser(shared(), c.user, c.password).number(), dberr::AccountInvalid);
    }

    const Result<Workspace> missing = Workspace::create(u"Principal"_s, user, password, path(u"ABSENT.VDW"_s));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().number, dberr::FileNotFound);
    EXPECT_EQ(missing.error().description, u"Fichier système introuvable : ABSENT.VDW"_s);
    // Refusing a missing file must not leave an empty one behind.
    EXPECT_FALSE(QFile::exists(path(u"ABSENT.VDW"_s)));

    // A file that is no workgroup refuses too, without a crash.
    writeFile(u"FAUX.VDW"_s, QByteArray(3000, '\x5A'));
    const Result<Workspace> garbage = Workspace::create(u"Principal"_s, user, password, path(u"FAUX.VDW"_s));
    ASSERT_FALSE(garbage.ok());
    EXPECT_FALSE(garbage.error().description.isEmpty());
    {
        // This is a real SQLite file without the workgroup's table, so it must still be refused.
        Result<Database> other = createDatabase(path(u"AUTRE.VDW"_s));
        ASSERT_TRUE(other.ok());
        ASSERT_TRUE(other.value().executeScript(u"CREATE TABLE T (x INTEGER)"_s).ok());
        ASSERT_TRUE(other.value().close().ok());
    }
    EXPECT_FALSE(Workspace::create(u"Principal"_s, user, password, path(u"AUTRE.VDW"_s)).ok());
}

TEST_F(WorkgroupTest, FileHoldsNoPasswordInTheClear)
{
    const QString first = path(u"UN.VDW"_s);
    const QString second = path(u"DEUX.VDW"_s);
    ASSERT_TRUE(writeWorkgroup(first, user, password).ok());
    ASSERT_TRUE(writeWorkgroup(second, user, password).ok());

    for (const QString& name : {u"UN.VDW"_s, u"DEUX.VDW"_s}) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = readFile(name);
        ASSERT_FALSE(bytes.isEmpty());
        // The user's name is stored in the clear, so finding it proves the search would also find
        // a clear-text password.
        EXPECT_TRUE(bytes.contains(user.toUtf8()));  // the search itself works
        auto toUtf16 = QStringEncoder(QStringEncoder::Utf16LE);
        // The password is looked for as UTF-8, Latin-1 and UTF-16LE, and also as its tail and its
        // digits, so no fragment of it may be stored.
        const QByteArray forms[] = {password.toUtf8(), password.toLatin1(), QByteArray(toUtf16(password)),
                                    u"sûre 2024"_s.toUtf8(), QByteArrayLiteral("2024")};
        for (const QByteArray& form : forms)
            EXPECT_FALSE(bytes.contains(form)) << form.toHex().toStdString();
    }

    // Each file has its own salt, so the same password leaves different hashes.
    const auto stored = [](const QString& file) {
        Result<Database> db = openDatabaseFile(file, true);
        EXPECT_TRUE(db.ok());
        const QByteArray hash = db.value().scalar(u"SELECT empreinte FROM Utilisateurs"_s).value().toByteArray();
        const QByteArray salt = db.value().scalar(u"SELECT sel FROM Utilisateurs"_s).value().toByteArray();
        // An iteration count of 1 marks the keyed form. The slow form stores passwordIterations.
        EXPECT_EQ(db.value().scalar(u"SELECT iterations FROM Utilisateurs"_s).value().toInt(), 1);
        EXPECT_TRUE(db.value().close().ok());
        return std::make_pair(salt, hash);
    };
    const auto a = stored(first);
    const auto b = stored(second);
    // 32 bytes is the length of a SHA-256 output.
    EXPECT_EQ(a.second.size(), 32);
    EXPECT_GE(a.first.size(), 16);
    EXPECT_NE(a.first, b.first);
    EXPECT_NE(a.second, b.second);
    // The keyed form: one HMAC-SHA256 under the password, of the salt and the block number.
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password.toUtf8());
    // The salt is followed by the block number as four big-endian bytes, here 1. This equals the
    // first block of PBKDF2-HMAC-SHA256 with one iteration.
    mac.addData(a.first + QByteArray("\0\0\0\1", 4));
    EXPECT_EQ(a.second, mac.result());
}

// A file as the earlier versions wrote it: every user with the slow hash.
static void writeSlowWorkgroup(const QString& file, const QList<std::pair<QString, QString>>& users)
{
    Result<Database> db = createDatabase(file);
    ASSERT_TRUE(db.ok());
    // The name is declared COLLATE NOCASE, so lookups and the primary key ignore case.
    ASSERT_TRUE(db.value()
                    .executeScript(u"CREATE TABLE Utilisateurs (nom TEXT PRIMARY KEY COLLATE NOCASE, "
                                   "sel BLOB NOT NULL, empreinte BLOB NOT NULL, iterations INTEGER NOT NULL)"_s)
                    .ok());
    for (const auto& [name, secret] : users) {
        // Each user gets a fresh salt and the full passwordIterations hash, as the slow form
        // needs.
        const QByteArray salt = randomSalt();
        ASSERT_TRUE(db.value()
                        .execute(u"INSERT INTO Utilisateurs VALUES (?, ?, ?, ?)"_s,
                                 {name, salt, pbkdf2Sha256(secret.toUtf8(), salt, passwordIterations, 32),
                                  passwordIterations})
                        .ok());
    }
    ASSERT_TRUE(db.value().close().ok());
}

TEST_F(WorkgroupTest, ASlowFileIsStillAcceptedAndWrittenAnewInTheKeyedForm)
{
    const QString file = path(u"ANCIEN.VDW"_s);
    writeSlowWorkgroup(file, {{user, password}, {u"Comptable"_s, u"autre"_s}});
    // This opens the file read-only and returns one user's stored iteration count: 1 after an
    // upgrade, passwordIterations before it.
    const auto roundsIn = [](const QString& where, const QString& name) {
        Result<Database> db = openDatabaseFile(where, true);
        EXPECT_TRUE(db.ok());
        const int n =
            db.value().scalar(u"SELECT iterations FROM Utilisateurs WHERE nom = ?"_s, {name}).value().toInt();
        EXPECT_TRUE(db.value().close().ok());
        return n;
    };
    const auto rounds = [&](const QString& name) { return roundsIn(file, name); };

    // A refused check leaves the file as it was.
    const QByteArray before = readFile(u"ANCIEN.VDW"_s);
    // A failed check must not rewrite anything, so the bytes of the file stay identical.
    EXPECT_EQ(checkWorkgroupUser(file, user, u"faux"_s).number(), dberr::AccountInvalid);
    EXPECT_EQ(readFile(u"ANCIEN.VDW"_s), before);

    ASSERT_TRUE(Workspace::create(u"Principal"_s, u"DIRECTRICE"_s, password, file).ok());
    EXPECT_EQ(rounds(user), 1);
    // Only the account whose check succeeded is rewritten; the other user's entry keeps its slow
    // hash.
    EXPECT_EQ(rounds(u"Comptable"_s), passwordIterations);  // not checked: kept as it was
    EXPECT_TRUE(checkWorkgroupUser(file, user, password).ok());
    // A lowercase name still finds the account, and this success upgrades that entry too.
    EXPECT_TRUE(checkWorkgroupUser(file, u"comptable"_s, u"autre"_s).ok());
    EXPECT_EQ(rounds(u"Comptable"_s), 1);
    EXPECT_EQ(checkWorkgroupUser(file, user, u"autre"_s).number(), dberr::AccountInvalid);
    // After the rewrites, no temporary or journal file is left in the folder.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{u"ANCIEN.VDW"_s});

    // A file that cannot be replaced keeps the slow form, and it still opens.
    const QString kept = path(u"GARDE.VDW"_s);
    writeSlowWorkgroup(kept, {{user, password}});
    {
        // While this object lives, every Write file operation fails with PermissionDenied; other
        // operations go through.
        ScopedFaultInjector refuse([](FileOp op, const QString&) -> std::optional<Error> {
            if (op == FileOp::Write)
                return makeError(err::PermissionDenied);
            return std::nullopt;
        });
        // The check still succeeds when the upgrade cannot be written.
        EXPECT_TRUE(checkWorkgroupUser(kept, user, password).ok());
    }
    EXPECT_EQ(roundsIn(kept, user), passwordIterations);
    // The failed write leaves no ".new" file behind.
    EXPECT_FALSE(QFile::exists(kept + u".new"_s));
    EXPECT_TRUE(checkWorkgroupUser(kept, user, password).ok());
    // Once writes succeed again, the next good check upgrades the entry.
    EXPECT_EQ(roundsIn(kept, user), 1);

    // A round count no file of ours holds is refused rather than run.
    {
        Result<Database> db = openDatabaseFile(file, false);
        ASSERT_TRUE(db.ok());
        // This is far above any count the program writes, so the check must refuse it rather than
        // run two billion rounds.
        ASSERT_TRUE(db.value().execute(u"UPDATE Utilisateurs SET iterations = 2000000000"_s).ok());
        ASSERT_TRUE(db.value().close().ok());
    }
    EXPECT_EQ(checkWorkgroupUser(file, user, password).number(), dberr::AccountInvalid);
}

TEST_F(WorkgroupTest, WritingAgainReplacesTheFileWhole)
{
    const QString file = path(u"SYSTEM.VDW"_s);
    ASSERT_TRUE(writeWorkgroup(file, user, password).ok());
    ASSERT_TRUE(writeWorkgroup(file, u"Comptable"_s, u"autre"_s).ok());

    // The second write dropped the first account entirely instead of adding a second one.
    EXPECT_EQ(checkWorkgroupUser(file, user, password).number(), dberr::AccountInvalid);
    EXPECT_TRUE(checkWorkgroupUser(file, u"comptable"_s, u"autre"_s).ok());
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{u"SYSTEM.VDW"_s});
}

// The last two rows cover a 64-byte output, which takes two blocks, and a 40-byte output, which is
// cut off inside the second block.
TEST(PasswordHash, Pbkdf2MatchesKnownVectors)
{
    const struct {
        QByteArray password;
        QByteArray salt;
        int iterations;
        int length;
        const char* hex;
    } cases[] = {
        {"password", "salt", 1, 32, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
        {"password", "salt", 2, 32, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
        {"password", "salt", 4096, 32, "c5e99f135ad1f1ab1a7a8b1647f2e6c444cbc2788dc83cdd2b05aa5405d79f43"},
        // Two blocks.
        {"passwd", "salt", 1, 64,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
        // Accented password, a salt with zero and high bytes, a length between blocks.
        {u"clé"_s.toUtf8(), QByteArray("\x00\x01\xff", 3), 3, 40,
         "8a2ba38c7757a7bf39164e0337a824b9fc7147b62f7c9b50160528424d3505dbf2f420d7ab1aaa9b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        // Comparing as hex shows the differing bytes readably when a case fails.
        EXPECT_EQ(pbkdf2Sha256(c.password, c.salt, c.iterations, c.length).toHex(), QByteArray(c.hex));
    }
}

TEST(PasswordHash, SameBytesComparesWholly)
{
    // Equal contents compare equal, and two empty arrays count as equal.
    EXPECT_TRUE(sameBytes(QByteArray("abc"), QByteArray("abc")));
    EXPECT_TRUE(sameBytes(QByteArray(), QByteArray()));
    EXPECT_FALSE(sameBytes(QByteArray("abc"), QByteArray("abd")));
    EXPECT_FALSE(sameBytes(QByteArray("xbc"), QByteArray("abc")));
    // Arrays of different lengths never compare equal, even when one is a prefix of the other.
    EXPECT_FALSE(sameBytes(QByteArray("abc"), QByteArray("abcd")));
    EXPECT_FALSE(sameBytes(QByteArray("abc"), QByteArray()));
    // Two salts drawn one after another must differ, and an explicit length is honoured.
    EXPECT_NE(randomSalt(), randomSalt());
    EXPECT_EQ(randomSalt(24).size(), 24);
}
