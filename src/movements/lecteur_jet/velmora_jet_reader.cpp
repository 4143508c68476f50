// velmora-jet-reader [--latin T.f]... [--arabic T.f]... [--key T.f]... FILE TABLE:field,field,... [TABLE:...]
//
// Reads tables of a Jet database file (the sister product's year files) with
// libmdb and prints the asked fields of every row, typed. It runs in a process
// of its own because libmdb dies on some damaged files: the program that starts
// it survives that, a time-out or a runaway output (movements/lecteur_jet.h).
// The file is opened read-only. Nothing here knows what the fields mean, but
// for the code page of a Jet 3 file: --latin and --arabic name the text fields
// that should read in Latin and in Arabic letters, and --key the fields whose
// value makes one record of the rows of several tables (a pupil's rows), whose
// texts were typed on one machine.
//
// Output, one record a line, fields separated by tabs:
//   velmora-jet 3                   first line
//   codepage unicode                a Jet 4 file: its texts are Unicode
//   codepage CP text|default        a Jet 3 file: the code page its texts were
//                                   decoded in (1252 or 1256), chosen from its
//                                   own texts, or 1256 by default when they
//                                   give no clear evidence
//   codepage split CP text|default  a Jet 3 file typed on two machines: each
//                                   record decoded in the code page its own
//                                   texts show, the others in CP
//   table NAME                      a table, as asked
//   fields NAME NAME ...            its fields, as asked
//   row VALUE VALUE ...             one a row, in the order of the fields
//   row1252|row1256 VALUE ...       the same in a split file, with its code page
//   warning TEXT                    what libmdb said while reading the table
//   end COUNT EXPECTED              the rows read, and those its definition counts
//   fin                             the whole output
// or, for a file that cannot be read, instead of what is left (exit code 3):
//   error access                    this account may not read the file
//   error file                      not a Jet file
//   error damaged                   a table asked is missing from a file cut
//                                   short, or whose catalogue is unreadable
//   error table NAME                no such table
//   error field TABLE NAME          no such field
//   error damaged TABLE             a table whose definition does not hold
// A value is N (Null), I and a decimal integer, R and a real, D and a date
// yyyy-mm-dd hh:mm:ss (the year signed and longer outside 0 to 9999), or T and a text in UTF-8 where a backslash,
// a tab, a line feed and a carriage return are written \\, \t, \n and \r. A row that does not hold is left out
// with a warning: its table then reads short.

// glib first: mdbtools.h includes it inside its extern "C", where its C++ parts cannot stand.
#include <glib.h>
#include <mdbtools.h>

#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int ExitRefused = 3;
constexpr int WarningsKept = 20;  // a table's warnings printed; the others counted

enum class Script { Any, Latin, Arabic };

struct Request {
    std::string table;
    std::vector<std::string> fields;
    std::vector<Script> scripts;  // by field
    int key = -1;                 // the field whose value names the row's record, if any
};

// The rows of a table as they will be printed, one line each, in one
// buffer. A Jet 3 text keeps its bytes until the file's code page is known:
// its field starts with Raw (never the first byte of a printed value).
constexpr char Raw = '\x01';

struct Table {
    std::string rows;
    std::vector<size_t> records;  // by row of a Jet 3 file, its record
    long count = 0;
    std::vector<std::string> warnings;
    long unsaid = 0;  // warnings past those kept
    unsigned long expected = 0;
};

// The evidence of a Jet 3 file's texts for one code page or the other, in
// letters: a long word weighs more than an initial.
struct Votes {
    long for1252 = 0, for1256 = 0;
    Votes& operator+=(const Votes& v)
    {
        for1252 += v.for1252;
        for1256 += v.for1256;
        return *this;
    }
};

// The records of a Jet 3 file: the rows whose key fields hold one value (a
// pupil's row in each of his tables) are one, any other row one of its own.
// Each gathers the evidence of its texts.
struct Records {
    std::vector<Votes> votes;
    std::unordered_map<std::string, size_t> byKey;

    size_t of(const std::string* key)
    {
        if (key) {
            const auto [at, added] = byKey.emplace(*key, votes.size());
            if (!added)
                return at->second;
        }
        votes.emplace_back();
        return votes.size() - 1;
    }
};

void line(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    std::fputc('\n', stdout);
}

[[noreturn]] void refuse(const std::string& what)
{
    line("error\t" + what);
    std::fflush(stdout);
    std::exit(ExitRefused);
}

std::string escaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string real(double d)
{
    if (!std::isfinite(d))
        return "N";
    char buf[64];
    std::snprintf(buf, sizeof buf, "R%.17g", d);
    return buf;
}

// The civil date of a day counted from 1970-01-01 (proleptic Gregorian).
void civil(long long z, long long& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = (long long)yoe + era * 400 + (m <= 2 ? 1 : 0);
}

// A Jet date: whole days since 30/12/1899 and the fraction of the day (a
// negative date keeps its time as a positive fraction). Rounded to the second,
// a time of 24:00:00 being the next day. A year that Jet itself never writes
// (under 100, or 0, before it, past 9999) is still given as the day it
// stands for, so that the import lists the date as the file holds it; only a
// value no calendar reaches (past a hundred million years) is given as its
// number.
std::string date(double td)
{
    if (!std::isfinite(td))
        return "N";
    if (std::fabs(td) > 3.6e10)
        return real(td);
    const double whole = std::trunc(td);
    long long day = (long long)whole;
    long long seconds = std::llround(std::fabs(td - whole) * 86400.0);
    if (seconds >= 86400) {
        seconds -= 86400;
        ++day;
    }
    long long y = 0;
    unsigned m = 0, d = 0;
    civil(day - 25569, y, m, d);  // 30/12/1899 is 25,569 days before 01/01/1970
    char buf[64];
    std::snprintf(buf, sizeof buf, "D%s%04lld-%02u-%02u %02lld:%02lld:%02lld", y < 0 ? "-" : "", y < 0 ? -y : y, m,
                  d, seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buf;
}

// ------------------------------------------------------------- code pages

// The characters of a single-byte code page, byte by byte (U+FFFD where it has none).
std::array<char32_t, 256> codePage(const char* name)
{
    std::array<char32_t, 256> table{};
    iconv_t cd = iconv_open("UTF-32LE", name);
    for (int b = 0; b < 256; ++b) {
        table[size_t(b)] = b < 0x80 ? char32_t(b) : 0xFFFD;
        if (b < 0x80 || cd == iconv_t(-1))
            continue;
        char in = char(b);
        unsigned char out[8] = {};
        char* ip = &in;
        char* op = reinterpret_cast<char*>(out);
        size_t il = 1, ol = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &ip, &il, &op, &ol) != size_t(-1) && ol == sizeof out - 4)
            table[size_t(b)] = char32_t(out[0] | out[1] << 8 | out[2] << 16 | unsigned(out[3]) << 24);
    }
    if (cd != iconv_t(-1))
        iconv_close(cd);
    return table;
}

const std::array<char32_t, 256>& cp1252()
{
    static const std::array<char32_t, 256> t = codePage("CP1252");
    return t;
}
const std::array<char32_t, 256>& cp1256()
{
    static const std::array<char32_t, 256> t = codePage("CP1256");
    return t;
}

std::u32string decoded(const std::string& bytes, const std::array<char32_t, 256>& page)
{
    std::u32string s;
    s.reserve(bytes.size());
    for (const char c : bytes)
        s += page[size_t(static_cast<unsigned char>(c))];
    return s;
}

std::string utf8(const std::u32string& s)
{
    std::string out;
    for (const char32_t c : s) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Back to bytes a text libmdb gave in UTF-8 from Latin-1, as the reader asks it to.
std::string latin1Bytes(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xE0) == 0xC0 && i + 1 < text.size()) {
            out += char(((c & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F));
            ++i;
        } else {
            out += char(c);
        }
    }
    return out;
}

bool arabic(char32_t c)  // letters, tatweel and marks
{
    return (c >= 0x0621 && c <= 0x065F) || c == 0x0670 || (c >= 0x0671 && c <= 0x06D3) || c == 0x06D5;
}
bool latin(char32_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

// How plainly a text, decoded in one code page, shows that it was the wrong
// one, in letters. ASCII letters read the same in both pages and weigh for
// neither: only the others count. Twice: a word holding both Arabic and
// accented Latin letters ("ةloïse"); Arabic letters inside a Latin word,
// between its ASCII letters ("MـLLER") or as its capital ("ةmile"); a word
// of two accented Latin letters or more and nothing else (Arabic read as
// Latin: "Èä"), or three or more glued to a Latin word ("ãÍãÏAmine"). An
// Arabic word glued to a Latin one ("محمدAmine", "Amineمحمد", "عAB") is
// typed so and counts nothing. Once, since a school may type either script
// anywhere: Arabic letters in a field of Latin names, or accented Latin
// letters and no Arabic one in a field of Arabic names.
long wrongness(const std::u32string& text, Script script)
{
    long strong = 0, arabicLetters = 0, accentedLetters = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (!arabic(text[i]) && !latin(text[i])) {
            ++i;
            continue;
        }
        const size_t start = i;
        long inArabic = 0, ascii = 0, accented = 0;
        for (; i < text.size() && (arabic(text[i]) || latin(text[i])); ++i) {
            if (arabic(text[i]))
                ++inArabic;
            else if (text[i] < 0x80)
                ++ascii;
            else
                ++accented;
        }
        arabicLetters += inArabic;
        accentedLetters += accented;
        if (inArabic > 0 && accented > 0) {
            strong += inArabic + accented;
        } else if (ascii == 0) {
            if (accented >= 2)
                strong += accented;
        } else {
            // The runs of letters other than ASCII in a Latin word.
            for (size_t b = start; b < i;) {
                if (text[b] < 0x80) {
                    ++b;
                    continue;
                }
                size_t e = b;
                while (e < i && text[e] >= 0x80)
                    ++e;
                const long run = long(e - b);
                const bool inside = b > start && e < i;
                const bool capital = b == start && run == 1 && e < i && text[e] >= 'a' && text[e] <= 'z';
                if (arabic(text[b]) ? inside || capital : run >= 3)
                    strong += run;
                b = e;
            }
        }
    }
    long weak = 0;
    if (script == Script::Latin)
        weak = arabicLetters;
    else if (script == Script::Arabic && arabicLetters == 0)
        weak = accentedLetters;
    return 2 * strong + weak;
}

// One text of a Jet 3 file, read in both code pages: when it reads
// differently, it weighs for the page in which it reads less wrongly, by how
// much more wrongly it reads in the other.
void vote(const std::string& bytes, Script script, Votes& votes)
{
    const std::u32string a = decoded(bytes, cp1252()), b = decoded(bytes, cp1256());
    if (a == b)
        return;
    const long difference = wrongness(a, script) - wrongness(b, script);
    if (difference > 0)
        votes.for1256 += difference;
    else
        votes.for1252 -= difference;
}

// Evidence that decides: a word of several letters at least, and three times
// what weighs for the other page.
constexpr long EvidenceFloor = 3;
constexpr long Margin = 3;

// The code page that evidence decides, or 0 when it decides none.
int decided(const Votes& v)
{
    if (v.for1252 >= EvidenceFloor && v.for1252 >= Margin * v.for1256)
        return 1252;
    if (v.for1256 >= EvidenceFloor && v.for1256 >= Margin * v.for1252)
        return 1256;
    return 0;
}

// The code pages of a Jet 3 file's records. A record whose own texts decide
// takes its page, so that pupils typed on another machine read right. The
// others take the page that three times as many deciding records decide as
// the other, each pupil counting once however long his names, or 1256, the
// sister product's own, when they decide none: initials and lone letters,
// however many, never decide a file. The codepage line says which and how.
std::string choosePages(const Records& records, std::vector<int>& pages, bool& split)
{
    std::vector<int> own(records.votes.size());
    long for1252 = 0, for1256 = 0;
    for (size_t r = 0; r < records.votes.size(); ++r) {
        own[r] = decided(records.votes[r]);
        for1252 += own[r] == 1252;
        for1256 += own[r] == 1256;
    }
    const int file = for1252 > 0 && for1252 >= Margin * for1256   ? 1252
                     : for1256 > 0 && for1256 >= Margin * for1252 ? 1256
                                                                  : 0;
    const int fallback = file != 0 ? file : 1256;
    pages.assign(records.votes.size(), fallback);
    split = false;
    for (size_t r = 0; r < records.votes.size(); ++r) {
        if (own[r] != 0 && own[r] != fallback) {
            pages[r] = own[r];
            split = true;
        }
    }
    return (split ? "split\t" : "") + std::to_string(fallback) + (file != 0 ? "\ttext" : "\tdefault");
}

// ------------------------------------------------------------- reading

// libmdb says what it finds wrong on the error output, which goes to a file
// of our own: read back after each table, it is printed with that table.
struct Warnings {
    int fd = -1;
    off_t read = 0;

    void start()
    {
        std::FILE* f = std::tmpfile();
        if (f && dup2(fileno(f), STDERR_FILENO) >= 0)
            fd = fileno(f);
    }
    void take(Table& t)
    {
        if (fd < 0)
            return;
        std::fflush(stderr);
        std::string text;
        char buf[4096];
        ssize_t n;
        while ((n = pread(fd, buf, sizeof buf, read)) > 0) {
            read += n;
            if (text.size() < 1 << 16)
                text.append(buf, size_t(n));
        }
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos)
                end = text.size();
            std::string one = text.substr(at, std::min<size_t>(end - at, 200));
            at = end + 1;
            if (one.empty())
                continue;
            if (t.warnings.size() < WarningsKept)
                t.warnings.push_back(one);
            else
                ++t.unsaid;
        }
    }
};

// The value of one field of the row cracked on the current page, appended
// to `out`; false when it does not hold. A Jet 3 text votes for its code page.
bool value(MdbHandle* mdb, MdbColumn* col, const MdbField& field, Script script, std::string& out, Votes& votes)
{
    const unsigned char* page = mdb->pg_buf;
    const int size = int(mdb->fmt->pg_size);
    if (col->col_type == MDB_BOOL) {
        out += field.is_null ? "I0" : "I1";
        return true;
    }
    if (field.is_null) {
        out += 'N';
        return true;
    }
    if (field.start < 0 || field.siz < 0 || field.start + field.siz > size)
        return false;
    const bool jet3 = IS_JET3(mdb);
    const auto fixed = [&](int n, auto&& text) {
        if (field.siz < n)
            return false;
        out += text();
        return true;
    };
    // Jet 3 texts as their bytes, escaped, behind Raw; decoded once the code page is known.
    const auto raw = [&](const std::string& bytes) {
        vote(bytes, script, votes);
        out += Raw;
        out += escaped(bytes);
    };
    switch (col->col_type) {
    case MDB_BYTE:
        return fixed(1, [&] { return "I" + std::to_string(page[field.start]); });
    case MDB_INT:
        return fixed(2, [&] { return "I" + std::to_string(short(mdb_get_int16(mdb->pg_buf, field.start))); });
    case MDB_LONGINT:
        return fixed(4, [&] { return "I" + std::to_string(mdb_get_int32(mdb->pg_buf, field.start)); });
    case MDB_FLOAT:
        return fixed(4, [&] { return real(mdb_get_single(mdb->pg_buf, field.start)); });
    case MDB_DOUBLE:
        return fixed(8, [&] { return real(mdb_get_double(mdb->pg_buf, field.start)); });
    case MDB_DATETIME:
        return fixed(8, [&] { return date(mdb_get_double(mdb->pg_buf, field.start)); });
    case MDB_TEXT: {
        if (jet3) {
            std::string bytes(reinterpret_cast<const char*>(page) + field.start, size_t(field.siz));
            raw(bytes.substr(0, bytes.find('\0')));
            return true;
        }
        // At most three bytes of UTF-8 for each byte of the field, and a margin.
        std::vector<char> text(size_t(field.siz) * 3 + 16, '\0');
        mdb_unicode2ascii(mdb, reinterpret_cast<const char*>(page) + field.start, size_t(field.siz), text.data(),
                          text.size() - 1);
        out += 'T';
        out += escaped(text.data());
        return true;
    }
    case MDB_MEMO:
    case MDB_MONEY:
    case MDB_NUMERIC: {
        char* text = mdb_col_to_string(mdb, mdb->pg_buf, field.start, col->col_type, field.siz);
        if (col->col_type != MDB_MEMO)
            out += text ? real(std::strtod(text, nullptr)) : "N";
        else if (jet3)
            raw(latin1Bytes(text ? text : ""));
        else
            out += "T" + escaped(text ? text : "");
        g_free(text);
        return true;
    }
    default:
        out += 'N';  // binary, OLE: nothing the program reads
        return true;
    }
}

MdbCatalogEntry* find(MdbHandle* mdb, const std::string& name)
{
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (e->object_type == MDB_TABLE && g_ascii_strcasecmp(e->object_name, name.c_str()) == 0)
            return e;
    }
    return nullptr;
}

// Whether the catalogue (MSysObjects, whose definition is page 2) reads all
// the rows its definition counts.
bool catalogueWhole(MdbHandle* mdb)
{
    MdbCatalogEntry entry{};
    entry.mdb = mdb;
    std::snprintf(entry.object_name, sizeof entry.object_name, "MSysObjects");
    entry.object_type = MDB_TABLE;
    entry.table_pg = 2;
    MdbTableDef* table = mdb_read_table(&entry);
    if (!table)
        return false;
    bool whole = false;
    if (mdb_read_columns(table)) {
        unsigned long n = 0;
        mdb_rewind_table(table);
        while (mdb_fetch_row(table))
            ++n;
        whole = n == table->num_rows;
    }
    mdb_free_tabledef(table);
    return whole;
}

void header(const Request& request)
{
    line("table\t" + request.table);
    std::string fields = "fields";
    for (const std::string& f : request.fields)
        fields += "\t" + f;
    line(fields);
}

void footer(const Table& t)
{
    for (const std::string& w : t.warnings)
        line("warning\t" + escaped(w));
    if (t.unsaid > 0)
        line("warning\t(" + std::to_string(t.unsaid) + " more)");
    line("end\t" + std::to_string(t.count) + "\t" + std::to_string(t.expected));
}

// A table's rows, printed as they are read (`stream`: a Jet 4 file, whose
// texts need no code page), or kept for print() once the code page is known.
Table readTable(MdbHandle* mdb, const Request& request, bool damagedFile, const std::string& said, bool stream,
                Warnings& warnings, Records& records)
{
    MdbCatalogEntry* entry = find(mdb, request.table);
    if (!entry)
        refuse(damagedFile ? "damaged" : "table\t" + request.table);
    MdbTableDef* table = mdb_read_table(entry);
    if (!table || !mdb_read_columns(table) || table->num_cols == 0 || table->num_cols > 4096)
        refuse("damaged\t" + request.table);

    std::vector<int> columns;  // index in table->columns of each field asked
    for (const std::string& name : request.fields) {
        int found = -1;
        for (unsigned i = 0; i < table->num_cols; ++i) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
            if (g_ascii_strcasecmp(col->name, name.c_str()) == 0)
                found = int(i);
        }
        if (found < 0)
            refuse("field\t" + request.table + "\t" + name);
        columns.push_back(found);
    }

    Table t;
    t.expected = table->num_rows;
    if (!said.empty())
        t.warnings.push_back(said);
    if (stream)
        header(request);
    else  // room for the rows its definition counts, within reason: a damaged one may count billions
        t.rows.reserve(std::min<unsigned long>(table->num_rows, 100000) * 96);
    std::vector<MdbField> fields(table->num_cols);
    std::string row;
    mdb_rewind_table(table);
    while (mdb_fetch_row(table)) {
        // The row just fetched, cracked again for its Nulls, which the
        // library's bound texts do not tell from empty texts.
        int start = 0;
        size_t length = 0;
        bool holds = table->cur_row != 0 && mdb_find_row(mdb, int(table->cur_row) - 1, &start, &length) == 0;
        start &= 0x1fff;
        holds = holds && mdb_crack_row(table, start, length, fields.data()) >= 0;
        Votes rowVotes;
        std::string key;
        bool keyed = false;
        row = "row";
        for (size_t i = 0; holds && i < columns.size(); ++i) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, columns[i]));
            row += '\t';
            const size_t start = row.size();
            holds = value(mdb, col, fields[size_t(columns[i])], request.scripts[i], row, rowVotes);
            // Only a whole number names a record: a Null key is a record of its own.
            if (holds && int(i) == request.key && row[start] == 'I') {
                key = row.substr(start);
                keyed = true;
            }
        }
        if (holds) {
            if (stream) {
                line(row);
            } else {
                t.rows += row;
                t.rows += '\n';
                const size_t record = records.of(keyed ? &key : nullptr);
                records.votes[record] += rowVotes;
                t.records.push_back(record);
            }
            ++t.count;
        } else {
            std::fprintf(stderr, "row %u of page %u does not hold: left out\n", table->cur_row,
                         unsigned(table->cur_phys_pg));
        }
    }
    mdb_free_tabledef(table);
    warnings.take(t);
    if (stream)
        footer(t);
    return t;
}

// A Jet 3 table's rows, each raw text decoded in the code page of its row's
// record: its bytes unescaped, decoded, escaped again. In a split file each
// row says its page.
void print(const Request& request, const Table& t, const std::vector<int>& pages, bool split)
{
    header(request);
    std::string out, bytes;
    size_t r = 0;
    for (size_t at = 0; at < t.rows.size(); ++r) {
        size_t end = t.rows.find('\n', at);
        if (end == std::string::npos)
            end = t.rows.size();
        const int page = pages[t.records[r]];
        const auto& characters = page == 1252 ? cp1252() : cp1256();
        out.assign("row");
        if (split)
            out += std::to_string(page);
        for (at += 3; at < end;) {
            const size_t raw = t.rows.find(Raw, at);
            if (raw == std::string::npos || raw >= end) {
                out.append(t.rows, at, end - at);
                break;
            }
            out.append(t.rows, at, raw - at);
            size_t stop = raw + 1;
            bytes.clear();
            for (; stop < end && t.rows[stop] != '\t'; ++stop) {
                char c = t.rows[stop];
                if (c == '\\' && stop + 1 < end) {
                    const char e = t.rows[++stop];
                    c = e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : e;
                }
                bytes += c;
            }
            out += 'T';
            out += escaped(utf8(decoded(bytes, characters)));
            at = stop;
        }
        out += '\n';
        std::fwrite(out.data(), 1, out.size(), stdout);
        at = end + 1;
    }
    footer(t);
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::pair<std::string, Script>> marked;  // TABLE.field and its script
    std::vector<std::string> keys;                       // TABLE.field
    int i = 1;
    for (; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--key")
            keys.emplace_back(argv[i + 1]);
        else if (option == "--latin" || option == "--arabic")
            marked.emplace_back(argv[i + 1], option == "--latin" ? Script::Latin : Script::Arabic);
        else
            break;
    }
    if (argc - i < 2) {
        std::fputs(
            "usage: velmora-jet-reader [--latin T.f]... [--arabic T.f]... [--key T.f]... FILE "
            "TABLE:field,... [TABLE:...]\n",
            stderr);
        return 2;
    }
    const char* file = argv[i];
    std::vector<Request> requests;
    for (++i; i < argc; ++i) {
        const std::string spec = argv[i];
        const size_t colon = spec.find(':');
        if (colon == std::string::npos || colon == 0) {
            std::fprintf(stderr, "velmora-jet-reader: bad table: %s\n", argv[i]);
            return 2;
        }
        Request r{spec.substr(0, colon), {}, {}};
        std::string rest = spec.substr(colon + 1);
        size_t at = 0;
        while (at <= rest.size()) {
            const size_t comma = rest.find(',', at);
            const std::string f = rest.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
            if (!f.empty()) {
                r.fields.push_back(f);
                Script s = Script::Any;
                const std::string named = r.table + "." + f;
                for (const auto& [name, script] : marked) {
                    if (g_ascii_strcasecmp(name.c_str(), named.c_str()) == 0)
                        s = script;
                }
                for (const std::string& key : keys) {
                    if (g_ascii_strcasecmp(key.c_str(), named.c_str()) == 0)
                        r.key = int(r.fields.size()) - 1;
                }
                r.scripts.push_back(s);
            }
            if (comma == std::string::npos)
                break;
            at = comma + 1;
        }
        requests.push_back(r);
    }

    // Jet 3 texts come through as their bytes (Latin-1 maps each byte to the
    // character of the same code), to be decoded in the file's own code page.
    setenv("MDB_JET3_CHARSET", "ISO-8859-1", 1);
    unsetenv("MDB_ICONV");
    Warnings warnings;
    warnings.start();

    line("velmora-jet 3");
    // Only a file that begins as a Jet file is one: an empty one, or another kind, is not damaged.
    char signature[19] = {};
    if (std::FILE* f = std::fopen(file, "rb")) {
        if (std::fread(signature, 1, sizeof signature, f) != sizeof signature)
            signature[0] = 0;
        std::fclose(f);
    } else if (errno == EACCES || errno == EPERM) {
        refuse("access");
    }
    if (std::memcmp(signature + 4, "Standard Jet DB", 15) != 0 &&
        std::memcmp(signature + 4, "Standard ACE DB", 15) != 0)
        refuse("file");
    MdbHandle* mdb = mdb_open(file, MDB_NOFLAGS);
    if (!mdb)
        refuse("file");
    // A file cut short, or whose catalogue does not read whole: a table it
    // seems to lack is a table it lost.
    struct stat st {};
    const bool cut = stat(file, &st) != 0 || st.st_size % mdb->fmt->pg_size != 0;
    if (!mdb_read_catalog(mdb, MDB_TABLE))
        refuse("damaged");
    const bool damaged = cut || !catalogueWhole(mdb);

    // Jet 4 texts are Unicode: the rows go out as they are read. A Jet 3
    // file's wait until its texts have shown their code page.
    const bool jet3 = IS_JET3(mdb);
    if (!jet3)
        line("codepage\tunicode");
    const std::string said =
        cut ? "the file is cut short: " + std::to_string(st.st_size) + " bytes, not a whole number of pages" : "";
    std::vector<Table> tables;
    Records records;
    for (const Request& r : requests)
        tables.push_back(
            readTable(mdb, r, damaged, tables.empty() ? said : std::string(), !jet3, warnings, records));
    if (jet3) {
        std::vector<int> pages;
        bool split = false;
        line("codepage\t" + choosePages(records, pages, split));
        for (size_t t = 0; t < requests.size(); ++t)
            print(requests[t], tables[t], pages, split);
    }
    line("fin");
    mdb_close(mdb);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
