// Times the archive window's copies on the large year beside bare work that
// gives the same files: the archive (the year closed, copied, opened again)
// beside a synced byte copy; the restore (the archive checked, copied over the
// year, opened, INI's class count written) beside SQLite's integrity check
// and a synced byte copy.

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

using bench::check;

namespace {

void integrityCheck(const QByteArray& file)
{
    sqlite3* db = bench::bareOpen(file, SQLITE_OPEN_READONLY);
    sqlite3_stmt* s = bench::prepare(db, "PRAGMA integrity_check");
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
    const bench::Turns archived = bench::turns(
        7,
        [&] {
            if (archive_base(folder, QStringLiteral("15/03/2024")) != IssueArchive::Faite)
                std::abort();
        },
        [&] {
            bench::bareCopy(QFile::encodeName(year), QFile::encodeName(bareArchive), QFile::encodeName(folder));
        });
    bench::line("archive of the year (closed, copied, opened again)", archived, 1.5);

    const QString bareYear = dir.filePath(QStringLiteral("bare-year.mdb"));
    const bench::Turns restored = bench::turns(
        7,
        [&] {
            if (restaure_archive(archive, QStringLiteral("15/03/2024")) != IssueArchive::Faite)
                std::abort();
        },
        [&] {
            integrityCheck(QFile::encodeName(archive));
            bench::bareCopy(QFile::encodeName(archive), QFile::encodeName(bareYear),
                            QFile::encodeName(dir.path()));
        });
    bench::line("restore of an archive (checked, copied, opened)", restored, 1.5);
    check(ferme_base(), "close");
    return 0;
}
