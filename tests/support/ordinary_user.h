#pragma once

// File permissions bind an ordinary user only. A test run as root goes on as
// "nobody" for a while, in a folder given to that user, and comes back to root
// at the end; run as another user it changes nothing.

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <sys/types.h>
#include <unistd.h>

namespace testsupport {

class OrdinaryUser {
public:
    static constexpr uid_t nobody = 65534;

    // `othersFiles` stay root's: files of another account than the one that runs.
    explicit OrdinaryUser(const QString& folder, const QStringList& othersFiles = {})
    {
        if (::geteuid() != 0)
            return;
        QStringList others;
        for (const QString& f : othersFiles)
            others.append(QFileInfo(f).canonicalFilePath());
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!others.contains(QFileInfo(path).canonicalFilePath()))
                (void)::lchown(QFile::encodeName(path).constData(), nobody, nobody);
        }
        (void)::lchown(QFile::encodeName(folder).constData(), nobody, nobody);
        // The effective ids only, so that root can come back.
        dropped_ = ::setegid(nobody) == 0 && ::seteuid(nobody) == 0;
    }
    ~OrdinaryUser()
    {
        if (dropped_) {
            (void)::seteuid(0);
            (void)::setegid(0);
        }
    }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

    // Whether permissions now bind this process.
    bool bound() const { return dropped_ || ::geteuid() != 0; }

private:
    bool dropped_ = false;
};

}  // namespace testsupport
