// Times the main database work of the program on a large school year, each
// beside bare SQLite doing the same reads and writes. Prints medians and ratios.

#include "large_year.h"

#include "frame/connexion_annee.h"
#include "shared/etat.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using bench::bareOpen;
using bench::check;

namespace {

constexpr int lookups = 1000;
constexpr int deletes = 1000;

void stepAll(sqlite3_stmt* s, std::vector<sqlite3_int64>* firstColumn = nullptr)
{
    while (sqlite3_step(s) == SQLITE_ROW) {
        if (firstColumn)
            firstColumn->push_back(sqlite3_column_int64(s, 0));
        // Each value as what it is, as the program reads it.
        for (int i = 0; i < sqlite3_column_count(s); ++i) {
            switch (sqlite3_column_type(s, i)) {
            case SQLITE_INTEGER:
                (void)sqlite3_column_int64(s, i);
                break;
            case SQLITE_FLOAT:
                (void)sqlite3_column_double(s, i);
                break;
            case SQLITE_NULL:
                break;
            default:
                (void)sqlite3_column_text(s, i);
                (void)sqlite3_column_bytes(s, i);
            }
        }
    }
    sqlite3_reset(s);
}

void readRow(sqlite3* db, const char* table, sqlite3_int64 key)
{
    const QByteArray sql = QByteArray("SELECT * FROM ") + table + " WHERE rowid = ?";
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr);
    sqlite3_bind_int64(s, 1, key);
    stepAll(s);
    sqlite3_finalize(s);
}

const char* const recount =
    "UPDATE DIVISIONS SET Nombre = (SELECT count(Num) FROM EFFECTIF "
    "WHERE EFFECTIF.classe = DIVISIONS.Num AND EFFECTIF.sortie = '-') "
    "WHERE Nombre IS NOT (SELECT count(Num) FROM EFFECTIF "
    "WHERE EFFECTIF.classe = DIVISIONS.Num AND EFFECTIF.sortie = '-')";

// What the opening reads: whether EFFECTIF has its Arabic birthplace, SQLite's
// quick check of every page, the keys of the five tables the program keeps
// open with their first rows, the last class; then the recount.
void bareOpenAndRecount(const QByteArray& file)
{
    sqlite3* db = bareOpen(file);
    sqlite3_stmt* s = nullptr;
    for (const char* sql : {"SELECT name FROM pragma_table_info('EFFECTIF')", "PRAGMA quick_check"}) {
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        stepAll(s);
        sqlite3_finalize(s);
    }
    for (const char* table : {"DIVISIONS", "EFFECTIF", "PRESENTS", "c_scol", "Permn"}) {
        std::vector<sqlite3_int64> keys;
        const QByteArray sql = QByteArray("SELECT rowid FROM ") + table + " ORDER BY rowid";
        sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr);
        stepAll(s, &keys);
        sqlite3_finalize(s);
        if (!keys.empty())
            readRow(db, table, keys.front());
        if (!keys.empty() && qstrcmp(table, "DIVISIONS") == 0)
            readRow(db, table, keys.back());
    }
    sqlite3_exec(db, recount, nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The class totals as the program computes them, in one statement.
const char* const classTotals =
    "UPDATE DIVISIONS SET total_versem = s.v / 100.0, total_avance = s.a / 100.0 "
    "FROM (SELECT d.Num AS n, "
    "coalesce(sum(CAST(round(e.total_versem * 100) AS INTEGER)), 0) AS v, "
    "coalesce(sum(CAST(round(e.total_avance * 100) AS INTEGER)), 0) AS a "
    "FROM DIVISIONS d LEFT JOIN EFFECTIF e ON e.classe = d.Num GROUP BY d.Num) AS s "
    "WHERE s.n = DIVISIONS.Num "
    "AND (DIVISIONS.total_versem IS NOT s.v / 100.0 OR DIVISIONS.total_avance IS NOT s.a / 100.0)";

int bareReceipt = 1000000;

void barePayment(sqlite3* db)
{
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Frais_Scol (Num_recu, num_eleve, num_classe, Cycle, Date, montant, Objet) "
                       "VALUES (?, 42, 43, 1, '2023-12-01', 1500, 'Mensualité')",
                       -1, &s, nullptr);
    sqlite3_bind_int(s, 1, ++bareReceipt);
    sqlite3_step(s);
    sqlite3_finalize(s);
    sqlite3_exec(db, "UPDATE EFFECTIF SET total_versem = total_versem + 1500 WHERE Num = 42", nullptr, nullptr,
                 nullptr);
    sqlite3_exec(db, "UPDATE DIVISIONS SET total_versem = total_versem + 1500 WHERE Num = 43", nullptr, nullptr,
                 nullptr);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

int receipt = 2000000;

// The program's path: the row, then the two totals through the table recordsets.
void programPayment()
{
    EtatPartage& e = etat();
    platform::Result<platform::Transaction> t = e.base_annee.begin();
    check(t.status(), "begin");
    check(
        e.base_annee.execute(
            QStringLiteral("INSERT INTO Frais_Scol (Num_recu, num_eleve, num_classe, Cycle, Date, montant, Objet) "
                           "VALUES (?, 42, 43, 1, '2023-12-01', ?, 'Mensualité')"),
            {++receipt, 1500.0}),
        "insert");
    for (platform::Recordset* r : {&e.tab_effectif, &e.tab_divisions}) {
        check(r->seek(r == &e.tab_effectif ? 42 : 43), "seek");
        check(r->edit(), "edit");
        r->setValue(QStringLiteral("total_versem"), r->value(QStringLiteral("total_versem")).toDouble() + 1500.0);
        check(r->update(), "update");
    }
    check(t.value().commit(), "commit");
}

int receiptAt(int i)
{
    return 1 + (i * 7919) % bench::payments;
}

int pupilAt(int i)
{
    return 1 + (i * 131) % bench::pupils;
}

// A table recordset of the payments: seeks on the receipt number, finds on the pupil.
void programLookups()
{
    platform::Recordset r = etat().base_annee.openTable(QStringLiteral("Frais_Scol")).value();
    check(r.setIndex(QStringLiteral("I_FRAIS_SCOL_RECU")), "index");
    double sum = 0;
    for (int i = 0; i < lookups; ++i) {
        check(r.seek(receiptAt(i)), "seek");
        sum += r.value(QStringLiteral("montant")).toDouble();
    }
    for (int i = 0; i < lookups; ++i) {
        if (!r.findFirst(QStringLiteral("num_eleve"), pupilAt(i)))
            check(platform::makeError(0, QStringLiteral("no payment found")), "find");
        sum += r.value(QStringLiteral("montant")).toDouble();
    }
    if (sum <= 0)
        check(platform::makeError(0, QStringLiteral("nothing read")), "lookups");
}

void bareLookups(sqlite3* db)
{
    sqlite3_stmt* seek = nullptr;
    sqlite3_stmt* find = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM Frais_Scol WHERE Num_recu = ?", -1, &seek, nullptr);
    sqlite3_prepare_v2(db, "SELECT * FROM Frais_Scol WHERE num_eleve = ? ORDER BY rowid LIMIT 1", -1, &find,
                       nullptr);
    for (int i = 0; i < lookups; ++i) {
        sqlite3_bind_int(seek, 1, receiptAt(i));
        stepAll(seek);
    }
    for (int i = 0; i < lookups; ++i) {
        sqlite3_bind_int(find, 1, pupilAt(i));
        stepAll(find);
    }
    sqlite3_finalize(seek);
    sqlite3_finalize(find);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = bench::layLargeYear(dir.path());
    const QByteArray native = QFile::encodeName(file);

    const auto [open, read] = bench::alternateMs(
        [] {
            ouvre_base_annee();
            recompte_effectifs();
            ferme_base_ou_quitte();
        },
        [&] { bareOpenAndRecount(native); }, 9);
    bench::print("open year database + recount", open, read, 3.0);

    // Every class total wrong before each run, so every run rewrites them all.
    sqlite3* bare = bareOpen(native);
    const auto spoil = [bare] {
        sqlite3_exec(bare, "UPDATE DIVISIONS SET total_versem = -1", nullptr, nullptr, nullptr);
    };
    ouvre_base_annee();
    const auto [totals, bareTotals] =
        bench::alternateMs([] { check(recalcule_totaux_classes(), "totals"); },
                           [bare] { sqlite3_exec(bare, classTotals, nullptr, nullptr, nullptr); }, 15, spoil);
    bench::print("recompute class totals, durable", totals, bareTotals, 2.0);

    // Durable commits wait for the disk, whose speed drifts: the two paths take
    // turns, many times, on the same file.
    check(etat().tab_effectif.setIndex(QStringLiteral("I_EFFECTIF")), "index");
    check(etat().tab_divisions.setIndex(QStringLiteral("I_DIVISIONS")), "index");
    const auto [payment, barePay] = bench::alternateMs(
        programPayment, [bare] { barePayment(bare); }, 41);
    bench::print("one payment with both totals, durable", payment, barePay, 1.5);

    const auto [ours, bareLook] = bench::alternateMs(
        programLookups, [bare] { bareLookups(bare); }, 9);
    bench::print("table recordset of 50,000 payments, 1,000 seeks + finds", ours, bareLook, 2.0);

    // Deletes walk on from the deleted row, as a purge does; each run is
    // rolled back, on both sides, so that the next finds the rows again.
    constexpr int firstDeleted = 20001;
    std::vector<double> oursDel, bareDel;
    for (int run = 0; run < 21; ++run) {
        platform::Recordset r = etat().base_annee.openTable(QStringLiteral("Frais_Scol")).value();
        if (!r.moveToKey(firstDeleted))
            check(platform::makeError(0, QStringLiteral("no row to delete")), "delete");
        oursDel.push_back(bench::medianMs(
            [&r] {
                platform::Result<platform::Transaction> t = etat().base_annee.begin();
                for (int i = 0; i < deletes; ++i) {
                    check(r.deleteCurrent(), "delete");
                    r.moveNext();
                }
                t.value().rollback();
            },
            1));
        bareDel.push_back(bench::medianMs(
            [bare] {
                sqlite3_exec(bare, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
                sqlite3_stmt* del = nullptr;
                sqlite3_stmt* row = nullptr;
                sqlite3_prepare_v2(bare, "DELETE FROM Frais_Scol WHERE rowid = ?", -1, &del, nullptr);
                sqlite3_prepare_v2(bare, "SELECT * FROM Frais_Scol WHERE rowid = ?", -1, &row, nullptr);
                for (int i = 0; i < deletes; ++i) {
                    sqlite3_bind_int(del, 1, firstDeleted + i);
                    stepAll(del);
                    sqlite3_bind_int(row, 1, firstDeleted + i + 1);
                    stepAll(row);
                }
                sqlite3_finalize(del);
                sqlite3_finalize(row);
                sqlite3_exec(bare, "ROLLBACK", nullptr, nullptr, nullptr);
            },
            1));
    }
    std::sort(oursDel.begin(), oursDel.end());
    std::sort(bareDel.begin(), bareDel.end());
    bench::print("1,000 deletes through a recordset, walking on", oursDel[oursDel.size() / 2],
                 bareDel[bareDel.size() / 2], 2.0);

    // What a walk over the payments leaves held.
    {
        const double before = bench::residentMb();
        platform::Recordset r = etat().base_annee.openTable(QStringLiteral("Frais_Scol")).value();
        double sum = 0;
        for (r.moveFirst(); !r.eof(); r.moveNext())
            sum += r.value(QStringLiteral("montant")).toDouble();
        std::printf("walk of 50,000 payments in a table recordset: %.1f MB held (sum %.0f)\n",
                    bench::residentMb() - before, sum);
    }

    sqlite3_close(bare);
    ferme_base_ou_quitte();
    return 0;
}
