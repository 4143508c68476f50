#pragma once

// Every window of the program, for the checks that must hold in every window:
// each registered window opened in turn, and every state its commands reach.
// A new window, panel or command is covered as soon as it is built: a window
// shown unregistered fails the test that shows it.

#include <QFont>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

namespace testsupport {

// Registers every window as the program's start does.
void registerEveryWindow();

// From now on a window of the program (a dialog or a main window of the
// program's classes, modal or not) shown under a name the program does not
// register fails the test that shows it (the window tests' main, once). A
// test's own window is registered by the test.
void checkEveryWindowShownIsRegistered();

// The registered names that open a window by name, in order: the main
// window's commands registered by name ("mnu_..."), which run a sequence
// rather than open a window, and the windows shown by roads of their own
// (the main window, the preview, the folder chooser) are left out.
QStringList everyWindowName();

// Opens the window `name` as its callers do, on whatever the shared state
// holds; `visit` sees each window shown modally meanwhile (the window, and
// any it shows as it opens), which is then unloaded (or hidden) without its
// own quit. Message boxes are answered No, Cancel or OK, whichever the box
// has first in that order: the sweeps' scripted answers.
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

// A window's commands: its picture buttons (and clickable labels) and every
// other button (push, tool, option, check box), whatever their names, shown
// or not. Its actions (menus, tool bars, context menus, shortcuts) are
// commands too (Exploration::commands).
bool isCommand(const QWidget* widget);
// The name a command is known by in a window: its object name, or its class
// and rank among the window's unnamed commands.
QString commandName(const QWidget* window, const QWidget* command);

// What a user does in a window that its commands alone do not (a date typed
// before a command reads it), run after the window opens and before its
// commands are turned; each step's state is explored as the opening's is.
struct Step {
    QString name;
    std::function<void(QWidget* window)> run;
};

// What the exploration of a window met.
struct Exploration {
    int states = 0;          // the window's states visited
    int roads = 0;           // its openings, each a road from a fresh one
    QSet<QString> commands;  // every command (button or action) it holds in any state
    QSet<QString> clicked;   // the commands turned
    QStringList shown;       // every window shown, the explored one first
    bool opened = false;     // the window itself showed
};

struct Explore {
    // Before each opening: the shared state the window reads.
    std::function<void()> prepare;
    // Each state of the window, and each window shown meanwhile by the
    // command that led there, with the road taken (" Image1_0 > Image3_2").
    std::function<void(QWidget* window, const QString& road)> visit;
    std::vector<Step> steps;
    // What a user types into each box that takes text: a letter, a digit,
    // and the start of a name the year holds.
    QStringList typed{QStringLiteral("A"), QStringLiteral("1")};
    int depth = 4;       // commands in a row from the opening
    int maxStates = 80;  // of one window
    // The window as it opens is explored too, not only what the steps reach.
    bool fromOpening = true;
    // Whether the exploration goes on from a state a command reached, short
    // of the depth: from every state when empty.
    std::function<bool(QWidget* window)> further;
};

// Every state of the window `name` that its commands reach from its opening,
// under the sweeps' scripted answers: the window as it opens, then each
// control a user turns, shown and enabled (every button, every action of
// its menus, tool bars, context menus and shortcuts, each shortcut of the
// window and each key its windows' sources handle themselves, each entry of
// a menu a control shows at a right click, each tab, Enter in each box that
// takes text and what a user types there, each entry of a combo box, Enter
// and a double click on the chosen row of each grid and list), and in the
// state it leads to each control it brought (shown or enabled anew: a
// panel's buttons, a box unlocked), each road from a fresh opening. A text
// typed or an entry chosen that shows nothing but itself is put back: the
// window's answer to it (a list narrowed, a figure shown) is a state.
// A state already seen (the same controls shown, enabled, writable and
// ticked, the same texts, the same rows in columns of the same widths) is
// not visited again. Windows a control shows are visited as they show, then
// put away; their own controls are their own window's exploration.
Exploration exploreWindow(const QString& name, const Explore& explore);

// Turns, in the window as it stands, the controls of a road an exploration
// took (its turns as the visit's road names them, " Image1_0 > Image3_2"),
// under the sweeps' scripted answers, then gives the test its own script
// back; false when one of them cannot be turned or the window went.
bool replay(QWidget* window, const QStringList& turns);

// Whether each school year label in `text` ("2024_2025", "2023/ 2024": two
// years that follow each other, in either order) shows the earlier year left
// of the later when laid out in `font` as a label lays out a plain text, in
// the direction of its first strong letter, or of `direction` for a list's
// item.
bool yearsReadInOrder(const QString& text, const QFont& font,
                      Qt::LayoutDirection direction = Qt::LayoutDirectionAuto);

}  // namespace testsupport
