// Times the main database work of the program on a large school year, each
// beside bare SQLite doing the same reads and writes. Prints medians and ratios.

#include "large_year.h"

#include "database/checked_files.h"
#include "fees/moteur_versements.h"
#include "fees/situation.h"
#include "frame/connexion_annee.h"
#include "shared/etat.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using bench::bareOpen;
using bench::check;

namespace {

// Each lookup run makes this many seeks and then as many finds, on both sides; the keys come from
// receiptAt and pupilAt below.
constexpr int lookups = 1000;
constexpr int deletes = 1000;

// What the texts read come to, so that making them is not left out.
qsizetype textsRead = 0;

// Drains a prepared statement and then resets it, so the same statement can be bound again and
// stepped on the next call. The values are read column by column, so the bare side pays for the
// same conversions the program makes.
void stepAll(sqlite3_stmt* s)
{
    while (sqlite3_step(s) == SQLITE_ROW) {
        // Each value as what it is, as the program reads it: a text made
        // QString, as every Qt program holds what it shows.
        for (int i = 0; i < sqlite3_column_count(s); ++i) {
            // The storage class of each value picks how it is read; a NULL is left unread.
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
                // Blobs fall here too and are read as text; the running total only keeps the
                // conversion from being dropped as unused work.
                textsRead += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                                               sqlite3_column_bytes(s, i))
                                 .size();
            }
        }
    }
    // Resetting keeps the bindings, so the callers only bind again the parameters that change.
    sqlite3_reset(s);
}

// Each class count becomes the number of its pupils whose sortie is '-'. The outer WHERE writes
// only classes whose stored count differs, so a recount over counts that are already right writes
// no row.
const char* const recount =
    "UPDATE DIVISIONS SET Nombre = (SELECT count(Num) FROM EFFECTIF "
    "WHERE EFFECTIF.classe = DIVISIONS.Num AND EFFECTIF.sortie = '-') "
    "WHERE Nombre IS NOT (SELECT count(Num) FROM EFFECTIF "
    "WHERE EFFECTIF.classe = DIVISIONS.Num AND EFFECTIF.sortie = '-')";

// What the opening reads: whether EFFECTIF has its Arabic birthplace, SQLite's
// quick check of every page (unless the file was found whole before), the
// five tables it keeps open; then the recount.
void bareOpenAndRecount(const QByteArray& file, bool checked)
{
    // Each call opens its own connection and closes it at the end, so every run pays for a full
    // opening.
    sqlite3* db = bareOpen(file);
    sqlite3_stmt* s = nullptr;
    // The table_info read runs on every opening; the quick check runs only when checked is true.
    for (const char* sql : {"SELECT name FROM pragma_table_info('EFFECTIF')", "PRAGMA quick_check"}) {
        if (!checked && qstrcmp(sql, "PRAGMA quick_check") == 0)
            continue;
        // A length of -1 makes SQLite read the SQL up to its terminating nul.
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        stepAll(s);
        sqlite3_finalize(s);
    }
    bench::bareOpenTables(db);
    // The recount runs in autocommit as one statement, after the five tables are opened as the
    // program opens them.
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

// Receipt numbers for the bare single payment start here and the program's start at 2000000, so
// after 41 turns each the two sides have used 1000001 to 1000041 and 2000001 to 2000041, never the
// same number.
int bareReceipt = 1000000;

// A fixed pupil 42 in class 43 gets 1500 added to both totals, all in one immediate transaction so
// the write lock is taken at BEGIN. Return codes go unchecked here.
void barePayment(sqlite3* db)
{
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Frais_Scol (Num_recu, num_eleve, num_classe, Cycle, Date, montant, Objet) "
                       "VALUES (?, 42, 43, 1, '2023-12-01', 1500, 'Mensualité')",
                       -1, &s, nullptr);
    // The pre-increment makes the first bare receipt 1000001.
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
    // Works on the shared year connection and the two table recordsets the program keeps open,
    // which the indexes set in main position by key.
    EtatPartage& e = etat();
    platform::Result<platform::Transaction> t = e.base_annee.begin();
    check(t.status(), "begin");
    check(
        e.base_annee.execute(
            QStringLiteral("INSERT INTO Frais_Scol (Num_recu, num_eleve, num_classe, Cycle, Date, montant, Objet) "
                           "VALUES (?, 42, 43, 1, '2023-12-01', ?, 'Mensualité')"),
            {++receipt, 1500.0}),
        "insert");
    // The same four steps run for both recordsets; only the key differs, 42 for the pupil and 43
    // for the class.
    for (platform::Recordset* r : {&e.tab_effectif, &e.tab_divisions}) {
        check(r->seek(r == &e.tab_effectif ? 42 : 43), "seek");
        check(r->edit(), "edit");
        // The new total is read through the recordset, raised and written back, instead of being
        // added in SQL as the bare side does.
        r->setValue(QStringLiteral("total_versem"), r->value(QStringLiteral("total_versem")).toDouble() + 1500.0);
        check(r->update(), "update");
    }
    check(t.value().commit(), "commit");
}

// Spreads the seeks over the whole receipt range and keeps them in 1..payments(). For example,
// with 100000 payments, i = 3 gives 1 + 23757 = 23758.
int receiptAt(int i)
{
    return 1 + (i * 7919) % bench::payments();
}

// Same spreading for pupils: with 5000 pupils, i = 50 gives 1 + 6550 % 5000 = 1551.
int pupilAt(int i)
{
    return 1 + (i * 131) % bench::pupils();
}

// A table recordset of the payments: seeks on the receipt number, finds on the pupil.
void programLookups()
{
    // A fresh recordset on each run, so its opening is part of the time.
    platform::Recordset r = etat().base_annee.openTable(QStringLiteral("Frais_Scol")).value();
    // The seeks below go through this receipt index; the finds later on the same recordset search
    // on num_eleve.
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
    // A zero total means no amount was read, and the run fails.
    if (sum <= 0)
        check(platform::makeError(0, QStringLiteral("nothing read")), "lookups");
}

// The seek becomes an equality query on Num_recu. The find becomes the first row in rowid order
// for that pupil, which matches what a findFirst from the start of the table returns.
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

// The payment engine beside bare SQLite making the same reads and writes in
// one durable transaction: the receipt number (before the transaction, as
// the entry panel asks it when it opens), the pupil's class and cycle, the
// row, both totals in whole hundredths, the row read back.
struct BarePayments {
    // The connection is borrowed: the destructor finalizes the statements but does not close db.
    sqlite3* db;
    sqlite3_stmt* next = nullptr;
    sqlite3_stmt* classe = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* row = nullptr;
    sqlite3_stmt* correct = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* pupil = nullptr;
    sqlite3_stmt* division = nullptr;
    // The receipts this side added, in order, so change and erase later take them one by one.
    std::vector<sqlite3_int64> receipts;

    // The payments' table and totals, or the advances'.
    explicit BarePayments(sqlite3* d, Sorte sorte = Sorte::Frais) : db(d)
    {
        // Each statement is prepared once and reused; the SQL is written for the payments' tables
        // and columns, and rewritten below for advances.
        const std::pair<sqlite3_stmt**, const char*> sql[] = {
            {&next, "SELECT coalesce(max(Num_recu), 0) + 1 FROM Frais_Scol"},
            {&classe,
             "SELECT e.classe, d.Cycle FROM EFFECTIF e LEFT JOIN DIVISIONS d ON d.Num = e.classe "
             "WHERE e.Num = ?"},
            {&insert,
             "INSERT INTO Frais_Scol (Num_recu, num_eleve, num_classe, Cycle, Date, montant, Objet) "
             "VALUES (?, ?, ?, ?, '2023-12-01', ?, 'Mensualité')"},
            {&row,
             "SELECT Num_recu, num_eleve, num_classe, Cycle, Date, montant, Objet FROM Frais_Scol "
             "WHERE Num_recu = ?"},
            {&correct,
             "UPDATE Frais_Scol SET Date = '2023-12-02', montant = ?, Objet = 'Corrigé' WHERE Num_recu = ?"},
            {&remove, "DELETE FROM Frais_Scol WHERE Num_recu = ?"},
            {&pupil,
             "UPDATE EFFECTIF SET total_versem = (CAST(round(total_versem * 100) AS INTEGER) + ?) / 100.0 "
             "WHERE Num = ?"},
            {&division,
             "UPDATE DIVISIONS SET total_versem = (CAST(round(total_versem * 100) AS INTEGER) + ?) / "
             "100.0 WHERE Num = ?"},
        };
        // For advances, the table name and the total column are swapped in the text of every
        // statement, so both kinds share the same code.
        for (const auto& [s, text] : sql) {
            QByteArray q(text);
            if (sorte == Sorte::Avance)
                q.replace("Frais_Scol", "F_Avances").replace("total_versem", "total_avance");
            *s = bench::prepare(db, q.constData());
        }
    }
    // Finalizing a statement that was never prepared, a null one, is a no-op in SQLite, so the
    // loop needs no checks.
    ~BarePayments()
    {
        for (sqlite3_stmt* s : {next, classe, insert, row, correct, remove, pupil, division})
            sqlite3_finalize(s);
    }

    // Returns one column of the first row, then resets. With next, an empty table still gives 1
    // through coalesce.
    sqlite3_int64 one(sqlite3_stmt* s, int column = 0)
    {
        sqlite3_step(s);
        const sqlite3_int64 v = sqlite3_column_int64(s, column);
        sqlite3_reset(s);
        return v;
    }
    // The pupil's class; the stored amount and pupil of a receipt.
    std::pair<sqlite3_int64, int> classOf(sqlite3_int64 eleve)
    {
        // Because of the LEFT JOIN, a pupil whose class has no DIVISIONS row still gives a row,
        // and the NULL cycle reads as 0.
        sqlite3_bind_int64(classe, 1, eleve);
        sqlite3_step(classe);
        const std::pair<sqlite3_int64, int> c{sqlite3_column_int64(classe, 0), sqlite3_column_int(classe, 1)};
        sqlite3_reset(classe);
        return c;
    }
    // The amount is turned into whole hundredths by rounding, so 1500.50 becomes 150050 with no
    // drift from the double.
    std::pair<sqlite3_int64, sqlite3_int64> stored(sqlite3_int64 recu)
    {
        sqlite3_bind_int64(row, 1, recu);
        sqlite3_step(row);
        const std::pair<sqlite3_int64, sqlite3_int64> r{std::llround(sqlite3_column_double(row, 5) * 100),
                                                        sqlite3_column_int64(row, 1)};
        // Draining the statement also resets it, so it can be bound again on the next receipt.
        stepAll(row);
        return r;
    }
    // The same signed difference in hundredths goes to the pupil's total and the class's total,
    // and both are stored as integer hundredths divided by 100.
    void totals(sqlite3_int64 cents, sqlite3_int64 eleve, sqlite3_int64 classeNum)
    {
        sqlite3_bind_int64(pupil, 1, cents);
        sqlite3_bind_int64(pupil, 2, eleve);
        stepAll(pupil);
        sqlite3_bind_int64(division, 1, cents);
        sqlite3_bind_int64(division, 2, classeNum);
        stepAll(division);
    }

    void add(sqlite3_int64 eleve)
    {
        // The number is taken before BEGIN, as the engine takes it when its panel opens. Both
        // sides share one file, so each add gets max+1 over the rows either side wrote.
        const sqlite3_int64 recu = one(next);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        const auto [c, cycle] = classOf(eleve);
        sqlite3_bind_int64(insert, 1, recu);
        sqlite3_bind_int64(insert, 2, eleve);
        sqlite3_bind_int64(insert, 3, c);
        sqlite3_bind_int(insert, 4, cycle);
        sqlite3_bind_double(insert, 5, 1500.50);
        stepAll(insert);
        // 150050 is the 1500.50 bound just above, in hundredths.
        totals(150050, eleve, c);
        sqlite3_bind_int64(row, 1, recu);
        // The row is read back inside the transaction before the commit.
        stepAll(row);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        receipts.push_back(recu);
    }
    // Only the difference changes the totals. For example, a stored 150050 corrected to 200000
    // adds 49950 to each.
    void change(sqlite3_int64 recu, sqlite3_int64 cents)
    {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        const auto [before, eleve] = stored(recu);
        const sqlite3_int64 c = classOf(eleve).first;
        sqlite3_bind_double(correct, 1, double(cents) / 100.0);
        sqlite3_bind_int64(correct, 2, recu);
        stepAll(correct);
        // The pupil and class come from the stored row, so a correction always updates the totals
        // of the payment's own pupil.
        totals(cents - before, eleve, c);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    // Deletion subtracts the whole stored amount, so the totals go back to what they were before
    // the add.
    void erase(sqlite3_int64 recu)
    {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        const auto [before, eleve] = stored(recu);
        const sqlite3_int64 c = classOf(eleve).first;
        sqlite3_bind_int64(remove, 1, recu);
        stepAll(remove);
        totals(-before, eleve, c);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
};

// A refused or failed answer becomes an error carrying the refusal text and the engine's
// description, passed to check under the label given.
void checkAnswer(const ReponseVersement& r, const char* what)
{
    if (!r.fait())
        check(platform::makeError(r.erreur.number, r.refus + r.erreur.description), what);
}

}  // namespace

int main(int argc, char** argv)
{
    bench::readScale(argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = bench::layLargeYear(dir.path(), {.advances = true});
    const QByteArray native = QFile::encodeName(file);

    // The program's opening, recount and closing form one timed run, so the closing is timed too.
    const auto opening = [] {
        ouvre_base_annee();
        recompte_effectifs();
        ferme_base_ou_quitte();
    };
    // Forgetting every checked file between runs makes each program opening check the file again,
    // beside the bare side running quick_check.
    bench::line("open year database + recount, checked",
                bench::turns(
                    9, opening, [&] { bareOpenAndRecount(native, true); }, platform::forgetAllChecked),
                3.0);
    // Without the forgetting, only the first program run checks the file; the later ones find it
    // known whole, as the bare side skips its check.
    bench::line("open year database + recount, found whole before",
                bench::turns(9, opening, [&] { bareOpenAndRecount(native, false); }), 3.0);

    // Every class total wrong before each run, so every run rewrites them all.
    sqlite3* bare = bareOpen(native);
    // Only total_versem is spoiled; the OR in the update is enough to have every class rewritten.
    const auto spoil = [bare] {
        sqlite3_exec(bare, "UPDATE DIVISIONS SET total_versem = -1", nullptr, nullptr, nullptr);
    };
    // The year stays open from here on for every program path below, on the same file as the bare
    // connection.
    ouvre_base_annee();
    // The spoiling runs between turns, so neither side times it.
    bench::line("recompute class totals, durable",
                bench::turns(
                    15, [] { check(recalcule_totaux_classes(), "totals"); },
                    [bare] { sqlite3_exec(bare, classTotals, nullptr, nullptr, nullptr); }, spoil),
                2.0);

    // Durable commits wait for the disk, whose speed drifts: the two paths take
    // turns, many times, on the same file.
    check(etat().tab_effectif.setIndex(QStringLiteral("I_EFFECTIF")), "index");
    // The recordsets must be on their key indexes before programPayment seeks them.
    check(etat().tab_divisions.setIndex(QStringLiteral("I_DIVISIONS")), "index");
    bench::line("one payment with both totals, durable",
                bench::turns(41, programPayment, [bare] { barePayment(bare); }), 1.5);

    // The payment engine: a new payment, its correction and its deletion,
    // each beside the bare statements in one durable transaction.
    {
        constexpr qint32 eleve = 42;
        constexpr int runs = 41;
        etat().annee_ouverte = 1;  // the newest year, as the fees window opens it
        MoteurVersements moteur(etat().base_annee, Sorte::Frais);
        BarePayments barePayments(bare);
        std::vector<qint64> ours;
        const bench::Turns add = bench::turns(
            runs,
            [&] {
                // The receipt number is asked before nouveau, as the window asks it before the
                // entry.
                const platform::Result<QString> numero = moteur.numero_suivant();
                check(numero.status(), "receipt number");
                checkAnswer(moteur.nouveau(eleve, {numero.value(), QStringLiteral("01/12/2023"),
                                                   QStringLiteral("1500.50"), QStringLiteral("Mensualité")}),
                            "new payment");
                // The engine's number text is trimmed before parsing, and kept so that corrections
                // and deletions hit the engine's own receipts.
                ours.push_back(numero.value().trimmed().toLongLong());
            },
            [&] { barePayments.add(eleve); });
        bench::line("new payment through the engine, durable", add, 1.5);
        // Separate indexes for each side step through the receipts added above. The correction and
        // deletion turns run as many times as the add turns, runs, so neither index passes the
        // end.
        size_t k = 0, b = 0;
        const bench::Turns correct = bench::turns(
            runs,
            [&] {
                // The amount is given as the grid shows it, with spaces, while the bare side
                // passes 200000 hundredths for the same 2000.
                checkAnswer(
                    moteur.corrige({QLatin1Char(' ') + QString::number(ours[k++]), QStringLiteral("02/12/2023"),
                                    QStringLiteral(" 2 000 "), QStringLiteral("Corrigé")}),
                    "correction");
            },
            [&] { barePayments.change(barePayments.receipts[b++], 200000); });
        bench::line("payment corrected through the engine, durable", correct, 1.5);
        // Back to zero, so the deletions take the same receipts, in the same order, that were just
        // corrected.
        k = b = 0;
        bench::line("payment deleted through the engine, durable",
                    bench::turns(
                        runs, [&] { checkAnswer(moteur.supprime(ours[k++]), "deletion"); },
                        [&] { barePayments.erase(barePayments.receipts[b++]); }),
                    1.5);

        // An advance: the same engine on the advances' table and totals.
        MoteurVersements avances(etat().base_annee, Sorte::Avance);
        // Its own statements prepared for F_Avances and total_avance.
        BarePayments bareAdvances(bare, Sorte::Avance);
        const bench::Turns advance = bench::turns(
            runs,
            [&] {
                const platform::Result<QString> numero = avances.numero_suivant();
                check(numero.status(), "advance number");
                checkAnswer(avances.nouveau(eleve, {numero.value(), QStringLiteral("01/12/2023"),
                                                    QStringLiteral("1500.50"), QStringLiteral("Avance")}),
                            "new advance");
            },
            [&] { bareAdvances.add(eleve); });
        bench::line("new advance through the engine, durable", advance, 1.5);

        // What the fees window reads again before a new payment: the pupil's
        // class and its row, beside bare SQLite's same two reads.
        const qint32 classe = classe_versement(etat().base_annee, eleve).value().num_classe;
        // The ORDER BY lists the pupils of the class as the window orders them.
        sqlite3_stmt* pupils = bench::prepare(
            bare, "SELECT * FROM EFFECTIF WHERE classe = ? AND sortie = '-' ORDER BY nom, prenom, Num");
        sqlite3_stmt* division = bench::prepare(bare, "SELECT * FROM DIVISIONS WHERE Num = ?");
        const bench::Turns reload = bench::turns(
            41, [&] { check(relit_classe(etat().base_annee, Sorte::Frais, classe, false).status(), "reload"); },
            [&] {
                sqlite3_bind_int(pupils, 1, classe);
                stepAll(pupils);
                sqlite3_bind_int(division, 1, classe);
                stepAll(division);
            });
        // These two statements live outside BarePayments, so they are finalized here.
        sqlite3_finalize(pupils);
        sqlite3_finalize(division);
        bench::line("recharge_classe_courante before a new payment", reload, 2.0);
        // Every engine and bare write above must leave each total equal to the sum of its rows;
        // any mismatch fails the run under "totals".
        check(verifie_totaux(etat().base_annee).value().empty()
                  ? platform::Status()
                  : platform::Status(platform::makeError(0, QStringLiteral("totals off their rows"))),
              "totals");
    }

    const QByteArray lookupsLine =
        "table recordset of " + bench::count(bench::payments()) + " payments, 1,000 seeks + finds";
    // Nine turns; each program run opens its own recordset, while the bare side prepares its two
    // statements once per run.
    bench::line(lookupsLine.constData(), bench::turns(9, programLookups, [bare] { bareLookups(bare); }), 2.0);

    // Deletes walk on from the deleted row, as a purge does; each run is
    // rolled back, on both sides, so that the next finds the rows again.
    constexpr int firstDeleted = 20001;
    // The recordset is declared outside, so the untimed setup can open it and the timed program
    // run can use it.
    platform::Recordset r;
    const bench::Turns deleted = bench::turns(
        21,
        [&r] {
            platform::Result<platform::Transaction> t = etat().base_annee.begin();
            for (int i = 0; i < deletes; ++i) {
                // Each deletion is followed by a move to the next row, so the recordset walks
                // forward from 20001.
                check(r.deleteCurrent(), "delete");
                r.moveNext();
            }
            // The rollback restores the deleted rows, so the next run finds them at the same keys.
            t.value().rollback();
        },
        [bare] {
            sqlite3_exec(bare, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            sqlite3_stmt* del = nullptr;
            sqlite3_stmt* row = nullptr;
            // The bare side deletes by rowid and then reads the following rowid, matching the
            // program's delete-then-move. This assumes the rows from 20001 on have consecutive
            // rowids.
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
            // Rolled back like the program side, for the same reason.
            sqlite3_exec(bare, "ROLLBACK", nullptr, nullptr, nullptr);
        },
        // A recordset opened on the row, untimed.
        [&r] {
            r = etat().base_annee.openTable(QStringLiteral("Frais_Scol")).value();
            // If no row has key 20001, there is nothing to delete and the run fails.
            if (!r.moveToKey(firstDeleted))
                check(platform::makeError(0, QStringLiteral("no row to delete")), "delete");
        });
    // Emptying the recordset releases it before the line is printed and before the memory walk.
    r = {};
    bench::line("1,000 deletes through a recordset, walking on", deleted, 2.0);

    // What a walk over the payments leaves held.
    {
        // The resident size is read before the recordset is opened, so the difference shows what
        // the walk leaves held.
        const double before = bench::residentMb();
        platform::Recordset r = etat().base_annee.openTable(QStringLiteral("Frais_Scol")).value();
        double sum = 0;
        // Every amount is summed, so each row is truly read; the sum is printed so the loop is not
        // dropped.
        for (r.moveFirst(); !r.eof(); r.moveNext())
            sum += r.value(QStringLiteral("montant")).toDouble();
        std::printf("walk of %d payments in a table recordset: %.1f MB held (sum %.0f)\n", bench::payments(),
                    bench::residentMb() - before, sum);
    }

    // The bare connection is closed first, then the program's year database.
    sqlite3_close(bare);
    ferme_base_ou_quitte();
    return 0;
}
