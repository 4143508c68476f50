#include "report/report_render.h"

#include "platform/number_text.h"
#include "platform/program_name.h"
#include "report/report_binding.h"
#include "report/report_cell_box.h"
#include "report/report_font_facts.h"
#include "report/report_reading_order.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextLayout>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <vector>

namespace platform {

namespace {

using namespace rpt;

// A flow with nothing to show (what stands between two tables, the closing
// tags) takes no room on the page.
bool hasContent(const QString& html)
{
    static const QRegularExpression hidden(
        QStringLiteral("<(head|style|title)\\b.*?</\\1\\s*>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression visible(QStringLiteral("<(img|hr|br)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString text = html;
    text.remove(hidden);
    if (visible.match(text).hasMatch())
        return true;
    text.remove(tag);
    return !text.trimmed().isEmpty();
}

// Whether the markup of `html` leaves no element open but the page's own
// (html, head, body): what follows it starts a block of its own.
bool closesItsElements(const QString& html)
{
    static const QRegularExpression tag(QStringLiteral("<(/?)([A-Za-z][A-Za-z0-9]*)[^>]*?(/?)>"));
    static const QSet<QString> open{QStringLiteral("html"), QStringLiteral("head"), QStringLiteral("body")};
    static const QSet<QString> empty{QStringLiteral("br"),    QStringLiteral("hr"),   QStringLiteral("img"),
                                     QStringLiteral("meta"),  QStringLiteral("link"), QStringLiteral("col"),
                                     QStringLiteral("input"), QStringLiteral("area"), QStringLiteral("base")};
    int depth = 0;
    for (QRegularExpressionMatchIterator it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(2).toLower();
        if (open.contains(name) || empty.contains(name) || !m.captured(3).isEmpty())
            continue;
        depth += m.captured(1).isEmpty() ? 1 : -1;
        if (depth < 0)
            return false;
    }
    return depth == 0;
}

// The tags that open a page's markup, up to its body's: what opens each part
// of a flow laid out alone.
QString openingOf(const QString& html)
{
    static const QRegularExpression body(QStringLiteral("<body\\b[^>]*>"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = body.match(html);
    return m.hasMatch() ? html.left(m.capturedEnd()) : QString();
}

// The static text of bound nodes, their values and sections aside.
QString staticText(const std::vector<Bound>& nodes)
{
    QString text;
    for (const Bound& b : nodes) {
        if (b.kind == Bound::Kind::Text)
            text += b.text;
        else if (b.kind != Bound::Kind::Value)
            text += staticText(b.children);
    }
    return text;
}

// ---------------------------------------------------------------- layout

struct PageGeometry {
    QRectF content;  // layout dots, from the page's corner
    QRectF footer;
};

PageGeometry pageGeometry(const ReportDefinition& d, const QPaintDevice* device)
{
    const double x = device->logicalDpiX() / 25.4;
    const double y = device->logicalDpiY() / 25.4;
    const QMarginsF& m = d.marginsMm;
    const QRectF content(m.left() * x, m.top() * y, device->width() - (m.left() + m.right()) * x,
                         device->height() - (m.top() + m.bottom()) * y);
    // The page number close under the content, well within what a printer
    // reaches at the foot of a sheet.
    const QRectF footer(content.left(), content.bottom() + 1.5 * y, content.width(),
                        std::max(1.0, m.bottom() - 1.5) * y);
    return {content, footer};
}

void setPage(const ReportDefinition& d, QPagedPaintDevice* device)
{
    device->setPageLayout(QPageLayout(d.pageSize, d.orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

// A flow of the page laid out in the page's width, on one long sheet that the
// report cuts into pages between its lines; drawn at `scale`.
struct Flow {
    std::unique_ptr<QTextDocument> doc;
    double scale = 1;
};

// Lines break between words, so that a figure (its groups joined) stays
// whole and a table gives its column the figure's width. What would still run
// off the page wraps: a paragraph of blanks kept ("white-space: pre") wraps as
// "pre-wrap"; then the flow is drawn smaller, down to two thirds; then words
// break anywhere.
Flow flowDocument(const ReportDefinition& d, const QString& html, QPaintDevice* device, const QFont& font,
                  double width)
{
    Flow f;
    f.doc = std::make_unique<QTextDocument>();
    QTextDocument& doc = *f.doc;
    doc.setUndoRedoEnabled(false);
    doc.documentLayout()->setPaintDevice(device);
    doc.setDocumentMargin(0);
    doc.setDefaultFont(font);
    QTextOption option = doc.defaultTextOption();
    option.setWrapMode(QTextOption::WordWrap);
    if (d.rightToLeft)
        option.setTextDirection(Qt::RightToLeft);
    doc.setDefaultTextOption(option);
    if (d.rightToLeft) {
        static const QRegularExpression body(QStringLiteral("<body(?![^>]*\\bdir\\s*=)"),
                                             QRegularExpression::CaseInsensitiveOption);
        QString rtl = html;
        rtl.replace(body, QStringLiteral("<body dir=\"rtl\""));
        doc.setHtml(rtl);
        setRightToLeft(doc);
    } else {
        doc.setHtml(html);
    }
    doc.setTextWidth(width);
    const auto overflows = [&] { return doc.size().width() > doc.textWidth() + 0.5; };
    if (!overflows())
        return f;
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (!block.blockFormat().nonBreakableLines())
            continue;
        QTextBlockFormat format;
        format.setNonBreakableLines(false);
        cursor.setPosition(block.position());
        cursor.mergeBlockFormat(format);
    }
    cursor.endEditBlock();
    doc.setTextWidth(width);
    for (int tries = 0; tries < 4 && overflows(); ++tries) {
        f.scale = std::min(f.scale * 0.98, f.scale * doc.textWidth() / doc.size().width());
        if (f.scale < 2.0 / 3) {
            f.scale = 1;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            doc.setDefaultTextOption(option);
            doc.setTextWidth(width);
            return f;
        }
        doc.setTextWidth(width / f.scale);
    }
    return f;
}

// Where each line of a laid-out document stands: its top and bottom, tables'
// cells included.
std::vector<std::pair<double, double>> lineExtents(const QTextDocument& doc)
{
    std::vector<std::pair<double, double>> lines;
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* l = block.layout();
        if (!l || l->lineCount() == 0)
            continue;
        const double top = layout->blockBoundingRect(block).top() - l->boundingRect().top();
        for (int i = 0; i < l->lineCount(); ++i) {
            const QRectF r = l->lineAt(i).rect();
            lines.push_back({top + r.top(), top + r.bottom()});
        }
    }
    return lines;
}

// The lowest place at or above `limit` that cuts no line.
double breakBefore(const std::vector<std::pair<double, double>>& lines, double limit)
{
    double cut = limit;
    for (bool moved = true; moved;) {
        moved = false;
        for (const auto& [top, bottom] : lines) {
            if (top < cut && cut < bottom) {
                cut = top;
                moved = true;
            }
        }
    }
    return cut;
}

QString plainCellText(const QString& content, bool rich)
{
    QString text = rich ? QTextDocumentFragment::fromHtml(content).toPlainText() : content;
    text.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    return text;
}

QString pageNumberText(const ReportDefinition& d, int page, int pages)
{
    QString text = d.pageNumber;
    text.replace(QStringLiteral("{page}"), QString::number(page));
    text.replace(QStringLiteral("{pages}"), QString::number(pages));
    return keepReadingOrder(text, d.rightToLeft);
}

}  // namespace

// ---------------------------------------------------------------- the report

// What a report keeps of its template, bound to the data: the flows, and
// each table's rows, filled anew wherever a page measures or draws them.
struct BoundBlock {
    std::vector<Bound> flow;
    std::vector<BoundItem> heading, body;
    std::vector<std::vector<std::vector<Bound>>> cells;
};

struct RenderedReport::Impl {
    ReportDefinition definition;
    ReportData data;
    QString documentName;
    std::vector<BoundBlock> bound;
    std::unique_ptr<Filler> filler;
    std::unique_ptr<QIODevice> referenceBuffer;
    std::unique_ptr<QPagedPaintDevice> reference;  // the layout's device, never painted
    PageGeometry geometry;
    QFont font;
    QFont bold;
    std::unique_ptr<FontFacts> fontFacts;
    std::unique_ptr<FontFacts> boldFacts;
    // Figures on a right-to-left page are drawn in the figures' face.
    QFont figureFont;
    QFont figureBold;
    std::unique_ptr<FontFacts> figureFacts;
    std::unique_ptr<FontFacts> figureBoldFacts;

    const QFont& cellFont(bool heading, bool figure) const
    {
        return figure ? (heading ? figureBold : figureFont) : (heading ? bold : font);
    }
    FontFacts& cellFacts(bool heading, bool figure) const
    {
        return figure ? (heading ? *figureBoldFacts : *figureFacts) : (heading ? *boldFacts : *fontFacts);
    }
    // The row being measured or drawn, and its cells' boxes: a list of any
    // length holds one row at a time.
    mutable FilledRow scratchRow;
    mutable std::vector<CellBox> scratch;

    struct Table {
        const rpt::TableTemplate* form = nullptr;
        const BoundBlock* bound = nullptr;
        Context root;
        double left = 0;            // from the content's left edge
        std::vector<double> edges;  // of the columns, from the table's left edge
        // The headings, measured once, serve every page.
        std::vector<FilledRow> heading;
        std::vector<std::vector<CellBox>> headingBoxes;
        std::vector<double> headingHeights;
        double headingHeight = 0;
        // Each cell template's options, by row template and cell, and by
        // what the cell holds (CellKind).
        std::vector<std::vector<std::array<QTextOption, 8>>> options;

        RowCursor rows() const { return RowCursor(bound->body, root); }
    };
    std::vector<Flow> flows;
    std::vector<Table> tables;
    // A flow that lists rows whole blocks at a time ("{{#rows}}<table>...</table>{{/rows}}"):
    // each row is laid out alone, measured, then let go, and laid out again
    // where a page draws it, so a long list holds no more than a short one.
    struct Stream {
        const std::vector<Bound>* row = nullptr;  // the content of each row
        QString opening;                          // the page's tags before it
        Context root;
    };
    std::vector<Stream> streams;
    enum class Part { Flow, Table, Stream };
    std::vector<std::pair<Part, int>> order;  // each part and its index, as they print
    // The document of the row of a stream last laid out, kept for the pages
    // that draw it after one another.
    mutable std::pair<int, int> streamedAt{-1, -1};
    mutable Flow streamed;

    Flow streamRow(int stream, int row) const
    {
        const Stream& st = streams[size_t(stream)];
        QString html = st.opening;
        filler->nodes(*st.row, {row, st.root.from, st.root.to}, Filler::Mode::Html, html);
        html = resolveTemplateIsolates(html, definition.rightToLeft, true);
        return flowDocument(definition, html, reference.get(), font, geometry.content.width());
    }
    const Flow& streamedRow(int stream, int row) const
    {
        if (streamedAt != std::pair{stream, row}) {
            streamed = streamRow(stream, row);
            streamedAt = {stream, row};
        }
        return streamed;
    }

    // What a page holds: a page of a flow, or rows of a table.
    struct Slice {
        bool table = false;
        int index = 0;
        // A stream's: its first row, whose flow it starts `from`, and `count`
        // rows from it, the last to `to`; -1 for a flow of its own.
        int row = -1;
        double top = 0;  // on the page
        // A flow: the part of its document from `from` to `to`, on the page's scale.
        double from = 0;
        double to = 0;
        // A table: its headings, then `count` rows from `start`.
        bool headings = false;
        RowCursor start;
        int count = 0;
        bool whole = false;  // a stream's part that ends with the end of its last row
    };
    std::vector<std::vector<Slice>> pages;

    // The lines of a flow as the page lays them, scaled.
    static std::vector<std::pair<double, double>> scaledLines(const Flow& flow)
    {
        std::vector<std::pair<double, double>> lines = lineExtents(*flow.doc);
        for (auto& [top, bottom] : lines) {
            top *= flow.scale;
            bottom *= flow.scale;
        }
        return lines;
    }
    // Where a flow starts below `y` with the margin `above`: a margin that
    // alone would send the first line to the next page is dropped at the
    // foot of this one, as at the top.
    static double withMargin(double y, double above, const std::vector<std::pair<double, double>>& lines,
                             double pageHeight)
    {
        const double first = lines.empty() ? 0 : lines.front().second;
        if (y > 0 && (y + above + first <= pageHeight || y + first > pageHeight))
            return std::min(pageHeight, y + above);
        return y;
    }
    static double topMargin(const Flow& f) { return f.doc->begin().blockFormat().topMargin() * f.scale; }
    static double bottomMargin(const Flow& f) { return f.doc->lastBlock().blockFormat().bottomMargin() * f.scale; }

    QTextOption cellOption(const rpt::CellTemplate& cell, quint8 kind) const
    {
        const bool figure = kind & Figure;
        QTextOption option;
        // The start of the line is the right in Arabic; a text layout does not
        // turn its alignment with its direction, so it is given on the page.
        Qt::Alignment align = cell.align & Qt::AlignHorizontal_Mask;
        if (!align)
            align = Qt::AlignLeft;
        // A figure stands on its units, so that those of a column line up, in
        // either direction; a centred one stays centred.
        if (figure && !(align & Qt::AlignHCenter))
            align = Qt::AlignRight | Qt::AlignAbsolute;
        if (definition.rightToLeft && !(align & Qt::AlignAbsolute)) {
            if (align & Qt::AlignLeft)
                align = Qt::AlignRight;
            else if (align & Qt::AlignRight)
                align = Qt::AlignLeft;
        }
        option.setAlignment(align | Qt::AlignAbsolute);
        // A text wraps between its words only: a word wider than its cell is
        // drawn smaller (CellBox), never broken.
        option.setWrapMode(cell.noWrap || figure ? QTextOption::NoWrap : QTextOption::WordWrap);
        option.setTextDirection((kind & LeftToRight)                             ? Qt::LeftToRight
                                : (kind & RightToLeft) || definition.rightToLeft ? Qt::RightToLeft
                                                                                 : Qt::LeftToRight);
        return option;
    }

    // The cells of a row in a callback: (the cell's index in its row
    // template, its first column, its last column + 1, its content).
    template <class Each>
    void eachSpan(const Table& t, const FilledRow& row, Each each) const
    {
        const rpt::RowTemplate& form = t.form->rows[size_t(row.form)];
        int column = 0;
        const int columns = std::max(1, t.form->columns);
        static const QString none;
        for (size_t i = 0; i < form.cells.size() && column < columns; ++i) {
            const int end = std::min(columns, column + form.cells[i].span);
            each(i, column, end, i < size_t(row.cells.size()) ? row.cells.at(qsizetype(i)) : none);
            column = end;
        }
    }

    // The cells of a row in a callback: (the cell's index in its row
    // template, its left edge in the table, its width, its content).
    template <class Each>
    void eachCell(const Table& t, const FilledRow& row, Each each) const
    {
        const int columns = int(t.edges.size()) - 1;
        eachSpan(t, row, [&](size_t i, int from, int to, const QString& content) {
            if (from < columns)
                each(i, t.edges[size_t(from)], t.edges[size_t(std::min(to, columns))] - t.edges[size_t(from)],
                     content);
        });
    }

    double inset(const Table& t) const { return t.form->padding + t.form->border / 2; }

    static quint8 kindAt(const FilledRow& row, size_t i)
    {
        return i < size_t(row.kinds.size()) ? row.kinds[qsizetype(i)] : 0;
    }
    static bool figureAt(const FilledRow& row, size_t i) { return kindAt(row, i) & Figure; }

    // A cell's content as laid out: its font, its options and its width inside the insets.
    CellBox::Plain plain(const Table& t, const FilledRow& row, size_t i, double width,
                         const QString& content) const
    {
        const rpt::RowTemplate& form = t.form->rows[size_t(row.form)];
        const rpt::CellTemplate& cell = form.cells[i];
        return {content, cellFont(cell.heading, figureAt(row, i)), t.options[size_t(row.form)][i][kindAt(row, i)],
                std::max(1.0, width - 2 * inset(t)), reference.get()};
    }

    CellBox box(const Table& t, const FilledRow& row, size_t i, double width, const QString& content) const
    {
        const CellBox::Plain p = plain(t, row, i, width, content);
        const rpt::CellTemplate& cell = t.form->rows[size_t(row.form)].cells[i];
        if (cell.rich)
            return CellBox(content, p.font, p.option, p.width, p.device, definition.rightToLeft);
        return CellBox(p, cellFacts(cell.heading, figureAt(row, i)));
    }

    // The baseline a row's boxes of one line share, centred cells only: its
    // place from the top of their band, and the band's height. Texts of
    // other faces (Latin names and figures amid Arabic) then sit on one line.
    static std::pair<double, double> sharedBaseline(const Table& t, const FilledRow& row,
                                                    const std::vector<CellBox>& boxes)
    {
        double above = 0;
        double below = 0;
        const rpt::RowTemplate& form = t.form->rows[size_t(row.form)];
        for (size_t n = 0, i = 0; n < boxes.size() && i < form.cells.size(); ++n, ++i) {
            if (boxes[n].ascent() < 0 || !(form.cells[i].valign & Qt::AlignVCenter))
                continue;
            above = std::max(above, boxes[n].ascent());
            below = std::max(below, boxes[n].height() - boxes[n].ascent());
        }
        return {above, above + below};
    }

    // A row's height, its cells' boxes left in `scratch`.
    double rowHeight(const Table& t, const FilledRow& row) const
    {
        double content = 0;
        bool any = false;
        scratch.clear();
        eachCell(t, row, [&](size_t i, double, double width, const QString& text) {
            scratch.push_back(box(t, row, i, width, text));
            content = std::max(content, scratch.back().height());
            any = true;
        });
        content = std::max(content, sharedBaseline(t, row, scratch).second);
        return any ? std::max(content + 2 * inset(t), t.form->rows[size_t(row.form)].height) : 0;
    }

    // A text of markup as wide as it must be: on one line (a figure), or as
    // its widest word.
    double richWidth(const QString& html, const QFont& f, QTextOption::WrapMode wrap) const
    {
        QTextDocument doc;
        doc.setUndoRedoEnabled(false);
        doc.documentLayout()->setPaintDevice(reference.get());
        doc.setDocumentMargin(0);
        doc.setDefaultFont(f);
        QTextOption option;
        option.setWrapMode(wrap);
        doc.setDefaultTextOption(option);
        doc.setHtml(html);
        doc.setTextWidth(0);
        return doc.idealWidth() * 1.02 + 1;
    }

    // What a cell needs of its column: a figure its whole width, a heading
    // its widest word; any other text may wrap.
    double needed(const Table& t, const FilledRow& row, size_t i, const QString& content) const
    {
        const rpt::CellTemplate& cell = t.form->rows[size_t(row.form)].cells[i];
        const bool figure = figureAt(row, i);
        if (content.isEmpty() || (!figure && !cell.heading))
            return 0;
        FontFacts& facts = cellFacts(cell.heading, figure);
        // Two blanks more, so that two figures side by side never read as one.
        const double gutter = figure ? 2 * facts.width(u" ") : 0;
        if (cell.rich)
            return richWidth(content, cell.heading ? bold : font,
                             figure ? QTextOption::NoWrap : QTextOption::WordWrap) +
                   gutter;
        if (figure)
            return facts.measure(content, reference.get()) + gutter;
        static const QRegularExpression blanks(QStringLiteral("[ \u2028]"));
        // A heading's words, shaped: Arabic letters join narrower than they stand alone.
        const QFontMetricsF metrics(cellFont(true, false), reference.get());
        double widest = 0;
        for (const QString& word : content.split(blanks, Qt::SkipEmptyParts))
            widest = std::max(widest, metrics.horizontalAdvance(word) * 1.02 + 1);
        return widest;
    }

    // A text that wraps between its words needs its longest word, at the
    // smallest size a cell draws it (readableScale): a name of one long word
    // (hyphens hold it together) gets the room to be read. Only a word that
    // may not fit `room` is measured.
    double longestWord(const QString& content, double room) const
    {
        FontFacts& facts = cellFacts(false, false);
        double widest = 0;
        qsizetype from = 0;
        for (qsizetype at = 0; at <= content.size(); ++at) {
            if (at < content.size() && content.at(at) != u' ' && content.at(at) != QChar::LineSeparator)
                continue;
            const qsizetype length = at - from;
            if (length > 0 && length * facts.widest() * readableScale > room) {
                const double w = facts.measure(content.mid(from, length), reference.get()) * readableScale;
                widest = std::max(widest, w);
            }
            from = at + 1;
        }
        return widest;
    }

    // A column takes the first width a cell of its own gives it; the others
    // share what is left. A column then gets at least the width of its widest
    // figure and of its headings' widest word, taken from the room the others
    // do not need; a table that cannot hold them all draws its figures smaller.
    void columns(Table& t) const
    {
        const rpt::TableTemplate& form = *t.form;
        const double available = geometry.content.width();
        const double width =
            std::min(available, form.percent ? available * std::min(form.width, 100.0) / 100 : form.width);
        Qt::Alignment align = form.align;
        if (!align)
            align = definition.rightToLeft ? Qt::AlignRight : Qt::AlignLeft;
        t.left = align & Qt::AlignHCenter ? (available - width) / 2
                 : align & Qt::AlignRight ? available - width
                                          : 0;
        const int n = std::max(1, form.columns);
        std::vector<double> given(size_t(n), -1);
        for (const rpt::RowTemplate& row : form.rows) {
            int column = 0;
            for (const rpt::CellTemplate& cell : row.cells) {
                if (cell.span == 1 && column < n && cell.width > 0 && given[size_t(column)] < 0)
                    given[size_t(column)] = cell.percent ? width * cell.width / 100 : cell.width;
                column += cell.span;
            }
        }
        double fixed = 0;
        int free = 0;
        for (const double g : given) {
            if (g < 0)
                ++free;
            else
                fixed += g;
        }
        const double share = free > 0 ? std::max(0.0, width - fixed) / free : 0;
        std::vector<double> widths;
        for (const double g : given)
            widths.push_back(g < 0 ? share : g);
        double total = 0;
        for (const double w : widths)
            total += w;
        const double scale = total > 0 && (total > width || free == 0) ? width / total : 1;
        for (double& w : widths)
            w *= scale;

        t.options.clear();
        for (const rpt::RowTemplate& row : form.rows) {
            auto& options = t.options.emplace_back();
            for (const rpt::CellTemplate& cell : row.cells) {
                std::array<QTextOption, 8>& kinds = options.emplace_back();
                for (quint8 k = 0; k < kinds.size(); ++k)
                    kinds[k] = cellOption(cell, k);
            }
        }

        std::vector<double> need(size_t(n), 0);
        std::vector<double> words(size_t(n), 0);  // a text's longest word, at the readable scale
        const auto note = [&](const FilledRow& row) {
            eachSpan(t, row, [&](size_t i, int from, int to, const QString& content) {
                if (to != from + 1)
                    return;
                need[size_t(from)] = std::max(need[size_t(from)], needed(t, row, i, content) + 2 * inset(t));
                const rpt::CellTemplate& cell = t.form->rows[size_t(row.form)].cells[i];
                if (!cell.rich && !cell.heading && !figureAt(row, i) && !content.isEmpty())
                    words[size_t(from)] =
                        std::max(words[size_t(from)],
                                 longestWord(content, widths[size_t(from)] - 2 * inset(t)) + 2 * inset(t));
            });
        };
        for (const FilledRow& row : t.heading)
            note(row);
        RowCursor cursor = t.rows();
        int rowForm = 0;
        Context c;
        while (cursor.next(*filler, rowForm, c)) {
            filler->row(rowForm, c, form, t.bound->cells, scratchRow);
            note(scratchRow);
        }
        double deficit = 0;
        double slack = 0;
        double wanted = 0;
        for (size_t i = 0; i < widths.size(); ++i) {
            wanted += std::max(widths[i], need[i]);
            if (need[i] > widths[i])
                deficit += need[i] - widths[i];
            else
                slack += widths[i] - need[i];
        }
        for (size_t i = 0; deficit > 0 && i < widths.size(); ++i) {
            if (slack < deficit)  // no room for all: each its share of what it wants, its figures smaller
                widths[i] = std::max(widths[i], need[i]) * width / wanted;
            else if (need[i] > widths[i])
                widths[i] = need[i];
            else
                widths[i] -= deficit * (widths[i] - need[i]) / slack;
        }
        // Then a text's longest word gets what the others can spare beyond
        // their own needs: a word takes no room from a figure.
        double manque = 0;
        double spare = 0;
        // A column keeps a tenth beyond its figures' need: what measures a
        // figure before it is laid out is a little short of what it takes.
        const auto own = [&](size_t i) { return std::max(need[i] * 1.1, words[i]); };
        for (size_t i = 0; i < widths.size(); ++i) {
            if (words[i] > widths[i])
                manque += words[i] - widths[i];
            else if (widths[i] > own(i))
                spare += widths[i] - own(i);
        }
        const double lent = std::min(manque, spare);
        for (size_t i = 0; lent > 0 && i < widths.size(); ++i) {
            if (words[i] > widths[i])
                widths[i] += (words[i] - widths[i]) * lent / manque;
            else if (widths[i] > own(i))
                widths[i] -= (widths[i] - own(i)) * lent / spare;
        }
        t.edges.assign(1, 0);
        for (const double w : widths)
            t.edges.push_back(t.edges.back() + w);
    }

    // The backgrounds, then the texts, then the borders: the pen changes twice
    // a row, not twice a cell (a PDF writes the whole state at each change).
    void drawRow(QPainter& painter, const Table& t, const FilledRow& row, double y, double height,
                 const std::vector<CellBox>& boxes) const
    {
        const rpt::TableTemplate& form = *t.form;
        const rpt::RowTemplate& rowForm = form.rows[size_t(row.form)];
        const double pad = inset(t);
        QVarLengthArray<QRectF, 32> rects;
        eachCell(t, row, [&](size_t i, double x, double width, const QString&) {
            const rpt::CellTemplate& cell = rowForm.cells[i];
            rects.append(QRectF(t.left + x, y, width, height));
            const QColor background = cell.background.isValid()      ? cell.background
                                      : rowForm.background.isValid() ? rowForm.background
                                                                     : form.background;
            if (background.isValid())
                painter.fillRect(rects.back(), background);
        });
        painter.setPen(Qt::black);
        const std::pair<double, double> shared = sharedBaseline(t, row, boxes);
        const double baseline = shared.first;
        const double band = shared.second;
        size_t n = 0;
        eachCell(t, row, [&](size_t i, double, double width, const QString& text) {
            const rpt::CellTemplate& cell = rowForm.cells[i];
            const CellBox& b = boxes[n];
            const QRectF& rect = rects[qsizetype(n++)];
            const double room = height - 2 * pad;
            const double shift = cell.valign & Qt::AlignBottom       ? room - b.height()
                                 : !(cell.valign & Qt::AlignVCenter) ? 0
                                 : b.ascent() >= 0                   ? (room - band) / 2 + baseline - b.ascent()
                                                                     : (room - b.height()) / 2;
            b.draw(painter, QPointF(rect.left() + pad, rect.top() + pad + shift), plain(t, row, i, width, text));
        });
        if (form.border > 0 && !rects.isEmpty()) {
            painter.setPen(QPen(form.borderColor, form.border));
            painter.setBrush(Qt::NoBrush);
            painter.drawRects(rects.constData(), int(rects.size()));
        }
    }

    void layOut()
    {
        const double pageHeight = geometry.content.height();
        pages.assign(1, {});
        double y = 0;
        const auto newPage = [&] {
            pages.emplace_back();
            y = 0;
        };
        // A flow runs on from where the page is left, and breaks between two
        // lines where the page ends. A document keeps no margin above its
        // first block nor below its last: those that meet another part
        // ("Effectif" under its list) are kept here, but at a page's top or
        // foot.
        double below = 0;  // the last block's margin of the flow before
        const auto place = [&](const Flow& flow, double above, int index, int row) {
            const std::vector<std::pair<double, double>> lines = scaledLines(flow);
            y = withMargin(y, above, lines, pageHeight);
            const double height = flow.doc->size().height() * flow.scale;
            double from = 0;
            for (;;) {
                double to = height;
                if (from + (pageHeight - y) < height) {
                    to = breakBefore(lines, from + (pageHeight - y));
                    if (to <= from && y == 0)
                        to = from + pageHeight;  // a line taller than a page
                }
                if (to > from) {
                    // A stream's row that goes on from the whole row before it
                    // on the page is one more row of its part.
                    Slice* last = pages.back().empty() ? nullptr : &pages.back().back();
                    if (row >= 0 && from == 0 && last && !last->table && last->index == index && last->row >= 0 &&
                        last->row + last->count == row && last->whole) {
                        ++last->count;
                        last->to = to;
                    } else {
                        pages.back().push_back({false, index, row, y, from, to, false, {}, 1});
                        last = &pages.back().back();
                    }
                    last->whole = to >= height;
                }
                y += to - from;
                from = to;
                if (from >= height)
                    break;
                newPage();
            }
        };
        for (size_t k = 0; k < order.size(); ++k) {
            const auto& [part, index] = order[k];
            const bool afterFlow = k > 0 && order[k - 1].first != Part::Table;
            const bool afterTable = k > 0 && order[k - 1].first == Part::Table;
            const bool beforeTable = k + 1 < order.size() && order[k + 1].first == Part::Table;
            if (part == Part::Flow) {
                const Flow& flow = flows[size_t(index)];
                place(flow, (afterTable || afterFlow ? topMargin(flow) : 0) + (afterFlow ? below : 0), index, -1);
                below = bottomMargin(flow);
                if (beforeTable)
                    y = std::min(pageHeight, y + below);
                continue;
            }
            if (part == Part::Stream) {
                const Stream& st = streams[size_t(index)];
                for (int r = st.root.from; r < st.root.to; ++r) {
                    const Flow flow = streamRow(index, r);
                    const bool follows = r > st.root.from || afterFlow;
                    place(flow, (follows || afterTable ? topMargin(flow) : 0) + (follows ? below : 0), index, r);
                    below = bottomMargin(flow);
                }
                if (beforeTable)
                    y = std::min(pageHeight, y + below);
                continue;
            }
            Table& t = tables[size_t(index)];
            columns(t);
            t.headingBoxes.clear();
            t.headingHeights.clear();
            t.headingHeight = 0;
            for (const FilledRow& row : t.heading) {
                t.headingHeights.push_back(rowHeight(t, row));
                t.headingBoxes.push_back(std::move(scratch));
                scratch.clear();
                t.headingHeight += t.headingHeights.back();
            }
            // The rows measured one after the other: a page keeps where its
            // rows start and how many it holds.
            RowCursor cursor = t.rows();
            RowCursor before = cursor;
            int rowForm = 0;
            Context c;
            bool first = true;
            for (;;) {
                before = cursor;
                const bool more = cursor.next(*filler, rowForm, c);
                double h = 0;
                if (more) {
                    filler->row(rowForm, c, *t.form, t.bound->cells, scratchRow);
                    h = rowHeight(t, scratchRow);
                }
                if (first) {
                    // The headings never stand alone at the foot of a page.
                    if (y > 0 && y + t.headingHeight + h > pageHeight)
                        newPage();
                    pages.back().push_back({true, index, -1, y, 0, 0, true, before, 0});
                    y += t.headingHeight;
                    first = false;
                }
                if (!more)
                    break;
                if (y + h > pageHeight && pages.back().back().count > 0) {
                    newPage();
                    pages.back().push_back({true, index, -1, 0, 0, 0, true, before, 0});
                    y = t.headingHeight;
                }
                ++pages.back().back().count;
                y += h;
            }
            scratch.clear();
        }
    }

    // The part of a flow from `from` to `to` at `top` of the page's content.
    void drawFlow(QPainter& painter, const Flow& flow, double top, double from, double to) const
    {
        painter.save();
        const QRectF& content = geometry.content;
        const double k = flow.scale;
        painter.translate(content.left(), content.top() + top);
        painter.scale(k, k);
        painter.translate(0, -from / k);
        const QRectF part(0, from / k, content.width() / k, (to - from) / k);
        painter.setClipRect(part, Qt::IntersectClip);
        // Lines that only touch the part belong to the next or the previous
        // page: not drawn at all, so that a PDF holds each once.
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = part.adjusted(0, 0.5, 0, -0.5);
        flow.doc->documentLayout()->draw(&painter, context);
        painter.restore();
    }

    void paintPage(QPainter& painter, int page, double layoutDpi) const
    {
        if (definition.rightToLeft)
            painter.setLayoutDirection(Qt::RightToLeft);
        const QRectF& content = geometry.content;
        for (const Slice& s : pages[size_t(page)]) {
            painter.save();
            if (!s.table && s.row < 0) {
                drawFlow(painter, flows[size_t(s.index)], s.top, s.from, s.to);
            } else if (!s.table) {
                // The stream's rows laid out again one by one, placed as the
                // layout placed them.
                double y = s.top;
                double below = 0;
                for (int i = 0; i < s.count; ++i) {
                    const Flow& flow = streamedRow(s.index, s.row + i);
                    const double height = flow.doc->size().height() * flow.scale;
                    if (i > 0)
                        y = withMargin(y, topMargin(flow) + below, scaledLines(flow), content.height());
                    const double from = i == 0 ? s.from : 0;
                    const double to = i == s.count - 1 ? s.to : height;
                    drawFlow(painter, flow, y, from, to);
                    y += to - from;
                    below = bottomMargin(flow);
                }
            } else {
                painter.translate(content.left(), content.top());
                // A row taller than the page stops at its foot.
                painter.setClipRect(QRectF(QPointF(-content.left(), 0),
                                           QSizeF(content.width() + 2 * content.left(), content.height())),
                                    Qt::IntersectClip);
                const Table& t = tables[size_t(s.index)];
                double y = s.top;
                if (s.headings) {
                    for (size_t i = 0; i < t.heading.size(); ++i) {
                        drawRow(painter, t, t.heading[i], y, t.headingHeights[i], t.headingBoxes[i]);
                        y += t.headingHeights[i];
                    }
                }
                // The page's rows filled, measured and drawn, then let go.
                RowCursor cursor = s.start;
                int rowForm = 0;
                Context c;
                for (int r = 0; r < s.count && cursor.next(*filler, rowForm, c); ++r) {
                    filler->row(rowForm, c, *t.form, t.bound->cells, scratchRow);
                    const double h = rowHeight(t, scratchRow);
                    drawRow(painter, t, scratchRow, y, h, scratch);
                    y += h;
                }
                scratch.clear();
            }
            painter.restore();
        }
        if (!definition.pageNumber.isEmpty()) {
            // In the layout's dots: a size in points would follow the painter's device.
            QFont footerFont(definition.fontFamily);
            footerFont.setPixelSize(qRound(std::max(6.0, definition.fontSize - 1) * layoutDpi / 72));
            painter.setFont(footerFont);
            painter.setPen(Qt::black);
            painter.drawText(geometry.footer, Qt::AlignHCenter | Qt::AlignTop,
                             pageNumberText(definition, page + 1, int(pages.size())));
        }
    }
};

RenderedReport::RenderedReport() : d_(std::make_unique<Impl>()) {}

RenderedReport::~RenderedReport()
{
    d_->flows.clear();
    d_->tables.clear();
    d_->scratch.clear();
    d_->reference.reset();
}

const ReportDefinition& RenderedReport::definition() const
{
    return d_->definition;
}

const ReportData& RenderedReport::data() const
{
    return d_->data;
}

QString RenderedReport::documentName() const
{
    return d_->documentName.isEmpty() ? QFileInfo(d_->definition.fileName).completeBaseName() : d_->documentName;
}

void RenderedReport::setDocumentName(const QString& name)
{
    d_->documentName = name;
}

Result<std::shared_ptr<RenderedReport>> RenderedReport::render(const ReportDefinition& definition, ReportData data)
{
    if (!definition.compiled)
        return makeError(rpterr::BadDefinition,
                         QStringLiteral("Modèle de l'état ") + definition.fileName + QStringLiteral(" absent"));
    std::shared_ptr<RenderedReport> report(new RenderedReport);
    Impl& d = *report->d_;
    d.definition = definition;
    d.data = std::move(data);

    // Every name is checked before anything prints, whether rows are listed or not.
    Binder binder(d.definition, d.data);
    for (const rpt::Block& block : d.definition.compiled->blocks) {
        BoundBlock b;
        if (!block.isTable) {
            b.flow = binder.nodes(block.flow, Scope::Root);
        } else {
            b.cells.resize(block.table.rows.size());
            b.heading = binder.items(block.table.heading, Scope::Root, block.table, b.cells);
            b.body = binder.items(block.table.body, Scope::Root, block.table, b.cells);
        }
        d.bound.push_back(std::move(b));
    }
    if (!binder.fault.isEmpty())
        return makeError(rpterr::BadDefinition, QStringLiteral("Modèle de l'état ") + definition.fileName +
                                                    QStringLiteral(" incorrect : ") + binder.fault);
    if (!binder.unknown.empty()) {
        QStringList names;
        for (const QString& n : binder.unknown)
            names.append(QStringLiteral("{{") + n + QStringLiteral("}}"));
        return makeError(rpterr::UnknownField, QStringLiteral("Modèle de l'état ") + definition.fileName +
                                                   QStringLiteral(" : champ inconnu ") +
                                                   names.join(QStringLiteral(", ")));
    }

    auto buffer = std::make_unique<QBuffer>();
    auto writer = std::make_unique<QPdfWriter>(buffer.get());
    writer->setResolution(300);
    setPage(d.definition, writer.get());
    d.geometry = pageGeometry(d.definition, writer.get());
    d.font = QFont(QFont(d.definition.fontFamily), writer.get());
    d.font.setPointSizeF(d.definition.fontSize);
    d.bold = d.font;
    d.bold.setBold(true);
    d.fontFacts = std::make_unique<FontFacts>(d.font, writer.get());
    d.boldFacts = std::make_unique<FontFacts>(d.bold, writer.get());
    if (d.definition.rightToLeft) {
        d.figureFont = QFont(QFont(figureFamily()), writer.get());
        d.figureFont.setPointSizeF(d.definition.fontSize);
        d.figureBold = d.figureFont;
        d.figureBold.setBold(true);
    } else {
        d.figureFont = d.font;
        d.figureBold = d.bold;
    }
    d.figureFacts = std::make_unique<FontFacts>(d.figureFont, writer.get());
    d.figureBoldFacts = std::make_unique<FontFacts>(d.figureBold, writer.get());
    d.reference = std::move(writer);
    d.referenceBuffer = std::move(buffer);

    d.filler = std::make_unique<Filler>(d.data, d.definition.rightToLeft);
    const Context root{-1, 0, int(d.data.rows.size())};
    const auto& blocks = d.definition.compiled->blocks;
    const auto addFlow = [&d](QString html) {
        html = resolveTemplateIsolates(html, d.definition.rightToLeft, true);
        if (!hasContent(html))
            return;
        d.order.push_back({Impl::Part::Flow, int(d.flows.size())});
        d.flows.push_back(flowDocument(d.definition, html, d.reference.get(), d.font, d.geometry.content.width()));
    };
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (!blocks[i].isTable) {
            const std::vector<Bound>& flow = d.bound[i].flow;
            // The rows a flow lists whole blocks at a time are laid out one by one.
            const auto rows =
                std::find_if(flow.begin(), flow.end(), [](const Bound& b) { return b.kind == Bound::Kind::Rows; });
            const std::vector<Bound> before(flow.begin(), rows);
            if (rows != flow.end() && closesItsElements(staticText(before)) &&
                closesItsElements(staticText(rows->children)) &&
                std::none_of(rows + 1, flow.end(), [](const Bound& b) { return b.kind == Bound::Kind::Rows; })) {
                QString head;
                d.filler->nodes(before, root, Filler::Mode::Html, head);
                QString tail = openingOf(head);
                const QString opening = tail;
                d.filler->nodes(std::vector<Bound>(rows + 1, flow.end()), root, Filler::Mode::Html, tail);
                addFlow(head);
                d.order.push_back({Impl::Part::Stream, int(d.streams.size())});
                d.streams.push_back({&rows->children, opening, root});
                addFlow(tail);
                continue;
            }
            QString html;
            d.filler->nodes(flow, root, Filler::Mode::Html, html);
            addFlow(html);
            continue;
        }
        Impl::Table t;
        t.form = &blocks[i].table;
        t.bound = &d.bound[i];
        t.root = root;
        d.filler->items(d.bound[i].heading, root, *t.form, d.bound[i].cells, t.heading);
        d.order.push_back({Impl::Part::Table, int(d.tables.size())});
        d.tables.push_back(std::move(t));
    }
    d.layOut();
    return report;
}

int RenderedReport::pageCount() const
{
    return int(d_->pages.size());
}

QString RenderedReport::text() const
{
    QStringList parts;
    // The blanks around a flow are the template's line ends.
    const auto flowText = [&parts](const Flow& flow) {
        parts.append(flow.doc->toPlainText().replace(QChar::Nbsp, QLatin1Char(' ')).trimmed());
    };
    for (const auto& [part, index] : d_->order) {
        if (part == Impl::Part::Flow) {
            flowText(d_->flows[size_t(index)]);
            continue;
        }
        if (part == Impl::Part::Stream) {
            // Its rows as one flow's lines.
            const Impl::Stream& st = d_->streams[size_t(index)];
            QStringList rows;
            for (int r = st.root.from; r < st.root.to; ++r)
                rows.append(d_->streamRow(index, r).doc->toPlainText().replace(QChar::Nbsp, QLatin1Char(' ')));
            parts.append(rows.join(QLatin1Char('\n')).trimmed());
            continue;
        }
        const Impl::Table& t = d_->tables[size_t(index)];
        const auto add = [&](const FilledRow& row) {
            const rpt::RowTemplate& form = t.form->rows[size_t(row.form)];
            for (qsizetype i = 0; i < row.cells.size(); ++i)
                parts.append(plainCellText(row.cells.at(i), form.cells[size_t(i)].rich));
        };
        for (const FilledRow& row : t.heading)
            add(row);
        RowCursor cursor = t.rows();
        int form = 0;
        Context c;
        FilledRow row;
        while (cursor.next(*d_->filler, form, c)) {
            d_->filler->row(form, c, *t.form, t.bound->cells, row);
            add(row);
        }
    }
    return parts.join(QLatin1Char('\n'));
}

Status RenderedReport::print(QPagedPaintDevice* device) const
{
    // Every destination draws the one layout, scaled to its dots: the preview,
    // the printer and the PDF break their pages at the same rows.
    setPage(d_->definition, device);
    const double layoutDpi = d_->reference->logicalDpiX();
    QPainter painter;
    if (!painter.begin(device))
        return makeError(rpterr::Output, QStringLiteral("L'impression n'a pas pu commencer."));
    painter.scale(device->logicalDpiX() / layoutDpi, device->logicalDpiY() / layoutDpi);
    for (int page = 0; page < pageCount(); ++page) {
        if (page > 0 && !device->newPage()) {
            painter.end();
            return makeError(rpterr::Output, QStringLiteral("Page suivante refusée par l'imprimante."));
        }
        d_->paintPage(painter, page, layoutDpi);
    }
    if (!painter.end())
        return makeError(rpterr::Output, QStringLiteral("L'impression n'a pas pu se terminer."));
    return {};
}

double RenderedReport::layoutDpi() const
{
    return d_->reference->logicalDpiX();
}

QSizeF RenderedReport::pageSizeMm() const
{
    const QSizeF size = d_->definition.pageSize.size(QPageSize::Millimeter);
    return d_->definition.orientation == QPageLayout::Landscape ? size.transposed() : size;
}

QImage RenderedReport::pageImage(int page, double dpi) const
{
    const QSizeF mm = pageSizeMm();
    QImage image(qMax(1, qRound(mm.width() * dpi / 25.4)), qMax(1, qRound(mm.height() * dpi / 25.4)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    if (page < 0 || page >= pageCount())
        return image;
    const double layoutDpi = d_->reference->logicalDpiX();
    image.setDotsPerMeterX(qRound(layoutDpi / 0.0254));
    image.setDotsPerMeterY(qRound(layoutDpi / 0.0254));
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    drawPage(painter, page, dpi);
    return image;
}

void RenderedReport::drawPage(QPainter& painter, int page, double dpi) const
{
    if (page < 0 || page >= pageCount())
        return;
    // Drawn in the layout's own units (its device's dots), scaled to the
    // device: the fonts keep the sizes the layout measured them at.
    const double layoutDpi = d_->reference->logicalDpiX();
    painter.save();
    painter.scale(dpi / layoutDpi, dpi / layoutDpi);
    d_->paintPage(painter, page, layoutDpi);
    painter.restore();
}

namespace {

std::function<void(const QString&)>& fileWritten()
{
    static std::function<void(const QString&)> tell;
    return tell;
}

}  // namespace

void setReportFileWritten(std::function<void(const QString& path)> tell)
{
    fileWritten() = std::move(tell);
}

Status RenderedReport::writePdf(const QString& path) const
{
    // Written beside the target and renamed over it: an old PDF stays whole
    // until the new one is complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return makeError(rpterr::Output, QStringLiteral("Impossible d'écrire ") + QFileInfo(path).fileName() +
                                             QStringLiteral(" : ") + file.errorString());
    {
        QPdfWriter writer(&file);
        writer.setResolution(1200);
        writer.setCreator(programName());
        writer.setTitle(d_->definition.fileName);
        if (Status s = print(&writer); !s.ok()) {
            file.cancelWriting();
            return s;
        }
    }
    if (!file.commit())
        return makeError(rpterr::Output, QStringLiteral("Impossible d'écrire ") + QFileInfo(path).fileName() +
                                             QStringLiteral(" : ") + file.errorString());
    if (fileWritten())
        fileWritten()(QFileInfo(path).absoluteFilePath());
    return {};
}

}  // namespace platform
