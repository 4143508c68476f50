// Every report file the program ships, filled with the most its fields hold
// (the longest texts, amounts of ten and twelve digits with hundredths,
// negative ones, Latin and Arabic names with brackets; 1, 12 and 45 rows),
// printed to PDF in its own language and read back with the place of each
// word: every figure whole on one line, every total the file declares the sum
// of the printed figures it stands under, nothing beyond the printable area.
// The files come from the program's own, so a new one is swept as it comes.

#include "platform/money.h"
#include "platform/number_text.h"
#include "report/report_control.h"
#include "report/report_definition.h"
#include "shared/etat.h"
#include "support/glyph_order.h"
#include "support/year_fixture.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <map>
#include <optional>

using namespace platform;
using namespace Qt::StringLiterals;

namespace {

// ------------------------------------------------------------------ the PDF read back

struct Word {
    int page = 0;
    QRectF box;  // points, from the page's top left
    QString text;
    QStringList runs;  // its figures' parts (runsOf)
};

struct PdfWords {
    QList<QSizeF> pages;
    QList<Word> words;
};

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

// The runs of digits in a word, with what joins them ("13/12/2026)" holds
// "13/12/2026"), a sign or a point before them.
QStringList runsOf(const QString& word)
{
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
    p.start(tool, {u"-bbox"_s, u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
    p.waitForFinished(60000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression tag(
        uR"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"_s);
    PdfWords result;
    for (auto it = tag.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty()) {
            result.pages.append(QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()));
            continue;
        }
        QString text = m.captured(7);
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
    std::stable_sort(words.begin(), words.end(), [](const Word& a, const Word& b) {
        return a.page != b.page ? a.page < b.page : a.box.center().y() < b.box.center().y();
    });
    QList<QList<Word>> lines;
    for (const Word& w : words) {
        if (!lines.isEmpty()) {
            const Word& first = lines.last().first();
            const double overlap =
                std::min(first.box.bottom(), w.box.bottom()) - std::max(first.box.top(), w.box.top());
            if (first.page == w.page && overlap > 0.5 * std::min(first.box.height(), w.box.height())) {
                lines.last().append(w);
                continue;
            }
        }
        lines.append({w});
    }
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
    const QStringList parts = figure.split(u' ', Qt::SkipEmptyParts);
    QList<bool> digits;
    for (const QString& part : parts)
        digits.append(!runsOf(part).isEmpty());
    QList<Found> found;
    for (int l = 0; l < lines.size(); ++l) {
        const QList<Word>& line = lines[l];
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
                if (match && k > 0) {
                    const Word& before = line[w + k - 1];
                    match = word.box.left() - before.box.right() < 0.45 * word.box.height();
                }
            }
            if (match)
                found.append({l, w, w + int(parts.size()) - 1});
        }
    }
    return found;
}

// The figures a report prints: the runs of its texts as a reader takes them in.
QStringList figuresOf(const QString& text)
{
    static const QRegularExpression run(uR"([-+]?\.?\d+(?:(?: ?[_/.:,\-] ?| )\d+)*)"_s);
    QStringList figures;
    for (auto it = run.globalMatch(withoutMarks(text)); it.hasNext();)
        figures.append(it.next().captured());
    return figures;
}

// ------------------------------------------------------------------ the extreme data

constexpr double mm = 72 / 25.4;  // points

// A text of exactly `length` characters cut from `source`, never ending on a blank.
QString cut(const QString& source, int length)
{
    QString text;
    while (text.size() < length)
        text += source + u' ';
    text = text.left(length);
    // Never ending on a blank or an open bracket.
    while (text.endsWith(u' ') || text.endsWith(u'('))
        text[text.size() - 1] = source.at(source.size() - 1);
    return text;
}

const QString latinName = u"BEN-SAÏD (EL) ZOHRA MARIE CLAIRE DE LA TOUR"_s;
const QString arabicName = u"بن سعيد (الأمين) زهرة فاطمة الزهراء"_s;
const QString latinText = u"Direction de l'éducation (Wilaya) d'Alger-Centre, école %s %n des Oliviers"_s;
const QString arabicText = u"مديرية التربية (ولاية) الجزائر وسط، مدرسة الزيتون الابتدائية"_s;

// Ten and twelve digits with hundredths, a negative one among them, each
// row and each field its own.
Money amountOf(int row, const QString& field)
{
    static const qint64 base[] = {98765432109876, 1234567891, -45678901234567, 9999999999, 12345678901234};
    const qint64 own = row * 101 + qint64(qHash(field.toLower()) % 89) * 10007;
    return Money::fromCents(base[row % 5] + (base[row % 5] < 0 ? -own : own));
}

// As a window shows it: grouped, its sign against its digits.
QString amountText(const Money& m)
{
    QString text = m.format(u"### ### ### ### ##0.00"_s).trimmed();
    return text.startsWith(u'-') ? u"-"_s + text.mid(1).trimmed() : text;
}

QString valueOf(const ReportHolding& h, int row, bool arabic)
{
    switch (h.kind) {
    case ReportHolding::Kind::Text:
        // Ended by a figure, so that a text cut at the page's edge is seen.
        return h.length < 24 ? cut(arabic ? arabicText : latinText, h.length)
                             : cut(arabic ? arabicText : latinText, h.length - 13) + u" (13/12/2026)"_s;
    case ReportHolding::Kind::Name:
        return cut(arabic ? arabicName : latinName, h.length);
    case ReportHolding::Kind::Amount:
        return amountText(amountOf(row, h.field));
    case ReportHolding::Kind::Number: {
        QString digits = QString::number(row + 1);
        while (digits.size() < h.length)
            digits.prepend(QChar(char16_t(u'1' + digits.size() % 9)));
        return digits.right(h.length);
    }
    case ReportHolding::Kind::Date:
        return u"%1/12/2026"_s.arg(10 + row % 18);
    case ReportHolding::Kind::Year:
        return u"2024_2025"_s;
    case ReportHolding::Kind::Tick:
        return row % 3 == 1 ? u"0"_s : u"1"_s;
    }
    return {};
}

struct Case {
    int rows = 0;
    // The school's header in Arabic, and the other fields of the header
    // Latin and Arabic by turns (a receipt or a letter in the other language).
    bool arabicHeader = false;
    // Every text and name that one of them holds in takes a text of both
    // directions (glyph_order.h), each read back from the glyphs drawn.
    bool mixed = false;
};

class EveryReportFile : public testsupport::YearTest {
protected:
    // The report files the program ships.
    static QStringList shipped()
    {
        QStringList files = QDir(u":/layout/refresh"_s).entryList({u"*.rpt"_s}, QDir::Files);
        files.sort(Qt::CaseInsensitive);
        return files;
    }

    // Prints every shipped file with `c`'s data and checks each; the number
    // of files printed.
    int sweep(const Case& c)
    {
        int printed = 0;
        for (const QString& file : shipped()) {
            SCOPED_TRACE(file.toStdString() + ", " + std::to_string(c.rows) + " rows");
            if (printAndCheck(file, c))
                ++printed;
            if (HasFatalFailure())
                break;
        }
        return printed;
    }

private:
    const ReportDefinition* def_ = nullptr;
    double pageHeight_ = 0;
    int turn_ = 0;
    QMap<QString, QString> placed_;  // the mixed texts given, and how each is seen
    QSet<QString> words_;            // the words of the longest texts and names given
    QSet<QString> amounts_;          // the fields given amounts

protected:
    int readBack_ = 0;  // the mixed texts printed and read back from their glyphs

private:
    std::optional<ReportHolding> declared(const QString& field) const
    {
        for (const ReportHolding& h : def_->holds) {
            if (h.field.compare(field, Qt::CaseInsensitive) == 0)
                return h;
        }
        return std::nullopt;
    }

    Money headerAmount(const QString& field) const
    {
        const auto h = declared(field);
        return h ? Money::parse(valueOf(*h, field.mid(2).toInt(), false)).value_or(Money()) : Money();
    }

    bool used(const QString& name) const { return def_->compiled->names.contains(name.toLower()); }

    // What a field prints: its longest value, or in a print of mixed texts a
    // text or a name of both directions, when one holds in it: in a listed
    // row one as short as a class label, which its column does not wrap.
    QString shownValue(const ReportHolding& h, int row, bool arabic, const Case& c, bool listed = false)
    {
        const bool text = h.kind == ReportHolding::Kind::Text || h.kind == ReportHolding::Kind::Name;
        if (c.mixed && text) {
            if (const testsupport::MixedText* m =
                    testsupport::mixedText(listed ? std::min(h.length, 9) : h.length, turn_++)) {
                placed_.insert(m->text, m->seen);
                return m->text;
            }
        }
        const QString value = valueOf(h, row, arabic);
        if (h.kind == ReportHolding::Kind::Amount)
            amounts_.insert(h.field.toLower());
        if (text) {
            for (const QString& word : value.split(u' ', Qt::SkipEmptyParts))
                words_.insert(word);
        }
        return value;
    }

    // What a field of the listed rows holds: as the file says, else as its
    // pattern or its words say, else as the table's field does.
    std::optional<ReportHolding> holding(const QString& field, const QString& type) const
    {
        if (auto h = declared(field))
            return h;
        ReportHolding h;
        h.field = field;
        const QString pattern = def_->formatOf(field);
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

    bool arabicField(const Case& c, int n) const
    {
        if (n <= 4 || !c.arabicHeader)
            return c.arabicHeader || def_->rightToLeft;
        return n % 2 == 0;
    }

    // The school's header as every print writes it, then the file's own fields.
    void fillHeader(const Case& c, const QMap<QString, QString>& totals)
    {
        QVariantList values;
        QStringList names, marks;
        for (int n = 1; n <= 20; ++n) {
            const QString field = u"ch%1"_s.arg(n);
            QString value;
            if (totals.contains(field))
                value = totals.value(field);
            else if (const auto h = declared(field))
                value = shownValue(*h, n, arabicField(c, n), c);
            else if (n == 1)  // the directorate between brackets, then the school's two lines
                value = u"("_s + cut(arabicField(c, n) ? arabicText : latinText, 40) + u")"_s;
            else if (n <= 3)
                value = cut(arabicField(c, n) ? arabicText : latinText, 40);
            else if (n == 4)
                value = arabicField(c, n) ? u"الـسـنـة الـدراسـية : 2023_2024"_s : u"Année : 2023_2024"_s;
            else if (used(field))
                ADD_FAILURE() << field.toStdString() << " is printed but [holds] does not say what it holds";
            else
                value = u"-"_s;
            names.append(field);
            marks.append(u"?"_s);
            values.append(value);
        }
        ASSERT_TRUE(db().execute(u"DELETE FROM c_scol"_s).ok());
        ASSERT_TRUE(db().execute(u"INSERT INTO c_scol ("_s + names.join(u',') + u") VALUES ("_s +
                                     marks.join(u',') + u")"_s,
                                 values)
                        .ok());
    }

    // The listed table's rows: every field the file uses filled with the most it holds.
    void fillRows(const Case& c, QMap<QString, QString>& totals)
    {
        const QString table = def_->table;
        QStringList columns;
        QStringList types;
        {
            Result<Recordset> info = db().openQuery(u"PRAGMA table_info(\""_s + table + u"\")"_s);
            ASSERT_TRUE(info.ok());
            for (Recordset& r = info.value(); !r.eof(); r.moveNext()) {
                columns.append(r.value(u"name"_s).toString());
                types.append(r.value(u"type"_s).toString());
            }
        }
        // A field of [fields] prints the first of its fields that is set: each
        // of them takes its turn.
        QMap<QString, std::pair<QString, int>> fallback;  // source field -> (its [fields] name, place)
        for (const ReportFallback& f : def_->fallbacks) {
            for (int i = 0; i < f.fields.size(); ++i)
                fallback.insert(f.fields[i].toLower(), {f.name, i});
        }
        const auto usedField = [&](const QString& column) {
            const QString lower = column.toLower();
            if (used(lower) || used(u"sum."_s + lower) || lower == def_->group.toLower())
                return true;
            for (const ReportSort& s : def_->sort)
                if (s.field.compare(column, Qt::CaseInsensitive) == 0)
                    return true;
            const auto f = fallback.constFind(lower);
            return f != fallback.constEnd() && used(f->first);
        };
        QStringList fields;
        QList<ReportHolding> holds;
        for (int i = 0; i < columns.size(); ++i) {
            if (!usedField(columns[i]))
                continue;
            // A source of a field of [fields] holds what that field prints.
            const auto f = fallback.constFind(columns[i].toLower());
            std::optional<ReportHolding> h = holding(columns[i], types[i]);
            if (f != fallback.constEnd() && !declared(columns[i])) {
                if (const auto shown = holding(f->first, QString()); shown && !def_->formatOf(f->first).isEmpty())
                    h = shown;
            }
            if (!h) {
                ADD_FAILURE() << columns[i].toStdString() << " is printed but [holds] does not say what it holds";
                continue;
            }
            fields.append(columns[i]);
            holds.append(*h);
        }
        std::map<QString, Money> sums;  // header totals over every row
        for (int r = 0; r < c.rows; ++r) {
            const bool arabic = r % 2 == 1;
            QVariantList values;
            for (int i = 0; i < fields.size(); ++i) {
                const QString field = fields[i];
                QVariant value = shownValue(holds[i], r, arabic, c, true);
                // Each word in turn, and a value the words do not list.
                for (const ReportWords& w : def_->words) {
                    if (w.field.compare(field, Qt::CaseInsensitive) == 0 && !w.words.isEmpty()) {
                        const int k = r % int(w.words.size() + 1);
                        value = k < w.words.size() ? w.words.at(k).first : u"9"_s;
                    }
                }
                if (field.compare(def_->group, Qt::CaseInsensitive) == 0)
                    value = r < (c.rows + 1) / 2 ? u"Année act."_s : u"2024_2025"_s;
                const auto f = fallback.constFind(field.toLower());
                // The first of a [fields] field's sources not set on every fourth row.
                if (f != fallback.constEnd() && f->second == 0 && r % 4 == 3)
                    value = u"-"_s;
                if (holds[i].kind == ReportHolding::Kind::Amount &&
                    types[columns.indexOf(field)].contains(u"REAL"_s))
                    value = amountOf(r, field).toDouble();
                values.append(value);
            }
            // A total in the row: the sum of the header's figures above it.
            for (const ReportTotal& t : def_->totals) {
                const int at = int(
                    std::find_if(fields.begin(), fields.end(),
                                 [&](const QString& f) { return f.compare(t.total, Qt::CaseInsensitive) == 0; }) -
                    fields.begin());
                if (at == fields.size() && !t.total.startsWith(u"ch"_s, Qt::CaseInsensitive))
                    continue;
                Money sum;
                for (const QString& a : t.addends) {
                    const int i = int(
                        std::find_if(fields.begin(), fields.end(),
                                     [&](const QString& f) { return f.compare(a, Qt::CaseInsensitive) == 0; }) -
                        fields.begin());
                    if (i < fields.size())
                        sum += values[i].typeId() == QMetaType::Double
                                   ? Money::fromDouble(values[i].toDouble())
                                   : Money::parse(values[i].toString()).value_or(Money());
                    else if (at < fields.size())  // a header's figure, once under it in each row
                        sum += headerAmount(a);
                }
                if (at < fields.size())
                    values[at] = amountText(sum);
                else
                    sums[t.total.toLower()] += sum;
            }
            QStringList marks(fields.size(), u"?"_s);
            QStringList quoted;
            for (const QString& f : fields)
                quoted.append(u"\""_s + f + u"\""_s);
            ASSERT_TRUE(db().execute(u"INSERT INTO \""_s + table + u"\" ("_s + quoted.join(u',') +
                                         u") VALUES ("_s + marks.join(u',') + u")"_s,
                                     values)
                            .ok())
                << table.toStdString();
        }
        // A header's figures, once in a total of the header.
        for (const ReportTotal& t : def_->totals) {
            for (const QString& a : t.addends) {
                if (a.startsWith(u"ch"_s, Qt::CaseInsensitive) && sums.count(t.total.toLower()))
                    sums[t.total.toLower()] += headerAmount(a);
            }
        }
        for (const auto& [field, sum] : sums) {
            bool whole = true;
            for (const ReportTotal& t : def_->totals) {
                if (t.total.compare(field, Qt::CaseInsensitive) != 0)
                    continue;
                for (const QString& a : t.addends) {
                    const auto h = std::find_if(holds.begin(), holds.end(),
                                                [&](const ReportHolding& x) { return x.field == a; });
                    if (h != holds.end() && h->kind != ReportHolding::Kind::Number)
                        whole = false;
                }
            }
            totals.insert(field, whole ? QString::number(sum.cents() / 100) : amountText(sum));
        }
    }

    bool printAndCheck(const QString& file, const Case& c)
    {
        Result<ReportDefinition> loaded = loadReportDefinition(path(file));
        EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? "" : loaded.error().description.toStdString());
        if (!loaded.ok())
            return false;
        const ReportDefinition& def = loaded.value();
        def_ = &def;
        if (def.rows == ReportDefinition::Rows::None && c.rows == 45)
            return false;  // a receipt or a letter: in its own language, and in the other
        if (def.rows != ReportDefinition::Rows::None)
            EXPECT_TRUE(db().execute(u"DELETE FROM \""_s + def.table + u"\""_s).ok());
        QMap<QString, QString> totals;
        placed_.clear();
        words_.clear();
        amounts_.clear();
        const int failures = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
        if (def.rows != ReportDefinition::Rows::None)
            fillRows(c, totals);
        fillHeader(c, totals);
        if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() > failures)
            return false;

        const QString pdf = path(QFileInfo(file).completeBaseName() + u"_%1.pdf"_s.arg(c.rows));
        ReportControl control;
        control.setReportFileName(folder() + u'\\' + file);
        control.setDataFiles(0, etat().fichier_annee);
        control.setWorkspace(etat().espace);
        control.setDestination(ReportDestination::File);
        control.setPrintFileName(pdf);
        ReportCapture capture;
        const Status run = control.run();
        EXPECT_TRUE(run.ok()) << (run.ok() ? "" : run.error().description.toStdString());
        if (!run.ok())
            return false;
        const QString keep = qEnvironmentVariable("VELMORA_REPORT_PAGES");
        if (!keep.isEmpty())
            QFile::copy(pdf, QDir(keep).filePath(QFileInfo(pdf).fileName()));
        const std::optional<PdfWords> words = readWords(pdf);
        if (!words)
            return true;
        check(*capture.last(), *words);
        QList<testsupport::DrawnLine> lines;
        for (int page = 0; page < capture.last()->pageCount(); ++page)
            lines += testsupport::drawnLines(*capture.last(), page);
        checkWholeWords(*capture.last(), lines);
        checkGrouping(capture.last()->data());
        checkReadingOrder(*capture.last(), lines);
        return true;
    }

    // An amount reads in one grouping: every thousand parted by a blank,
    // however many digits the file's pattern groups ("1 234 567.89", never
    // "1234 567.89").
    void checkGrouping(const ReportData& data)
    {
        static const QRegularExpression grouped(uR"(^-? ?\d{1,3}( \d{3})*(\.\d+)?$)"_s);
        QStringList texts;
        for (const QString& field : amounts_) {
            if (data.fieldIndex(field) >= 0) {
                for (int r = 0; r < int(data.rows.size()); ++r)
                    texts.append(data.text(r, field));
            } else if (field.startsWith(u"ch"_s)) {
                texts.append(data.headerText(field));
            }
        }
        for (const QString& t : texts) {
            const QString figure = withoutMarks(t).trimmed();
            if (isFigure(figure))
                EXPECT_TRUE(grouped.match(figure).hasMatch())
                    << "\"" << figure.toStdString() << "\" is not grouped";
        }
    }

    // A word is never broken: each word of a text or a name the report prints
    // is drawn whole on one line, a word too wide for its cell drawn smaller.
    void checkWholeWords(const RenderedReport& report, const QList<testsupport::DrawnLine>& lines)
    {
        const QString text = withoutMarks(report.text());
        for (const QString& word : words_) {
            if (word.size() < 2 || !text.contains(word))
                continue;
            EXPECT_TRUE(testsupport::shows(lines, testsupport::glyphsOfWord(word)))
                << "\"" << word.toStdString() << "\" is broken over two lines";
        }
    }

    // Every mixed text printed reads as it is seen: its glyphs in one piece on
    // a line, as often as the report prints it.
    void checkReadingOrder(const RenderedReport& report, const QList<testsupport::DrawnLine>& lines)
    {
        const QString text = withoutMarks(report.text());
        for (auto it = placed_.constBegin(); it != placed_.constEnd(); ++it) {
            const QString glyphs = testsupport::glyphsOf(it.value());
            int drawn = 0;
            for (const testsupport::DrawnLine& l : lines)
                drawn += int(l.glyphs.count(glyphs));
            readBack_ += int(text.count(it.key()));
            EXPECT_GE(drawn, int(text.count(it.key())))
                << "\"" << it.key().toStdString() << "\" is not drawn as a reader sees it: \""
                << it.value().toStdString() << "\"";
        }
    }

    void check(const RenderedReport& report, const PdfWords& pdf)
    {
        pageHeight_ = pdf.pages.value(0).height();
        const QList<QList<Word>> lines = linesOf(pdf);
        EXPECT_EQ(pdf.pages.size(), report.pageCount());

        // Nothing beyond the printable area: five millimetres from each edge.
        for (const Word& w : pdf.words) {
            const QSizeF page = pdf.pages.value(w.page);
            EXPECT_TRUE(QRectF(5 * mm, 5 * mm, page.width() - 10 * mm, page.height() - 10 * mm).contains(w.box))
                << "\"" << w.text.toStdString() << "\" at " << w.box.x() / mm << ", " << w.box.y() / mm
                << " mm on page " << w.page + 1;
        }

        // Every figure whole on one line, as often as the report prints it.
        std::map<QString, int> expected;
        for (const QString& f : figuresOf(report.text()))
            ++expected[f];
        for (const auto& [figure, count] : expected) {
            EXPECT_GE(findFigure(lines, figure).size(), count)
                << "\"" << figure.toStdString() << "\" is not printed whole on one line";
        }

        // Every declared total: the sum of the printed figures it stands under.
        const ReportData& data = report.data();
        for (const ReportTotal& t : def_->totals) {
            SCOPED_TRACE((u"total "_s + t.total + u" = "_s + t.addends.join(u" + "_s)).toStdString());
            QList<std::pair<int, int>> scopes;
            if (t.total.startsWith(u"sum."_s, Qt::CaseInsensitive) && !def_->group.isEmpty()) {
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

    void checkTotal(const ReportTotal& t, const ReportData& data, int from, int to,
                    const QList<QList<Word>>& lines)
    {
        // The addends as printed, in the order the declaration and the rows give them.
        QStringList addends;
        for (const QString& a : t.addends) {
            if (data.fieldIndex(a) >= 0) {
                for (int r = from; r < to; ++r)
                    addends.append(data.text(r, a).trimmed());
            } else {
                addends.append(data.headerText(a).trimmed());
            }
        }
        Money sum;
        // Each found after the one before, in reading order.
        std::pair<int, int> at{-1, -1};  // line, word
        std::optional<Found> last;
        for (const QString& a : addends) {
            if (!isFigure(a))
                continue;
            // As printed: one blank at most after the sign.
            QString figure = withoutMarks(a).trimmed();
            if (figure.startsWith(u"- "_s))
                figure = u"- "_s + figure.mid(1).trimmed();
            sum += Money::parse(figure).value_or(Money());
            const QList<Found> found = findFigure(lines, figure);
            const auto next = std::find_if(found.begin(), found.end(), [&](const Found& f) {
                return std::pair{f.line, f.first} > at;
            });
            if (next == found.end()) {
                ADD_FAILURE() << "\"" << figure.toStdString() << "\" not found whole after the one before";
                return;
            }
            at = {next->line, next->first};
            last = *next;
        }
        if (!last)
            return;
        // The total: the first figure under the last addend, in its column
        // (the page numbers of the foot aside).
        const QRectF column = lines[last->line][last->first].box.united(lines[last->line][last->last].box);
        for (int l = last->line + 1; l < lines.size(); ++l) {
            const QList<Word>& line = lines[l];
            if (line.first().box.top() > pageHeight_ - def_->marginsMm.bottom() * mm)
                continue;
            for (int w = 0; w < line.size(); ++w) {
                if (line[w].runs.isEmpty() || line[w].box.right() < column.left() ||
                    line[w].box.left() > column.right())
                    continue;
                // The whole figure: its groups to the left and right of this word.
                int first = w;
                const auto sign = [&](int k) { return line[k].text == u"-"_s || line[k].text == u"+"_s; };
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
                    parts.append(runs.isEmpty() ? line[end].text : end == first ? runs.last() : runs.first());
                }
                const QString printed = parts.join(u' ');
                EXPECT_EQ(Money::parse(printed).value_or(Money::fromCents(-1)).cents(), sum.cents())
                    << "under the column of " << lines[last->line][last->first].text.toStdString() << ": \""
                    << printed.toStdString() << "\", the sum of what it stands under is "
                    << amountText(sum).toStdString();
                return;
            }
        }
        ADD_FAILURE() << "no total under the last figure it adds";
    }
};

TEST_F(EveryReportFile, OneRowOfTheLongestTexts)
{
    EXPECT_GE(sweep({1, false}), 20);
}

TEST_F(EveryReportFile, TwelveRowsUnderAnArabicHeader)
{
    EXPECT_GE(sweep({12, true}), 15);
}

TEST_F(EveryReportFile, FortyFiveRowsOfAClass)
{
    EXPECT_GE(sweep({45, false}), 15);
}

TEST_F(EveryReportFile, TextsOfBothDirectionsReadInOrderOnEveryPage)
{
    EXPECT_GE(sweep({12, true, true}), 15);
    std::printf("%d texts of both directions read back from their glyphs\n", readBack_);
    EXPECT_GT(readBack_, 100);
}

}  // namespace
