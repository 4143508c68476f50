/*
 * Runs the repair campaign. First the program builds a model folder; the closed year's payments
 * are then copied into its year file and deleted, so their pages lie on the free list unzeroed. A
 * snapshot records every row and the page it lies on. Each numbered copy of the model gets one
 * kind of damage after the clean-quit record is written, and the program is run on it with
 * --reparer. The result is compared with the snapshot: rows off the damaged pages must survive
 * unchanged, deleted payments must not return, each table that lost rows must be named in the
 * message, and the damaged original must be kept byte for byte. Counts and faults gather in
 * RepairFigures.
 */
#include "repair_campaign.h"

#include "journal.h"
#include "keys.h"
#include "sequence.h"

#include "data/annees.h"
#include "data/grand_livre.h"
#include "database/checked_files.h"
#include "database/database.h"
#include "database/sqlite_functions.h"
#include "frame/connexion_annee.h"
#include "platform/program_folder.h"
#include "shared/noms_fichiers.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace reliability {
namespace {

// The tables of the year whose rows the repair must keep; the totals and
// counts it computes again are left out of the comparison.
const char* const tables[] = {"DIVISIONS", "EFFECTIF", "PRESENTS", "Frais_Scol", "F_Avances", "Agents",
                              "Recettes",  "Depenses", "c_scol",   "Permn",      "INI"};

// Runs the program under test and collects its output, with stdout and stderr merged into one
// stream.
struct Program {
    QString path;
    bool run(const QStringList& args, QString* out = nullptr, qint64* ms = nullptr) const
    {
        return code(args, out, ms) == 0;
    }
    // The exit code; -1 when it crashed or did not end.
    int code(const QStringList& args, QString* out = nullptr, qint64* ms = nullptr) const
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer clock;
        clock.start();
        p.start(path, args);
        // A run may take at most 600,000 ms, ten minutes. A run still going then reports -1, like
        // a crash.
        const bool done = p.waitForFinished(600'000);
        if (ms)
            *ms = clock.elapsed();
        if (out)
            *out = QString::fromUtf8(p.readAll());
        return done && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
};

// Used as both the uid and the gid when the copy is handed to the ordinary user.
constexpr int nobody = 65534;

using Db = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;

// Read-only, with the collation the year's tables use: without it SQLite's
// own check fails on every file.
Db open(const QString& file)
{
    sqlite3* db = nullptr;
    // sqlite3_open_v2 may return a handle even when opening fails. Functions are registered only
    // when a handle exists, and sqlite3_close accepts a null one.
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (db)
        platform::registerFunctions(db);
    return Db(db, sqlite3_close);
}

// Runs a query; each row as its columns' texts.
QList<QStringList> query(sqlite3* db, const QString& sql)
{
    QList<QStringList> rows;
    sqlite3_stmt* st = nullptr;
    // A statement that fails to prepare gives no rows, so a missing table reads as empty.
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        return rows;
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList row;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            // NULL is shown as ∅, as rowText does in keys.cpp, so it differs from an empty text.
            row.append(sqlite3_column_type(st, i) == SQLITE_NULL
                           ? QStringLiteral("∅")
                           : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                               sqlite3_column_bytes(st, i)));
        }
        rows.append(row);
    }
    sqlite3_finalize(st);
    return rows;
}

// The rows of a year file as SQLite reads them, and the pages they lie on,
// told by SQLite's own page statistics.
struct Snapshot {
    QMap<QString, QMap<qint64, QString>> rows;
    QHash<int, QString> leafTable;      // leaf page -> table
    QHash<int, QList<qint64>> onLeaf;   // leaf page -> rowids
    QHash<int, QString> overflowTable;  // overflow page -> table
};

Snapshot snapshot(const QString& file, bool pages)
{
    Snapshot s;
    Db db = open(file);
    for (const char* t : tables) {
        const QString table = QString::fromLatin1(t);
        QStringList columns;
        for (const QStringList& c :
             query(db.get(), QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table))) {
            // These three columns are left out because the repair computes them again. A table
            // whose column list comes back empty, as a missing table does, is skipped.
            if (c.value(0) != QStringLiteral("total_versem") && c.value(0) != QStringLiteral("total_avance") &&
                c.value(0) != QStringLiteral("Nombre"))
                columns.append(QLatin1Char('"') + c.value(0) + QLatin1Char('"'));
        }
        if (columns.isEmpty())
            continue;
        QMap<qint64, QString>& rows = s.rows[table];
        for (const QStringList& r : query(db.get(), QStringLiteral("SELECT rowid, %1 FROM \"%2\" ORDER BY rowid")
                                                        .arg(columns.join(QLatin1Char(',')), table)))
            rows.insert(r.value(0).toLongLong(), r.mid(1).join(QLatin1Char('|')));
        if (!pages)
            continue;
        const QList<qint64> keys = rows.keys();
        qsizetype at = 0;
        // Ordered by path, a table's leaves come in key order, so the sorted rowids are dealt out
        // by each leaf's cell count. With leaves of 40 and 35 cells, the first 40 rowids go to the
        // first leaf and the next 35 to the second.
        for (const QStringList& leaf :
             query(db.get(), QStringLiteral("SELECT pageno, ncell FROM dbstat WHERE name = '%1' AND pagetype = "
                                            "'leaf' ORDER BY path")
                                 .arg(table))) {
            const int page = leaf.value(0).toInt();
            const int cells = leaf.value(1).toInt();
            s.leafTable.insert(page, table);
            s.onLeaf.insert(page, keys.mid(at, cells));
            at += cells;
        }
        // An overflow page tells only which table it belongs to, not which row, so it only adds
        // the table to those that must be named.
        for (const QStringList& o : query(db.get(), QStringLiteral("SELECT pageno FROM dbstat WHERE name = '%1' "
                                                                   "AND pagetype = 'overflow'")
                                                        .arg(table)))
            s.overflowTable.insert(o.value(0).toInt(), table);
    }
    return s;
}

// The copy's year found whole by the program and left in the record of a
// clean quit, as the day before the damage left it: the damage must still be
// found at the start.
bool recordWhole(const QString& folder, const QString& year)
{
    // The checked set is cleared before so that only this year is recorded, and cleared again
    // after so that the campaign's own process keeps no checked state into the next file.
    platform::forgetAllChecked();
    const platform::Result<QString> check = controle_rapide(year);
    const bool kept = check.ok() && check.value() == QStringLiteral("ok") && platform::knownWhole(year) &&
                      platform::saveCheckedRecord(QDir(folder).filePath(noms_fichiers::fichiers_verifies())).ok();
    platform::forgetAllChecked();
    return kept;
}

// One of SQLite's checks: its integrity check, or its quick check as the
// start's opening makes it.
QString integrity(const QString& file, const char* pragma = "PRAGMA integrity_check")
{
    // A file that cannot be opened or read gives no lines, hence "illisible". Since that is not
    // "ok", it counts as damage seen.
    Db db = open(file);
    QStringList lines;
    for (const QStringList& r : query(db.get(), QString::fromLatin1(pragma)))
        lines.append(r.value(0));
    return lines.isEmpty() ? QStringLiteral("illisible") : lines.join(QLatin1Char(' '));
}

bool copyTree(const QString& from, const QString& to)
{
    // The target is removed first so that nothing from an earlier copy of the same number mixes
    // in. Directories are made without a check, and the copy stops with false at the first file
    // that fails.
    QDir(to).removeRecursively();
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QDir().mkpath(to);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        if (it.fileInfo().isDir()) {
            QDir().mkpath(target);
        } else if (!QFile::copy(path, target)) {
            return false;
        }
    }
    return true;
}

QString yearFile(const QString& folder)
{
    // Year files sort by name, so the last one is the latest year. The result is empty when there
    // is none.
    const QStringList years = QDir(folder).entryList({QStringLiteral("F*_*.mdb")}, QDir::Files, QDir::Name);
    return years.isEmpty() ? QString() : QDir(folder).filePath(years.last());
}

enum class Damage { Zero, Noise, Cut, FreeLeaf, FreeTrunk, FreeTrunkAndRoot, HotJournal };

// SQLite's header and free-list pages store their integers as big-endian 32-bit values.
quint32 be32(const QByteArray& b, qint64 at)
{
    return (quint32(quint8(b[at])) << 24) | (quint32(quint8(b[at + 1])) << 16) |
           (quint32(quint8(b[at + 2])) << 8) | quint32(quint8(b[at + 3]));
}

// The free list's first trunk and the leaves it names.
std::pair<int, QList<int>> freeList(const QByteArray& bytes, qint64 pageSize)
{
    // Offset 32 of the database header holds the first free-list trunk page; a trunk of 0 means
    // the list is empty. A trunk page holds the count of its leaves at offset 4 and their page
    // numbers from offset 8. The bound checks keep every 4-byte read inside the bytes.
    const int trunk = int(be32(bytes, 32));
    QList<int> leaves;
    if (trunk > 0 && (trunk - 1) * pageSize + 8 <= bytes.size()) {
        const qint64 at = (trunk - 1) * pageSize;
        for (quint32 i = 0; i < be32(bytes, at + 4) && at + 12 + 4 * i <= bytes.size(); ++i)
            leaves.append(int(be32(bytes, at + 8 + 4 * i)));
    }
    return {trunk, leaves};
}

// The year a closing emptied, as an earlier version emptied it: the pages of
// the closed year's payments went to the free list without being zeroed, and
// must never come back as this year's payments. Gives their rowids.
QList<qint64> deleteOnOldPages(const QString& year, const QString& closed, QString& why)
{
    platform::Result<platform::Database> db = platform::openDatabaseFile(year, false);
    if (!db.ok()) {
        why = db.error().description;
        return {};
    }
    platform::Database& d = db.value();
    QList<qint64> deleted;
    // With secure_delete off, deleted rows keep their content on the freed pages.
    platform::Status s = d.execute(QStringLiteral("PRAGMA secure_delete = OFF"));
    if (s.ok())
        s = d.attach(closed, QStringLiteral("ferme"));
    {
        platform::Result<platform::Transaction> t = d.begin();
        if (s.ok())
            s = t.status();
        if (s.ok()) {
            // The year's payments table must start empty, so every row it holds afterwards is one
            // copied from the closed year.
            const platform::Result<QVariant> n = d.scalar(QStringLiteral("SELECT count(*) FROM main.Frais_Scol"));
            s = !n.ok() ? n.status()
                : n.value().toInt() != 0
                    ? platform::makeError(platform::err::FileExists, QStringLiteral("l'année a des paiements"))
                    : platform::Status();
        }
        if (s.ok())
            s = d.execute(QStringLiteral("INSERT INTO main.Frais_Scol SELECT * FROM ferme.Frais_Scol"));
        platform::Result<platform::Recordset> r =
            d.openQuery(QStringLiteral("SELECT rowid FROM main.Frais_Scol ORDER BY rowid"));
        // The rowids are collected inside the transaction, before the commit. The loop does not
        // run if an earlier step failed.
        for (platform::Recordset* q = s.ok() && r.ok() ? &r.value() : nullptr; q && !q->eof(); q->moveNext())
            deleted.append(q->value(0).toLongLong());
        if (s.ok())
            s = t.value().commit();
    }
    if (s.ok())
        s = d.detach(QStringLiteral("ferme"));
    // Fewer than 200 copied payments makes the preparation fail with that message.
    if (s.ok() && deleted.size() < 200)
        s = platform::makeError(platform::err::FileNotFound,
                                QStringLiteral("trop peu de paiements dans l'année close"));
    // The delete runs after the commit and the detach, on its own, freeing the pages those rows
    // occupied.
    if (s.ok())
        s = d.execute(QStringLiteral("DELETE FROM Frais_Scol"));
    if (!s.ok())
        why = s.description();
    (void)d.close();
    // On any failure the result is empty and why holds the reason; repairRuns treats an empty
    // result as a failed preparation.
    return s.ok() ? deleted : QList<qint64>();
}

// A transaction killed while SQLite wrote it: the file as it stood then,
// and its hot journal.
bool leaveHotJournal(const QString& year)
{
    const QString journal = platform::journalOf(year);
    QByteArray file, undo;
    {
        platform::Result<platform::Database> db = platform::openDatabaseFile(year, false);
        if (!db.ok())
            return false;
        platform::Database& d = db.value();
        (void)d.execute(QStringLiteral("PRAGMA cache_size = 2"));
        platform::Result<platform::Transaction> t = d.begin();
        if (!t.ok() || !d.executeScript(QStringLiteral("UPDATE Frais_Scol SET montant = montant + 1;"
                                                       "UPDATE EFFECTIF SET total_versem = total_versem + 1;"))
                            .ok())
            return false;
        QFile y(year), j(journal);
        if (!y.open(QIODevice::ReadOnly) || !j.open(QIODevice::ReadOnly))
            return false;
        file = y.readAll();
        undo = j.readAll();
        // Rolling back restores the file and does away with the live journal. The bytes captured
        // mid-transaction are therefore written back afterwards, leaving the pair a kill at that
        // moment would leave.
        t.value().rollback();
        (void)d.close();
    }
    QFile y(year), j(journal);
    return y.open(QIODevice::WriteOnly | QIODevice::Truncate) && y.write(file) == file.size() &&
           j.open(QIODevice::WriteOnly | QIODevice::Truncate) && j.write(undo) == undo.size();
}

QByteArray bytesOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void chownTree(const QString& root, int user)
{
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    // lchown changes links themselves rather than their targets. The iterator does not return the
    // root, so the root is changed last. Errors are ignored.
    while (it.hasNext())
        (void)::lchown(QFile::encodeName(it.next()).constData(), uid_t(user), gid_t(user));
    (void)::lchown(QFile::encodeName(root).constData(), uid_t(user), gid_t(user));
}

// A year file left with the hot journal of a transaction killed while it
// wrote. An account the journal refuses starts on it: it is told, and nothing
// is repaired or touched; then the rightful account starts and loses nothing.
QStringList hotJournalRun(const QString& programPath, const QString& folder, const QString& journal,
                          const Snapshot& before)
{
    QStringList faults;
    const Program program{programPath};
    const QString year = yearFile(folder);
    if (!leaveHotJournal(year))
        return {QStringLiteral("la transaction n'a pu être interrompue")};
    const QString undo = platform::journalOf(year);
    // Handing files to another user needs root, so the part with the refused account runs only as
    // root. Otherwise only the rightful account's run below is checked.
    if (::geteuid() == 0) {
        // The folder the ordinary user's, the journal root's alone. A folder
        // of its own, since the work folder need not be within his reach.
        QTemporaryDir own(QDir::temp().filePath(QStringLiteral("velmora-journal-XXXXXX")));
        const QString moved = QDir(own.path()).filePath(QStringLiteral("Velmora"));
        const QString movedJournal = QDir(own.path()).filePath(QStringLiteral("journal.txt"));
        if (!own.isValid() || !copyTree(folder, moved) || !QFile::copy(journal, movedJournal))
            return {QStringLiteral("copie pour l'utilisateur ordinaire impossible")};
        const QString movedYear = yearFile(moved);
        // The bytes are taken before ownership changes, so whether the run touched the file is
        // judged against them.
        const QByteArray file = bytesOf(movedYear), kept = bytesOf(platform::journalOf(movedYear));
        // The whole copy goes to the ordinary user, then the journal alone goes back to root with
        // mode 0600. That user can then reach the folder but not the journal.
        chownTree(own.path(), nobody);
        (void)::lchown(QFile::encodeName(platform::journalOf(movedYear)).constData(), 0, 0);
        (void)::chmod(QFile::encodeName(platform::journalOf(movedYear)).constData(), 0600);
        QString out;
        const int code = program.code({QStringLiteral("run"), moved, movedJournal, QStringLiteral("--reparer"),
                                       QStringLiteral("--user"), QString::number(nobody)},
                                      &out);
        // The start is refused, said, and ends: the program ends itself (3).
        if (code != 3)
            faults.append(QStringLiteral("le démarrage sans droits n'a pas pris fin comme prévu (code %1) : %2")
                              .arg(code)
                              .arg(out.right(1000)));
        bool said = false;
        // The refusal must appear as the message of some step in the copy's journal.
        for (const StepRecord& st : readJournal(movedJournal).steps)
            said = said || st.message.contains(QStringLiteral("Transaction interrompue sur la base de données"));
        if (!said)
            faults.append(QStringLiteral("la transaction interrompue n'a pas été dite"));
        // Both files must be byte-identical to how they were before: this account may neither roll
        // the journal back nor repair the file.
        if (bytesOf(movedYear) != file || bytesOf(platform::journalOf(movedYear)) != kept)
            faults.append(QStringLiteral("le fichier ou son journal ont été touchés"));
        // A kept "endommage" copy in ARCHIVES, or a prov.mdb left in the folder, means a repair
        // ran.
        if (!QDir(QDir(moved).filePath(QStringLiteral("ARCHIVES")))
                 .entryList({QStringLiteral("*endommage*")})
                 .isEmpty() ||
            QFile::exists(QDir(moved).filePath(QStringLiteral("prov.mdb"))))
            faults.append(QStringLiteral("une réparation a été faite"));
    }
    // The rightful account: the check opens the year as the next start does.
    faults += checkFaults(programPath, folder, journal);
    // After the rightful account's run, the hot journal must be gone.
    if (QFile::exists(undo))
        faults.append(QStringLiteral("le journal est resté"));
    const Snapshot after = snapshot(year, false);
    // The rollback must bring back every row as the snapshot holds it, so any table whose rows
    // differ counts as a fault.
    for (auto t = before.rows.cbegin(); t != before.rows.cend(); ++t) {
        if (after.rows.value(t.key()) != t.value())
            faults.append(QStringLiteral("%1 : des lignes ont changé").arg(t.key()));
    }
    return faults;
}

}  // namespace

QString RepairFigures::summary() const
{
    // %11 sits after %2 in the text but receives the last argument, foundAtStart. The average
    // divides totalMs by files and gives 0 when no file ran.
    return QStringLiteral(
               "%1 fichiers endommagés (%2 vus par SQLite, %11 trouvés au démarrage malgré le relevé de la veille "
               "; "
               "%3 à la liste des pages libres, %4 laissés par une "
               "transaction interrompue), %5 réparations disant des pertes, %6 lignes sur les pages "
               "endommagées, %7 paiements effacés revenus, %8 incohérences ; %9 ms en moyenne, %10 ms au plus")
        .arg(files)
        .arg(damaged)
        .arg(freeList)
        .arg(journals)
        .arg(toldLosses)
        .arg(rowsOnDamaged)
        .arg(resurrected)
        .arg(faults.size())
        .arg(files ? totalMs / files : 0)
        .arg(slowestMs)
        .arg(foundAtStart);
}

RepairFigures repairRuns(const QString& programPath, const QString& work, int files, quint32 seed,
                         const Progress& progress)
{
    RepairFigures figures;
    const Program program{programPath};
    QRandomGenerator random(seed);
    const QString base = QDir(work).filePath(QStringLiteral("modele"));
    const QString baseJournal = QDir(work).filePath(QStringLiteral("modele.txt"));
    // The model folder and its journal are removed first, so the preparation always starts from
    // nothing.
    QFile::remove(baseJournal);
    QDir(base).removeRecursively();
    QString out;
    // A year of a few hundred pupils, then a pass of the sequence (classes
    // changed, the archive copy, a repair of the sound file).
    if (!program.run({QStringLiteral("layout"), base, baseJournal}, &out) ||
        !program.run({QStringLiteral("run"), base, baseJournal, QStringLiteral("--eleves"),
                      QStringLiteral("--nombre-eleves"), QStringLiteral("300"), QStringLiteral("--steps"),
                      QString::number(stepsThrough(QStringLiteral("reparation"), 3))},
                     &out)) {
        figures.faults.append(QStringLiteral("préparation : ") + out.right(2000));
        return figures;
    }
    const QString baseYear = yearFile(base);
    QString why;
    const QStringList years = QDir(base).entryList({QStringLiteral("F*_*.mdb")}, QDir::Files, QDir::Name);
    // The first year file by name is the closed year whose payments are copied in. Fewer than two
    // year files gives no rowids, which ends the campaign with why.
    const QList<qint64> deleted =
        years.size() < 2 ? QList<qint64>() : deleteOnOldPages(baseYear, QDir(base).filePath(years.first()), why);
    if (deleted.isEmpty()) {
        figures.faults.append(QStringLiteral("préparation : aucun paiement effacé : ") + why);
        return figures;
    }
    // The snapshot with pages is taken once, after the deletion and before any damage. It serves
    // every copy, since every copy is of this same model.
    const Snapshot before = snapshot(baseYear, true);
    QFile f(baseYear);
    // The page size is fixed at 4096 rather than read from the header. pages counts whole pages,
    // so a file of 1,228,800 bytes has 300.
    const qint64 pageSize = 4096;
    const int pages = int(f.size() / pageSize);
    // The trunk and its leaves are found once, on the model; every copy has the same free list.
    const auto [trunk, freeLeaves] = freeList(bytesOf(baseYear), pageSize);
    if (trunk <= 0 || freeLeaves.isEmpty()) {
        figures.faults.append(QStringLiteral("préparation : le fichier n'a pas de pages libres"));
        return figures;
    }
    // The tables' root pages, for a free list lost with one of them.
    QList<std::pair<QString, int>> roots;
    {
        Db db = open(baseYear);
        for (const char* t : tables) {
            for (const QStringList& r : query(db.get(), QStringLiteral("SELECT rootpage FROM sqlite_master WHERE "
                                                                       "type = 'table' AND name = '%1'")
                                                            .arg(QString::fromLatin1(t))))
                roots.append({QString::fromLatin1(t), r.value(0).toInt()});
        }
    }

    for (int i = 1; i <= files; ++i) {
        const QString folder = QDir(work).filePath(QStringLiteral("reparation-%1").arg(i));
        const QString journal = QDir(work).filePath(QStringLiteral("reparation-%1.txt").arg(i));
        QFile::remove(journal);
        if (!copyTree(base, folder) || !QFile::copy(baseJournal, journal)) {
            figures.faults.append(QStringLiteral("copie du dossier %1 impossible").arg(i));
            continue;
        }
        const QString year = yearFile(folder);
        // One file in ten loses part of its free list, one in ten its free
        // list with a table's root, one in ten is left by a transaction killed
        // while it wrote; the others lose a random page.
        const quint32 kind = random.bounded(20u);
        // File 13 gives 13 % 10 == 3, a hot journal; files 15, 17 and 19 take the free-list kinds.
        // Other files use kind: 0–8 zero a page, 9–17 scramble one, and 18–19 cut the file, which
        // is 9, 9 and 2 out of 20.
        const Damage damage = i % 10 == 3   ? Damage::HotJournal
                              : i % 10 == 5 ? Damage::FreeTrunkAndRoot
                              : i % 10 == 7 ? Damage::FreeTrunk
                              : i % 10 == 9 ? Damage::FreeLeaf
                              : kind < 9    ? Damage::Zero
                              : kind < 18   ? Damage::Noise
                                            : Damage::Cut;
        // Counted among the files and the journals. Its folder is always removed, faults or not.
        if (damage == Damage::HotJournal) {
            ++figures.files;
            ++figures.journals;
            const QStringList faults = hotJournalRun(programPath, folder, journal, before);
            for (const QString& fault : faults)
                figures.faults.append(QStringLiteral("fichier %1, transaction interrompue : ").arg(i) + fault);
            if (progress)
                progress(QStringLiteral("fichier %1, transaction interrompue : %2")
                             .arg(i)
                             .arg(faults.isEmpty() ? QStringLiteral("refusée sans droits, défaite par son compte")
                                                   : faults.join(QStringLiteral(" ; "))));
            QDir(folder).removeRecursively();
            QFile::remove(journal);
            continue;
        }
        // Any page from 1 to pages can be chosen, page 1 included.
        int page = 1 + int(random.bounded(quint32(pages)));
        QSet<int> damaged;
        QString lostRoot;
        if (damage == Damage::FreeLeaf) {
            // One leaf of the model's free list, chosen at random.
            page = freeLeaves.at(int(random.bounded(quint32(freeLeaves.size()))));
        } else if (damage == Damage::FreeTrunk || damage == Damage::FreeTrunkAndRoot) {
            page = trunk;
            if (damage == Damage::FreeTrunkAndRoot) {
                // Every other time the payments' root: the emptied table their rows fit.
                qsizetype at = int(random.bounded(quint32(roots.size())));
                // The loop runs only when i % 20 == 5, that is for files 5, 25, 45 and so on, and
                // then picks Frais_Scol. Files 15, 35 and so on keep the randomly chosen table's
                // root.
                for (qsizetype k = 0; k < roots.size() && i % 20 == 5; ++k) {
                    if (roots.at(k).first == QStringLiteral("Frais_Scol"))
                        at = k;
                }
                const auto& [table, root] = roots.at(at);
                damaged.insert(root);
                lostRoot = table;
            }
        }
        damaged.insert(page);
        // In the enum's order the three free-list kinds come after Cut; HotJournal also comes
        // after them, but that case has already left the loop.
        if (damage >= Damage::FreeLeaf)
            ++figures.freeList;
        // The clean-quit record is written while the file is still whole, so the start trusts the
        // file until it finds the damage itself.
        if (!recordWhole(folder, year)) {
            figures.faults.append(
                QStringLiteral("fichier %1 : le relevé des fichiers vérifiés n'a pas été écrit").arg(i));
            continue;
        }
        {
            QFile y(year);
            if (!y.open(QIODevice::ReadWrite)) {
                figures.faults.append(QStringLiteral("%1 : ouverture impossible").arg(year));
                continue;
            }
            // Cutting at page 7 resizes the file to 6 × 4096 = 24,576 bytes, losing page 7 and
            // every page after it. A cut at page 1 falls to the branch below, which zeroes page 1.
            if (damage == Damage::Cut && page > 1) {
                y.resize((page - 1) * pageSize);
                for (int p = page + 1; p <= pages; ++p)
                    damaged.insert(p);
            } else {
                // The pages are zeroed, or filled with random bytes for Noise. For
                // FreeTrunkAndRoot this covers both the trunk and the root.
                for (int p : std::as_const(damaged)) {
                    QByteArray bytes(int(pageSize), '\0');
                    if (damage == Damage::Noise) {
                        for (char& b : bytes)
                            b = char(random.bounded(256u));
                    }
                    y.seek((p - 1) * pageSize);
                    y.write(bytes);
                }
            }
        }
        const QString how = damage == Damage::Zero        ? QStringLiteral("mise à zéro")
                            : damage == Damage::Noise     ? QStringLiteral("brouillée")
                            : damage == Damage::Cut       ? QStringLiteral("coupé à partir de")
                            : damage == Damage::FreeLeaf  ? QStringLiteral("(page libre) mise à zéro")
                            : damage == Damage::FreeTrunk ? QStringLiteral("(tronc des pages libres) mise à zéro")
                                                          : QStringLiteral(
                                                                "(tronc des pages libres) mise à zéro, "
                                                                "avec la racine de ") +
                                                                lostRoot;
        const QString where = QStringLiteral("fichier %1, page %2 %3").arg(i).arg(page).arg(how);
        // The damaged bytes are read after the writes, to be compared with the original that the
        // repair keeps.
        const QByteArray damagedBytes = [&] {
            QFile y(year);
            return y.open(QIODevice::ReadOnly) ? y.readAll() : QByteArray();
        }();
        // The full integrity check decides whether the file counts as damaged. The quick check is
        // what the start's opening runs, so damage it sees must be reported by the start.
        const bool seenBySqlite = integrity(year) != QStringLiteral("ok");
        if (seenBySqlite)
            ++figures.damaged;
        const bool seenByTheOpening = integrity(year, "PRAGMA quick_check") != QStringLiteral("ok");
        ++figures.files;

        // Rows that lay on the damaged pages may be lost; each table that held
        // some must be named in the message.
        QHash<QString, QSet<qint64>> mayLack;
        QSet<QString> mustName;
        // A root lost: its rows may lie under it, on pages no tree reaches.
        if (!lostRoot.isEmpty() && !before.rows.value(lostRoot).isEmpty()) {
            for (auto r = before.rows.value(lostRoot).cbegin(); r != before.rows.value(lostRoot).cend(); ++r)
                mayLack[lostRoot].insert(r.key());
            mustName.insert(lostRoot);
        }
        for (int p : std::as_const(damaged)) {
            // Rows on a damaged leaf may be missing, and their table must be named. Pages past a
            // cut count here too.
            if (before.leafTable.contains(p) && !before.onLeaf.value(p).isEmpty()) {
                const QString t = before.leafTable.value(p);
                for (qint64 k : before.onLeaf.value(p))
                    mayLack[t].insert(k);
                figures.rowsOnDamaged += int(before.onLeaf.value(p).size());
                mustName.insert(t);
            }
            if (before.overflowTable.contains(p))
                mustName.insert(before.overflowTable.value(p));  // one of its rows may be cut
        }

        qint64 ms = 0;
        const bool ran =
            program.run({QStringLiteral("run"), folder, journal, QStringLiteral("--reparer")}, &out, &ms);
        figures.totalMs += ms;
        figures.slowestMs = std::max(figures.slowestMs, ms);
        QString message;
        // When several lines start with "message ", the last one is kept.
        for (const QString& line : out.split(QLatin1Char('\n'))) {
            if (line.startsWith(QStringLiteral("message ")))
                message = line.mid(8);
        }
        if (!ran || message.isEmpty()) {
            figures.faults.append(where + QStringLiteral(" : la réparation n'a pas abouti : ") + out.right(1500));
            continue;
        }
        // The record of the day before vouches for the file as it was: the
        // start must read it whole again and find what SQLite's check finds.
        const bool foundAtStart = out.contains(QStringLiteral("trouvee au demarrage"));
        if (foundAtStart)
            ++figures.foundAtStart;
        if (seenByTheOpening && !foundAtStart)
            figures.faults.append(where + QStringLiteral(" : le démarrage n'a pas vu le dommage"));
        if (progress)
            progress(where + QStringLiteral(" : ") + message);

        QStringList faults;
        for (const QString& fault : checkFaults(programPath, folder, journal))
            faults.append(fault);
        if (QFile::exists(QDir(folder).filePath(QStringLiteral("prov.mdb"))))
            faults.append(QStringLiteral("prov.mdb est resté"));

        // Every row of the pages left whole, as it was, but those the repair
        // said it could give to no table (they stay in the original).
        int strays = 0;
        // Each part of the message naming rows given to no table adds its count, taken as the
        // first word after the first two characters; a part "- 3 …" adds 3.
        for (const QString& part : message.split(QStringLiteral(" | "))) {
            if (part.contains(QStringLiteral(" n'ont pu être rendues à aucune table")))
                strays += part.mid(2).section(QLatin1Char(' '), 0, 0).toInt();
        }
        const Snapshot after = snapshot(year, false);
        // Payments deleted before the damage stay deleted, in their table or
        // any other; no row appears that the file did not hold.
        int back = 0;
        // Any deleted payment rowid found again in Frais_Scol counts as returned.
        for (qint64 rowid : deleted)
            back += after.rows.value(QStringLiteral("Frais_Scol")).contains(rowid) ? 1 : 0;
        // New rows in Frais_Scol are judged only through the deleted rowids above. New rows in
        // F_Avances also count as returned payments. New rows in any other table are a fault.
        for (auto t = after.rows.cbegin(); t != after.rows.cend(); ++t) {
            int appeared = 0;
            for (auto r = t.value().cbegin(); r != t.value().cend(); ++r)
                appeared += before.rows.value(t.key()).contains(r.key()) ? 0 : 1;
            if (appeared > 0 && t.key() != QStringLiteral("Frais_Scol"))
                faults.append(QStringLiteral("%1 : %2 ligne(s) apparue(s)").arg(t.key()).arg(appeared));
            if (t.key() == QStringLiteral("F_Avances"))
                back += appeared;
        }
        if (back > 0) {
            figures.resurrected += back;
            faults.append(QStringLiteral("%1 paiement(s) effacé(s) revenu(s)").arg(back));
        }
        for (auto t = before.rows.cbegin(); t != before.rows.cend(); ++t) {
            int changed = 0;
            for (auto r = t.value().cbegin(); r != t.value().cend(); ++r) {
                if (mayLack.value(t.key()).contains(r.key()))
                    continue;
                if (after.rows.value(t.key()).value(r.key()) != r.value())
                    ++changed;
            }
            // A row whose long text ran onto the damaged page may be cut.
            const int excused = std::min(changed, strays);
            strays -= excused;
            changed -= excused;
            // A table that has overflow pages and must be named may have one more changed row,
            // since one long row can be cut. With 1 changed row that table has no fault, and with
            // 2 it has one.
            if (changed > (before.overflowTable.values().contains(t.key()) && mustName.contains(t.key()) ? 1 : 0))
                faults.append(QStringLiteral("%1 : %2 ligne(s) des pages intactes perdues ou changées")
                                  .arg(t.key())
                                  .arg(changed));
        }
        // A message of success counts as telling no losses. Any table that must be named is then a
        // fault, and so is any such table whose name is not given as "- name : ".
        const bool success = message.startsWith(QStringLiteral("Base de données réparée avec succès"));
        if (!success)
            ++figures.toldLosses;
        for (const QString& t : std::as_const(mustName)) {
            if (success || !message.contains(QStringLiteral("- ") + t + QStringLiteral(" : ")))
                faults.append(QStringLiteral("le message ne dit pas les lignes perdues de %1").arg(t));
        }

        // The damaged original, kept as it was under the name the message gives.
        const QString said = QStringLiteral("L'original endommagé est gardé dans ");
        // The kept name runs from after the phrase up to and including ".mdb", relative to the
        // copy's folder.
        const qsizetype at = message.indexOf(said);
        if (at < 0) {
            // A kept original is required only when SQLite's full check saw the damage.
            if (seenBySqlite)
                faults.append(QStringLiteral("l'original endommagé n'est pas gardé"));
        } else {
            QString kept = message.mid(at + said.size());
            kept = kept.left(kept.indexOf(QStringLiteral(".mdb")) + 4);
            QFile k(QDir(folder).filePath(kept));
            if (!k.open(QIODevice::ReadOnly) || k.readAll() != damagedBytes)
                faults.append(QStringLiteral("l'original gardé (%1) n'est pas le fichier endommagé").arg(kept));
        }

        for (const QString& fault : std::as_const(faults))
            figures.faults.append(where + QStringLiteral(" : ") + fault);
        // Folders and journals with faults stay on disk; the others are removed.
        if (faults.isEmpty()) {
            QDir(folder).removeRecursively();
            QFile::remove(journal);
        }
    }
    return figures;
}

}  // namespace reliability
