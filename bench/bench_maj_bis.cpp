// Times the read-only dossier's load on the large school year, for a pupil
// who left: the empty-year check, the pupil and his class, his place among
// the year's pupils by two counts, and his payments as the dossier's payment
// panel lists them; beside bare SQLite's same reads (the check, the two
// counts, the pupil's row, his class's row) and his payments shown in a bare
// Qt grid.

#include "bare_payments.h"
#include "large_year.h"
#include "turns.h"

#include "fees/windows/VersementsDossier.h"
#include "frame/connexion_annee.h"
#include "platform/windows/style.h"
#include "platform/windows/text_fit.h"
#include "register/windows/Maj_Bis.h"
#include "shared/etat.h"

#include <QApplication>

#include <sqlite3.h>

using bench::check;
using bench::prepare;

namespace {

constexpr qint32 eleve = 240;  // struck off (one pupil in twenty)

void stepAll(sqlite3_stmt* s)
{
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(s); ++c)
            (void)sqlite3_column_text(s, c);
    }
    sqlite3_reset(s);
}

void bareLoad(sqlite3* db)
{
    static sqlite3_stmt* presents = prepare(db, "SELECT EXISTS (SELECT 1 FROM PRESENTS)");
    static sqlite3_stmt* pupil = prepare(db, "SELECT * FROM EFFECTIF WHERE Num = ?");
    static sqlite3_stmt* division = prepare(db, "SELECT * FROM DIVISIONS WHERE Num = ?");
    static sqlite3_stmt* rank = prepare(db, "SELECT COUNT(*) FROM EFFECTIF WHERE Num <= ?");
    static sqlite3_stmt* count = prepare(db, "SELECT COUNT(*) FROM EFFECTIF");
    stepAll(presents);
    sqlite3_bind_int(pupil, 1, eleve);
    sqlite3_step(pupil);
    const int classe = sqlite3_column_int(pupil, 1);
    for (int c = 0; c < sqlite3_column_count(pupil); ++c)
        (void)sqlite3_column_text(pupil, c);
    sqlite3_reset(pupil);
    sqlite3_bind_int(division, 1, classe);
    stepAll(division);
    sqlite3_bind_int(rank, 1, eleve);
    stepAll(rank);
    stepAll(count);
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
    sqlite3* bare = year.bare;

    VersementsDossier* panneau = nullptr;
    definit_panneau_versements(
        [&panneau](const PlaceVersements& place, const CrochetsDossier& crochets, ProfilVolet profil) {
            auto p = std::make_unique<VersementsDossier>(
                place, crochets, profil == ProfilVolet::Lecture ? panneau_dossier_lecture() : panneau_dossier());
            panneau = p.get();
            return p;
        });
    etat().eleve_courant = eleve;
    std::optional<DossierLu> premier = Maj_Bis::ouverture();
    if (!premier || premier->fiche.sortie == QStringLiteral("-"))
        check(platform::makeError(0, QStringLiteral("no pupil who left")), "pupil");
    Maj_Bis fenetre(std::move(*premier));
    if (!panneau)
        check(platform::makeError(0, QStringLiteral("no payment panel")), "panel");

    const auto [load, bareRows] = bench::turns(
        201,
        [&] {
            etat().eleve_courant = eleve;
            if (!Maj_Bis::ouverture())
                check(platform::makeError(0, QStringLiteral("not loaded")), "load");
            panneau->charge_versements(eleve);
        },
        [bare] { bareLoad(bare); });
    const QByteArray what = "Maj_Bis load of a pupil who left among " + bench::count(bench::pupils()) +
                            ": counts, pupil, payments shown";
    bench::line(what.constData(), bench::Turns{load, bareRows}, 3);

    sqlite3_close(bare);
    ferme_base_ou_quitte();
    return 0;
}
