#include "platform/single_instance.h"

#include <QDir>
#include <QLockFile>

#include <chrono>
#include <memory>

namespace platform {
namespace {
std::unique_ptr<QLockFile> lock;
QString lockedFolder;
}  // namespace

bool acquireSingleInstance(const QString& folder)
{
    const QString clean = QDir(folder).absolutePath();
    if (lock && lockedFolder == clean)
        return true;  // the start-up runs again in the same copy
    auto candidate = std::make_unique<QLockFile>(QDir(clean).filePath(QStringLiteral("Velmora.lock")));
    // A lock whose process has died is taken over; age alone never frees it.
    candidate->setStaleLockTime(std::chrono::hours(24 * 365 * 10));
    if (!candidate->tryLock(0))
        return false;
    lock = std::move(candidate);
    lockedFolder = clean;
    return true;
}

void releaseSingleInstance()
{
    lock.reset();
    lockedFolder.clear();
}

}  // namespace platform
