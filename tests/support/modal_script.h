#pragma once

// Scripted modal windows: each window shown modally takes the next expected
// driver, which must name it; the driver acts on the window until it unloads
// (or hides, for a window its caller waits for only until it hides).

#include "support/window_probe.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace testsupport {

class ModalScript {
public:
    using Driver = std::function<void(QWidget*)>;
    using ProbeDriver = std::function<void(WindowProbe&)>;

    // The next modal window must have this object name; `driver` acts on it.
    static void expect(const QString& formName, Driver driver);
    static void expect(const QString& formName, ProbeDriver driver);
    static int pending();
    // Object names of the modal windows shown, in order.
    static const QStringList& shown();

    // Fails the test for every expected window that never opened, then empties
    // the script.
    static void verifyAndReset();
    static void reset();

    // Installs the script as the modal driver (test main, once).
    static void install();
};

// Runs the deletions that unloaded windows asked for.
void flushDeletes();

}  // namespace testsupport
