// What SQLite's quick check costs on a large school year, at the opening of
// the year and before the quit's archive copy, beside the bare SQLite work.

#include "frame/connexion_annee.h"
#include "frame/demarrage.h"
#include "frame/program_layout.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/program_folder.h"
#include "platform/sqlite_functions.h"
#include "shared/etat.h"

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

#include <fcntl.h>
#include <unistd.h>

namespace {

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

// 100 classes, 5,000 pupils on their roll, 50,000 payments with the pupils' totals.
void build(platform::Database& db)
{
    platform::Result<platform::Transaction> t = db.begin();
    check(t.status(), "begin");
    check(
        db.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                                  "INSERT INTO DIVISIONS (denom, a_denom, long_denom, Cycle, ordre) "
                                  "SELECT 'C' || i, 'C' || i, 'Classe ' || i, 1 + i % 3, i FROM n")),
        "classes");
    check(db.execute(QStringLiteral(
              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
              "INSERT INTO EFFECTIF (classe, insc, matricule, nom, prenom, a_Nom, a_Prenom, naiss, entree, "
              "sortie, adresse1, telephone1) SELECT 1 + i % 100, i, i, 'NOM' || i, 'Prénom' || i, 'لقب' || i, "
              "'اسم' || i, '01/01/2015', '15/09/2023', '-', 'Rue des écoles', '021000000' FROM n")),
          "pupils");
    check(db.execute(QStringLiteral("INSERT INTO PRESENTS (Num, classe) SELECT Num, classe FROM EFFECTIF")),
          "presents");
    check(db.execute(QStringLiteral(
              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000) "
              "INSERT INTO Frais_Scol (Num_recu, num_eleve, num_classe, Cycle, Date, montant, Objet) "
              "SELECT i, 1 + i % 5000, 1 + (1 + i % 5000) % 100, 1, '2023-10-02', 1500.5, 'Mensualité' FROM n")),
          "payments");
    check(db.execute(QStringLiteral("UPDATE EFFECTIF SET total_versem = (SELECT sum(montant) FROM Frais_Scol "
                                    "WHERE num_eleve = EFFECTIF.Num)")),
          "totals");
    check(t.value().commit(), "commit");
}

// The schema names the collation of our names: without it SQLite reads no table.
sqlite3* bareOpen(const QByteArray& file)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    platform::registerFunctions(db);
    return db;
}

void bareQuickCheck(sqlite3* db)
{
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr);
    bool ok = false;
    while (sqlite3_step(s) == SQLITE_ROW)
        ok = qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok") == 0;
    sqlite3_finalize(s);
    if (!ok) {
        std::fprintf(stderr, "quick check: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// The bare opening: the check, then the keys of the five tables, which is
// what a table recordset reads when it opens.
void bareOpenYear(const QByteArray& file)
{
    sqlite3* db = bareOpen(file);
    bareQuickCheck(db);
    for (const char* sql : {"SELECT rowid FROM DIVISIONS", "SELECT rowid FROM EFFECTIF",
                            "SELECT rowid FROM PRESENTS", "SELECT rowid FROM c_scol", "SELECT rowid FROM Permn"}) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            (void)sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
}

// The bare archive copy: the check, then the bytes to a new file made durable and renamed.
void bareArchive(const QByteArray& file, const QByteArray& target)
{
    sqlite3* db = bareOpen(file);
    bareQuickCheck(db);
    sqlite3_close(db);
    QFile in(QString::fromLocal8Bit(file));
    in.open(QIODevice::ReadOnly);
    const QByteArray bytes = in.readAll();
    const QByteArray temp = target + ".tmp";
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    (void)!::write(fd, bytes.constData(), size_t(bytes.size()));
    ::fsync(fd);
    ::close(fd);
    ::rename(temp.constData(), target.constData());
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
        build(db);
        check(db.close(), "close");
    }
    EtatPartage& e = etat();
    e.fichier_annee = file;
    e.annee_courante = 2023;
    e.annee_ouverte = 1;
    QDir(dir.path()).mkdir(QStringLiteral("ARCHIVES"));
    const QByteArray native = QFile::encodeName(file);
    std::printf("year file of %lld KB\n", QFile(file).size() / 1024);

    const double quick = medianMs([&] {
        sqlite3* db = bareOpen(native);
        bareQuickCheck(db);
        sqlite3_close(db);
    });
    std::printf("%-46s %9.2f ms   (at most 200 ms at the opening)\n", "SQLite quick check alone", quick);
    // As at the first start of the day: the file's pages out of the system's cache.
    const double cold = medianMs([&] {
        const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
        sqlite3* db = bareOpen(native);
        bareQuickCheck(db);
        sqlite3_close(db);
    });
    std::printf("%-46s %9.2f ms   (at most 200 ms at the opening)\n", "SQLite quick check, file not cached", cold);

    const double open = medianMs([] {
        if (!ouvre_base_annee())
            std::exit(1);
        ferme_base_ou_quitte();
    });
    print("open year database, checked", open, medianMs([&] { bareOpenYear(native); }), 1.5);

    const QByteArray archive = QFile::encodeName(QDir(dir.path()).filePath(QStringLiteral("ARCHIVES/bare.mdb")));
    const double copy = medianMs([] { check(copie_archive(), "archive"); });
    print("quit's archive copy, checked", copy, medianMs([&] { bareArchive(native, archive); }), 1.5);
    return 0;
}
