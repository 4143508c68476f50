#include "platform/single_instance.h"

#include <QDir>
#include <QLockFile>
#include <QSysInfo>

#include <chrono>
#include <memory>

#include <signal.h>
#include <cerrno>

namespace platform {
namespace {
std::unique_ptr<QLockFile> lock;
QString lockedFolder;
QString failure;

bool heldByDeadCopy(const QLockFile& lockFile)
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lockFile.getLockInfo(&pid, &host, &application) || pid <= 0)
        return false;
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return false;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}
}  // namespace

bool acquireSingleInstance(const QString& folder)
{
    const QString clean = QDir(folder).absolutePath();
    if (lock && lockedFolder == clean)
        return true;  // the start-up runs again in the same copy
    auto candidate = std::make_unique<QLockFile>(QDir(clean).filePath(QStringLiteral("Velmora.lock")));
    // A lock whose process has died is taken over; age alone never frees it.
    candidate->setStaleLockTime(std::chrono::hours(24 * 365 * 10));
    failure.clear();
    if (!candidate->tryLock(0)) {
        // Held by a copy still running: no failure. Refused by the folder, or
        // left by a copy that died and not removable: the folder is at fault.
        if (candidate->error() != QLockFile::LockFailedError || heldByDeadCopy(*candidate))
            failure = QStringLiteral("le fichier ") + QDir(clean).filePath(QStringLiteral("Velmora.lock")) +
                      QStringLiteral(" ne peut pas être écrit (dossier en lecture seule ou disque plein)");
        return false;
    }
    lock = std::move(candidate);
    lockedFolder = clean;
    return true;
}

void releaseSingleInstance()
{
    lock.reset();
    lockedFolder.clear();
}

QString singleInstanceFailure()
{
    return failure;
}

}  // namespace platform
