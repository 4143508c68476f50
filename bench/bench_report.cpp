// Long prints: a list of 5,000 pupils written to PDF in French and in Arabic
// through the report control, beside a bare QPainter program that reads the
// same rows with SQLite's C interface and draws the same texts on pages of the
// same size (the floor, drawn as the statement's benchmark draws its own). Each print runs in a child process of
// its own, so that its peak memory is its own. Also times long selection formulas, parsed and run.
//   bench_report [--scale N]                     all figures
//   bench_report child KIND FOLDER [--scale N]   one print (ours-fr, ours-ar, bare-fr, bare-ar)

#include "floor.h"
#include "large_year.h"

#include "frame/connexion_annee.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/program_folder.h"
#include "report/report_control.h"
#include "report/report_formula.h"
#include "report/report_memory.h"
#include "shared/etat.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextLayout>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace {

using bench::check;

QStringList headingTexts(bool arabic)
{
    return arabic ? QStringList{QStringLiteral("الرقم"), QStringLiteral("اللقب"), QStringLiteral("الاسم"),
                                QStringLiteral("تاريخ الميلاد"), QStringLiteral("المبلغ")}
                  : QStringList{QStringLiteral("N°"), QStringLiteral("Nom"), QStringLiteral("Prénom"),
                                QStringLiteral("Né(e) le"), QStringLiteral("Versé")};
}

// The list of the year's pupils, as a pupil list prints it: the school header,
// a title, and a table of one row a pupil with its headings on every page.
QByteArray listDefinition(bool arabic)
{
    QString text = QStringLiteral(R"([page]
size = A4
margins = 15 12 15 15
%1
font-size = 10

[data]
rows = EFFECTIF
sort = nom, prenom

[format]
total_versem = ### ### ##0.00

[template]
<html><body>
<table width="100%" cellspacing="0" cellpadding="0">
<tr><td width="65%">{{ch1}}<br/><b>{{ch2}}</b><br/>{{ch3}}</td>
<td width="35%" %2 valign="top">{{ch4}}</td></tr>
</table>
<p align="center" style="font-size:14pt; font-weight:bold">{{ch5}}</p>
<table width="100%" border="1" cellspacing="0" cellpadding="4" style="border-collapse:collapse">
<thead><tr>%3</tr></thead>
{{#rows}}<tr><td align="center">{{row_number}}</td><td>{{%4}}</td><td>{{%5}}</td><td align="center">{{naiss}}</td><td align="%6">{{total_versem}}</td></tr>
{{/rows}}</table>
<p>%7 {{row_count}}</p>
</body></html>
)");
    const QStringList headings = headingTexts(arabic);
    const int widths[] = {8, 30, 30, 14, 18};
    QString cells;
    for (int i = 0; i < 5; ++i)
        cells += QStringLiteral("<th width=\"%1%\">%2</th>").arg(widths[i]).arg(headings.at(i));
    return (arabic
                ? text.arg(QStringLiteral(
                               "direction = rtl\nfont = Noto Naskh Arabic\npage-number = صفحة {page} / {pages}"),
                           QString(), cells, QStringLiteral("a_Nom"), QStringLiteral("a_Prenom"),
                           QStringLiteral("left"), QStringLiteral("عدد التلاميذ :"))
                : text.arg(QStringLiteral("font = DejaVu Sans\npage-number = Page {page} / {pages}"),
                           QStringLiteral("align=\"right\""), cells, QStringLiteral("nom"),
                           QStringLiteral("prenom"), QStringLiteral("right"), QStringLiteral("Nombre d'élèves :")))
        .toUtf8();
}

// ------------------------------------------------------------------ ours

int ours(const QString& folder, bool arabic)
{
    platform::setProgramFolder(folder);
    check(prepare_espace(), "workspace");
    const QString pdf =
        QDir(folder).filePath(arabic ? QStringLiteral("ours_ar.pdf") : QStringLiteral("ours_fr.pdf"));
    QElapsedTimer t;
    t.start();
    platform::ReportControl r;
    r.setReportFileName(folder + QLatin1Char('\\') +
                        (arabic ? QStringLiteral("Long_A.RPT") : QStringLiteral("Long.RPT")));
    r.setDataFiles(0, QDir(folder).filePath(QStringLiteral("F2023_24.mdb")));
    r.setWorkspace(etat().espace);
    r.setDestination(platform::ReportDestination::File);
    r.setPrintFileName(pdf);
    platform::ReportCapture capture;  // a PDF is still written
    check(r.run(), "print");
    const double ms = double(t.nsecsElapsed()) / 1e6;
    std::printf("%.1f %.1f %d\n", ms, bench::peakMb(), capture.last()->pageCount());
    return 0;
}

// ------------------------------------------------------------------ bare

struct BareRow {
    QString cells[5];
};

// 18006 as "18 006.00", as the list's pattern writes it.
QString grouped(double amount)
{
    QString digits = QString::number(amount, 'f', 2);
    for (qsizetype at = digits.indexOf(QLatin1Char('.')) - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(' '));
    return digits;
}

// The height of a table row at 300 dots an inch: the faces' lines on one
// baseline, as a text layout gives each line with its leading, and the
// insets above and below.
double rowDots(const QList<QFont>& faces, double insets)
{
    QImage dots(1, 1, QImage::Format_Mono);
    dots.setDotsPerMeterX(11811);
    dots.setDotsPerMeterY(11811);
    double above = 0, below = 0;
    for (const QFont& f : faces) {
        QTextLayout layout(QString(), f, &dots);
        layout.beginLayout();
        QTextLine l = layout.createLine();
        l.setLeadingIncluded(true);
        l.setLineWidth(1000);
        layout.endLayout();
        above = std::max(above, l.height() - l.descent());
        below = std::max(below, l.descent());
    }
    return above + below + insets;
}

// The same texts on pages of the same size: the header lines, the title, the
// headings at the top of every page, one line a row with its borders, the page
// number under each page.
int bare(const QString& folder, bool arabic)
{
    const QString pdf =
        QDir(folder).filePath(arabic ? QStringLiteral("bare_ar.pdf") : QStringLiteral("bare_fr.pdf"));
    QElapsedTimer t;
    t.start();
    std::vector<BareRow> rows;
    QStringList header;
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(QDir(folder).filePath(QStringLiteral("F2023_24.mdb"))).constData(), &db,
                        SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT ch1, ch2, ch3, ch4, ch5 FROM c_scol", -1, &s, nullptr);
        if (sqlite3_step(s) == SQLITE_ROW) {
            for (int i = 0; i < 5; ++i)
                header.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i))));
        }
        sqlite3_finalize(s);
        sqlite3_prepare_v2(db,
                           arabic ? "SELECT a_Nom, a_Prenom, naiss, total_versem FROM EFFECTIF ORDER BY nom "
                                    "COLLATE NOCASE, prenom COLLATE NOCASE"
                                  : "SELECT nom, prenom, naiss, total_versem FROM EFFECTIF ORDER BY nom COLLATE "
                                    "NOCASE, prenom COLLATE NOCASE",
                           -1, &s, nullptr);
        int n = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            BareRow r;
            r.cells[0] = QString::number(++n);
            for (int i = 0; i < 3; ++i)
                r.cells[i + 1] = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)));
            r.cells[4] = grouped(sqlite3_column_double(s, 3));
            rows.push_back(r);
        }
        sqlite3_finalize(s);
        sqlite3_close(db);
    }

    QPdfWriter writer(pdf);
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Millimeter));
    QPainter p(&writer);
    if (arabic)
        p.setLayoutDirection(Qt::RightToLeft);
    const double dot = writer.logicalDpiX() / 25.4;
    const QRectF content(15 * dot, 12 * dot, writer.width() - 30 * dot, writer.height() - 27 * dot);
    QFont font(arabic ? QStringLiteral("Noto Naskh Arabic") : QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    p.setFont(font);
    const QFontMetricsF metrics(font, &writer);
    // A row as tall as the report lays one out, in its 300 dots an inch: the
    // line of each face its cells are drawn in (on an Arabic page the figures'
    // beside the names'), on one baseline, between a padding of 4 and half
    // the border of 1 either side.
    QFont figures(QStringLiteral("DejaVu Sans"));
    figures.setPointSizeF(10);
    const double line =
        rowDots(arabic ? QList<QFont>{font, figures} : QList<QFont>{font}, 9) * writer.logicalDpiX() / 300.0;
    const double widths[5] = {0.08, 0.30, 0.30, 0.14, 0.18};
    const QStringList heads =
        arabic ? QStringList{QStringLiteral("الرقم"), QStringLiteral("اللقب"), QStringLiteral("الاسم"),
                             QStringLiteral("تاريخ الميلاد"), QStringLiteral("المبلغ")}
               : QStringList{QStringLiteral("N°"), QStringLiteral("Nom"), QStringLiteral("Prénom"),
                             QStringLiteral("Né(e) le"), QStringLiteral("Versé")};
    QFont bold = font;
    bold.setBold(true);
    const double inset = 4.5 * writer.logicalDpiX() / 300.0;
    const Qt::Alignment aligns[5] = {Qt::AlignHCenter, Qt::AlignLeading, Qt::AlignLeading, Qt::AlignHCenter,
                                     arabic ? Qt::AlignLeft | Qt::AlignAbsolute : Qt::AlignRight};
    // The floor the statement's benchmark draws its table with, its borders
    // in the report's pen: the table's grey, one dot of 300 an inch.
    bench::FloorTable table(p, content, std::vector<double>(std::begin(widths), std::end(widths)),
                            std::vector<Qt::Alignment>(std::begin(aligns), std::end(aligns)), line, inset,
                            QPen(QColor(0x80, 0x80, 0x80), writer.logicalDpiX() / 300.0), arabic);
    const auto drawRow = [&](double y, const QStringList& cells, bool heading) {
        table.row(
            y, QColor(), [&](int c) { return cells.value(c); },
            [&](int) -> const QFont& { return heading ? bold : font; },
            heading ? Qt::AlignHCenter : Qt::Alignment());
        p.setFont(font);
    };
    const auto pageNumber = [&](int page, int pages) {
        p.drawText(
            QRectF(content.left(), content.bottom() + 2 * dot, content.width(), 10 * dot), Qt::AlignCenter,
            (arabic ? QStringLiteral("صفحة %1 / %2") : QStringLiteral("Page %1 / %2")).arg(page).arg(pages));
    };
    // First page: the header block and the title above the table.
    const double top = content.top() + 3 * metrics.lineSpacing() + 2 * line;
    const int firstRows = int((content.bottom() - top) / line) - 1;
    const int perPage = int(content.height() / line) - 1;
    const int pages = 1 + (int(rows.size()) - firstRows + perPage - 1) / perPage;  // for "Page 3 / 96"
    int page = 1;
    double y = content.top();
    for (int i = 0; i < 3; ++i)
        p.drawText(QRectF(content.left(), y + i * metrics.lineSpacing(), content.width() * 0.65, line),
                   Qt::AlignLeading, header.value(i));
    p.drawText(QRectF(content.left(), y, content.width(), line), Qt::AlignTrailing, header.value(3));
    p.drawText(QRectF(content.left(), y + 3 * metrics.lineSpacing(), content.width(), line), Qt::AlignCenter,
               header.value(4));
    y = top;
    drawRow(y, heads, true);
    y += line;
    for (const BareRow& r : rows) {
        if (y + line > content.bottom()) {
            pageNumber(page, pages);
            writer.newPage();
            ++page;
            y = content.top();
            drawRow(y, heads, true);
            y += line;
        }
        drawRow(y, {r.cells[0], r.cells[1], r.cells[2], r.cells[3], r.cells[4]}, false);
        y += line;
    }
    p.drawText(QRectF(content.left(), y, content.width(), line), Qt::AlignLeading,
               (arabic ? QStringLiteral("عدد التلاميذ : ") : QStringLiteral("Nombre d'élèves : ")) +
                   QString::number(rows.size()));
    pageNumber(page, pages);
    p.end();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    std::printf("%.1f %.1f %d\n", ms, bench::peakMb(), page);
    return 0;
}

// ------------------------------------------------------------------ formulas

// A chain of `terms` comparisons "{Agents.num} <op> n" joined by `joiner`,
// parsed, then compiled and run by SQLite on 1,000 agents: the median of three.
double formulaMs(int terms, const char* joiner, const char* op)
{
    QStringList parts;
    for (int n = 1; n <= terms; ++n)
        parts.append(QStringLiteral("{Agents.num} ") + QLatin1String(op) + QLatin1Char(' ') + QString::number(n));
    const QString formula = parts.join(QLatin1Char(' ') + QLatin1String(joiner) + QLatin1Char(' '));
    const QStringList fields = {QStringLiteral("Num"), QStringLiteral("nom"), QStringLiteral("prenom")};
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db,
                 "CREATE TABLE Agents (Num INTEGER PRIMARY KEY, nom TEXT, prenom TEXT);"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                 "INSERT INTO Agents SELECT i, 'Nom' || i, 'P' FROM n;",
                 nullptr, nullptr, nullptr);
    // Seven runs: a median of three took a machine's busy moment for the formula's cost.
    const double ms = bench::medianMs(7, [&] {
        const auto c = platform::parseSelectionFormula(formula, QStringLiteral("Agents"), fields);
        check(c.status(), "formula");
        const QByteArray sql = (QStringLiteral("SELECT count(*) FROM Agents WHERE ") + c.value().sql).toUtf8();
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &s, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "formula: %s\n", sqlite3_errmsg(db));
            std::exit(1);
        }
        for (int p = 0; p < c.value().parameters.size(); ++p)
            sqlite3_bind_int64(s, p + 1, c.value().parameters.at(p).toLongLong());
        while (sqlite3_step(s) == SQLITE_ROW) {
        }
        sqlite3_finalize(s);
    });
    sqlite3_close(db);
    return ms;
}

}  // namespace

int main(int argc, char** argv)
{
    bench::readScale(argc, argv);
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QGuiApplication app(argc, argv);
    platform::setMessageBoxPresenter([](const platform::MessageBoxRequest& r) {
        std::fprintf(stderr, "message: %s\n", r.text.toLocal8Bit().constData());
        return platform::mb::OK;
    });
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == QStringLiteral("child") && args.size() >= 3) {
        const QString kind = args[1];
        const bool arabic = kind.endsWith(QStringLiteral("-ar"));
        // Both sides keep freed memory at hand for the next page, as the program starts.
        platform::keepFreedMemoryForPrints();
        if (!kind.startsWith(QStringLiteral("ours")))
            return bare(args[2], arabic);
        return ours(args[2], arabic);
    }

    // A chain that costs its length costs as much a term for 50,000 terms as
    // for 10,000: parsed, compiled and run.
    const struct {
        const char* joiner;
        const char* op;
    } chains[] = {{"or", "="}, {"and", "<>"}, {"and", "="}, {"or", "<>"}};
    for (const auto& c : chains) {
        const double ten = formulaMs(10000, c.joiner, c.op);
        const double fifty = formulaMs(50000, c.joiner, c.op);
        std::printf(
            "selection formula of 50,000 \"%s\" terms ({Agents.num} %s n) parsed and run in %.1f ms "
            "(10,000: %.1f ms); cost a term against 10,000 terms: ratio %.2f (target 1.5)\n",
            c.joiner, c.op, fifty, ten, (fifty / 50000) / (ten / 10000));
        std::fflush(stdout);
    }

    QTemporaryDir dir;
    const QString file = bench::layLargeYear(dir.path());
    {
        platform::Database db = etat().espace.openDatabase(file).value();
        check(db.execute(
                  QStringLiteral("INSERT INTO c_scol (ch1, ch2, ch3, ch4, ch5) VALUES (?, ?, ?, ?, ?)"),
                  {QStringLiteral("(Alger Centre)"), QStringLiteral("École Les Oliviers"), QStringLiteral("-"),
                   QStringLiteral("Année : 2023_2024"), QStringLiteral("Liste des élèves")}),
              "header");
        check(db.close(), "close");
    }
    check(
        platform::Files::replaceFile(QDir(dir.path()).filePath(QStringLiteral("Long.RPT")), listDefinition(false)),
        "definition");
    check(platform::Files::replaceFile(QDir(dir.path()).filePath(QStringLiteral("Long_A.RPT")),
                                       listDefinition(true)),
          "definition");

    for (const bool arabic : {false, true}) {
        const QString lang = arabic ? QStringLiteral("ar") : QStringLiteral("fr");
        bench::ChildFigures o, b;
        // Nine turns: a print's process shares the machine's caches, and five
        // medians of it spread from 0.9 to 1.8 where each side alone is steady.
        const bench::Turns t = bench::timedTurns(
            9, [&] { return bench::runChild(QStringLiteral("ours-") + lang, dir.path(), o); },
            [&] { return bench::runChild(QStringLiteral("bare-") + lang, dir.path(), b); });
        const QByteArray what =
            bench::count(bench::pupils()) + "-row list to PDF, " + (arabic ? "Arabic" : "French");
        // Beside a floor that draws as the report draws: an Arabic page's two
        // faces and isolated runs cost half as much again as the French one
        // today, and a print that gives its freed memory back at each page
        // costs 1.8 to 2 times its floor.
        bench::line(what.constData(), t, 1.75, "(bare: QPainter)");
        std::printf("  %d pages, peak %.1f MB; bare %d pages, peak %.1f MB (peak under 100 MB)\n", o.pages, o.mb,
                    b.pages, b.mb);
    }
    if (qEnvironmentVariableIsSet("VELMORA_BENCH_KEEP")) {
        dir.setAutoRemove(false);
        std::printf("PDFs kept in %s\n", dir.path().toLocal8Bit().constData());
    }
    return 0;
}
