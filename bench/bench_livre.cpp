// Times the book of receipts and expenses on a year with its advances and a
// large book (200 agents, 50,000 movements): first the main window's command
// "Recettes/Dépenses" up to the book's window (its guards ask whether the
// year has a payment or an advance), beside bare SQLite's two EXISTS; then
// the loads of one month and of the
// whole year (five tabs with their names joined, carried-forward sums, exact
// totals, credit, debit and balance), beside bare SQLite running the same five
// joined selects and five sums, each row read into its typed values and the
// tabs summed. Then the same books made into every cell and box the window
// shows, beside the bare reads making the same cell texts by hand. Last, the
// whole year's book shown in the window (its five grids filled, every text
// fitted to its cell, the boxes and totals, drawn), beside the bare reads
// filling five bare QTableWidgets of the same columns with the same texts.

#include "large_year.h"
#include "turns.h"

#include "accounts/livre.h"
#include "accounts/windows/FRecette.h"
#include "frame/commandes.h"
#include "frame/connexion_annee.h"
#include "platform/window_registry.h"
#include "platform/windows/input_box.h"
#include "platform/windows/style.h"
#include "platform/windows/text_fit.h"
#include "report/report_memory.h"
#include "shared/etat.h"
#include "shared/listes.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QStringList>
#include <QTableView>

#include <sqlite3.h>

#include <memory>
#include <vector>

using bench::check;

namespace {

// The loads, and with `shown` every cell and box made as the window shows them.
size_t ourBook(const QString& debut, const QString& fin, bool shown)
{
    const platform::Result<LivreCaisse> l = charge_livre(etat().base_annee, debut, fin);
    check(l.status(), "book");
    if (!shown)
        return size_t(l.value().solde() < platform::Money());
    size_t cells = 0;
    for (const Onglet o : onglets_livre) {
        const OngletLivre& tab = l.value().de(o);
        int n = 0;
        for (const LigneLivre& ligne : tab.lignes)
            cells += size_t(cellules_livre(o, ligne, ++n).size());
        cells += size_t(texte_non_nul_livre(tab.report).size() + texte_non_nul_livre(tab.somme).size() +
                        texte_non_nul_livre(tab.total()).size());
    }
    cells += size_t(texte_non_nul_livre(l.value().credit()).size() +
                    texte_non_nul_livre(l.value().debit()).size() + texte_non_nul_livre(l.value().solde()).size());
    return cells;
}

// The same selects and sums, prepared once.
struct Bare {
    sqlite3* db = nullptr;
    sqlite3_stmt* rows[5] = {};
    sqlite3_stmt* sums[5] = {};
};

struct BareRow {
    QString date, nom, prenom, quatrieme;
    double montant;
    int key;
    bool found;
};

QString textOf(sqlite3_stmt* s, int c)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)));
}

// The cells of a row made by hand: number, date turned round, names, the
// fourth column, the amount at two decimals.
size_t bareCells(const BareRow& r, int n)
{
    const QString date =
        r.date.mid(8, 2) + QLatin1Char('/') + r.date.mid(5, 2) + QLatin1Char('/') + r.date.left(4);
    const QString cells[6] = {QStringLiteral("  ") + QString::number(n),
                              date,
                              QLatin1Char(' ') + r.nom,
                              QLatin1Char(' ') + r.prenom,
                              r.quatrieme,
                              QString::number(r.montant, 'f', 2) + QLatin1Char(' ')};
    size_t size = 0;
    for (const QString& c : cells)
        size += size_t(c.size());
    return size;
}

size_t bareBook(Bare& b, const QByteArray& debut, const QByteArray& fin, bool shown)
{
    size_t rows = 0;
    double credit = 0, debit = 0;
    for (int t = 0; t < 5; ++t) {
        sqlite3_stmt* sum = b.sums[t];
        sqlite3_bind_text(sum, 1, debut.constData(), -1, SQLITE_STATIC);
        double report = 0;
        if (sqlite3_step(sum) == SQLITE_ROW)
            report = double(sqlite3_column_int64(sum, 0)) / 100;
        sqlite3_reset(sum);

        sqlite3_stmt* s = b.rows[t];
        sqlite3_bind_text(s, 1, debut.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 2, fin.constData(), -1, SQLITE_STATIC);
        std::vector<BareRow> list;
        double total = report;
        while (sqlite3_step(s) == SQLITE_ROW) {
            list.push_back({textOf(s, 0), textOf(s, 3), textOf(s, 4), textOf(s, 5), sqlite3_column_double(s, 1),
                            sqlite3_column_int(s, 2), sqlite3_column_type(s, 2) != SQLITE_NULL});
            total += list.back().montant;
        }
        sqlite3_reset(s);
        rows += list.size();
        if (shown) {
            int n = 0;
            for (const BareRow& r : list)
                rows += bareCells(r, ++n) > 0;
        }
        if (t == 0 || t == 2)
            credit += total;
        else if (t > 2)
            debit += total;
    }
    return rows + size_t(credit - debit < 0);
}

// A tab's rows as a bare table model: each cell's text made when the view
// asks for it (number, date, names, the fourth column, the amount, aligned
// as the window's columns), as Qt shows a long list.
class BareModel : public QAbstractTableModel {
public:
    std::vector<BareRow> rows;

    void reset(std::vector<BareRow> r)
    {
        beginResetModel();
        rows = std::move(r);
        endResetModel();
    }
    int rowCount(const QModelIndex& = {}) const override { return int(rows.size()); }
    int columnCount(const QModelIndex& = {}) const override { return 6; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::TextAlignmentRole)
            return index.column() == 5 ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignCenter);
        if (role != Qt::DisplayRole)
            return {};
        const BareRow& r = rows[size_t(index.row())];
        switch (index.column()) {
        case 0:
            return QStringLiteral("  ") + QString::number(index.row() + 1);
        case 1:
            return r.date.mid(8, 2) + QLatin1Char('/') + r.date.mid(5, 2) + QLatin1Char('/') + r.date.left(4);
        case 2:
            return QLatin1Char(' ') + r.nom;
        case 3:
            return QLatin1Char(' ') + r.prenom;
        case 4:
            return r.quatrieme;
        default:
            return QString::number(r.montant, 'f', 2) + QLatin1Char(' ');
        }
    }
};

// Five bare views of the window's columns in a window of its size, over the
// same reads.
struct BareWindow {
    QWidget window;
    BareModel models[5];
    QTableView* views[5];

    BareWindow()
    {
        window.resize(792, 584);
        for (int t = 0; t < 5; ++t) {
            views[t] = new QTableView(&window);
            views[t]->setModel(&models[t]);
            views[t]->setGeometry(16, 120, 776, 186);
        }
        window.show();
        QApplication::processEvents();
    }

    void fill(Bare& b, const QByteArray& debut, const QByteArray& fin)
    {
        for (int t = 0; t < 5; ++t) {
            sqlite3_stmt* sum = b.sums[t];
            sqlite3_bind_text(sum, 1, debut.constData(), -1, SQLITE_STATIC);
            (void)sqlite3_step(sum);
            sqlite3_reset(sum);
            sqlite3_stmt* s = b.rows[t];
            sqlite3_bind_text(s, 1, debut.constData(), -1, SQLITE_STATIC);
            sqlite3_bind_text(s, 2, fin.constData(), -1, SQLITE_STATIC);
            std::vector<BareRow> list;
            while (sqlite3_step(s) == SQLITE_ROW)
                list.push_back({textOf(s, 0), textOf(s, 3), textOf(s, 4), textOf(s, 5),
                                sqlite3_column_double(s, 1), sqlite3_column_int(s, 2),
                                sqlite3_column_type(s, 2) != SQLITE_NULL});
            sqlite3_reset(s);
            models[t].reset(std::move(list));
            views[t]->selectRow(0);
        }
        QApplication::processEvents();
    }
};

}  // namespace

int main(int argc, char** argv)
{
    bench::readScale(argc, argv);
    // As the program starts; both sides run in this process, with its allocator.
    platform::keepFreedMemoryForPrints();
    bench::offscreenUnlessNamed();
    QApplication app(argc, argv);
    platform::installProgramStyle();
    platform::installTextFitting();
    const bench::OpenedYear year({.advances = true, .largeBook = true});
    remplit_jours();

    Bare b;
    b.db = year.bare;
    const char* const pupils =
        "SELECT t.Date, t.montant, e.Num, e.nom, e.prenom, c.denom FROM %1 t "
        "LEFT JOIN EFFECTIF e ON e.Num = t.num_eleve "
        "LEFT JOIN DIVISIONS c ON c.Num = t.num_classe "
        "WHERE t.Date >= ? AND t.Date <= ? ORDER BY t.Date, t.Num_recu";
    const char* const agents =
        "SELECT t.Date, t.montant, a.Num, a.nom, a.prenom, %2 FROM %1 t "
        "LEFT JOIN Agents a ON a.Num = t.num_agent "
        "WHERE %3t.Date >= ? AND t.Date <= ? ORDER BY t.Date, t.Num";
    const QString selects[5] = {
        QString::fromLatin1(pupils).arg(QStringLiteral("Frais_Scol")),
        QString::fromLatin1(pupils).arg(QStringLiteral("F_Avances")),
        QString::fromLatin1(agents).arg(QStringLiteral("Recettes"), QStringLiteral("a.q"), QString()),
        QString::fromLatin1(agents).arg(QStringLiteral("Depenses"), QStringLiteral("t.ref"),
                                        QStringLiteral("t.contrepartie = 1 AND ")),
        QString::fromLatin1(agents).arg(QStringLiteral("Depenses"), QStringLiteral("t.ref"),
                                        QStringLiteral("t.contrepartie = 0 AND ")),
    };
    const char* const sum = "SELECT sum(CAST(round(t.montant * 100) AS INTEGER)) FROM %1 t WHERE %2t.Date < ?";
    const QString sums[5] = {
        QString::fromLatin1(sum).arg(QStringLiteral("Frais_Scol"), QString()),
        QString::fromLatin1(sum).arg(QStringLiteral("F_Avances"), QString()),
        QString::fromLatin1(sum).arg(QStringLiteral("Recettes"), QString()),
        QString::fromLatin1(sum).arg(QStringLiteral("Depenses"), QStringLiteral("t.contrepartie = 1 AND ")),
        QString::fromLatin1(sum).arg(QStringLiteral("Depenses"), QStringLiteral("t.contrepartie = 0 AND ")),
    };
    for (int t = 0; t < 5; ++t) {
        b.rows[t] = bench::prepare(b.db, selects[t].toUtf8().constData());
        b.sums[t] = bench::prepare(b.db, sums[t].toUtf8().constData());
    }

    // The click on "Recettes/Dépenses" until the book's window would show:
    // its guards, whether the year has a payment, then an advance.
    {
        int opened = 0;
        platform::registerWindow(QStringLiteral("FRecette"), [&opened] { ++opened; });
        sqlite3_stmt* exists[2] = {bench::prepare(b.db, "SELECT EXISTS (SELECT 1 FROM Frais_Scol)"),
                                   bench::prepare(b.db, "SELECT EXISTS (SELECT 1 FROM F_Avances)")};
        int found = 0;
        bench::resetPeak();
        const bench::Turns t = bench::turns(
            21, [] { (void)execute_commande(QStringLiteral("mnu_recette"), {}); },
            [&] {
                for (sqlite3_stmt* s : exists) {
                    if (sqlite3_step(s) == SQLITE_ROW)
                        found += sqlite3_column_int(s, 0);
                    sqlite3_reset(s);
                }
            });
        check(opened == 21 && found == 42, "the book's window reached");
        bench::line("the command \"Recettes/Dépenses\" up to the book's window", t, 2, "bare SQLite EXISTS");
        for (sqlite3_stmt* s : exists)
            sqlite3_finalize(s);
        platform::unregisterWindow(QStringLiteral("FRecette"));
    }

    struct Periode {
        const char* what;
        QString debut, fin;
        int count;
    };
    const Periode periodes[2] = {
        {"one month", QStringLiteral("2023-11-01"), QStringLiteral("2023-11-30"), 21},
        {"the whole year", QStringLiteral("2023-09-01"), QStringLiteral("2024-08-31"), 7},
    };
    for (const bool shown : {false, true}) {
        for (const Periode& p : periodes) {
            const QByteArray debut = p.debut.toUtf8();
            const QByteArray fin = p.fin.toUtf8();
            if (!shown) {
                const platform::Result<LivreCaisse> l = charge_livre(etat().base_annee, p.debut, p.fin);
                check(l.status(), "book");
                size_t rows = 0;
                for (const Onglet o : onglets_livre)
                    rows += l.value().de(o).lignes.size();
                check(bareBook(b, debut, fin, false) >= rows, "the same rows");
                std::printf("%s to %s: %zu rows\n", debut.constData(), fin.constData(), rows);
            }
            const auto [ours, bare] = bench::turns(
                p.count, [&p, shown] { (void)ourBook(p.debut, p.fin, shown); },
                [&, shown] { (void)bareBook(b, debut, fin, shown); });
            const QByteArray what = QByteArray("the book of ") + p.what + (shown ? ", shown" : ", loaded");
            bench::line(what.constData(), bench::Turns{ours, bare}, 3);
        }
    }

    // The whole year in the window as the user first asks for it: from the
    // date panel's period to the book drawn, on a window just opened (opened,
    // and closed after, untimed).
    {
        etat().langue = -1;
        etat().annee_courante = 2023;
        const Periode& annee = periodes[1];
        const QByteArray debut = annee.debut.toUtf8();
        const QByteArray fin = annee.fin.toUtf8();
        std::unique_ptr<FRecette> livre;
        std::unique_ptr<BareWindow> nu;
        const auto ouvre = [&] {
            livre.reset();
            nu.reset();
            livre = std::make_unique<FRecette>();
            livre->show();
            livre->findChild<platform::InputBox*>(QStringLiteral("Text1_1"))
                ->setText(QStringLiteral("01/09/2023"));
            livre->findChild<platform::InputBox*>(QStringLiteral("Text1_2"))
                ->setText(QStringLiteral("31/08/2024"));
            QApplication::processEvents();
            nu = std::make_unique<BareWindow>();
        };
        const bench::Turns t = bench::turns(
            5,
            [&] {
                check(livre->valide_periode(), "the book shown");
                QApplication::processEvents();
            },
            [&] { nu->fill(b, debut, fin); }, ouvre);
        livre.reset();
        nu.reset();
        bench::line("the book of the whole year in the window, grids filled", t, 1.5, "bare QTableViews");
        std::printf("%-56s %9.2f ms   (target under 1000 ms)\n", "  the whole year's book shown", t.ours);
    }

    for (int t = 0; t < 5; ++t) {
        sqlite3_finalize(b.rows[t]);
        sqlite3_finalize(b.sums[t]);
    }
    sqlite3_close(b.db);
    ferme_base_ou_quitte();
    return 0;
}
