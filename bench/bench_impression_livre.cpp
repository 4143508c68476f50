// The book's list of fees and advances of the whole large year (its 50,000
// payments and 5,000 advances): the rows made from the book and written into
// Recap2, beside bare SQLite inserting the same rows in one durable
// transaction; then the whole print through the book window's own print
// choice, laid out for the preview and drawn into a PDF, with the memory it
// takes beyond what the program held.

#include "large_year.h"
#include "turns.h"

#include "accounts/impression_livre.h"
#include "accounts/windows/FRecette.h"
#include "frame/connexion_annee.h"
#include "platform/program_folder.h"
#include "platform/windows/input_box.h"
#include "platform/windows/text_fit.h"
#include "report/report_control.h"
#include "report/report_memory.h"
#include "shared/etat.h"
#include "shared/listes.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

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

int run()
{
    QTemporaryDir dir;
    bench::YearOptions options;
    options.advances = true;
    const QString file = bench::layLargeYear(dir.path(), options);
    etat().langue = -1;
    etat().annee_courante = bench::year;
    bench::openYear(file);
    remplit_jours();
    platform::Database& db = etat().base_annee;

    QByteArray rowsLabel;
    {
        const platform::Result<LivreCaisse> l =
            charge_livre(db, QStringLiteral("2000-01-01"), QStringLiteral("2099-12-31"));
        check(l.status(), "book");
        const SourceLivre source{QStringLiteral("Période du  Ven  01/09/2023 au Dim  30/06/2024"), l.value()};
        const SourceRecap2 rows = demande_liste_recettes(source).source_recap2;
        std::vector<LigneRecap2> lignes;
        lignes.reserve(size_t(rows.nombre));
        for (qsizetype i = 0; i < rows.nombre; ++i)
            lignes.push_back(rows.ligne(i));
        rowsLabel = bench::count(qint64(lignes.size()));
        std::printf("fees and advances list of the year: %zu rows\n", lignes.size());

        sqlite3* bare = bench::bareOpen(QFile::encodeName(file));
        const auto [ours, bareMs] = bench::turns(
            7, [&] { check(remplit_recap2(db, lignes), "Recap2"); }, [&] { bareFill(bare, lignes); });
        const QByteArray fill = "book list Recap2 fill (" + rowsLabel + " rows written)";
        bench::line(fill.constData(), bench::Turns{ours, bareMs}, 1.5);
        sqlite3_close(bare);
        // Making the rows from the book: the cells' texts, as the grids show them.
        size_t made = 0;
        const double rowsMs = bench::medianMs(5, [&] {
            const SourceRecap2 s = demande_liste_recettes(source).source_recap2;
            for (qsizetype i = 0; i < s.nombre; ++i)
                made += s.ligne(i).obs[0]->size();
        });
        std::printf("book list rows made from the book: %.1f ms\n", rowsMs);
    }

    // The print as the user makes it, each run in a process of its own so
    // that its peak is its own.
    check(ferme_base(), "close");
    const int runs = bench::scale() >= 10 ? 1 : 3;
    std::vector<double> preview, total;
    double beyond = 0, held = 0;
    QString pages;
    for (int r = 0; r < runs; ++r) {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("child"), dir.path(), QStringLiteral("--scale"), QString::number(bench::scale())});
        p.waitForFinished(-1);
        const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
        if (p.exitCode() != 0 || out.size() < 5)
            check(platform::makeError(1, QString::fromUtf8(p.readAllStandardError())), "the window's print");
        preview.push_back(out[0].toDouble());
        total.push_back(out[1].toDouble());
        beyond = std::max(beyond, out[2].toDouble());
        held = out[3].toDouble();
        pages = out[4];
    }
    std::sort(preview.begin(), preview.end());
    std::sort(total.begin(), total.end());
    std::printf(
        "book list printed from the book window (%s rows, %s pages): %.0f ms to the preview, %.0f ms with the "
        "PDF; peak %.1f MB beyond the %.1f MB held (target under 100 MB)\n",
        rowsLabel.constData(), pages.toUtf8().constData(), preview[preview.size() / 2], total[total.size() / 2],
        beyond, held);
    return 0;
}

// The whole year in the book window, the print choice's print picture, the
// report laid out for the preview (the capture stands in for it), then every
// page drawn into a PDF as the preview prints: its times, its peak beyond what
// the program held with the book shown, and that, in megabytes, its pages.
int child(const QString& folder)
{
    platform::setProgramFolder(folder);
    check(prepare_espace(), "workspace");
    etat().langue = -1;
    etat().annee_courante = bench::year;
    bench::openYear(QDir(folder).filePath(QStringLiteral("F2023_24.mdb")));
    remplit_jours();
    FRecette livre;
    livre.show();
    livre.findChild<platform::InputBox*>(QStringLiteral("Text1_1"))->setText(QStringLiteral("01/09/2023"));
    livre.findChild<platform::InputBox*>(QStringLiteral("Text1_2"))->setText(QStringLiteral("31/08/2024"));
    check(livre.valide_periode(), "the book shown");
    QApplication::processEvents();
    livre.imprime();
    QApplication::processEvents();
    const double held = bench::residentMb();
    bench::resetPeak();
    platform::ReportCapture capture;
    QElapsedTimer t;
    t.start();
    livre.imprime_choix();
    const double previewMs = double(t.nsecsElapsed()) / 1e6;
    check(capture.count() == 1, "the list printed");
    check(capture.last()->writePdf(QDir(folder).filePath(QStringLiteral("livre.pdf"))), "PDF");
    const double totalMs = double(t.nsecsElapsed()) / 1e6;
    std::printf("%.1f %.1f %.1f %.1f %d\n", previewMs, totalMs, bench::peakMb() - held, held,
                capture.last()->pageCount());
    check(ferme_base(), "close");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    bench::readScale(argc, argv);
    platform::keepFreedMemoryForPrints();  // as the program starts
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::installTextFitting();
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == QStringLiteral("child") && args.size() >= 2)
        return child(args[1]);
    return run();
}
