// The strike-off and the lists of the pupils who left, on the large school
// year: a strike-off of 30 pupils with the recount of every class beside bare
// SQLite making the same reads, updates and recount in one durable
// transaction; the list of the pupils who left (the strike-off window's second
// page) and the reinstatement list, 250 pupils each, beside the bare selects
// giving the same cells.

#include "large_year.h"
#include "turns.h"

#include "data/grand_livre.h"
#include "frame/connexion_annee.h"
#include "movements/radiation.h"
#include "movements/reintegration.h"
#include "shared/etat.h"

#include <QCoreApplication>
#include <QStringList>

#include <sqlite3.h>

#include <vector>

using bench::check;
using bench::prepare;

namespace {

// The number of pupils each side strikes off per turn. The program's turn checks that radie_eleves
// reports exactly this many.
constexpr int struck = 30;

// Runs SQL that has no bindings. On any failure it prints the statement and SQLite's message and
// ends the process with status 1, so a failed BEGIN, recount or COMMIT stops the run instead of
// timing half-done work.
void exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, error ? error : "");
        std::exit(1);
    }
}

// Counts each class's pupils whose sortie is '-'. The LEFT JOIN keeps empty classes, which get 0.
// Only classes whose Nombre differs are written; IS NOT also treats a NULL Nombre as different.
// For example, a class holding 31 with 30 pupils still on roll is set to 30.
const char* const recount =
    "UPDATE DIVISIONS SET Nombre = s.n FROM "
    "(SELECT d.Num AS c, count(e.Num) AS n FROM DIVISIONS d "
    "LEFT JOIN EFFECTIF e ON e.classe = d.Num AND e.sortie = '-' GROUP BY d.Num) AS s "
    "WHERE s.c = DIVISIONS.Num AND DIVISIONS.Nombre IS NOT s.n";

// A strike-off as bare SQLite makes it: for each pupil, whether he is on
// file, the next exit number, his class and roll status, his class's count
// lowered and his exit fields written; then every class recounted; all in one
// durable transaction.
struct BareStrikeOff {
    // The five statements are prepared once, so each turn only binds, steps and resets them. The
    // destructor finalizes them.
    explicit BareStrikeOff(sqlite3* db)
        : db(db),
          exists(prepare(db, "SELECT count(*) FROM EFFECTIF WHERE Num = ?")),
          next(prepare(db, "SELECT coalesce(max(num_sortie), 0) + 1 FROM EFFECTIF")),
          read(prepare(db, "SELECT classe, sortie = '-' FROM EFFECTIF WHERE Num = ?")),
          count(prepare(db, "UPDATE DIVISIONS SET Nombre = max(0, Nombre - ?) WHERE Num = ?")),
          pupil(prepare(db,
                        "UPDATE EFFECTIF SET sortie = ?, Sortie_bis = ?, motif_sortie = ?, num_sortie = ? "
                        "WHERE Num = ?"))
    {
    }
    ~BareStrikeOff()
    {
        for (sqlite3_stmt* s : {exists, next, read, count, pupil})
            sqlite3_finalize(s);
    }

    // Steps a statement that must yield a row and returns its first column as an int. It then
    // resets the statement so the next call can step it again with new bindings.
    static int one(sqlite3_stmt* s)
    {
        check(sqlite3_step(s) == SQLITE_ROW, "bare read");
        const int n = sqlite3_column_int(s, 0);
        sqlite3_reset(s);
        return n;
    }

    // A number with no pupil on file is skipped without failing, and the recount still runs.
    void strike(const QList<qint32>& nums)
    {
        // A single immediate transaction covers all the pupils, so the whole batch pays for one
        // durable commit.
        exec(db, "BEGIN IMMEDIATE");
        for (const qint32 num : nums) {
            sqlite3_bind_int(exists, 1, num);
            if (one(exists) == 0)
                continue;
            // This is read again for each pupil inside the transaction, so it sees the previous
            // pupil's update. If the highest exit number is 40, the first pupil gets 41 and the
            // second 42.
            const int numero = one(next);
            sqlite3_bind_int(read, 1, num);
            check(sqlite3_step(read) == SQLITE_ROW, "bare pupil");
            const int classe = sqlite3_column_int(read, 0);
            const int onRoll = sqlite3_column_int(read, 1);
            sqlite3_reset(read);
            // onRoll is 1 only when sortie is '-'. A pupil who already left therefore lowers his
            // class by 0, and max(0, …) keeps a count from going below zero.
            sqlite3_bind_int(count, 1, onRoll);
            sqlite3_bind_int(count, 2, classe);
            sqlite3_step(count);
            sqlite3_reset(count);
            // sortie takes the date year first and Sortie_bis takes it day first. The literals
            // live for the whole program, so SQLITE_STATIC is enough.
            sqlite3_bind_text(pupil, 1, "2024/03/05", -1, SQLITE_STATIC);
            sqlite3_bind_text(pupil, 2, "05/03/2024", -1, SQLITE_STATIC);
            sqlite3_bind_text(pupil, 3, "Mutation", -1, SQLITE_STATIC);
            sqlite3_bind_int(pupil, 4, numero);
            sqlite3_bind_int(pupil, 5, num);
            // The update must finish and change exactly one row.
            check(sqlite3_step(pupil) == SQLITE_DONE && sqlite3_changes(db) == 1, "bare update");
            sqlite3_reset(pupil);
        }
        // The recount runs inside the same transaction, so the class counts and the exits commit
        // together.
        exec(db, recount);
        exec(db, "COMMIT");
    }

    sqlite3* db;
    sqlite3_stmt *exists, *next, *read, *count, *pupil;
};

// Reads the column's bytes as UTF-8 and trims them. A NULL column gives an empty string.
QString text(sqlite3_stmt* s, int i)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i))
        .trimmed();
}

// An integer cell with a leading space: 1234 gives " 1234", and NULL reads as 0, giving " 0".
QString number(sqlite3_stmt* s, int i)
{
    return QLatin1Char(' ') + QString::number(sqlite3_column_int64(s, i));
}

// Swaps the first and third slash-separated parts, so "12/03/2015" becomes "2015/03/12". Text that
// does not split into three parts comes back unchanged.
QString reversed(const QString& date)
{
    const QStringList parts = date.split(QLatin1Char('/'));
    return parts.size() == 3 ? parts[2] + QLatin1Char('/') + parts[1] + QLatin1Char('/') + parts[0] : date;
}

// The rows of both lists as bare SQLite and Qt give them: the same select,
// the same cells.
struct BareLists {
    // Both lists select the pupils whose sortie is not '-'. The first is ordered by exit then Num,
    // the reinstatement one by name then Num. highest gives the largest insc plus one, or 1 on an
    // empty table.
    explicit BareLists(sqlite3* db)
        : left(prepare(db,
                       "SELECT e.Num, e.sortie, e.insc, e.classe, d.Num, d.a_denom, e.lieu, e.naiss, e.a_Prenom, "
                       "e.a_Nom FROM EFFECTIF e LEFT JOIN DIVISIONS d ON d.Num = e.classe "
                       "WHERE e.sortie <> '-' ORDER BY e.sortie, e.Num")),
          highest(prepare(db, "SELECT coalesce(max(insc), 0) + 1 FROM EFFECTIF")),
          back(prepare(db,
                       "SELECT e.Num, e.nom, e.prenom, e.naiss, d.Num, d.denom, e.insc "
                       "FROM EFFECTIF e LEFT JOIN DIVISIONS d ON d.Num = e.classe "
                       "WHERE e.sortie <> '-' ORDER BY e.a_Nom, e.a_Prenom, e.Num"))
    {
    }
    ~BareLists()
    {
        for (sqlite3_stmt* s : {left, highest, back})
            sqlite3_finalize(s);
    }

    // The class cell is empty when classe is 0. It holds fixed placeholder text when the class
    // number has no DIVISIONS row, and otherwise the class name. The last cell is the row's
    // position with a leading space.
    int whoLeft()
    {
        rows.clear();
        while (sqlite3_step(left) == SQLITE_ROW) {
            QString classe;
            if (sqlite3_column_int64(left, 3) != 0)
                classe = sqlite3_column_type(left, 4) == SQLITE_NULL ? QStringLiteral("محذوف") : text(left, 5);
            const QString naiss = text(left, 7);
            rows.push_back({QString::number(sqlite3_column_int(left, 0)), text(left, 1), number(left, 2), classe,
                            text(left, 6), naiss.isEmpty() ? QString() : reversed(naiss), text(left, 8),
                            text(left, 9), QLatin1Char(' ') + QString::number(rows.size() + 1)});
        }
        // The reset lets the next turn run the select again from its first row.
        sqlite3_reset(left);
        return int(rows.size());
    }

    // The next inscription number is read into proposed on each call. Each row holds the number,
    // position, names, birth date, class name or a placeholder, and insc.
    int toReinstate()
    {
        rows.clear();
        check(sqlite3_step(highest) == SQLITE_ROW, "bare highest");
        proposed = sqlite3_column_int(highest, 0);
        sqlite3_reset(highest);
        while (sqlite3_step(back) == SQLITE_ROW) {
            rows.push_back(
                {QString::number(sqlite3_column_int(back, 0)), QLatin1Char(' ') + QString::number(rows.size() + 1),
                 text(back, 1), text(back, 2), text(back, 3),
                 sqlite3_column_type(back, 4) == SQLITE_NULL ? QStringLiteral("???????") : text(back, 5),
                 number(back, 6)});
        }
        sqlite3_reset(back);
        return int(rows.size());
    }

    sqlite3_stmt *left, *highest, *back;
    // Each list call rebuilds this, so after the turns it holds the last list's rows.
    std::vector<QStringList> rows;
    int proposed = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    bench::readScale(argc, argv);
    QCoreApplication app(argc, argv);
    const bench::OpenedYear year({.allTotals = true});
    sqlite3* bare = year.bare;

    // The lists: the pupils who left (one in twenty), the same rows on both sides.
    BareLists lists(bare);
    // Each program turn adds its row count and each bare turn subtracts its own. The total returns
    // to zero only when both sides listed the same number of rows over all turns.
    int rows = 0;
    const auto [leftOurs, leftBare] = bench::turns(
        101,
        [&] {
            const platform::Result<std::vector<LigneRadie>> l = liste_radies(etat().base_annee);
            check(l.status(), "list of those who left");
            rows += int(l.value().size());
        },
        [&] { rows -= lists.whoLeft(); });
    // One pupil in twenty has left, so 5,000 pupils give 250 rows.
    check(rows == 0 && lists.rows.size() == size_t(bench::pupils() / 20), "same rows listed");
    // The reinstatement list selects the same pupils, so the same label serves both lines.
    const QByteArray left = bench::count(bench::pupils() / 20) + " rows";
    bench::line(("the pupils who left, " + left).constData(), bench::Turns{leftOurs, leftBare}, 3);
    const auto [backOurs, backBare] = bench::turns(
        101,
        [&] {
            const platform::Result<ListeReintegration> l = liste_reintegration(etat().base_annee);
            check(l.status(), "reinstatement list");
            rows += int(l.value().lignes.size());
        },
        [&] { rows -= lists.toReinstate(); });
    // The running total is still zero from the first list, so this checks the second list alone.
    check(rows == 0, "same rows listed");
    bench::line(("the reinstatement list, " + left).constData(), bench::Turns{backOurs, backBare}, 3);

    // Each side strikes its own 30 pupils off; both sets go back on the roll
    // before every turn, untimed.
    const QList<qint32> ours = bench::onRoll(bare, 1, struck);
    const QList<qint32> theirs = bench::onRoll(bare, 51, struck);
    QStringList all;
    for (const qint32 n : ours + theirs)
        all.append(QString::number(n));
    // One transaction puts all the struck pupils back on roll and recounts. It leaves num_sortie
    // as written, so the exit numbers keep climbing from turn to turn.
    const QByteArray reset = "BEGIN IMMEDIATE; UPDATE EFFECTIF SET sortie = '-' WHERE Num IN (" +
                             all.join(QLatin1Char(',')).toLatin1() + "); " + recount + "; COMMIT";
    BareStrikeOff strike(bare);
    const auto [strikeOurs, strikeBare] = bench::turns(
        21,
        [&] {
            const platform::Result<int> n = radie_eleves(etat().base_annee, ours, QStringLiteral("05/03/2024"),
                                                         QStringLiteral("Mutation"), false);
            check(n.status(), "strike-off");
            check(n.value() == struck, "pupils struck off");
        },
        [&] { strike.strike(theirs); }, [&] { exec(bare, reset.constData()); });
    bench::line("a strike-off of 30 pupils with the recount, durable", bench::Turns{strikeOurs, strikeBare}, 1.5);
    // After every turn and reset, the program's own check must find no discrepancy between the
    // counts and the totals.
    const platform::Result<std::vector<Ecart>> ecarts = verifie_totaux(etat().base_annee);
    check(ecarts.ok() && ecarts.value().empty(), "counts and totals after the strike-offs");

    // The bare connection is closed before the program closes its year.
    sqlite3_close(bare);
    ferme_base_ou_quitte();
    return 0;
}
