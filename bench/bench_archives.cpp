// Times the archive window's copies on the large year beside bare work that
// gives the same files and the same year open afterwards: the archive (the
// year closed, copied over the day's earlier archive once that was compared
// with it, its bytes first, then its rows whole, opened again: found whole
// before, it is not read again) beside the same year read and comparison, a
// synced byte copy and the same opening; the restore (the
// archive checked, the year kept in ARCHIVES, the archive copied over it,
// opened: a new file, checked) beside SQLite's integrity check, two synced byte
// copies and the same checked opening.

#include "large_year.h"

#include "frame/connexion_annee.h"
#include "platform/msgbox.h"
#include "platform/program_folder.h"
#include "platform/seams.h"
#include "shared/etat.h"
#include "years/archives.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <unistd.h>

using bench::check;

namespace {

// What the opening reads: SQLite's quick check when the file is new to the
// run, and the five tables it keeps open.
void bareReopen(sqlite3*& db, const QByteArray& file, bool checked)
{
    sqlite3_close(db);
    db = bench::bareOpen(file);
    if (checked) {
        sqlite3_stmt* s = bench::prepare(db, "PRAGMA quick_check");
        while (sqlite3_step(s) == SQLITE_ROW)
            (void)sqlite3_column_text(s, 0);
        sqlite3_finalize(s);
    }
    bench::bareOpenTables(db);
}

// One statement stepped through on a file opened read only.
void readThrough(const QByteArray& file, const char* sql)
{
    sqlite3* db = bench::bareOpen(file, SQLITE_OPEN_READONLY);
    sqlite3_stmt* s = bench::prepare(db, sql);
    while (sqlite3_step(s) == SQLITE_ROW)
        (void)sqlite3_column_text(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

}  // namespace

int main(int argc, char** argv)
{
    bench::readScale(argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString year = bench::layLargeYear(dir.path());
    const QString folder = dossier_archives();
    QDir().mkpath(folder);
    std::printf("year file %.1f MB\n", double(QFile(year).size()) / 1e6);
    platform::setToday(QDate(2024, 3, 15));
    // The user confirms what is asked.
    platform::setMessageBoxPresenter([](const platform::MessageBoxRequest& r) {
        return r.buttons() == platform::mb::YesNo ? platform::mb::Yes : r.answers().first();
    });
    bench::openYear(year);

    const QString archive = QDir(folder).filePath(nom_archive(QStringLiteral("15/03/2024")));
    const QString bareArchive = QDir(folder).filePath(QStringLiteral("bare.VLM"));
    const QByteArray bareYear = QFile::encodeName(dir.filePath(QStringLiteral("bare-year.mdb")));
    bench::bareCopy(QFile::encodeName(year), bareYear, QFile::encodeName(dir.path()));
    sqlite3* bare = bench::bareOpen(bareYear);
    const QByteArray size = " (" + bench::count(bench::pupils()) + " pupils)";
    const bench::Turns archived = bench::turns(
        7,
        [&] {
            if (archive_base(folder, QStringLiteral("15/03/2024")) != IssueArchive::Faite)
                std::abort();
        },
        [&] {
            sqlite3_close(bare);
            bare = nullptr;
            const QByteArray target = QFile::encodeName(bareArchive);
            // The year the day's earlier archive says, which the question of its replacement names.
            if (::access(target.constData(), F_OK) == 0)
                readThrough(target, "SELECT max(annee) FROM INI");
            bench::bareCompare(bareYear, target);
            bench::bareCopy(bareYear, target, QFile::encodeName(folder));
            bareReopen(bare, bareYear, false);
        });
    bench::line(("archive of the year (closed, copied, opened again)" + size).constData(), archived, 1.5);

    const bench::Turns restored = bench::turns(
        7,
        [&] {
            if (restaure_archive(archive, QStringLiteral("15/03/2024")) != IssueArchive::Faite)
                std::abort();
        },
        [&] {
            readThrough(QFile::encodeName(archive), "PRAGMA integrity_check");
            sqlite3_close(bare);
            bare = nullptr;
            bench::bareCopy(bareYear, QFile::encodeName(QDir(folder).filePath(QStringLiteral("bare-kept.mdb"))),
                            QFile::encodeName(folder));
            bench::bareCopy(QFile::encodeName(archive), bareYear, QFile::encodeName(dir.path()));
            bareReopen(bare, bareYear, true);
        });
    bench::line(("restore of an archive (checked, the year kept, copied, opened)" + size).constData(), restored,
                1.5);
    sqlite3_close(bare);
    check(ferme_base(), "close");
    return 0;
}
