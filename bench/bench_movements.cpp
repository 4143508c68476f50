// The pupil movements on the large school year: a transfer of 50 pupils with
// their payments and advances beside bare SQLite making the same reads and
// updates in one durable transaction; the selection panel's load of one class
// beside the bare select, alone and with the same grid filled.

#include "large_year.h"

#include "frame/connexion_annee.h"
#include "movements/source_eleves.h"
#include "movements/transfert.h"
#include "movements/windows/PanneauSelection.h"
#include "platform/windows/style.h"
#include "platform/windows/text_fit.h"
#include "shared/etat.h"

#include <QApplication>
#include <QTableWidget>

#include <sqlite3.h>

#include <vector>

using bench::check;
using bench::prepare;

namespace {

constexpr int moved = 50;

// A transfer as bare SQLite makes it: for each pupil, his class, roll status
// and totals read, his old class's count and totals lowered, his two rows
// moved, the new class's raised; all in one durable transaction.
struct BareTransfer {
    explicit BareTransfer(sqlite3* db)
        : db(db),
          read(prepare(db,
                       "SELECT classe, sortie = '-', CAST(round(total_versem * 100) AS INTEGER), "
                       "CAST(round(total_avance * 100) AS INTEGER) FROM EFFECTIF WHERE Num = ?")),
          exists(prepare(db, "SELECT count(*) FROM DIVISIONS WHERE Num = ?")),
          counts(prepare(db,
                         "UPDATE DIVISIONS SET Nombre = max(0, Nombre + ?), "
                         "total_versem = (CAST(round(total_versem * 100) AS INTEGER) + ?) / 100.0, "
                         "total_avance = (CAST(round(total_avance * 100) AS INTEGER) + ?) / 100.0 "
                         "WHERE Num = ?")),
          pupil(prepare(db, "UPDATE EFFECTIF SET classe = ? WHERE Num = ?")),
          presence(prepare(db, "UPDATE PRESENTS SET classe = ? WHERE Num = ?"))
    {
    }
    ~BareTransfer()
    {
        for (sqlite3_stmt* s : {read, exists, counts, pupil, presence})
            sqlite3_finalize(s);
    }

    void move(const QList<qint32>& nums, qint32 to)
    {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const qint32 num : nums) {
            sqlite3_bind_int(exists, 1, to);
            sqlite3_step(exists);
            sqlite3_reset(exists);
            sqlite3_bind_int(read, 1, num);
            check(sqlite3_step(read) == SQLITE_ROW, "bare read");
            const int from = sqlite3_column_int(read, 0);
            const int onRoll = sqlite3_column_int(read, 1);
            const qint64 paid = sqlite3_column_int64(read, 2);
            const qint64 advanced = sqlite3_column_int64(read, 3);
            sqlite3_reset(read);
            ledger(-onRoll, -paid, -advanced, from);
            for (sqlite3_stmt* s : {pupil, presence}) {
                sqlite3_bind_int(s, 1, to);
                sqlite3_bind_int(s, 2, num);
                check(sqlite3_step(s) == SQLITE_DONE && sqlite3_changes(db) == 1, "bare move");
                sqlite3_reset(s);
            }
            ledger(onRoll, paid, advanced, to);
        }
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK, "bare commit");
    }

    void ledger(int count, qint64 paid, qint64 advanced, int classe)
    {
        sqlite3_bind_int(counts, 1, count);
        sqlite3_bind_int64(counts, 2, paid);
        sqlite3_bind_int64(counts, 3, advanced);
        sqlite3_bind_int(counts, 4, classe);
        sqlite3_step(counts);
        sqlite3_reset(counts);
    }

    sqlite3* db;
    sqlite3_stmt *read, *exists, *counts, *pupil, *presence;
};

// The panel's rows as bare SQLite and Qt give them: the same select, the texts
// made QString, the same cells trimmed in a grid of the same three columns.
struct BareLoad {
    explicit BareLoad(sqlite3* db)
        : select(prepare(db,
                         "SELECT Num, nom, prenom, a_Nom, a_Prenom, insc FROM EFFECTIF "
                         "WHERE classe = ? AND sortie = '-' ORDER BY matricule, Num"))
    {
        grid.setColumnCount(3);
    }
    ~BareLoad() { sqlite3_finalize(select); }

    static QString text(sqlite3_stmt* s, int i)
    {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                                 sqlite3_column_bytes(s, i));
    }

    // The rows read; with `fill`, shown in the grid.
    int load(int classe, bool fill)
    {
        keys.clear();
        if (fill)
            grid.setRowCount(1);
        sqlite3_bind_int(select, 1, classe);
        int n = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            keys.append(sqlite3_column_int(select, 0));
            const QString cells[3] = {text(select, 2).trimmed(), text(select, 1).trimmed(),
                                      QLatin1Char(' ') + QString::number(sqlite3_column_int64(select, 5))};
            if (fill) {
                if (grid.rowCount() < n + 1)
                    grid.setRowCount(n + 1);
                for (int c = 0; c < 3; ++c)
                    grid.setItem(n, c, new QTableWidgetItem(cells[c]));
            }
            ++n;
        }
        sqlite3_reset(select);
        return n;
    }

    sqlite3_stmt* select;
    QTableWidget grid;
    QList<qint32> keys;
};

}  // namespace

int main(int argc, char** argv)
{
    bench::offscreenUnlessNamed();
    bench::readScale(argc, argv);
    QApplication app(argc, argv);
    // Labels fit their texts as the program's do.
    platform::installProgramStyle();
    platform::installTextFitting();
    const bench::OpenedYear year({.advances = true, .allTotals = true});
    sqlite3* bare = year.bare;

    // One class after another, the same classes on both sides.
    PanneauSelection panel(profil_transfert(), std::make_unique<SourceAnnee>(), nullptr);
    panel.prepare_grilles();
    check(panel.charge_liste_classes(), "class list");
    BareLoad load(bare);
    SourceAnnee source;
    const std::vector<ClasseSource>& classes = panel.classes();
    check(classes.size() == size_t(bench::classes()), "classes listed");
    const auto classe = [&](int i) { return classes[size_t(i) % classes.size()].num; };
    int k = 0, j = 0, rows = 0;
    const bench::Turns read = bench::turns(
        301, [&] { rows += int(source.eleves(classe(k++)).value().size()); },
        [&] { rows -= load.load(classe(j++), false); });
    check(rows == 0, "same rows read");
    bench::line("the rows of one class from the year source", read, 3);
    k = j = 0;
    const bench::Turns shown = bench::turns(
        301,
        [&] {
            panel.choisit_origine(k++ % bench::classes());
            rows += panel.nombre_restants();
        },
        [&] { rows -= load.load(classe(j++), true); });
    check(rows == 0, "same rows shown");
    bench::line("the panel's load of one class, grid filled", shown, 3);

    // Each side moves its own 50 pupils back and forth between two classes.
    const QList<qint32> ours = bench::onRoll(bare, 1, moved);
    const QList<qint32> theirs = bench::onRoll(bare, 11, moved);
    BareTransfer transfer(bare);
    int turn = 0;
    int ourTurn = 0;
    const bench::Turns transferred = bench::turns(
        21, [&] { check(transfere_eleves(etat().base_annee, ours, ourTurn++ % 2 ? 30 : 40), "transfer"); },
        [&] { transfer.move(theirs, turn++ % 2 ? 50 : 60); });
    bench::line("a transfer of 50 pupils with payments, durable", transferred, 1.5);

    sqlite3_close(bare);
    ferme_base_ou_quitte();
    return 0;
}
