// Builds a large school year and times the main database work of the program,
// each beside the bare SQLite work it cannot beat. Prints medians and ratios.

#include "frame/connexion_annee.h"
#include "frame/program_layout.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/program_folder.h"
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
constexpr int movements = 2000;
constexpr int runs = 7;

void check(const platform::Status& s, const char* what)
{
    if (!s.ok()) {
        std::fprintf(stderr, "%s: %s\n", what, s.description().toLocal8Bit().constData());
        std::exit(1);
    }
}

double medianMs(const std::function<void()>& work, int count = runs, const std::function<void()>& setup = {})
{
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        if (setup)
            setup();
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void build(platform::Database& db)
{
    platform::Result<platform::Transaction> t = db.begin();
    check(t.status(), "begin");
    for (int c = 1; c <= classes; ++c)
        check(db.execute(
                  QStringLiteral(
                      "INSERT INTO DIVISIONS (denom, a_denom, long_denom, Cycle, ordre) VALUES (?, ?, ?, ?, ?)"),
                  {QStringLiteral("C%1").arg(c), QStringLiteral("C%1").arg(c), QStringLiteral("Classe %1").arg(c),
                   1 + c % 3, c}),
              "class");
    for (int p = 1; p <= pupils; ++p) {
        const int classe = 1 + p % classes;
        check(
            db.execute(
                QStringLiteral(
                    "INSERT INTO EFFECTIF (classe, insc, matricule, nom, prenom, a_Nom, a_Prenom, "
                    "naiss, entree, sortie, adresse1, telephone1) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, '01/01/2015', '15/09/2023', ?, 'Rue des écoles', '021000000')"),
                {classe, p, p, QStringLiteral("NOM%1").arg(p), QStringLiteral("Prénom%1").arg(p),
                 QStringLiteral("لقب%1").arg(p), QStringLiteral("اسم%1").arg(p),
                 p % 20 == 0 ? QStringLiteral("2024/01/10") : QStringLiteral("-")}),
            "pupil");
        check(db.execute(QStringLiteral("INSERT INTO PRESENTS (Num, classe) VALUES (?, ?)"), {p, classe}),
              "present");
    }
    for (int r = 1; r <= payments; ++r) {
        const int eleve = 1 + r % pupils;
        const int classe = 1 + eleve % classes;
        check(
            db.execute(QStringLiteral(
                           "INSERT INTO Frais_Scol (Num_recu, num_eleve, num_classe, Cycle, Date, montant, Objet) "
                           "VALUES (?, ?, ?, 1, '2023-10-02', ?, 'Mensualité')"),
                       {r, eleve, classe, 1500.5}),
            "payment");
    }
    check(db.execute(QStringLiteral("UPDATE EFFECTIF SET total_versem = (SELECT sum(montant) FROM Frais_Scol "
                                    "WHERE num_eleve = EFFECTIF.Num)")),
          "totals");
    for (int a = 1; a <= 50; ++a)
        check(db.execute(QStringLiteral("INSERT INTO Agents (Num, nom, prenom, q) VALUES (?, ?, 'Agent', 0)"),
                         {a, QStringLiteral("AGENT%1").arg(a)}),
              "agent");
    for (int m = 1; m <= movements; ++m)
        check(
            db.execute(QStringLiteral("INSERT INTO %1 (Num, Date, MM, AA, montant, ref, contrepartie, num_agent) "
                                      "VALUES (?, '2023-11-05', 11, 2023, 2000, 'Avance', ?, ?)")
                           .arg(m % 2 ? QStringLiteral("Depenses") : QStringLiteral("Recettes")),
                       {m, m % 4 == 1 ? 1 : 0, 1 + m % 50}),
            "movement");
    check(t.value().commit(), "commit");
}

// The bare work: every row of the five tables read with the C interface.
void bareRead(const QByteArray& file)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    for (const char* sql : {"SELECT * FROM DIVISIONS", "SELECT * FROM EFFECTIF", "SELECT * FROM PRESENTS",
                            "SELECT * FROM c_scol", "SELECT * FROM Permn"}) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(s); ++i)
                (void)sqlite3_column_text(s, i);
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
}

void bareGroupedSum(const QByteArray& file)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT classe, sum(total_versem), sum(total_avance) FROM EFFECTIF GROUP BY classe", -1,
                       &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
}

int bareReceipt = 1000000;

void barePayment(sqlite3* db)
{
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Frais_Scol (Num_recu, num_eleve, num_classe, Cycle, Date, montant, Objet) "
                       "VALUES (?, 42, 43, 1, '2023-12-01', 1500, 'Mensualité')",
                       -1, &s, nullptr);
    sqlite3_bind_int(s, 1, ++bareReceipt);
    sqlite3_step(s);
    sqlite3_finalize(s);
    sqlite3_exec(db, "UPDATE EFFECTIF SET total_versem = total_versem + 1500 WHERE Num = 42", nullptr, nullptr,
                 nullptr);
    sqlite3_exec(db, "UPDATE DIVISIONS SET total_versem = total_versem + 1500 WHERE Num = 43", nullptr, nullptr,
                 nullptr);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

int receipt = 2000000;

// The program's path: the row, then the two totals through the table recordsets.
void programPayment()
{
    EtatPartage& e = etat();
    platform::Result<platform::Transaction> t = e.base_annee.begin();
    check(t.status(), "begin");
    check(
        e.base_annee.execute(
            QStringLiteral("INSERT INTO Frais_Scol (Num_recu, num_eleve, num_classe, Cycle, Date, montant, Objet) "
                           "VALUES (?, 42, 43, 1, '2023-12-01', ?, 'Mensualité')"),
            {++receipt, 1500.0}),
        "insert");
    for (platform::Recordset* r : {&e.tab_effectif, &e.tab_divisions}) {
        check(r->seek(r == &e.tab_effectif ? 42 : 43), "seek");
        check(r->edit(), "edit");
        r->setValue(QStringLiteral("total_versem"), r->value(QStringLiteral("total_versem")).toDouble() + 1500.0);
        check(r->update(), "update");
    }
    check(t.value().commit(), "commit");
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
    {
        platform::Database db = etat().espace.openDatabase(file).value();
        QElapsedTimer t;
        t.start();
        build(db);
        check(db.close(), "close");
        std::printf("built %d classes, %d pupils, %d payments, %d movements in %.0f ms\n", classes, pupils,
                    payments, movements, double(t.elapsed()));
    }
    etat().fichier_annee = file;
    etat().annee_courante = 2023;
    const QByteArray native = QFile::encodeName(file);

    const double open = medianMs([] {
        ouvre_base_annee();
        recompte_effectifs();
        ferme_base_ou_quitte();
    });
    const double read = medianMs([&] { bareRead(native); });
    print("open year database + recount", open, read, 3.0);

    ouvre_base_annee();
    // Every class total wrong before each run, so every run rewrites them all.
    const double totals = medianMs(
        [] { check(recalcule_totaux_classes(), "totals"); }, runs,
        [] {
            check(etat().base_annee.execute(QStringLiteral("UPDATE DIVISIONS SET total_versem = -1")), "spoil");
        });
    ferme_base_ou_quitte();
    const double grouped = medianMs([&] { bareGroupedSum(native); });
    print("recompute class totals", totals, grouped, 2.0);

    // Durable commits wait for the disk, whose speed drifts: the two paths take
    // turns, many times, on the same file.
    ouvre_base_annee();
    check(etat().tab_effectif.setIndex(QStringLiteral("I_EFFECTIF")), "index");
    check(etat().tab_divisions.setIndex(QStringLiteral("I_DIVISIONS")), "index");
    sqlite3* db = nullptr;
    sqlite3_open_v2(native.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    std::vector<double> ours, bares;
    for (int i = 0; i < 41; ++i) {
        ours.push_back(medianMs(programPayment, 1));
        bares.push_back(medianMs([db] { barePayment(db); }, 1));
    }
    sqlite3_close(db);
    ferme_base_ou_quitte();
    std::sort(ours.begin(), ours.end());
    std::sort(bares.begin(), bares.end());
    const double payment = ours[ours.size() / 2];
    const double bare = bares[bares.size() / 2];
    print("one payment with both totals, durable", payment, bare, 1.5);
    return 0;
}
