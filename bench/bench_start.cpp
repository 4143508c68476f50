// Start to first paint: the program, started as its main starts it on a
// folder with the large year, beside a minimal Qt program that opens the same
// year file, reads it and shows one window (start_minimal). Each is launched
// as a process, in turns, and timed from its launch to the end of its first
// painted frame; the peak memory of each is given too. Both run on the
// platform the user has: the display's when there is one (xcb, under Xvfb
// here), offscreen otherwise; the line says which.
//
// "bench_start --program FOLDER" is the program itself. The boxes its start
// shows (no printer installed, say) are shown and, once painted, answered
// with Enter, as a user would.

#include "first_paint.h"
#include "large_year.h"

#include "frame/connexion_annee.h"
#include "frame/windows/WKORIM.h"
#include "platform/program_folder.h"
#include "platform/program_name.h"
#include "programme.h"
#include "shared/etat.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// Presses Enter on each message box once it has painted.
class PressesEnter : public QObject {
public:
    PressesEnter() { QCoreApplication::instance()->installEventFilter(this); }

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

int runProgram(int argc, char** argv, const QString& folder)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(platform::programName());
    platform::setProgramFolder(folder);
    PressesEnter user;
    const std::unique_ptr<WKORIM> window = demarre_programme();
    FirstPaint paint(window.get());
    const int code = QApplication::exec();
    (void)ferme_base();
    return code;
}

// One launch: milliseconds to the line "painted", and the peak it gives.
double launchMs(const QString& program, const QStringList& arguments, double& peakMb)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(program, arguments);
    QByteArray out;
    while (p.waitForReadyRead(30000)) {
        out += p.readAll();
        if (out.contains('\n') && out.startsWith("painted")) {
            const double ms = double(t.nsecsElapsed()) / 1e6;
            p.waitForFinished(30000);
            peakMb = std::max(peakMb, out.split(' ').value(1).trimmed().toDouble() / 1024.0);
            return ms;
        }
    }
    p.kill();
    p.waitForFinished();
    std::fprintf(stderr, "%s did not paint\n", program.toLocal8Bit().constData());
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--program") == 0)
        return runProgram(argc, argv, QString::fromLocal8Bit(argv[2]));

    bench::readScale(argc, argv);
    // The user's display when there is one.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QByteArray platform =
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ? QByteArray("xcb") : qgetenv("QT_QPA_PLATFORM");
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = bench::layLargeYear(dir.path());
    reinitialise_etat();

    const QString self = QCoreApplication::applicationFilePath();
    const QString minimal = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("start_minimal"));
    double oursMb = 0, minimalMb = 0;
    const bench::Turns t = bench::timedTurns(
        15,
        [&] {
            return launchMs(self, {QStringLiteral("--program"), dir.path()}, oursMb);
        },
        [&] { return launchMs(minimal, {file}, minimalMb); });
    const QByteArray what = "start to first paint, large year (" + platform + ")";
    bench::line(what.constData(), t, 1.5, "(bare: a minimal Qt program)");
    std::printf("  peak memory %.1f MB, minimal program %.1f MB\n", oursMb, minimalMb);
    return 0;
}
