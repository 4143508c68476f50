#pragma once

// Fixed-length record files, as the configuration file is kept: records of
// 82 bytes, each 41 little-endian signed 16-bit words.

#include "platform/error.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

namespace platform {

constexpr int RecordWords = 41;
constexpr int RecordBytes = RecordWords * 2;

using Record = std::array<qint16, RecordWords>;

struct RecordsRead {
    std::vector<Record> records;  // as many as asked for
    int recordsInFile = 0;        // whole records the file really holds
};

// Reads `count` records. Bytes beyond the end of the file read as zeros, as
// they did for the old runtime. 53 when the file is missing.
Result<RecordsRead> readRecords(const QString& path, int count);

// Replaces the file whole with these records.
Status writeRecords(const QString& path, const std::vector<Record>& records);

// Replaces record `index` (from 1) and keeps every other byte of the file; a
// record past the end lengthens the file with zeros, a missing file is made.
Status writeRecord(const QString& path, int index, const Record& record);
// The same for the records from `first` on, in one replacement of the file.
Status writeRecords(const QString& path, int first, const std::vector<Record>& records);

}  // namespace platform
