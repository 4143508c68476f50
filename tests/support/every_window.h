#pragma once

// Every registered window, opened for a check that sweeps them all: a window
// added to the registry is in the sweep without a line added to it.

#include <QString>
#include <QWidget>

#include <functional>

namespace testsupport {

// Each name of the registry shown in turn, as the main window shows it, on
// the year and the shared state the caller set up. Every window it shows on
// the way (its own, and any it opens first) is handed to `visit` with the
// name that opened it, then put away as the script puts a window away. A box
// gets "No" or "Cancel" where it has one, else its first button, so that the
// sweep writes nothing. The test's box and window scripts are back after it.
void openEveryWindow(const std::function<void(const QString& registered, QWidget* window)>& visit);

}  // namespace testsupport
