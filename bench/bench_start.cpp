// Start to first paint: the program's own binary, copied into a folder with
// the large year as a user installs it and started there, beside a minimal Qt
// program that opens the same year file, reads it and shows one window
// (start_minimal). Each is launched as a process, in turns, and timed from its
// launch to the end of its first painted frame; the peak memory of each is
// given too. Both run on the platform the user has: the display's when there
// is one (xcb, under Xvfb here), offscreen otherwise; the line says which.
//
// The program is changed in nothing: a small library loaded into it
// (first_paint_preload) answers the boxes its start shows (no printer
// installed, say) with Enter once they have painted, as a user would, and
// ends it at the main window's first painted frame.
//
// "bench_start --lay FOLDER" lays the folder out and leaves it, the program in
// it, to look at or profile the program there.

#include "large_year.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// One launch: milliseconds to the line "painted", and the peak it gives.
double launchMs(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                double& peakMb)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setProcessEnvironment(environment);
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
    bench::readScale(argc, argv);
    // The user's display when there is one.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QByteArray platform =
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ? QByteArray("xcb") : qgetenv("QT_QPA_PLATFORM");
    QCoreApplication app(argc, argv);
    const bool lay = argc == 3 && qstrcmp(argv[1], "--lay") == 0;
    QTemporaryDir temporary;
    const QString folder = lay ? QString::fromLocal8Bit(argv[2]) : temporary.path();
    QDir().mkpath(folder);
    const QString file = bench::layLargeYear(folder);

    // The program finds its files beside its own binary.
    const QString program = QDir(folder).filePath(QStringLiteral(VELMORA_PROGRAM_NAME));
    if (!QFile::copy(QStringLiteral(VELMORA_PROGRAM), program)) {
        std::fprintf(stderr, "cannot copy the program\n");
        return 1;
    }
    if (lay)
        return 0;
    QProcessEnvironment withPreload = QProcessEnvironment::systemEnvironment();
    withPreload.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VELMORA_FIRST_PAINT_PRELOAD));
    const QString minimal = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("start_minimal"));
    double oursMb = 0, minimalMb = 0;
    // A launch's time varies more than a read's: more turns keep the median steady.
    const bench::Turns t = bench::timedTurns(
        31, [&] { return launchMs(program, {}, withPreload, oursMb); },
        [&] { return launchMs(minimal, {file}, QProcessEnvironment::systemEnvironment(), minimalMb); });
    const QByteArray what = "start to first paint, large year (" + platform + ")";
    bench::line(what.constData(), t, 1.5, "(bare: a minimal Qt program)");
    std::printf("  peak memory %.1f MB, minimal program %.1f MB\n", oursMb, minimalMb);
    return 0;
}
