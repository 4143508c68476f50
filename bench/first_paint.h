#pragma once

// Says "painted" and the process's peak memory in kilobytes on the standard
// output once a window has painted its first frame, then ends the program:
// the start-up benchmark times a program from its launch to that line.

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cstdio>

class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget* window) : window_(window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (!done_ && event->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(object);
            if (widget && widget->window() == window_) {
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

    QWidget* window_;
    bool done_ = false;
};
