// Builds a large school year through the data layer and times its shared
// reads, each beside bare SQLite doing the same reads on the same file.
// Prints medians and ratios.

#include "data/divisions.h"
#include "data/eleves.h"
#include "data/grand_livre.h"
#include "data/versements.h"
#include "frame/connexion_annee.h"
#include "frame/program_layout.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/program_folder.h"
#include "platform/sqlite_functions.h"
#include "shared/etat.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int classes = 100;
constexpr int pupils = 5000;
constexpr int payments = 50000;
constexpr int runs = 9;

void check(const platform::Status& s, const char* what)
{
    if (!s.ok()) {
        std::fprintf(stderr, "%s: %s\n", what, s.description().toLocal8Bit().constData());
        std::exit(1);
    }
}

double medianMs(const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The year as the program writes it: classes, pupils (one in twenty struck
// off), fee payments and advances, each with the ledger.
std::vector<qint32> build(platform::Database& db)
{
    platform::Result<platform::Transaction> t = db.begin();
    check(t.status(), "begin");
    std::vector<qint32> nums;
    for (int c = 1; c <= classes; ++c) {
        const QString nom = QStringLiteral("C%1").arg(c);
        platform::Result<qint32> n =
            ajoute_classe(db, {nom, nom, QStringLiteral("Classe %1").arg(c), 1 + c % 3, 0, c});
        check(n.status(), "class");
        nums.push_back(n.value());
    }
    std::vector<qint32> eleves;
    for (int p = 1; p <= pupils; ++p) {
        Eleve e;
        e.classe = nums[size_t(p % classes)];
        e.insc = e.matricule = p;
        e.nom = QStringLiteral("NOM%1").arg(p);
        e.prenom = QStringLiteral("Prénom%1").arg(p);
        e.a_Nom = QStringLiteral("لقب%1").arg(p);
        e.a_Prenom = QStringLiteral("اسم%1").arg(p);
        e.naiss = QStringLiteral("01/01/2015");
        e.entree = QStringLiteral("15/09/2023");
        e.adresse1 = QStringLiteral("Rue des écoles");
        e.telephone1 = QStringLiteral("021000000");
        platform::Result<qint32> n = ajoute_eleve(db, e);
        check(n.status(), "pupil");
        eleves.push_back(n.value());
    }
    for (int r = 1; r <= payments; ++r) {
        const qint32 eleve = eleves[size_t(r % pupils)];
        const Sorte sorte = r % 10 == 0 ? Sorte::Avance : Sorte::Frais;
        Versement v{r,
                    eleve,
                    nums[size_t((r % pupils + 1) % classes)],
                    1,
                    QStringLiteral("2023-10-02"),
                    platform::Money::fromCents(150050),
                    QStringLiteral("Mensualité")};
        check(ajoute_versement(db, sorte, v), "payment");
    }
    for (int p = 20; p <= pupils; p += 20)
        check(radie_eleve(
                  db, eleves[size_t(p - 1)],
                  {QStringLiteral("2024/01/10"), QStringLiteral("10/01/2024"), QStringLiteral("Départ"), p / 20}),
              "strike-off");
    check(t.value().commit(), "commit");
    return nums;
}

// The names sort by the same collation on both sides.
sqlite3* openBare(const QByteArray& file)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    platform::registerFunctions(db);
    return db;
}

sqlite3_stmt* prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "bare: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    return s;
}

// One row as a Qt program needs it at the least: its texts as QString, its
// numbers as they come. (Without the texts made QString the bare reads are
// also timed, for the record: that part no Qt program can skip.)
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
        sqlite3_stmt* s = prepare(db, sql);
        (void)readAll(s);
        sqlite3_finalize(s);
    }
}

void print(const char* what, double ours, double bare, double target)
{
    std::printf("%-46s %9.2f ms   bare %9.2f ms   ratio %5.2f   (target %.1f)\n", what, ours, bare, ours / bare,
                target);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    platform::setProgramFolder(dir.path());
    platform::setMessageBoxPresenter([](const platform::MessageBoxRequest& r) {
        std::fprintf(stderr, "message: %s\n", r.text.toLocal8Bit().constData());
        return platform::mb::OK;
    });
    check(dispose_dossier_programme(dir.path()), "layout");
    check(prepare_espace(), "workspace");
    const QString file = QDir(dir.path()).filePath(QStringLiteral("F2023_24.mdb"));
    check(platform::Files::copy(QDir(dir.path()).filePath(QStringLiteral("Velmora_0.mdb")), file), "copy");
    etat().fichier_annee = file;
    etat().annee_courante = 2023;
    etat().annee_ouverte = 1;

    platform::Database db = etat().espace.openDatabase(file).value();
    QElapsedTimer t;
    t.start();
    const std::vector<qint32> nums = build(db);
    std::printf("built %d classes, %d pupils, %d payments through the data layer in %.0f ms\n", classes, pupils,
                payments, double(t.elapsed()));
    platform::Result<std::vector<Ecart>> ecarts = verifie_totaux(db);
    check(ecarts.status(), "check");
    if (!ecarts.value().empty()) {
        std::fprintf(stderr, "the built year is not consistent: %s\n",
                     ecarts.value().front().texte().toLocal8Bit().constData());
        return 1;
    }

    sqlite3* bare = openBare(QFile::encodeName(file));
    const double ours = medianMs([&] {
        for (const qint32 c : nums)
            check(eleves_de_classe(db, c).status(), "pupils");
    });
    const double bareRead = medianMs([&] { bareClassPupils(bare, nums); });
    print("a class's pupils with their totals (x100)", ours, bareRead, 1.5);
    textsAsQString = false;
    const double bareRaw = medianMs([&] { bareClassPupils(bare, nums); });
    textsAsQString = true;
    std::printf("%-46s %9.2f ms   bare, texts left UTF-8: %.2f ms, ratio %.2f\n", "  the same", ours, bareRaw,
                ours / bareRaw);

    const double ledger = medianMs([&] { (void)verifie_totaux(db); });
    const double bareChecked = medianMs([&] { bareCheck(bare); });
    print("the ledger's check", ledger, bareChecked, 2.0);
    sqlite3_close(bare);
    (void)db.close();
    return 0;
}
