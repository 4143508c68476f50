#pragma once

// Says "painted" and the process's peak memory in kilobytes on the standard
// output once a window has painted its first frame, then ends the program:
// the start-up benchmark times a program from its launch to that line. The
// window is given, or found by a test on each top-level window that paints.

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <utility>

class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget* window) : FirstPaint([window](QWidget* w) { return w == window; }) {}
    explicit FirstPaint(std::function<bool(QWidget*)> isWindow) : isWindow_(std::move(isWindow))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (!done_ && event->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(object);
            if (widget && isWindow_(widget->window())) {
                done_ = true;
                // Once the frame this paint belongs to is done.
                QTimer::singleShot(0, [] {
                    std::printf("painted %s\n", peakKb().constData());
                    std::fflush(stdout);
                    QCoreApplication::exit(0);
                });
            }
        }
        return false;
    }

private:
    // "VmHWM:" of /proc/self/status, since the process image started.
    static QByteArray peakKb()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.startsWith("VmHWM:"))
                    return line.mid(6).trimmed().split(' ').value(0);
            }
        }
        return "0";
    }

    std::function<bool(QWidget*)> isWindow_;
    bool done_ = false;
};
