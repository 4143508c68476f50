// Loaded into the real program (LD_PRELOAD) by the start-up benchmark, which
// changes nothing else in it: once the application exists, the boxes the
// start shows (no printer installed, say) are answered with Enter once they
// have painted, as a user would, and the main window's first painted frame
// ends the program with the line FirstPaint prints.

#include "first_paint.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMessageBox>

#include <cstdio>

namespace {

class AnswersBoxes : public QObject {
public:
    AnswersBoxes() { QCoreApplication::instance()->installEventFilter(this); }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(object);
        if (box && event->type() == QEvent::Paint && !answered_.contains(box)) {
            answered_.append(box);
            std::fprintf(stderr, "box answered: %s\n", box->text().toLocal8Bit().constData());
            QTimer::singleShot(0, box, [box] {
                QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
                QCoreApplication::postEvent(box,
                                            new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier));
            });
        }
        return false;
    }

private:
    QList<QObject*> answered_;
};

void watch()
{
    auto* app = QCoreApplication::instance();
    (new AnswersBoxes)->setParent(app);
    // The main window is whichever QMainWindow paints: the program has one.
    (new FirstPaint([](QWidget* window) {
        return qobject_cast<QMainWindow*>(window) != nullptr;
    }))->setParent(app);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(watch)
