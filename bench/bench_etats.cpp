// The class prints of the fees window on the large year. The Recap2 fill of
// the statement of the largest class and of the averages of the classes, each
// beside bare SQLite doing the same work (the statement's reads of the
// register's marks, the table emptied and the same rows inserted in one
// durable transaction). Then the whole statement of the year's pupils in
// French and in Arabic through the real print path to a PDF, beside its
// floor: a bare SQLite and QPainter program that makes the same reads and
// writes (marks, header, Recap2, read back) and draws the same 17 columns,
// header, ticks, total and page numbers on pages of the same size. Each whole
// print runs in a child process of its own, so that its peak memory is its own.
//   bench_etats [--scale N]                     all figures
//   bench_etats child KIND FOLDER [--scale N]   one print (ours-fr, ours-ar, bare-fr, bare-ar)

#include "floor.h"
#include "large_year.h"

#include "fees/etats_classe.h"
#include "fees/situation.h"
#include "frame/connexion_annee.h"
#include "platform/program_folder.h"
#include "report/report_control.h"
#include "report/report_memory.h"
#include "shared/etat.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <array>
#include <cmath>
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

QString text(sqlite3_stmt* s, int i)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i));
}

// The register's marks of the pupils listed, read as the statement reads
// them: 500 pupils a statement.
void bareMarks(sqlite3* db, const std::vector<qint32>& nums,
               const std::function<void(qint32, sqlite3_stmt*)>& each = {})
{
    // Works through the numbers in batches of at most 500, so that each statement carries at most
    // 500 parameters: 1234 pupils give batches of 500, 500 and 234. An empty list runs no query at
    // all, as the averages fill does when it passes no numbers.
    for (size_t from = 0; from < nums.size(); from += 500) {
        const size_t n = std::min<size_t>(500, nums.size() - from);
        QByteArray sql =
            "SELECT Num, a_Nom, a_Prenom, ech1, ech2, ech3, ech4, ech5, ech6, ech7, ech8, ech9, "
            "ech10, ech11, ech12 FROM EFFECTIF WHERE Num IN (?";
        // The first "?" is already written, so n − 1 more are added: n = 3 gives "IN (?, ?, ?)".
        // Here n is at least 1, because from is below nums.size().
        sql += QByteArray(", ?").repeated(qsizetype(n - 1)) + ")";
        // A fresh statement is prepared for each batch because the last batch may have a different
        // count of parameters. It is finalized at the end of each batch.
        sqlite3_stmt* r = bench::prepare(db, sql.constData());
        for (size_t i = 0; i < n; ++i)
            sqlite3_bind_int(r, int(i) + 1, nums[from + i]);
        // With a callback, each row is handed over with its Num. Without one, every column is
        // still fetched as text, so that the bare side pays for the same reads.
        while (sqlite3_step(r) == SQLITE_ROW) {
            if (each)
                each(sqlite3_column_int(r, 0), r);
            else
                for (int c = 0; c < sqlite3_column_count(r); ++c)
                    (void)sqlite3_column_text(r, c);
        }
        sqlite3_finalize(r);
    }
}

// The rows as our writer stores them: Obs0 to Obs4 and C1 to C12, in one
// durable transaction.
void bareRecap2(sqlite3* db, const std::vector<LigneRecap2>& lignes)
{
    // BEGIN IMMEDIATE takes the write lock before anything else. The delete and every insert then
    // land in one transaction, with a single durable sync at COMMIT.
    run(db, "BEGIN IMMEDIATE");
    run(db, "DELETE FROM Recap2");
    sqlite3_stmt* ins =
        bench::prepare(db,
                       "INSERT INTO Recap2 (Obs0, obs1, obs2, obs3, Obs4, C1, C2, C3, C4, C5, C6, C7, C8, "
                       "C9, C10, C11, C12) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const LigneRecap2& l : lignes) {
        // The five Obs texts go to parameters 1 to 5. An absent optional is bound as NULL rather
        // than as an empty text.
        for (int i = 0; i < 5; ++i) {
            if (l.obs[size_t(i)])
                bindText(ins, i + 1, *l.obs[size_t(i)]);
            else
                sqlite3_bind_null(ins, i + 1);
        }
        // The twelve marks go to parameters 6 to 17, again with NULL where the optional is empty.
        for (int k = 0; k < 12; ++k) {
            if (l.C[size_t(k)])
                sqlite3_bind_int64(ins, 6 + k, *l.C[size_t(k)]);
            else
                sqlite3_bind_null(ins, 6 + k);
        }
        // Every parameter is bound again on each row, so reset can reuse the statement without any
        // value from the previous row carrying over.
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    run(db, "COMMIT");
}

// The two halves of the statement's fill, reading the marks and then writing Recap2, in the order
// that demande_liste followed by remplit_recap2 does them on the program's side.
void bareFill(sqlite3* db, const std::vector<LigneRecap2>& lignes, const std::vector<qint32>& nums)
{
    bareMarks(db, nums);
    bareRecap2(db, lignes);
}

// The school's header, the same for both sides.
void setSchool()
{
    // Only the program's print reads these fields. The bare side writes the same texts directly
    // through headerTexts.
    EtatPartage& e = etat();
    e.region = QStringLiteral("Alger Centre");
    e.region_ar = QStringLiteral("الجزائر الوسطى");
    e.nom_ecole = QStringLiteral("École Les Oliviers");
    e.nom_ecole_ar = QStringLiteral("مدرسة الزيتون");
    e.nom_ecole2 = QStringLiteral("Rue des écoles");
    e.nom_ecole2_ar = QStringLiteral("شارع المدارس");
}

// The date and total are shared by both sides so that their headers print the same strings. The
// bare header uses the total trimmed.
const QString date = QStringLiteral("15/03/2024");
const QString total = QStringLiteral(" 71 273 750.00 ");

// The window's grid as it lists the year's pupils, class after class, each
// numbered in his class as its grid numbers him (so that no number outgrows
// its narrow column); the statement prints what the grid shows.
SourceListe yearList(platform::Database& db, bool arabic)
{
    SourceListe liste;
    liste.sorte = arabic ? ListeClasse::ReglementsArabe : ListeClasse::ReglementsFrancais;
    liste.classe = QStringLiteral(" Toutes");
    liste.date = date;
    liste.total = total;
    // Class numbers run from 1 to bench::classes(). The counter n starts again at zero for each
    // class, so a pupil's number is his rank within his class.
    for (qint32 c = 1; c <= bench::classes(); ++c) {
        platform::Result<std::vector<Eleve>> l = eleves_situation(db, Sorte::Frais, c, false);
        check(l.status(), "pupils");
        int n = 0;
        for (const Eleve& p : l.value())
            liste.lignes.push_back(
                {{QStringLiteral("  %1").arg(++n), QLatin1Char(' ') + p.nom, QLatin1Char(' ') + p.prenom,
                  p.telephone1, texte_montant_non_nul(p.total_versem)},
                 QLatin1Char(' ') + p.nom,
                 QLatin1Char(' ') + p.prenom,
                 p.Num});
    }
    return liste;
}

QString yearFile(const QString& folder)
{
    // Both children and the parent use this same file name inside the folder they are given.
    return QDir(folder).filePath(QStringLiteral("F2023_24.mdb"));
}

QString pdfOf(const QString& folder, const QString& kind)
{
    // The kind names each PDF, so the four prints can share one folder without overwriting one
    // another.
    return QDir(folder).filePath(kind + QStringLiteral(".pdf"));
}

// ------------------------------------------------------------------ ours

// The window's print of its grid, to a PDF.
int ours(const QString& folder, bool arabic)
{
    platform::setProgramFolder(folder);
    check(prepare_espace(), "workspace");
    etat().langue = arabic ? 1 : -1;
    setSchool();
    bench::openYear(yearFile(folder));
    platform::Database& db = etat().base_annee;
    const SourceListe liste = yearList(db, arabic);

    // The timer starts only after the grid's list has been built. This matches bare, whose grid is
    // read before its own timer starts.
    QElapsedTimer t;
    t.start();
    platform::Result<DemandeEtat> d = demande_liste(db, liste);
    check(d.status(), "statement rows");
    d.value().destination = platform::ReportDestination::File;
    d.value().fichier_pdf = pdfOf(folder, arabic ? QStringLiteral("ours-ar") : QStringLiteral("ours-fr"));
    // The capture keeps the last report, which is what lets its page count be printed below.
    platform::ReportCapture capture;  // a PDF is still written
    check(imprime_etat(d.value()), "print");
    const double ms = double(t.nsecsElapsed()) / 1e6;
    // Prints the same four figures, in the same order, as bare prints: milliseconds, peak MB,
    // pages and rows.
    std::printf("%.1f %.1f %d %zu\n", ms, bench::peakMb(), capture.last()->pageCount(), liste.lignes.size());
    check(ferme_base(), "close");
    return 0;
}

// ------------------------------------------------------------------ bare

struct GridRow {
    // The grid's five cells: number within the class, name, first name, telephone and grouped
    // amount.
    qint32 num = 0;
    QString cells[5];
};

// Header holds the texts ch1 to ch7 read back from c_scol. Each row holds five texts followed by
// the twelve mark cells.
struct Statement {
    QString header[7];
    std::vector<std::array<QString, 17>> rows;
};

// 18006 as "18 006", as the grid shows an amount.
QString grouped(double amount)
{
    // The amount is rounded to a whole number, then a space is inserted every three digits from
    // the right. For 1234567, a space goes in at 4 and then at 1, giving "1 234 567". For 18006,
    // one space goes in at 2, giving "18 006".
    QString digits = QString::number(qRound64(amount));
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(' '));
    return digits;
}

// The grid the window shows: not timed, as for ours.
std::vector<GridRow> bareGrid(sqlite3* db)
{
    std::vector<GridRow> rows;
    sqlite3_stmt* s = bench::prepare(db,
                                     "SELECT Num, nom, prenom, telephone1, total_versem, classe FROM EFFECTIF "
                                     "WHERE sortie = '-' ORDER BY classe, nom, prenom, Num");
    int n = 0;
    // classe starts at −1, which no row has, so the first row is numbered 1. Because rows are
    // ordered by class, each class is contiguous, and the count restarts at 1 whenever the class
    // changes.
    for (int classe = -1; sqlite3_step(s) == SQLITE_ROW;) {
        GridRow r;
        r.num = sqlite3_column_int(s, 0);
        n = sqlite3_column_int(s, 5) == classe ? n + 1 : 1;
        classe = sqlite3_column_int(s, 5);
        r.cells[0] = QString::number(n);
        r.cells[1] = text(s, 1);
        r.cells[2] = text(s, 2);
        r.cells[3] = text(s, 3);
        r.cells[4] = grouped(sqlite3_column_double(s, 4));
        rows.push_back(r);
    }
    sqlite3_finalize(s);
    return rows;
}

QStringList headerTexts(bool arabic)
{
    // Seven texts in the order ch1 to ch7: region, school, street, year, title, date line and
    // total.
    if (arabic)
        return {QStringLiteral("(الجزائر الوسطى)"),
                QStringLiteral("مدرسة الزيتون"),
                QStringLiteral("شارع المدارس"),
                QStringLiteral("الـسـنـة الـدراسـية : 2023_2024"),
                QStringLiteral(" تـسـديـد  مـصـاريـف  الـدراسـة "),
                QStringLiteral(" إلى  تـاريــخ ") + date,
                total.trimmed()};
    return {QStringLiteral("(Alger Centre)"),
            QStringLiteral("École Les Oliviers"),
            QStringLiteral("Rue des écoles"),
            QStringLiteral("Année : 2023_2024"),
            QStringLiteral("Règlement des frais de scolarité"),
            QStringLiteral("de la classe  Toutes à la date du ") + date,
            total.trimmed()};
}

// On an Arabic page each run of figures keeps its order between marks, as
// any program must do for "15 005" to read as written.
QString digitsInOrder(const QString& text, bool arabic)
{
    // A run is digits, possibly joined to more digits by single separators. "15/03/2024" and
    // "2023_2024" each form one run, while "3 / 12" forms two, because only one separator
    // character may stand between digits.
    static const QRegularExpression run(QStringLiteral("[0-9]+(?:[ _/.:,\\-][0-9]+)*"));
    // French text is returned unchanged.
    if (!arabic)
        return text;
    QString out;
    qsizetype last = 0;
    for (QRegularExpressionMatchIterator it = run.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        // Each run is wrapped in U+202A (left-to-right embedding) and U+202C (pop directional
        // formatting). This way "12" stays "12" inside a right-to-left line.
        out += QChar(0x202A) + m.captured() + QChar(0x202C);
        last = m.capturedEnd();
    }
    // Appends whatever text follows the last run, or the whole text when there is no run.
    out += QStringView(text).mid(last);
    return out;
}

// The same reads and writes as the print: the marks, the header row and
// Recap2 written durably, then both read back as the report reads them.
Statement bareData(sqlite3* db, const std::vector<GridRow>& grid, bool arabic)
{
    std::vector<qint32> nums;
    for (const GridRow& g : grid)
        nums.push_back(g.num);
    struct Marks {
        QString nom, prenom;
        std::array<std::optional<qint64>, 12> ech;
    };
    QHash<qint32, Marks> marks;
    // Marks that are not NULL are stored as 0 or 1, whatever nonzero value the register holds. A
    // NULL mark stays an empty optional, which is later bound back as NULL.
    bareMarks(db, nums, [&](qint32 num, sqlite3_stmt* r) {
        Marks m{text(r, 1), text(r, 2), {}};
        for (int k = 0; k < 12; ++k) {
            if (sqlite3_column_type(r, 3 + k) != SQLITE_NULL)
                m.ech[size_t(k)] = sqlite3_column_int64(r, 3 + k) != 0 ? 1 : 0;
        }
        marks.insert(num, m);
    });
    std::vector<LigneRecap2> lignes;
    lignes.reserve(grid.size());
    // Cells come from the grid. In Arabic, obs1 and obs2 become the register's a_Nom and a_Prenom.
    // A pupil missing from the marks keeps the grid's names and gets no marks.
    for (const GridRow& g : grid) {
        LigneRecap2 l;
        for (size_t c = 0; c < 5; ++c)
            l.obs[c] = g.cells[c];
        const auto m = marks.constFind(g.num);
        if (m != marks.constEnd()) {
            if (arabic) {
                l.obs[1] = m->nom;
                l.obs[2] = m->prenom;
            }
            l.C = m->ech;
        }
        lignes.push_back(std::move(l));
    }

    const QStringList header = headerTexts(arabic);
    run(db, "BEGIN IMMEDIATE");
    run(db, "DELETE FROM c_scol");
    sqlite3_stmt* h =
        bench::prepare(db,
                       "INSERT INTO c_scol (ch1, ch2, ch3, ch4, ch5, ch6, ch7, ch8, ch9, ch10, ch11, "
                       "ch12, ch13, ch14, ch15, ch16, ch17, ch18, ch19, ch20) VALUES (?, ?, ?, ?, ?, "
                       "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Binds 20 parameters: the seven header texts, then "-" for ch8 to ch15, then an empty QString
    // for ch16 to ch20.
    for (int i = 0; i < 20; ++i)
        bindText(h, i + 1, i < header.size() ? header.at(i) : i < 15 ? QStringLiteral("-") : QString());
    sqlite3_step(h);
    sqlite3_finalize(h);
    // The header is committed on its own before bareRecap2 opens its transaction, so the bare side
    // pays for two durable commits.
    run(db, "COMMIT");
    bareRecap2(db, lignes);

    Statement st;
    // If c_scol holds no row, the header stays as seven empty texts.
    sqlite3_stmt* c = bench::prepare(db, "SELECT ch1, ch2, ch3, ch4, ch5, ch6, ch7 FROM c_scol");
    if (sqlite3_step(c) == SQLITE_ROW) {
        for (int i = 0; i < 7; ++i)
            st.header[i] = digitsInOrder(text(c, i), arabic);
    }
    sqlite3_finalize(c);
    // Ordering by rowid reads the rows back in the order they were inserted, which is the grid's
    // order.
    sqlite3_stmt* r = bench::prepare(db,
                                     "SELECT Obs0, obs1, obs2, obs3, Obs4, C1, C2, C3, C4, C5, C6, C7, C8, C9, "
                                     "C10, C11, C12 FROM Recap2 ORDER BY rowid");
    const QString tick = QStringLiteral("✓");
    while (sqlite3_step(r) == SQLITE_ROW) {
        std::array<QString, 17> row;
        for (int i = 0; i < 5; ++i)
            row[size_t(i)] = digitsInOrder(text(r, i), arabic);
        for (int k = 0; k < 12; ++k)
            row[size_t(5 + k)] = sqlite3_column_int(r, 5 + k) == 1 ? tick : QString();
        st.rows.push_back(std::move(row));
    }
    sqlite3_finalize(r);
    return st;
}

// The statement drawn as the report lays it out: A4 landscape, margins of 12,
// 10, 12 and 12 mm, the school's header and the titles above a table of 17
// columns with borders, its headings on every page, the total under it, the
// page number under each page.
int bareDraw(const Statement& st, const QString& pdf, bool arabic)
{
    int page = 1;
    // QSaveFile writes to a temporary file and replaces the PDF only at commit. The inner block
    // ends the painter and writer first, so that every page is flushed before the commit.
    QSaveFile file(pdf);
    file.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&file);
        // At 1200 dpi with zero page margins, the margins come solely from the content rectangle,
        // which is measured in millimetres.
        writer.setResolution(1200);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0),
                                         QPageLayout::Millimeter));
        QPainter p(&writer);
        if (arabic)
            p.setLayoutDirection(Qt::RightToLeft);
        // mm is device units per millimetre, about 47.24 at 1200 dpi. dot is 4 device units, one
        // dot of a 300 dpi layout.
        const double mm = writer.logicalDpiX() / 25.4;
        const double dot = writer.logicalDpiX() / 300.0;  // of the report's layout
        // The content sits 12 mm from the left and right, 10 mm from the top and 12 mm from the
        // bottom, so its height is the page minus 22 mm. The footer is the 12 mm strip beneath it.
        const QRectF content(12 * mm, 10 * mm, writer.width() - 24 * mm, writer.height() - 22 * mm);
        const QRectF footer(content.left(), content.bottom(), content.width(), 12 * mm);
        QFont font(arabic ? QStringLiteral("Noto Naskh Arabic") : QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(9);
        QFont bold = font;
        bold.setBold(true);
        QFont small = bold;
        small.setPointSizeF(7);
        QFont title = bold;
        title.setPointSizeF(14);
        QFont foot = font;
        foot.setPointSizeF(8);
        const QFontMetricsF metrics(font, &writer);
        const double inset = 10.5 * dot;
        // A row as the report lays it out in its 300 dots an inch: a line,
        // its ascent and descent each rounded up, between the insets.
        QImage layoutDots(1, 1, QImage::Format_Mono);
        // 11811 dots a metre is 300 dots an inch, so layoutMetrics measures the font as a 300 dpi
        // layout would.
        layoutDots.setDotsPerMeterX(11811);
        layoutDots.setDotsPerMeterY(11811);
        const QFontMetricsF layoutMetrics(font, &layoutDots);
        // For example, an ascent of 28.3 and a descent of 7.1 round up to 29 and 8. Adding 1 and
        // 21 gives 59 dots, which is 236 device units at 1200 dpi.
        const double line =
            (std::ceil(layoutMetrics.ascent()) + std::ceil(layoutMetrics.descent()) + 1 + 21) * dot;
        // Widths are percentages of the content width. 3 + 16 + 15 + 12 + 12 is 58, and twelve
        // columns of 3.5 add 42, so they total 100.
        const double widths[17] = {3, 16, 15, 12, 12, 3.5, 3.5, 3.5, 3.5, 3.5, 3.5, 3.5, 3.5, 3.5, 3.5, 3.5, 3.5};
        const Qt::Alignment aligns[17] = {Qt::AlignHCenter, Qt::AlignLeft,    Qt::AlignLeft,    Qt::AlignHCenter,
                                          Qt::AlignRight,   Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignHCenter,
                                          Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignHCenter,
                                          Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignHCenter,
                                          Qt::AlignHCenter};
        const QStringList headings =
            arabic ? QStringList{QStringLiteral("الرقم"),  QStringLiteral("اللقب"),  QStringLiteral("الاسم"),
                                 QStringLiteral("الهاتف"), QStringLiteral("المبلغ"), QStringLiteral("تسجيل"),
                                 QStringLiteral("سبتمبر"), QStringLiteral("أكتوبر"), QStringLiteral("نوفمبر"),
                                 QStringLiteral("ديسمبر"), QStringLiteral("جانفي"),  QStringLiteral("فيفري"),
                                 QStringLiteral("مارس"),   QStringLiteral("أفريل"),  QStringLiteral("ماي"),
                                 QStringLiteral("جوان"),   QStringLiteral("جويلية")}
                   : QStringList{QStringLiteral("N°"),        QStringLiteral("Nom"),     QStringLiteral("Prénom"),
                                 QStringLiteral("Téléphone"), QStringLiteral("Montant"), QStringLiteral("Inscr."),
                                 QStringLiteral("Sept."),     QStringLiteral("Oct."),    QStringLiteral("Nov."),
                                 QStringLiteral("Déc."),      QStringLiteral("Janv."),   QStringLiteral("Fév."),
                                 QStringLiteral("Mars"),      QStringLiteral("Avr."),    QStringLiteral("Mai"),
                                 QStringLiteral("Juin"),      QStringLiteral("Juil.")};
        std::vector<double> shares;
        for (const double w : widths)
            shares.push_back(w / 100);
        bench::FloorTable table(p, content, shares,
                                std::vector<Qt::Alignment>(std::begin(aligns), std::end(aligns)), line, inset,
                                QPen(QColor(0x40, 0x40, 0x40), dot), arabic);
        const QPen border(QColor(0x40, 0x40, 0x40), dot);
        const auto drawRow = [&](double y, const QColor& background, const std::function<QString(int)>& cell,
                                 const std::function<const QFont&(int)>& fontOf) {
            table.row(y, background, cell, fontOf);
        };
        // The heading row has a grey background, bold headings for the first five columns and
        // 7-point bold for the twelve month columns.
        const auto headingRow = [&](double y) {
            drawRow(
                y, QColor(0xdc, 0xdc, 0xdc), [&](int c) { return headings.at(c); },
                [&](int c) -> const QFont& { return c < 5 ? bold : small; });
        };
        // The footer is centered beneath the content. In Arabic its figures are wrapped like the
        // cells, so "3 / 12" keeps its order.
        const auto pageNumber = [&](int page, int pages) {
            p.setPen(Qt::black);
            p.setFont(foot);
            p.drawText(footer, Qt::AlignCenter,
                       digitsInOrder((arabic ? QStringLiteral("صفحة %1 / %2") : QStringLiteral("Page %1 / %2"))
                                         .arg(page)
                                         .arg(pages),
                                     arabic));
        };

        // The header block and the titles on the first page.
        const QFontMetricsF titleMetrics(title, &writer);
        double y = content.top();
        p.setFont(font);
        // The region sits at the left within 65% of the width, and the school year sits at the
        // right of the same line. The school name, in bold, and the street follow on the next two
        // lines.
        p.drawText(QRectF(content.left(), y, content.width() * 0.65, metrics.lineSpacing()), Qt::AlignLeft,
                   st.header[0]);
        p.drawText(QRectF(content.left(), y, content.width(), metrics.lineSpacing()), Qt::AlignRight,
                   st.header[3]);
        p.setFont(bold);
        p.drawText(
            QRectF(content.left(), y + metrics.lineSpacing(), content.width() * 0.65, metrics.lineSpacing()),
            Qt::AlignLeft, st.header[1]);
        p.setFont(font);
        p.drawText(
            QRectF(content.left(), y + 2 * metrics.lineSpacing(), content.width() * 0.65, metrics.lineSpacing()),
            Qt::AlignLeft, st.header[2]);
        // Leaves the three header lines plus a gap of 12 dots before the title.
        y += 3 * metrics.lineSpacing() + 12 * dot;
        p.setFont(title);
        p.drawText(QRectF(content.left(), y, content.width(), titleMetrics.lineSpacing()), Qt::AlignHCenter,
                   st.header[4]);
        y += titleMetrics.lineSpacing();
        p.setFont(font);
        p.drawText(QRectF(content.left(), y, content.width(), metrics.lineSpacing()), Qt::AlignHCenter,
                   st.header[5]);
        // Moves past the date line and one blank line, which is where the table starts.
        y += 2 * metrics.lineSpacing();

        // Adds one to the pupil rows because the total also needs a row.
        const int rows = int(st.rows.size()) + 1;  // and the total
        // On the first page, the rows that fit below the titles, minus one for the heading row.
        // Later pages use the whole content height, again minus one heading row.
        const int firstRows = int((content.bottom() - y) / line) - 1;
        const int perPage = int(content.height() / line) - 1;
        // The page count is worked out in advance because every footer shows it. For example, 1001
        // rows with 20 on the first page and 25 on each later page give 1 + (1001 − 20 + 24) / 25
        // = 41 pages.
        const int pages = 1 + std::max(0, (rows - firstRows + perPage - 1) / perPage);
        headingRow(y);
        y += line;
        // Breaks the page only when the next row would pass the bottom of the content. The page
        // number is drawn before newPage, and the headings are repeated at the top of the new
        // page.
        const auto room = [&] {
            if (y + line <= content.bottom())
                return;
            pageNumber(page++, pages);
            writer.newPage();
            y = content.top();
            headingRow(y);
            y += line;
        };
        for (const std::array<QString, 17>& r : st.rows) {
            room();
            drawRow(
                y, QColor(), [&](int c) { return r[size_t(c)]; }, [&](int) -> const QFont& { return font; });
            y += line;
        }
        // Checked once more so that the total row also starts a new page when it would not fit.
        room();
        table.place(y);
        // Shades the total row light grey across all 17 columns.
        p.fillRect(QRectF(table.cell(0).united(table.cell(16))), QColor(0xf0, 0xf0, 0xf0));
        p.setPen(Qt::black);
        p.setFont(bold);
        // The label spans columns 0 to 3, and the amount sits alone in column 4. Columns 5 to 16
        // form a single empty span, so the total row has three bordered rectangles.
        const QRectF label = table.cell(0).united(table.cell(3));
        p.drawText(label.adjusted(inset, inset, -inset, -inset), Qt::AlignRight | Qt::AlignVCenter,
                   arabic ? QStringLiteral("المجموع :") : QStringLiteral("Total :"));
        p.drawText(table.cell(4).adjusted(inset, inset, -inset, -inset), Qt::AlignRight | Qt::AlignVCenter,
                   st.header[6]);
        p.setPen(border);
        const QRectF spans[3] = {label, table.cell(4), table.cell(5).united(table.cell(16))};
        p.drawRects(spans, 3);
        // The last page gets its number after the total. page then equals the number of pages
        // drawn, which is what the function returns.
        pageNumber(page, pages);
        p.end();
    }
    // The commit either replaces the PDF or fails, and a failure stops the run through check.
    check(file.commit(), "bare PDF");
    return page;
}

int bare(const QString& folder, bool arabic)
{
    // The grid read here is not timed. The timer covers the reads and writes and the drawing.
    sqlite3* db = bench::bareOpen(QFile::encodeName(yearFile(folder)));
    const std::vector<GridRow> grid = bareGrid(db);
    QElapsedTimer t;
    t.start();
    const Statement st = bareData(db, grid, arabic);
    // The database is closed before drawing, so the drawing time includes no open connection.
    sqlite3_close(db);
    const int pages =
        bareDraw(st, pdfOf(folder, arabic ? QStringLiteral("bare-ar") : QStringLiteral("bare-fr")), arabic);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    std::printf("%.1f %.1f %d %zu\n", ms, bench::peakMb(), pages, grid.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    bench::readScale(argc, argv);
    // Reports lay their pages out with fonts: a GUI application, no window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // Child mode takes "child KIND FOLDER": args[1] is the kind and args[2] is the folder of the
    // laid year.
    if (args.value(0) == QStringLiteral("child") && args.size() >= 3) {
        const QString kind = args[1];
        const bool arabic = kind.endsWith(QStringLiteral("-ar"));
        // Both sides keep freed memory at hand for the next page, as the program starts.
        platform::keepFreedMemoryForPrints();
        // Any kind that does not start with "ours", such as bare-fr or bare-ar, runs the bare
        // print.
        if (!kind.startsWith(QStringLiteral("ours")))
            return bare(args[2], arabic);
        return ours(args[2], arabic);
    }

    // The temporary folder and the PDFs in it are removed on exit, unless VELMORA_BENCH_KEEP is
    // set further down.
    QTemporaryDir dir;
    const QString file = bench::layLargeYear(dir.path());
    // −1 selects French, as ours does for a print that is not Arabic.
    etat().langue = -1;
    bench::openYear(file);
    platform::Database& db = etat().base_annee;

    // The largest class, listed as the window lists it.
    std::vector<Eleve> eleves;
    // Only a strictly larger class replaces the one kept, so when two classes tie, the
    // lower-numbered one is kept.
    for (qint32 c = 1; c <= bench::classes(); ++c) {
        platform::Result<std::vector<Eleve>> l = eleves_situation(db, Sorte::Frais, c, false);
        check(l.status(), "pupils");
        if (l.value().size() > eleves.size())
            eleves = std::move(l.value());
    }
    SourceListe liste;
    liste.sorte = ListeClasse::ReglementsFrancais;
    liste.classe = QStringLiteral(" Classe");
    liste.date = date;
    std::vector<qint32> nums;
    int n = 0;
    for (const Eleve& p : eleves) {
        ++n;
        liste.lignes.push_back({{QStringLiteral("  %1").arg(n), QLatin1Char(' ') + p.nom,
                                 QLatin1Char(' ') + p.prenom, p.telephone1, texte_montant_non_nul(p.total_versem)},
                                QLatin1Char(' ') + p.nom,
                                QLatin1Char(' ') + p.prenom,
                                p.Num});
        nums.push_back(p.Num);
    }
    SourceMoyennes moyennes;
    moyennes.date = liste.date;
    // The averages rows are fixed texts, one per class, so that only the fill itself is measured.
    for (int c = 0; c < bench::classes(); ++c)
        moyennes.lignes.push_back({QStringLiteral(" Classe %1").arg(c + 1), QStringLiteral("50"),
                                   QStringLiteral(" 123 456 "), QStringLiteral("  2 469 ")});

    // A bare connection to the same file, open alongside the program's own connection.
    sqlite3* bare = bench::bareOpen(QFile::encodeName(file));
    std::printf("statement of the largest class: %d pupils; averages: %d classes\n", n, bench::classes());

    // The rows are computed once, outside the timing, so bare only reads the marks and writes
    // these rows. Ours runs demande_liste again on every turn.
    const std::vector<LigneRecap2> lignesListe = demande_liste(db, liste).value().lignes_recap2;
    bench::line("statement Recap2 fill (marks read, rows written)",
                bench::turns(
                    9,
                    [&] {
                        platform::Result<DemandeEtat> d = demande_liste(db, liste);
                        check(d.status(), "statement rows");
                        check(remplit_recap2(db, d.value().lignes_recap2), "Recap2");
                    },
                    [&] { bareFill(bare, lignesListe, nums); }),
                2.0);
    // For the averages, bareFill receives no numbers, so bareMarks runs no query and only Recap2
    // is written.
    const std::vector<LigneRecap2> lignes = demande_moyennes(moyennes).lignes_recap2;
    bench::line("averages Recap2 fill (all classes)",
                bench::turns(
                    9, [&] { check(remplit_recap2(db, demande_moyennes(moyennes).lignes_recap2), "Recap2"); },
                    [&] { bareFill(bare, lignes, {}); }),
                2.0);
    // Both connections are closed before the children open the file themselves.
    sqlite3_close(bare);
    check(ferme_base(), "close");

    // The whole statement of the year's pupils, each side in a child.
    for (const bool arabic : {false, true}) {
        const QString lang = arabic ? QStringLiteral("ar") : QStringLiteral("fr");
        bench::ChildFigures o, b;
        // Each turn starts a new process, so every print begins cold and reports its own peak
        // memory.
        const bench::Turns t = bench::timedTurns(
            9, [&] { return bench::runChild(QStringLiteral("ours-") + lang, dir.path(), o); },
            [&] { return bench::runChild(QStringLiteral("bare-") + lang, dir.path(), b); });
        // The two statements' row counts must match, otherwise their times would not be
        // comparable.
        if (o.rows != b.rows)
            check(platform::makeError(0, QStringLiteral("the two statements list different pupils")), "compare");
        const QByteArray what = bench::count(o.rows) + "-row statement to PDF, " + (arabic ? "Arabic" : "French");
        bench::line(what.constData(), t, 1.5, "(bare: SQLite and QPainter)");
        std::printf("  %d pages, peak %.1f MB; bare %d pages, peak %.1f MB\n", o.pages, o.mb, b.pages, b.mb);
    }
    if (qEnvironmentVariableIsSet("VELMORA_BENCH_KEEP")) {
        dir.setAutoRemove(false);
        std::printf("PDFs kept in %s\n", dir.path().toLocal8Bit().constData());
    }
    return 0;
}
