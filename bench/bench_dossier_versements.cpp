// Times the dossier's payment panel on the large school year: the list of a
// pupil's payments as each display of him loads it, beside bare SQLite's
// indexed query of his rows shown in a bare Qt grid; and a new payment from
// the dossier, the reload of the pupil before it and the list after it
// included, beside bare SQLite doing the same reads and the row and both
// totals in one durable transaction.

#include "bare_payments.h"
#include "large_year.h"

#include "fees/moteur_versements.h"
#include "fees/windows/VersementsDossier.h"
#include "frame/connexion_annee.h"
#include "platform/msgbox.h"
#include "platform/windows/style.h"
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
    bench::barePaymentGrid(db, eleve);
}

}  // namespace

int main(int argc, char** argv)
{
    bench::offscreenUnlessNamed();
    bench::readScale(argc, argv);
    QApplication app(argc, argv);
    // Labels fit their texts as the program's do.
    platform::installProgramStyle();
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

    bench::line(
        "charge_versements of one pupil, in its grid",
        bench::turns(
            201, [&] { panneau->charge_versements(eleve); }, [bare] { bench::barePaymentGrid(bare, eleve); }),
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
                (void)bench::barePaymentRows(bare, eleve, sum);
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
