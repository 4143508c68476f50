// Times the repair of a large school year, sound and with one page of its
// payments lost, beside the bare SQLite work it stands on: a VACUUM INTO a
// new file of the same whole file. Prints medians and ratios.

#include "data/grand_livre.h"
#include "frame/connexion_annee.h"
#include "frame/program_layout.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/program_folder.h"
#include "platform/seams.h"
#include "platform/sqlite_functions.h"
#include "shared/etat.h"
#include "years/reparation.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int runs = 5;

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "%s failed\n", what);
        std::exit(1);
    }
}

double medianMs(const std::function<void()>& work, const std::function<void()>& setup)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        setup();
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// 100 classes, 5,000 pupils, 50,000 payments and 5,000 advances, in a few
// statements: the size of the largest school the program serves.
void build(const QString& file)
{
    platform::Database db = etat().espace.openDatabase(file).value();
    check(db
              .executeScript(QStringLiteral(
                  "BEGIN;"
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                  "INSERT INTO DIVISIONS (denom, a_denom, long_denom, Cycle, ordre) "
                  "SELECT 'C' || i, 'C' || i, 'Classe ' || i, 1 + i % 3, i FROM n;"
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                  "INSERT INTO EFFECTIF (classe, insc, matricule, nom, prenom, a_Nom, a_Prenom, naiss, "
                  "entree, sortie, adresse1, telephone1) SELECT 1 + i % 100, i, i, 'NOM' || i, "
                  "'Prénom' || i, 'لقب' || i, 'اسم' || i, '01/01/2015', '15/09/2023', "
                  "CASE WHEN i % 20 = 0 THEN '10/01/2024' ELSE '-' END, 'Rue des écoles', "
                  "'021000000' FROM n;"
                  "INSERT INTO PRESENTS (Num, classe) SELECT Num, classe FROM EFFECTIF;"
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000) "
                  "INSERT INTO Frais_Scol (Num_recu, num_eleve, num_classe, Cycle, Date, montant, Objet) "
                  "SELECT i, 1 + i % 5000, 1 + (1 + i % 5000) % 100, 1, '2023-10-02', 1500.5, "
                  "'Mensualité' FROM n;"
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                  "INSERT INTO F_Avances (Num_recu, num_eleve, num_classe, Cycle, Date, montant, Objet) "
                  "SELECT i, i, 1 + i % 100, 1, '2024-06-02', 2000, 'Avance' FROM n;"
                  "COMMIT;"))
              .ok(),
          "build");
    check(recalcule_tout(db).ok(), "totals");
    check(db.close().ok(), "close");
}

void bareVacuum(const QByteArray& from, const QByteArray& to)
{
    QFile::remove(QFile::decodeName(to));
    sqlite3* db = nullptr;
    sqlite3_open_v2(from.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    platform::registerFunctions(db);  // the names' collation, which the copy's indexes need
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "VACUUM INTO ?", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, to.constData(), int(to.size()), SQLITE_STATIC);
    check(sqlite3_step(s) == SQLITE_DONE, "vacuum");
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// A leaf page of the payments table, from SQLite's own page statistics.
int paymentLeaf(const QByteArray& file)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT pageno FROM dbstat WHERE name = 'Frais_Scol' AND pagetype = 'leaf' "
                       "ORDER BY path LIMIT 1 OFFSET 100",
                       -1, &s, nullptr);
    const int page = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : 0;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return page;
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
    platform::setMessageBoxPresenter([](const platform::MessageBoxRequest&) { return platform::mb::OK; });
    check(dispose_dossier_programme(dir.path()).ok(), "layout");
    check(prepare_espace().ok(), "workspace");
    const QString file = QDir(dir.path()).filePath(QStringLiteral("F2023_24.mdb"));
    check(platform::Files::copy(QDir(dir.path()).filePath(QStringLiteral("Velmora_0.mdb")), file).ok(), "copy");
    build(file);
    QFile f(file);
    check(f.open(QIODevice::ReadOnly), "read");
    const QByteArray sound = f.readAll();
    f.close();
    const QByteArray native = QFile::encodeName(file);
    const QByteArray copy = QFile::encodeName(QDir(dir.path()).filePath(QStringLiteral("copie.mdb")));
    std::printf("year file of %lld pages\n\n", static_cast<long long>(sound.size() / 4096));

    const auto restore = [&](const QByteArray& bytes) {
        return [&, bytes] {
            QDir(dir.filePath(QStringLiteral("ARCHIVES"))).removeRecursively();
            check(platform::Files::replaceFile(file, bytes).ok(), "restore");
        };
    };
    const double vacuum = medianMs([&] { bareVacuum(native, copy); }, restore(sound));

    const double repaired = medianMs([&] { check(repare_fichier(file).ok(), "repair"); }, restore(sound));
    print("repair of the sound year (checked, compacted)", repaired, vacuum, 4.0);

    QByteArray damaged = sound;
    restore(sound)();
    const int leaf = paymentLeaf(native);
    check(leaf > 0, "leaf");
    damaged.replace(qint64(leaf - 1) * 4096, 4096, QByteArray(4096, '\0'));
    platform::Result<BilanReparation> bilan = BilanReparation{};
    const double salvaged = medianMs([&] { bilan = repare_fichier(file); }, restore(damaged));
    if (!bilan.ok())
        std::fprintf(stderr, "%s\n", bilan.error().description.toLocal8Bit().constData());
    check(bilan.ok() && !bilan.value().complet(), "salvage");
    print("repair of the year with a page of payments lost", salvaged, vacuum, 10.0);
    return 0;
}
