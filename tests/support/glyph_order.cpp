/*
 * Reads back, as text, what a painting shows. GlyphRecorder is a paint device whose engine draws
 * nothing but records each text item with its baseline, glyph box, room and scale; lines() groups
 * those runs by baseline and writes each line's glyphs left to right, turning right-to-left runs
 * around. drawnLines paints a report page onto a recorder, and joinedFieldFaults compares its
 * lines with each value laid out alone. The rest gives expected glyph orders for mixed-direction
 * test texts.
 */
#include "support/glyph_order.h"

#include "platform/number_text.h"
#include "report/report_reading_order.h"
#include "report/report_render.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QTextItem>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace testsupport {

namespace {

// One text item as the engine received it; glyphs and room are in device coordinates, like at.
struct Run {
    QPointF at;  // the start of its baseline, on the device
    QString text;
    bool rightToLeft = false;
    QRectF glyphs;
    QRectF room;
    double scale = 1;  // the drawing's scale
};

// Right-to-left letters, plus Arabic non-spacing marks, which carry no strong direction of their
// own.
bool arabicLetter(QChar c)
{
    return c.direction() == QChar::DirAL || c.direction() == QChar::DirR ||
           (c.script() == QChar::Script_Arabic && c.category() == QChar::Mark_NonSpacing);
}

// Blanks, no-break spaces and format characters such as direction marks drop out, so spacing and
// bidi controls never change a comparison.
bool counts(QChar c)
{
    return !c.isSpace() && c != QChar::Nbsp && c.category() != QChar::Other_Format;
}

// The glyphs that count of a run of text, as a right-to-left run draws them
// when `turned`: from its end, each bracket mirrored.
QString glyphsOfRun(const QString& text, bool turned)
{
    QString glyphs;
    for (const QChar c : text) {
        if (counts(c))
            glyphs += c;
    }
    // Example: the run "(ab" drawn turned becomes "ba)": it is reversed to "ba(", then each
    // bracket is swapped for its mirror.
    if (turned) {
        std::reverse(glyphs.begin(), glyphs.end());
        for (QChar& c : glyphs)
            c = c.mirroredChar();
    }
    return glyphs;
}

}  // namespace

// Keeps the runs of text drawn; everything else is drawn nowhere.
class GlyphRecorder::Engine : public QPaintEngine {
public:
    Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override
    {
        // Only the transform is kept; drawTextItem needs it to map positions to the device.
        if (state.state() & DirtyTransform)
            transform_ = state.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        // The glyph box spans from the font's cap height above the baseline down to the baseline,
        // and across the item's advance, before mapping.
        const double capitals = QFontMetricsF(item.font()).capHeight();
        const QRectF glyphs = transform_.mapRect(QRectF(p.x(), p.y() - capitals, item.width(), capitals));
        // The device's edge; the clip; the edge of what paints (a widget
        // rendered on the device paints on itself, redirected): what another
        // widget covers of it is not its room's edge.
        QRectF room(QPointF(0, 0), QSizeF(paintDevice()->width(), paintDevice()->height()));
        if (const QPainter* painter = this->painter()) {
            if (painter->hasClipping())
                room &= transform_.mapRect(painter->clipBoundingRect());
            // A painter redirected from a widget reports the widget as its device; the widget's
            // size then bounds the room as well.
            if (const QPaintDevice* painted = painter->device(); painted && painted != paintDevice())
                room &= transform_.mapRect(QRectF(0, 0, painted->width(), painted->height()));
        }
        // The scale is the length of the transform's x axis, so a rotated run still reports its
        // size factor.
        runs.push_back({transform_.map(p), item.text(), bool(item.renderFlags() & QTextItem::RightToLeft), glyphs,
                        room, std::hypot(transform_.m11(), transform_.m12())});
    }
    Type type() const override { return User; }

    std::vector<Run> runs;

private:
    QTransform transform_;
};

GlyphRecorder::GlyphRecorder(QSize size, int dpi) : engine_(std::make_unique<Engine>()), size_(size), dpi_(dpi) {}

GlyphRecorder::~GlyphRecorder() = default;

QPaintEngine* GlyphRecorder::paintEngine() const
{
    return engine_.get();
}

int GlyphRecorder::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return size_.width();
    case PdmHeight:
        return size_.height();
    case PdmWidthMM:
        return qRound(size_.width() * 25.4 / dpi_);
    case PdmHeightMM:
        return qRound(size_.height() * 25.4 / dpi_);
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return dpi_;
    case PdmDepth:
        return 32;
    case PdmNumColors:
        return std::numeric_limits<int>::max();
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
    default:
        return 0;
    }
}

QList<DrawnRun> GlyphRecorder::runs() const
{
    QList<DrawnRun> all;
    for (const Run& r : engine_->runs)
        all.append({r.text, r.glyphs, r.room, r.rightToLeft});
    return all;
}

QList<DrawnLine> GlyphRecorder::lines() const
{
    std::vector<Run> runs = engine_->runs;
    // A stable sort keeps runs on the same baseline in drawing order until they are sorted by x.
    std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.at.y() < b.at.y(); });
    // A line: the runs whose baselines stand within a few dots of its first.
    const double near = dpi_ / 40.0;
    QList<DrawnLine> lines;
    std::vector<std::vector<const Run*>> members;
    for (const Run& r : runs) {
        // A new line starts when a run lies more than dpi/40 below the line's first run. At 96 dpi
        // that is 2.4, so baselines 100, 101.5 and 103 give two lines.
        if (lines.isEmpty() || r.at.y() - lines.last().y > near) {
            lines.append(DrawnLine{r.at.y(), {}});
            members.emplace_back();
        }
        // members grows with lines, so members[i] holds the runs of lines[i], as pointers into the
        // local sorted copy.
        members.back().push_back(&r);
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        std::vector<const Run*>& line = members[size_t(i)];
        std::stable_sort(line.begin(), line.end(),
                         [](const Run* a, const Run* b) { return a->at.x() < b->at.x(); });
        for (const Run* r : line) {
            lines[i].glyphs += glyphsOfRun(r->text, r->rightToLeft);
            // Runs with no counting glyph are kept out of the smallest scale; with unit scale 0.5,
            // a run drawn at 0.4 records 0.8.
            if (!glyphsOfRun(r->text, false).isEmpty())
                lines[i].smallestScale = std::min(lines[i].smallestScale, r->scale / unitScale_);
        }
    }
    return lines;
}

QList<DrawnLine> drawnLines(const platform::RenderedReport& report, int page)
{
    // The page is drawn at 96 dpi: 210 mm wide gives qRound(210 × 96 / 25.4) = 794 dots.
    constexpr int dpi = 96;
    const QSizeF mm = report.pageSizeMm();
    GlyphRecorder device(QSize(qRound(mm.width() * dpi / 25.4), qRound(mm.height() * dpi / 25.4)), dpi);
    device.setUnitScale(dpi / report.layoutDpi());
    {
        QPainter painter(&device);
        report.drawPage(painter, page, dpi);
    }
    return device.lines();
}

namespace {

// A text's direction: its first strong letter's, else `otherwise`.
bool rightToLeftText(const QString& text, bool otherwise)
{
    // Characters that strongOf rates None are skipped; a text with none takes `otherwise`.
    for (const QChar c : text) {
        const platform::Strong s = platform::strongOf(c);
        if (s != platform::Strong::None)
            return s == platform::Strong::Right;
    }
    return otherwise;
}

// The glyphs of a value as it reads alone, laid out in its own direction.
QString glyphsAlone(const QString& value, const QString& family)
{
    const bool rtl = rightToLeftText(value, false);
    QTextLayout layout(platform::rpt::printedValue(value, rtl), QFont(family));
    QTextOption option;
    option.setTextDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // A very wide line keeps the whole value on one recorded line.
    line.setLineWidth(100000);
    layout.endLayout();
    GlyphRecorder device;
    {
        QPainter painter(&device);
        layout.draw(&painter, QPointF(0, 100));
    }
    QString glyphs;
    for (const DrawnLine& l : device.lines())
        glyphs += l.glyphs;
    return glyphs;
}

// Whether the drawn `lines` hold each of `fields` whole, in reading order:
// one after the other on a line, from the left or from the right, or the
// next on the line after it, where the line wraps between them.
bool inOrder(const QStringList& lines, const QStringList& fields, bool rightToLeft)
{
    // Depth-first search: line is the previous field's line (-1 before the first), start and end
    // its span there. Every occurrence of the next field is tried, and the search backtracks when
    // the rest cannot follow.
    const std::function<bool(int, qsizetype, qsizetype, int)> from = [&](int line, qsizetype start, qsizetype end,
                                                                         int field) {
        if (field == fields.size())
            return true;
        const QString& f = fields[field];
        // The first field may be on any line; each later one only on the same line or the next.
        const int last = line < 0 ? int(lines.size()) - 1 : std::min(int(lines.size()) - 1, line + 1);
        for (int l = std::max(0, line); l <= last; ++l) {
            for (qsizetype at = lines[l].indexOf(f); at >= 0; at = lines[l].indexOf(f, at + 1)) {
                // On the same line, left to right the next field starts at or after the previous
                // end; right to left it ends at or before the previous start. On "ABCD", AB then
                // CD reads from the left, and CD then AB from the right.
                const bool after = line < 0 || l > line || (rightToLeft ? at + f.size() <= start : at >= end);
                if (after && from(l, at, at + f.size(), field + 1))
                    return true;
            }
        }
        return false;
    };
    return from(-1, 0, 0, 0);
}

// A line of a template that joins fields: its text, its fields in order,
// and the text of the template's isolate around all of them, if one is.
struct JoinedLine {
    QString text;
    QStringList fields;
    std::optional<QString> isolate;
};

// Splits the template at block and break tags and keeps each piece that names two or more distinct
// fields.
QList<JoinedLine> joinedLines(const QString& html)
{
    // Lines end at the tags that break them; a value is a tag that names a field.
    static const QRegularExpression breaks(
        uR"(<\s*/?\s*(?:br|p|td|th|tr|table|div|h[1-6]|li|ul|ol|body|html)\b[^>]*>)"_s,
        QRegularExpression::CaseInsensitiveOption);
    // Takes the name inside double or triple braces, trimmed, skipping tags whose name begins with
    // #, /, ^, ! or >.
    static const QRegularExpression value(uR"(\{\{\{?\s*([^#/^!>{}\s][^{}]*?)\s*\}?\}\})"_s);
    // First-strong isolate and pop directional isolate, as raw characters or as decimal or hex
    // entities.
    static const QRegularExpression isolate(
        uR"((?:&#x2068;|&#8296;|\x{2068})(.*?)(?:&#x2069;|&#8297;|\x{2069}))"_s,
        QRegularExpression::CaseInsensitiveOption);
    QList<JoinedLine> lines;
    for (const QString& text : html.split(breaks)) {
        JoinedLine line{text.trimmed(), {}, std::nullopt};
        for (auto it = value.globalMatch(text); it.hasNext();) {
            const QString field = it.next().captured(1);
            if (!line.fields.contains(field, Qt::CaseInsensitive))
                line.fields.append(field);
        }
        if (line.fields.size() < 2)
            continue;
        for (auto it = isolate.globalMatch(text); it.hasNext();) {
            const QString inner = it.next().captured(1);
            int held = 0;
            for (auto v = value.globalMatch(inner); v.hasNext(); v.next())
                ++held;
            // An isolate is kept only when it holds as many field tags as the line has distinct
            // fields; when several do, the last one wins.
            if (held == line.fields.size())
                line.isolate = inner;
        }
        lines.append(line);
    }
    return lines;
}

}  // namespace

QStringList joinedFieldFaults(const platform::RenderedReport& report)
{
    const platform::ReportDefinition& def = report.definition();
    const platform::ReportData& data = report.data();
    // Captures the text between an isolate pair that holds no other isolate control from U+2066 to
    // U+2069.
    static const QRegularExpression fieldIn(u"\x{2068}([^\x{2066}-\x{2069}]*)\x{2069}"_s);
    const QList<JoinedLine> joined = joinedLines(def.htmlTemplate);
    // The fields the routine joined into a sentence, in the header's values.
    QStringList sentenceFields;
    for (const QString& name : def.compiled->names) {
        for (auto it = fieldIn.globalMatch(data.headerText(name)); it.hasNext();) {
            const QString f = it.next().captured(1).trimmed();
            if (!f.isEmpty())
                sentenceFields.append(f);
        }
    }
    if (joined.isEmpty() && sentenceFields.isEmpty())
        return {};
    QStringList drawn;
    for (int page = 0; page < report.pageCount(); ++page) {
        for (const DrawnLine& l : drawnLines(report, page))
            drawn.append(l.glyphs);
    }
    QStringList faults;
    const QString file = def.fileName;
    const auto check = [&](const JoinedLine& line, const QStringList& values) {
        QStringList shown, glyphs;
        for (const QString& v : values) {
            const QString t = v.trimmed();
            // Blank values are left out; when fewer than two remain, nothing is joined and nothing
            // is checked.
            if (t.isEmpty())
                continue;
            shown.append(u"\u00ab "_s + t + u" \u00bb"_s);
            // Each value's glyphs come from laying it out alone in the report's font, so a field
            // is whole when those glyphs appear unbroken.
            glyphs.append(glyphsAlone(t, def.fontFamily));
        }
        if (glyphs.size() < 2)
            return;
        // The line's direction: that of the template's isolate around the
        // fields (its own text's, else the fields' when they share one),
        // else the page's.
        bool rtl = def.rightToLeft;
        if (line.isolate) {
            QString own = *line.isolate;
            // Field tags, markup and entities are removed so only the isolate's literal text can
            // set its direction. For example, "{{a}} - {{b}}" leaves " - ", which has no strong
            // letter, so two Arabic values read right to left.
            own.remove(QRegularExpression(uR"(\{\{[^{}]*\}\}|<[^>]*>|&#?\w+;)"_s));
            bool shared = true, first = true, direction = false;
            for (const QString& v : values) {
                if (v.trimmed().isEmpty())
                    continue;
                const bool d = rightToLeftText(v, def.rightToLeft);
                // shared stays true only while every non-blank value has the same direction;
                // otherwise the page's direction is the fallback.
                shared = shared && (first || d == direction);
                direction = d, first = false;
            }
            rtl = rightToLeftText(own, shared ? direction : def.rightToLeft);
        }
        if (inOrder(drawn, glyphs, rtl))
            return;
        QStringList near;
        for (const QString& g : drawn) {
            if (std::any_of(glyphs.begin(), glyphs.end(), [&](const QString& f) { return g.contains(f); }))
                near.append(g);
        }
        faults.append(u"%1: the line \"%2\" does not read %3 each whole, in order %4; drawn: %5"_s.arg(
            file, line.text, shown.join(u", "_s), rtl ? u"from the right"_s : u"from the left"_s,
            near.isEmpty() ? u"none of them whole"_s : near.join(u" | "_s)));
    };
    for (const JoinedLine& line : joined) {
        // A line naming any row field is checked once per row, with header fields repeated in each
        // check; otherwise it is checked once with header values.
        const bool rows = std::any_of(line.fields.begin(), line.fields.end(),
                                      [&](const QString& f) { return data.fieldIndex(f) >= 0; });
        for (int r = 0; r < (rows ? int(data.rows.size()) : 1); ++r) {
            QStringList values;
            for (const QString& f : line.fields)
                values.append(data.fieldIndex(f) >= 0 ? data.text(r, f) : data.headerText(f));
            check(line, values);
        }
    }
    for (const QString& f : sentenceFields) {
        const QString g = glyphsAlone(f, def.fontFamily);
        // An isolated header field must appear unbroken on some drawn line; its order is not
        // checked.
        if (!std::any_of(drawn.begin(), drawn.end(), [&](const QString& l) { return l.contains(g); }))
            faults.append(
                u"%1: the field \u00ab %2 \u00bb joined into a sentence is not drawn whole"_s.arg(file, f));
    }
    return faults;
}

QString glyphsOf(const QString& seen)
{
    // The letters of an Arabic word are seen from its end; what else is
    // written is written as it is seen.
    QString glyphs;
    QString word;
    // The appended space flushes a trailing Arabic word. For "x pq", with p and q Arabic, x is
    // kept, the space drops, "qp" gathers, and the final space adds it: "xqp".
    for (const QChar c : seen + u' ') {
        if (arabicLetter(c)) {
            word.prepend(c);
            continue;
        }
        glyphs += word;
        word.clear();
        if (counts(c))
            glyphs += c;
    }
    return glyphs;
}

// A word turns around as soon as any one of its letters is Arabic, digits and Latin letters in it
// included.
QString glyphsOfWord(const QString& word)
{
    return glyphsOfRun(word, std::any_of(word.begin(), word.end(), arabicLetter));
}

bool shows(const QList<DrawnLine>& lines, const QString& glyphs)
{
    return std::any_of(lines.begin(), lines.end(), [&](const DrawnLine& l) { return l.glyphs.contains(glyphs); });
}

const QList<MixedText>& mixedTexts()
{
    // From the longest: names of 20 letters, class labels of 9 at most.
    static const QList<MixedText> texts = {
        {u"12 شارع بلوزداد 16000 الجزائر"_s, u"الجزائر 16000 بلوزداد شارع 12"_s},
        {u"المبلغ 1 500.00 دج"_s, u"دج 1 500.00 المبلغ"_s},
        {u"مدرسة الجزائر وسط (B)"_s, u"(B) وسط الجزائر مدرسة"_s},
        {u"Ecole (حي النصر) Alger"_s, u"Ecole (النصر حي) Alger"_s},
        {u"سارة (AB) بن عبد علي"_s, u"علي عبد بن (AB) سارة"_s},
        {u"محمد (M) أمين 2 جميل"_s, u"جميل 2 أمين (M) محمد"_s},
        {u"12 حي 16000 الجزائر"_s, u"الجزائر 16000 حي 12"_s},
        {u"Classe A (قسم ب)"_s, u"Classe A (ب قسم)"_s},
        {u"سارة (B) بن علي"_s, u"علي بن (B) سارة"_s},
        {u"السنة الأولى أ"_s, u"أ الأولى السنة"_s},
        {u"3 ث ع ت"_s, u"ت ع ث 3"_s},
        {u"1 إ 5 س"_s, u"س 5 إ 1"_s},
        {u"قسم (B)"_s, u"(B) قسم"_s},
        {u"1A (أ)"_s, u"1A (أ)"_s},
        {u"2 AP 1"_s, u"2 AP 1"_s},
        {u"1 م 1"_s, u"1 م 1"_s},
        {u"خصم (B) 10%"_s, u"(B) 10% خصم"_s},
    };
    return texts;
}

// Keeps the list's order among texts of `length` characters or fewer and cycles by turn: with
// three fitting, turn 4 gives the second.
const MixedText* mixedText(int length, int turn)
{
    QList<const MixedText*> fitting;
    for (const MixedText& t : mixedTexts()) {
        if (t.text.size() <= length)
            fitting.append(&t);
    }
    if (fitting.isEmpty())
        return nullptr;
    // The longest first, then each in turn.
    return fitting.at(turn % fitting.size());
}

}  // namespace testsupport
