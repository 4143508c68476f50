/*
 * Writes and checks the workgroup file, a database with one table, Utilisateurs, that keeps for
 * each user name a random salt, a PBKDF2-SHA256 hash of the password and the iteration count used.
 * writeWorkgroup builds the whole file under a ".new" name, then copies its bytes over the target
 * and removes the temporary. checkWorkgroupUser reads the user's row, hashes the given password
 * again with that row's salt and iterations, and compares the result with the stored hash. Both
 * functions report every failure as a Status.
 */
#include "platform/workgroup.h"

#include "platform/database.h"
#include "platform/files.h"
#include "platform/password_hash.h"

#include <QFileInfo>

namespace platform {
namespace {

// The hash size in bytes: the length asked of pbkdf2Sha256 on both sides, and the only stored size
// a check accepts.
constexpr int hashLength = 32;

// An unknown user, a wrong password and a malformed row all get this same error, so the caller
// cannot tell which one happened.
Error refused()
{
    return makeError(dberr::AccountInvalid,
                     QStringLiteral("Compte ou mot de passe non valide pour le fichier système."));
}

}  // namespace

Status writeWorkgroup(const QString& path, const QString& user, const QString& password)
{
    // A temporary left by an earlier run is removed first; a failure to remove it is ignored here.
    const QString temporary = path + QStringLiteral(".new");
    (void)Files::remove(temporary);
    Result<Database> db = createDatabase(temporary);
    if (!db.ok())
        return db.error();
    const QByteArray salt = randomSalt();
    const QByteArray hash = pbkdf2Sha256(password.toUtf8(), salt, passwordIterations, hashLength);
    Status s = db.value().executeScript(
        QStringLiteral("CREATE TABLE Utilisateurs (nom TEXT PRIMARY KEY COLLATE NOCASE, sel BLOB NOT NULL, "
                       "empreinte BLOB NOT NULL, iterations INTEGER NOT NULL)"));
    // Each step runs only if the one before it succeeded.
    if (s.ok())
        s = db.value().execute(QStringLiteral("INSERT INTO Utilisateurs VALUES (?, ?, ?, ?)"),
                               {user, salt, hash, passwordIterations});
    // The database is closed whatever happened before; a close error is kept only when nothing
    // earlier failed.
    Status closed = db.value().close();
    if (s.ok())
        s = closed;
    // The file at path is touched only once the new database was written and closed without error.
    if (s.ok()) {
        Result<QByteArray> bytes = Files::read(temporary);
        s = bytes.ok() ? Files::replaceFile(path, bytes.value()) : bytes.status();
    }
    (void)Files::remove(temporary);
    return s;
}

Status checkWorkgroupUser(const QString& path, const QString& user, const QString& password)
{
    if (!QFileInfo(path).isFile())
        return makeError(dberr::FileNotFound,
                         QStringLiteral("Fichier système introuvable : ") + QFileInfo(path).fileName());
    Result<Database> db = openDatabaseFile(path, true);
    if (!db.ok())
        return db.error();
    Result<Recordset> rows = db.value().openQuery(
        QStringLiteral("SELECT sel, empreinte, iterations FROM Utilisateurs WHERE nom = ?"), {user});
    Status closed = db.value().close();
    // A query error is reported before a close error.
    if (!rows.ok())
        return rows.error();
    if (!closed.ok())
        return closed;
    Recordset& r = rows.value();
    if (r.eof())
        return refused();
    const QByteArray salt = r.value(0).toByteArray();
    const QByteArray stored = r.value(1).toByteArray();
    const int iterations = r.value(2).toInt();
    // A row with no positive iteration count, or with a hash not of hashLength bytes, is refused
    // like a wrong password.
    if (iterations < 1 || stored.size() != hashLength)
        return refused();
    const QByteArray hash = pbkdf2Sha256(password.toUtf8(), salt, iterations, hashLength);
    return sameBytes(hash, stored) ? Status() : Status(refused());
}

}  // namespace platform
