#include "large_year.h"

#include "frame/connexion_annee.h"
#include "frame/program_layout.h"
#include "platform/database.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/program_folder.h"
#include "platform/sqlite_functions.h"
#include "shared/etat.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace bench {
namespace {

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double timedMs(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

void fill(platform::Database& db)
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

}  // namespace

void check(const platform::Status& s, const char* what)
{
    if (!s.ok()) {
        std::fprintf(stderr, "%s: %s\n", what, s.description().toLocal8Bit().constData());
        std::exit(1);
    }
}

double medianMs(const std::function<void()>& work, int count, const std::function<void()>& setup)
{
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        if (setup)
            setup();
        times.push_back(timedMs(work));
    }
    return median(times);
}

std::pair<double, double> alternateMs(const std::function<void()>& ours, const std::function<void()>& bare,
                                      int count, const std::function<void()>& setup)
{
    std::vector<double> a, b;
    for (int i = 0; i < count; ++i) {
        if (setup)
            setup();
        a.push_back(timedMs(ours));
        if (setup)
            setup();
        b.push_back(timedMs(bare));
    }
    return {median(a), median(b)};
}

void print(const char* what, double ours, double bare, double target)
{
    std::printf("%-52s %9.2f ms   bare %9.2f ms   ratio %5.2f (target %.1f)\n", what, ours, bare, ours / bare,
                target);
    std::fflush(stdout);
}

QString layLargeYear(const QString& folder)
{
    platform::setProgramFolder(folder);
    platform::setMessageBoxPresenter([](const platform::MessageBoxRequest& r) {
        std::fprintf(stderr, "message: %s\n", r.text.toLocal8Bit().constData());
        return platform::mb::OK;
    });
    check(dispose_dossier_programme(folder), "layout");
    check(prepare_espace(), "workspace");
    const QString control = QDir(folder).filePath(QStringLiteral("Velmora_0.mdb"));
    const QString file = nom_fichier_annee(year);
    check(platform::Files::copy(control, file), "copy");
    {
        platform::Database db = etat().espace.openDatabase(file).value();
        QElapsedTimer t;
        t.start();
        fill(db);
        check(db.close(), "close");
        std::printf("built %d classes, %d pupils, %d payments, %d movements in %.0f ms\n", classes, pupils,
                    payments, movements, double(t.elapsed()));
    }
    {
        platform::Database db = etat().espace.openDatabase(control).value();
        check(db.execute(QStringLiteral("INSERT INTO INI (annee, Nb_Classes) VALUES (?, ?)"), {year, classes}),
              "INI");
        check(db.close(), "close");
    }
    etat().fichier_annee = file;
    etat().annee_courante = year;
    return file;
}

namespace {

// A size of /proc/self/status ("VmRSS:"), in megabytes.
double statusMb(const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

}  // namespace

double residentMb()
{
    return statusMb(QByteArrayLiteral("VmRSS:"));
}

double peakMb()
{
    return statusMb(QByteArrayLiteral("VmHWM:"));
}

sqlite3* bareOpen(const QByteArray& file)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    platform::registerFunctions(db);
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA foreign_keys=OFF;", nullptr,
                 nullptr, nullptr);
    return db;
}

}  // namespace bench
