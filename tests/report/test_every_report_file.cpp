// Every report file the program ships, filled with the most its fields hold
// (the longest texts, amounts of ten and twelve digits with hundredths,
// negative ones, Latin and Arabic names with brackets; 1, 12 and 45 rows),
// printed to PDF in its own language and read back with the place of each
// word: every figure whole on one line, every total the file declares the sum
// of the printed figures it stands under, nothing beyond the printable area.
// Every file declares its totals, or that it prints none. Every word of the
// longest texts is drawn whole on one line, every amount grouped every
// thousand; texts of both directions with digits, Latin letters and brackets
// read as a reader sees them, read back from the glyphs drawn. The files come
// from the program's own, so a new one is swept as it comes.

#include "platform/money.h"
#include "platform/number_text.h"
#include "report/report_control.h"
#include "report/report_definition.h"
#include "shared/etat.h"
#include "support/glyph_order.h"
#include "support/printed_report.h"
#include "support/year_fixture.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <map>
#include <optional>

using namespace platform;
using namespace Qt::StringLiterals;
using testsupport::amountText;
using testsupport::withoutMarks;

namespace {

// ------------------------------------------------------------------ the extreme data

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
    // Names as an older program stored them: twice as long as the field
    // holds, the Latin ones of long compound words (hyphens hold each together).
    bool legacy = false;
};

const QString legacyName = u"ABDELMOUMENE-WAHMANI BENABDERRAHMANE-ZOHRA MARIE"_s;

class EveryReportFile : public testsupport::YearTest {
protected:
    // The report files the program ships, and the samples of the format
    // (reports/examples), laid into the test's program folder beside them.
    QStringList shipped()
    {
        QStringList files = QDir(u":/layout/refresh"_s).entryList({u"*.rpt"_s}, QDir::Files);
        const QDir examples(QStringLiteral(VELMORA_SOURCE_DIR "/reports/examples"));
        for (const QString& sample : examples.entryList({u"*.rpt"_s}, QDir::Files)) {
            if (!QFile::exists(path(sample)))
                EXPECT_TRUE(QFile::copy(examples.filePath(sample), path(sample)));
            files.append(sample);
        }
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

    int readBack_ = 0;  // the mixed texts printed and read back from their glyphs

private:
    const ReportDefinition* def_ = nullptr;
    int turn_ = 0;
    QMap<QString, QString> placed_;  // the mixed texts given, and how each is seen
    QSet<QString> words_;            // the words of the longest texts and names given
    QSet<QString> amounts_;          // the fields given amounts

    std::optional<ReportHolding> declared(const QString& field) const
    {
        return testsupport::declaredHolding(*def_, field);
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
        QString value = valueOf(h, row, arabic);
        if (c.legacy && h.kind == ReportHolding::Kind::Name)
            value = cut(arabic ? arabicName : legacyName, 2 * h.length);
        if (h.kind == ReportHolding::Kind::Amount)
            amounts_.insert(h.field.toLower());
        if (text) {
            // A legacy name's compound words go to the next line at a hyphen
            // where their column cannot hold them: each part whole.
            for (const QString& word : value.split(
                     c.legacy ? QRegularExpression(u"[ -]"_s) : QRegularExpression(u" "_s), Qt::SkipEmptyParts))
                words_.insert(word);
        }
        return value;
    }

    std::optional<ReportHolding> holding(const QString& field, const QString& type) const
    {
        return testsupport::holdingOf(*def_, field, type);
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
        for (const auto& [column, type] : testsupport::columnsOf(db(), table)) {
            columns.append(column);
            types.append(type);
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
        testsupport::checkPrintedReport(*capture.last(), pdf);
        QList<testsupport::DrawnLine> lines;
        for (int page = 0; page < capture.last()->pageCount(); ++page)
            lines += testsupport::drawnLines(*capture.last(), page);
        checkWholeWords(*capture.last(), lines);
        // Nothing drawn smaller than a reader reads on paper.
        for (const testsupport::DrawnLine& l : lines)
            EXPECT_GE(l.smallestScale, readableScale - 0.005)
                << "\"" << l.glyphs.left(60).toStdString() << "\" drawn at " << l.smallestScale << " of its size";
        checkGrouping(capture.last()->data());
        checkReadingOrder(*capture.last(), lines);
        // Texts that hold in their fields: the fields a line joins read each
        // whole, in the line's order.
        if (c.mixed) {
            for (const QString& fault : testsupport::joinedFieldFaults(*capture.last()))
                ADD_FAILURE() << fault.toStdString();
        }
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
    // a line, as often as the report prints it alone. Where a line joins it
    // to another mixed text ("2 AP 1 قسم (B)"), the whole line takes the
    // direction of its first letter and neither reads as it does alone.
    void checkReadingOrder(const RenderedReport& report, const QList<testsupport::DrawnLine>& lines)
    {
        const QString text = withoutMarks(report.text());
        const auto joined = [&](qsizetype at, qsizetype size) {
            for (auto other = placed_.constBegin(); other != placed_.constEnd(); ++other) {
                if (text.left(at).endsWith(other.key() + u' ') ||
                    QStringView(text).mid(at + size).startsWith(u' ' + other.key()))
                    return true;
            }
            return false;
        };
        for (auto it = placed_.constBegin(); it != placed_.constEnd(); ++it) {
            const QString glyphs = testsupport::glyphsOf(it.value());
            int drawn = 0;
            for (const testsupport::DrawnLine& l : lines)
                drawn += int(l.glyphs.count(glyphs));
            int alone = 0;
            for (qsizetype at = text.indexOf(it.key()); at >= 0; at = text.indexOf(it.key(), at + 1))
                alone += joined(at, it.key().size()) ? 0 : 1;
            readBack_ += alone;
            EXPECT_GE(drawn, alone) << "\"" << it.key().toStdString() << "\" is not drawn as a reader sees it: \""
                                    << it.value().toStdString() << "\"";
        }
    }
};

// A file says which of its figures are totals and what each adds, or that it
// prints none and why; a total its template prints is declared.
TEST_F(EveryReportFile, DeclaresItsTotals)
{
    for (const QString& file : shipped()) {
        SCOPED_TRACE(file.toStdString());
        const Result<ReportDefinition> def = loadReportDefinition(path(file));
        ASSERT_TRUE(def.ok()) << def.error().description.toStdString();
        EXPECT_TRUE(def.value().totalsDeclared)
            << "no [totals]: declare what each printed total adds, or \"none = \" and why it prints none";
        for (const QString& name : def.value().compiled->names) {
            if (!name.startsWith(u"sum."_s))
                continue;
            EXPECT_TRUE(
                std::any_of(def.value().totals.begin(), def.value().totals.end(),
                            [&](const ReportTotal& t) { return t.total.compare(name, Qt::CaseInsensitive) == 0; }))
                << "{{" << name.toStdString() << "}} is printed but [totals] does not say what it adds";
        }
    }
}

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

TEST_F(EveryReportFile, LegacyNamesTwiceAsLongAsTheirFieldAreReadWhole)
{
    EXPECT_GE(sweep({12, false, false, true}), 15);
}

TEST_F(EveryReportFile, TextsOfBothDirectionsReadInOrderOnEveryPage)
{
    EXPECT_GE(sweep({12, true, true}), 15);
    std::printf("%d texts of both directions read back from their glyphs\n", readBack_);
    EXPECT_GT(readBack_, 100);
}

}  // namespace
