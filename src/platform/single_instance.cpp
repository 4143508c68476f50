#include "platform/single_instance.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>

namespace platform {
namespace {

int lockFd = -1;
int folderFd = -1;
QString lockedFolder;
QString failure;

// An exclusive flock, not waiting; errno tells why it was refused.
bool lockNow(int fd)
{
    int locked;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    return locked == 0;
}

int openLockFile(const QByteArray& path)
{
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A lock file the user may not write still takes the lock: flock needs no write access.
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    return fd;
}

// Who holds the lock, for a person who opens the file; the lock never reads it.
void noteHolder(int fd)
{
    const QByteArray text =
        QByteArray::number(qint64(::getpid())) + "\nvelmora\n" + QSysInfo::machineHostName().toUtf8() + '\n';
    // Written over, then cut to its length: emptied first, the file would give
    // its block back to the disk at every start, and take it again.
    if (::pwrite(fd, text.constData(), size_t(text.size()), 0) == text.size())
        (void)::ftruncate(fd, text.size());
}

}  // namespace

bool acquireSingleInstance(const QString& folder)
{
    const QString clean = QDir(folder).absolutePath();
    if (lockFd >= 0 && lockedFolder == clean)
        return true;  // the start-up runs again in the same copy
    releaseSingleInstance();
    failure.clear();
    // The folder itself is locked, held open for the whole run: a lock file
    // deleted by hand while the program runs would free a lock held on it
    // alone, since the next copy locks a new file of the same name.
    const int dir = ::open(QFile::encodeName(clean).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0 && !lockNow(dir)) {
        const int why = errno;
        ::close(dir);
        if (why == EWOULDBLOCK)
            return false;  // held by a running copy, which goes on alone
    } else if (dir >= 0) {
        folderFd = dir;
    }
    const QString path = QDir(clean).filePath(QStringLiteral("Velmora.lock"));
    const int fd = openLockFile(QFile::encodeName(path));
    if (fd < 0) {
        releaseSingleInstance();
        failure = QStringLiteral("le fichier ") + path +
                  QStringLiteral(" ne peut pas être créé (dossier en lecture seule ou disque plein)");
        return false;
    }
    // The lock file too, as earlier versions hold it.
    if (!lockNow(fd)) {
        const int why = errno;
        ::close(fd);
        releaseSingleInstance();
        // Held by a running copy: that copy goes on alone, without a word here.
        if (why != EWOULDBLOCK)
            failure = QStringLiteral("le fichier ") + path + QStringLiteral(" ne peut pas être verrouillé");
        return false;
    }
    // The system frees the lock when the process ends, however it ends: what a
    // dead copy left in the file, or another computer's name, never counts.
    // The file is never removed, so every copy locks the same file.
    noteHolder(fd);
    lockFd = fd;
    lockedFolder = clean;
    return true;
}

void releaseSingleInstance()
{
    if (lockFd >= 0)
        ::close(lockFd);
    if (folderFd >= 0)
        ::close(folderFd);
    lockFd = -1;
    folderFd = -1;
    lockedFolder.clear();
}

QString singleInstanceFailure()
{
    return failure;
}

}  // namespace platform
