#include "database/checked_files.h"

#include "database/database.h"
#include "platform/files.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>

#include <algorithm>
#include <mutex>
#include <optional>
#include <type_traits>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace platform {
namespace {

// Taken by the engine on any thread that meets a damaged file.
std::mutex lock;

// A file found whole, in the state it was found in, and what its schema
// said in that state once an opening read it.
struct Found {
    FileState state;
    std::shared_ptr<const TableShapes> shapes;
};

QHash<QString, Found>& remembered()
{
    static QHash<QString, Found> files;
    return files;
}

QString key(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

bool trustworthy(const FileState& s)
{
    return s.readable && !s.journal;
}

qint64 coarseNow()
{
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

constexpr char header[] = "velmora-fichiers-verifies 1";

// One line a file: size, times, device, inode, change counter, then the path to the line's end.
QByteArray line(const QString& path, const FileState& s)
{
    return QByteArray::number(s.size) + ' ' + QByteArray::number(s.modifiedNs) + ' ' +
           QByteArray::number(s.changedNs) + ' ' + QByteArray::number(s.device) + ' ' +
           QByteArray::number(s.inode) + ' ' + QByteArray::number(s.changeCounter) + ' ' + path.toUtf8() + '\n';
}

template <class T>
bool number(const QByteArray& field, T& out)
{
    bool ok = false;
    if constexpr (std::is_signed_v<T>)
        out = T(field.toLongLong(&ok));
    else
        out = T(field.toULongLong(&ok));
    // Only the form line() writes: no sign, blank or leading zero of its own.
    return ok && !field.isEmpty() && field == QByteArray::number(out);
}

}  // namespace

FileState fileState(const QString& path)
{
    FileState f;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return f;
    struct stat st {};
    unsigned char counter[4] = {};
    f.readable = ::fstat(fd, &st) == 0 && ::pread(fd, counter, sizeof counter, 24) == sizeof counter;
    ::close(fd);
    f.size = st.st_size;
    f.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    f.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    f.device = st.st_dev;
    f.inode = st.st_ino;
    f.changeCounter =
        quint32(counter[0]) << 24 | quint32(counter[1]) << 16 | quint32(counter[2]) << 8 | counter[3];
    f.journal = QFileInfo::exists(journalOf(path));
    return f;
}

namespace {

// What is remembered of a file that still stands as it was found whole.
std::optional<Found> stillAsFound(const QString& k)
{
    Found found;
    {
        const std::lock_guard<std::mutex> guard(lock);
        const auto it = remembered().constFind(k);
        if (it == remembered().constEnd())
            return std::nullopt;
        found = it.value();
    }
    const FileState now = fileState(k);
    if (!trustworthy(now) || now != found.state)
        return std::nullopt;
    return found;
}

}  // namespace

bool knownWhole(const QString& path)
{
    return stillAsFound(key(path)).has_value();
}

std::shared_ptr<const TableShapes> knownShapes(const QString& path)
{
    const std::optional<Found> found = stillAsFound(key(path));
    return found ? found->shapes : nullptr;
}

void keepShapes(const QString& path, const FileState& read, std::shared_ptr<const TableShapes> shapes)
{
    const QString k = key(path);
    const FileState now = fileState(k);
    const std::lock_guard<std::mutex> guard(lock);
    const auto it = remembered().find(k);
    if (it != remembered().end() && it.value().state == read && now == read)
        it.value().shapes = std::move(shapes);
}

void foundWhole(const QString& path, const FileState& before)
{
    const QString k = key(path);
    const qint64 last = std::max(before.modifiedNs, before.changedNs);
    // A time ahead of the clock (a file from another computer, a clock set
    // back) is not waited for.
    for (int waited = 0; coarseNow() <= last && waited < 20; ++waited)
        ::usleep(1000);
    const bool ticked = coarseNow() > last;
    const FileState now = fileState(k);
    const std::lock_guard<std::mutex> guard(lock);
    if (trustworthy(before) && now == before && ticked)
        remembered().insert(k, Found{before, nullptr});
    else
        remembered().remove(k);
}

void wholeAfterOwnWrite(const QString& path, const FileState& before)
{
    const QString k = key(path);
    bool was = false;
    {
        const std::lock_guard<std::mutex> guard(lock);
        const auto it = remembered().constFind(k);
        was = it != remembered().constEnd() && it.value().state == before;
    }
    if (was)
        foundWhole(k, fileState(k));
    else
        forgetChecked(k);
}

void forgetChecked(const QString& path)
{
    const QString k = key(path);
    const std::lock_guard<std::mutex> guard(lock);
    remembered().remove(k);
}

void forgetAllChecked()
{
    const std::lock_guard<std::mutex> guard(lock);
    remembered().clear();
}

QByteArray checkedRecordText()
{
    QList<std::pair<QString, FileState>> files;
    {
        const std::lock_guard<std::mutex> guard(lock);
        for (auto it = remembered().cbegin(); it != remembered().cend(); ++it)
            files.append({it.key(), it.value().state});
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QByteArray text = QByteArray(header) + '\n';
    for (const auto& [path, state] : std::as_const(files)) {
        // Only what is still as it was found; a name that would break its line is not kept.
        if (!path.contains(QLatin1Char('\n')) && fileState(path) == state)
            text += line(path, state);
    }
    return text;
}

bool readCheckedRecord(const QByteArray& text)
{
    QHash<QString, Found> files;
    QList<QByteArray> lines = text.split('\n');
    // Every line ends with its line feed: a record cut short does not read.
    if (lines.size() < 2 || lines.takeFirst() != header || !lines.takeLast().isEmpty())
        return false;
    for (const QByteArray& l : std::as_const(lines)) {
        const QList<QByteArray> fields = l.split(' ');
        if (fields.size() < 7)
            return false;
        FileState s;
        s.readable = true;
        if (!number(fields[0], s.size) || !number(fields[1], s.modifiedNs) || !number(fields[2], s.changedNs) ||
            !number(fields[3], s.device) || !number(fields[4], s.inode) || !number(fields[5], s.changeCounter))
            return false;
        qsizetype at = 0;
        for (int i = 0; i < 6; ++i)
            at = l.indexOf(' ', at) + 1;
        const QByteArray path = l.mid(at);
        const QString name = QString::fromUtf8(path);
        if (name.isEmpty() || name.toUtf8() != path || !QFileInfo(name).isAbsolute() || files.contains(name))
            return false;
        files.insert(name, Found{s, nullptr});
    }
    const std::lock_guard<std::mutex> guard(lock);
    remembered() = std::move(files);
    return true;
}

void takeCheckedRecord(const QString& recordFile)
{
    if (!QFileInfo::exists(recordFile))
        return;
    const Result<QByteArray> text = Files::read(recordFile);
    // A record that stays would vouch for this run after an end that is no quit.
    if (!Files::remove(recordFile).ok() || QFileInfo::exists(recordFile) || !text.ok())
        return;
    if (!readCheckedRecord(text.value()))
        forgetAllChecked();
}

Status saveCheckedRecord(const QString& recordFile)
{
    return Files::replaceFile(recordFile, checkedRecordText());
}

}  // namespace platform
