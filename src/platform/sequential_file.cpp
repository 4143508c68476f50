/*
 * Writes and reads the one-item-per-line format. The writer appends each integer, or each quoted
 * Windows-1256 text, with CR LF to one buffer and remembers the first refusal, so save writes
 * nothing once any text was refused. The reader splits the whole content into lines at once, hands
 * them out in order through one cursor, and trims blanks before it parses each item.
 */
#include "platform/sequential_file.h"

#include "platform/codepage1256.h"
#include "platform/files.h"

namespace platform {
namespace {

const QByteArray lineEnd = QByteArrayLiteral("\r\n");

bool blank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArray trimmedBlanks(const QByteArray& line)
{
    qsizetype from = 0;
    qsizetype to = line.size();
    while (from < to && blank(line[from]))
        ++from;
    while (to > from && blank(line[to - 1]))
        --to;
    return line.mid(from, to - from);
}

}  // namespace

void SequentialWriter::writeInteger(int value)
{
    bytes_ += QByteArray::number(value) + lineEnd;
}

Status SequentialWriter::writeText(const QString& text)
{
    Error refusal;
    if (text.contains(QLatin1Char('"'))) {
        refusal = makeError(err::TypeMismatch,
                            QStringLiteral("Texte impossible à enregistrer : il contient un guillemet (\")"));
    } else if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))) {
        refusal = makeError(err::TypeMismatch,
                            QStringLiteral("Texte impossible à enregistrer : il contient un saut de ligne"));
    } else if (text.contains(QChar(char16_t(0x1A)))) {
        // The reader takes this character for the end of the file.
        refusal =
            makeError(err::TypeMismatch,
                      QStringLiteral("Texte impossible à enregistrer : il contient un caractère de contrôle"));
    } else {
        Result<QByteArray> encoded = cp1256Encode(text);
        if (encoded.ok()) {
            bytes_ += '"' + encoded.value() + '"' + lineEnd;
            return {};
        }
        refusal = encoded.error();
    }
    // Only the first refusal is kept: a later refused text still returns its own error, but save
    // reports the first one.
    if (!refused_)
        refused_ = refusal;
    return refusal;
}

Status SequentialWriter::save(const QString& path) const
{
    if (refused_)
        return *refused_;
    return Files::replaceFile(path, bytes_);
}

Result<SequentialReader> SequentialReader::open(const QString& path)
{
    Result<QByteArray> bytes = Files::read(path);
    if (!bytes.ok())
        return bytes.error();
    return fromBytes(bytes.value());
}

SequentialReader SequentialReader::fromBytes(const QByteArray& bytes)
{
    SequentialReader reader;
    // Everything after the first Ctrl-Z byte is dropped, including any further lines.
    const qsizetype eof = bytes.indexOf('\x1A');
    const QByteArray content = eof >= 0 ? bytes.left(eof) : bytes;
    if (content.isEmpty())
        return reader;
    // A line ends at CR LF, or at a CR or an LF alone: files saved by other
    // editors keep every line.
    qsizetype start = 0;
    while (start < content.size()) {
        qsizetype end = start;
        while (end < content.size() && content[end] != '\r' && content[end] != '\n')
            ++end;
        reader.lines_.push_back(content.mid(start, end - start));
        // A CR followed by LF is stepped over as one line end, and a lone CR or LF ends one line
        // each, so "a\n\nb" gives three items with an empty one in the middle, while a trailing
        // line end adds no empty item.
        if (end + 1 < content.size() && content[end] == '\r' && content[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return reader;
}

bool SequentialReader::atEnd() const
{
    return next_ >= lines_.size();
}

Result<int> SequentialReader::readInteger()
{
    if (atEnd())
        return makeError(err::InputPastEnd);
    const QByteArray item = trimmedBlanks(lines_[next_++]);
    if (item.isEmpty())
        return 0;  // an empty item reads as 0, as it did for the old runtime

    qsizetype i = 0;
    const bool negative = item[0] == '-';
    if (item[0] == '-' || item[0] == '+')
        ++i;
    // A sign on its own, such as "-", is no integer.
    if (i == item.size())
        return makeError(err::TypeMismatch);
    qint64 magnitude = 0;
    for (; i < item.size(); ++i) {
        const char c = item[i];
        if (c < '0' || c > '9')
            return makeError(err::TypeMismatch);
        // Digits stop adding once the magnitude passes 32768, so a long run of digits cannot
        // overflow qint64. For example, "-32768" reads, while "32768" or "99999" give Overflow.
        if (magnitude <= 32768)  // past that it overflows anyway
            magnitude = magnitude * 10 + (c - '0');
    }
    const qint64 value = negative ? -magnitude : magnitude;
    if (value < -32768 || value > 32767)
        return makeError(err::Overflow);
    return int(value);
}

Result<QString> SequentialReader::readText()
{
    if (atEnd())
        return makeError(err::InputPastEnd);
    const QByteArray item = trimmedBlanks(lines_[next_++]);
    if (!item.startsWith('"'))
        return cp1256Decode(item);
    // Without a closing quote, the rest of the line is taken. With one, anything after it is
    // ignored, so "ab"cd reads as ab.
    const qsizetype close = item.indexOf('"', 1);
    return cp1256Decode(close < 0 ? item.mid(1) : item.mid(1, close - 1));
}

}  // namespace platform
