/*
 * Gives each SQLite connection the collation that name columns use, plus two text tests, commence
 * and correspond, so that SQL orders and matches names as compareText, startsWithText and
 * matchesPattern do. The collation takes a byte path when both texts are ASCII and otherwise
 * decodes UTF-8 and defers to compareText.
 */
#include "database/sqlite_functions.h"

#include <sqlite3.h>

namespace platform {
namespace {

bool isAscii(const char* bytes, int length)
{
    for (int i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            return false;
    }
    return true;
}

int collate(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    const char* x = static_cast<const char*>(a);
    const char* y = static_cast<const char*>(b);
    // Both texts ASCII: a case-blind compare over the shared length, then the shorter text comes
    // first; "ab" against "ABc" ties over 2 bytes, so 2 - 3 gives -1.
    if (isAscii(x, lengthA) && isAscii(y, lengthB)) {
        const int n = std::min(lengthA, lengthB);
        const int r = sqlite3_strnicmp(x, y, n);
        if (r != 0)
            return r;
        return lengthA - lengthB;
    }
    // One byte at 0x80 or above in either text sends both through compareText.
    return compareText(QString::fromUtf8(x, lengthA), QString::fromUtf8(y, lengthB));
}

QString textOf(sqlite3_value* value)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
}

// A function of a text and what it is compared with: false when either is Null.
template <bool (*compare)(const QString&, const QString&)>
void textTest(sqlite3_context* context, int, sqlite3_value** args)
{
    // A Null on either side gives 0, not Null, so the test is simply false.
    if (sqlite3_value_type(args[0]) == SQLITE_NULL || sqlite3_value_type(args[1]) == SQLITE_NULL) {
        sqlite3_result_int(context, 0);
        return;
    }
    sqlite3_result_int(context, compare(textOf(args[0]), textOf(args[1])) ? 1 : 0);
}

}  // namespace

void registerFunctions(sqlite3* handle)
{
    sqlite3_create_collation_v2(handle, textCollation, SQLITE_UTF8, nullptr, collate, nullptr);
    sqlite3_create_function_v2(handle, "commence", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               textTest<startsWithText>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "correspond", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               textTest<matchesPattern>, nullptr, nullptr, nullptr);
}

}  // namespace platform
