/*
 * Converts between Windows-1256 bytes and Qt characters in both directions. Decoding never fails,
 * because each of the 256 byte values has a character. Encoding looks each character up in a
 * reverse table, built once on first use from the same 128-entry upper half. It fails on the first
 * character the table lacks.
 */
#include "platform/codepage1256.h"

#include <QHash>

namespace platform {
namespace {

// Windows-1256, bytes 0x80 to 0xFF. Bytes below 0x80 are ASCII.
constexpr char16_t upperHalf[128] = {
    0x20AC, 0x067E, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0679, 0x2039, 0x0152,
    0x0686, 0x0698, 0x0688, 0x06AF, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x06A9, 0x2122,
    0x0691, 0x203A, 0x0153, 0x200C, 0x200D, 0x06BA, 0x00A0, 0x060C, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x06BE, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x061B, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x061F, 0x06C1,
    0x0621, 0x0622, 0x0623, 0x0624, 0x0625, 0x0626, 0x0627, 0x0628, 0x0629, 0x062A, 0x062B, 0x062C, 0x062D,
    0x062E, 0x062F, 0x0630, 0x0631, 0x0632, 0x0633, 0x0634, 0x0635, 0x0636, 0x00D7, 0x0637, 0x0638, 0x0639,
    0x063A, 0x0640, 0x0641, 0x0642, 0x0643, 0x00E0, 0x0644, 0x00E2, 0x0645, 0x0646, 0x0647, 0x0648, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x0649, 0x064A, 0x00EE, 0x00EF, 0x064B, 0x064C, 0x064D, 0x064E, 0x00F4,
    0x064F, 0x0650, 0x00F7, 0x0651, 0x00F9, 0x0652, 0x00FB, 0x00FC, 0x200E, 0x200F, 0x06D2,
};

// The table is a function-local static, so it is filled on first call only, and C++ makes that
// first initialisation happen once even across threads.
const QHash<char16_t, uchar>& reverseTable()
{
    static const QHash<char16_t, uchar> table = [] {
        QHash<char16_t, uchar> t;
        for (int i = 0; i < 128; ++i)
            t.insert(upperHalf[i], uchar(0x80 + i));
        return t;
    }();
    return table;
}

}  // namespace

QChar cp1256ToChar(uchar byte)
{
    // A byte under 0x80 is its own code point: 0x41 gives U+0041. Any other byte indexes the table
    // from zero, so 0x80 reads upperHalf[0].
    return byte < 0x80 ? QChar(char16_t(byte)) : QChar(upperHalf[byte - 0x80]);
}

int cp1256FromChar(QChar c)
{
    const char16_t u = c.unicode();
    // ASCII skips the table: 'A' returns 65 at once.
    if (u < 0x80)
        return u;
    const auto& table = reverseTable();
    const auto it = table.constFind(u);
    // Anything outside the table, including a surrogate half, comes back as -1.
    return it == table.constEnd() ? -1 : int(it.value());
}

bool cp1256CanHold(QChar c)
{
    return cp1256FromChar(c) >= 0;
}

int cp1256FirstUnholdable(const QString& text)
{
    // The index counts UTF-16 units, as QString::at does.
    for (int i = 0; i < text.size(); ++i) {
        if (!cp1256CanHold(text.at(i)))
            return i;
    }
    return -1;
}

QString cp1256Decode(const QByteArray& bytes)
{
    QString text;
    // Each byte yields exactly one QChar, so the size is known in advance.
    text.reserve(bytes.size());
    // Casting to uchar keeps bytes from 0x80 upward from turning negative before the lookup.
    for (const char b : bytes)
        text.append(cp1256ToChar(uchar(b)));
    return text;
}

Result<QByteArray> cp1256Encode(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const int code = cp1256FromChar(c);
        // The first character that cannot be held stops the encoding, and the message names that
        // character. No partial bytes are returned.
        if (code < 0)
            return makeError(err::TypeMismatch, QStringLiteral("Caractère impossible à enregistrer : ") + c);
        // The code is always 0 to 255 here, so it fits in one byte.
        bytes.append(char(code));
    }
    return bytes;
}

}  // namespace platform
