/*
 * Reads a report's data from the database into a ReportData. readReportData first checks every
 * field the definition names against the listed table, then builds one SELECT of only the fields
 * used, turning [fields] entries into CASE/COALESCE expressions. Each row is formatted through
 * FieldFormat as it arrives and packed into ReportRows. For each row it also records whether each
 * stored value counts as set, the amounts of summed fields and where a group starts, so sections
 * and sums work on stored values rather than printed text. ReportRows keeps cells as tagged UTF-8
 * with back-references to repeated cells; append fills it and finish, called after the last row,
 * drops its lookup tables.
 */
#include "report/report_data.h"

#include "database/sqlite_functions.h"
#include "platform/number_text.h"
#include "report/report_formula.h"

#include <QDate>

#include <optional>

namespace platform {

// Looks the name up among headerFields, ignoring case, and returns the text at the same position
// in header. An absent name gives an empty string.
QString ReportData::headerText(const QString& field) const
{
    for (int i = 0; i < headerFields.size(); ++i) {
        if (headerFields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return header.value(i);
    }
    return {};
}

// Scans the fields in order and returns the first match, ignoring case. readReportData relies on
// this to map sum and group names, already checked as known, to their column positions.
int ReportData::fieldIndex(const QString& field) const
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Pairs the name lookup with a row bounds check, so an unknown field or a row outside the kept
// rows gives an empty text and never reaches ReportRows.
QString ReportData::text(int row, const QString& field) const
{
    const int i = fieldIndex(field);
    if (row < 0 || row >= rows.size() || i < 0)
        return {};
    return rows.text(row, i);
}

namespace {

// Writes n as base-128 digits, lowest seven bits first, with the high bit set on every byte but
// the last. For example 300 becomes 0xAC then 0x02, and any value below 128 takes a single byte.
void putNumber(QByteArray& out, quint64 n)
{
    while (n >= 0x80) {
        out.append(char(0x80 | (n & 0x7f)));
        n >>= 7;
    }
    out.append(char(n));
}

// Reads back a number written by putNumber and leaves p just past its last byte, so a caller can
// decode tags and payloads one after another. It stops only at a byte whose high bit is clear, so
// p must point at a complete number.
quint64 takeNumber(const char*& p)
{
    quint64 n = 0;
    for (int shift = 0;; shift += 7) {
        const auto b = quint8(*p++);
        n |= quint64(b & 0x7f) << shift;
        if (!(b & 0x80))
            return n;
    }
}

// Past this many cells of a field, one in four must have been met before for
// the field to be looked up still; and no field keeps more cells than this.
constexpr qsizetype trial = 4096;

}  // namespace

// Appends one row of width_ cells; missing cells are written as empty and extra cells are ignored.
// Each cell is a tag: an even tag is twice the byte length, followed by the bytes, and an odd tag
// is twice the offset of an earlier literal, plus one. For example, a 10-byte cell first written
// at offset 100 costs tag 20 and its 10 bytes; met again in the same field, it costs only tag 201,
// which is two bytes.
void ReportRows::append(const QStringList& cells)
{
    // seen_ is sized here rather than in the constructor, and again after finish has released it,
    // so it holds one entry per field before it is indexed.
    if (seen_.size() != size_t(width_))
        seen_.resize(size_t(width_));
    // The row's first cell begins at the current end of bytes_, and cell() starts walking from
    // here.
    starts_.push_back(quint32(bytes_.size()));
    for (int i = 0; i < width_; ++i) {
        const QByteArray utf8 = i < cells.size() ? cells.at(i).toUtf8() : QByteArray();
        Seen& s = seen_[size_t(i)];
        // A cell of two bytes or fewer is as short as a reference to it.
        if (utf8.size() > 2 && !s.given_up) {
            // Only cells of the same field are matched. The stored offset points at the literal's
            // length tag, which is what cell() decodes when it follows a reference.
            const auto found = s.at.constFind(utf8);
            if (found != s.at.constEnd()) {
                putNumber(bytes_, (quint64(*found) << 1) | 1);
                continue;
            }
            // size() already counts this row. A field gives up once it has missed at least trial
            // times and its misses exceed three quarters of the rows so far. For example, at row
            // 5000 with 4096 misses, 16384 > 15000, so lookups stop and the hash is freed.
            // Otherwise a new cell is remembered only while fewer than trial cells are kept, so
            // repeats of unremembered values are written in full.
            if (++s.misses >= trial && s.misses * 4 > qsizetype(size() * 3)) {
                s.given_up = true;
                s.at = {};
            } else if (s.at.size() < trial)
                s.at.insert(utf8, quint32(bytes_.size()));
        }
        // The offset remembered above was taken before this tag, so a later reference decodes this
        // tag first to learn the length.
        putNumber(bytes_, quint64(utf8.size()) << 1);
        bytes_.append(utf8);
    }
}

// Called once every row is in. The per-field hash tables are needed only to find repeats while
// appending, and the spare capacity of the offsets and bytes is given back.
void ReportRows::finish()
{
    seen_ = {};
    starts_.shrink_to_fit();
    bytes_.squeeze();
}

// Walks the row from its start, decoding each tag in turn until it reaches field. A literal
// advances p past its bytes, while a reference leaves p just after the tag and redirects only the
// returned pointer and length. Finding a cell therefore costs a pass over the cells before it. row
// and field must be in range; text() checks them.
const char* ReportRows::cell(qsizetype row, int field, qsizetype* length) const
{
    const char* p = bytes_.constData() + starts_[size_t(row)];
    for (int i = 0;; ++i) {
        const quint64 tag = takeNumber(p);
        const char* at = p;
        // With an odd tag, the upper bits are an offset into bytes_, where a literal's own even
        // tag gives the length.
        if (tag & 1) {
            at = bytes_.constData() + (tag >> 1);
            *length = qsizetype(takeNumber(at) >> 1);
        } else {
            *length = qsizetype(tag >> 1);
            p += *length;
        }
        if (i == field)
            return at;
    }
}

// An out-of-range row or field gives an empty string. Otherwise the cell's UTF-8 bytes are decoded
// into a new QString.
QString ReportRows::text(qsizetype row, int field) const
{
    if (row < 0 || row >= size() || field < 0 || field >= width_)
        return {};
    qsizetype length = 0;
    const char* at = cell(row, field, &length);
    return QString::fromUtf8(at, length);
}

// Builds every cell of the row, each through text(), so each lookup walks the row again from its
// start.
QStringList ReportRows::at(qsizetype row) const
{
    QStringList cells;
    cells.reserve(width_);
    for (int i = 0; i < width_; ++i)
        cells.append(text(row, i));
    return cells;
}

namespace {

// Quotes an SQL identifier by doubling its inner double quotes and wrapping it in quotes: a"b
// becomes "a""b".
QString quotedName(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Null or invalid values give an empty text. Doubles go through Str and are trimmed, integer types
// print in full, byte arrays are decoded as UTF-8, and anything else uses QVariant's own
// conversion.
QString plainText(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
        return Str(v.toDouble()).trimmed();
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

// Only double and integer types count. A text that looks like a number is not numeric here, so
// callers parse such texts separately.
bool isNumeric(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return true;
    default:
        return false;
    }
}

// Whether a text is a number written plainly: blanks, "-", blanks, digits
// with at most one "." (one digit at least), blanks; the blanks are ASCII's.
// `digits` gets its digits.
bool isPlainNumber(const QString& text, QString* digits = nullptr)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // The blanks are the space and the ASCII controls from tab through carriage return.
    const auto blanks = [&] {
        while (i < n && (text.at(i) == u' ' || (text.at(i) >= u'\t' && text.at(i) <= u'\r')))
            ++i;
    };
    blanks();
    if (i < n && text.at(i) == u'-') {
        ++i;
        blanks();
    }
    const qsizetype from = i;
    bool point = false;
    for (; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= u'0' && c <= u'9')
            continue;
        if (c == u'.' && !point)
            point = true;
        else
            break;
    }
    const qsizetype to = i;
    blanks();
    // A run that is empty, or only the point, has no digit, so "." and "-" are refused, as is
    // "12a" because text remains. For example, " - 12.5 " passes with digits "12.5".
    if (i < n || to - from == (point ? 1 : 0))
        return false;
    if (digits)
        *digits = text.mid(from, to - from);
    return true;
}

// Its value, when it is one.
std::optional<double> plainNumber(const QString& text)
{
    // Spaces between the sign and the digits are removed before converting, so " - 3" reads as -3.
    if (!isPlainNumber(text))
        return std::nullopt;
    QString number = text;
    number.remove(QLatin1Char(' '));
    return number.trimmed().toDouble();
}

// A value is set when it is a non-zero number, or a text that isSetText accepts; Null is never
// set. A LongLong is compared directly, without going through double.
bool isSetValue(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return false;
    if (v.typeId() == QMetaType::LongLong)
        return *static_cast<const qlonglong*>(v.constData()) != 0;
    if (isNumeric(v))
        return v.toDouble() != 0;
    return isSetText(plainText(v));
}

// A date stored as yyyy-mm-dd (ISO, a time may follow), yyyy/mm/dd or
// dd/mm/yyyy, written with the pattern's dd, mm and yyyy; any other text as
// stored ("-" for no date).
QString formattedDate(const QString& stored, const QString& pattern)
{
    // The ISO form is tried on the first ten characters only, so a trailing time is ignored. The
    // other two forms must match the whole trimmed text.
    const QString text = stored.trimmed();
    QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        date = QDate::fromString(text, QStringLiteral("yyyy/MM/dd"));
    if (!date.isValid())
        date = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    // Text that parses as none of the three forms, such as "-" or an empty value, is returned
    // untrimmed, as it was stored.
    if (!date.isValid())
        return stored;
    QString out;
    // The pattern is scanned left to right, matching yyyy, dd and mm in any case as the
    // zero-padded year, day and month. Any other character is copied, so day 5 of month 3 under
    // "dd.mm" prints "05.03".
    for (qsizetype i = 0; i < pattern.size();) {
        const QStringView rest = QStringView(pattern).mid(i);
        if (rest.startsWith(QLatin1String("yyyy"), Qt::CaseInsensitive)) {
            out += QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
            i += 4;
        } else if (rest.startsWith(QLatin1String("dd"), Qt::CaseInsensitive)) {
            out += QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
            i += 2;
        } else if (rest.startsWith(QLatin1String("mm"), Qt::CaseInsensitive)) {
            out += QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
            i += 2;
        } else {
            out += pattern.at(i);
            ++i;
        }
    }
    return out;
}

// How one field prints: its pattern or its words, or as stored.
struct FieldFormat {
    // Kind chooses how text() renders a value; Plain stays when a field has neither a pattern nor
    // words.
    enum class Kind { Plain, Number, Date, Tick, Words } kind = Kind::Plain;
    QString pattern;
    const ReportWords* words = nullptr;
    // The words' stored values, read once: as numbers, and as trimmed texts.
    std::vector<std::optional<double>> keys;
    QStringList texts;

    // Caches each word's stored value once, both parsed as a plain number and trimmed as text, in
    // the same order as w->words, so word() can index them side by side. Only the address of w is
    // kept, so it must outlive this object.
    void setWords(const ReportWords* w)
    {
        kind = Kind::Words;
        words = w;
        keys.clear();
        texts.clear();
        for (const auto& [value, word] : w->words) {
            keys.push_back(plainNumber(value));
            texts.append(value.trimmed());
        }
    }

    QString text(const QVariant& v) const
    {
        // Words are looked up before the null check, so a Null value can still receive the "*"
        // word when there is one.
        if (kind == Kind::Words)
            return word(v);
        if (v.isNull() || !v.isValid())
            return {};
        switch (kind) {
        case Kind::Plain:
        case Kind::Words:
            break;
        // A tick shows only for a value equal to 1, whether it is stored as a number or as a plain
        // numeric text such as " 1.0". Anything else, including 0, prints nothing.
        case Kind::Tick: {
            const std::optional<double> n =
                isNumeric(v) ? std::optional<double>(v.toDouble()) : plainNumber(plainText(v));
            return n && *n == 1 ? QStringLiteral("✓") : QString();
        }
        case Kind::Date:
            return formattedDate(plainText(v), pattern);
        // Numbers go through Format with the pattern. Texts that Money::parse accepts also take
        // the pattern, and other texts fall through to their plain text.
        case Kind::Number: {
            if (isNumeric(v))
                return Format(v.toDouble(), pattern);
            // A text that is an amount ("1 500.00") takes the pattern too.
            if (const std::optional<Money> m = Money::parse(plainText(v)))
                return m->format(pattern);
            break;
        }
        }
        // Plain fields, and number fields holding text that is not an amount, print their stored
        // text.
        return plainText(v);
    }

    // Numbers compare as numbers, texts without regard to case.
    QString word(const QVariant& v) const
    {
        // When both the value and a word's key are numbers, they compare numerically, so 5, "5.0"
        // and " 5 " match the same word; otherwise the trimmed texts compare ignoring case. The
        // first matching word wins. With no match, the "*" word prints, or else the stored text.
        const QString stored = plainText(v).trimmed();
        const std::optional<double> number =
            isNumeric(v) ? std::optional<double>(v.toDouble()) : plainNumber(stored);
        for (qsizetype i = 0; i < words->words.size(); ++i) {
            const std::optional<double>& key = keys[size_t(i)];
            if (number && key ? *number == *key : stored.compare(texts.at(i), Qt::CaseInsensitive) == 0)
                return words->words.at(i).second;
        }
        return words->hasOther ? words->other : plainText(v);
    }
};

// Any failure to read the field names is reported as the table missing from the data file, instead
// of passing on the database's own error.
Result<QStringList> tableFields(Database& db, const QString& table)
{
    Result<QStringList> names = db.fieldNames(table);
    if (!names.ok())
        return makeError(rpterr::DataFile, QStringLiteral("La table ") + table +
                                               QStringLiteral(" est absente du fichier de données"));
    return names;
}

// Builds the error for a name that matches neither a table field nor a [fields] entry; what names
// the part of the definition that used it.
Error unknownField(const ReportDefinition& d, const QString& what, const QString& field, const QString& table)
{
    return makeError(rpterr::UnknownField, what + QStringLiteral(" de l'état ") + d.fileName +
                                               QStringLiteral(" : champ inconnu ") + field +
                                               QStringLiteral(" dans ") + table);
}

// A field of [fields] as SQL: the first of its fields that is neither Null,
// blank nor "-" (the mark of a missing name); of one field, that field or
// Null, so that an exit date "-" prints nothing.
QString fallbackSql(const QStringList& columns)
{
    // A single column is screened the same way but has nothing to fall back on, so a blank or "-"
    // value yields Null.
    if (columns.size() == 1) {
        const QString c = quotedName(columns.first());
        return QStringLiteral("CASE WHEN TRIM(") + c + QStringLiteral(") IN ('', '-') THEN NULL ELSE ") + c +
               QStringLiteral(" END");
    }
    // Example with columns a and b: COALESCE(CASE WHEN TRIM("a") IN ('', '-') THEN NULL ELSE "a"
    // END, "b"). The last column is not screened, so its value is used even when blank.
    QString sql = QStringLiteral("COALESCE(");
    for (int i = 0; i < columns.size(); ++i) {
        const QString c = quotedName(columns.at(i));
        if (i > 0)
            sql += QStringLiteral(", ");
        if (i + 1 < columns.size())
            sql += QStringLiteral("CASE WHEN TRIM(") + c + QStringLiteral(") IN ('', '-') THEN NULL ELSE ") + c +
                   QStringLiteral(" END");
        else
            sql += c;
    }
    return sql + QLatin1Char(')');
}

}  // namespace

// Blank text is never set, and text that is not a plain number always is. A plain number is judged
// by its digits, so long values lose no precision.
bool isSetText(const QString& text)
{
    if (text.trimmed().isEmpty())
        return false;
    // A plain number is zero when its digits are; beyond three hundred
    // places a value can be too small for a double, and reads as zero.
    QString digits;
    if (!isPlainNumber(text, &digits))
        return true;
    if (digits.size() > 300)
        return *plainNumber(text) != 0;
    // For example "0.00" and "-000" are not set, while "0.01" and "007" are.
    for (const QChar c : std::as_const(digits)) {
        if (c != u'0' && c != u'.')
            return true;
    }
    return false;
}

// The header is read first because it is returned even when the report lists no table. Every later
// failure returns an Error and no partial data.
Result<ReportData> readReportData(Database& db, const ReportDefinition& definition, const QString& formula)
{
    ReportData data;
    Result<QStringList> headerFields = tableFields(db, QStringLiteral("c_scol"));
    if (!headerFields.ok())
        return headerFields.error();
    data.headerFields = headerFields.value();
    {
        // Only the first c_scol row in rowid order is read; when there is none, each header field
        // gets an empty text.
        Result<Recordset> header = db.openQuery(QStringLiteral("SELECT * FROM \"c_scol\" ORDER BY rowid LIMIT 1"));
        if (!header.ok())
            return makeError(rpterr::DataFile, header.error().description);
        Recordset& r = header.value();
        for (int i = 0; i < data.headerFields.size(); ++i)
            data.header.append(r.eof() ? QString() : plainText(r.value(data.headerFields.at(i))));
    }

    // A report without rows has nothing for a selection formula to filter, so a non-blank formula
    // is refused rather than ignored.
    if (definition.rows == ReportDefinition::Rows::None) {
        if (!formula.trimmed().isEmpty())
            return makeError(rpterr::BadFormula, QStringLiteral("Formule de sélection refusée : l'état ") +
                                                     definition.fileName +
                                                     QStringLiteral(" ne liste aucune table\n") + formula);
        return data;
    }

    Result<QStringList> all = tableFields(db, definition.table);
    if (!all.ok())
        return all.error();
    // The table name is taken as sqlite_master spells it. If that lookup fails or finds nothing,
    // the definition's spelling is kept.
    Result<QVariant> spelled = db.scalar(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
        {definition.table});
    data.table = spelled.ok() && !spelled.value().isNull() ? spelled.value().toString() : definition.table;

    // Returns the table field that matches name ignoring case, spelled as the file spells it, or
    // an empty string.
    const auto column = [&](const QString& name) -> QString {
        for (const QString& f : std::as_const(all.value())) {
            if (f.compare(name, Qt::CaseInsensitive) == 0)
                return f;
        }
        return {};
    };
    // The fields of [fields], by name; -1 for none.
    const auto fallback = [&](const QString& name) {
        for (int i = 0; i < definition.fallbacks.size(); ++i) {
            if (definition.fallbacks.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    };
    QList<QStringList> fallbackColumns;
    // A [fields] name may not repeat a table field, and each of its source fields must exist.
    // fallbackColumns keeps their file spellings in the same order as definition.fallbacks, so
    // index f refers to both.
    for (const ReportFallback& f : definition.fallbacks) {
        if (!column(f.name).isEmpty())
            return makeError(rpterr::BadDefinition, QStringLiteral("Champs de l'état ") + definition.fileName +
                                                        QStringLiteral(" : ") + f.name +
                                                        QStringLiteral(" est déjà un champ de ") + data.table);
        QStringList columns;
        for (const QString& source : f.fields) {
            const QString c = column(source);
            if (c.isEmpty())
                return unknownField(definition, QStringLiteral("Champ ") + f.name, source, data.table);
            columns.append(c);
        }
        fallbackColumns.append(columns);
    }
    // A name is known when it is a table field or a [fields] entry; any other template name is
    // left for the template to report.
    const auto known = [&](const QString& name) { return !column(name).isEmpty() || fallback(name) >= 0; };

    // What the report uses of the table, and nothing more: a list of many rows
    // reads the few fields it prints.
    QSet<QString> used;
    // Without a compiled template the set of names is empty, and only formats and the group add
    // fields. Example: template names {"name", "sum.amount", "title"} put name and amount in used
    // and amount in sums, and skip title if the table lacks it. used holds lowercase names so the
    // later match ignores case.
    const QSet<QString> names = definition.compiled ? definition.compiled->names : QSet<QString>();
    QStringList sums;
    for (const QString& name : names) {
        const bool sum = name.startsWith(QStringLiteral("sum."));
        const QString field = sum ? name.mid(4) : name;
        if (!known(field))
            continue;  // a header field, or unknown: the template says so
        used.insert(field.toLower());
        if (sum)
            sums.append(field);
    }

    // The formula is compiled against the table's fields into a WHERE clause with bound
    // parameters; an invalid formula stops the read.
    Result<SqlCondition> condition = parseSelectionFormula(formula, data.table, all.value());
    if (!condition.ok())
        return condition.error();

    // Sort terms are SQL expressions, so sorting on a field does not require the field to be
    // selected.
    QStringList order;
    for (const ReportSort& s : definition.sort) {
        QString term;
        if (const QString c = column(s.field); !c.isEmpty())
            term = quotedName(c);
        else if (const int f = fallback(s.field); f >= 0)
            // Names sort as the program sorts them, whichever field they come from.
            term = fallbackSql(fallbackColumns.at(f)) + QStringLiteral(" COLLATE ") +
                   QString::fromLatin1(textCollation);
        else
            return unknownField(definition, QStringLiteral("Tri"), s.field, data.table);
        order.append(term + (s.descending ? QStringLiteral(" DESC") : QString()));
    }
    // Rows of equal sort keys, and Recap2's rows, come in the order they were added.
    order.append(QStringLiteral("rowid"));

    // Every format must name a known field, with or without a sum. prefix. Plain formatted fields
    // are selected even when the template does not print them, while sum formats add no field.
    for (const auto& [field, pattern] : definition.formats) {
        const bool sum = field.startsWith(QStringLiteral("sum."), Qt::CaseInsensitive);
        if (!known(sum ? field.mid(4) : field))
            return unknownField(definition, QStringLiteral("Format"), field, data.table);
        if (!sum)
            used.insert(field.toLower());
    }
    // Words fields are only checked here, never added to used, so they take effect only when the
    // field is used elsewhere.
    for (const ReportWords& w : definition.words) {
        if (!known(w.field))
            return unknownField(definition, QStringLiteral("Mots"), w.field, data.table);
    }
    // The group field is always selected, because group starts are found from its stored values.
    if (!definition.group.isEmpty()) {
        if (!known(definition.group))
            return unknownField(definition, QStringLiteral("Regroupement"), definition.group, data.table);
        used.insert(definition.group.toLower());
    }

    // The table's fields in their order, then those of [fields].
    QStringList select;
    // Table fields come first, in table order, then the used [fields] entries in definition order.
    // data.fields and select stay parallel, so row value i belongs to field i.
    for (const QString& f : std::as_const(all.value())) {
        if (used.contains(f.toLower())) {
            data.fields.append(f);
            select.append(quotedName(f));
        }
    }
    for (int i = 0; i < definition.fallbacks.size(); ++i) {
        if (used.contains(definition.fallbacks.at(i).name.toLower())) {
            data.fields.append(definition.fallbacks.at(i).name);
            select.append(fallbackSql(fallbackColumns.at(i)));
        }
    }
    // Each summed name is mapped to its spelling in data.fields. sums holds only names that were
    // known and inserted into used, so fieldIndex finds each one.
    for (const QString& s : std::as_const(sums))
        data.summed.append(data.fields.at(data.fieldIndex(s)));

    // formats runs parallel to data.fields. A pattern would replace the words kind set just
    // before, but the definition parser refuses a field that has both, so a words field keeps
    // Kind::Words.
    std::vector<FieldFormat> formats(size_t(data.fields.size()));
    for (int i = 0; i < data.fields.size(); ++i) {
        FieldFormat& f = formats[size_t(i)];
        for (const ReportWords& w : definition.words) {
            if (w.field.compare(data.fields.at(i), Qt::CaseInsensitive) == 0)
                f.setWords(&w);
        }
        f.pattern = definition.formatOf(data.fields.at(i));
        if (!f.pattern.isEmpty()) {
            const PatternKind kind = patternKind(f.pattern);
            f.kind = kind == PatternKind::Tick   ? FieldFormat::Kind::Tick
                     : kind == PatternKind::Date ? FieldFormat::Kind::Date
                                                 : FieldFormat::Kind::Number;
        }
    }
    // For each entry of data.summed, summedIndex gives its position in the selected row.
    std::vector<int> summedIndex;
    for (const QString& s : std::as_const(data.summed))
        summedIndex.push_back(data.fieldIndex(s));
    const int groupIndex = definition.group.isEmpty() ? -1 : data.fieldIndex(definition.group);

    // With no field used, the query selects NULL so the statement stays valid, and each row then
    // has zero cells but still counts as a row. ORDER BY is never empty because rowid ends it.
    QString sql = QStringLiteral("SELECT ") +
                  (select.isEmpty() ? QStringLiteral("NULL") : select.join(QStringLiteral(", "))) +
                  QStringLiteral(" FROM ") + quotedName(data.table);
    if (!condition.value().sql.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition.value().sql;
    sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));

    // Read forward, each row formatted as it comes: a long list is held once,
    // as it prints.
    const int width = int(data.fields.size());
    data.rows = ReportRows(width);
    QString lastGroup;
    // For each row, width flags are pushed to set and summed.size() amounts to amounts, in the
    // order that isSet and amount index them.
    const Status read = db.read(sql, condition.value().parameters, [&](const Row& r) {
        QStringList texts;
        texts.reserve(width);
        for (int i = 0; i < width; ++i) {
            const QVariant v = r.value(i);
            texts.append(formats[size_t(i)].text(v));
            data.set.push_back(isSetValue(v));
        }
        // A numeric value converts directly and a text goes through Money::parse; a text that does
        // not parse adds a default Money.
        for (const int i : summedIndex) {
            const QVariant v = r.value(i);
            // A text that is no amount (a line of dashes between two lists) counts nothing.
            data.amounts.push_back(isNumeric(v) ? Money::fromDouble(v.toDouble())
                                                : Money::parse(plainText(v)).value_or(Money()));
        }
        // Groups are runs of consecutive rows with the same stored key, so the sort must bring a
        // group's rows together. Keys A, A, B, A start groups at rows 0, 2 and 3. The key is the
        // stored value, not the formatted text.
        if (groupIndex >= 0) {
            const QString key = plainText(r.value(groupIndex));
            if (data.rows.isEmpty() || key != lastGroup)
                data.groupStarts.append(int(data.rows.size()));
            lastGroup = key;
        }
        // The row is appended last, so data.rows.size() above still equals this row's index.
        data.rows.append(texts);
    });
    if (!read.ok())
        return makeError(rpterr::DataFile, read.error().description);
    // The hash tables and spare capacity are released only after every row has been read.
    data.rows.finish();
    data.set.shrink_to_fit();
    data.amounts.shrink_to_fit();
    return data;
}

}  // namespace platform
