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

    // The confirmation dialog Form23 must come next, asking `question`; the
    // user answers with its button `button` (SSCommand1(button)).
    static void expectConfirmation(const QString& question, int button);
};

// Runs the deletions that unloaded windows asked for.
void flushDeletes();

// `opens` (a command, a window by name) shows the windows of the script,
// and must say it ran; then the unloaded windows are deleted and every
// window of the script must have opened.
void runScript(bool opens);
// The window `name` shown by name, as its callers show it, and driven.
void showWindow(const QString& name, ModalScript::ProbeDriver driver);
// The main window's command `command`, which shows the window `name`, driven.
void runCommand(const QString& command, const QString& name, ModalScript::ProbeDriver driver);

}  // namespace testsupport
