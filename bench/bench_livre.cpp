// Times the book of receipts and expenses on a year with its advances and a
// large book (200 agents, 50,000 movements): first the main window's command
// "Recettes/Dépenses" up to the book's window (its guards ask whether the
// year has a payment or an advance), beside bare SQLite's two EXISTS; then
// the loads of one month and of the whole year (five tabs read in the order
// of their date indexes, the names of the pupils and classes or of the
// agents read once, carried-forward sums, exact totals, credit, debit and
// balance), beside bare SQLite running the same selects and sums, each row
// read into its typed values with its names and the tabs summed. Then the
// same books made into every cell and box the window shows, beside the bare
// reads making the same cell texts by hand. Last, the whole year's book
// shown in the window (its five grids given their rows, the rows drawn made
// into fitted cells, the boxes and totals, drawn), beside the bare reads
// shown in five bare QTableViews over models that make the same texts.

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

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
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

// The same selects and sums, prepared once: each tab's rows in its index's
// order and its carried-forward sum; the names of the pupils and classes, or
// of the agents, read once when a tab of theirs has a row.
struct Bare {
    sqlite3* db = nullptr;
    sqlite3_stmt* rows[5] = {};
    sqlite3_stmt* sums[5] = {};
    sqlite3_stmt* pupils = nullptr;
    sqlite3_stmt* classes = nullptr;
    sqlite3_stmt* agents = nullptr;
};

QString textOf(sqlite3_stmt* s, int c)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)));
}

// Places by number, as the program holds them: a table from the lowest
// number to the highest, filled once every number is read.
class BareTable {
public:
    void insert(qint64 num, qint32 place) { read_.push_back({num, place}); }
    void fill()
    {
        if (read_.empty())
            return;
        qint64 low = read_.front().first, high = low;
        for (const auto& r : read_) {
            low = std::min(low, r.first);
            high = std::max(high, r.first);
        }
        // The large year's numbers run from one without gaps, as the
        // program's table asks of them.
        check(quint64(high - low) < quint64(4 * read_.size() + 1024), "numbers close enough for a table");
        base_ = low;
        table_.assign(size_t(high - low + 1), -1);
        for (const auto& [num, place] : read_)
            table_[size_t(num - low)] = place;
        read_.clear();
    }
    qint32 value(qint64 num) const
    {
        const quint64 i = quint64(num) - quint64(base_);
        return i < table_.size() ? table_[size_t(i)] : -1;
    }

private:
    std::vector<std::pair<qint64, qint32>> read_;
    std::vector<qint32> table_;
    qint64 base_ = 0;
};

// What the rows of a book name, each held once: the pupils, the agents
// (their places by number), the texts (dates, class names, categories,
// objects) and each class's name among them.
struct BareNames {
    struct Person {
        QString nom, prenom;
        qint32 q;  // agents: the category's text, -1 none
    };
    std::vector<Person> people[2];  // pupils, agents
    BareTable places[2];
    bool read[2] = {};
    std::vector<QString> texts;
    BareTable classes;

    qint32 text(QString t)
    {
        texts.push_back(std::move(t));
        return qint32(texts.size() - 1);
    }
    void add(int kind, qint64 key, Person p)
    {
        places[kind].insert(key, qint32(people[kind].size()));
        people[kind].push_back(std::move(p));
    }
    void readPupils(Bare& b)
    {
        read[0] = true;
        while (sqlite3_step(b.pupils) == SQLITE_ROW)
            add(0, sqlite3_column_int64(b.pupils, 0), {textOf(b.pupils, 1), textOf(b.pupils, 2), -1});
        sqlite3_reset(b.pupils);
        places[0].fill();
        while (sqlite3_step(b.classes) == SQLITE_ROW)
            classes.insert(sqlite3_column_int64(b.classes, 0), text(textOf(b.classes, 1)));
        sqlite3_reset(b.classes);
        classes.fill();
    }
    void readAgents(Bare& b)
    {
        read[1] = true;
        while (sqlite3_step(b.agents) == SQLITE_ROW)
            add(1, sqlite3_column_int64(b.agents, 0),
                {textOf(b.agents, 1), textOf(b.agents, 2),
                 sqlite3_column_type(b.agents, 3) == SQLITE_NULL ? -1 : text(textOf(b.agents, 3))});
        sqlite3_reset(b.agents);
        places[1].fill();
    }
};

// A row as a lean program keeps six hundred thousand: its date, person and
// fourth column by their places among the book's names, its amount.
struct BareRow {
    qint32 date;
    qint32 who;     // -1: gone
    qint32 fourth;  // -1: none
    qint64 cents;
};

// A column's text, kept among the book's texts once for the rows that
// follow each other with it (a day's date, an object).
struct SharedText {
    QByteArray bytes;
    qint32 place = -1;

    qint32 of(sqlite3_stmt* s, int c, BareNames& names)
    {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
        const int n = sqlite3_column_bytes(s, c);
        if (place < 0 || n != bytes.size() || std::memcmp(t, bytes.constData(), size_t(n)) != 0) {
            bytes = QByteArray(t, n);
            place = names.text(QString::fromUtf8(bytes));
        }
        return place;
    }
};

// A tab's rows, the names read when it has one.
std::vector<BareRow> bareRows(Bare& b, int t, const QByteArray& debut, const QByteArray& fin, BareNames& names)
{
    const int kind = t < 2 ? 0 : 1;
    sqlite3_stmt* s = b.rows[t];
    sqlite3_bind_text(s, 1, debut.constData(), -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 2, fin.constData(), -1, SQLITE_STATIC);
    std::vector<BareRow> list;
    SharedText date, ref;
    while (sqlite3_step(s) == SQLITE_ROW) {
        if (!names.read[kind]) {
            if (kind == 0)
                names.readPupils(b);
            else
                names.readAgents(b);
        }
        const qint32 who = names.places[kind].value(sqlite3_column_int64(s, 2));
        const qint32 fourth = kind == 0 ? names.classes.value(sqlite3_column_int64(s, 3))
                              : t == 2  ? (who < 0 ? -1 : names.people[1][size_t(who)].q)
                                        : ref.of(s, 3, names);
        list.push_back({date.of(s, 0, names), who, fourth, sqlite3_column_int64(s, 1)});
    }
    sqlite3_reset(s);
    return list;
}

double bareReport(Bare& b, int t, const QByteArray& debut)
{
    sqlite3_stmt* sum = b.sums[t];
    sqlite3_bind_text(sum, 1, debut.constData(), -1, SQLITE_STATIC);
    double report = 0;
    if (sqlite3_step(sum) == SQLITE_ROW)
        report = double(sqlite3_column_int64(sum, 0)) / 100;
    sqlite3_reset(sum);
    return report;
}

// The cells of a row made by hand: number, date turned round, names, the
// fourth column, the amount at two decimals.
QString bareCell(const BareNames& names, int t, const BareRow& r, int n, int column)
{
    const BareNames::Person* who = r.who < 0 ? nullptr : &names.people[t < 2 ? 0 : 1][size_t(r.who)];
    switch (column) {
    case 0:
        return QStringLiteral("  ") + QString::number(n);
    case 1: {
        const QString& d = names.texts[size_t(r.date)];
        return d.mid(8, 2) + QLatin1Char('/') + d.mid(5, 2) + QLatin1Char('/') + d.left(4);
    }
    case 2:
        return who ? QLatin1Char(' ') + who->nom : QString();
    case 3:
        return who ? QLatin1Char(' ') + who->prenom : QString();
    case 4:
        return r.fourth < 0 ? QString() : names.texts[size_t(r.fourth)];
    default:
        return QString::number(double(r.cents) / 100, 'f', 2) + QLatin1Char(' ');
    }
}

size_t bareBook(Bare& b, const QByteArray& debut, const QByteArray& fin, bool shown)
{
    size_t rows = 0;
    double credit = 0, debit = 0;
    BareNames names;
    for (int t = 0; t < 5; ++t) {
        const double report = bareReport(b, t, debut);
        const std::vector<BareRow> list = bareRows(b, t, debut, fin, names);
        double total = report;
        for (const BareRow& r : list)
            total += double(r.cents) / 100;
        rows += list.size();
        if (shown) {
            int n = 0;
            for (const BareRow& r : list) {
                ++n;
                size_t size = 0;
                for (int c = 0; c < 6; ++c)
                    size += size_t(bareCell(names, t, r, n, c).size());
                rows += size > 0;
            }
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
    const BareNames* names = nullptr;
    int tab = 0;

    void reset(std::vector<BareRow> r, const BareNames* n, int t)
    {
        beginResetModel();
        rows = std::move(r);
        names = n;
        tab = t;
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
        return bareCell(*names, tab, rows[size_t(index.row())], index.row() + 1, index.column());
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
        for (BareModel& m : models)
            m.reset({}, &names, m.tab);
        names = BareNames();
        for (int t = 0; t < 5; ++t) {
            (void)bareReport(b, t, debut);
            models[t].reset(bareRows(b, t, debut, fin, names), &names, t);
            views[t]->selectRow(0);
        }
        QApplication::processEvents();
    }

    BareNames names;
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
    // As the program reads them: no join, in the order of the date indexes.
    const char* const pupils =
        "SELECT t.Date, CAST(round(t.montant * 100) AS INTEGER), t.num_eleve, t.num_classe FROM %1 t "
        "WHERE t.Date >= ? AND t.Date <= ? ORDER BY t.Date, t.Num_recu";
    const char* const agents =
        "SELECT t.Date, CAST(round(t.montant * 100) AS INTEGER), t.num_agent, t.ref FROM %1 t "
        "WHERE %2t.Date >= ? AND t.Date <= ? ORDER BY t.Date, t.Num";
    const QString selects[5] = {
        QString::fromLatin1(pupils).arg(QStringLiteral("Frais_Scol")),
        QString::fromLatin1(pupils).arg(QStringLiteral("F_Avances")),
        QString::fromLatin1(agents).arg(QStringLiteral("Recettes"), QString()),
        QString::fromLatin1(agents).arg(QStringLiteral("Depenses"), QStringLiteral("t.contrepartie = 1 AND ")),
        QString::fromLatin1(agents).arg(QStringLiteral("Depenses"), QStringLiteral("t.contrepartie = 0 AND ")),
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
    b.pupils = bench::prepare(b.db, "SELECT Num, nom, prenom FROM EFFECTIF");
    b.classes = bench::prepare(b.db, "SELECT Num, denom FROM DIVISIONS WHERE denom IS NOT NULL");
    b.agents = bench::prepare(b.db, "SELECT Num, nom, prenom, q FROM Agents");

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
        // Nine turns: with five, the same tree read 1.10 to 1.58 on a
        // machine busy elsewhere.
        const bench::Turns t = bench::turns(
            9,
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
    for (sqlite3_stmt* s : {b.pupils, b.classes, b.agents})
        sqlite3_finalize(s);
    sqlite3_close(b.db);
    ferme_base_ou_quitte();
    return 0;
}
