// What SQLite's quick check costs on a large school year, at the opening of
// the year (and the opening of a year found whole before, which reads it no
// more) and before the quit's archive copy (with the identity it records in
// the year, the year descending from the previous copy), beside the bare
// SQLite work.

#include "large_year.h"

#include "database/checked_files.h"
#include "frame/connexion_annee.h"
#include "frame/demarrage.h"
#include "shared/etat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int runs = 9;

void bareQuickCheck(sqlite3* db)
{
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr);
    bool ok = false;
    while (sqlite3_step(s) == SQLITE_ROW)
        ok = qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok") == 0;
    sqlite3_finalize(s);
    if (!ok) {
        std::fprintf(stderr, "quick check: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// The bare opening: the check when asked, then what the opening reads of the five tables.
void bareOpenYear(const QByteArray& file, bool checked)
{
    sqlite3* db = bench::bareOpen(file, SQLITE_OPEN_READWRITE);
    if (checked)
        bareQuickCheck(db);
    bench::bareOpenTables(db);
    sqlite3_close(db);
}

// The bare archive copy: the check and the year the file says, the
// previous copy's newest identity looked for among the year's (the year
// descends from it: no comparison), a new identity recorded in one durable
// transaction, then the bytes copied through a buffer to a new file made
// durable and renamed, as the program copies.
void bareArchive(const QByteArray& file, const QByteArray& target, const QByteArray& folder)
{
    sqlite3* db = bench::bareOpen(file, SQLITE_OPEN_READWRITE);
    bareQuickCheck(db);
    sqlite3_stmt* s = bench::prepare(db, "SELECT max(annee) FROM INI");
    bench::check(sqlite3_step(s) == SQLITE_ROW, "the year's mark");
    (void)sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    db = bench::bareOpen(file, SQLITE_OPEN_READONLY);
    if (::access(target.constData(), F_OK) == 0) {
        const QByteArray attach = "ATTACH DATABASE '" + target + "' AS copie";
        sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr);
        for (const char* sql : {"SELECT max(annee) FROM copie.INI", "SELECT max(annee) FROM main.INI",
                                "SELECT copie FROM main.Filiation ORDER BY rowid",
                                "SELECT copie FROM copie.Filiation ORDER BY rowid"}) {
            s = bench::prepare(db, sql);
            while (sqlite3_step(s) == SQLITE_ROW)
                (void)sqlite3_column_text(s, 0);
            sqlite3_finalize(s);
        }
    }
    sqlite3_close(db);
    db = bench::bareOpen(file);
    bench::check(sqlite3_exec(db,
                              "BEGIN; CREATE TABLE IF NOT EXISTS Filiation (copie TEXT NOT NULL, quand TEXT); "
                              "INSERT INTO Filiation VALUES (lower(hex(randomblob(16))), datetime()); DELETE FROM "
                              "Filiation WHERE rowid NOT IN (SELECT rowid FROM Filiation ORDER BY rowid DESC "
                              "LIMIT 32); COMMIT;",
                              nullptr, nullptr, nullptr) == SQLITE_OK,
                 "the identity");
    sqlite3_close(db);
    bench::bareCopy(file, target, folder);
}

}  // namespace

int main(int argc, char** argv)
{
    bench::readScale(argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = bench::layLargeYear(dir.path());
    etat().annee_ouverte = 1;
    QDir(dir.path()).mkdir(QStringLiteral("ARCHIVES"));
    const QByteArray native = QFile::encodeName(file);
    std::printf("year file of %lld KB\n", QFile(file).size() / 1024);

    const double quick = bench::medianMs(runs, [&] {
        sqlite3* db = bench::bareOpen(native, SQLITE_OPEN_READWRITE);
        bareQuickCheck(db);
        sqlite3_close(db);
    });
    std::printf("%-56s %9.2f ms   (at most 200 ms at the opening)\n", "SQLite quick check alone", quick);
    // As at the first start of the day: the file's pages out of the system's cache.
    const double cold = bench::medianMs(runs, [&] {
        const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
        sqlite3* db = bench::bareOpen(native, SQLITE_OPEN_READWRITE);
        bareQuickCheck(db);
        sqlite3_close(db);
    });
    std::printf("%-56s %9.2f ms   (at most 200 ms at the opening)\n", "SQLite quick check, file not cached", cold);

    const auto opening = [] {
        if (!ouvre_base_annee())
            std::exit(1);
        ferme_base_ou_quitte();
    };
    // The first opening of the file in a run without the last quit's record.
    bench::line("open year database, checked",
                bench::turns(
                    runs, opening, [&] { bareOpenYear(native, true); }, platform::forgetAllChecked),
                1.5);
    // Found whole before and unchanged since: not read again.
    bench::line("open year database, found whole before",
                bench::turns(runs, opening, [&] { bareOpenYear(native, false); }), 1.5);

    const QByteArray archives = QFile::encodeName(QDir(dir.path()).filePath(QStringLiteral("ARCHIVES")));
    const QByteArray archive = archives + "/bare.mdb";
    bench::line("quit's archive copy, checked",
                bench::turns(
                    runs, [] { bench::check(copie_archive().status(), "archive"); },
                    [&] { bareArchive(native, archive, archives); }),
                1.5);
    return 0;
}
