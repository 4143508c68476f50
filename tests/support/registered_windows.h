#pragma once

// Every registered window opened in turn, for the checks that must hold in
// every window: a new window is covered as soon as it is registered.

#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace testsupport {

// Registers every window as the program's start does.
void registerEveryWindow();

// The registered names that open a window, in order: the main window's
// commands registered by name ("mnu_...") and the start-up's offer of an
// archive, which run a sequence rather than open a window, are left out.
QStringList everyWindowName();

// Opens the window `name` as its callers do, on whatever the shared state
// holds; `visit` sees each window shown modally meanwhile (the window, and
// any it shows as it opens), which is then unloaded (or hidden) without its
// own quit, so that the sweep writes nothing. Message boxes are answered No, Cancel or OK, whichever the box
// has first in that order.
struct Opened {
    QStringList windows;  // the names of the windows shown
    QStringList boxes;    // the texts of the message boxes shown
};
Opened openWindow(const QString& name, const std::function<void(QWidget*)>& visit);

// Each name of the registry opened in turn by openWindow, the main window's
// commands included (each opens windows of its own): `visit` is handed every
// window shown with the name that opened it; an opening that ends the
// program fails the test.
void openEveryWindow(const std::function<void(const QString& registered, QWidget* window)>& visit);

// Whether each school year label in `text` ("2024_2025", "2023/ 2024": two
// years that follow each other, in either order) shows the earlier year left
// of the later when laid out in `font` as a label lays out a plain text, in
// the direction of its first strong letter, or of `direction` for a list's
// item.
bool yearsReadInOrder(const QString& text, const QFont& font,
                      Qt::LayoutDirection direction = Qt::LayoutDirectionAuto);

}  // namespace testsupport
