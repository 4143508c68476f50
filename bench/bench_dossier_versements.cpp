// Times the dossier's payment panel on the large school year: the list of a
// pupil's payments as each display of him loads it, beside bare SQLite's
// indexed query of his rows shown in a bare Qt grid; and a new payment from
// the dossier, the reload of the pupil before it and the list after it
// included, beside bare SQLite doing the same reads and the row and both
// totals in one durable transaction.

#include "large_year.h"

#include "fees/moteur_versements.h"
#include "fees/windows/VersementsDossier.h"
#include "frame/connexion_annee.h"
#include "platform/msgbox.h"
#include "platform/windows/text_fit.h"
#include "register/windows/maj.h"
#include "shared/etat.h"

#include <QApplication>
#include <QDate>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include <sqlite3.h>

using bench::check;
using bench::prepare;

namespace {

constexpr qint32 eleve = 242;  // on the roll (one in twenty is struck off)
qint32 classe = 0;

void stepAll(sqlite3_stmt* s)
{
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(s); ++c)
            (void)sqlite3_column_text(s, c);
    }
    sqlite3_reset(s);
}

// 150050 as "1 500.50".
QString grouped(double amount)
{
    QString digits = QString::number(amount, 'f', 2);
    for (qsizetype at = digits.indexOf(QLatin1Char('.')) - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(' '));
    return digits;
}

// The pupil's payments as the panel shows them: number, date, amount, object.
std::vector<std::array<QString, 4>> bareRows(sqlite3* db, double& sum)
{
    static sqlite3_stmt* s =
        prepare(db, "SELECT Num_recu, Date, montant, Objet FROM Frais_Scol WHERE num_eleve = ? ORDER BY Num_recu");
    std::vector<std::array<QString, 4>> rows;
    sum = 0;
    sqlite3_bind_int(s, 1, eleve);
    while (sqlite3_step(s) == SQLITE_ROW) {
        const double amount = sqlite3_column_double(s, 2);
        sum += amount;
        const QDate date =
            QDate::fromString(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1))),
                              QStringLiteral("yyyy-MM-dd"));
        rows.push_back(
            {QString::number(sqlite3_column_int64(s, 0)), date.toString(QStringLiteral("dd/MM/yyyy")),
             grouped(amount),
             QLatin1Char(' ') + QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 3)))});
    }
    sqlite3_reset(s);
    return rows;
}

// The same rows in a grid of four columns: emptied, then one row a payment,
// each text made to fit its column, the last row current, the total under it.
void bareGrid(sqlite3* db)
{
    static QTableWidget* grid = [] {
        auto* g = new QTableWidget(1, 4);
        g->resize(360, 150);
        return g;
    }();
    static QLabel* total = new QLabel;
    grid->setRowCount(1);
    for (int c = 0; c < 4; ++c)
        grid->setItem(0, c, new QTableWidgetItem);
    total->clear();
    double sum = 0;
    const std::vector<std::array<QString, 4>> rows = bareRows(db, sum);
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(rows[size_t(r)][size_t(c)]);
            QFont f = grid->font();
            while (f.pixelSize() > 6 && QFontMetrics(f).horizontalAdvance(item->text()) > grid->columnWidth(c) - 8)
                f.setPixelSize(f.pixelSize() - 1);
            item->setFont(f);
            grid->setItem(r, c, item);
        }
    }
    total->setText(grouped(sum));
    grid->setCurrentCell(int(rows.size()) - 1, 0);
}

// The reload's reads, the receipt number, the row and both totals, then the list.
void barePayment(sqlite3* db)
{
    static sqlite3_stmt* roll =
        prepare(db, "SELECT Num FROM EFFECTIF WHERE classe = ? AND sortie = '-' ORDER BY nom, prenom, Num");
    static sqlite3_stmt* pupil = prepare(db, "SELECT * FROM EFFECTIF WHERE Num = ?");
    static sqlite3_stmt* division = prepare(db, "SELECT * FROM DIVISIONS WHERE Num = ?");
    static sqlite3_stmt* next = prepare(db, "SELECT max(Num_recu) FROM Frais_Scol");
    static sqlite3_stmt* add = prepare(db,
                                       "INSERT INTO Frais_Scol (Num_recu, num_eleve, num_classe, Cycle, Date, "
                                       "montant, Objet) VALUES (?, ?, ?, 1, '2023-12-01', 1500.5, 'Mensualité')");
    static sqlite3_stmt* pupilTotal =
        prepare(db, "UPDATE EFFECTIF SET total_versem = total_versem + 1500.5 WHERE Num = ?");
    static sqlite3_stmt* classTotal =
        prepare(db, "UPDATE DIVISIONS SET total_versem = total_versem + 1500.5 WHERE Num = ?");
    sqlite3_bind_int(roll, 1, classe);
    stepAll(roll);
    sqlite3_bind_int(pupil, 1, eleve);
    stepAll(pupil);
    sqlite3_bind_int(division, 1, classe);
    stepAll(division);
    sqlite3_step(next);
    const sqlite3_int64 recu = sqlite3_column_int64(next, 0) + 1;
    sqlite3_reset(next);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_bind_int64(add, 1, recu);
    sqlite3_bind_int(add, 2, eleve);
    sqlite3_bind_int(add, 3, classe);
    sqlite3_step(add);
    sqlite3_reset(add);
    sqlite3_bind_int(pupilTotal, 1, eleve);
    sqlite3_step(pupilTotal);
    sqlite3_reset(pupilTotal);
    sqlite3_bind_int(classTotal, 1, classe);
    sqlite3_step(classTotal);
    sqlite3_reset(classTotal);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    bareGrid(db);
}

}  // namespace

int main(int argc, char** argv)
{
    bench::offscreenUnlessNamed();
    bench::readScale(argc, argv);
    QApplication app(argc, argv);
    // Labels fit their texts as the program's do.
    platform::installTextFitting();
    const bench::OpenedYear year;
    classe = bench::classOf(eleve);
    EtatPartage& e = etat();
    sqlite3* bare = year.bare;
    // The success box answered at once.
    platform::setMessageBoxPresenter([](const platform::MessageBoxRequest& r) { return r.answers().first(); });

    VersementsDossier* panneau = nullptr;
    definit_panneau_versements(
        [&panneau](const PlaceVersements& place, const CrochetsDossier& crochets, ProfilVolet) {
            auto p = std::make_unique<VersementsDossier>(place, crochets);
            panneau = p.get();
            return p;
        });
    e.classe_courante = classe;
    e.eleve_courant = -1;
    std::optional<maj::Ouverture> o = maj::ouverture();
    if (!o)
        check(platform::makeError(0, QStringLiteral("the class is empty")), "class");
    o->position = std::size_t(std::find(o->liste.begin(), o->liste.end(), eleve) - o->liste.begin());
    maj fenetre(std::move(*o));
    if (!panneau)
        check(platform::makeError(0, QStringLiteral("no payment panel")), "panel");

    bench::line("charge_versements of one pupil, in its grid",
                bench::turns(
                    201, [&] { panneau->charge_versements(eleve); }, [bare] { bareGrid(bare); }),
                2);

    // The same rows read and formatted without the grid, to tell the read from the display.
    bench::line(
        "  its rows read and formatted, without the grid",
        bench::turns(
            201,
            [] {
                check(versements_montres(etat().base_annee, Sorte::Frais, eleve, QStringLiteral("### ###.00"))
                          .status(),
                      "read");
            },
            [bare] {
                double sum = 0;
                (void)bareRows(bare, sum);
            }),
        2);

    auto* montant = fenetre.findChild<QLineEdit*>(QStringLiteral("Text11_1"));
    auto* objet = fenetre.findChild<QLineEdit*>(QStringLiteral("Text11_2"));
    const bench::Turns pay = bench::turns(
        41,
        [&] {
            panneau->nouvelle_saisie();
            montant->setText(QStringLiteral("1500.50"));
            objet->setText(QStringLiteral("Mensualité"));
            panneau->enregistre_versement();
            if (etat().retour == 8)
                check(platform::makeError(0, QStringLiteral("payment refused")), "payment");
            panneau->panneau_saisie()->hide();
        },
        [bare] { barePayment(bare); });
    bench::line("new payment from the dossier, reload and list included, durable", pay, 1.5);

    sqlite3_close(bare);
    ferme_base_ou_quitte();
    return 0;
}
