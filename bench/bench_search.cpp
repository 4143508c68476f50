// Times one quick search on the large school year among twenty year files:
// the switch from another year to it and the prefix query, beside bare SQLite
// closing the other file, opening the year's, running the same query and
// making the same nine texts of each pupil's grid row;
// with the year found whole before (not read again) and at its first check.

#include "large_year.h"

#include "data/annees.h"
#include "database/checked_files.h"
#include "frame/connexion_annee.h"
#include "platform/files.h"
#include "register/recherche_rapide.h"
#include "shared/etat.h"
#include "years/bascule_annee.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <array>
#include <vector>

using bench::check;

namespace {

constexpr int autre = bench::year - 1;
const QString prefixe = QStringLiteral("nom12");

std::size_t trouves = 0;

void programSearch()
{
    check(bascule_annee(annee_de_l_ini(bench::year, bench::classes(), true)) == Bascule::Faite, "switch");
    const platform::Result<std::vector<EleveTrouve>> r = cherche_eleves(etat().base_annee, {prefixe, {}, {}});
    check(r.status(), "search");
    trouves = r.value().size();
}

sqlite3* bare = nullptr;
std::size_t bareTrouves = 0;

QString text(sqlite3_stmt* s, int i)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i));
}

// 18006 as "18 006 ", empty when not above 0, as the grid shows a total.
QString total(double amount)
{
    if (amount <= 0)
        return {};
    QString digits = QString::number(qRound64(amount));
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(' '));
    return digits + QLatin1Char(' ');
}

// The program opens a year checked: every page read once so that a damaged
// file goes to the repair, then the five tables it keeps open.
void bareChecks(sqlite3* db)
{
    sqlite3_stmt* c = bench::prepare(db, "PRAGMA quick_check");
    while (sqlite3_step(c) == SQLITE_ROW)
        (void)sqlite3_column_text(c, 0);
    sqlite3_finalize(c);
    bench::bareOpenTables(db);
}

void bareSearch(const QByteArray& file, bool checked)
{
    sqlite3_close(bare);
    bare = bench::bareOpen(file);
    if (checked)
        bareChecks(bare);
    std::size_t n = 0;
    QHash<int, QString> denoms;
    sqlite3_stmt* d = bench::prepare(bare, "SELECT Num, denom FROM DIVISIONS");
    while (sqlite3_step(d) == SQLITE_ROW)
        denoms.insert(sqlite3_column_int(d, 0), text(d, 1));
    sqlite3_finalize(d);
    sqlite3_stmt* s = bench::prepare(bare, "SELECT * FROM EFFECTIF WHERE commence(nom, ?) ORDER BY nom, prenom");
    const QByteArray p = prefixe.toUtf8();
    sqlite3_bind_text(s, 1, p.constData(), int(p.size()), SQLITE_TRANSIENT);
    const auto at = [s](const char* name) {
        for (int i = 0; i < sqlite3_column_count(s); ++i) {
            if (qstricmp(sqlite3_column_name(s, i), name) == 0)
                return i;
        }
        return 0;
    };
    const int num = at("Num"), nom = at("nom"), prenom = at("prenom"), naiss = at("naiss"), lieu = at("lieu"),
              classe = at("classe"), versem = at("total_versem"), avance = at("total_avance"),
              sortie = at("sortie");
    // Each pupil's key and the nine texts of his grid row, as the program makes them.
    std::vector<std::pair<int, std::array<QString, 9>>> rows;
    while (sqlite3_step(s) == SQLITE_ROW) {
        const QString out = text(s, sortie).trimmed();
        const bool parti = out != QStringLiteral("-");
        rows.push_back({sqlite3_column_int(s, num),
                        {QLatin1Char(' ') + QString::number(++n), QLatin1Char(' ') + text(s, nom),
                         QLatin1Char(' ') + text(s, prenom), text(s, naiss), QLatin1Char(' ') + text(s, lieu),
                         denoms.value(sqlite3_column_int(s, classe)), total(sqlite3_column_double(s, versem)),
                         total(sqlite3_column_double(s, avance)),
                         parti ? out.mid(8, 2) + QLatin1Char('/') + out.mid(5, 2) + QLatin1Char('/') + out.left(4)
                               : QString()}});
    }
    sqlite3_finalize(s);
    bareTrouves = n;
}

}  // namespace

int main(int argc, char** argv)
{
    bench::readScale(argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = bench::layLargeYear(dir.path());
    // Nineteen earlier years beside it, each with its file.
    const QString modele = QDir(dir.path()).filePath(QStringLiteral("Velmora_0.mdb"));
    {
        platform::Database control = etat().espace.openDatabase(modele).value();
        for (int a = bench::year - 19; a < bench::year; ++a)
            check(control.execute(QStringLiteral("INSERT INTO INI (annee, Nb_Classes) VALUES (?, 0)"), {a}),
                  "INI");
        check(control.close(), "close");
    }
    // Each file marked with its own year, as a closing leaves it: a file
    // marked otherwise is not opened for the year its name says.
    for (int a = bench::year - 19; a < bench::year; ++a) {
        check(platform::Files::copy(modele, nom_fichier_annee(a)), "copy");
        platform::Database y = etat().espace.openDatabase(nom_fichier_annee(a)).value();
        check(marque_annee(y, a, 0), "mark");
        check(y.close(), "close");
    }

    EtatPartage& e = etat();
    e.annee_courante = autre;
    e.annee_ouverte = 0;
    e.fichier_annee = nom_fichier_annee(autre);
    if (!ouvre_base_annee())
        check(platform::makeError(0, QStringLiteral("the year does not open")), "open");
    const QByteArray autreFichier = QFile::encodeName(nom_fichier_annee(autre));
    bare = bench::bareOpen(autreFichier);

    // Each search starts on another year, for both.
    const auto retour = [&] {
        if (etat().annee_courante != autre)
            check(bascule_annee(annee_de_l_ini(autre, 0, false)) == Bascule::Faite, "back");
        sqlite3_close(bare);
        bare = bench::bareOpen(autreFichier);
    };
    const QByteArray fichier = QFile::encodeName(file);
    const QByteArray size = " (" + bench::count(bench::pupils()) + " pupils, twenty years)";
    // A year found whole earlier in the run (or recorded by the last quit) is
    // not read whole again: the bare opening reads no page before the query.
    const bench::Turns known = bench::turns(
        21, programSearch, [&] { bareSearch(fichier, false); }, retour);
    if (trouves != bareTrouves || trouves == 0)
        check(platform::makeError(0, QStringLiteral("the searches found different pupils")), "compare");
    bench::line(("quick search, year switch" + size).constData(), known, 3.0);
    // The first search in a year this run: its file checked whole, as the bare
    // opening checks it, so that a damaged year goes to the repair.
    bench::line(("quick search, year switch, its first check" + size).constData(),
                bench::turns(
                    21, programSearch, [&] { bareSearch(fichier, true); },
                    [&] {
                        retour();
                        platform::forgetAllChecked();
                    }),
                3.0);

    sqlite3_close(bare);
    ferme_base_ou_quitte();
    return 0;
}
