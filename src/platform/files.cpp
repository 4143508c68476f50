/*
 * Carries out the program's file operations with POSIX calls and turns each system failure into a
 * runtime error number through errorFromErrno. Every write of file content goes through
 * Replacement, which fills a hidden temporary file in the target's folder, syncs it, renames it
 * over the target and then syncs the folder. The operations that read, create, rename or remove
 * files first ask the process-wide fault injector, which can fail them before anything is touched.
 * Those that create or rename a path then tell the write observer. The lock and open checks read
 * /proc and never open the file.
 */
#include "platform/files.h"

#include "platform/program_folder.h"
#include "platform/text_compare.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <functional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <cerrno>

namespace platform {
namespace {

// One injector is shared by the whole process and is built on first use. setFaultInjector assigns
// it, and an empty function means no injector is installed.
FaultInjector& faultInjector()
{
    static FaultInjector injector;
    return injector;
}

// With no injector installed this gives no error, so every operation runs normally.
std::optional<Error> injected(FileOp op, const QString& path)
{
    const FaultInjector& injector = faultInjector();
    return injector ? injector(op, path) : std::nullopt;
}

WriteObserver& writeObserver()
{
    static WriteObserver observer;
    return observer;
}

// Called before the change is made, and only when an observer is set.
void writing(FileOp op, const QString& path)
{
    if (const WriteObserver& observer = writeObserver())
        observer(op, path);
}

// Encodes through Qt's file-name encoding, so the POSIX calls see the same bytes that QFile would
// use.
QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

bool statOf(const QString& path, struct stat& st)
{
    return ::stat(native(path).constData(), &st) == 0;
}

// Does not follow a final symbolic link, so remove and rename judge the link itself rather than
// what it points to.
bool lstatOf(const QString& path, struct stat& st)
{
    return ::lstat(native(path).constData(), &st) == 0;
}

bool isFolder(const QString& path)
{
    struct stat st;
    return statOf(path, st) && S_ISDIR(st.st_mode);
}

// Only the owner's write bit counts. Group and other bits, and the rights of the effective user,
// play no part.
bool readOnly(const struct stat& st)
{
    return (st.st_mode & S_IWUSR) == 0;
}

// Excludes "." and "..", so a path that ends in either is not taken as hidden.
bool hiddenName(const QString& name)
{
    return name.startsWith(QLatin1Char('.')) && name != QLatin1String(".") && name != QLatin1String("..");
}

bool hasPattern(const QString& name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// Closes a descriptor on every way out.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Hands the descriptor back without closing it and leaves this Fd empty, so its destructor
    // does nothing.
    int release() { return std::exchange(fd_, -1); }
    // Closes any descriptor held before taking the new one; the default argument just closes.
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// Opens a file for reading into `in`; a folder is refused as the old runtime did.
Status openForReading(const QString& path, Fd& in, struct stat& st);

// Loops because write may take fewer bytes than asked for. An interrupted call is retried, and a
// size of 0 succeeds without any call.
Status writeAll(int fd, const char* data, qint64 size, const QString& path)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Files::errorFromErrno(errno, path);
        }
        data += n;
        size -= n;
    }
    return {};
}

// A folder that cannot be opened is skipped without error.
void syncFolder(const QString& folder)
{
    // Makes the rename itself durable; a failure here loses nothing already written.
    Fd dir(::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

// A new content for `target`, written under a temporary name in the same
// folder and renamed over the target once it is on disk.
class Replacement {
public:
    // The descriptor is closed first. The temporary file is then unlinked on any path that did not
    // reach a successful rename, so a failed begin, write or commit leaves no stray file behind.
    ~Replacement()
    {
        fd_.reset();
        if (!committed_ && !temp_.isEmpty())
            ::unlink(native(temp_).constData());
    }

    Status begin(const QString& path)
    {
        target_ = path;
        // Replace what a link points at, not the link.
        const QFileInfo info(path);
        // A dangling link has no canonical path, so the link itself stays the target and is
        // replaced by a plain file.
        if (info.isSymLink() && !info.canonicalFilePath().isEmpty())
            target_ = info.canonicalFilePath();

        struct stat st;
        mode_t mode = 0666;
        bool keepMode = false;
        // An existing folder gives 75 and an existing read-only file gives 70. Otherwise the
        // file's permission bits are kept. A missing target is created fresh, and any other stat
        // failure is mapped to its error.
        if (statOf(target_, st)) {
            if (S_ISDIR(st.st_mode))
                return makeError(err::PathFileAccess);
            if (readOnly(st))
                return makeError(err::PermissionDenied);
            mode = st.st_mode & 07777;
            keepMode = true;
        } else if (errno != ENOENT) {
            return Files::errorFromErrno(errno, target_);
        }

        const QFileInfo targetInfo(target_);
        folder_ = targetInfo.absolutePath();
        // Tries up to 100 random hexadecimal suffixes. O_EXCL fails with EEXIST when a name is
        // taken, and the next suffix is tried. If every attempt collides, the result is 75. The
        // temporary file stays in the target's folder so that the rename stays within one file
        // system.
        for (int attempt = 0; attempt < 100; ++attempt) {
            temp_ = folder_ + QLatin1String("/.") + targetInfo.fileName() + QLatin1String(".tmp") +
                    QString::number(QRandomGenerator::global()->generate(), 16);
            const int fd =
                ::open(native(temp_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, keepMode ? 0600 : mode);
            if (fd >= 0) {
                fd_.reset(fd);
                if (keepMode)
                    ::fchmod(fd, mode);  // the umask must not change an existing file's mode
                return {};
            }
            if (errno != EEXIST) {
                const int e = errno;
                // Cleared so the destructor does not unlink a name this call never created.
                temp_.clear();
                return Files::errorFromErrno(e, target_);
            }
        }
        temp_.clear();
        return makeError(err::PathFileAccess);
    }

    Status write(const char* data, qint64 size) { return writeAll(fd_.get(), data, size, target_); }

    // Must come after the last write, since a later write would reset the modification time. A
    // failure of futimens is ignored.
    void keepTimesOf(const struct stat& source)
    {
        const struct timespec times[2] = {source.st_atim, source.st_mtim};
        ::futimens(fd_.get(), times);
    }

    // Sync, close, rename, then sync the folder. The rename happens only once the data is durable,
    // so the target is either the old content or the whole new one. committed_ is set only after
    // the rename succeeds. A close interrupted by a signal is treated as done.
    Status commit()
    {
        if (::fsync(fd_.get()) != 0)
            return Files::errorFromErrno(errno, target_);
        if (::close(fd_.release()) != 0 && errno != EINTR)
            return Files::errorFromErrno(errno, target_);
        // The new content whole beside the file, about to take its place.
        writing(FileOp::Rename, target_);
        if (::rename(native(temp_).constData(), native(target_).constData()) != 0)
            return Files::errorFromErrno(errno, target_);
        committed_ = true;
        syncFolder(folder_);
        return {};
    }

private:
    QString target_;
    QString folder_;
    QString temp_;
    Fd fd_;
    bool committed_ = false;
};

// stat follows links, so a dangling link never qualifies. A hidden name needs the Hidden bit and a
// folder needs the Folder bit; any other entry qualifies.
bool qualifies(const QString& path, const QString& name, int attributes)
{
    struct stat st;
    if (!statOf(path, st))
        return false;
    if (hiddenName(name) && !(attributes & attr::Hidden))
        return false;
    if (S_ISDIR(st.st_mode))
        return (attributes & attr::Folder) != 0;
    return true;
}

// Ties of case are broken by a case-sensitive comparison, so "A" sorts before "a" and the order is
// stable.
bool lessWithoutCase(const QString& a, const QString& b)
{
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

// Both sides are case-folded first, so "*.TXT" matches "notes.txt".
bool globMatch(QStringView name, QStringView pattern)
{
    return wildcardMatch(name.toString().toCaseFolded(), pattern.toString().toCaseFolded());
}

}  // namespace

// A missing path gives 53 when its parent folder exists and 76 otherwise. For example,
// "/tmp/x.txt" with /tmp present gives 53, while "/none/x.txt" gives 76.
Error Files::errorFromErrno(int errnum, const QString& path)
{
    switch (errnum) {
    case ENOENT:
        return makeError(isFolder(QFileInfo(path).absolutePath()) ? err::FileNotFound : err::PathNotFound);
    case ENOTDIR:
        return makeError(err::PathNotFound);
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EBUSY:
        return makeError(err::PermissionDenied);
    case ENOSPC:
    case EDQUOT:
        return makeError(err::DiskFull);
    case EEXIST:
        return makeError(err::FileExists);
    default:
        return makeError(err::PathFileAccess);
    }
}

namespace {

// The locks of other processes on the file, from the system's table: each
// lock's first and last byte (-1: to the end of the file).
bool otherProcessLocks(const QString& path, const std::function<bool(qint64, qint64)>& covers)
{
    // A file that cannot be stat'd, or an unreadable /proc/locks, counts as not locked.
    struct stat st;
    if (!statOf(path, st))
        return false;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    // "1: POSIX  ADVISORY  WRITE 1234 08:01:5678 0 EOF"; a waiting lock reads "1: -> POSIX ...".
    const QByteArray device = QByteArray::number(major(st.st_dev), 16).rightJustified(2, '0') + ':' +
                              QByteArray::number(minor(st.st_dev), 16).rightJustified(2, '0') + ':' +
                              QByteArray::number(qulonglong(st.st_ino));
    // Lines from this process are skipped. A lock still waiting counts just like one that is held.
    const QByteArray self = QByteArray::number(::getpid());
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        // For the sample line, at is 1. The pid is field 4, the major:minor:inode key is field 5,
        // the start is field 6 and the end is field 7, where "EOF" gives -1.
        const qsizetype at = f.value(1) == "->" ? 2 : 1;
        if (f.size() >= at + 5 && f.at(at + 4) == device && f.at(at + 3) != self &&
            covers(f.value(at + 5).toLongLong(), f.value(at + 6) == "EOF" ? -1 : f.value(at + 6).toLongLong()))
            return true;
    }
    return false;
}

}  // namespace

// AT_EACCESS checks the effective ids. Write and search rights on a folder are both needed to
// create or remove its entries.
bool Files::folderWritable(const QString& folder)
{
    // The effective user's rights, as the system applies them to a write.
    return ::faccessat(AT_FDCWD, native(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool Files::lockedByAnotherProcess(const QString& path)
{
    return otherProcessLocks(path, [](qint64, qint64) { return true; });
}

// For example, a lock from 100 to 100 covers offset 100 but not offset 101, and a lock from 0 to
// EOF covers every offset.
bool Files::byteLockedByAnotherProcess(const QString& path, qint64 offset)
{
    return otherProcessLocks(
        path, [offset](qint64 first, qint64 last) { return first <= offset && (last < 0 || offset <= last); });
}

// A missing file has no canonical path and gives false. Each other process's /proc/<pid>/fd links
// are compared with the path. A fd folder this account cannot read lists nothing, so that process
// is not seen.
bool Files::openInAnotherProcess(const QString& path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty())
        return false;
    const QString self = QString::number(::getpid());
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (pid == self || pid.isEmpty() || !pid.at(0).isDigit())
            continue;
        const QDir fds(proc.filePath(pid + QStringLiteral("/fd")));
        for (const QString& fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
            if (QFile::symLinkTarget(fds.filePath(fd)) == target)
                return true;
        }
    }
    return false;
}

void Files::setFaultInjector(FaultInjector injector)
{
    faultInjector() = std::move(injector);
}

void Files::setWriteObserver(WriteObserver observer)
{
    writeObserver() = std::move(observer);
}

// For example, "/home/u/.profile" with the owner's write bit cleared gives 32 | 1 | 2 = 35.
// cleanPath drops a trailing slash, so "dir/.cache/" still shows as hidden.
Result<int> Files::attributes(const QString& path)
{
    struct stat st;
    if (!statOf(path, st))
        return errorFromErrno(errno, path);
    int attributes = S_ISDIR(st.st_mode) ? attr::Folder : attr::Archive | (readOnly(st) ? attr::ReadOnly : 0);
    if (hiddenName(QFileInfo(QDir::cleanPath(path)).fileName()))
        attributes |= attr::Hidden;
    return attributes;
}

// For example, mode 0644 with ReadOnly becomes 0444, and 0444 without ReadOnly becomes 0644. chmod
// is skipped when nothing changes.
Status Files::setAttributes(const QString& path, int attributes)
{
    struct stat st;
    if (!statOf(path, st))
        return errorFromErrno(errno, path);
    if (S_ISDIR(st.st_mode))
        return {};
    const mode_t mode = st.st_mode & 07777;
    const mode_t wanted = (attributes & attr::ReadOnly) ? mode & ~mode_t(S_IWUSR) : mode | S_IWUSR;
    if (wanted != mode && ::chmod(native(path).constData(), wanted) != 0)
        return errorFromErrno(errno, path);
    return {};
}

// An empty path gives false. A name without wildcards is resolved through findName. A pattern is
// tested against every entry of the folder, hidden ones included, and the search stops at the
// first entry that both matches and qualifies.
bool Files::exists(const QString& path, int attributes)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(QDir::cleanPath(path));
    const QString name = info.fileName();
    // A cleaned path with no last name, such as "/", is judged as the folder itself.
    if (name.isEmpty())
        return qualifies(info.filePath(), name, attributes);
    const QString folder = info.path();
    if (!hasPattern(name))
        return qualifies(findName(folder, name), name, attributes);

    QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    std::sort(entries.begin(), entries.end(), lessWithoutCase);
    const QDir dir(folder);
    return std::any_of(entries.cbegin(), entries.cend(), [&](const QString& entry) {
        return matches(entry, name) && qualifies(dir.filePath(entry), entry, attributes);
    });
}

namespace {

// On failure, `in` may still hold the descriptor, and the caller's Fd closes it. fstat is run on
// the opened descriptor, so the file that is checked is the one that is read.
Status openForReading(const QString& path, Fd& in, struct stat& st)
{
    in.reset(::open(native(path).constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        return Files::errorFromErrno(errno, path);
    if (::fstat(in.get(), &st) != 0)
        return Files::errorFromErrno(errno, path);
    if (S_ISDIR(st.st_mode))
        return makeError(err::PathFileAccess);
    return {};
}

// Reads a file to its end, handing each chunk on.
Status readChunks(const Fd& in, const QString& path, const std::function<Status(const char*, ssize_t)>& take)
{
    // One 64 KiB buffer is reused for every chunk. `take` sees only chunks that are not empty, and
    // a failing `take` stops the reading and passes its status on.
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer.data(), size_t(buffer.size()));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Files::errorFromErrno(errno, path);
        }
        if (n == 0)
            return {};
        if (Status s = take(buffer.constData(), n); !s.ok())
            return s;
    }
}

}  // namespace

// The injector is asked about `from` and then about `to` before anything is touched. The observer
// hears of `to` before the source is even opened. Replacement resolves a link at `to`, keeps its
// mode, and gives 70 for a read-only target.
Status Files::copy(const QString& from, const QString& to)
{
    if (auto e = injected(FileOp::Copy, from))
        return *e;
    if (auto e = injected(FileOp::Copy, to))
        return *e;
    writing(FileOp::Copy, to);

    Fd in;
    struct stat source;
    if (Status s = openForReading(from, in, source); !s.ok())
        return s;

    Replacement out;
    if (Status s = out.begin(to); !s.ok())
        return s;
    if (Status s = readChunks(in, from, [&out](const char* data, ssize_t n) { return out.write(data, n); });
        !s.ok())
        return s;
    out.keepTimesOf(source);  // the copy keeps the date of its source
    return out.commit();
}

// Because lstat is used, a link is removed rather than its target. A link to a read-only file can
// still be removed, while a folder or a read-only regular file gives 75.
Status Files::remove(const QString& path)
{
    if (auto e = injected(FileOp::Remove, path))
        return *e;
    struct stat st;
    if (!lstatOf(path, st))
        return errorFromErrno(errno, path);
    if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && readOnly(st)))
        return makeError(err::PathFileAccess);
    if (::unlink(native(path).constData()) != 0)
        return errorFromErrno(errno, path);
    return {};
}

namespace {

// The source is checked with lstat, so a dangling link can still be renamed. Without `over`, any
// existing `to` gives 58, even a dangling link. A failed rename is mapped against `to`.
Status renameFile(const QString& from, const QString& to, bool over)
{
    if (auto e = injected(FileOp::Rename, from))
        return *e;
    if (auto e = injected(FileOp::Rename, to))
        return *e;
    writing(FileOp::Rename, to);
    struct stat st;
    if (!lstatOf(from, st))
        return Files::errorFromErrno(errno, from);
    if (!over && lstatOf(to, st))
        return makeError(err::FileExists);
    if (::rename(native(from).constData(), native(to).constData()) != 0)
        return Files::errorFromErrno(errno, to);
    if (over)
        syncFolder(QFileInfo(to).absolutePath());
    return {};
}

}  // namespace

Status Files::rename(const QString& from, const QString& to)
{
    return renameFile(from, to, false);
}

Status Files::renameOver(const QString& from, const QString& to)
{
    return renameFile(from, to, true);
}

// The mode 0777 is masked by the umask. An existing path gives 75 here rather than the 58 that
// errorFromErrno would give.
Status Files::makeFolder(const QString& path)
{
    if (auto e = injected(FileOp::MakeFolder, path))
        return *e;
    writing(FileOp::MakeFolder, path);
    if (::mkdir(native(path).constData(), 0777) != 0)
        return errno == EEXIST ? makeError(err::PathFileAccess) : errorFromErrno(errno, path);
    return {};
}

// An empty pattern matches every name. For example, "abc" against "abc.*" first fails the glob,
// then matches "abc" once the ".*" is chopped.
bool Files::matches(const QString& name, const QString& pattern)
{
    if (pattern.isEmpty())
        return true;
    if (globMatch(name, pattern))
        return true;
    // "*.*" finds every name and "abc.*" finds "abc", as on the old system.
    return pattern.endsWith(QLatin1String(".*")) && globMatch(name, QStringView(pattern).chopped(2));
}

// QDir::Files leaves out folders, and hidden names are dropped even when they match.
QStringList Files::list(const QString& folder, const QString& pattern)
{
    const QStringList entries = QDir(folder).entryList(QDir::Files, QDir::NoSort);
    QStringList names;
    for (const QString& entry : entries) {
        if (!hiddenName(entry) && matches(entry, pattern))
            names.append(entry);
    }
    std::sort(names.begin(), names.end(), lessWithoutCase);
    return names;
}

// A folder gives 75. The bytes grow chunk by chunk until the end of the file.
Result<QByteArray> Files::read(const QString& path)
{
    if (auto e = injected(FileOp::Read, path))
        return *e;
    Fd in;
    struct stat st;
    if (Status s = openForReading(path, in, st); !s.ok())
        return s.error();

    QByteArray bytes;
    if (Status s = readChunks(in, path,
                              [&bytes](const char* data, ssize_t n) {
                                  bytes.append(data, n);
                                  return Status();
                              });
        !s.ok())
        return s.error();
    return bytes;
}

// The observer hears of `path` here, before begin. commit tells it again as a Rename of the
// resolved target.
Status Files::replaceFile(const QString& path, const QByteArray& bytes)
{
    if (auto e = injected(FileOp::Write, path))
        return *e;
    writing(FileOp::Write, path);
    Replacement out;
    if (Status s = out.begin(path); !s.ok())
        return s;
    if (Status s = out.write(bytes.constData(), bytes.size()); !s.ok())
        return s;
    return out.commit();
}

}  // namespace platform
