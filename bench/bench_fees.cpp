// The fees and advances windows' opening on the large year: its data work (the class
// lists, the class rows, the first class's pupils, the recapitulation) beside
// bare SQLite running the same statements, and the whole window opened with
// its first class listed beside a bare Qt window filled by the same reads.

#include "large_year.h"

#include "fees/situation.h"
#include "fees/windows/Sit_Soc.h"
#include "fees/windows/profils.h"
#include "frame/connexion_annee.h"
#include "platform/windows/modal.h"
#include "platform/windows/style.h"
#include "platform/windows/text_fit.h"
#include "shared/etat.h"
#include "shared/listes.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <vector>

namespace {

// The statements the opening runs, in its order; ? is the first class.
const char* const listes =
    "select denom, a_denom, num, ordre, nombre from DIVISIONS where nombre > 0 order by cycle, ordre, num";
const char* const classes =
    "SELECT Num, denom, a_denom, long_denom, Nombre, Cycle, niveau, ordre, total_versem, total_avance "
    "FROM DIVISIONS ORDER BY Cycle, ordre, Num";
const char* const eleves =
    "SELECT Num, classe, insc, matricule, nom, prenom, a_Nom, a_Prenom, lieu, a_lieu, naiss, sexe, q, entree, "
    "sortie, Sortie_bis, motif_sortie, num_sortie, telephone1, telephone2, pere, mere, prof_p, prof_m, adresse1, "
    "adresse2, Obs, ech1, ech2, ech3, ech4, ech5, ech6, ech7, ech8, ech9, ech10, ech11, ech12, total_versem, "
    "total_avance FROM EFFECTIF WHERE classe = ? AND sortie = '-' ORDER BY nom, prenom, Num";
const char* const recap =
    "SELECT Cycle, sum(CAST(round(montant * 100) AS INTEGER)) FROM Frais_Scol WHERE Cycle IN (1, 2, 3) "
    "GROUP BY Cycle";
const char* const recapAvances =
    "SELECT Cycle, sum(CAST(round(montant * 100) AS INTEGER)) FROM F_Avances WHERE Cycle IN (1, 2, 3) "
    "GROUP BY Cycle";

struct Bare {
    sqlite3* db = nullptr;
    std::vector<sqlite3_stmt*> statements;
    // The rows as a Qt program holds them at the least: texts as QString.
    std::vector<std::vector<QVariant>> rows;
};

std::vector<std::vector<QVariant>> readAll(sqlite3_stmt* s)
{
    std::vector<std::vector<QVariant>> rows;
    while (sqlite3_step(s) == SQLITE_ROW) {
        std::vector<QVariant> row;
        for (int i = 0; i < sqlite3_column_count(s); ++i) {
            switch (sqlite3_column_type(s, i)) {
            case SQLITE_TEXT:
                row.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                                                   sqlite3_column_bytes(s, i)));
                break;
            case SQLITE_INTEGER:
                row.emplace_back(qint64(sqlite3_column_int64(s, i)));
                break;
            case SQLITE_FLOAT:
                row.emplace_back(sqlite3_column_double(s, i));
                break;
            default:
                row.emplace_back();
            }
        }
        rows.push_back(std::move(row));
    }
    sqlite3_reset(s);
    return rows;
}

// The four reads, prepared once as the program's engine keeps its statements.
struct Lectures {
    std::vector<std::vector<QVariant>> listes, classes, eleves, recap;
};

// The opening reads the lists, the classes and the first class's pupils; the
// recapitulation is read when it is asked for.
Lectures bareReads(sqlite3* db, bool avecRecap, Sorte sorte = Sorte::Frais)
{
    static sqlite3_stmt* s[5] = {bench::prepare(db, listes), bench::prepare(db, classes),
                                 bench::prepare(db, eleves), bench::prepare(db, recap),
                                 bench::prepare(db, recapAvances)};
    Lectures l;
    l.listes = readAll(s[0]);
    l.classes = readAll(s[1]);
    sqlite3_bind_int64(s[2], 1, l.listes.front()[2].toLongLong());
    l.eleves = readAll(s[2]);
    if (avecRecap)
        l.recap = readAll(s[sorte == Sorte::Frais ? 3 : 4]);
    return l;
}

void programReads(Sorte sorte)
{
    QStringList noms, numeros;
    bench::check(charge_liste_classes(noms, numeros, true), "lists");
    platform::Result<std::vector<LigneClasse>> lignes = lignes_classes(etat().base_annee, sorte, numeros);
    bench::check(lignes.status(), "classes");
    bench::check(eleves_situation(etat().base_annee, sorte, lignes.value().front().Num, false).status(), "pupils");
    bench::check(recapitulatif(etat().base_annee, sorte).status(), "recapitulation");
}

// A bare Qt window with the same two grids, filled from the same reads:
// the payments' totals or the advances'.
void bareWindow(sqlite3* db, Sorte sorte = Sorte::Frais)
{
    const Lectures l = bareReads(db, false, sorte);
    const bool avances = sorte == Sorte::Avance;
    QDialog w;
    w.resize(786, 524);
    auto* classesGrid = new QTableWidget(int(l.listes.size()), 4, &w);
    auto* pupilsGrid = new QTableWidget(int(l.eleves.size()), 5, &w);
    classesGrid->setGeometry(8, 112, 265, 360);
    pupilsGrid->setGeometry(281, 112, 495, 360);
    for (int r = 0; r < int(l.listes.size()); ++r) {
        const std::vector<QVariant>& c = l.classes[size_t(r)];
        classesGrid->setItem(r, 0, new QTableWidgetItem(QLatin1Char(' ') + c[1].toString()));
        classesGrid->setItem(r, 1, new QTableWidgetItem(c[4].toString()));
        classesGrid->setItem(r, 2, new QTableWidgetItem(c[avances ? 9 : 8].toString()));
        classesGrid->setItem(r, 3, new QTableWidgetItem(c[9].toString()));
    }
    for (int r = 0; r < int(l.eleves.size()); ++r) {
        const std::vector<QVariant>& e = l.eleves[size_t(r)];
        pupilsGrid->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
        pupilsGrid->setItem(r, 1, new QTableWidgetItem(e[4].toString()));
        pupilsGrid->setItem(r, 2, new QTableWidgetItem(e[5].toString()));
        pupilsGrid->setItem(r, 3, new QTableWidgetItem(e[18].toString()));
        pupilsGrid->setItem(r, 4, new QTableWidgetItem(e[avances ? 40 : 39].toString()));
    }
    w.show();
    QApplication::processEvents();
}

void programWindow(const ProfilSituation& profil = profil_frais())
{
    auto* w = new Sit_Soc(profil);
    w->show();
    QApplication::processEvents();
    delete w;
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
    QTemporaryDir dir;
    const QString file = bench::layLargeYear(dir.path(), {.advances = true});
    etat().annee_ouverte = 1;
    etat().langue = -1;
    ouvre_base_annee();
    recompte_effectifs();
    sqlite3* bare = bench::bareOpen(QFile::encodeName(file), SQLITE_OPEN_READONLY);

    bench::line("fees opening's reads: lists, classes, pupils, recap",
                bench::turns(
                    41, [] { programReads(Sorte::Frais); }, [bare] { (void)bareReads(bare, true); }),
                3.0);

    // A first window of each kind draws its fonts and styles once; not timed.
    programWindow();
    bareWindow(bare);
    const bench::Turns window = bench::turns(
        21, [] { programWindow(); }, [bare] { bareWindow(bare); });
    bench::line("fees window opened, first class listed", window, 3.0);
    std::printf("%-56s %9.2f ms   (target under 100 ms)\n", "  the whole opening", window.ours);

    // The advances window: the same window and reads by its profile.
    bench::line(
        "advances opening's reads: lists, classes, pupils, recap",
        bench::turns(
            41, [] { programReads(Sorte::Avance); }, [bare] { (void)bareReads(bare, true, Sorte::Avance); }),
        3.0);
    bench::line("advances window opened, first class listed",
                bench::turns(
                    21, [] { programWindow(profil_avances()); }, [bare] { bareWindow(bare, Sorte::Avance); }),
                3.0);

    sqlite3_close(bare);
    ferme_base_ou_quitte();
    return 0;
}
