#include "database/workgroup.h"

#include "database/database.h"
#include "platform/files.h"
#include "platform/password_hash.h"

#include <QFileInfo>

#include <vector>

namespace platform {
namespace {

constexpr int hashLength = 32;
// PBKDF2 of one round is one HMAC-SHA256 of the salt (and a block number)
// under the password: the keyed form, read by the same code as the slow one.
constexpr int keyedRounds = 1;

struct UserRow {
    QString name;
    QByteArray salt;
    QByteArray hash;
    int rounds = 0;
};

Error refused()
{
    return makeError(dberr::AccountInvalid,
                     QStringLiteral("Compte ou mot de passe non valide pour le fichier système."));
}

UserRow keyedRow(const QString& user, const QString& password)
{
    UserRow row{user, randomSalt(), {}, keyedRounds};
    row.hash = pbkdf2Sha256(password.toUtf8(), row.salt, keyedRounds, hashLength);
    return row;
}

// The file is built beside its place and replaces the old one whole.
Status writeRows(const QString& path, const std::vector<UserRow>& rows)
{
    const QString temporary = path + QStringLiteral(".new");
    (void)Files::remove(temporary);
    Result<Database> db = createDatabase(temporary);
    if (!db.ok())
        return db.error();
    Status s = db.value().executeScript(
        QStringLiteral("CREATE TABLE Utilisateurs (nom TEXT PRIMARY KEY COLLATE NOCASE, sel BLOB NOT NULL, "
                       "empreinte BLOB NOT NULL, iterations INTEGER NOT NULL)"));
    for (const UserRow& row : rows) {
        if (s.ok())
            s = db.value().execute(QStringLiteral("INSERT INTO Utilisateurs VALUES (?, ?, ?, ?)"),
                                   {row.name, row.salt, row.hash, row.rounds});
    }
    Status closed = db.value().close();
    if (s.ok())
        s = closed;
    if (s.ok()) {
        Result<QByteArray> bytes = Files::read(temporary);
        s = bytes.ok() ? Files::replaceFile(path, bytes.value()) : bytes.status();
    }
    (void)Files::remove(temporary);
    return s;
}

}  // namespace

Status writeWorkgroup(const QString& path, const QString& user, const QString& password)
{
    return writeRows(path, {keyedRow(user, password)});
}

Status checkWorkgroupUser(const QString& path, const QString& user, const QString& password)
{
    if (!QFileInfo(path).isFile())
        return makeError(dberr::FileNotFound,
                         QStringLiteral("Fichier système introuvable : ") + QFileInfo(path).fileName());
    Result<Database> db = openDatabaseFile(path, true);
    if (!db.ok())
        return db.error();
    // The name compares as the file's key does (case ignored).
    Result<Recordset> rows = db.value().openQuery(
        QStringLiteral("SELECT nom, sel, empreinte, iterations, nom = ? FROM Utilisateurs ORDER BY rowid"),
        {user});
    Status closed = db.value().close();
    if (!rows.ok())
        return rows.error();
    if (!closed.ok())
        return closed;
    std::vector<UserRow> users;
    int at = -1;
    for (Recordset& r = rows.value(); !r.eof(); r.moveNext()) {
        users.push_back(
            {r.value(0).toString(), r.value(1).toByteArray(), r.value(2).toByteArray(), r.value(3).toInt()});
        if (r.value(4).toInt() == 1)
            at = int(users.size()) - 1;
    }
    if (at < 0)
        return refused();
    UserRow& found = users[size_t(at)];
    // A round count beyond the slow form's comes from no file of ours and would only stall the start.
    if (found.rounds < 1 || found.rounds > passwordIterations || found.hash.size() != hashLength)
        return refused();
    if (!sameBytes(pbkdf2Sha256(password.toUtf8(), found.salt, found.rounds, hashLength), found.hash))
        return refused();
    if (found.rounds != keyedRounds) {
        // Once is enough to pay for the slow form. A folder that cannot be
        // written keeps it, and the next start checks it again the slow way.
        found = keyedRow(found.name, password);
        if (Status s = writeRows(path, users); !s.ok())
            qWarning("workgroup file left in its slow form: %s", qUtf8Printable(s.description()));
    }
    return {};
}

}  // namespace platform
