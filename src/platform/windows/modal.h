#pragma once

// Modal windows as the old program had them: a window is shown and the caller
// waits until it unloads itself (closes and is deleted later) or hides itself.
// A window that hides itself for a while (the class picker, while the dossier
// it opened is shown) is waited for until it unloads.

#include <QDialog>
#include <QString>

#include <functional>

class QCloseEvent;
class QKeyEvent;

namespace platform {

// What ends the wait for a modal window.
enum class ModalEnd {
    HideOrUnload,  // the window hides itself (a picker answering through its Tag) or unloads
    Unload,        // only its unload: it may hide and show itself again meanwhile
};

// Shows `window` application-modal and returns once it has unloaded or hidden.
// An unloaded window is deleted when the event loop next runs, so the caller
// may still read it right after the return.
void showModal(QWidget* window);
// Shows `window` application-modal and returns once it has unloaded (a Form's
// unload, or the window deleted), however often it hides itself before.
void showModalUntilUnloaded(QWidget* window);

// From now on a modal window (a Form, a message box, Qt's own dialogs) and
// the windows it blocks are minimised and restored together, whatever the
// window manager lets the user minimise: a window of them minimised takes
// the others with it, one restored or activated brings them all back, the
// modal window on top and active. Once the application object exists.
void installModalFamilies();

// Whether the window has unloaded: a Form that called unload(), or no window.
bool isUnloaded(const QWidget* window);

// Tests drive modal windows instead of running an event loop: with a driver set,
// showModal shows the window, hands it to the driver with what must end the
// wait, and returns when the driver does. An empty function goes back to the
// real loop.
void setModalDriver(std::function<void(QWidget*, ModalEnd)> driver);

// Base of the program's windows. Its object name is its form name.
class Form : public QDialog {
    Q_OBJECT
public:
    explicit Form(const QString& formName, QWidget* parent = nullptr);

    // Closes the window and deletes it later.
    void unload();
    bool isUnloading() const { return unloading_; }

protected:
    // A close from the desktop (title bar, Alt+F4). Unloads by default; a window
    // without control box does what its own quit or cancel does instead. The
    // close is refused unless the window unloads.
    virtual void desktopClose();

    void closeEvent(QCloseEvent* event) override;
    // The old windows have no default or cancel button: Enter and Escape do not
    // close them.
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool unloading_ = false;
};

// Centres the window on its screen.
void centre_fenetre(QWidget* window);

}  // namespace platform
