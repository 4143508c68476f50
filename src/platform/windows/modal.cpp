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
// a window of the family minimised takes the others with it, and one of them
// restored or activated brings them all back, the modal window on top. Only
// the topmost modal window acts, so that a window it opened keeps its place.
class ModalFamily : public QObject {
public:
    explicit ModalFamily(QWidget* window) : QObject(window), window_(window)
    {
        window->installEventFilter(this);
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // Menus, tooltips and popups come and go with what they serve.
            const Qt::WindowType type = w->windowType();
            if (w == window || !w->isVisible() || (type != Qt::Window && type != Qt::Dialog))
                continue;
            blocked_.append(w);
            w->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (busy_ || !window_ || QApplication::activeModalWidget() != window_)
            return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::WindowStateChange) {
            const auto* change = static_cast<QWindowStateChangeEvent*>(event);
            const bool was = change->oldState() & Qt::WindowMinimized;
            const bool is = static_cast<QWidget*>(watched)->isMinimized();
            if (is && !was)
                minimiseAll();
            else if (was && !is)
                restoreAll();
        } else if (event->type() == QEvent::WindowActivate && watched != window_ && window_->isMinimized()) {
            restoreAll();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QList<QWidget*> family() const
    {
        QList<QWidget*> all;
        for (const QPointer<QWidget>& w : blocked_) {
            if (w && w->isVisible())
                all.append(w);
        }
        all.append(window_);
        return all;
    }

    static void setMinimised(QWidget* w, bool minimised)
    {
        if (w->isMinimized() != minimised)
            w->setWindowState(minimised ? w->windowState() | Qt::WindowMinimized
                                        : w->windowState() & ~Qt::WindowMinimized);
    }

    void minimiseAll()
    {
        busy_ = true;
        for (QWidget* w : family())
            setMinimised(w, true);
        busy_ = false;
    }

    void restoreAll()
    {
        busy_ = true;
        for (QWidget* w : family())
            setMinimised(w, false);
        window_->raise();
        window_->activateWindow();
        busy_ = false;
    }

    QPointer<QWidget> window_;
    QList<QPointer<QWidget>> blocked_;
    bool busy_ = false;
};

void show(QWidget* window, ModalEnd end)
{
    if (!window)
        return;
    QPointer<QWidget> guard(window);
    window->setWindowModality(Qt::ApplicationModal);
    auto* family = new ModalFamily(window);

    if (modalDriver) {
        window->show();
        // Not when unloaded (or answered) while loading.
        if (guard && !isUnloaded(window) && (end == ModalEnd::Unload || window->isVisible())) {
            QApplication::setActiveWindow(window);
            modalDriver(window, end);
        }
        if (guard)
            delete family;
        return;
    }

    QEventLoop loop;
    auto* watcher = new UnloadWatcher(window, &loop, end);
    window->show();
    if (guard && (end == ModalEnd::Unload ? !isUnloaded(window) : window->isVisible()))
        loop.exec(QEventLoop::DialogExec);
    if (guard) {
        delete watcher;
        delete family;
    }
}

}  // namespace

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
