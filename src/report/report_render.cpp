#include "report/report_render.h"

#include "platform/number_text.h"
#include "platform/program_name.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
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
#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace platform {

namespace {

// ---------------------------------------------------------------- binding

// What a name of the template stands for.
struct Ref {
    enum class Kind { Header, Field, RowNumber, RowCount, Sum };
    Kind kind = Kind::Header;
    int index = -1;
    QString pattern;  // Sum
};

struct Bound {
    enum class Kind { Text, Value, Section, Inverted, Rows, NoRows, Groups, NoGroups };
    Kind kind = Kind::Text;
    QString text;
    Ref ref;
    std::vector<Bound> children;
};

// A table's rows and sections, with each row's cells bound where it stands.
struct BoundItem {
    Bound::Kind kind = Bound::Kind::Text;  // Text: a row
    int row = -1;
    Ref ref;
    std::vector<BoundItem> children;
};

enum class Scope { Root, Group, Row };

class Binder {
public:
    Binder(const ReportDefinition& d, const ReportData& data) : d_(d), data_(data) {}

    std::vector<Bound> nodes(const rpt::Nodes& in, Scope scope)
    {
        std::vector<Bound> out;
        for (const rpt::Node& n : in) {
            Bound b;
            switch (n.kind) {
            case rpt::Node::Kind::Text:
                b.text = n.text;
                break;
            case rpt::Node::Kind::Field:
                b.kind = Bound::Kind::Value;
                if (!resolve(n.text, scope, b.ref, false))
                    continue;
                break;
            case rpt::Node::Kind::Section:
            case rpt::Node::Kind::Inverted: {
                const bool inverted = n.kind == rpt::Node::Kind::Inverted;
                Scope inner = scope;
                if (!section(n.text, inverted, scope, b.kind, b.ref, inner))
                    continue;
                b.children = nodes(n.children, inner);
                break;
            }
            }
            out.push_back(std::move(b));
        }
        return out;
    }

    // Binds the rows of a table where they stand; cells[row] gets each row's cells.
    std::vector<BoundItem> items(const std::vector<rpt::TableItem>& in, Scope scope,
                                 const rpt::TableTemplate& form,
                                 std::vector<std::vector<std::vector<Bound>>>& cells)
    {
        std::vector<BoundItem> out;
        for (const rpt::TableItem& item : in) {
            BoundItem b;
            if (item.kind == rpt::TableItem::Kind::Row) {
                b.row = item.row;
                std::vector<std::vector<Bound>>& row = cells[size_t(item.row)];
                for (const rpt::CellTemplate& cell : form.rows[size_t(item.row)].cells)
                    row.push_back(nodes(cell.content, scope));
            } else {
                Scope inner = scope;
                if (!section(item.name, item.kind == rpt::TableItem::Kind::Inverted, scope, b.kind, b.ref, inner))
                    continue;
                b.children = items(item.children, inner, form, cells);
            }
            out.push_back(std::move(b));
        }
        return out;
    }

    std::set<QString> unknown;
    QString fault;

private:
    bool section(const QString& name, bool inverted, Scope scope, Bound::Kind& kind, Ref& ref, Scope& inner)
    {
        const QString lower = name.toLower();
        if (lower == QLatin1String("rows")) {
            if (scope == Scope::Row)
                return refuse(QStringLiteral("{{#rows}} dans les lignes elles-mêmes"));
            kind = inverted ? Bound::Kind::NoRows : Bound::Kind::Rows;
            if (!inverted)
                inner = Scope::Row;
            return true;
        }
        if (lower == QLatin1String("groups")) {
            if (scope != Scope::Root)
                return refuse(QStringLiteral("{{#groups}} dans un groupe ou une ligne"));
            if (d_.group.isEmpty())
                return refuse(QStringLiteral("{{#groups}} sans regroupement ([data] group = champ)"));
            kind = inverted ? Bound::Kind::NoGroups : Bound::Kind::Groups;
            if (!inverted)
                inner = Scope::Group;
            return true;
        }
        kind = inverted ? Bound::Kind::Inverted : Bound::Kind::Section;
        return resolve(name, scope, ref, true);
    }

    bool resolve(const QString& name, Scope scope, Ref& ref, bool asSection)
    {
        const QString lower = name.toLower();
        if (!asSection && (lower == QLatin1String("rows") || lower == QLatin1String("groups")))
            return refuse(QStringLiteral("{{") + name + QStringLiteral("}} s'emploie en section : {{#") + name +
                          QStringLiteral("}} ... {{/") + name + QStringLiteral("}}"));
        if (lower == QLatin1String("row_number") && scope == Scope::Row) {
            ref.kind = Ref::Kind::RowNumber;
            return true;
        }
        if (lower == QLatin1String("row_count")) {
            ref.kind = Ref::Kind::RowCount;
            return true;
        }
        if (lower.startsWith(QLatin1String("sum."))) {
            for (int i = 0; i < data_.summed.size(); ++i) {
                if (data_.summed.at(i).compare(lower.mid(4), Qt::CaseInsensitive) == 0) {
                    ref.kind = Ref::Kind::Sum;
                    ref.index = i;
                    ref.pattern = d_.formatOf(lower);
                    return true;
                }
            }
        } else {
            if (scope != Scope::Root) {
                ref.index = data_.fieldIndex(name);
                if (ref.index >= 0) {
                    ref.kind = Ref::Kind::Field;
                    return true;
                }
            }
            for (int i = 0; i < data_.headerFields.size(); ++i) {
                if (data_.headerFields.at(i).compare(name, Qt::CaseInsensitive) == 0) {
                    ref.kind = Ref::Kind::Header;
                    ref.index = i;
                    return true;
                }
            }
        }
        unknown.insert(name);
        return false;
    }

    bool refuse(const QString& what)
    {
        if (fault.isEmpty())
            fault = what;
        return false;
    }

    const ReportDefinition& d_;
    const ReportData& data_;
};

// ---------------------------------------------------------------- filling

QString escapeHtml(const QString& raw, bool rightToLeft)
{
    const QString text = keepReadingOrder(raw, rightToLeft);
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

// Whether a text holds a right-to-left letter (Arabic, Hebrew).
bool hasRightToLeft(const QString& text)
{
    for (const QChar c : text) {
        const QChar::Direction d = c.direction();
        if (d == QChar::DirR || d == QChar::DirAL)
            return true;
    }
    return false;
}

// A value in a plain cell: as typed, a line feed a line of its own.
QString plainValue(const QString& raw, bool rightToLeft)
{
    QString text = keepReadingOrder(raw, rightToLeft);
    text.remove(QLatin1Char('\r'));
    text.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
    return text;
}

// Blanks run together as HTML runs them; line separators stay.
QString collapseBlanks(const QString& s)
{
    const auto isBlank = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
               c == QLatin1Char('\r') || c == QLatin1Char('\f');
    };
    // Most texts have single spaces between words and none around: kept as they are.
    bool plain = s.isEmpty() || (!isBlank(s.front()) && !isBlank(s.back()));
    for (qsizetype i = 0; plain && i < s.size(); ++i)
        plain = s.at(i) == QLatin1Char(' ') ? !isBlank(s.at(i + 1)) && s.at(i + 1) != QChar::LineSeparator &&
                                                  (i == 0 || s.at(i - 1) != QChar::LineSeparator)
                                            : !isBlank(s.at(i));
    if (plain)
        return s;
    QString out;
    out.reserve(s.size());
    bool blank = false;
    for (const QChar c : s) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
            c == QLatin1Char('\f')) {
            blank = true;
            continue;
        }
        if (c == QChar::LineSeparator) {
            out += c;
            blank = false;
            continue;
        }
        if (blank && !out.isEmpty() && out.back() != QChar::LineSeparator)
            out += QLatin1Char(' ');
        blank = false;
        out += c;
    }
    return out;
}

struct Context {
    int row = -1;  // the current row, or the first of the current group
    int from = 0;  // the rows in scope
    int to = 0;
};

struct FilledRow {
    int form = -1;
    QStringList cells;
};

class Filler {
public:
    Filler(const ReportData& data, bool rightToLeft) : data_(data), rtl_(rightToLeft) {}

    enum class Mode { Html, Plain };

    void nodes(const std::vector<Bound>& in, const Context& c, Mode mode, QString& out) const
    {
        for (const Bound& b : in) {
            switch (b.kind) {
            case Bound::Kind::Text:
                out += b.text;
                break;
            case Bound::Kind::Value: {
                const QString v = value(b.ref, c);
                // An Arabic value on a French page runs right to left too.
                const bool rtl = rtl_ || hasRightToLeft(v);
                out += mode == Mode::Html ? escapeHtml(v, rtl) : plainValue(v, rtl);
                break;
            }
            case Bound::Kind::Section:
            case Bound::Kind::Inverted:
                if (truth(b.ref, c) == (b.kind == Bound::Kind::Section))
                    nodes(b.children, c, mode, out);
                break;
            case Bound::Kind::Rows:
                for (int r = c.from; r < c.to; ++r)
                    nodes(b.children, {r, c.from, c.to}, mode, out);
                break;
            case Bound::Kind::Groups:
                for (int g = 0; g < data_.groupStarts.size(); ++g)
                    nodes(b.children, group(g), mode, out);
                break;
            case Bound::Kind::NoRows:
            case Bound::Kind::NoGroups:
                if (c.to == c.from)
                    nodes(b.children, c, mode, out);
                break;
            }
        }
    }

    void items(const std::vector<BoundItem>& in, const Context& c, const rpt::TableTemplate& form,
               const std::vector<std::vector<std::vector<Bound>>>& cells, std::vector<FilledRow>& out) const
    {
        for (const BoundItem& b : in) {
            switch (b.kind) {
            case Bound::Kind::Text: {
                FilledRow row{b.row, {}};
                const rpt::RowTemplate& r = form.rows[size_t(b.row)];
                row.cells.reserve(qsizetype(r.cells.size()));
                for (size_t i = 0; i < r.cells.size(); ++i) {
                    QString content;
                    nodes(cells[size_t(b.row)][i], c, r.cells[i].rich ? Mode::Html : Mode::Plain, content);
                    row.cells.append(r.cells[i].rich ? content : collapseBlanks(content));
                }
                out.push_back(std::move(row));
                break;
            }
            case Bound::Kind::Section:
            case Bound::Kind::Inverted:
                if (truth(b.ref, c) == (b.kind == Bound::Kind::Section))
                    items(b.children, c, form, cells, out);
                break;
            case Bound::Kind::Rows:
                for (int r = c.from; r < c.to; ++r)
                    items(b.children, {r, c.from, c.to}, form, cells, out);
                break;
            case Bound::Kind::Groups:
                for (int g = 0; g < data_.groupStarts.size(); ++g)
                    items(b.children, group(g), form, cells, out);
                break;
            case Bound::Kind::NoRows:
            case Bound::Kind::NoGroups:
                if (c.to == c.from)
                    items(b.children, c, form, cells, out);
                break;
            case Bound::Kind::Value:
                break;
            }
        }
    }

private:
    Context group(int g) const
    {
        const int from = data_.groupStarts.at(g);
        const int to = g + 1 < data_.groupStarts.size() ? data_.groupStarts.at(g + 1) : int(data_.rows.size());
        return {from, from, to};
    }

    Money sum(const Ref& ref, const Context& c) const
    {
        Money total;
        for (int r = c.from; r < c.to; ++r)
            total += data_.amount(r, ref.index);
        return total;
    }

    QString value(const Ref& ref, const Context& c) const
    {
        switch (ref.kind) {
        case Ref::Kind::Header:
            return data_.header.value(ref.index);
        case Ref::Kind::Field:
            return c.row >= 0 ? data_.rows.at(c.row).value(ref.index) : QString();
        case Ref::Kind::RowNumber:
            return QString::number(c.row + 1);
        case Ref::Kind::RowCount:
            return QString::number(c.to - c.from);
        case Ref::Kind::Sum: {
            const Money total = sum(ref, c);
            return ref.pattern.isEmpty() ? Str(total.toDouble()).trimmed() : total.format(ref.pattern);
        }
        }
        return {};
    }

    // Empty, blank and zero are false, as the old report engine tested them.
    bool truth(const Ref& ref, const Context& c) const
    {
        switch (ref.kind) {
        case Ref::Kind::Header:
            return isSetText(data_.header.value(ref.index));
        case Ref::Kind::Field:
            return c.row >= 0 && data_.isSet(c.row, ref.index);
        case Ref::Kind::RowNumber:
            return true;
        case Ref::Kind::RowCount:
            return c.to > c.from;
        case Ref::Kind::Sum:
            return !sum(ref, c).isZero();
        }
        return false;
    }

    const ReportData& data_;
    bool rtl_;
};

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
    const double footerHeight = std::min(m.bottom(), 12.0) * y;
    const QRectF footer(content.left(), content.bottom() + (m.bottom() * y - footerHeight) / 2, content.width(),
                        footerHeight);
    return {content, footer};
}

void setPage(const ReportDefinition& d, QPagedPaintDevice* device)
{
    device->setPageLayout(QPageLayout(d.pageSize, d.orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

// Qt gives every block of an HTML document the direction of its <body>.
void setRightToLeft(QTextDocument& doc)
{
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().layoutDirection() != Qt::LayoutDirectionAuto)
            continue;
        QTextBlockFormat format;
        format.setLayoutDirection(Qt::RightToLeft);
        cursor.setPosition(block.position());
        cursor.mergeBlockFormat(format);
    }
    cursor.endEditBlock();
}

// A flow of the page laid out in the page's width, on one long sheet that the
// report cuts into pages between its lines.
std::unique_ptr<QTextDocument> flowDocument(const ReportDefinition& d, const QString& html, QPaintDevice* device,
                                            const QFont& font, double width)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setUndoRedoEnabled(false);
    doc->documentLayout()->setPaintDevice(device);
    doc->setDocumentMargin(0);
    doc->setDefaultFont(font);
    if (d.rightToLeft) {
        QTextOption option = doc->defaultTextOption();
        option.setTextDirection(Qt::RightToLeft);
        doc->setDefaultTextOption(option);
        static const QRegularExpression body(QStringLiteral("<body(?![^>]*\\bdir\\s*=)"),
                                             QRegularExpression::CaseInsensitiveOption);
        QString rtl = html;
        rtl.replace(body, QStringLiteral("<body dir=\"rtl\""));
        doc->setHtml(rtl);
        setRightToLeft(*doc);
    } else {
        doc->setHtml(html);
    }
    doc->setTextWidth(width);
    return doc;
}

// Lays a plain text out in lines of `width`, one under the other; its height.
double layOutLines(QTextLayout& layout, const QTextOption& option, double width)
{
    // Its glyphs kept from the layout to the drawing: shaped once.
    layout.setCacheEnabled(true);
    layout.setTextOption(option);
    double height = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

// What the layout knows of a font: the height of one of its lines, and of each
// character met whether the font's own face draws it, and how wide it is.
class FontFacts {
public:
    FontFacts(const QFont& font, QPaintDevice* device) : font_(font), metrics_(font, device)
    {
        advances_.fill(std::numeric_limits<float>::quiet_NaN());
        QTextLayout empty(QString(), font, device);
        empty.beginLayout();
        QTextLine line = empty.createLine();
        line.setLeadingIncluded(true);
        line.setLineWidth(1000);
        empty.endLayout();
        lineHeight_ = line.height();
    }

    // The height of an empty line, and of a line drawn in the font's own face.
    double lineHeight() const { return lineHeight_; }

    // Whether a text surely lays out as one line of the font's own face
    // within `width`. A line's height depends on the faces it is drawn with:
    // a text is drawn by the font's own face alone when the face has all its
    // letters and signs, and each script it writes in takes that face (Latin
    // and the common signs always do; Arabic when it is the face Qt takes for
    // Arabic); else a fallback face may draw a letter. Its width is measured
    // without shaping, with room to spare for kerning and joined letters;
    // anything else is shaped to know.
    bool oneLine(const QString& text, double width, bool wraps)
    {
        double total = 0;
        for (const QChar c : text) {
            const float a = advance(c);
            if (a < 0)
                return false;
            total += a;
        }
        return !wraps || total * 1.125 + metrics_.height() / 4 <= width;
    }

private:
    // A character's width in the font's own face; -1 when the face does not draw it.
    float advance(QChar c)
    {
        float* a = c.unicode() < advances_.size() ? &advances_[c.unicode()] : nullptr;
        if (!a) {
            const auto met = others_.constFind(c.unicode());
            if (met != others_.constEnd())
                return *met;
        } else if (!std::isnan(*a)) {
            return *a;
        }
        const float found = drawnByFace(c) ? float(metrics_.horizontalAdvance(c)) : -1;
        if (a)
            *a = found;
        else
            others_.insert(c.unicode(), found);
        return found;
    }

    // Qt keeps a face of its own for each script: the same face when it is
    // the same file at the same size.
    static bool sameFace(const QRawFont& a, const QRawFont& b)
    {
        return a.isValid() && b.isValid() && a.familyName() == b.familyName() && a.styleName() == b.styleName() &&
               a.pixelSize() == b.pixelSize() && a.ascent() == b.ascent() && a.descent() == b.descent() &&
               a.leading() == b.leading();
    }

    bool drawnByFace(QChar c)
    {
        switch (c.category()) {
        case QChar::Other_Control:  // tabs and line feeds
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
        case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
            return false;
        default:
            break;
        }
        switch (c.script()) {
        case QChar::Script_Common:
        case QChar::Script_Inherited:
        case QChar::Script_Latin:
            return metrics_.inFontUcs4(c.unicode());
        case QChar::Script_Arabic:
            // Looked up at the first Arabic letter: a French list needs no Arabic face.
            if (arabicInFace_ < 0)
                arabicInFace_ =
                    sameFace(QRawFont::fromFont(font_, QFontDatabase::Arabic), QRawFont::fromFont(font_)) ? 1 : 0;
            return arabicInFace_ == 1 && metrics_.inFontUcs4(c.unicode());
        default:
            return false;
        }
    }

    QFont font_;
    QFontMetricsF metrics_;
    // By character, Latin and Arabic at hand; NaN not met yet, -1 not the face's.
    std::array<float, 0x800> advances_;
    QHash<char16_t, float> others_;
    int arabicInFace_ = -1;  // not looked up yet
    double lineHeight_ = 0;
};

// The content of one cell, laid out in its width: plain text by a text
// layout, markup by a small text document; an empty plain cell keeps the
// height of one line and nothing to draw. A plain text that surely takes one
// line of its font's own face keeps that height, and is laid out (shaped
// once) only when it is drawn: a long list keeps no glyphs of its own.
class CellBox {
public:
    struct Plain {
        const QString& content;
        const QFont& font;
        const QTextOption& option;
        double width;
        QPaintDevice* device;
    };

    // One line of a font, its text laid out when drawn; none when empty.
    CellBox(double lineHeight, bool text) : later_(text), height_(lineHeight) {}

    CellBox(const Plain& p, FontFacts& facts)
    {
        if (p.content.isEmpty()) {
            height_ = facts.lineHeight();
            return;
        }
        if (facts.oneLine(p.content, p.width, p.option.wrapMode() != QTextOption::NoWrap)) {
            height_ = facts.lineHeight();
            later_ = true;
            return;
        }
        layout_ = std::make_unique<QTextLayout>(p.content, p.font, p.device);
        height_ = layOutLines(*layout_, p.option, p.width);
    }

    CellBox(const QString& html, const QFont& font, const QTextOption& option, double width, QPaintDevice* device,
            bool rightToLeft)
    {
        doc_ = std::make_unique<QTextDocument>();
        doc_->setUndoRedoEnabled(false);
        doc_->documentLayout()->setPaintDevice(device);
        doc_->setDocumentMargin(0);
        doc_->setDefaultFont(font);
        doc_->setDefaultTextOption(option);
        doc_->setHtml(html);
        if (rightToLeft)
            setRightToLeft(*doc_);
        // Its glyphs kept: a heading drawn on every page is shaped once.
        for (QTextBlock block = doc_->begin(); block.isValid(); block = block.next())
            block.layout()->setCacheEnabled(true);
        doc_->setTextWidth(width);
        height_ = doc_->size().height();
    }

    double height() const { return height_; }
    // Empty, or laid out when drawn: one line of its font.
    bool simple() const { return !layout_ && !doc_; }

    // `plain` is what the box was made of, for a text laid out when drawn.
    void draw(QPainter& painter, const QPointF& at, const Plain& plain) const
    {
        if (later_) {
            QTextLayout layout(plain.content, plain.font, plain.device);
            layOutLines(layout, plain.option, plain.width);
            layout.draw(&painter, at);
            return;
        }
        if (layout_) {
            layout_->draw(&painter, at);
            return;
        }
        if (!doc_)
            return;
        painter.save();
        painter.translate(at);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, painter.pen().color());
        doc_->documentLayout()->draw(&painter, context);
        painter.restore();
    }

private:
    std::unique_ptr<QTextLayout> layout_;
    std::unique_ptr<QTextDocument> doc_;
    bool later_ = false;
    double height_ = 0;
};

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
    if (rich)
        return QTextDocumentFragment::fromHtml(content).toPlainText();
    QString text = content;
    text.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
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

struct RenderedReport::Impl {
    ReportDefinition definition;
    ReportData data;
    std::unique_ptr<QIODevice> referenceBuffer;
    std::unique_ptr<QPagedPaintDevice> reference;  // the layout's device, never painted
    PageGeometry geometry;
    QFont font;
    QFont bold;
    std::unique_ptr<FontFacts> fontFacts;
    std::unique_ptr<FontFacts> boldFacts;
    mutable std::vector<CellBox> scratch;  // a row's boxes while it is measured

    struct Table {
        const rpt::TableTemplate* form = nullptr;
        double left = 0;            // from the content's left edge
        std::vector<double> edges;  // of the columns, from the table's left edge
        std::vector<FilledRow> heading;
        std::vector<FilledRow> rows;
        // Each row's cells as measured when the pages are laid out, and drawn
        // from there (none for a row of simple cells); the headings serve
        // every page.
        std::vector<std::vector<CellBox>> headingBoxes;
        std::vector<std::vector<CellBox>> rowBoxes;
        // Each cell template's options, by row template and cell.
        std::vector<std::vector<QTextOption>> options;
        std::vector<double> headingHeights;
        std::vector<float> rowHeights;
        double headingHeight = 0;
    };
    std::vector<std::unique_ptr<QTextDocument>> flows;
    std::vector<Table> tables;
    std::vector<std::pair<bool, int>> order;  // (a table, its index) as they print

    // What a page holds: a page of a flow, or rows of a table.
    struct Slice {
        bool table = false;
        int index = 0;
        double top = 0;  // on the page
        // A flow: the part of its document from `from` to `to`.
        double from = 0;
        double to = 0;
        // A table: its headings, then its rows from `first` to `last`.
        bool headings = false;
        int first = 0;
        int last = 0;
    };
    std::vector<std::vector<Slice>> pages;

    QTextOption cellOption(const rpt::CellTemplate& cell) const
    {
        QTextOption option;
        // The start of the line is the right in Arabic; a text layout does not
        // turn its alignment with its direction, so it is given on the page.
        Qt::Alignment align = cell.align & Qt::AlignHorizontal_Mask;
        if (!align)
            align = Qt::AlignLeft;
        if (definition.rightToLeft && !(align & Qt::AlignAbsolute)) {
            if (align & Qt::AlignLeft)
                align = Qt::AlignRight;
            else if (align & Qt::AlignRight)
                align = Qt::AlignLeft;
        }
        option.setAlignment(align | Qt::AlignAbsolute);
        option.setWrapMode(cell.noWrap ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setTextDirection(definition.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        return option;
    }

    // The cells of a row in a callback: (the cell's index in its row
    // template, its left edge in the table, its width, its content).
    template <class Each>
    void eachCell(const Table& t, const FilledRow& row, Each each) const
    {
        const rpt::RowTemplate& form = t.form->rows[size_t(row.form)];
        int column = 0;
        const int columns = int(t.edges.size()) - 1;
        static const QString none;
        for (size_t i = 0; i < form.cells.size() && column < columns; ++i) {
            const int end = std::min(columns, column + form.cells[i].span);
            each(i, t.edges[size_t(column)], t.edges[size_t(end)] - t.edges[size_t(column)],
                 i < size_t(row.cells.size()) ? row.cells.at(qsizetype(i)) : none);
            column = end;
        }
    }

    double inset(const Table& t) const { return t.form->padding + t.form->border / 2; }

    // A cell's content as laid out: its font, its options and its width inside the insets.
    CellBox::Plain plain(const Table& t, const rpt::RowTemplate& form, size_t i, double width,
                         const QString& content) const
    {
        const rpt::CellTemplate& cell = form.cells[i];
        return {content, cell.heading ? bold : font, t.options[size_t(&form - t.form->rows.data())][i],
                std::max(1.0, width - 2 * inset(t)), reference.get()};
    }

    CellBox box(const Table& t, const rpt::RowTemplate& form, size_t i, double width, const QString& content) const
    {
        const CellBox::Plain p = plain(t, form, i, width, content);
        if (form.cells[i].rich)
            return CellBox(content, p.font, p.option, p.width, p.device, definition.rightToLeft);
        return CellBox(p, form.cells[i].heading ? *boldFacts : *fontFacts);
    }

    // A row's height; its cells' boxes go to `keep`, unless every one is
    // simple (a row of texts of one line, drawn from the texts).
    double rowHeight(const Table& t, const FilledRow& row, std::vector<CellBox>& keep) const
    {
        const rpt::RowTemplate& form = t.form->rows[size_t(row.form)];
        double content = 0;
        bool any = false;
        bool simple = true;
        scratch.clear();
        eachCell(t, row, [&](size_t i, double, double width, const QString& text) {
            scratch.push_back(box(t, form, i, width, text));
            content = std::max(content, scratch.back().height());
            simple = simple && scratch.back().simple();
            any = true;
        });
        if (!simple)
            keep = std::move(scratch);
        return any ? content + 2 * inset(t) : 0;
    }

    // A cell's box as measured, or made again for a row that kept none.
    const CellBox& boxOf(const std::vector<CellBox>& boxes, size_t n, const rpt::CellTemplate& cell,
                         const QString& text, CellBox& made) const
    {
        if (!boxes.empty())
            return boxes[n];
        made = CellBox((cell.heading ? *boldFacts : *fontFacts).lineHeight(), !text.isEmpty());
        return made;
    }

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
        // A column takes the first width a cell of its own gives it; the
        // others share what is left.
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
        t.edges.assign(1, 0);
        for (const double w : widths)
            t.edges.push_back(t.edges.back() + w * scale);
        t.options.clear();
        for (const rpt::RowTemplate& row : form.rows) {
            std::vector<QTextOption>& options = t.options.emplace_back();
            for (const rpt::CellTemplate& cell : row.cells)
                options.push_back(cellOption(cell));
        }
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
        size_t n = 0;
        CellBox made(0, false);
        eachCell(t, row, [&](size_t i, double, double width, const QString& text) {
            const rpt::CellTemplate& cell = rowForm.cells[i];
            const CellBox& b = boxOf(boxes, n, cell, text, made);
            const QRectF& rect = rects[qsizetype(n++)];
            const double room = height - 2 * pad;
            const double shift = cell.valign & Qt::AlignBottom    ? room - b.height()
                                 : cell.valign & Qt::AlignVCenter ? (room - b.height()) / 2
                                                                  : 0;
            b.draw(painter, QPointF(rect.left() + pad, rect.top() + pad + shift),
                   plain(t, rowForm, i, width, text));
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
        for (const auto& [isTable, index] : order) {
            if (!isTable) {
                // A flow runs on from where the page is left, and breaks
                // between two lines where the page ends.
                const QTextDocument& doc = *flows[size_t(index)];
                const std::vector<std::pair<double, double>> lines = lineExtents(doc);
                const double height = doc.size().height();
                double from = 0;
                for (;;) {
                    double to = height;
                    if (from + (pageHeight - y) < height) {
                        to = breakBefore(lines, from + (pageHeight - y));
                        if (to <= from && y == 0)
                            to = from + pageHeight;  // a line taller than a page
                    }
                    if (to > from)
                        pages.back().push_back({false, index, y, from, to, false, 0, 0});
                    y += to - from;
                    from = to;
                    if (from >= height)
                        break;
                    newPage();
                }
                continue;
            }
            Table& t = tables[size_t(index)];
            columns(t);
            t.headingBoxes.resize(t.heading.size());
            t.headingHeight = 0;
            for (size_t i = 0; i < t.heading.size(); ++i) {
                t.headingHeights.push_back(rowHeight(t, t.heading[i], t.headingBoxes[i]));
                t.headingHeight += t.headingHeights.back();
            }
            t.rowHeights.reserve(t.rows.size());
            t.rowBoxes.resize(t.rows.size());
            for (size_t r = 0; r < t.rows.size(); ++r)
                t.rowHeights.push_back(float(rowHeight(t, t.rows[r], t.rowBoxes[r])));
            // The headings never stand alone at the foot of a page.
            const double first = t.headingHeight + (t.rowHeights.empty() ? 0 : t.rowHeights.front());
            if (y > 0 && y + first > pageHeight)
                newPage();
            pages.back().push_back({true, index, y, 0, 0, true, 0, 0});
            y += t.headingHeight;
            for (size_t r = 0; r < t.rows.size(); ++r) {
                const double h = t.rowHeights[r];
                if (y + h > pageHeight && pages.back().back().last > pages.back().back().first) {
                    newPage();
                    pages.back().push_back({true, index, 0, 0, 0, true, int(r), int(r)});
                    y = t.headingHeight;
                }
                pages.back().back().last = int(r) + 1;
                y += h;
            }
        }
    }

    void paintPage(QPainter& painter, int page, double layoutDpi) const
    {
        if (definition.rightToLeft)
            painter.setLayoutDirection(Qt::RightToLeft);
        const QRectF& content = geometry.content;
        for (const Slice& s : pages[size_t(page)]) {
            painter.save();
            if (!s.table) {
                painter.translate(content.left(), content.top() + s.top - s.from);
                const QRectF part(0, s.from, content.width(), s.to - s.from);
                painter.setClipRect(part, Qt::IntersectClip);
                // Lines that only touch the part belong to the next or the
                // previous page: not drawn at all, so that a PDF holds each once.
                QAbstractTextDocumentLayout::PaintContext context;
                context.clip = part.adjusted(0, 0.5, 0, -0.5);
                flows[size_t(s.index)]->documentLayout()->draw(&painter, context);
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
                for (int r = s.first; r < s.last; ++r) {
                    drawRow(painter, t, t.rows[size_t(r)], y, t.rowHeights[size_t(r)], t.rowBoxes[size_t(r)]);
                    y += t.rowHeights[size_t(r)];
                }
            }
            painter.restore();
        }
        if (!definition.pageNumber.isEmpty()) {
            // In the layout's dots: a size in points would follow the painter's device.
            QFont footerFont(definition.fontFamily);
            footerFont.setPixelSize(qRound(std::max(6.0, definition.fontSize - 1) * layoutDpi / 72));
            painter.setFont(footerFont);
            painter.setPen(Qt::black);
            painter.drawText(geometry.footer, Qt::AlignCenter,
                             pageNumberText(definition, page + 1, int(pages.size())));
        }
    }
};

RenderedReport::RenderedReport() : d_(std::make_unique<Impl>()) {}

RenderedReport::~RenderedReport()
{
    d_->flows.clear();
    d_->tables.clear();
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

Result<std::shared_ptr<RenderedReport>> RenderedReport::render(const ReportDefinition& definition,
                                                               const ReportData& data)
{
    if (!definition.compiled)
        return makeError(rpterr::BadDefinition,
                         QStringLiteral("Modèle de l'état ") + definition.fileName + QStringLiteral(" absent"));
    std::shared_ptr<RenderedReport> report(new RenderedReport);
    Impl& d = *report->d_;
    d.definition = definition;
    d.data = data;

    // Every name is checked before anything prints, whether rows are listed or not.
    Binder binder(d.definition, d.data);
    struct BoundBlock {
        std::vector<Bound> flow;
        std::vector<BoundItem> heading, body;
        std::vector<std::vector<std::vector<Bound>>> cells;
    };
    std::vector<BoundBlock> bound;
    for (const rpt::Block& block : d.definition.compiled->blocks) {
        BoundBlock b;
        if (!block.isTable) {
            b.flow = binder.nodes(block.flow, Scope::Root);
        } else {
            b.cells.resize(block.table.rows.size());
            b.heading = binder.items(block.table.heading, Scope::Root, block.table, b.cells);
            b.body = binder.items(block.table.body, Scope::Root, block.table, b.cells);
        }
        bound.push_back(std::move(b));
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
    d.reference = std::move(writer);
    d.referenceBuffer = std::move(buffer);

    const Filler filler(d.data, d.definition.rightToLeft);
    const Context root{-1, 0, int(d.data.rows.size())};
    const auto& blocks = d.definition.compiled->blocks;
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (!blocks[i].isTable) {
            QString html;
            filler.nodes(bound[i].flow, root, Filler::Mode::Html, html);
            if (!hasContent(html))
                continue;
            d.order.push_back({false, int(d.flows.size())});
            d.flows.push_back(
                flowDocument(d.definition, html, d.reference.get(), d.font, d.geometry.content.width()));
            continue;
        }
        Impl::Table t;
        t.form = &blocks[i].table;
        filler.items(bound[i].heading, root, *t.form, bound[i].cells, t.heading);
        filler.items(bound[i].body, root, *t.form, bound[i].cells, t.rows);
        d.order.push_back({true, int(d.tables.size())});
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
    for (const auto& [isTable, index] : d_->order) {
        if (!isTable) {
            // The blanks around a flow are the template's line ends.
            parts.append(d_->flows[size_t(index)]->toPlainText().trimmed());
            continue;
        }
        const Impl::Table& t = d_->tables[size_t(index)];
        for (const std::vector<FilledRow>* rows : {&t.heading, &t.rows}) {
            for (const FilledRow& row : *rows) {
                const rpt::RowTemplate& form = t.form->rows[size_t(row.form)];
                for (qsizetype i = 0; i < row.cells.size(); ++i)
                    parts.append(plainCellText(row.cells.at(i), form.cells[size_t(i)].rich));
            }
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
    // Drawn in the layout's own units (its device's dots), scaled to the
    // image: the fonts keep the sizes the layout measured them at.
    const double layoutDpi = d_->reference->logicalDpiX();
    image.setDotsPerMeterX(qRound(layoutDpi / 0.0254));
    image.setDotsPerMeterY(qRound(layoutDpi / 0.0254));
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.scale(dpi / layoutDpi, dpi / layoutDpi);
    d_->paintPage(painter, page, layoutDpi);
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
    return {};
}

}  // namespace platform
