/*
 * Starts a private Xvfb from a shell that sends the server's -displayfd output into a file in the
 * temporary folder, then polls that file for the number the server picked, making name() ":N". Any
 * failure leaves name() empty with its reason in missing(). startWindowManager and run pass name()
 * as DISPLAY in a copy of the system environment; the destructor stops the manager before the
 * server.
 */
#include "support/x_display.h"

#include <QFile>
#include <QStandardPaths>
#include <QThread>

using namespace Qt::StringLiterals;

namespace testsupport {

XDisplay::XDisplay()
{
    const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
    if (xvfb.isEmpty() || !dir_.isValid()) {
        missing_ = u"no Xvfb here (scripts/install-deps.sh test installs it)"_s;
        return;
    }
    // The server says which display it took: none is chosen beside it.
    const QString numero = dir_.filePath(u"display"_s);
    // $0 and $1 are the Xvfb path and the display file; exec replaces the shell with the server,
    // so terminating server_ stops Xvfb itself.
    server_.start(u"sh"_s, {u"-c"_s, u"exec \"$0\" -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>\"$1\""_s,
                            xvfb, numero});
    if (!server_.waitForStarted()) {
        missing_ = u"Xvfb did not start"_s;
        return;
    }
    // Polls at most 100 times 50 ms, five seconds, and stops once the file holds a non-empty
    // number.
    for (int i = 0; i < 100 && name_.isEmpty(); ++i) {
        QThread::msleep(50);
        QFile f(numero);
        if (f.open(QIODevice::ReadOnly)) {
            const QString n = QString::fromLatin1(f.readAll()).trimmed();
            if (!n.isEmpty())
                name_ = u":"_s + n;
        }
    }
    if (name_.isEmpty())
        missing_ = u"Xvfb gave no display"_s;
}

XDisplay::~XDisplay()
{
    if (manager_) {
        manager_->terminate();
        manager_->waitForFinished(5000);
    }
    if (server_.state() != QProcess::NotRunning) {
        server_.terminate();
        server_.waitForFinished(5000);
    }
}

bool XDisplay::startWindowManager(const QString& manager)
{
    const QString program = QStandardPaths::findExecutable(manager);
    if (program.isEmpty() || name_.isEmpty()) {
        // A reason the server already gave is kept.
        if (missing_.isEmpty())
            missing_ = u"no %1 here (scripts/install-deps.sh test installs it)"_s.arg(manager);
        return false;
    }
    manager_ = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, name_);
    manager_->setProcessEnvironment(env);
    manager_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    manager_->setStandardOutputFile(QProcess::nullDevice());
    manager_->start(program, {});
    return manager_->waitForStarted();
}

XDisplay::Ran XDisplay::run(const QString& program) const
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, name_);
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, {});
    Ran ran;
    // On timeout the child is killed and exitCode stays -1; said still takes the merged output
    // read so far.
    if (p.waitForFinished(120000))
        ran.exitCode = p.exitCode();
    else
        p.kill();
    ran.said = QString::fromLocal8Bit(p.readAll());
    return ran;
}

}  // namespace testsupport
