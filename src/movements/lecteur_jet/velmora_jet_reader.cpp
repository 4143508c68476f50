// velmora-jet-reader FILE TABLE:field,field,... [TABLE:field,...]
//
// Reads tables of a Jet database file (the sister product's year files) with
// libmdb and prints the asked fields of every row, typed. It runs in a process
// of its own because libmdb dies on some damaged files: the program that starts
// it survives that, a time-out or a runaway output (movements/lecteur_jet.h).
// The file is opened read-only. Nothing here knows what the fields mean.
//
// Output, one record a line, fields separated by tabs:
//   velmora-jet 1                   first line
//   table NAME                      a table, as asked
//   fields NAME NAME ...            its fields, as asked
//   row VALUE VALUE ...             one a row, in the order of the fields
//   end COUNT                       the rows of the table
//   fin                             the whole output
// or, for a file that cannot be read, instead of what is left (exit code 3):
//   error file                      not a Jet file, or its catalogue unreadable
//   error table NAME                no such table
//   error field TABLE NAME          no such field
//   error damaged TABLE             a definition or a row that does not hold
// A value is N (Null), I and a decimal integer, R and a real, D and a date
// yyyy-mm-dd hh:mm:ss, or T and a text in UTF-8 where a backslash, a tab, a
// line feed and a carriage return are written \\, \t, \n and \r.

// glib first: mdbtools.h includes it inside its extern "C", where its C++ parts cannot stand.
#include <glib.h>
#include <mdbtools.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int ExitRefused = 3;

struct Request {
    std::string table;
    std::vector<std::string> fields;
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

std::string escaped(const char* text)
{
    std::string out;
    for (const char* p = text; *p; ++p) {
        switch (*p) {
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
            out += *p;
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

// Days since 30/12/1899 and the fraction of the day, within years 100 to 9999.
std::string date(double td)
{
    if (!std::isfinite(td) || td < 0.0 || td > 2958465.0)
        return "N";
    struct tm t = {};
    mdb_date_to_tm(td, &t);
    char buf[64];
    std::snprintf(buf, sizeof buf, "D%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}

// The value of one field of the row cracked on the current page.
std::string value(MdbHandle* mdb, MdbColumn* col, const MdbField& field, const std::string& table)
{
    const unsigned char* page = mdb->pg_buf;
    const int size = int(mdb->fmt->pg_size);
    if (col->col_type == MDB_BOOL)
        return field.is_null ? "I0" : "I1";
    if (field.is_null)
        return "N";
    if (field.start < 0 || field.siz < 0 || field.start + field.siz > size)
        refuse("damaged\t" + table);
    const auto width = [&](int n) {
        if (field.siz < n)
            refuse("damaged\t" + table);
    };
    switch (col->col_type) {
    case MDB_BYTE:
        width(1);
        return "I" + std::to_string(page[field.start]);
    case MDB_INT:
        width(2);
        return "I" + std::to_string(short(mdb_get_int16(mdb->pg_buf, field.start)));
    case MDB_LONGINT:
        width(4);
        return "I" + std::to_string(mdb_get_int32(mdb->pg_buf, field.start));
    case MDB_FLOAT:
        width(4);
        return real(mdb_get_single(mdb->pg_buf, field.start));
    case MDB_DOUBLE:
        width(8);
        return real(mdb_get_double(mdb->pg_buf, field.start));
    case MDB_DATETIME:
        width(8);
        return date(mdb_get_double(mdb->pg_buf, field.start));
    case MDB_TEXT: {
        // At most three bytes of UTF-8 for each byte of the field, and a margin.
        std::vector<char> text(size_t(field.siz) * 3 + 16, '\0');
        mdb_unicode2ascii(mdb, reinterpret_cast<const char*>(page) + field.start, size_t(field.siz), text.data(),
                          text.size() - 1);
        return "T" + escaped(text.data());
    }
    case MDB_MEMO:
    case MDB_MONEY:
    case MDB_NUMERIC: {
        char* text = mdb_col_to_string(mdb, mdb->pg_buf, field.start, col->col_type, field.siz);
        std::string out;
        if (col->col_type == MDB_MEMO)
            out = "T" + escaped(text ? text : "");
        else
            out = text ? real(std::strtod(text, nullptr)) : "N";
        g_free(text);
        return out;
    }
    default:
        return "N";  // binary, OLE: nothing the program reads
    }
}

void readTable(MdbHandle* mdb, const Request& request)
{
    MdbCatalogEntry* entry = nullptr;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (e->object_type == MDB_TABLE && g_ascii_strcasecmp(e->object_name, request.table.c_str()) == 0)
            entry = e;
    }
    if (!entry)
        refuse("table\t" + request.table);
    MdbTableDef* table = mdb_read_table(entry);
    if (!table || !mdb_read_columns(table) || table->num_cols == 0 || table->num_cols > 4096)
        refuse("damaged\t" + request.table);

    std::vector<int> columns;  // index in table->columns of each field asked
    std::string header = "fields";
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
        header += "\t" + name;
    }
    line("table\t" + request.table);
    line(header);

    std::vector<MdbField> fields(table->num_cols);
    long count = 0;
    mdb_rewind_table(table);
    while (mdb_fetch_row(table)) {
        // The row just fetched, cracked again for its Nulls, which the
        // library's bound texts do not tell from empty texts.
        int start = 0;
        size_t length = 0;
        if (table->cur_row == 0 || mdb_find_row(mdb, int(table->cur_row) - 1, &start, &length) != 0)
            refuse("damaged\t" + request.table);
        start &= 0x1fff;
        if (mdb_crack_row(table, start, length, fields.data()) < 0)
            refuse("damaged\t" + request.table);
        std::string row = "row";
        for (int c : columns) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
            row += "\t" + value(mdb, col, fields[size_t(c)], request.table);
        }
        line(row);
        ++count;
    }
    line("end\t" + std::to_string(count));
    mdb_free_tabledef(table);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs("usage: velmora-jet-reader FILE TABLE:field,field,... [TABLE:...]\n", stderr);
        return 2;
    }
    std::vector<Request> requests;
    for (int i = 2; i < argc; ++i) {
        const std::string spec = argv[i];
        const size_t colon = spec.find(':');
        if (colon == std::string::npos || colon == 0) {
            std::fprintf(stderr, "velmora-jet-reader: bad table: %s\n", argv[i]);
            return 2;
        }
        Request r{spec.substr(0, colon), {}};
        std::string rest = spec.substr(colon + 1);
        size_t at = 0;
        while (at <= rest.size()) {
            const size_t comma = rest.find(',', at);
            const std::string f = rest.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
            if (!f.empty())
                r.fields.push_back(f);
            if (comma == std::string::npos)
                break;
            at = comma + 1;
        }
        requests.push_back(r);
    }

    // Jet 3 files do not say truly in which code page their texts are: the
    // sister product's are Windows-1256, whatever their header names.
    setenv("MDB_JET3_CHARSET", "CP1256", 1);
    unsetenv("MDB_ICONV");

    line("velmora-jet 1");
    MdbHandle* mdb = mdb_open(argv[1], MDB_NOFLAGS);
    if (!mdb)
        refuse("file");
    if (!mdb_read_catalog(mdb, MDB_TABLE))
        refuse("file");
    for (const Request& r : requests)
        readTable(mdb, r);
    line("fin");
    mdb_close(mdb);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
