/*
 * Builds printed reports from a report definition. readReportData reads the first row of c_scol as
 * the header, then reads the rows of the listed table, filtered by a selection formula, sorted and
 * formatted. render fills the Mustache HTML template through a context that finds names without
 * regard to case, and refuses any name the data does not hold. It then lays out a QTextDocument
 * against an in-memory 300 dpi PDF writer. print, pageImage and writePdf all paint that one
 * layout, scaled to the destination's resolution.
 */
#include "platform/report_render.h"

#include "platform/files.h"
#include "platform/number_text.h"
#include "platform/report_formula.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDate>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>

#include <kainjow/mustache.hpp>

#include <algorithm>
#include <set>

namespace platform {

namespace mu = kainjow::mustache;

// ---------------------------------------------------------------- data

QString ReportData::headerText(const QString& field) const
{
    // Field names are matched without regard to case. header.value(i) yields an empty string when
    // the header holds fewer values than it has names.
    for (int i = 0; i < headerFields.size(); ++i) {
        if (headerFields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return header.value(i);
    }
    return {};
}

QString ReportData::text(int row, const QString& field) const
{
    // A row outside 0..rows.size()-1 yields an empty string rather than failing.
    if (row < 0 || row >= rows.size())
        return {};
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return rows.at(row).value(i);
    }
    return {};
}

namespace {

// Inner quotes are doubled for an SQL identifier, so a"b becomes "a""b".
QString quotedName(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString plainText(const QVariant& v)
{
    // Null and invalid values print as empty text.
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double: {
        const double d = v.toDouble();
        return Str(d).trimmed();
    }
    // Every integer type goes through toLongLong, so it prints without a decimal part.
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return QString::number(v.toLongLong());
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

// A pattern with "yyyy" formats a date (stored ISO or dd/mm/yyyy); any other
// pattern formats a number with Format.
QString formatted(const QVariant& v, const QString& pattern)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (pattern.contains(QStringLiteral("yyyy"), Qt::CaseInsensitive)) {
        const QString text = plainText(v).trimmed();
        // ISO is tried first on the first 10 characters, so a trailing time part is ignored.
        // dd/MM/yyyy is tried next, and text that fits neither is returned unchanged.
        QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid())
            date = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
        if (!date.isValid())
            return text;
        QString qtPattern = pattern;
        // Lowercase mm becomes Qt's month code, so dd/mm/yyyy prints day, month and year. A
        // pattern therefore cannot ask for minutes with mm.
        qtPattern.replace(QStringLiteral("mm"), QStringLiteral("MM"));
        return date.toString(qtPattern);
    }
    bool ok = false;
    // A value that does not convert to a number is printed as plain text instead of through the
    // pattern.
    const double d = v.toDouble(&ok);
    if (!ok)
        return plainText(v);
    return Format(d, pattern);
}

Result<QStringList> tableFields(Database& db, const QString& table)
{
    // Any failure to list the fields becomes a DataFile error that names the missing table.
    Result<QStringList> names = db.fieldNames(table);
    if (!names.ok())
        return makeError(rpterr::DataFile, QStringLiteral("La table ") + table +
                                               QStringLiteral(" est absente du fichier de données"));
    return names;
}

}  // namespace

Result<ReportData> readReportData(Database& db, const ReportDefinition& definition, const QString& formula)
{
    ReportData data;
    // The header names come from c_scol's fields. If the table has no row, each of those names
    // gets an empty value.
    Result<QStringList> headerFields = tableFields(db, QStringLiteral("c_scol"));
    if (!headerFields.ok())
        return headerFields.error();
    data.headerFields = headerFields.value();
    {
        Result<Recordset> header = db.openQuery(QStringLiteral("SELECT * FROM \"c_scol\" ORDER BY rowid LIMIT 1"));
        if (!header.ok())
            return makeError(rpterr::DataFile, header.error().description);
        Recordset& r = header.value();
        for (int i = 0; i < data.headerFields.size(); ++i)
            data.header.append(r.eof() ? QString() : plainText(r.value(data.headerFields.at(i))));
    }

    // A report that lists no table refuses any selection formula that is not blank, and returns
    // the header alone.
    if (definition.rows == ReportDefinition::Rows::None) {
        if (!formula.trimmed().isEmpty())
            return makeError(rpterr::BadFormula, QStringLiteral("Formule de sélection refusée : l'état ") +
                                                     definition.fileName +
                                                     QStringLiteral(" ne liste aucune table\n") + formula);
        return data;
    }

    Result<QStringList> fields = tableFields(db, definition.table);
    if (!fields.ok())
        return fields.error();
    data.fields = fields.value();
    // The table's own spelling is read from sqlite_master without regard to case. The definition's
    // spelling is used if the lookup fails or finds nothing.
    Result<QVariant> spelled = db.scalar(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
        {definition.table});
    data.table = spelled.ok() && !spelled.value().isNull() ? spelled.value().toString() : definition.table;

    // Maps a name to the table's own spelling of the field, or to empty when the table has no such
    // field.
    const auto column = [&](const QString& name) -> QString {
        for (const QString& f : std::as_const(data.fields)) {
            if (f.compare(name, Qt::CaseInsensitive) == 0)
                return f;
        }
        return {};
    };

    // The formula becomes an SQL condition plus bound parameters, checked against this table's
    // fields.
    Result<SqlCondition> condition = parseSelectionFormula(formula, data.table, data.fields);
    if (!condition.ok())
        return condition.error();

    QStringList order;
    // A sort field the table lacks refuses the whole report, rather than being dropped.
    for (const ReportSort& s : definition.sort) {
        const QString c = column(s.field);
        if (c.isEmpty())
            return makeError(rpterr::UnknownField, QStringLiteral("Tri de l'état ") + definition.fileName +
                                                       QStringLiteral(" : champ inconnu ") + s.field +
                                                       QStringLiteral(" dans ") + data.table);
        order.append(quotedName(c) + (s.descending ? QStringLiteral(" DESC") : QString()));
    }
    // Rows of equal sort keys, and Recap2's rows, come in the order they were added.
    order.append(QStringLiteral("rowid"));

    // Formats are kept by column index so that each row can apply them without searching names.
    QList<std::pair<int, QString>> formats;
    for (const auto& [field, pattern] : definition.formats) {
        const QString c = column(field);
        if (c.isEmpty())
            return makeError(rpterr::UnknownField, QStringLiteral("Format de l'état ") + definition.fileName +
                                                       QStringLiteral(" : champ inconnu ") + field +
                                                       QStringLiteral(" dans ") + data.table);
        formats.append({int(data.fields.indexOf(c)), pattern});
    }

    // Columns are named one by one in data.fields order, so that r.value(i) below belongs to field
    // i.
    QString sql = QStringLiteral("SELECT ");
    QStringList columns;
    for (const QString& f : std::as_const(data.fields))
        columns.append(quotedName(f));
    sql += columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + quotedName(data.table);
    // An empty condition selects every row.
    if (!condition.value().sql.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition.value().sql;
    sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));

    Result<Recordset> rows = db.openQuery(sql, condition.value().parameters);
    if (!rows.ok())
        return makeError(rpterr::DataFile, rows.error().description);
    Recordset& r = rows.value();
    // Each row is first printed as plain text. Columns that have a format are then overwritten
    // with their formatted text.
    for (r.moveFirst(); !r.eof(); r.moveNext()) {
        QStringList texts;
        for (int i = 0; i < data.fields.size(); ++i)
            texts.append(plainText(r.value(i)));
        for (const auto& [index, pattern] : std::as_const(formats))
            texts[index] = formatted(r.value(index), pattern);
        data.rows.append(texts);
    }
    return data;
}

// ---------------------------------------------------------------- template

QString keepDigitOrder(const QString& text)
{
    // Wraps each run of digits, joined by single separators, between LRE and PDF marks, so that a
    // right-to-left page keeps the run's left-to-right order. "1 234,50" stays one run, while "3 /
    // 10" makes two runs because the space is not followed by a digit.
    static const QRegularExpression run(QStringLiteral("[0-9]+(?:[ _/.:,\\-][0-9]+)*"));
    static const QChar lre(0x202A), pdf(0x202C);
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = run.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Text between runs is copied unchanged.
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += lre + m.captured() + pdf;
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

namespace {

QString escapeHtml(const QString& raw, bool rightToLeft)
{
    // Digit runs are wrapped before escaping, so the marks are never escaped. A carriage return is
    // dropped and a newline becomes <br/>.
    const QString text = rightToLeft ? keepDigitOrder(raw) : raw;
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '"':
            out += QStringLiteral("&quot;");
            break;
        case '\'':
            out += QStringLiteral("&#39;");
            break;
        case '\r':
            break;
        case '\n':
            out += QStringLiteral("<br/>");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Names are found without regard to case, as the old engine found fields; a
// name the data does not hold is remembered, so that the template is refused.
class ReportContext : public mu::basic_context<std::string> {
public:
    // items_ holds scopes from the innermost at the front to the root at the back.
    explicit ReportContext(const mu::data* root) { items_.push_back(root); }

    // New sections go to the front, so lookups search the innermost scope first.
    void push(const mu::data* data) override { items_.insert(items_.begin(), data); }
    void pop() override { items_.erase(items_.begin()); }

    const mu::data* get(const std::string& name) const override
    {
        if (name == ".")
            return items_.front();
        // Keys are stored in lowercase by buildData, so {{CH7}} and {{ch7}} find the same value.
        // Only ASCII letters are lowered, byte by byte.
        std::string lowered = name;
        std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        for (const mu::data* item : items_) {
            if (const mu::data* v = item->get(lowered))
                return v;
        }
        // A name found in no scope is recorded and renders as nothing. The caller then refuses the
        // template.
        unknown_.insert(name);
        return nullptr;
    }

    // No partials are ever supplied, so every {{> name}} is recorded as unknown.
    const mu::data* get_partial(const std::string& name) const override
    {
        unknown_.insert("> " + name);
        return nullptr;
    }

    const std::set<std::string>& unknown() const { return unknown_; }

private:
    std::vector<const mu::data*> items_;
    // The set is mutable because the lookups that fill it are const.
    mutable std::set<std::string> unknown_;
};

std::string key(const QString& field)
{
    return field.toLower().toStdString();
}

// An empty text is false, so that {{#ch7}}...{{/ch7}} prints only when ch7
// holds something; it still prints as nothing.
mu::data value(const QString& text)
{
    if (text.isEmpty())
        return mu::data(false);
    return mu::data(text.toStdString());
}

// Builds a root object holding the header fields, a rows list and row_count. In probe mode there
// is one row with a blank in every field and a row_count of 0, so that sections inside {{#rows}}
// are visited even when the query returned nothing.
mu::data buildData(const ReportData& data, bool probe)
{
    mu::data root{mu::data::type::object};
    for (int i = 0; i < data.headerFields.size(); ++i)
        root.set(key(data.headerFields.at(i)), value(data.header.value(i)));
    mu::data rows{mu::data::type::list};
    const int count = probe ? 1 : int(data.rows.size());
    for (int r = 0; r < count; ++r) {
        mu::data row{mu::data::type::object};
        // The probe row holds a blank in every field, so that the sections on
        // a field are walked too.
        for (int i = 0; i < data.fields.size(); ++i)
            row.set(key(data.fields.at(i)), probe ? mu::data(std::string(" ")) : value(data.rows.at(r).value(i)));
        // row_number counts from 1 and is set after the fields.
        row.set("row_number", std::to_string(r + 1));
        rows.push_back(row);
    }
    root.set("rows", rows);
    root.set("row_count", std::to_string(probe ? 0 : data.rows.size()));
    return root;
}

// ---------------------------------------------------------------- layout

// Qt lays table columns left to right whatever the direction: on a
// right-to-left page the first column must stand at the right.
void mirrorTable(QTextTable* table)
{
    // A snapshot of one cell at its anchor position, with its span, formats and content.
    struct Cell {
        int row, column, rowSpan, columnSpan;
        QTextTableCellFormat format;
        QTextBlockFormat blockFormat;
        QTextDocumentFragment content;
    };
    const int rows = table->rows();
    const int columns = table->columns();
    QList<Cell> cells;
    // Only anchor cells are taken. Positions covered by a span report another row or column and
    // are skipped.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (!cell.isValid() || cell.row() != r || cell.column() != c)
                continue;  // covered by a spanning cell
            QTextCursor cursor = cell.firstCursorPosition();
            const QTextBlockFormat block = cursor.blockFormat();
            cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            cells.append({r, c, cell.rowSpan(), cell.columnSpan(), cell.format().toTableCellFormat(), block,
                          cursor.selection()});
        }
    }
    // Spans are split so that every position becomes a 1x1 cell that can be cleared and refilled.
    for (const Cell& cell : std::as_const(cells)) {
        if (cell.rowSpan > 1 || cell.columnSpan > 1)
            table->splitCell(cell.row, cell.column, 1, 1);
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            QTextCursor cursor = cell.firstCursorPosition();
            cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
    }
    for (const Cell& cell : std::as_const(cells)) {
        // With 4 columns, a cell at column 0 spanning 2 goes to column 2 and covers columns 2 and
        // 3 after the merge. A cell at column 3 goes to column 0.
        const int target = columns - cell.column - cell.columnSpan;
        QTextTableCell into = table->cellAt(cell.row, target);
        into.setFormat(cell.format);
        QTextCursor cursor = into.firstCursorPosition();
        cursor.setBlockFormat(cell.blockFormat);
        cursor.insertFragment(cell.content);
        // The block format is applied again to the cell's first block once the fragment is in.
        QTextCursor first = table->cellAt(cell.row, target).firstCursorPosition();
        first.setBlockFormat(cell.blockFormat);
    }
    // Spans are merged again only after every cell is refilled, at their mirrored anchors.
    for (const Cell& cell : std::as_const(cells)) {
        if (cell.rowSpan > 1 || cell.columnSpan > 1)
            table->mergeCells(cell.row, columns - cell.column - cell.columnSpan, cell.rowSpan, cell.columnSpan);
    }
    // Width constraints are reversed so that each width follows its column to the mirrored side.
    QTextTableFormat format = table->format();
    QList<QTextLength> widths = format.columnWidthConstraints();
    std::reverse(widths.begin(), widths.end());
    format.setColumnWidthConstraints(widths);
    table->setFormat(format);
}

// Depth first, so that nested tables are listed before the tables that hold them.
void collectTables(QTextFrame* frame, QList<QTextTable*>& tables)
{
    const QList<QTextFrame*> children = frame->childFrames();
    for (QTextFrame* child : children) {
        collectTables(child, tables);  // inner tables first
        if (auto* table = qobject_cast<QTextTable*>(child))
            tables.append(table);
    }
}

struct PageGeometry {
    QRectF content;  // device pixels, from the page's corner
    QRectF footer;
};

PageGeometry geometry(const ReportDefinition& d, const QPaintDevice* device)
{
    // Millimetres become device dots at dpi/25.4 per mm: at 300 dpi a 15 mm margin is about 177
    // dots.
    const double x = device->logicalDpiX() / 25.4;
    const double y = device->logicalDpiY() / 25.4;
    const QMarginsF& m = d.marginsMm;
    const QRectF content(m.left() * x, m.top() * y, device->width() - (m.left() + m.right()) * x,
                         device->height() - (m.top() + m.bottom()) * y);
    // The footer is at most 12 mm tall and centred in the bottom margin. A 15 mm margin gives a 12
    // mm footer that starts 1.5 mm below the content.
    const double footerHeight = std::min(m.bottom(), 12.0) * y;
    const QRectF footer(content.left(), content.bottom() + (m.bottom() * y - footerHeight) / 2, content.width(),
                        footerHeight);
    return {content, footer};
}

void setPage(const ReportDefinition& d, QPagedPaintDevice* device)
{
    // The page has no margins, so device coordinates start at the paper's corner and geometry
    // applies the report's margins itself.
    device->setPageLayout(QPageLayout(d.pageSize, d.orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

std::unique_ptr<QTextDocument> buildDocument(const ReportDefinition& d, const QString& html, QPaintDevice* device)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setUndoRedoEnabled(false);
    // Measuring against the device lays out fonts at that device's resolution.
    doc->documentLayout()->setPaintDevice(device);
    doc->setDocumentMargin(0);
    QFont font(d.fontFamily);
    font.setPointSizeF(d.fontSize);
    doc->setDefaultFont(font);
    if (d.rightToLeft) {
        QTextOption option = doc->defaultTextOption();
        option.setTextDirection(Qt::RightToLeft);
        doc->setDefaultTextOption(option);
    }
    if (d.rightToLeft) {
        // Qt gives every block under <body> the body's direction, left to
        // right unless the body says otherwise.
        static const QRegularExpression body(QStringLiteral("<body(?![^>]*\\bdir\\s*=)"),
                                             QRegularExpression::CaseInsensitiveOption);
        QString rtl = html;
        rtl.replace(body, QStringLiteral("<body dir=\"rtl\""));
        doc->setHtml(rtl);
    } else {
        doc->setHtml(html);
    }
    if (d.rightToLeft) {
        QList<QTextTable*> tables;
        collectTables(doc->rootFrame(), tables);
        // One edit block: the layout runs once, not after every moved cell.
        QTextCursor block(doc.get());
        block.beginEditBlock();
        for (QTextTable* t : std::as_const(tables))
            mirrorTable(t);
        block.endEditBlock();
        // A template without <body> leaves the direction to each block.
        QTextCursor cursor(doc.get());
        // Blocks with an explicit direction keep it. Only blocks left on automatic are turned
        // right to left.
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            if (block.blockFormat().layoutDirection() != Qt::LayoutDirectionAuto)
                continue;
            QTextBlockFormat format;
            format.setLayoutDirection(Qt::RightToLeft);
            cursor.setPosition(block.position());
            cursor.mergeBlockFormat(format);
        }
    }
    // The page size is the content rectangle, so the document breaks pages at the content height.
    doc->setPageSize(geometry(d, device).content.size());
    return doc;
}

QString pageNumberText(const ReportDefinition& d, int page, int pages)
{
    QString text = d.pageNumber;
    // With the default text, page 2 of 5 reads "2 / 5".
    text.replace(QStringLiteral("{page}"), QString::number(page));
    text.replace(QStringLiteral("{pages}"), QString::number(pages));
    return d.rightToLeft ? keepDigitOrder(text) : text;
}

}  // namespace

Result<std::shared_ptr<RenderedReport>> RenderedReport::render(const ReportDefinition& definition,
                                                               const ReportData& data)
{
    // The template is parsed once and checked before any data is built.
    mu::mustache tmpl(definition.htmlTemplate.toStdString());
    if (!tmpl.is_valid())
        return makeError(rpterr::BadDefinition, QStringLiteral("Modèle de l'état ") + definition.fileName +
                                                    QStringLiteral(" incorrect : ") +
                                                    QString::fromStdString(tmpl.error_message()));
    const bool rtl = definition.rightToLeft;
    // Every escaped value goes through escapeHtml, which wraps digit runs when the page is right
    // to left.
    tmpl.set_custom_escape(
        [rtl](const std::string& s) { return escapeHtml(QString::fromStdString(s), rtl).toStdString(); });

    // A first pass over one empty row finds names of the rows' section even
    // when no row is kept.
    std::set<std::string> unknown;
    // The probe pass runs first. Unknown names stop the report before the real pass produces
    // output.
    for (const bool probe : {true, false}) {
        const mu::data values = buildData(data, probe);
        ReportContext context(&values);
        const std::string out = tmpl.render(context);
        if (!tmpl.is_valid())
            return makeError(rpterr::BadDefinition, QStringLiteral("Modèle de l'état ") + definition.fileName +
                                                        QStringLiteral(" incorrect : ") +
                                                        QString::fromStdString(tmpl.error_message()));
        // Names from both passes are gathered, then reported in sorted order.
        unknown.insert(context.unknown().begin(), context.unknown().end());
        if (!unknown.empty()) {
            QStringList names;
            for (const std::string& n : unknown)
                names.append(QStringLiteral("{{") + QString::fromStdString(n) + QStringLiteral("}}"));
            return makeError(rpterr::UnknownField, QStringLiteral("Modèle de l'état ") + definition.fileName +
                                                       QStringLiteral(" : champ inconnu ") +
                                                       names.join(QStringLiteral(", ")));
        }
        if (!probe) {
            std::shared_ptr<RenderedReport> report(new RenderedReport);
            report->definition_ = definition;
            report->data_ = data;
            report->html_ = QString::fromStdString(out);
            auto buffer = std::make_unique<QBuffer>();
            // The writer draws into an in-memory buffer and is kept only as the 300 dpi reference
            // that the document is laid out against.
            auto writer = std::make_unique<QPdfWriter>(buffer.get());
            writer->setResolution(300);
            setPage(definition, writer.get());
            report->document_ = buildDocument(definition, report->html_, writer.get());
            // The document's layout uses this writer as its paint device, so the report owns the
            // writer and its buffer as well.
            report->reference_ = std::move(writer);
            report->referenceBuffer_ = std::move(buffer);
            return report;
        }
    }
    return makeError(rpterr::BadDefinition, QStringLiteral("Modèle non rendu"));
}

RenderedReport::~RenderedReport()
{
    // The document is released before the writer that its layout measures against.
    document_.reset();
    reference_.reset();
}

int RenderedReport::pageCount() const
{
    // A report with no document has no pages.
    return document_ ? document_->pageCount() : 0;
}

namespace {

// One page of a laid-out report: its part of the document inside the margins
// and its number under them.
void paintPage(QPainter& painter, const ReportDefinition& d, QTextDocument& doc, const PageGeometry& g, int page,
               int pages, double layoutDpi)
{
    if (d.rightToLeft)
        painter.setLayoutDirection(Qt::RightToLeft);
    painter.save();
    // Shifting up by page times the content height brings that page's slice to the content corner.
    // With a content height of 3000 dots, page index 1 draws document rows 3000 to 6000.
    painter.translate(g.content.left(), g.content.top() - page * g.content.height());
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, page * g.content.height(), g.content.width(), g.content.height());
    doc.documentLayout()->draw(&painter, context);
    painter.restore();
    if (!d.pageNumber.isEmpty()) {
        // In the layout's dots: a size in points would follow the painter's device.
        QFont footerFont(d.fontFamily);
        // The footer is one point smaller than the body text, never below 6 points. Body text of
        // 10 points gives 9 × 300 / 72 = 37.5, rounded to 38 dots.
        footerFont.setPixelSize(qRound(std::max(6.0, d.fontSize - 1) * layoutDpi / 72));
        painter.setFont(footerFont);
        painter.setPen(Qt::black);
        painter.drawText(g.footer, Qt::AlignCenter, pageNumberText(d, page + 1, pages));
    }
}

}  // namespace

Status RenderedReport::print(QPagedPaintDevice* device) const
{
    // Every destination draws the one layout, scaled to its dots: the preview,
    // the printer and the PDF break their pages at the same rows.
    setPage(definition_, device);
    // Pages are measured in the reference writer's dots, whatever the target device.
    const double layoutDpi = reference_->logicalDpiX();
    const int pages = pageCount();
    const PageGeometry g = geometry(definition_, reference_.get());
    QPainter painter;
    if (!painter.begin(device))
        return makeError(rpterr::Output, QStringLiteral("L'impression n'a pas pu commencer."));
    // A 1200 dpi PDF writer scales the 300 dpi layout by 4.
    painter.scale(device->logicalDpiX() / layoutDpi, device->logicalDpiY() / layoutDpi);
    for (int page = 0; page < pages; ++page) {
        // A device that refuses a new page ends the painter and stops the print.
        if (page > 0 && !device->newPage()) {
            painter.end();
            return makeError(rpterr::Output, QStringLiteral("Page suivante refusée par l'imprimante."));
        }
        paintPage(painter, definition_, *document_, g, page, pages, layoutDpi);
    }
    if (!painter.end())
        return makeError(rpterr::Output, QStringLiteral("L'impression n'a pas pu se terminer."));
    return {};
}

QSizeF RenderedReport::pageSizeMm() const
{
    const QSizeF size = definition_.pageSize.size(QPageSize::Millimeter);
    // Landscape swaps width and height.
    return definition_.orientation == QPageLayout::Landscape ? size.transposed() : size;
}

QImage RenderedReport::pageImage(int page, double dpi) const
{
    const QSizeF mm = pageSizeMm();
    // A 210 mm page at 96 dpi is 794 pixels wide. Each side is at least 1 pixel.
    QImage image(qMax(1, qRound(mm.width() * dpi / 25.4)), qMax(1, qRound(mm.height() * dpi / 25.4)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // A page outside the document yields a blank white image.
    if (page < 0 || page >= pageCount())
        return image;
    // Drawn in the layout's own units (its device's dots), scaled to the
    // image: the fonts keep the sizes the layout measured them at.
    const double layoutDpi = reference_->logicalDpiX();
    // The image claims the layout's resolution, so fonts measured in points resolve to the same
    // dots the layout used.
    image.setDotsPerMeterX(qRound(layoutDpi / 0.0254));
    image.setDotsPerMeterY(qRound(layoutDpi / 0.0254));
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // Dots of the layout become pixels of the image at dpi / layoutDpi.
    painter.scale(dpi / layoutDpi, dpi / layoutDpi);
    paintPage(painter, definition_, *document_, geometry(definition_, reference_.get()), page, pageCount(),
              layoutDpi);
    return image;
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
        // The PDF is drawn at 1200 dpi, which print reaches by scaling the 300 dpi layout.
        writer.setResolution(1200);
        writer.setCreator(QStringLiteral("Velmora"));
        writer.setTitle(definition_.fileName);
        if (Status s = print(&writer); !s.ok()) {
            // A failed print cancels the save, so any existing file is left as it was.
            file.cancelWriting();
            return s;
        }
    }
    // commit is what replaces the target file. A failure here leaves the old file in place.
    if (!file.commit())
        return makeError(rpterr::Output, QStringLiteral("Impossible d'écrire ") + QFileInfo(path).fileName() +
                                             QStringLiteral(" : ") + file.errorString());
    return {};
}

}  // namespace platform
