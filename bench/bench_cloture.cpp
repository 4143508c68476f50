// Times the closing of the large year beside bare SQLite doing the same work:
// the year file copied to the next year's name (written beside, synced,
// renamed, the folder synced), the copy opened with the same checks and reads
// as the program's opening, and the same statements in one durable
// transaction spanning the copy and the control database.

#include "large_year.h"

#include "database/sqlite_functions.h"
#include "frame/connexion_annee.h"
#include "platform/program_folder.h"
#include "shared/etat.h"
#include "years/cloture.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

using bench::check;

namespace {

void run(sqlite3* db, const char* sql)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
        std::exit(1);
    }
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(s); ++i)
            (void)sqlite3_column_text(s, i);
    }
    sqlite3_finalize(s);
}

void bareClosing(const QByteArray& source, const QByteArray& copy, const QByteArray& control,
                 const QByteArray& folder)
{
    bench::bareCopy(source, copy, folder);
    sqlite3* db = nullptr;
    sqlite3_open_v2(copy.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    platform::registerFunctions(db);
    run(db, "PRAGMA journal_mode=DELETE");
    run(db, "PRAGMA synchronous=FULL");
    // What the opening reads: the birthplace field, every page, the five tables.
    run(db, "SELECT name FROM pragma_table_info('EFFECTIF')");
    run(db, "PRAGMA quick_check");
    bench::bareOpenTables(db);

    const QByteArray attach = "ATTACH DATABASE '" + control + "' AS controle";
    run(db, attach.constData());
    run(db, "BEGIN IMMEDIATE");
    run(db,
        "UPDATE EFFECTIF SET entree = '09/09/2024', ech1 = 0, ech2 = 0, ech3 = 0, ech4 = 0, ech5 = 0, "
        "ech6 = 0, ech7 = 0, ech8 = 0, ech9 = 0, ech10 = 0, ech11 = 0, ech12 = 0");
    run(db, "DELETE FROM Frais_Scol");
    run(db, "DELETE FROM F_Avances");
    run(db,
        "UPDATE EFFECTIF SET total_versem = 0, total_avance = 0 "
        "WHERE total_versem IS NOT 0 OR total_avance IS NOT 0");
    run(db,
        "UPDATE DIVISIONS SET total_versem = 0, total_avance = 0 "
        "WHERE total_versem IS NOT 0 OR total_avance IS NOT 0");
    run(db, "DELETE FROM Recettes");
    run(db, "DELETE FROM Depenses");
    run(db, "SELECT count(*) FROM main.DIVISIONS");
    run(db, "SELECT max(annee) FROM controle.INI");
    const QByteArray ini =
        "INSERT INTO controle.INI (annee, Nb_Classes) VALUES (2024, " + QByteArray::number(bench::classes()) + ")";
    run(db, ini.constData());
    run(db, "COMMIT");
    run(db, "DETACH DATABASE controle");
    sqlite3_close(db);
}

}  // namespace

int main(int argc, char** argv)
{
    bench::readScale(argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString source = bench::layLargeYear(dir.path());
    const QString copy = nom_fichier_annee(bench::year + 1);
    const QString control = platform::inProgramFolder(QStringLiteral("Velmora_0.mdb"));
    std::printf("year file %.1f MB\n", double(QFile(source).size()) / 1e6);

    // Before each run: the large year open as the newest, no next year.
    const auto reset = [&] {
        check(ferme_base(), "close");
        QFile::remove(copy);
        platform::Database c = etat().espace.openDatabase(control).value();
        check(c.execute(QStringLiteral("DELETE FROM INI WHERE annee > ?"), {bench::year}), "INI");
        check(c.close(), "close control");
        bench::openYear(source);
    };
    const bench::Turns t = bench::turns(
        7, [] { check(execute_cloture(QStringLiteral("09/09/2024")), "closing"); },
        [&] {
            bareClosing(QFile::encodeName(source), QFile::encodeName(copy), QFile::encodeName(control),
                        QFile::encodeName(dir.path()));
        },
        reset);
    bench::line("year closing (copy, opening, resets, INI row)", t, 2.0);
    check(ferme_base(), "close");
    return 0;
}
