// The class prints of the fees window on the large year: the Recap2 fill of
// the statement of the largest class and of the averages of the 100 classes,
// each beside bare SQLite doing the same work (the statement's reads of the
// register's marks, the table emptied and the same rows inserted in one
// durable transaction), then the whole print with its render.

#include "large_year.h"

#include "fees/etats_classe.h"
#include "fees/situation.h"
#include "frame/connexion_annee.h"
#include "platform/report_control.h"
#include "shared/etat.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

using bench::check;

namespace {

void run(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
        std::exit(1);
    }
}

void bindText(sqlite3_stmt* s, int i, const QString& t)
{
    const QByteArray b = t.toUtf8();
    sqlite3_bind_text(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// The rows as our writer stores them: Obs0 to Obs4 and C1 to C12.
void bareFill(sqlite3* db, const std::vector<LigneRecap2>& lignes, const std::vector<qint32>& nums)
{
    // The register's marks, read as the statement reads them.
    if (!nums.empty()) {
        QByteArray sql =
            "SELECT Num, a_Nom, a_Prenom, ech1, ech2, ech3, ech4, ech5, ech6, ech7, ech8, ech9, ech10, "
            "ech11, ech12 FROM EFFECTIF WHERE Num IN (?";
        for (size_t i = 1; i < nums.size(); ++i)
            sql += ", ?";
        sql += ")";
        sqlite3_stmt* r = bench::prepare(db, sql.constData());
        for (size_t i = 0; i < nums.size(); ++i)
            sqlite3_bind_int(r, int(i) + 1, nums[i]);
        while (sqlite3_step(r) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(r); ++c)
                (void)sqlite3_column_text(r, c);
        }
        sqlite3_finalize(r);
    }
    run(db, "BEGIN IMMEDIATE");
    run(db, "DELETE FROM Recap2");
    sqlite3_stmt* ins =
        bench::prepare(db,
                       "INSERT INTO Recap2 (Obs0, obs1, obs2, obs3, Obs4, C1, C2, C3, C4, C5, C6, C7, C8, "
                       "C9, C10, C11, C12) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const LigneRecap2& l : lignes) {
        for (int i = 0; i < 5; ++i) {
            if (l.obs[size_t(i)])
                bindText(ins, i + 1, *l.obs[size_t(i)]);
            else
                sqlite3_bind_null(ins, i + 1);
        }
        for (int k = 0; k < 12; ++k) {
            if (l.C[size_t(k)])
                sqlite3_bind_int64(ins, 6 + k, *l.C[size_t(k)]);
            else
                sqlite3_bind_null(ins, 6 + k);
        }
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    run(db, "COMMIT");
}

}  // namespace

int main(int argc, char** argv)
{
    // Reports lay their pages out with fonts: a GUI application, no window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = bench::layLargeYear(dir.path());
    etat().langue = -1;
    bench::openYear(file);
    platform::Database& db = etat().base_annee;

    // The largest class, listed as the window lists it.
    std::vector<Eleve> eleves;
    for (qint32 c = 1; c <= bench::classes; ++c) {
        platform::Result<std::vector<Eleve>> l = eleves_situation(db, Sorte::Frais, c, false);
        check(l.status(), "pupils");
        if (l.value().size() > eleves.size())
            eleves = std::move(l.value());
    }
    SourceListe liste;
    liste.sorte = ListeClasse::ReglementsFrancais;
    liste.classe = QStringLiteral(" Classe");
    liste.date = QStringLiteral("15/03/2024");
    std::vector<qint32> nums;
    int n = 0;
    for (const Eleve& p : eleves) {
        ++n;
        liste.lignes.push_back({{QStringLiteral("  %1").arg(n), QLatin1Char(' ') + p.nom,
                                 QLatin1Char(' ') + p.prenom, p.telephone1, texte_montant_positif(p.total_versem)},
                                QLatin1Char(' ') + p.nom,
                                QLatin1Char(' ') + p.prenom,
                                p.Num});
        nums.push_back(p.Num);
    }
    SourceMoyennes moyennes;
    moyennes.date = liste.date;
    for (int c = 0; c < bench::classes; ++c)
        moyennes.lignes.push_back({QStringLiteral(" Classe %1").arg(c + 1), QStringLiteral("50"),
                                   QStringLiteral(" 123 456 "), QStringLiteral("  2 469 ")});

    sqlite3* bare = bench::bareOpen(QFile::encodeName(file));
    std::printf("statement of the largest class: %d pupils; averages: %d classes\n", n, bench::classes);

    std::vector<LigneRecap2> lignesListe = demande_liste(db, liste).value().lignes_recap2;
    {
        const auto [ours, bareMs] = bench::alternateMs(
            [&] {
                platform::Result<DemandeEtat> d = demande_liste(db, liste);
                check(d.status(), "statement rows");
                check(remplit_recap2(db, d.value().lignes_recap2), "Recap2");
            },
            [&] { bareFill(bare, lignesListe, nums); }, 9);
        bench::print("statement Recap2 fill (marks read, rows written)", ours, bareMs, 2.0);
    }
    {
        const std::vector<LigneRecap2> lignes = demande_moyennes(moyennes).lignes_recap2;
        const auto [ours, bareMs] = bench::alternateMs(
            [&] { check(remplit_recap2(db, demande_moyennes(moyennes).lignes_recap2), "Recap2"); },
            [&] { bareFill(bare, lignes, {}); }, 9);
        bench::print("averages Recap2 fill (100 classes)", ours, bareMs, 2.0);
    }
    sqlite3_close(bare);

    // The whole prints, rendered and not shown.
    platform::ReportCapture capture;
    const double statementMs = bench::medianMs([&] { check(imprime_liste_classe(db, liste), "statement"); }, 5);
    const int statementPages = capture.last()->pageCount();
    const double averagesMs = bench::medianMs([&] { check(imprime_moyennes_classes(moyennes), "averages"); }, 5);
    std::printf("statement print with its render: %.1f ms, %d pages\n", statementMs, statementPages);
    std::printf("averages print with its render: %.1f ms, %d pages\n", averagesMs, capture.last()->pageCount());
    check(ferme_base(), "close");
    return 0;
}
