/*
 * Wraps SQLite behind Qt's QSQLITE driver. connect opens the file through QSqlDatabase, takes the
 * raw sqlite3 handle and talks to SQLite directly from then on. It installs a hook that logs row
 * writes of the main database into the connection's ChangeLog, a hook that forgets them on
 * rollback, and an authorizer that refuses ATTACH and DETACH unless the connection's attaching
 * flag is raised. Database, Statement, Row and Transaction share one Connection, which holds the
 * prepared statements cached by SQL text and the transaction depth: depth 0 begins with BEGIN
 * IMMEDIATE, and deeper levels are savepoints named by their level. The file functions at the end
 * diagnose a leftover journal before an opening and run SQLite's checks, recording a file found
 * whole through checked_files.
 */
#include "database/database.h"

#include "database/checked_files.h"
#include "database/sqlite_connection.h"
#include "database/sqlite_functions.h"
#include "platform/ahead.h"
#include "platform/files.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

void Connection::finalizeAll()
{
    // Every kept statement is finalised, so nothing the connection prepared still reads a table
    // whose shape changes, a file being detached, or a connection being closed; the cache is then
    // empty and the next prepare starts over.
    for (sqlite3_stmt* s : std::as_const(statements))
        sqlite3_finalize(s);
    statements.clear();
}

void Connection::shut()
{
    if (!open)
        return;
    // The statements go before the Qt close, since SQLite keeps a connection alive while
    // statements prepared on it are not finalised.
    finalizeAll();
    {
        // The copy lives in its own block so that it is destroyed before removeDatabase, which Qt
        // expects once no QSqlDatabase of that name is left.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // Cleared together: a second shut returns at once, and lastError and isOpen then report a
    // closed database.
    open = false;
    handle = nullptr;
}

int ChangeLog::tableId(const QByteArray& name)
{
    // A table's id is its position in tables; a name met for the first time is appended, so an id
    // stays the same for the life of the log.
    for (size_t i = 0; i < tables.size(); ++i) {
        if (tables[i] == name)
            return int(i);
    }
    tables.push_back(name);
    return int(tables.size()) - 1;
}

void ChangeLog::record(const char* table, qint64 key)
{
    // Example: at 65536 entries, the next record drops the oldest 32768 and moves start on by
    // 32768, so start counts every entry ever dropped and a reader holding an older position can
    // tell it was passed.
    constexpr size_t longest = 1 << 16;
    if (entries.size() >= longest) {
        // Indexes that had not read the older half build themselves anew.
        entries.erase(entries.begin(), entries.begin() + longest / 2);
        start += longest / 2;
    }
    int id = -1;
    // Compared with the C string SQLite hands over, so a known table costs no QByteArray; only a
    // new name is copied through tableId.
    for (size_t i = 0; i < tables.size() && id < 0; ++i) {
        if (qstrcmp(tables[i].constData(), table) == 0)
            id = int(i);
    }
    if (id < 0)
        id = tableId(QByteArray(table));
    entries.emplace_back(id, key);
}

namespace {

void rowWritten(void* connection, int, const char* database, const char* table, sqlite3_int64 key)
{
    auto* c = static_cast<Connection*>(connection);
    // Update hook, called for each inserted, updated or deleted row: rows of attached databases
    // and of the temporary one are not logged, and nothing is logged while recording is off.
    if (c->changes.recording && qstrcmp(database, "main") == 0)
        c->changes.record(table, key);
}

void rolledBack(void* connection)
{
    // Rollback hook: a whole rollback undoes every write the log holds, so the log is emptied.
    static_cast<Connection*>(connection)->changes.forget();
}

// A file is attached (or detached) only by attach, detach and compactInto,
// which check what they reach: an ATTACH in a statement of the program would
// reach a year file round the program's one road to it. A file named by the
// empty text is none (SQLite's own temporary database, as a VACUUM in place
// attaches it); one named by a parameter is not known here.
int authorize(void* connection, int action, const char* file, const char*, const char*, const char*)
{
    // The flag is true only while attach, detach or compactInto run, and their
    // QScopedValueRollback lowers it again; every other action is allowed.
    const bool attaching = static_cast<Connection*>(connection)->attaching;
    if (action == SQLITE_ATTACH && !(file && !*file))
        return attaching ? SQLITE_OK : SQLITE_DENY;
    if (action == SQLITE_DETACH)
        return attaching ? SQLITE_OK : SQLITE_DENY;
    return SQLITE_OK;
}

}  // namespace

Error sqliteError(int code, const QString& message)
{
    // SQLite's extended codes keep the primary code in the low byte: SQLITE_IOERR_WRITE, 778,
    // gives 778 & 0xff = 10, which is SQLITE_IOERR and so the disk error.
    const int primary = code & 0xff;
    switch (primary) {
    case SQLITE_NOTADB:
        return makeError(dberr::NotADatabase, QStringLiteral("Format de base de données non reconnu."));
    case SQLITE_CORRUPT:
        return makeError(dberr::NotADatabase, QStringLiteral("La base de données est endommagée."));
    case SQLITE_FULL:
        return makeError(dberr::DiskFull, QStringLiteral("Espace disque insuffisant."));
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return makeError(dberr::CannotOpen,
                         QStringLiteral("Écriture impossible : le fichier est en lecture seule."));
    case SQLITE_CANTOPEN:
        return makeError(dberr::CannotOpen, QStringLiteral("Impossible d'ouvrir le fichier."));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return makeError(dberr::Locked, QStringLiteral("Mise à jour impossible : fichier verrouillé."));
    case SQLITE_IOERR:
        return makeError(3043, QStringLiteral("Erreur de disque : ") + message);
    case SQLITE_CONSTRAINT:
        return makeError(dberr::DuplicateKey, QStringLiteral("Valeur refusée par la table : ") + message);
    case SQLITE_AUTH:
        return makeError(
            dberr::Generic,
            QStringLiteral("Instruction refusée : une base ne s'attache que par le moteur (attach)."));
    default:
        break;
    }
    // The text after "no such table: ", 15 characters, is the name: "no such table: X" reads
    // "Table introuvable : X".
    if (message.startsWith(QStringLiteral("no such table")))
        return makeError(dberr::TableNotFound, QStringLiteral("Table introuvable : ") + message.mid(15));
    // The part after the first colon is the column, as "no such column: Nom" gives "Nom".
    if (message.contains(QStringLiteral("no such column")))
        return makeError(dberr::ItemNotFound, QStringLiteral("Élément non trouvé dans cette collection : ") +
                                                  message.section(QLatin1Char(':'), 1).trimmed());
    return makeError(dberr::Generic, message);
}

Error lastError(const Connection& c)
{
    // Without a handle there is no SQLite error to read.
    if (!c.handle)
        return makeError(dberr::Generic, QStringLiteral("Base de données fermée."));
    // The extended code is read so that SQLITE_READONLY_DIRECTORY can be told apart from a
    // read-only file, which has the same primary code.
    const int code = sqlite3_extended_errcode(c.handle);
    // A file found damaged at any read is checked whole at its next opening.
    if ((code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB)
        forgetChecked(c.path);
    // The file may be writable while its folder, where the journal goes, is not.
    if (code == SQLITE_READONLY_DIRECTORY)
        return makeError(
            dberr::CannotOpen,
            QStringLiteral("Écriture impossible : le dossier %1 est en lecture seule, le journal de "
                           "%2 ne peut pas y être créé.")
                .arg(QDir::toNativeSeparators(QFileInfo(c.path).absolutePath()), QFileInfo(c.path).fileName()));
    // Every other code maps by its primary code, with SQLite's message for the cases that keep it.
    return sqliteError(code, QString::fromUtf8(sqlite3_errmsg(c.handle)));
}

// Whether another process holds SQLite's reserved lock on the file (the byte
// after the pending byte, at 1 GiB): a write transaction under way there.
bool writeUnderWayElsewhere(const QString& path)
{
    constexpr qint64 reservedByte = 0x40000001;
    return Files::byteLockedByAnotherProcess(path, reservedByte);
}

Error closedError()
{
    return makeError(dberr::Generic, QStringLiteral("La base de données n'est pas ouverte."));
}

bool validIdentifier(const QString& name)
{
    // Letters, digits and underscores, not starting with a digit: "Frais_Scol" passes, while "2a"
    // and "a;b" do not. Names checked here are pasted into SQL text, where no parameter can stand.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

QString quoted(const QString& identifier)
{
    // Inner double quotes are doubled: a"b becomes "a""b".
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// A statement prepared for one use; the caller finalises it.
Result<sqlite3_stmt*> prepareOnce(Connection& c, const QString& sql)
{
    sqlite3_stmt* s = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    // The error is taken from the handle first; s may be null here, which sqlite3_finalize
    // accepts.
    if (sqlite3_prepare_v2(c.handle, utf8.constData(), int(utf8.size()), &s, nullptr) != SQLITE_OK) {
        Error e = lastError(c);
        sqlite3_finalize(s);
        return e;
    }
    return s;
}

// A prepared statement of the connection, kept for the next call.
Result<sqlite3_stmt*> prepare(Connection& c, const QString& sql)
{
    if (!c.open)
        return closedError();
    // A cached statement is keyed by its exact SQL text, then reset and unbound so that it starts
    // as if freshly prepared. Each distinct text stays cached until finalizeAll.
    if (sqlite3_stmt* s = c.statements.value(sql)) {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return s;
    }
    Result<sqlite3_stmt*> s = prepareOnce(c, sql);
    if (s.ok())
        c.statements.insert(sql, s.value());
    return s;
}

Status bind(Connection& c, sqlite3_stmt* s, const QVariantList& params)
{
    // The list must match the statement's parameter count exactly: two values for three ? marks
    // are refused before anything is bound.
    if (params.size() != sqlite3_bind_parameter_count(s))
        return makeError(dberr::InvalidArgument, QStringLiteral("Nombre de paramètres incorrect."));
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params.at(i);
        const int n = i + 1;
        int rc = SQLITE_OK;
        if (v.isNull()) {
            rc = sqlite3_bind_null(s, n);
        } else {
            switch (v.typeId()) {
            // Every integer type, Bool included, is stored as a 64-bit integer: true becomes 1.
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(s, n, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(s, n, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = v.toByteArray();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, which matters because the
                // QByteArray dies at the end of the case.
                rc = sqlite3_bind_blob(s, n, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDate: {
                // Dates are stored as ISO text, so that they sort and compare.
                const QByteArray text = v.toDate().toString(Qt::ISODate).toUtf8();
                rc = sqlite3_bind_text(s, n, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                // Texts are stored and compared in their composed form.
                const QByteArray text = composed(v.toString()).toUtf8();
                rc = sqlite3_bind_text(s, n, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            return lastError(c);
    }
    return {};
}

QVariant column(sqlite3_stmt* s, int i)
{
    // The QVariant type follows the value's storage class, not the column's declared type; NULL
    // gives an invalid QVariant.
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(s, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(s, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                                          sqlite3_column_bytes(s, i)));
    case SQLITE_BLOB:
        return QVariant(
            QByteArray(static_cast<const char*>(sqlite3_column_blob(s, i)), sqlite3_column_bytes(s, i)));
    default:
        return QVariant();
    }
}

Status runScript(Connection& c, const QString& sql)
{
    if (!c.open)
        return closedError();
    char* message = nullptr;
    if (sqlite3_exec(c.handle, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        Error e = lastError(c);
        sqlite3_free(message);
        return e;
    }
    return {};
}

Status runOnce(Connection& c, const QString& sql, const QVariantList& params)
{
    if (!c.open)
        return closedError();
    // Prepared for this use alone and always finalised, so no kept statement is left holding what
    // ATTACH, DETACH or VACUUM INTO reached; success is a single step that ends in SQLITE_DONE.
    Result<sqlite3_stmt*> prepared = prepareOnce(c, sql);
    if (!prepared.ok())
        return prepared.error();
    sqlite3_stmt* s = prepared.value();
    Status result = bind(c, s, params);
    if (result.ok() && sqlite3_step(s) != SQLITE_DONE)
        result = lastError(c);
    sqlite3_finalize(s);
    return result;
}

// Numbers the Qt connection names, velmora-1, velmora-2 and so on, atomically so that threads
// opening at once never share a name.
static std::atomic<int> connectionCounter{0};

Result<std::shared_ptr<Connection>> connect(const QString& path, bool readOnly, bool create)
{
    const QFileInfo info(path);
    // Without create, a missing file is refused here, as SQLite would otherwise make a new empty
    // database at that path.
    if (!create && !info.isFile())
        return makeError(dberr::FileNotFound, QStringLiteral("Fichier introuvable : ") + info.fileName());
    // SQLite takes an empty file for an empty database; here it is a file cut short.
    if (!create && info.size() == 0)
        return sqliteError(SQLITE_NOTADB, QString());
    auto c = std::make_shared<Connection>();
    c->name = QStringLiteral("velmora-%1").arg(++connectionCounter);
    c->path = info.absoluteFilePath();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), c->name);
        db.setDatabaseName(c->path);
        // A locked file is retried for 2000 milliseconds before SQLITE_BUSY comes back.
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000");
        if (readOnly)
            options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        db.setConnectOptions(options);
        if (!db.open()) {
            const QString message = db.lastError().text();
            // The handle is dropped before removeDatabase, as in shut.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(c->name);
            return makeError(dberr::CannotOpen, QStringLiteral("Impossible d'ouvrir ") + info.fileName() +
                                                    QStringLiteral(" : ") + message);
        }
        // Qt hands the native handle in a QVariant; the type name is checked before the cast reads
        // it as a sqlite3 pointer.
        const QVariant h = db.driver()->handle();
        if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
            c->handle = *static_cast<sqlite3* const*>(h.constData());
    }
    // Marked open before the handle test so that shut, which returns at once for a closed
    // connection, still removes the Qt connection on the failure below.
    c->open = true;
    if (!c->handle) {
        c->shut();
        return makeError(dberr::CannotOpen, QStringLiteral("Moteur SQLite indisponible."));
    }
    // Each hook gets the Connection as its context, which is how rowWritten, rolledBack and
    // authorize reach its change log and attaching flag.
    registerFunctions(c->handle);
    sqlite3_update_hook(c->handle, rowWritten, c.get());
    sqlite3_rollback_hook(c->handle, rolledBack, c.get());
    sqlite3_set_authorizer(c->handle, authorize, c.get());
    // A closed database must be one self-contained file that a byte copy archives.
    // Freed pages are zeroed: a deleted row never lies on a page that a repair
    // could take for a lost page of a table. Sorts and temporary tables keep
    // SQLite's own store: it never syncs a temporary file, and a sort held
    // in memory by choice takes each record as an allocation of its own (the
    // fees' recapitulation over half a million payments, twice as slow).
    const QString pragmas = readOnly ? QStringLiteral("PRAGMA foreign_keys=OFF; PRAGMA secure_delete=ON;")
                                     : QStringLiteral(
                                           "PRAGMA journal_mode=DELETE;"
                                           "PRAGMA synchronous=FULL;"
                                           "PRAGMA foreign_keys=OFF;"
                                           "PRAGMA secure_delete=ON;");
    if (Status s = runScript(*c, pragmas); !s.ok()) {
        c->shut();
        return s.error();
    }
    // Reading the schema tells a file that is not a database at once.
    if (Status s = run(*c, QStringLiteral("SELECT count(*) FROM sqlite_master"), {}, [](sqlite3_stmt*) {});
        !s.ok()) {
        c->shut();
        return s.error();
    }
    // A file cut inside its last page still opens, and would read zeros there.
    qint64 pageSize = 0;
    (void)run(*c, QStringLiteral("PRAGMA page_size"), {},
              [&](sqlite3_stmt* st) { pageSize = sqlite3_column_int64(st, 0); });
    // Example: a page size of 4096 and a file of 10000 bytes leave a remainder of 1808, so the
    // file is taken as damaged. A page size that could not be read stays 0 and skips the test.
    if (pageSize > 0 && QFileInfo(c->path).size() % pageSize != 0) {
        c->shut();
        return sqliteError(SQLITE_CORRUPT, QString());
    }
    // A transaction killed before its journal was synced leaves a journal that
    // is not hot: the file is whole and SQLite ignores the journal, but it stays
    // beside the file until the next write and makes every close look failed.
    // It goes under an exclusive lock, which no live transaction can share; when
    // another connection holds the file, it is left alone.
    const QString journal = c->path + QStringLiteral("-journal");
    if (!readOnly && QFileInfo::exists(journal)) {
        // No waiting: when another connection holds the file, BEGIN EXCLUSIVE fails at once and
        // the journal stays. The 2000 ms timeout of the options is put back afterwards.
        sqlite3_busy_timeout(c->handle, 0);
        if (runScript(*c, QStringLiteral("BEGIN EXCLUSIVE")).ok()) {
            QFile::remove(journal);
            (void)runScript(*c, QStringLiteral("COMMIT"));
        }
        sqlite3_busy_timeout(c->handle, 2000);
    }
    return c;
}

// ---------------------------------------------------------------- Row

int Row::count() const
{
    return sqlite3_column_count(s_);
}

QVariant Row::value(int index) const
{
    // An index outside the row's columns reads as an invalid QVariant rather than reaching SQLite.
    return index >= 0 && index < count() ? column(s_, index) : QVariant();
}

bool Row::isNull(int index) const
{
    // Out-of-range indexes count as null, so text, real and integer give their empty values for
    // them.
    return index < 0 || index >= count() || sqlite3_column_type(s_, index) == SQLITE_NULL;
}

QString Row::text(int index) const
{
    // Text is decoded straight from SQLite's bytes. A number is converted through value, so 42
    // reads "42", and null reads as a null QString.
    switch (isNull(index) ? SQLITE_NULL : sqlite3_column_type(s_, index)) {
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s_, index)),
                                 sqlite3_column_bytes(s_, index));
    case SQLITE_NULL:
        return QString();
    default:
        return value(index).toString();
    }
}

QString SharedTexts::text(const Row& row, int index)
{
    // Keeps, for each column index, the bytes and text last decoded. A value equal to the previous
    // row's is returned as the same QString without decoding again, so a column that repeats one
    // value over many rows shares one string. Values that are not text go through Row::text.
    if (row.isNull(index) || sqlite3_column_type(row.s_, index) != SQLITE_TEXT)
        return row.text(index);
    const char* bytes = reinterpret_cast<const char*>(sqlite3_column_text(row.s_, index));
    const int size = sqlite3_column_bytes(row.s_, index);
    Last& last = last_[index];
    if (last.bytes.size() != size || std::memcmp(last.bytes.constData(), bytes, size_t(size)) != 0) {
        last.bytes = QByteArray(bytes, size);
        last.text = QString::fromUtf8(bytes, size);
    }
    return last.text;
}

double Row::real(int index) const
{
    // An integer is widened to a double by SQLite, null gives 0, and a text goes through
    // QVariant's conversion.
    switch (isNull(index) ? SQLITE_NULL : sqlite3_column_type(s_, index)) {
    case SQLITE_FLOAT:
    case SQLITE_INTEGER:
        return sqlite3_column_double(s_, index);
    case SQLITE_NULL:
        return 0;
    default:
        return value(index).toDouble();
    }
}

qint64 Row::integer(int index) const
{
    // Null gives 0, as a missing index does; a float or a text is converted through QVariant.
    switch (isNull(index) ? SQLITE_NULL : sqlite3_column_type(s_, index)) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(s_, index);
    case SQLITE_NULL:
        return 0;
    default:
        return value(index).toLongLong();
    }
}

// ---------------------------------------------------------------- Statement

void Statement::keep(int rc)
{
    // Only the first failing bind is kept. Later binds still run, and run reports that first
    // failure without stepping.
    if (rc != SQLITE_OK && failed_ == 0)
        failed_ = rc;
}

void Statement::bindNull(int index)
{
    if (c_ && c_->open)
        keep(sqlite3_bind_null(s_, index));
}

void Statement::bind(int index, qint64 value)
{
    if (c_ && c_->open)
        keep(sqlite3_bind_int64(s_, index, value));
}

void Statement::bind(int index, const QString& text)
{
    if (!c_ || !c_->open)
        return;
    // Texts are bound in their composed form, as the QVariant bind does.
    const QByteArray utf8 = composed(text).toUtf8();
    keep(sqlite3_bind_text(s_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
}

Status Statement::run()
{
    if (!c_ || !c_->open)
        return closedError();
    Status result;
    // A failed bind is reported from its kept code through sqlite3_errstr, and the statement is
    // not stepped.
    if (failed_ != 0) {
        result = sqliteError(failed_, QString::fromUtf8(sqlite3_errstr(failed_)));
    } else {
        int rc;
        // Every row is stepped through and dropped. rowsAffected and the inserted key are read
        // from the connection right after, even when the step failed.
        while ((rc = sqlite3_step(s_)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            result = lastError(*c_);
        c_->rowsAffected = sqlite3_changes(c_->handle);
        insertedKey_ = sqlite3_last_insert_rowid(c_->handle);
    }
    // Reset and unbound whatever happened, so the same Statement can be bound and run again with
    // no failure carried over.
    failed_ = 0;
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
    return result;
}

// ---------------------------------------------------------------- Database

Database::Database(std::shared_ptr<Connection> c) : c_(std::move(c)) {}

bool Database::isOpen() const
{
    return c_ && c_->open;
}

QString Database::path() const
{
    return c_ ? c_->path : QString();
}

Status Database::execute(const QString& sql, const QVariantList& params)
{
    if (!isOpen())
        return closedError();
    // Rows the statement returns are stepped through and ignored.
    return run(*c_, sql, params, [](sqlite3_stmt*) {});
}

int Database::rowsAffected() const
{
    return c_ ? c_->rowsAffected : 0;
}

Result<Recordset> Database::openTable(const QString& table)
{
    if (!isOpen())
        return closedError();
    if (!validIdentifier(table))
        return makeError(dberr::TableNotFound, QStringLiteral("Table introuvable : ") + table);
    return Recordset::openTable(c_, table);
}

Result<Recordset> Database::openTable(const TableShape& shape)
{
    if (!isOpen())
        return closedError();
    // A shape without fields names no table that could be opened.
    if (!validIdentifier(shape.name) || shape.fields.isEmpty())
        return makeError(dberr::TableNotFound, QStringLiteral("Table introuvable : ") + shape.name);
    return Recordset::openTable(c_, shape.name, &shape);
}

Result<Recordset> Database::openQuery(const QString& sql, const QVariantList& params)
{
    if (!isOpen())
        return closedError();
    return Recordset::openQuery(c_, sql, params);
}

Status Database::read(const QString& sql, const QVariantList& params, const std::function<void(const Row&)>& each)
{
    if (!isOpen())
        return closedError();
    // Each row is handed over as a Row on the live statement, which is valid only during that
    // call.
    return run(*c_, sql, params, [&](sqlite3_stmt* s) { each(Row(s)); });
}

Result<Statement> Database::prepare(const QString& sql)
{
    if (!isOpen())
        return closedError();
    // The statement comes from the connection's cache, so preparing the same text twice shares one
    // sqlite3 statement.
    Result<sqlite3_stmt*> s = platform::prepare(*c_, sql);
    if (!s.ok())
        return s.error();
    return Statement(c_, s.value());
}

Result<QVariant> Database::scalar(const QString& sql, const QVariantList& params)
{
    if (!isOpen())
        return closedError();
    QVariant value;
    bool first = true;
    Status s = run(*c_, sql, params, [&](sqlite3_stmt* st) {
        // Only the first row's first column is kept, and later rows are stepped but ignored. No
        // row, or a NULL, leaves an invalid QVariant: max(rowid) of an empty table gives one,
        // whose toLongLong is 0.
        if (first && sqlite3_column_count(st) > 0)
            value = column(st, 0);
        first = false;
    });
    if (!s.ok())
        return s.error();
    return value;
}

Result<bool> Database::hasRow(const QString& sql, const QVariantList& params)
{
    if (!isOpen())
        return closedError();
    Result<sqlite3_stmt*> prepared = platform::prepare(*c_, sql);
    if (!prepared.ok())
        return prepared.error();
    sqlite3_stmt* s = prepared.value();
    Result<bool> answer = false;
    if (Status b = bind(*c_, s, params); !b.ok()) {
        answer = b.error();
    } else {
        // One step only: a first row answers true without reading further, and SQLITE_DONE answers
        // false.
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW)
            answer = true;
        else if (rc != SQLITE_DONE)
            answer = lastError(*c_);
    }
    // Reset at once: the statement holds no lock on the file.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return answer;
}

Status Database::attach(const QString& path, const QString& alias)
{
    if (!isOpen())
        return closedError();
    // The alias is checked because it is pasted into the SQL; the path goes as a bound parameter.
    if (!validIdentifier(alias))
        return makeError(dberr::InvalidArgument, QStringLiteral("Nom de base incorrect : ") + alias);
    if (!QFileInfo(path).isFile())
        return makeError(dberr::FileNotFound,
                         QStringLiteral("Fichier introuvable : ") + QFileInfo(path).fileName());
    // The flag is raised for this statement only and lowered when the function returns, whatever
    // the result.
    const QScopedValueRollback attaching(c_->attaching, true);
    return runOnce(*c_, QStringLiteral("ATTACH DATABASE ? AS ") + alias, {path});
}

Status Database::detach(const QString& alias)
{
    if (!isOpen())
        return closedError();
    if (!validIdentifier(alias))
        return makeError(dberr::InvalidArgument, QStringLiteral("Nom de base incorrect : ") + alias);
    // A statement kept for later may still read the attached file.
    c_->finalizeAll();
    const QScopedValueRollback attaching(c_->attaching, true);
    return runOnce(*c_, QStringLiteral("DETACH DATABASE ") + alias);
}

Status Database::compactInto(const QString& path)
{
    if (!isOpen())
        return closedError();
    const QScopedValueRollback attaching(c_->attaching, true);
    // VACUUM INTO writes a compacted copy of the main database to path and attaches that file to
    // do it, hence the flag.
    return runOnce(*c_, QStringLiteral("VACUUM INTO ?"), {path});
}

Result<Transaction> Database::begin()
{
    if (!isOpen())
        return closedError();
    // Example: the first begin runs BEGIN IMMEDIATE, taking the write lock at once, and returns a
    // guard of level 0 with depth 1. A begin inside it runs SAVEPOINT velmora_1 and returns level
    // 1 with depth 2.
    const QString sql =
        c_->depth == 0 ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT velmora_%1").arg(c_->depth);
    if (Status s = runScript(*c_, sql); !s.ok())
        return s.error();
    // Depth moves only once the statement has succeeded, so a refused BEGIN leaves it unchanged.
    ++c_->depth;
    return Transaction(c_, c_->depth - 1);
}

Status Database::readTogether(const std::function<Status()>& work)
{
    if (!isOpen())
        return closedError();
    // Inside a transaction the work already reads one snapshot, so it runs as it stands.
    if (c_->depth > 0)
        return work();
    // BEGIN DEFERRED takes no lock until the first read; every read of the work then sees one
    // state of the file.
    if (Status s = runScript(*c_, QStringLiteral("BEGIN DEFERRED")); !s.ok())
        return s;
    ++c_->depth;
    const Status s = work();
    // The work may have closed the file, or ended the transaction on a failure.
    if (!c_->open || c_->depth == 0)
        return s;
    // Depth is cleared before COMMIT or ROLLBACK. A failed work is rolled back, and its own error
    // is returned over that of the end.
    c_->depth = 0;
    const Status fin = runScript(*c_, s.ok() ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
    return s.ok() ? fin : s;
}

Result<QStringList> Database::fieldNames(const QString& table)
{
    if (!isOpen())
        return closedError();
    if (!validIdentifier(table))
        return makeError(dberr::TableNotFound, QStringLiteral("Table introuvable : ") + table);
    QStringList names;
    Status s = run(*c_, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table},
                   [&](sqlite3_stmt* st) { names.append(column(st, 0).toString()); });
    if (!s.ok())
        return s.error();
    if (names.isEmpty())
        return makeError(dberr::TableNotFound, QStringLiteral("Table introuvable : ") + table);
    return names;
}

Result<std::shared_ptr<const TableShapes>> Database::tableShapes()
{
    if (!isOpen())
        return closedError();
    // Shapes remembered for a file found whole and unchanged since are returned without reading
    // the schema.
    if (std::shared_ptr<const TableShapes> known = knownShapes(c_->path))
        return known;
    // The state is taken before the read, so keepShapes refuses the shapes when a commit moved the
    // file while they were being read.
    const FileState before = fileState(c_->path);
    auto shapes = std::make_shared<TableShapes>();
    TableShape table;
    Status s = run(*c_,
                   QStringLiteral("SELECT m.name, p.name FROM sqlite_master m, pragma_table_info(m.name) p "
                                  "WHERE m.type = 'table' ORDER BY m.name, p.cid"),
                   {}, [&](sqlite3_stmt* st) {
                       // Rows come by table name, then by column order. A new name closes the
                       // table gathered so far, and the last table is added after the loop.
                       const QString name = column(st, 0).toString();
                       if (name != table.name) {
                           if (!table.name.isEmpty())
                               shapes->add(table);
                           table = TableShape{name, {}};
                       }
                       table.fields.append(column(st, 1).toString());
                   });
    if (!s.ok())
        return s.error();
    if (!table.name.isEmpty())
        shapes->add(table);
    keepShapes(c_->path, before, shapes);
    return std::shared_ptr<const TableShapes>(std::move(shapes));
}

Result<bool> Database::hasField(const QString& table, const QString& field)
{
    Result<QStringList> names = fieldNames(table);
    if (!names.ok())
        return names.error();
    // Compared without case, as SQLite matches column names.
    return names.value().contains(field, Qt::CaseInsensitive);
}

Status Database::addTextField(const QString& table, const QString& field, int size)
{
    if (!validIdentifier(table) || !validIdentifier(field) || size <= 0)
        return makeError(dberr::InvalidArgument, QStringLiteral("Champ incorrect : ") + field);
    c_->finalizeAll();  // the table's shape changes under kept statements
    // Example: ("EFFECTIF", "Nom", 25) runs ALTER TABLE "EFFECTIF" ADD COLUMN "Nom" VARCHAR(25)
    // COLLATE followed by textCollation. The first arg fills %1 and %2, the next fills %3, and the
    // last fills %4.
    return execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 VARCHAR(%3) COLLATE %4")
                       .arg(quoted(table), quoted(field))
                       .arg(size)
                       .arg(QString::fromLatin1(textCollation)));
}

Status Database::close()
{
    if (!isOpen())
        return {};
    // An open transaction is rolled back first, so closing never commits half-done work.
    if (c_->depth > 0) {
        (void)runScript(*c_, QStringLiteral("ROLLBACK"));
        c_->depth = 0;
    }
    const QString path = c_->path;
    c_->shut();
    // Another program's write transaction has its journal there too: it is
    // that program's to end, and this connection closed whole.
    if (QFileInfo::exists(path + QStringLiteral("-journal")) && !writeUnderWayElsewhere(path))
        return makeError(dberr::Generic, QStringLiteral("La base reste accompagnée de son journal : ") +
                                             QFileInfo(path).fileName());
    return {};
}

Result<qint64> Database::nextKey(const QString& table)
{
    if (!validIdentifier(table))
        return makeError(dberr::TableNotFound, QStringLiteral("Table introuvable : ") + table);
    // Both are read because they can differ. Rows made up to 10 with AUTOINCREMENT, then the last
    // three deleted, leave seq 10 and max(rowid) 7, which gives 11; an empty table with no
    // sequence row gives 1.
    Result<QVariant> seq =
        scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ? COLLATE NOCASE"), {table});
    // A failing query, as when the file has no sqlite_sequence table at all, counts as no
    // sequence.
    if (!seq.ok())
        seq = QVariant();  // a table never filled has no sequence row yet
    Result<QVariant> max = scalar(QStringLiteral("SELECT max(rowid) FROM ") + quoted(table));
    if (!max.ok())
        return max.error();
    return std::max(seq.value().toLongLong(), max.value().toLongLong()) + 1;
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Transaction&& other) noexcept
    : c_(std::move(other.c_)), level_(other.level_), active_(other.active_)
{
    // The moved-from guard is made inactive, so its destructor rolls nothing back.
    other.active_ = false;
}

Transaction::~Transaction()
{
    // A guard destroyed without commit rolls back its level; after a commit it does nothing.
    rollback();
}

// Each guard acts on its own level: committing or rolling back an outer level
// ends the inner ones with it, and their guards then have nothing left to do.
Status Transaction::commit()
{
    // A depth at or below level_ means an outer level was already committed or rolled back, which
    // ended this level with it.
    if (!active_ || !c_ || !c_->open || c_->depth <= level_) {
        active_ = false;
        return makeError(dberr::Generic, QStringLiteral("Aucune transaction en cours."));
    }
    const QString sql = level_ == 0 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE velmora_%1").arg(level_);
    if (Status s = runScript(*c_, sql); !s.ok()) {
        // A failed COMMIT or RELEASE rolls the level back before the error is reported.
        rollback();
        return s;
    }
    // Committing level 1 leaves depth 1, so the outer guard can still commit or roll back.
    c_->depth = level_;
    active_ = false;
    return {};
}

void Transaction::rollback()
{
    if (!active_)
        return;
    // Marked inactive first, so the rollback is attempted once; failures of its statements are
    // ignored.
    active_ = false;
    if (!c_ || !c_->open || c_->depth <= level_)
        return;
    if (level_ == 0) {
        (void)runScript(*c_, QStringLiteral("ROLLBACK"));
    } else {
        (void)runScript(*c_, QStringLiteral("ROLLBACK TO velmora_%1; RELEASE velmora_%1").arg(level_));
        c_->changes.forget();  // SQLite tells of whole rollbacks only
    }
    // Depth falls back to this guard's level, which ends every inner level with it.
    c_->depth = level_;
}

// ---------------------------------------------------------------- files

Result<Database> openDatabaseFile(const QString& path, bool readOnly)
{
    Result<std::shared_ptr<Connection>> c = connect(path, readOnly, false);
    if (!c.ok())
        return c.error();
    return Database(c.value());
}

Result<Database> createDatabase(const QString& path)
{
    // An existing path is refused, so a creation never opens or overwrites a file already there.
    if (QFileInfo::exists(path))
        return makeError(err::FileExists, standardDescription(err::FileExists));
    // create as true skips connect's checks for a missing or empty file.
    Result<std::shared_ptr<Connection>> c = connect(path, false, true);
    if (!c.ok())
        return c.error();
    return Database(c.value());
}

Status Database::executeScript(const QString& sql)
{
    if (!isOpen())
        return closedError();
    return runScript(*c_, sql);
}

QString journalOf(const QString& path)
{
    // The name SQLite gives the rollback journal in DELETE mode.
    return path + QStringLiteral("-journal");
}

namespace {

bool mayAccess(const QString& path, int mode)
{
    // AT_EACCESS tests with the effective user and group, the ones an opening uses.
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0;
}

}  // namespace

// Tells, before an opening, what would stop the file from opening or its journal from being
// handled, tested in this order: another process's lock, an empty journal in a folder that cannot
// take its removal, an unreadable journal, a read-only folder, and then, for a journal whose first
// byte is not zero, the rights to write the journal and to read and write the file.
Obstacle openingObstacle(const QString& path)
{
    const QString journal = journalOf(path);
    const QFileInfo info(journal);
    // No journal: only another process's lock can be in the way.
    if (!info.exists())
        return Files::lockedByAnotherProcess(path) ? Obstacle::InUse : Obstacle::None;
    // A live transaction of another program: its journal is no leftover.
    if (Files::lockedByAnotherProcess(path))
        return Obstacle::InUse;
    // An empty journal holds nothing to play back; it only needs a writable folder to be removed.
    if (info.size() == 0)
        return Files::folderWritable(info.absolutePath()) ? Obstacle::None : Obstacle::ReadOnlyFolder;
    // SQLite takes a journal it cannot read for a live one.
    if (!mayAccess(journal, R_OK))
        return Obstacle::JournalRights;
    char first = 0;
    {
        QFile j(journal);
        if (!j.open(QIODevice::ReadOnly) || j.read(&first, 1) != 1)
            return Obstacle::JournalRights;
    }
    // The journal is deleted once it has been handled, so its folder must be writable.
    if (!Files::folderWritable(info.absolutePath()))
        return Obstacle::ReadOnlyFolder;
    // A committed transaction's journal (zeroed header) is not played back.
    if (first == 0)
        return Obstacle::None;
    if (!mayAccess(journal, W_OK))
        return Obstacle::JournalRights;
    if (!mayAccess(path, R_OK | W_OK))
        return Obstacle::FileRights;
    return Obstacle::None;
}

namespace {

// One of SQLite's checks of a file, on a read-only connection of its own: its
// lines ("ok" when it finds the file whole).
Result<QString> checkFile(const QString& path, const QString& pragma, const QString& setting = {})
{
    // The check opens a read-only connection of its own and shuts it before returning, whatever
    // the result; a setting that fails is ignored.
    Result<std::shared_ptr<Connection>> c = connect(path, true, false);
    if (!c.ok())
        return c.error();
    if (!setting.isEmpty())
        (void)runScript(*c.value(), setting);
    QStringList lines;
    Status s = run(*c.value(), pragma, {}, [&](sqlite3_stmt* st) { lines.append(column(st, 0).toString()); });
    c.value()->shut();
    if (!s.ok())
        return s.error();
    // One line per result row, so a whole file gives exactly "ok".
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

Result<QString> integrityCheck(const QString& path)
{
    // integrity_check, the full check, run at once rather than ahead.
    return checkFile(path, QStringLiteral("PRAGMA integrity_check"));
}

namespace {

// One check asked ahead: the absolute path, the file's state when the check was asked, and the
// future answer. There is a single static slot, so a new request replaces the old one.
struct CheckAhead {
    QString path;
    FileState before;
    std::shared_future<QString> answer;
};

CheckAhead& checkAhead()
{
    static CheckAhead check;
    return check;
}

}  // namespace

void quickCheckAhead(const QString& path)
{
    CheckAhead& a = checkAhead();
    // The slot is cleared first, so a request that returns early leaves no answer to take.
    a = {};
    a.path = QFileInfo(path).absoluteFilePath();
    a.before = fileState(a.path);
    // A transaction to play back first is the opening's to do; a file found
    // whole as it stands needs no check.
    if (!a.before.readable || a.before.journal || knownWhole(a.path))
        return;
    // The opening waits for it before anything else asked ahead. The check
    // reads each page once: a few pages of cache, used again and again, read
    // the file a third faster than the usual cache.
    a.answer = ahead<QString>(
        [path = a.path] {
            const Result<QString> answer =
                checkFile(path, QStringLiteral("PRAGMA quick_check"), QStringLiteral("PRAGMA cache_size=20"));
            // A check that could not run answers an empty text, which takeQuickCheck never records
            // as whole.
            return answer.ok() ? answer.value() : QString();
        },
        true);
}

QString takeQuickCheck(const QString& path)
{
    CheckAhead& a = checkAhead();
    // Nothing was asked ahead, or it was already taken: the answer is empty.
    if (!a.answer.valid())
        return {};
    const QString answer = resultOf(a.answer);
    // Example: the check answered "ok", but a commit moved the change counter meanwhile. same is
    // then false, nothing is remembered and an empty text is returned, so the opening checks
    // again.
    const bool same = a.path == QFileInfo(path).absoluteFilePath() && fileState(a.path) == a.before;
    if (same && answer == QStringLiteral("ok"))
        foundWhole(a.path, a.before);
    const QString taken = same ? answer : QString();
    // The slot is cleared, so a second call for the same file returns an empty text.
    a = {};
    return taken;
}

}  // namespace platform
