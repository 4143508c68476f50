// Times the repair of a large school year, sound and with one page of its
// payments lost, each beside the bare work it stands on: for the sound year a
// VACUUM INTO a new file (the program checks the file with SQLite on a second
// thread while its reader walks it and the copy is made, then checks the
// copy); for the damaged one a bare salvage, the same reader on the same
// damaged file with its rows written, table by table as they are read, into a
// fresh file of the schema in one durable transaction (no check, no totals,
// no archive of the original). Each run's peak memory above what the process
// held before it is printed too.

#include "large_year.h"

#include "data/schema.h"
#include "platform/database.h"
#include "platform/sqlite_salvage.h"
#include "years/reparation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace salvage = platform::salvage;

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

void bind(sqlite3_stmt* s, int i, const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        sqlite3_bind_null(s, i);
        break;
    case QMetaType::LongLong:
    case QMetaType::Int:
        sqlite3_bind_int64(s, i, v.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(s, i, v.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray t = v.toString().toUtf8();
        sqlite3_bind_text(s, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    }
    }
}

// The rows the reader gives back, each table's into its table of a fresh
// copy of the schema as they are read, in one durable transaction.
void bareSalvage(const QString& damaged, const QList<salvage::Shape>& shapes, const QByteArray& schema,
                 const QByteArray& target, const QByteArray& folder)
{
    platform::Result<salvage::Reading> read = salvage::open(damaged, shapes);
    bench::check(read.status(), "bare read");
    bench::bareCopy(schema, target, folder);
    sqlite3* db = bench::bareOpen(target);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const salvage::Shape& shape : shapes) {
        if (!read.value().file().table(shape.table))
            continue;
        QStringList names{QStringLiteral("rowid")};
        int alias = -1;
        for (const salvage::Column& c : shape.columns) {
            if (c.rowidAlias)
                alias = int(names.size()) - 1;
            names.append(QLatin1Char('"') + c.name + QLatin1Char('"'));
        }
        if (alias >= 0)
            names.removeAt(alias + 1);  // the rowid is its value
        const QByteArray sql = (QStringLiteral("INSERT INTO \"") + shape.table + QStringLiteral("\" (") +
                                names.join(QLatin1Char(',')) + QStringLiteral(") VALUES (?") +
                                QStringLiteral(",?").repeated(names.size() - 1) + QLatin1Char(')'))
                                   .toUtf8();
        sqlite3_stmt* s = bench::prepare(db, sql.constData());
        read.value().rows(shape.table, [&](salvage::Row&& r) {
            sqlite3_bind_int64(s, 1, r.rowid);
            int at = 2;
            for (int c = 0; c < shape.columns.size() && at <= names.size(); ++c) {
                if (c == alias)
                    continue;
                bind(s, at++, c < r.values.size() ? r.values.at(c) : QVariant());
            }
            sqlite3_step(s);
            sqlite3_reset(s);
            return true;
        });
        sqlite3_finalize(s);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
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

    // The expected schema, as the repair makes it, once.
    QList<salvage::Shape> shapes;
    {
        platform::Result<platform::Database> db = platform::createDatabase(QFile::decodeName(schema));
        bench::check(db.status(), "schema");
        bench::check(cree_schema(db.value()), "schema");
        platform::Result<QList<salvage::Shape>> s = salvage::shapesOf(db.value());
        bench::check(s.status(), "shapes");
        shapes = s.value();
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
                     measured([&] { bareVacuum(native, copy); }, &peaks.bare), putBack(sound));
    bench::line("repair of the sound year (checked, compacted)", checked, 4.0, "(bare: VACUUM INTO)");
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
    const bench::Turns lost = bench::turns(
        runs, measured([&] { bilan = repare_fichier(file); }, &peaks.ours),
        measured([&] { bareSalvage(file, shapes, schema, bare, folder); }, &peaks.bare), putBack(damaged));
    if (!bilan.ok())
        std::fprintf(stderr, "%s\n", bilan.error().description.toLocal8Bit().constData());
    bench::check(bilan.ok() && !bilan.value().complet(), "salvage");
    bench::line("repair of the year with a page of payments lost", lost, 10.0,
                "(bare: the same reader's salvage)");
    std::printf("  peak memory %.1f MB, bare %.1f MB (target under 100 MB at --scale 10)\n", peaks.ours,
                peaks.bare);
    return 0;
}
