#pragma once

// An X display of a test's own: an Xvfb started on a display it chooses, and
// a window manager on it when the test asks for one. Both end with it.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

class XDisplay {
public:
    // Starts the server; empty name() when Xvfb is missing or gave no display.
    XDisplay();
    ~XDisplay();

    // ":N", empty when the server did not start.
    const QString& name() const { return name_; }
    // Why there is no display, for a test that skips.
    const QString& missing() const { return missing_; }

    // Starts `manager` (a program on the PATH) on the display; false, with
    // missing() saying why, when it is not installed.
    bool startWindowManager(const QString& manager);

    // Runs a Qt program on the display, at most two minutes: what it printed,
    // and its exit code (-1 when it did not end).
    struct Ran {
        int exitCode = -1;
        QString said;
    };
    Ran run(const QString& program) const;

private:
    QTemporaryDir dir_;
    QProcess server_;
    std::unique_ptr<QProcess> manager_;
    QString name_;
    QString missing_;
};

}  // namespace testsupport
