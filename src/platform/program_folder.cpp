/*
 * Resolves the folder that program files are looked up in: either an override set by
 * setProgramFolder, or else the executable's own folder. Names inside that folder are matched
 * without regard to case.
 */
#include "platform/program_folder.h"

#include <QCoreApplication>
#include <QDir>

namespace platform {
namespace {
QString folderOverride;
}

QString programFolder()
{
    if (!folderOverride.isEmpty())
        return folderOverride;
    return QCoreApplication::applicationDirPath();
}

void setProgramFolder(const QString& folder)
{
    // An empty folder clears the override. Any other folder is stored as a cleaned absolute path.
    folderOverride = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
}

QString findName(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    const QString exact = dir.filePath(name);
    // An exact spelling that exists wins before the folder is listed.
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    // If nothing matches, the caller's spelling is returned even though no such file exists.
    return exact;
}

QString inProgramFolder(const QString& name)
{
    return findName(programFolder(), name);
}

}  // namespace platform
