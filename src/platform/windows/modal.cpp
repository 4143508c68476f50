#include "platform/windows/modal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>

namespace platform {
namespace {

std::function<void(QWidget*)> modalDriver;

// Ends the modal loop when the window hides itself or is destroyed. A hide from
// the window system (minimising) is spontaneous and does not count.
class UnloadWatcher : public QObject {
public:
    UnloadWatcher(QWidget* window, QEventLoop* loop) : QObject(window), loop_(loop)
    {
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, loop, &QEventLoop::quit);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && !event->spontaneous())
            loop_->quit();
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop* loop_;
};

}  // namespace

void setModalDriver(std::function<void(QWidget*)> driver)
{
    modalDriver = std::move(driver);
}

void showModal(QWidget* window)
{
    if (!window)
        return;
    QPointer<QWidget> guard(window);
    window->setWindowModality(Qt::ApplicationModal);

    if (modalDriver) {
        window->show();
        if (!guard || !window->isVisible())
            return;  // unloaded while loading
        QApplication::setActiveWindow(window);
        modalDriver(window);
        return;
    }

    QEventLoop loop;
    auto* watcher = new UnloadWatcher(window, &loop);
    window->show();
    if (guard && window->isVisible())
        loop.exec(QEventLoop::DialogExec);
    if (guard)
        delete watcher;
}

Form::Form(const QString& formName, QWidget* parent) : QDialog(parent)
{
    setObjectName(formName);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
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
