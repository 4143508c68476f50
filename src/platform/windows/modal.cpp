#include "platform/windows/modal.h"

#include "platform/windows/style.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QWindowStateChangeEvent>

namespace platform {
namespace {

std::function<void(QWidget*, ModalEnd)> modalDriver;

// Ends the modal loop when the window hides itself (or, waiting for its
// unload, hides as it unloads) or is destroyed. A hide from the window system
// (minimising) is spontaneous and does not count.
class UnloadWatcher : public QObject {
public:
    UnloadWatcher(QWidget* window, QEventLoop* loop, ModalEnd end) : QObject(window), loop_(loop), end_(end)
    {
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, loop, &QEventLoop::quit);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && !event->spontaneous() &&
            (end_ == ModalEnd::HideOrUnload || isUnloaded(static_cast<QWidget*>(watched))))
            loop_->quit();
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop* loop_;
    ModalEnd end_;
};

// A modal window and the windows it blocks go down to the task bar and come
// back together, whatever the window manager: one that minimises the modal
// window alone (openbox offers the button whatever the hints say) left the
// main window taking no click, and nothing brought the modal window back. So
// while a modal window is up (a Form, a message box, Qt's file or print
// dialog), a window of the program minimised takes the others with it, and
// one of them restored or activated brings them all back, the topmost modal
// window on top and active.
class ModalFamily : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (busy_ || (type != QEvent::WindowStateChange && type != QEvent::WindowActivate) ||
            !watched->isWidgetType())
            return QObject::eventFilter(watched, event);
        auto* w = static_cast<QWidget*>(watched);
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !inFamily(w))
            return QObject::eventFilter(watched, event);
        if (type == QEvent::WindowStateChange) {
            const bool was = static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized;
            if (w->isMinimized() && !was)
                setFamilyMinimised(modal, true);
            else if (was && !w->isMinimized())
                setFamilyMinimised(modal, false);
        } else if (w != modal && modal->isMinimized() && !w->isMinimized()) {
            // A window going down with the modal window may be handed the
            // focus by the manager on its way: no call to come back.
            setFamilyMinimised(modal, false);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The program's windows; menus, tooltips and popups come and go with
    // what they serve.
    static bool inFamily(const QWidget* w)
    {
        const Qt::WindowType type = w->windowType();
        return w->isWindow() && w->isVisible() && (type == Qt::Window || type == Qt::Dialog);
    }

    void setFamilyMinimised(QWidget* modal, bool minimised)
    {
        busy_ = true;
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget* w : windows) {
            if (w != modal && inFamily(w) && w->isMinimized() != minimised)
                w->setWindowState(w->windowState() ^ Qt::WindowMinimized);
        }
        if (modal->isMinimized() != minimised)
            modal->setWindowState(modal->windowState() ^ Qt::WindowMinimized);
        if (!minimised) {
            modal->raise();
            modal->activateWindow();
        }
        busy_ = false;
    }

    bool busy_ = false;
};

void show(QWidget* window, ModalEnd end)
{
    if (!window)
        return;
    QPointer<QWidget> guard(window);
    window->setWindowModality(Qt::ApplicationModal);

    if (modalDriver) {
        window->show();
        if (!guard || isUnloaded(window) || (end == ModalEnd::HideOrUnload && !window->isVisible()))
            return;  // unloaded (or answered) while loading
        QApplication::setActiveWindow(window);
        modalDriver(window, end);
        return;
    }

    QEventLoop loop;
    auto* watcher = new UnloadWatcher(window, &loop, end);
    window->show();
    if (guard && (end == ModalEnd::Unload ? !isUnloaded(window) : window->isVisible()))
        loop.exec(QEventLoop::DialogExec);
    if (guard)
        delete watcher;
}

}  // namespace

void installModalFamilies()
{
    static ModalFamily* filter = nullptr;
    if (filter)
        return;
    filter = new ModalFamily(qApp);
    qApp->installEventFilter(filter);
}

void setModalDriver(std::function<void(QWidget*, ModalEnd)> driver)
{
    modalDriver = std::move(driver);
}

void showModal(QWidget* window)
{
    show(window, ModalEnd::HideOrUnload);
}

void showModalUntilUnloaded(QWidget* window)
{
    show(window, ModalEnd::Unload);
}

bool isUnloaded(const QWidget* window)
{
    if (!window)
        return true;
    const auto* form = qobject_cast<const Form*>(window);
    return form && form->isUnloading();
}

Form::Form(const QString& formName, QWidget* parent) : QDialog(parent)
{
    setObjectName(formName);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    markProgramDialog(this);
}

void Form::unload()
{
    unloading_ = true;
    close();  // inside a desktop close this does nothing: closeEvent goes on
    deleteLater();
}

void Form::desktopClose()
{
    unload();
}

void Form::closeEvent(QCloseEvent* event)
{
    if (!unloading_) {
        desktopClose();
        if (!unloading_) {
            event->ignore();
            return;
        }
    }
    QDialog::closeEvent(event);
}

void Form::keyPressEvent(QKeyEvent* event)
{
    // Skips QDialog's handling of Enter and Escape.
    QWidget::keyPressEvent(event);
}

void centre_fenetre(QWidget* window)
{
    if (!window)
        return;
    QScreen* screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QRect frame = window->frameGeometry();
    const int top = area.top() + (area.height() - frame.height()) / 2;
    const int left = area.left() + (area.width() - frame.width()) / 2;
    window->move(left, top);
}

}  // namespace platform
