// Builds a large school year through the data layer and times its shared
// reads, each beside bare SQLite doing the same reads on the same file.
// Prints medians and ratios.

#include "large_year.h"

#include "data/divisions.h"
#include "data/eleves.h"
#include "data/grand_livre.h"
#include "shared/etat.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int runs = 9;

// One row as a Qt program needs it at the least: its texts as QString, its
// numbers as they come. (Without the texts made QString the bare reads are
// also timed, for the record only: that part no Qt program can skip.)
bool textsAsQString = true;

struct BareRow {
    std::vector<QString> texts;
    std::vector<double> numbers;
};

// Steps a statement to its end, reading every column of every row.
std::vector<BareRow> readAll(sqlite3_stmt* s)
{
    std::vector<BareRow> rows;
    while (sqlite3_step(s) == SQLITE_ROW) {
        BareRow row;
        for (int i = 0; i < sqlite3_column_count(s); ++i) {
            if (sqlite3_column_type(s, i) == SQLITE_TEXT && textsAsQString)
                row.texts.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                                                      sqlite3_column_bytes(s, i)));
            else if (sqlite3_column_type(s, i) == SQLITE_TEXT)
                (void)sqlite3_column_text(s, i);
            else
                row.numbers.push_back(sqlite3_column_double(s, i));
        }
        rows.push_back(std::move(row));
    }
    sqlite3_reset(s);
    return rows;
}

// The same reads as eleves_de_classe: every field of the class's pupils on the roll, by name.
void bareClassPupils(sqlite3* db, const std::vector<qint32>& nums)
{
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(
        db,
        "SELECT Num, classe, insc, matricule, nom, prenom, a_Nom, a_Prenom, lieu, a_lieu, naiss, sexe, "
        "q, entree, sortie, Sortie_bis, motif_sortie, num_sortie, telephone1, telephone2, pere, mere, "
        "prof_p, prof_m, adresse1, adresse2, Obs, ech1, ech2, ech3, ech4, ech5, ech6, ech7, ech8, "
        "ech9, ech10, ech11, ech12, total_versem, total_avance FROM EFFECTIF WHERE classe = ? AND "
        "sortie = '-' ORDER BY nom, prenom, Num",
        -1, &s, nullptr);
    for (const qint32 c : nums) {
        sqlite3_bind_int(s, 1, c);
        (void)readAll(s);
    }
    sqlite3_finalize(s);
}

// The same reads as verifie_totaux: the pupils' totals beside their rows,
// then the classes' beside their pupils, in hundredths.
void bareCheck(sqlite3* db)
{
    for (const char* sql :
         {"SELECT e.Num, CAST(round(e.total_versem * 100) AS INTEGER), coalesce(f.s, 0), "
          "CAST(round(e.total_avance * 100) AS INTEGER), coalesce(g.s, 0) FROM EFFECTIF e "
          "LEFT JOIN (SELECT num_eleve, sum(CAST(round(montant * 100) AS INTEGER)) AS s FROM Frais_Scol "
          "GROUP BY num_eleve) f ON f.num_eleve = e.Num "
          "LEFT JOIN (SELECT num_eleve, sum(CAST(round(montant * 100) AS INTEGER)) AS s FROM F_Avances "
          "GROUP BY num_eleve) g ON g.num_eleve = e.Num "
          "WHERE CAST(round(e.total_versem * 100) AS INTEGER) IS NOT coalesce(f.s, 0) "
          "OR CAST(round(e.total_avance * 100) AS INTEGER) IS NOT coalesce(g.s, 0) ORDER BY e.Num",
          "SELECT d.Num, CAST(round(d.total_versem * 100) AS INTEGER), coalesce(p.v, 0), "
          "CAST(round(d.total_avance * 100) AS INTEGER), coalesce(p.a, 0), d.Nombre, coalesce(p.n, 0) "
          "FROM DIVISIONS d LEFT JOIN (SELECT e.classe, sum(CAST(round(e.total_versem * 100) AS INTEGER)) AS v, "
          "sum(CAST(round(e.total_avance * 100) AS INTEGER)) AS a, sum(e.sortie = '-') AS n FROM EFFECTIF e "
          "GROUP BY e.classe) p ON p.classe = d.Num "
          "WHERE CAST(round(d.total_versem * 100) AS INTEGER) IS NOT coalesce(p.v, 0) "
          "OR CAST(round(d.total_avance * 100) AS INTEGER) IS NOT coalesce(p.a, 0) "
          "OR d.Nombre IS NOT coalesce(p.n, 0) ORDER BY d.Num"}) {
        sqlite3_stmt* s = bench::prepare(db, sql);
        (void)readAll(s);
        sqlite3_finalize(s);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    bench::readScale(argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = bench::layLargeYear(dir.path(), {.throughDataLayer = true, .advances = true});
    etat().annee_ouverte = 1;

    platform::Database db = etat().espace.openDatabase(file).value();
    platform::Result<std::vector<Division>> divisions = liste_divisions(db);
    bench::check(divisions.status(), "classes");
    std::vector<qint32> nums;
    for (const Division& d : divisions.value())
        nums.push_back(d.Num);

    sqlite3* bare = bench::bareOpen(QFile::encodeName(file), SQLITE_OPEN_READWRITE);
    const auto ours = [&] {
        for (const qint32 c : nums)
            bench::check(eleves_de_classe(db, c).status(), "pupils");
    };
    const QByteArray what =
        "every class's pupils with their totals (" + QByteArray::number(nums.size()) + " classes)";
    bench::line(what.constData(), bench::turns(runs, ours, [&] { bareClassPupils(bare, nums); }), 1.5);
    // A floor that does less than any Qt program: a figure, not a line with a target.
    textsAsQString = false;
    const bench::Turns utf8 = bench::turns(runs, ours, [&] { bareClassPupils(bare, nums); });
    std::printf(
        "  the same, bare leaving the texts UTF-8: bare %.2f ms (ours %.2f ms; no target: no Qt program "
        "leaves them so)\n",
        utf8.bare, utf8.ours);
    textsAsQString = true;

    bench::line("the ledger's check",
                bench::turns(
                    runs, [&] { (void)verifie_totaux(db); }, [&] { bareCheck(bare); }),
                2.0);
    sqlite3_close(bare);
    (void)db.close();
    return 0;
}
