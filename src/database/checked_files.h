#pragma once

// Database files found whole by SQLite's check, remembered with what tells
// their state, so that a file unchanged since is not read whole again: in
// this run, and at the next start when this run quit cleanly. Any difference
// checks the file again; so does a file the record does not name, one whose
// opening failed, and one SQLite found damaged since.
//
// A change that keeps every identifier (a byte the disk itself damaged, a
// write in the same clock tick as the check's look) is the one the record
// cannot see: the file opens unchecked, SQLite tells the damage when it
// reads that page, and the quit checks the file whole before its archive
// copy, whatever the record says.

#include "database/table_shapes.h"
#include "platform/error.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace platform {

// What tells that a file changed: its size, its modification and status
// change times (putting a time back moves the second), its identity on disk
// (a file put in its place by a copy or a rename is another), SQLite's change
// counter, moved by every commit; and a journal beside it, a transaction not
// over.
struct FileState {
    bool readable = false;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    quint64 device = 0;
    quint64 inode = 0;
    quint32 changeCounter = 0;
    bool journal = false;
    bool operator==(const FileState&) const = default;
};
FileState fileState(const QString& path);

// Whether the file was found whole in the very state it has now.
bool knownWhole(const QString& path);
// A check that began on the file in state `before` found it whole: kept when
// the file is still in that state, readable and without a journal. The file's
// times come from a clock that ticks every few milliseconds, and a write in
// the tick of its last one would keep them: a file written in the present
// tick is kept once the clock has ticked (waited for, a tick at most).
void foundWhole(const QString& path, const FileState& before);
// A file found whole in state `before`, changed since by one transaction of
// the program that committed and nothing else: still whole, as it stands now
// (SQLite writes whole pages and keeps its file consistent; only the disk
// damages it, which the record never sees). Its schema is read again at its
// next opening. A file not known whole in `before` stays unknown.
void wholeAfterOwnWrite(const QString& path, const FileState& before);
// What the schema of a file found whole said, kept with the state it was
// found in: any commit moves that state (the change counter), so while the
// file stays in it the shapes hold and an opening reads no schema. Null when
// the file is not in that state or no opening kept them.
std::shared_ptr<const TableShapes> knownShapes(const QString& path);
// Shapes read while the file was in state `read`: kept when that is the state
// it was found whole in and it is still in it.
void keepShapes(const QString& path, const FileState& read, std::shared_ptr<const TableShapes> shapes);
// Found damaged, or its opening failed: checked whole at its next opening.
void forgetChecked(const QString& path);
void forgetAllChecked();

// The record the program folder keeps between runs. Taken at the start: read,
// then removed, so that a run that does not quit cleanly leaves none and the
// next start checks every file; nothing of it is trusted when it cannot be
// removed, nor when any of it does not read.
void takeCheckedRecord(const QString& recordFile);
// Written at the end of a clean quit (beside the old one, then renamed over
// it): the files found whole that are still as they were found.
Status saveCheckedRecord(const QString& recordFile);

// The record's text for what is remembered now; and what a record's text
// holds, remembered in place of what was (nothing for a text that does not
// read whole). For the tests and the fuzz target.
QByteArray checkedRecordText();
bool readCheckedRecord(const QByteArray& text);

}  // namespace platform
