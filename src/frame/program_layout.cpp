#include "frame/program_layout.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

using platform::Status;

namespace {

// Files under :/layout/refresh are replaced at every layout (report
// definitions); files under :/layout/keep are written only when missing.
Status copyTree(const QString& root, const QString& dossier, bool replace)
{
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString relative = source.mid(root.size() + 1);
        const QString target = QDir(dossier).filePath(relative);
        if (QFileInfo::exists(target) && !replace)
            continue;
        QDir().mkpath(QFileInfo(target).absolutePath());
        const QString temporary = target + QStringLiteral(".tmp");
        QFile::remove(temporary);
        if (!QFile::copy(source, temporary))
            return platform::makeError(platform::err::PathFileAccess,
                                       QStringLiteral("Impossible d'écrire ") + target);
        QFile::setPermissions(temporary, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                             QFile::ReadOther);
        QFile::remove(target);
        if (!QFile::rename(temporary, target))
            return platform::makeError(platform::err::PathFileAccess,
                                       QStringLiteral("Impossible d'écrire ") + target);
    }
    return {};
}

}  // namespace

Status dispose_dossier_programme(const QString& dossier)
{
    if (!QDir().mkpath(dossier))
        return platform::makeError(platform::err::PathNotFound,
                                   QStringLiteral("Impossible de créer le dossier ") + dossier);
    if (Status s = copyTree(QStringLiteral(":/layout/refresh"), dossier, true); !s.ok())
        return s;
    return copyTree(QStringLiteral(":/layout/keep"), dossier, false);
}
