#include "platform/sqlite_functions.h"

#include <sqlite3.h>

namespace platform {
namespace {

// Letters without their accents, in small letters, the joined letters as
// their two: the primary sort key.
QString plainKey(const QString& text)
{
    QString key;
    key.reserve(text.size());
    const QString decomposed = text.normalized(QString::NormalizationForm_D).toCaseFolded();
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c == QChar(0x153))
            key.append(QLatin1String("oe"));
        else if (c == QChar(0xE6))
            key.append(QLatin1String("ae"));
        else
            key.append(c);
    }
    return key;
}

// Small letters in their composed form: the secondary key, and the prefix search's.
QString foldedKey(const QString& text)
{
    return composed(text).toCaseFolded();
}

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
    if (isAscii(x, lengthA) && isAscii(y, lengthB)) {
        const int n = std::min(lengthA, lengthB);
        const int r = sqlite3_strnicmp(x, y, n);
        if (r != 0)
            return r;
        return lengthA - lengthB;
    }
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
    if (sqlite3_value_type(args[0]) == SQLITE_NULL || sqlite3_value_type(args[1]) == SQLITE_NULL) {
        sqlite3_result_int(context, 0);
        return;
    }
    sqlite3_result_int(context, compare(textOf(args[0]), textOf(args[1])) ? 1 : 0);
}

}  // namespace

int compareText(const QString& a, const QString& b)
{
    const int primary = QString::compare(plainKey(a), plainKey(b), Qt::CaseSensitive);
    if (primary != 0)
        return primary;
    // Same letters: the accents decide the order; case never does.
    return QString::compare(foldedKey(a), foldedKey(b), Qt::CaseSensitive);
}

bool startsWithText(const QString& text, const QString& prefix)
{
    return foldedKey(text).startsWith(foldedKey(prefix));
}

bool wildcardMatch(QStringView text, QStringView pattern)
{
    // The last "*" met and where its run ends: a mismatch after it lets that
    // run take one character more and tries again, without recursion.
    qsizetype t = 0, p = 0, star = -1, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == text[t])) {
            ++t;
            ++p;
        } else if (star >= 0) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

bool matchesPattern(const QString& text, const QString& pattern)
{
    return wildcardMatch(foldedKey(text), foldedKey(pattern));
}

QString composed(const QString& text)
{
    // Below the combining marks nothing composes: most names go as they are.
    for (const QChar c : text) {
        if (c.unicode() >= 0x300)
            return text.normalized(QString::NormalizationForm_C);
    }
    return text;
}

void registerFunctions(sqlite3* handle)
{
    sqlite3_create_collation_v2(handle, textCollation, SQLITE_UTF8, nullptr, collate, nullptr);
    sqlite3_create_function_v2(handle, "commence", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               textTest<startsWithText>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "correspond", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               textTest<matchesPattern>, nullptr, nullptr, nullptr);
}

}  // namespace platform
