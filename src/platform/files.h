#pragma once

// The file operations of the program, failing with the old runtime's error
// numbers (53 not found, 76 path not found, 70 permission denied, 58 already
// exists, 61 disk full, 75 anything else) so the procedures can test them.

#include "platform/error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace platform {

// File attributes as the old runtime reported them.
namespace attr {
constexpr int Normal = 0;
constexpr int ReadOnly = 1;
constexpr int Hidden = 2;
constexpr int Folder = 16;
constexpr int Archive = 32;
}  // namespace attr

enum class FileOp { Copy, Remove, Rename, MakeFolder, Write, Read };

// Consulted at the start of an operation; an error makes it fail unchanged.
using FaultInjector = std::function<std::optional<Error>(FileOp op, const QString& path)>;
// Told the path an operation is about to create or change: a copy's target,
// a rename's new name, a replaced file, a new folder (a removal is no write);
// a copy or a replacement tells it again once its new content is whole
// beside the file, before it takes the file's place.
using WriteObserver = std::function<void(FileOp op, const QString& written)>;

class Files {
public:
    // 16 for a folder; 32 for a file, plus 1 when read-only; plus 2 when the
    // name starts with ".".
    static Result<int> attributes(const QString& path);
    // Only the read-only bit acts: it takes away or gives back the owner's
    // write permission of a file. Folders are left as they are.
    static Status setAttributes(const QString& path, int attributes);

    // With 0: files (read-only ones too), not hidden ones, not folders; 2 adds
    // hidden entries, 16 adds folders. The name is matched without regard to
    // case; "*" and "?" in the name match the first fitting entry.
    static bool exists(const QString& path, int attributes = attr::Normal);

    // Replaces an existing target only once the copy is complete on disk;
    // 70 when the target is read-only. The injector is asked for both paths.
    static Status copy(const QString& from, const QString& to);
    // 75 for a read-only file or a folder, as the old runtime refused them.
    static Status remove(const QString& path);
    // 58 when the target exists. The injector is asked for both paths.
    static Status rename(const QString& from, const QString& to);
    // Puts `from` in the place of `to` in one step: `to` is either the old file
    // or the new one, never missing or short. The folder is synced after.
    static Status renameOver(const QString& from, const QString& to);
    // 75 when it exists already.
    static Status makeFolder(const QString& path);

    // Names of the visible files of `folder` matching `pattern` ("*", "?"),
    // without regard to case, sorted without regard to case.
    static QStringList list(const QString& folder, const QString& pattern);
    static bool matches(const QString& name, const QString& pattern);

    // The whole content of a file.
    static Result<QByteArray> read(const QString& path);
    // Writes beside the file, syncs, then renames over it: the old file stays
    // whole until the new one is complete. 70 when the file is read-only.
    static Status replaceFile(const QString& path, const QByteArray& bytes);

    // Whether another process holds a lock on the file (as SQLite locks a
    // database while it writes it), or has it open. Both are read from the
    // system's tables: the file itself is never opened, since closing a
    // descriptor of it would drop the locks this process holds on it.
    static bool lockedByAnotherProcess(const QString& path);
    static bool openInAnotherProcess(const QString& path);
    // Whether this account may make and remove files in the folder.
    static bool folderWritable(const QString& folder);
    // Whether another process holds a lock that covers the byte at `offset`
    // (SQLite's write transaction holds the byte after its pending byte).
    static bool byteLockedByAnotherProcess(const QString& path, qint64 offset);

    // The runtime's error for a system error number met on `path`.
    static Error errorFromErrno(int errnum, const QString& path);

    // Tests only; an empty function removes it.
    static void setFaultInjector(FaultInjector injector);
    static void setWriteObserver(WriteObserver observer);
};

// Installs an injector for the life of a scope.
class ScopedFaultInjector {
public:
    explicit ScopedFaultInjector(FaultInjector injector) { Files::setFaultInjector(std::move(injector)); }
    ~ScopedFaultInjector() { Files::setFaultInjector({}); }
    ScopedFaultInjector(const ScopedFaultInjector&) = delete;
    ScopedFaultInjector& operator=(const ScopedFaultInjector&) = delete;
};

}  // namespace platform
