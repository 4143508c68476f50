// The book's list of fees and advances of the whole large year (its 50,000
// payments and 5,000 advances): the rows made from the book and written into
// Recap2, beside bare SQLite inserting the same rows in one durable
// transaction; then the whole print, laid out and drawn into a PDF.

#include "large_year.h"
#include "turns.h"

#include "accounts/impression_livre.h"
#include "frame/connexion_annee.h"
#include "report/report_control.h"
#include "report/report_memory.h"
#include "shared/etat.h"
#include "shared/listes.h"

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

// The same rows as our writer stores them: c1, Obs0 to obs5.
void bareFill(sqlite3* db, const std::vector<LigneRecap2>& lignes)
{
    run(db, "BEGIN IMMEDIATE");
    run(db, "DELETE FROM Recap2");
    sqlite3_stmt* ins = bench::prepare(db,
                                       "INSERT INTO Recap2 (c1, Obs0, obs1, obs2, obs3, Obs4, obs5, obs6) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    for (const LigneRecap2& l : lignes) {
        if (l.C[0])
            sqlite3_bind_int64(ins, 1, *l.C[0]);
        else
            sqlite3_bind_null(ins, 1);
        for (int i = 0; i < 7; ++i) {
            if (l.obs[size_t(i)]) {
                const QByteArray b = l.obs[size_t(i)]->toUtf8();
                sqlite3_bind_text(ins, i + 2, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_null(ins, i + 2);
            }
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
    bench::readScale(argc, argv);
    platform::keepFreedMemoryForPrints();  // as the program starts
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    bench::YearOptions options;
    options.advances = true;
    const QString file = bench::layLargeYear(dir.path(), options);
    etat().langue = -1;
    bench::openYear(file);
    remplit_jours();
    platform::Database& db = etat().base_annee;

    const platform::Result<LivreCaisse> l =
        charge_livre(db, QStringLiteral("2000-01-01"), QStringLiteral("2099-12-31"));
    check(l.status(), "book");
    const SourceLivre source{QStringLiteral("Période du  Ven  01/09/2023 au Dim  30/06/2024"), l.value()};
    const std::vector<LigneRecap2> lignes = demande_liste_recettes(source).lignes_recap2;
    std::printf("fees and advances list of the year: %zu rows\n", lignes.size());

    sqlite3* bare = bench::bareOpen(QFile::encodeName(file));
    const auto [ours, bareMs] = bench::turns(
        7, [&] { check(remplit_recap2(db, lignes), "Recap2"); }, [&] { bareFill(bare, lignes); });
    const QByteArray fill = "book list Recap2 fill (" + bench::count(qint64(lignes.size())) + " rows written)";
    bench::line(fill.constData(), bench::Turns{ours, bareMs}, 1.5);
    sqlite3_close(bare);
    // Making the rows from the book: the cells' texts, as the grids show them.
    size_t made = 0;
    const double rowsMs = bench::medianMs(5, [&] { made += demande_liste_recettes(source).lignes_recap2.size(); });
    std::printf("book list rows made from the book: %.1f ms (%zu rows in all)\n", rowsMs, made);

    // The whole print, laid out and drawn into a PDF (the capture keeps no preview from showing).
    platform::ReportCapture capture;
    DemandeEtat demande = demande_liste_recettes(source);
    demande.destination = platform::ReportDestination::File;
    demande.fichier_pdf = dir.filePath(QStringLiteral("livre.pdf"));
    // What the print takes beyond the rows and the book this bench holds.
    const double held = bench::residentMb();
    bench::resetPeak();
    const double printMs = bench::medianMs(3, [&] { check(imprime_etat(demande), "list"); });
    std::printf(
        "book list print laid out and drawn to PDF: %.1f ms, %d pages, %.1f MB; peak %.1f MB beyond the "
        "%.1f MB held before (under 100 MB)\n",
        printMs, capture.last()->pageCount(), double(QFile(demande.fichier_pdf).size()) / 1e6,
        bench::peakMb() - held, held);
    check(ferme_base(), "close");
    return 0;
}
