// Times the repair of a large school year, sound and with one page of its
// payments lost, beside the bare SQLite work it stands on: a VACUUM INTO a
// new file of the same whole file. Prints medians and ratios.

#include "large_year.h"

#include "platform/files.h"
#include "years/reparation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int runs = 5;

void bareVacuum(const QByteArray& from, const QByteArray& to)
{
    QFile::remove(QFile::decodeName(to));
    sqlite3* db = bench::bareOpen(from, SQLITE_OPEN_READONLY);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "VACUUM INTO ?", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, to.constData(), int(to.size()), SQLITE_STATIC);
    bench::check(sqlite3_step(s) == SQLITE_DONE, "vacuum");
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// A leaf page of the payments table, from SQLite's own page statistics.
int paymentLeaf(const QByteArray& file)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT pageno FROM dbstat WHERE name = 'Frais_Scol' AND pagetype = 'leaf' "
                       "ORDER BY path LIMIT 1 OFFSET 100",
                       -1, &s, nullptr);
    const int page = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : 0;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return page;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = bench::layLargeYear(dir.path(), {.advances = true, .allTotals = true});
    QFile f(file);
    bench::check(f.open(QIODevice::ReadOnly), "read");
    const QByteArray sound = f.readAll();
    f.close();
    const QByteArray native = QFile::encodeName(file);
    const QByteArray copy = QFile::encodeName(QDir(dir.path()).filePath(QStringLiteral("copie.mdb")));
    std::printf("year file of %lld pages\n\n", static_cast<long long>(sound.size() / 4096));

    const auto restore = [&](const QByteArray& bytes) {
        return [&, bytes] {
            QDir(dir.filePath(QStringLiteral("ARCHIVES"))).removeRecursively();
            bench::check(platform::Files::replaceFile(file, bytes), "restore");
        };
    };
    const double vacuum = bench::medianMs([&] { bareVacuum(native, copy); }, runs, restore(sound));

    const double repaired =
        bench::medianMs([&] { bench::check(repare_fichier(file).status(), "repair"); }, runs, restore(sound));
    bench::print("repair of the sound year (checked, compacted)", repaired, vacuum, 4.0);

    QByteArray damaged = sound;
    restore(sound)();
    const int leaf = paymentLeaf(native);
    bench::check(leaf > 0, "leaf");
    damaged.replace(qint64(leaf - 1) * 4096, 4096, QByteArray(4096, '\0'));
    platform::Result<BilanReparation> bilan = BilanReparation{};
    const double salvaged = bench::medianMs([&] { bilan = repare_fichier(file); }, runs, restore(damaged));
    if (!bilan.ok())
        std::fprintf(stderr, "%s\n", bilan.error().description.toLocal8Bit().constData());
    bench::check(bilan.ok() && !bilan.value().complet(), "salvage");
    bench::print("repair of the year with a page of payments lost", salvaged, vacuum, 10.0);
    return 0;
}
