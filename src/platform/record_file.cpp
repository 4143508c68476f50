/*
 * Reads and writes files of fixed-length records, each made of little-endian 16-bit words, through
 * Files::read and Files::replaceFile. Reads decode every record asked for, filling bytes past the
 * end with zeros. Writes either replace the file with the given records, or patch records in place
 * from a 1-based number and keep every other byte.
 */
#include "platform/record_file.h"

#include "platform/files.h"

#include <QByteArray>
#include <QtEndian>

namespace platform {
namespace {

constexpr int BadRecordNumber = 63;

Record decode(const QByteArray& bytes, qsizetype offset)
{
    Record record{};
    for (int w = 0; w < RecordWords; ++w) {
        // Record i starts at byte i*82, and word w of it lies at offset + 2w, low byte first.
        const qsizetype at = offset + 2 * w;
        // Bytes past the end of the data read as zero, so a short or empty file still yields full
        // records.
        const uchar lo = at < bytes.size() ? uchar(bytes[at]) : 0;
        const uchar hi = at + 1 < bytes.size() ? uchar(bytes[at + 1]) : 0;
        record[w] = qint16(quint16(lo | (hi << 8)));
    }
    return record;
}

void encode(const Record& record, char* out)
{
    for (int w = 0; w < RecordWords; ++w)
        qToLittleEndian<qint16>(record[w], out + 2 * w);
}

}  // namespace

Result<RecordsRead> readRecords(const QString& path, int count)
{
    Result<QByteArray> bytes = Files::read(path);
    if (!bytes.ok())
        return bytes.error();
    RecordsRead read;
    // Only whole records are counted: a 200-byte file holds 2, and its last 36 bytes are ignored.
    read.recordsInFile = int(bytes.value().size() / RecordBytes);
    for (int i = 0; i < count; ++i)
        read.records.push_back(decode(bytes.value(), qsizetype(i) * RecordBytes));
    return read;
}

Status writeRecords(const QString& path, const std::vector<Record>& records)
{
    QByteArray bytes(qsizetype(records.size()) * RecordBytes, Qt::Uninitialized);
    for (std::size_t i = 0; i < records.size(); ++i)
        encode(records[i], bytes.data() + i * RecordBytes);
    return Files::replaceFile(path, bytes);
}

Status writeRecord(const QString& path, int index, const Record& record)
{
    return writeRecords(path, index, std::vector<Record>{record});
}

Status writeRecords(const QString& path, int first, const std::vector<Record>& records)
{
    // Record numbers start at 1, so 0 or a negative number is refused with error 63.
    if (first < 1)
        return makeError(BadRecordNumber, QStringLiteral("Numéro d'enregistrement incorrect"));
    Result<QByteArray> old = Files::read(path);
    // A missing file counts as empty and is created. Any other read failure stops the write.
    if (!old.ok() && old.error().number != err::FileNotFound)
        return old.error();
    QByteArray bytes = old.ok() ? std::move(old).value() : QByteArray();
    // For first = 3 with one record, the offset is 164 and the end is 246. A 100-byte file is
    // padded with zeros to 246 before the record is written.
    const qsizetype offset = qsizetype(first - 1) * RecordBytes;
    const qsizetype end = offset + qsizetype(records.size()) * RecordBytes;
    if (bytes.size() < end)
        bytes.append(end - bytes.size(), '\0');
    for (std::size_t i = 0; i < records.size(); ++i)
        encode(records[i], bytes.data() + offset + qsizetype(i) * RecordBytes);
    return Files::replaceFile(path, bytes);
}

}  // namespace platform
