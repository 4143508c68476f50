/*
 * Checks the PDF of a rendered report against the text the report says it prints. readWords runs
 * pdftotext with -bbox and parses its output into page sizes and word boxes; linesOf groups the
 * words into lines, and findFigure finds a figure whose groups may span consecutive, close words.
 * Checker asserts the page count, the printable margins, that each figure appears whole as often
 * as printed, the amount format, that there are no totals where none are declared, and that each
 * declared total equals the sum of its addends above it. The other free functions derive a field's
 * holding or list a table's columns.
 */
#include "support/printed_report.h"

#include "platform/number_text.h"
#include "report/report_definition.h"

#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

using namespace platform;
using namespace Qt::StringLiterals;

namespace testsupport {

// No-break spaces become plain blanks and Unicode format characters, such as direction marks and
// zero-width joiners, are dropped, so texts compare as a reader sees them.
QString withoutMarks(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (c == QChar::Nbsp)
            out += u' ';
        else if (c.category() != QChar::Other_Format)
            out += c;
    }
    return out;
}

namespace {

struct Word {
    // Index of the page tag seen last before the word, from 0.
    int page = 0;
    QRectF box;  // points, from the page's top left
    QString text;
    QStringList runs;  // its figures' parts (runsOf)
};

struct PdfWords {
    QList<QSizeF> pages;
    QList<Word> words;
};

// The runs of digits in a word, with what joins them ("13/12/2026)" holds
// "13/12/2026"), a sign or a point before them.
QStringList runsOf(const QString& word)
{
    // An optional sign, an optional leading point, then digits, joined to further digits by one of
    // _ / . : , -; for example, "(13/12/2026)" gives "13/12/2026" and "a-5" gives "-5".
    static const QRegularExpression run(uR"([-+]?\.?\d+(?:[_/.:,\-]\d+)*)"_s);
    QStringList runs;
    for (auto it = run.globalMatch(word); it.hasNext();)
        runs.append(it.next().captured());
    return runs;
}

// pdftotext's boxes of every word; nothing when the tool is missing.
std::optional<PdfWords> readWords(const QString& pdf)
{
    const QString tool = QStandardPaths::findExecutable(u"pdftotext"_s);
    if (tool.isEmpty())
        return std::nullopt;
    QProcess p;
    // -bbox writes an HTML page with one word element and its box per word; "-" sends it to
    // standard output.
    p.start(tool, {u"-bbox"_s, u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
    // Waits at most 60 seconds, then parses whatever output was written.
    p.waitForFinished(60000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression tag(
        uR"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"_s);
    PdfWords result;
    for (auto it = tag.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Group 1 is set only by a page tag; word tags fill groups 3 to 7, and each word belongs
        // to the page read last.
        if (!m.captured(1).isEmpty()) {
            result.pages.append(QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()));
            continue;
        }
        QString text = m.captured(7);
        // Entities are unescaped with &amp; last, so "&amp;lt;" ends as "&lt;" and not as "<".
        text.replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s).replace(u"&quot;"_s, u"\""_s);
        text.replace(u"&apos;"_s, u"'"_s).replace(u"&amp;"_s, u"&"_s);
        const QRectF box(QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()),
                         QPointF(m.captured(5).toDouble(), m.captured(6).toDouble()));
        // A word pdftotext kept whole over an unbreakable blank: its parts share its box.
        for (const QString& part : withoutMarks(text).split(u' ', Qt::SkipEmptyParts))
            result.words.append({int(result.pages.size()) - 1, box, part, runsOf(part)});
    }
    return result;
}

// The words of each line, left to right, lines in reading order.
QList<QList<Word>> linesOf(const PdfWords& pdf)
{
    QList<Word> words = pdf.words;
    // Sorted by page and then by vertical centre; the stable sort keeps pdftotext's order among
    // words with equal centres.
    std::stable_sort(words.begin(), words.end(), [](const Word& a, const Word& b) {
        return a.page != b.page ? a.page < b.page : a.box.center().y() < b.box.center().y();
    });
    QList<QList<Word>> lines;
    for (const Word& w : words) {
        if (!lines.isEmpty()) {
            const Word& first = lines.last().first();
            const double overlap =
                std::min(first.box.bottom(), w.box.bottom()) - std::max(first.box.top(), w.box.top());
            // A word joins the current line when it is on the same page and its vertical overlap
            // with the line's first word exceeds half the smaller height; for heights 10 and 8, an
            // overlap of 5 exceeds 4 and joins. Comparing with the first word only keeps a line
            // from drifting down the page.
            if (first.page == w.page && overlap > 0.5 * std::min(first.box.height(), w.box.height())) {
                lines.last().append(w);
                continue;
            }
        }
        lines.append({w});
    }
    // Words within each line are ordered by their left edge.
    for (QList<Word>& line : lines)
        std::stable_sort(line.begin(), line.end(),
                         [](const Word& a, const Word& b) { return a.box.x() < b.box.x(); });
    return lines;
}

// A figure found on a line: the words it takes, from `first` to `last`.
struct Found {
    int line = 0;
    int first = 0;
    int last = 0;
};

// Where a figure stands whole on one line: its groups in consecutive words
// parted by one blank.
QList<Found> findFigure(const QList<QList<Word>>& lines, const QString& figure)
{
    // The figure is split on blanks into groups; a group flagged false holds no digits, as does a
    // lone sign.
    const QStringList parts = figure.split(u' ', Qt::SkipEmptyParts);
    QList<bool> digits;
    for (const QString& part : parts)
        digits.append(!runsOf(part).isEmpty());
    QList<Found> found;
    for (int l = 0; l < lines.size(); ++l) {
        const QList<Word>& line = lines[l];
        // Only start words that leave room for every group on the line.
        for (int w = 0; w + parts.size() <= line.size(); ++w) {
            if (!line[w].text.contains(parts[0]))
                continue;
            bool match = true;
            for (int k = 0; k < parts.size() && match; ++k) {
                const Word& word = line[w + k];
                const QStringList& runs = word.runs;
                if (!digits[k])  // a sign apart from its digits
                    match = word.text == parts[k] || (k == 0 && word.text.endsWith(parts[k]));
                else if (parts.size() == 1)
                    match = runs.contains(parts[k]);
                else if (k == 0)
                    match = !runs.isEmpty() && runs.last() == parts[k] && word.text.endsWith(parts[k]);
                else if (k + 1 == parts.size())
                    match = !runs.isEmpty() && runs.first() == parts[k] && word.text.startsWith(parts[k]);
                else
                    match = word.text == parts[k];
                // The gap between words must be under 0.45 times the word's height, a blank rather
                // than a column gap; at a height of 10 points, that is under 4.5.
                if (match && k > 0) {
                    const Word& before = line[w + k - 1];
                    match = word.box.left() - before.box.right() < 0.45 * word.box.height();
                }
            }
            // A word may hold the figure more than once ("1AM1").
            for (qsizetype times = match ? (parts.size() == 1 ? line[w].runs.count(parts[0]) : 1) : 0; times > 0;
                 --times)
                found.append({l, w, w + int(parts.size()) - 1});
        }
    }
    return found;
}

// The figures a report prints: the runs of its texts as a reader takes them in.
QStringList figuresOf(const QString& text)
{
    // Like runsOf, but groups may also be joined by a single blank or by a separator with a blank
    // on either side, so "1 250.00" and "3 - 5" are each one figure.
    static const QRegularExpression run(uR"([-+]?\.?\d+(?:(?: ?[_/.:,\-] ?| )\d+)*)"_s);
    QStringList figures;
    for (auto it = run.globalMatch(withoutMarks(text)); it.hasNext();)
        figures.append(it.next().captured());
    return figures;
}

bool groupSeparator(QChar c)
{
    // The plain blank, the no-break space and the narrow no-break space U+202F.
    return c == u' ' || c == QChar::Nbsp || c == QChar(0x202F);
}

// Why a figure is not in the program's amount format; empty when it is.
QString figureFault(const QString& figure, bool afterPlus)
{
    // A figure right after '+', or one with a leading zero such as "05", is not held to the amount
    // format.
    if (afterPlus || (figure.size() > 1 && figure.at(0) == u'0' && figure.at(1).isDigit()))
        return {};
    static const QRegularExpression grouped(uR"(^\d{1,3}([  \x{202F}]\d{3})*$)"_s);
    QString digits = figure;
    if (digits.startsWith(u'-'))
        digits = digits.mid(1).trimmed();
    if (digits.contains(u','))
        return u"a comma in a figure"_s;
    const qsizetype point = digits.indexOf(u'.');
    const QString whole = point < 0 ? digits : digits.left(point);
    // Exactly one point followed by two digits: "12.5" fails, and "12.50" passes this step.
    if (point >= 0 && (digits.indexOf(u'.', point + 1) >= 0 || digits.size() - point - 1 != 2))
        return u"not two hundredths after one point"_s;
    const bool hasGroups = std::any_of(whole.begin(), whole.end(), groupSeparator);
    // Grouping is required only once there is a point or a group: "1250" passes, but "1250.00"
    // fails because "1250" is not grouped, while "1 250.00" passes.
    if ((point >= 0 || hasGroups) && !grouped.match(whole).hasMatch())
        return u"not grouped every thousand"_s;
    return {};
}

// Points per millimetre, from 72 points to the inch.
constexpr double mm = 72 / 25.4;  // points

struct Checker {
    const ReportDefinition& def;
    double pageHeight = 0;

    void check(const RenderedReport& report, const PdfWords& pdf)
    {
        // The first page's height serves for the foot test in checkTotal; with no page, value(0)
        // gives an empty size.
        pageHeight = pdf.pages.value(0).height();
        const QList<QList<Word>> lines = linesOf(pdf);
        EXPECT_EQ(pdf.pages.size(), report.pageCount());

        // Nothing beyond the printable area: five millimetres from each edge.
        for (const Word& w : pdf.words) {
            const QSizeF page = pdf.pages.value(w.page);
            // The printable area is inset 5 mm from each edge of the word's own page.
            EXPECT_TRUE(QRectF(5 * mm, 5 * mm, page.width() - 10 * mm, page.height() - 10 * mm).contains(w.box))
                << "\"" << w.text.toStdString() << "\" at " << w.box.x() / mm << ", " << w.box.y() / mm
                << " mm on page " << w.page + 1;
        }

        // Every figure whole on one line, as often as the report prints it.
        std::map<QString, int> expected;
        // Counts each figure of the report text; findFigure must then find at least that many
        // occurrences.
        for (const QString& f : figuresOf(report.text()))
            ++expected[f];
        for (const auto& [figure, count] : expected) {
            EXPECT_GE(findFigure(lines, figure).size(), count)
                << "\"" << figure.toStdString() << "\" is not printed whole on one line";
        }

        // Every figure in the one amount format.
        for (const auto& [figure, why] : amountFormatFaults(withoutMarks(report.text())))
            ADD_FAILURE() << "\"" << figure.toStdString() << "\": " << why.toStdString();

        // A file that says it prints no total prints no figure that adds
        // others: no sum of a field, and no figure of the header that is the
        // sum of a listed field's amounts.
        const ReportData& data = report.data();
        if (!def.noTotals.isEmpty())
            checkNoTotal(report);

        // Every declared total: the sum of the printed figures it stands under.
        for (const ReportTotal& t : def.totals) {
            SCOPED_TRACE((u"total "_s + t.total + u" = "_s + t.addends.join(u" + "_s)).toStdString());
            QList<std::pair<int, int>> scopes;
            // A sum.* total in a grouped report is checked once per group, each group running from
            // its start to the next group's start or to the last row; groupStarts {0, 4} with 7
            // rows gives [0, 4) and [4, 7).
            if (t.total.startsWith(u"sum."_s, Qt::CaseInsensitive) && !def.group.isEmpty()) {
                for (int g = 0; g < data.groupStarts.size(); ++g)
                    scopes.append({data.groupStarts[g], g + 1 < data.groupStarts.size() ? data.groupStarts[g + 1]
                                                                                        : int(data.rows.size())});
            } else {
                scopes.append({0, int(data.rows.size())});
            }
            for (const auto& [from, to] : scopes)
                checkTotal(t, data, from, to, lines);
        }
    }

    void checkNoTotal(const RenderedReport& report)
    {
        const ReportData& data = report.data();
        // An optional minus and blank, then groups of three digits after a blank, with optional
        // two hundredths.
        static const QRegularExpression amount(uR"(^-? ?\d{1,3}( \d{3})*(\.\d\d)?$)"_s);
        const auto isAmount = [](const QString& t) { return amount.match(withoutMarks(t).trimmed()).hasMatch(); };
        for (const QString& name : def.compiled->names) {
            EXPECT_FALSE(name.startsWith(u"sum."_s, Qt::CaseInsensitive))
                << "{{" << name.toStdString()
                << "}} sums a field, but [totals] says none: " << def.noTotals.toStdString();
            const QString header = data.headerText(name).trimmed();
            const Money printed = Money::parse(withoutMarks(header)).value_or(Money());
            // Only header values that are not row fields, are nonzero amounts, and stand over at
            // least two rows are checked; with one row, any copy of its value would equal the sum.
            if (data.rows.size() < 2 || data.fieldIndex(name) >= 0 || !isAmount(header) || printed.isZero())
                continue;
            for (const QString& field : def.compiled->names) {
                if (data.fieldIndex(field) < 0)
                    continue;
                Money sum;
                bool amounts = true;
                // The loop stops at the first row that is not an amount, and then no failure is
                // reported for that field.
                for (int r = 0; r < int(data.rows.size()) && amounts; ++r) {
                    const QString t = data.text(r, field).trimmed();
                    amounts = isAmount(t);
                    sum += Money::parse(withoutMarks(t)).value_or(Money());
                }
                EXPECT_FALSE(amounts &&
                             Money::parse(withoutMarks(header)).value_or(Money()).cents() == sum.cents())
                    << name.toStdString() << " prints " << header.toStdString() << ", the sum of "
                    << field.toStdString() << ": declare it in [totals], not none (" << def.noTotals.toStdString()
                    << ")";
            }
        }
    }

    void checkTotal(const ReportTotal& t, const ReportData& data, int from, int to,
                    const QList<QList<Word>>& lines)
    {
        // The addends as printed, in the order the declaration and the rows
        // give them, each with its field.
        QList<std::pair<QString, QString>> addends;
        // A row field gives one addend per row in the scope, carrying the field for the column
        // check; any other name gives its header text once, with no column.
        for (const QString& a : t.addends) {
            if (data.fieldIndex(a) >= 0) {
                for (int r = from; r < to; ++r)
                    addends.append({data.text(r, a).trimmed(), a.toLower()});
            } else {
                addends.append({data.headerText(a).trimmed(), QString()});
            }
        }
        Money sum;
        // Each found after the one before, in reading order, and a row
        // field's figures in the column of its first one.
        std::pair<int, int> at{-1, -1};  // line, word
        std::optional<Found> last;
        QMap<QString, std::pair<double, double>> columns;  // row field -> left, right
        for (const auto& addend : addends) {
            const QString& a = addend.first;
            const QString& field = addend.second;
            if (!isFigure(a))
                continue;
            // As printed: one blank at most after the sign.
            QString figure = withoutMarks(a).trimmed();
            // Blanks after a leading minus shrink to one: "-   12.00" becomes "- 12.00", as
            // findFigure expects.
            if (figure.startsWith(u"- "_s))
                figure = u"- "_s + figure.mid(1).trimmed();
            sum += Money::parse(figure).value_or(Money());
            const QList<Found> found = findFigure(lines, figure);
            const auto span = [&](const Found& f) {
                return std::pair{lines[f.line][f.first].box.left(), lines[f.line][f.last].box.right()};
            };
            // The next occurrence must come strictly after the previous addend in line-then-word
            // order; a row field's first occurrence fixes its column, and later ones must overlap
            // it horizontally.
            const auto next = std::find_if(found.begin(), found.end(), [&](const Found& f) {
                if (std::pair{f.line, f.first} <= at)
                    return false;
                const auto column = columns.constFind(field);
                return field.isEmpty() || column == columns.constEnd() ||
                       (span(f).first <= column->second && span(f).second >= column->first);
            });
            if (next == found.end()) {
                ADD_FAILURE() << "\"" << figure.toStdString() << "\" not found whole after the one before"
                              << (field.isEmpty() ? "" : ", in its column");
                return;
            }
            at = {next->line, next->first};
            last = *next;
            if (!field.isEmpty() && !columns.contains(field))
                columns.insert(field, span(*next));
        }
        // With no figure among the addends, there is no total to look for.
        if (!last)
            return;
        // The total: the first figure under the last addend, in its column
        // (the page numbers of the foot aside).
        const QRectF column = lines[last->line][last->first].box.united(lines[last->line][last->last].box);
        for (int l = last->line + 1; l < lines.size(); ++l) {
            const QList<Word>& line = lines[l];
            // Lines below the bottom margin hold the foot and are skipped.
            if (line.first().box.top() > pageHeight - def.marginsMm.bottom() * mm)
                continue;
            for (int w = 0; w < line.size(); ++w) {
                // The first word with digits that overlaps the last addend's span horizontally is
                // taken as the total.
                if (line[w].runs.isEmpty() || line[w].box.right() < column.left() ||
                    line[w].box.left() > column.right())
                    continue;
                // The whole figure: its groups to the left and right of this word.
                int first = w;
                const auto sign = [&](int k) { return line[k].text == u"-"_s || line[k].text == u"+"_s; };
                // Extends left across close words that hold digits or are a lone sign, so a
                // grouped total split over words is read whole.
                while (first > 0 &&
                       line[first].box.left() - line[first - 1].box.right() < 0.45 * line[w].box.height() &&
                       (!line[first - 1].runs.isEmpty() || sign(first - 1)))
                    --first;
                QStringList parts;
                int end = first;
                for (; end < line.size(); ++end) {
                    if (end > first &&
                        (line[end].box.left() - line[end - 1].box.right() >= 0.45 * line[w].box.height() ||
                         (line[end].runs.isEmpty() && !sign(end))))
                        break;
                    const QStringList& runs = line[end].runs;
                    // Keeps the first word's last run and the other words' first runs, and sign
                    // words as they are, so "Total:1" and "250.00" read "1 250.00".
                    parts.append(runs.isEmpty() ? line[end].text : end == first ? runs.last() : runs.first());
                }
                const QString printed = parts.join(u' ');
                // A total that does not parse counts as -1 cent.
                EXPECT_EQ(Money::parse(printed).value_or(Money::fromCents(-1)).cents(), sum.cents())
                    << "under the column of " << lines[last->line][last->first].text.toStdString() << ": \""
                    << printed.toStdString() << "\", the sum of what it stands under is "
                    << amountText(sum).toStdString();
                // Only the first candidate under the column is compared.
                return;
            }
        }
        ADD_FAILURE() << "no total under the last figure it adds";
    }
};

}  // namespace

QList<std::pair<QString, QString>> amountFormatFaults(const QString& text)
{
    // A figure: digits with what parts or groups them, not inside a word
    // (a year label "2023_2024" is one), after its sign.
    static const QRegularExpression figures(uR"((?<![\w.,])-?\s?\d(?:\d|[.,  \x{202F}](?=\d))*(?![\w]))"_s);
    QList<std::pair<QString, QString>> faults;
    for (QRegularExpressionMatchIterator it = figures.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString figure = m.captured().trimmed();
        // Records whether the character just before the figure is '+', which figureFault exempts.
        const bool afterPlus = m.capturedStart() > 0 && text.at(m.capturedStart() - 1) == u'+';
        if (const QString why = figureFault(figure, afterPlus); !why.isEmpty())
            faults.append({figure, why});
    }
    return faults;
}

// As a window shows it: grouped, its sign against its digits.
QString amountText(const Money& m)
{
    QString text = m.format(u"### ### ### ### ##0.00"_s).trimmed();
    // A minus left apart from the digits by the format is set against them: "- 1 250.00" becomes
    // "-1 250.00".
    return text.startsWith(u'-') ? u"-"_s + text.mid(1).trimmed() : text;
}

std::optional<ReportHolding> declaredHolding(const ReportDefinition& def, const QString& field)
{
    for (const ReportHolding& h : def.holds) {
        // The first declared holding whose field matches, ignoring case.
        if (h.field.compare(field, Qt::CaseInsensitive) == 0)
            return h;
    }
    return std::nullopt;
}

std::optional<ReportHolding> holdingOf(const ReportDefinition& def, const QString& field, const QString& type)
{
    // A declared holding comes first; otherwise the field's format pattern, where any kind other
    // than tick or date counts as an amount; then the SQL type: VARCHAR(n) gives a name of length
    // n, REAL an amount, INT a number of length 4; anything else gives nothing.
    if (auto h = declaredHolding(def, field))
        return h;
    ReportHolding h;
    h.field = field;
    const QString pattern = def.formatOf(field);
    if (!pattern.isEmpty()) {
        h.kind = patternKind(pattern) == PatternKind::Tick   ? ReportHolding::Kind::Tick
                 : patternKind(pattern) == PatternKind::Date ? ReportHolding::Kind::Date
                                                             : ReportHolding::Kind::Amount;
        return h;
    }
    static const QRegularExpression sized(u"VARCHAR\\((\\d+)\\)"_s, QRegularExpression::CaseInsensitiveOption);
    if (const auto m = sized.match(type); m.hasMatch()) {
        h.kind = ReportHolding::Kind::Name;
        h.length = m.captured(1).toInt();
        return h;
    }
    if (type.contains(u"REAL"_s, Qt::CaseInsensitive)) {
        h.kind = ReportHolding::Kind::Amount;
        return h;
    }
    if (type.contains(u"INT"_s, Qt::CaseInsensitive)) {
        h.kind = ReportHolding::Kind::Number;
        h.length = 4;
        return h;
    }
    return std::nullopt;
}

QList<std::pair<QString, QString>> columnsOf(Database& db, const QString& table)
{
    QList<std::pair<QString, QString>> columns;
    // SQLite's table_info gives one row per column, with its name and declared type.
    Result<Recordset> info = db.openQuery(u"PRAGMA table_info(\""_s + table + u"\")"_s);
    EXPECT_TRUE(info.ok()) << table.toStdString();
    for (; info.ok() && !info.value().eof(); info.value().moveNext())
        columns.append({info.value().value(u"name"_s).toString(), info.value().value(u"type"_s).toString()});
    return columns;
}

bool checkPrintedReport(const RenderedReport& report, const QString& pdf)
{
    const std::optional<PdfWords> words = readWords(pdf);
    // Returns false without checking when pdftotext is not found, so the caller can tell that
    // nothing was checked.
    if (!words)
        return false;
    Checker{report.definition()}.check(report, *words);
    return true;
}

}  // namespace testsupport
