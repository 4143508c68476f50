/*
 * Assembles a Jet 3 or Jet 4 database file in memory, page by page: a masked header, a page of
 * usage-map rows, the catalogue's definition, each table's definition followed by its data pages,
 * and last the catalogue's data pages. Definitions and maps are written after every data page is
 * placed, because they hold page numbers and map row numbers known only then. rowBytes packs rows
 * from a per-table Layout, and texts are encoded by version and code page. The sample helpers
 * build a school's three tables, with pupils whose texts may be pre-encoded in another code page.
 */
#include "support/jet_writer.h"

#include "platform/codepage1256.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>

#include <array>
#include <cstring>
#include <stdexcept>

namespace testsupport::jet {

namespace {

// Column type codes and flags of a definition page.
constexpr uchar TypeInteger = 0x03, TypeLong = 0x04, TypeDouble = 0x07, TypeDate = 0x08, TypeText = 0x0A,
                TypeOle = 0x0B;
// Bits of a column descriptor's flag byte: a fixed column sets both, a variable one only the
// nullable bit.
constexpr uchar FlagFixed = 0x01, FlagNullable = 0x02;

int pageSizeOf(Version v)
{
    return v == Version::Jet3 ? 2048 : 4096;
}

// rowCountOffset is where a data page stores its row count, with the row offset table right after
// it.
struct Format {
    Version version;
    int page;
    int rowCountOffset;  // of a data page
    int codePage;        // of Jet 3 texts
    bool jet4() const { return version == Version::Jet4; }
};

// Little-endian: put16(b, at, 0x1234) stores 0x34 then 0x12. The put forms overwrite bytes already
// there; the append forms grow the array.
void put16(QByteArray& b, int at, int v)
{
    b[at] = char(v & 0xff);
    b[at + 1] = char((v >> 8) & 0xff);
}
void put32(QByteArray& b, int at, qint64 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xff);
}
void append16(QByteArray& b, int v)
{
    b.append(char(v & 0xff));
    b.append(char((v >> 8) & 0xff));
}
void append32(QByteArray& b, qint64 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
}
void appendDouble(QByteArray& b, double d)
{
    char bytes[8];
    std::memcpy(bytes, &d, 8);  // little-endian machines only, as Jet files are
    b.append(bytes, 8);
}

// The stream cipher Jet masks the header with.
void rc4(const QByteArray& key, char* data, int length)
{
    // Key schedule, then a keystream XORed over data in place; running it twice with the same key
    // gives the clear bytes back.
    std::array<uchar, 256> s{};
    for (int i = 0; i < 256; ++i)
        s[size_t(i)] = uchar(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[size_t(i)] + uchar(key[i % key.size()])) & 0xff;
        std::swap(s[size_t(i)], s[size_t(j)]);
    }
    for (int n = 0, i = 0, j = 0; n < length; ++n) {
        i = (i + 1) & 0xff;
        j = (j + s[size_t(i)]) & 0xff;
        std::swap(s[size_t(i)], s[size_t(j)]);
        data[n] = char(uchar(data[n]) ^ s[(s[size_t(i)] + s[size_t(j)]) & 0xff]);
    }
}

QByteArray headerPage(const Format& f, int codePage)
{
    QByteArray p(f.page, '\0');
    p[1] = 0x01;
    const QByteArray signature = QByteArrayLiteral("Standard Jet DB");
    std::memcpy(p.data() + 4, signature.constData(), size_t(signature.size()));
    // A 32-bit version field at 0x14: 1 for Jet 4, 0 for Jet 3.
    put32(p, 0x14, f.jet4() ? 1 : 0);
    // The masked area, in clear: sort order, code page, no database key (an
    // encrypted file has one), no password.
    put16(p, f.jet4() ? 0x6e : 0x3a, 0x0409);
    put16(p, 0x3c, codePage);
    put32(p, 0x3e, 0);
    // The fields are set in clear first and then masked together with the rest of the 126 or 128
    // bytes from 0x18, so a reader unmasks before reading them.
    rc4(QByteArray("\xc7\xda\x39\x6b", 4), p.data() + 0x18, f.jet4() ? 128 : 126);
    return p;
}

// A data page: rows stored from the end of the page, their offsets after the header.
class DataPage {
public:
    // dataPages recognises a data page by its first byte, and its table by the definition page
    // number at offset 4.
    DataPage(const Format& f, qint64 tdef) : f_(f), page_(f.page, '\0')
    {
        page_[0] = 0x01;
        page_[1] = 0x01;
        put32(page_, 4, tdef);
        end_ = f.page;
    }
    int rows() const { return rows_; }
    // Room is the gap between the offset table, one slot longer after this row, and the lowest row
    // stored. On an empty 2048-byte Jet 3 page with the count at 8, a row fits while 2048 − length
    // ≥ 12, so up to 2036 bytes.
    bool fits(int length) const { return end_ - length >= f_.rowCountOffset + 2 + 2 * (rows_ + 1); }
    // Gives the row's number on the page.
    int add(const QByteArray& row)
    {
        if (!fits(int(row.size())))
            throw std::runtime_error("jet writer: a row does not fit on a page");
        end_ -= int(row.size());
        std::memcpy(page_.data() + end_, row.constData(), size_t(row.size()));
        // Row n's offset goes in slot rowCountOffset + 2 + 2n. The count is then updated, and the
        // free space at offset 2 is recomputed from the new end of the table.
        put16(page_, f_.rowCountOffset + 2 + 2 * rows_, end_);
        ++rows_;
        put16(page_, f_.rowCountOffset, rows_);
        put16(page_, 2, end_ - (f_.rowCountOffset + 2 + 2 * rows_));
        return rows_ - 1;
    }
    const QByteArray& bytes() const { return page_; }

private:
    Format f_;
    QByteArray page_;
    int end_ = 0;
    int rows_ = 0;
};

// Text has no fixed size; its stored length comes from its encoded bytes.
int fixedSize(Type t)
{
    switch (t) {
    case Type::Integer:
        return 2;
    case Type::Long:
        return 4;
    case Type::Double:
    case Type::Date:
        return 8;
    case Type::Text:
        break;
    }
    return 0;
}
// OLE never comes from a Type; build sets that code by hand for the catalogue.
uchar typeCode(Type t)
{
    switch (t) {
    case Type::Integer:
        return TypeInteger;
    case Type::Long:
        return TypeLong;
    case Type::Double:
        return TypeDouble;
    case Type::Date:
        return TypeDate;
    case Type::Text:
        break;
    }
    return TypeText;
}

// Days since 30/12/1899, the fraction of the day after the point.
double jetDate(const QVariant& v)
{
    // A wall-clock date and time: Jet dates have no time zone.
    const bool day = v.typeId() == QMetaType::QDate;
    // A QDate is taken as midnight; anything else is read as a QDateTime.
    const QDate date = day ? v.toDate() : v.toDateTime().date();
    const int msecs = day ? 0 : v.toDateTime().time().msecsSinceStartOfDay();
    // Before 30/12/1899 the day counts down and the time still up: -1.25 is 29/12/1899 06:00.
    const double days = double(QDate(1899, 12, 30).daysTo(date));
    // Forward example: 31/12/1899 at noon is 1 day plus 43200000 / 86400000, so 1.5.
    return days < 0 ? days - double(msecs) / 86400000.0 : days + double(msecs) / 86400000.0;
}

// Windows-1252: Latin-1 but for 0x80 to 0x9F.
QByteArray cp1252Encode(const QString& text)
{
    // Entry i is the character that byte 0x80 + i encodes; a zero entry marks a byte that encodes
    // none.
    static const char16_t upper[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                       0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    QByteArray b;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Below 0x80, and from 0xA0 to 0xFF, a character is its own byte; the rest are looked up,
        // and an unmatched one throws.
        int byte = u < 0x80 || (u >= 0xA0 && u <= 0xFF) ? u : -1;
        for (int i = 0; byte < 0 && i < 32; ++i) {
            if (upper[i] == u && u != 0)
                byte = 0x80 + i;
        }
        if (byte < 0)
            throw std::runtime_error("jet writer: a Jet 3 text outside Windows-1252");
        b.append(char(byte));
    }
    return b;
}

// Jet 3 texts go through the format's code page: 1252 by the local encoder, any other through
// cp1256Encode. Jet 4 texts are UTF-16 little-endian, or compressed when compression is asked for
// and possible.
QByteArray textBytes(const Format& f, const QString& text, bool compressed)
{
    if (!f.jet4()) {
        if (f.codePage == 1252)
            return cp1252Encode(text);
        const platform::Result<QByteArray> bytes = platform::cp1256Encode(text);
        if (!bytes.ok())
            throw std::runtime_error("jet writer: a Jet 3 text outside Windows-1256");
        return bytes.value();
    }
    bool compressible = compressed;
    // Example: U+0100 has a zero low byte, so a text holding it is written uncompressed even when
    // compression was asked for.
    for (QChar c : text)
        if ((c.unicode() & 0xff) == 0)
            compressible = false;  // a zero low byte would read as a change of mode
    if (!compressible) {
        QByteArray b;
        for (QChar c : text)
            append16(b, c.unicode());
        return b;
    }
    // 0xff 0xfe, then one byte a character below 256 and two bytes the
    // others, a zero byte switching between the two modes.
    QByteArray b("\xff\xfe", 2);
    // Starts in one-byte mode. Example: "a" followed by U+0628 gives ff fe 61 00 28 06, the zero
    // marking the switch to two bytes.
    bool single = true;
    for (QChar c : text) {
        const bool narrow = c.unicode() < 0x100;
        if (narrow != single) {
            b.append('\0');
            single = narrow;
        }
        if (single)
            b.append(char(c.unicode()));
        else
            append16(b, c.unicode());
    }
    return b;
}

// Where each column's bytes go in a row: fixed columns by byte offset in the fixed block, variable
// ones by index among the variable columns.
struct Layout {
    QList<int> fixedOffset;  // by column, -1 for a variable one
    QList<int> varIndex;     // by column, -1 for a fixed one
    int fixedBytes = 0;
    int varCount = 0;
};

// Example: Long, Text, Integer give fixed offsets 0, -1, 4, variable indexes -1, 0, -1, six fixed
// bytes and one variable column. Fixedness follows the type codes, so an OLE code makes a column
// variable.
Layout layoutOf(const QList<Column>& columns, const QList<uchar>& types)
{
    Layout l;
    for (int i = 0; i < columns.size(); ++i) {
        const bool fixed = types[i] != TypeText && types[i] != TypeOle;
        l.fixedOffset.append(fixed ? l.fixedBytes : -1);
        l.varIndex.append(fixed ? -1 : l.varCount);
        if (fixed)
            l.fixedBytes += fixedSize(columns[i].type);
        else
            ++l.varCount;
    }
    return l;
}

// Row layout: the column count (two bytes in Jet 4, one in Jet 3), the fixed block, the variable
// data, then the offset table in reverse, the variable count and the null mask.
QByteArray rowBytes(const Format& f, const QList<Column>& columns, const Layout& l, const Row& row,
                    bool compressed)
{
    const int n = int(columns.size());
    QByteArray b;
    if (f.jet4())
        append16(b, n);
    else
        b.append(char(n));
    QByteArray fixed(l.fixedBytes, '\0');
    QList<QByteArray> var(l.varCount);
    QByteArray mask((n + 7) / 8, '\0');
    for (int i = 0; i < n; ++i) {
        // Columns beyond the row's values, and null values, leave their mask bit clear, zero fixed
        // bytes and an empty variable slot.
        const QVariant v = i < row.size() ? row[i] : QVariant();
        if (!v.isValid() || v.isNull())
            continue;
        // Column i sets bit i % 8 of mask byte i / 8: column 9 sets bit 1 of the second byte.
        mask[i / 8] = char(uchar(mask[i / 8]) | (1 << (i % 8)));
        QByteArray value;
        switch (columns[i].type) {
        case Type::Integer:
            append16(value, v.toInt());
            break;
        case Type::Long:
            append32(value, v.toLongLong());
            break;
        case Type::Double:
            appendDouble(value, v.toDouble());
            break;
        case Type::Date:
            appendDouble(value, jetDate(v));
            break;
        case Type::Text:
            // A QByteArray is taken as already encoded and stored as it is; sisterTables gives
            // such values for pupils typed in another code page.
            if (v.typeId() == QMetaType::QByteArray) {
                if (f.jet4())
                    throw std::runtime_error("jet writer: bytes for a Jet 4 text");
                value = v.toByteArray();
            } else {
                value = textBytes(f, v.toString(), compressed);
            }
            break;
        }
        // A fixed value is written at its layout offset with exactly fixedSize bytes; Integer and
        // Long take the low 2 and 4 bytes of their values.
        if (l.fixedOffset[i] >= 0)
            std::memcpy(fixed.data() + l.fixedOffset[i], value.constData(), size_t(value.size()));
        else
            var[l.varIndex[i]] = value;
    }
    b.append(fixed);
    // Variable columns, then from the end: the null mask, the number of
    // variable columns, their offsets from the first to the last, and the
    // end of their data (in the row: end, last offset ... first offset).
    QList<int> offsets;
    // Offsets count from the row's first byte, column count included. The extra offset after the
    // loop marks the end, so variable column k runs from offsets[k] to offsets[k + 1].
    for (const QByteArray& v : var) {
        offsets.append(int(b.size()));
        b.append(v);
    }
    offsets.append(int(b.size()));
    const int width = f.jet4() ? 2 : 1;
    for (int i = int(offsets.size()) - 1; i >= 0; --i) {
        if (width == 2)
            append16(b, offsets[i]);
        else
            b.append(char(offsets[i]));
    }
    if (width == 2)
        append16(b, l.varCount);
    else
        b.append(char(l.varCount));
    b.append(mask);
    // Jet 3 offsets are single bytes; longer rows need a jump table this writer has not.
    if (!f.jet4() && b.size() > 256)
        throw std::runtime_error("jet writer: a Jet 3 row over 256 bytes");
    return b;
}

// Jet 4 names: a byte length, then UTF-16 little-endian. Jet 3 names: a one-byte length, then
// Latin-1.
QByteArray nameBytes(const Format& f, const QString& name)
{
    QByteArray b;
    if (f.jet4()) {
        append16(b, int(name.size()) * 2);
        for (QChar c : name)
            append16(b, c.unicode());
    } else {
        const QByteArray latin = name.toLatin1();
        b.append(char(latin.size()));
        b.append(latin);
    }
    return b;
}

// A table definition page. Its rows and usage maps are on other pages.
QByteArray definitionPage(const Format& f, const QList<Column>& columns, const QList<uchar>& types,
                          qint64 rowCount, qint64 usedMap, qint64 freeMap, bool system)
{
    // The block starts as a fixed header of 63 or 43 bytes, grows by one descriptor per column (25
    // or 18 bytes) and then by the names, and must fit on one page.
    const Layout l = layoutOf(columns, types);
    QByteArray d;
    // Definition block (its offsets are those of the page).
    QByteArray p(f.jet4() ? 63 : 43, '\0');
    p[0] = 0x02;
    p[1] = 0x01;
    if (!f.jet4()) {
        p[2] = 'V';
        p[3] = 'C';
    }
    put32(p, 4, 0);  // no next definition page
    const int n = int(columns.size());
    if (f.jet4()) {
        put32(p, 16, rowCount);
        p[40] = char(system ? 0x53 : 0x4e);
        put16(p, 41, n);
        put16(p, 43, l.varCount);
        put16(p, 45, n);
        put32(p, 47, 0);
        put32(p, 51, 0);
        put32(p, 55, usedMap);
        put32(p, 59, freeMap);
    } else {
        put32(p, 12, rowCount);
        p[20] = char(system ? 0x53 : 0x4e);
        put16(p, 21, n);
        put16(p, 23, l.varCount);
        put16(p, 25, n);
        put32(p, 27, 0);
        put32(p, 31, 0);
        put32(p, 35, usedMap);
        put32(p, 39, freeMap);
    }
    for (int i = 0; i < n; ++i) {
        const bool fixed = l.fixedOffset[i] >= 0;
        const bool text = types[i] == TypeText;
        // A text's declared size is its character count, doubled in Jet 4 where each character
        // takes two bytes; OLE declares 0.
        const int size = types[i] == TypeOle ? 0
                         : text              ? columns[i].size * (f.jet4() ? 2 : 1)
                                             : fixedSize(columns[i].type);
        QByteArray c(f.jet4() ? 25 : 18, '\0');
        c[0] = char(types[i]);
        if (f.jet4()) {
            put16(c, 5, i);
            put16(c, 7, fixed ? 0 : l.varIndex[i]);
            put16(c, 9, i);
            if (text)
                put16(c, 11, 0x0409);
            c[15] = char((fixed ? FlagFixed : 0) | FlagNullable);
            c[16] = char(text ? 0x01 : 0x00);
            put16(c, 21, fixed ? l.fixedOffset[i] : 0);
            put16(c, 23, size);
        } else {
            put16(c, 1, i);
            put16(c, 3, fixed ? 0 : l.varIndex[i]);
            put16(c, 5, i);
            if (text) {
                put16(c, 7, 0x0409);
                put16(c, 9, f.codePage);
            }
            c[13] = char((fixed ? FlagFixed : 0) | FlagNullable);
            put16(c, 14, fixed ? l.fixedOffset[i] : 0);
            put16(c, 16, size);
        }
        p.append(c);
    }
    for (const Column& c : columns)
        p.append(nameBytes(f, c.name));
    append16(p, 0xffff);  // no variable column usage list
    if (p.size() > f.page)
        throw std::runtime_error("jet writer: a table definition over one page");
    // The length at offset 8 is filled in only once the block is complete, and counts the bytes
    // after its first eight.
    put32(p, 8, p.size() - 8);
    if (f.jet4())
        put16(p, 2, f.page - int(p.size()) - 8);
    d = p;
    d.append(QByteArray(f.page - int(p.size()), '\0'));
    return d;
}

QList<uchar> typesOf(const QList<Column>& columns)
{
    QList<uchar> types;
    for (const Column& c : columns)
        types.append(typeCode(c.type));
    return types;
}

// A type 0 usage map: its first page, then one bit a page from there.
QByteArray usageMap(const QList<int>& pages)
{
    // Layout: a zero type byte, the first page as 32 bits, then one bit per page from it. Pages 5,
    // 6 and 12 give first page 5 and one map byte with bits 0, 1 and 7 set, 0x83. No pages give a
    // first page of 0 and no map bytes.
    QByteArray m(1, '\0');
    if (pages.isEmpty()) {
        append32(m, 0);
        return m;
    }
    const int first = pages.first();
    append32(m, first);
    QByteArray bits((pages.last() - first) / 8 + 1, '\0');
    for (int p : pages)
        bits[(p - first) / 8] = char(uchar(bits[(p - first) / 8]) | (1 << ((p - first) % 8)));
    m.append(bits);
    return m;
}

}  // namespace

int pageSize(Version version)
{
    return pageSizeOf(version);
}

QByteArray build(const QList<Table>& tables, const Options& options)
{
    // The row count sits at 0x0c on a Jet 4 data page and at 0x08 on a Jet 3 one.
    Format f{options.version, pageSizeOf(options.version), options.version == Version::Jet4 ? 0x0c : 0x08,
             options.textCodePage};
    QList<QByteArray> pages;
    pages.append(headerPage(f, options.headerCodePage));
    pages.append(QByteArray());  // page 1: the usage maps, once every page is placed
    DataPage maps(f, 0);

    // MSysObjects: its definition at page 2, then its rows.
    const QList<Column> catalogue = {
        {QStringLiteral("Id"), Type::Long},        {QStringLiteral("ParentId"), Type::Long},
        {QStringLiteral("Name"), Type::Text, 128}, {QStringLiteral("Type"), Type::Integer},
        {QStringLiteral("Flags"), Type::Long},     {QStringLiteral("LvProp"), Type::Text}};
    QList<uchar> catalogueTypes = typesOf(catalogue);
    // Only the type code changes; layoutOf treats OLE as a variable column, like text.
    catalogueTypes[5] = TypeOle;
    pages.append(QByteArray());  // page 2

    // Each table: its definition page, then its data pages.
    struct Placed {
        int definition;
        QList<int> data;
    };
    QList<Placed> placed;
    for (const Table& t : tables) {
        // Each table's definition page is reserved before its data pages, so they follow it
        // directly; dataPages relies on that.
        Placed p{int(pages.size()), {}};
        pages.append(QByteArray());  // the definition, once the maps are placed
        const Layout l = layoutOf(t.columns, typesOf(t.columns));
        DataPage page(f, p.definition);
        for (const Row& r : t.rows) {
            const QByteArray row = rowBytes(f, t.columns, l, r, options.compressedText);
            // A full page is placed before the row goes onto a fresh one; a row too long even for
            // an empty page makes add throw.
            if (!page.fits(int(row.size()))) {
                p.data.append(int(pages.size()));
                pages.append(page.bytes());
                page = DataPage(f, p.definition);
            }
            page.add(row);
        }
        // A table with no rows gets no data page, and its usage map names no page.
        if (page.rows() > 0) {
            p.data.append(int(pages.size()));
            pages.append(page.bytes());
        }
        placed.append(p);
    }

    // The catalogue's rows: one a table, its Id the page of its definition.
    const Layout catalogueLayout = layoutOf(catalogue, catalogueTypes);
    QList<int> cataloguePages;
    DataPage cataloguePage(f, 2);
    for (int i = 0; i < tables.size(); ++i) {
        // Values follow the catalogue's column order: Id is the definition page, then ParentId,
        // Name, Type, Flags and a null LvProp.
        const Row r = {placed[i].definition, 0x0F000000, tables[i].name, 1, 0, QVariant()};
        const QByteArray row = rowBytes(f, catalogue, catalogueLayout, r, false);
        if (!cataloguePage.fits(int(row.size()))) {
            cataloguePages.append(int(pages.size()));
            pages.append(cataloguePage.bytes());
            cataloguePage = DataPage(f, 2);
        }
        cataloguePage.add(row);
    }
    // The last catalogue page is always placed, and is placed empty when there are no tables.
    cataloguePages.append(int(pages.size()));
    pages.append(cataloguePage.bytes());

    // The usage maps, two rows a table (its pages, and those with free space: none).
    const auto mapRows = [&](const QList<int>& data) {
        const int used = maps.add(usageMap(data));
        const int free = maps.add(usageMap({}));
        // A map reference holds the map's row number in its low byte and page 1 above it: row 3
        // gives 0x103.
        return std::pair<qint64, qint64>{(1 << 8) | used, (1 << 8) | free};
    };
    // The catalogue's maps take rows 0 and 1 of page 1; table i takes rows 2 + 2i and 3 + 2i.
    const auto [catalogueUsed, catalogueFree] = mapRows(cataloguePages);
    pages[2] = definitionPage(f, catalogue, catalogueTypes, tables.size(), catalogueUsed, catalogueFree, true);
    for (int i = 0; i < tables.size(); ++i) {
        const auto [used, free] = mapRows(placed[i].data);
        pages[placed[i].definition] = definitionPage(f, tables[i].columns, typesOf(tables[i].columns),
                                                     tables[i].rows.size(), used, free, false);
    }
    // Written last, after every map row has been added.
    pages[1] = maps.bytes();

    QByteArray file;
    for (const QByteArray& p : pages)
        file.append(p);
    return file;
}

QByteArray encode(const QString& text, int codePage)
{
    // For Jet 3, textBytes reads only the code page from this format; the page size and row-count
    // offset go unused.
    return textBytes({Version::Jet3, pageSizeOf(Version::Jet3), 0x08, codePage}, text, false);
}

QList<int> dataPages(const QByteArray& file, Version version, int index)
{
    // Page 2 is the catalogue's definition; then each table's definition and its data pages.
    const int size = pageSizeOf(version);
    // Scans from page 3 for definition pages, counting from 0; a missing index leaves definition
    // at -1 and the list empty.
    int definition = -1;
    for (int p = 3, seen = -1; p < file.size() / size && definition < 0; ++p) {
        if (file[p * size] == 0x02 && ++seen == index)
            definition = p;
    }
    QList<int> pages;
    // Collects the pages that follow while they are data pages owned by that definition; the next
    // definition, or catalogue pages owned by page 2, end the run.
    for (int p = definition + 1; definition > 0 && p < file.size() / size; ++p) {
        const QByteArray page = file.mid(p * size, size);
        if (page[0] != 0x01)
            break;
        qint64 owner = 0;
        for (int i = 3; i >= 0; --i)
            owner = owner << 8 | uchar(page[4 + i]);
        if (owner != definition)
            break;
        pages.append(p);
    }
    return pages;
}

void write(const QString& path, const QList<Table>& tables, const Options& options)
{
    QSaveFile out(path);
    // QSaveFile writes to a temporary file and replaces path only on commit, so any failure throws
    // without touching an existing file.
    if (!out.open(QIODevice::WriteOnly) || out.write(build(tables, options)) < 0 || !out.commit())
        throw std::runtime_error("jet writer: cannot write " + path.toStdString());
}

QList<Table> sisterTables(const QList<SisterClass>& classes, const QList<SisterPupil>& pupils)
{
    Table divisions{QStringLiteral("DIVISIONS"),
                    {{QStringLiteral("Num"), Type::Long},
                     {QStringLiteral("denom"), Type::Text, 9},
                     {QStringLiteral("long_denom"), Type::Text, 30},
                     {QStringLiteral("Cycle"), Type::Integer},
                     {QStringLiteral("ordre"), Type::Integer},
                     {QStringLiteral("nombre"), Type::Integer}},
                    {}};
    for (const SisterClass& c : classes)
        divisions.rows.append({c.Num, c.denom, QVariant(), 1, c.ordre, c.nombre});

    // naiss becomes a Date column as soon as one pupil holds a QDate; otherwise it is a text
    // column of 10.
    bool naissDate = false;
    for (const SisterPupil& p : pupils)
        naissDate = naissDate || p.naiss.typeId() == QMetaType::QDate;
    Table suite{QStringLiteral("EFFECTIF_suite"),
                {{QStringLiteral("Num"), Type::Long},
                 {QStringLiteral("classe"), Type::Long},
                 {QStringLiteral("matricule"), Type::Long},
                 {QStringLiteral("insc"), Type::Long},
                 {QStringLiteral("nom"), Type::Text, 20},
                 {QStringLiteral("prenom"), Type::Text, 20},
                 {QStringLiteral("naiss"), naissDate ? Type::Date : Type::Text, 10},
                 {QStringLiteral("lieu"), Type::Text, 20},
                 {QStringLiteral("sexe"), Type::Integer},
                 {QStringLiteral("q"), Type::Integer},
                 {QStringLiteral("sortie"), Type::Text, 10},
                 {QStringLiteral("moyenne"), Type::Double}},
                {}};
    Table effectif{QStringLiteral("EFFECTIF"),
                   {{QStringLiteral("num"), Type::Long},
                    {QStringLiteral("a_Nom"), Type::Text, 20},
                    {QStringLiteral("a_Prenom"), Type::Text, 20},
                    {QStringLiteral("a_lieu"), Type::Text, 20}},
                   {}};
    for (const SisterPupil& p : pupils) {
        // A pupil typed on another machine: his texts in its code page.
        const auto typed = [&](const QVariant& v) {
            // With a code page set, string values are encoded into bytes that rowBytes stores as
            // they are; this works only for Jet 3, since a Jet 4 text rejects bytes.
            return p.codePage != 0 && v.typeId() == QMetaType::QString ? QVariant(encode(v.toString(), p.codePage))
                                                                       : v;
        };
        suite.rows.append({p.Num, p.classe, p.matricule, p.insc, typed(p.nom), typed(p.prenom), typed(p.naiss),
                           typed(p.lieu), p.sexe, p.q, typed(p.sortie), 12.5});
        effectif.rows.append({p.Num, typed(p.a_Nom), typed(p.a_Prenom), QVariant()});
    }
    return {divisions, suite, effectif};
}

QList<SisterClass> sampleClasses()
{
    // 3AS still counts two pupils who all left; 6AP counts none and is not listed.
    return {{7, QStringLiteral("2AS"), 3, 2},
            {5, QStringLiteral("1AS"), 4, 1},
            {9, QStringLiteral("3AS"), 2, 3},
            {4, QStringLiteral("6AP"), 0, 4}};
}

QList<SisterPupil> samplePupils()
{
    // The registration number is 1000 + num and the sex is 1 + num % 2: Num 11 gives 1011 and 2,
    // Num 12 gives 1012 and 1.
    const auto eleve = [](qint32 num, qint32 classe, int matricule, const char* nom, const char* prenom,
                          const QString& a_nom, const QString& a_prenom, const char* naiss) {
        SisterPupil p;
        p.Num = num;
        p.classe = classe;
        p.matricule = matricule;
        p.insc = 1000 + num;
        p.nom = QString::fromUtf8(nom);
        p.prenom = QString::fromUtf8(prenom);
        p.a_Nom = a_nom;
        p.a_Prenom = a_prenom;
        p.naiss = QString::fromUtf8(naiss);
        p.lieu = QStringLiteral("Sfax");
        p.sexe = 1 + num % 2;
        p.q = 1;
        return p;
    };
    QList<SisterPupil> p = {
        eleve(11, 5, 3, "Ben Salah", "Amine", QStringLiteral("بن صالح"), QStringLiteral("أمين"), "05/03/2012"),
        eleve(12, 5, 1, "Trabelsi", "Yasmine", QStringLiteral("الطرابلسي"), QStringLiteral("ياسمين"),
              "17/11/2011"),
        eleve(13, 5, 2, "Gharbi", "Omar", QStringLiteral("الغربي"), QStringLiteral("عمر"), "-"),
        eleve(14, 9, 1, "Jaziri", "Sami", QStringLiteral("الجزيري"), QStringLiteral("سامي"), "01/01/2011"),
        eleve(21, 7, 1, "Mansour", "Leïla", QStringLiteral("منصور"), QStringLiteral("ليلى"), "29/02/2012"),
        eleve(22, 7, 2, "H", "Rim", QStringLiteral("حمدي"), QStringLiteral("ريم"), "12/06/2010"),
        eleve(23, 7, 3, "Chaabane", "Nour", QString(), QString(), "30/09/2010"),
    };
    p[3].sortie = QStringLiteral("2024/01/15");  // left: not listed
    p[2].lieu = QVariant();                      // birth place unknown
    p[6].a_Nom = QVariant();                     // no Arabic names
    p[6].a_Prenom = QVariant();
    return p;
}

SisterPupil sisterPupil(qint32 num, qint32 classe, const QVariant& nom, const QVariant& prenom,
                        const QVariant& a_nom, const QVariant& a_prenom, int codePage)
{
    SisterPupil p;
    p.Num = num;
    p.classe = classe;
    p.matricule = num;
    p.insc = 1000 + num;
    p.nom = nom;
    p.prenom = prenom;
    p.a_Nom = a_nom;
    p.a_Prenom = a_prenom;
    p.lieu = QStringLiteral("Sfax");
    p.naiss = QStringLiteral("05/03/2012");
    p.sexe = 1;
    p.q = 1;
    p.codePage = codePage;
    return p;
}

QList<SisterPupil> typedOnTwoMachines(int arabic, int latin)
{
    static const char* const arabes[][5] = {
        {"Ben Salah", "Amine", "Sfax", "بن صالح", "أمين"}, {"Trabelsi", "Leïla", "Gabès", "الطرابلسي", "ليلى"},
        {"Gharbi", "Omar", "Sousse", "الغربي", "عمر"},     {"Mansour", "Hélène", "Tunis", "منصور", "هيلين"},
        {"Jaziri", "Sami", "Kairouan", "الجزيري", "سامي"}, {"Chaabane", "Nour", "Bizerte", "شعبان", "نور"},
    };
    static const char* const latins[][3] = {
        {"MÜLLER", "Émile", "Köln"},  {"NÚÑEZ", "Íñigo", "Málaga"},    {"SCHRÖDER", "Åsa", "Göteborg"},
        {"ÖZTÜRK", "Ömer", "Ankara"}, {"DUBOIS", "Éloïse", "Orléans"},
    };
    QList<SisterPupil> pupils;
    for (qint32 i = 0; i < arabic + latin; ++i) {
        // Even i goes to class 5, odd i to class 7.
        const qint32 classe = i % 2 ? 7 : 5;
        SisterPupil p;
        if (i < arabic) {
            // The first `arabic` pupils cycle through six names encoded in 1256, the rest through
            // five in 1252. The second table is indexed by i itself, so with arabic 2 the first
            // Latin pupil comes from its third row; numbers run from 1.
            const auto& n = arabes[i % 6];
            p = sisterPupil(i + 1, classe, QString::fromUtf8(n[0]), QString::fromUtf8(n[1]),
                            QString::fromUtf8(n[3]), QString::fromUtf8(n[4]), 1256);
            p.lieu = QString::fromUtf8(n[2]);
        } else {
            const auto& n = latins[i % 5];
            p = sisterPupil(i + 1, classe, QString::fromUtf8(n[0]), QString::fromUtf8(n[1]), {}, {}, 1252);
            p.lieu = QString::fromUtf8(n[2]);
        }
        pupils.append(p);
    }
    return pupils;
}

QList<SisterPupil> largeSchool(int more)
{
    QList<SisterPupil> pupils = samplePupils();
    for (qint32 i = 100; i < 100 + more; ++i) {
        // Copies of the first three sample pupils in turn, renumbered from 100: i 100 takes
        // pupils[1], since 100 % 3 is 1. Only indexes 0 to 2 are read, so the growing list does
        // not affect the copies.
        SisterPupil p = pupils[i % 3];
        p.Num = i;
        p.matricule = i;
        p.insc = 5000 + i;
        pupils.append(p);
    }
    return pupils;
}

}  // namespace testsupport::jet
