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
// The usual start follows a clean quit, whose record spares the start its
// check of the year (the folder is laid out so); the start after a run that
// did not quit cleanly checks the year whole, beside the minimal program
// checking it too.
//
// "bench_start --lay FOLDER [--scale N] [--book]" lays the folder out and
// leaves it, the program in it, to look at or profile the program there;
// with --book, the year has its advances and the large book of bench_livre.

#include "large_year.h"

#include "database/checked_files.h"
#include "frame/connexion_annee.h"
#include "frame/demarrage.h"
#include "platform/files.h"
#include "shared/noms_fichiers.h"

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
    const QStringList args = app.arguments();
    const qsizetype layAt = args.indexOf(QStringLiteral("--lay"));
    const bool lay = layAt > 0 && layAt + 1 < args.size();
    QTemporaryDir temporary;
    const QString folder = lay ? args.at(layAt + 1) : temporary.path();
    QDir().mkpath(folder);
    const bool book = lay && args.contains(QStringLiteral("--book"));
    const QString file = bench::layLargeYear(folder, {.advances = book, .largeBook = book});
    // As the session of the day before left it: the year opened (its classes
    // counted, its own year marked), then checked by its quit, its identity
    // recorded and copied into ARCHIVES, and recorded.
    bench::openYear(file);
    recompte_effectifs();
    bench::check(marque_annee_ouverte(), "year");
    bench::check(ferme_base(), "close");
    platform::forgetAllChecked();
    const QString record = QDir(folder).filePath(noms_fichiers::fichiers_verifies());
    QDir(folder).mkdir(noms_fichiers::archives());
    bench::check(copie_archive().status(), "quit's copy");
    bench::check(platform::knownWhole(file), "check");
    bench::check(platform::saveCheckedRecord(record), "record");
    const QByteArray recorded = platform::checkedRecordText();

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
    const QByteArray size =
        bench::count(bench::pupils()) + " pupils, " + bench::count(bench::payments()) + " payments, " + platform;
    // A launch's time varies more than a read's: more turns keep the median steady.
    for (const bool cleanQuit : {true, false}) {
        double oursMb = 0, minimalMb = 0;
        // The program ends at its first paint, as a run cut short: its record
        // is put back, or taken away, before each launch.
        const auto before = [&] {
            QFile::remove(record);
            if (cleanQuit)
                bench::check(platform::Files::replaceFile(record, recorded), "record");
        };
        const QStringList minimalArgs =
            cleanQuit ? QStringList{file} : QStringList{file, QStringLiteral("--check")};
        const bench::Turns t = bench::timedTurns(
            31,
            [&] {
                before();
                return launchMs(program, {}, withPreload, oursMb);
            },
            [&] { return launchMs(minimal, minimalArgs, QProcessEnvironment::systemEnvironment(), minimalMb); });
        const QByteArray what = cleanQuit ? "start to first paint after a clean quit (" + size + ")"
                                          : "start to first paint, year checked (" + size + ")";
        bench::line(what.constData(), t, 1.5,
                    cleanQuit ? "(bare: a minimal Qt program)" : "(bare: a minimal Qt program checking it)");
        std::printf("  peak memory %.1f MB, minimal program %.1f MB\n", oursMb, minimalMb);
    }
    return 0;
}
