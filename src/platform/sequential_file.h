#pragma once

// The old runtime's sequential text files: one item per line, each line ended
// by CR LF, an integer as its digits, a text between double quotes. Text is
// Windows-1256 on disk.

#include "platform/error.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace platform {

class SequentialWriter {
public:
    void writeInteger(int value);
    // A text the format cannot carry (a double quote, a line break, a character
    // outside Windows-1256) is refused with 13; the refusal also makes save fail,
    // so a half-written file never reaches the disk.
    Status writeText(const QString& text);

    // The lines collected so far.
    const QByteArray& bytes() const { return bytes_; }
    // Replaces the file whole (Files::replaceFile).
    Status save(const QString& path) const;

private:
    QByteArray bytes_;
    std::optional<Error> refused_;
};

class SequentialReader {
public:
    // 53 when the file is missing.
    static Result<SequentialReader> open(const QString& path);
    // Items of a file content; lines may end in CR LF, or in CR or LF alone,
    // and a Ctrl-Z ends the content as it did for the old runtime.
    static SequentialReader fromBytes(const QByteArray& bytes);

    // A 16-bit integer: 6 when out of range, 13 when the line is no integer,
    // 62 past the last item. A blank line reads as 0. A refused item is
    // consumed all the same.
    Result<int> readInteger();
    // The text between the quotes, or the line without its outer blanks;
    // 62 past the last item.
    Result<QString> readText();
    bool atEnd() const;

private:
    std::vector<QByteArray> lines_;
    std::size_t next_ = 0;
};

}  // namespace platform
