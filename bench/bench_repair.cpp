// Times the repair of a large school year, sound and with one page of its
// payments lost, each beside the bare work it stands on: for the sound year a
// synced copy of the original (the program keeps it in ARCHIVES) and a VACUUM
// INTO a new file (the program checks the file with SQLite on a second
// thread while its reader walks it and the copy is made, then checks the
// copy); for the damaged one a plain dump that shares no code with the
// program's salvage reader: every row SQLite itself still reaches, table by
// table, written into a fresh file of the schema in one durable transaction
// (no check, no totals, no archive of the original, no row found through
// the indexes or the free pages). Each run's peak memory above what the process
// held before it is printed too.

#include "large_year.h"

#include "data/schema.h"
#include "database/database.h"
#include "years/reparation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

constexpr int runs = 5;

void bareVacuum(const QByteArray& from, const QByteArray& to)
{
    QFile::remove(QFile::decodeName(to));
    sqlite3* db = bench::bareOpen(from, SQLITE_OPEN_READONLY);
    sqlite3_stmt* s = bench::prepare(db, "VACUUM INTO ?");
    sqlite3_bind_text(s, 1, to.constData(), int(to.size()), SQLITE_STATIC);
    bench::check(sqlite3_step(s) == SQLITE_DONE, "vacuum");
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// A plain dump with none of the program's code: every row SQLite itself can
// still reach, table by table in rowid order, written into a fresh file of
// the schema in one durable transaction. At a page it cannot read, the scan
// seeks past it by growing steps and goes on.
void bareDump(const QByteArray& damaged, const QByteArray& schema, const QByteArray& target,
              const QByteArray& folder)
{
    bench::bareCopy(schema, target, folder);
    sqlite3* in = bench::bareOpen(damaged, SQLITE_OPEN_READONLY);
    sqlite3* out = bench::bareOpen(target);
    sqlite3_exec(out, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    QList<QByteArray> tables;
    sqlite3_stmt* t =
        bench::prepare(out, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
    while (sqlite3_step(t) == SQLITE_ROW)
        tables.append(reinterpret_cast<const char*>(sqlite3_column_text(t, 0)));
    sqlite3_finalize(t);
    constexpr sqlite3_int64 highest = std::numeric_limits<sqlite3_int64>::max();
    for (const QByteArray& table : std::as_const(tables)) {
        // A column that is the rowid is written as the rowid.
        QByteArray key = "rowid";
        sqlite3_stmt* info = bench::prepare(out, ("SELECT name, (SELECT count(*) FROM pragma_table_info('" +
                                                  table + "') WHERE pk > 0) FROM pragma_table_info('" + table +
                                                  "') WHERE pk = 1 AND upper(type) = 'INTEGER'")
                                                     .constData());
        if (sqlite3_step(info) == SQLITE_ROW && sqlite3_column_int(info, 1) == 1)
            key = reinterpret_cast<const char*>(sqlite3_column_text(info, 0));
        sqlite3_finalize(info);
        const QByteArray columns = key == "rowid" ? "rowid, *" : "*";
        sqlite3_stmt* rows = nullptr;
        if (sqlite3_prepare_v2(
                in, ("SELECT " + columns + " FROM \"" + table + "\" WHERE rowid > ? ORDER BY rowid").constData(),
                -1, &rows, nullptr) != SQLITE_OK)
            continue;  // its schema row lost
        const int n = sqlite3_column_count(rows);
        QByteArray names, marks;
        for (int c = 0; c < n; ++c) {
            names += (c ? ", \"" : "\"") + QByteArray(sqlite3_column_name(rows, c)) + '"';
            marks += c ? ", ?" : "?";
        }
        sqlite3_stmt* insert = bench::prepare(
            out, ("INSERT INTO \"" + table + "\" (" + names + ") VALUES (" + marks + ")").constData());
        sqlite3_stmt* next = bench::prepare(
            in, ("SELECT rowid FROM \"" + table + "\" WHERE rowid >= ? ORDER BY rowid LIMIT 1").constData());
        const int at = key == "rowid" ? 0 : [&] {
            for (int c = 0; c < n; ++c) {
                if (key == sqlite3_column_name(rows, c))
                    return c;
            }
            return 0;
        }();
        sqlite3_int64 last = std::numeric_limits<sqlite3_int64>::min();
        for (bool more = true; more;) {
            sqlite3_bind_int64(rows, 1, last);
            int rc;
            while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
                last = sqlite3_column_int64(rows, at);
                for (int c = 0; c < n; ++c)
                    sqlite3_bind_value(insert, c + 1, sqlite3_column_value(rows, c));
                sqlite3_step(insert);
                sqlite3_reset(insert);
            }
            sqlite3_reset(rows);
            more = false;
            // A page it cannot read: the first row it reaches past it.
            for (sqlite3_int64 gap = 1; rc != SQLITE_DONE && gap < (highest >> 1) && last < highest - gap;
                 gap *= 2) {
                sqlite3_bind_int64(next, 1, last + gap);
                const int found = sqlite3_step(next);
                const sqlite3_int64 past = sqlite3_column_int64(next, 0);
                sqlite3_reset(next);
                if (found == SQLITE_DONE)
                    break;
                if (found == SQLITE_ROW) {
                    last = past - 1;
                    more = true;
                    break;
                }
            }
        }
        sqlite3_finalize(next);
        sqlite3_finalize(insert);
        sqlite3_finalize(rows);
    }
    sqlite3_exec(out, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(out);
    sqlite3_close(in);
}

// A leaf page of the payments table, from SQLite's own page statistics.
int paymentLeaf(const QByteArray& file)
{
    sqlite3* db = bench::bareOpen(file, SQLITE_OPEN_READONLY);
    sqlite3_stmt* s = bench::prepare(db,
                                     "SELECT pageno FROM dbstat WHERE name = 'Frais_Scol' AND pagetype = 'leaf' "
                                     "ORDER BY path LIMIT 1 OFFSET 100");
    const int page = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : 0;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return page;
}

// Each side's largest peak over its runs, above what the process held before.
struct Peaks {
    double ours = 0;
    double bare = 0;
    double base = 0;

    void start()
    {
        bench::resetPeak();
        base = bench::residentMb();
    }
    void end(double* side) { *side = std::max(*side, bench::peakMb() - base); }
};

}  // namespace

int main(int argc, char** argv)
{
    bench::readScale(argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = bench::layLargeYear(dir.path(), {.advances = true, .allTotals = true});
    const QByteArray native = QFile::encodeName(file);
    const QByteArray folder = QFile::encodeName(dir.path());
    const auto inDir = [&](const char* name) { return QFile::encodeName(dir.filePath(QString::fromUtf8(name))); };
    const QByteArray sound = inDir("sound.mdb"), damaged = inDir("damaged.mdb"), copy = inDir("copie.mdb");
    const QByteArray schema = inDir("schema.mdb"), bare = inDir("bare.mdb");
    bench::bareCopy(native, sound, folder);
    std::printf("year file of %lld pages\n\n", static_cast<long long>(QFile(file).size() / 4096));

    // The schema, as the repair makes it, once.
    {
        platform::Result<platform::Database> db = platform::createDatabase(QFile::decodeName(schema));
        bench::check(db.status(), "schema");
        bench::check(cree_schema(db.value()), "schema");
        bench::check(db.value().close(), "schema");
    }

    // Before each run the year file as it was, and no archive of it.
    const auto putBack = [&](const QByteArray& from) {
        return [&, from] {
            QDir(dir.filePath(QStringLiteral("ARCHIVES"))).removeRecursively();
            bench::bareCopy(from, native, folder);
        };
    };
    Peaks peaks;
    const auto measured = [&](const std::function<void()>& work, double* side) {
        return [&peaks, work, side] {
            peaks.start();
            work();
            peaks.end(side);
        };
    };

    const bench::Turns checked =
        bench::turns(runs, measured([&] { bench::check(repare_fichier(file).status(), "repair"); }, &peaks.ours),
                     measured(
                         [&] {
                             bench::bareCopy(native, inDir("garde.mdb"), folder);
                             bareVacuum(native, copy);
                         },
                         &peaks.bare),
                     putBack(sound));
    const QByteArray size = " (" + bench::count(bench::pupils()) + " pupils)";
    bench::line(("repair of the sound year (checked, compacted)" + size).constData(), checked, 4.0,
                "(bare: the original copied, then VACUUM INTO)");
    std::printf("  peak memory %.1f MB, bare %.1f MB (target under 100 MB at --scale 10)\n", peaks.ours,
                peaks.bare);

    // One leaf of the payments zeroed.
    const int leaf = paymentLeaf(native);
    bench::check(leaf > 0, "leaf");
    {
        QFile f(QFile::decodeName(damaged));
        bench::bareCopy(sound, damaged, folder);
        bench::check(f.open(QIODevice::ReadWrite) && f.seek(qint64(leaf - 1) * 4096) &&
                         f.write(QByteArray(4096, '\0')) == 4096,
                     "damage");
    }
    peaks = {};
    platform::Result<BilanReparation> bilan = BilanReparation{};
    const bench::Turns lost =
        bench::turns(runs, measured([&] { bilan = repare_fichier(file); }, &peaks.ours),
                     measured([&] { bareDump(native, schema, bare, folder); }, &peaks.bare), putBack(damaged));
    if (!bilan.ok())
        std::fprintf(stderr, "%s\n", bilan.error().description.toLocal8Bit().constData());
    bench::check(bilan.ok() && !bilan.value().complet(), "salvage");
    bench::line(("repair of the year with a page of payments lost" + size).constData(), lost, 10.0,
                "(bare: SQLite's own reading of every row it still reaches)");
    std::printf("  peak memory %.1f MB, bare %.1f MB (target under 100 MB at --scale 10)\n", peaks.ours,
                peaks.bare);
    return 0;
}
