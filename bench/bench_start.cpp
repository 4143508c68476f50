// Start to first paint: the program, started on a folder with the large year,
// beside a minimal Qt program that opens the same year file and shows one
// window. Each is launched as a process, in turns, and timed from its launch
// to the end of its first painted frame.
//
// "bench_start --program FOLDER" is the program itself, started as its main
// does, which says when its main window has painted.

#include "first_paint.h"
#include "large_year.h"

#include "frame/connexion_annee.h"
#include "frame/demarrage.h"
#include "frame/windows/WKORIM.h"
#include "frame/windows/fenetres_cadre.h"
#include "frame/windows/fenetres_verrou.h"
#include "platform/msgbox.h"
#include "platform/program_folder.h"
#include "platform/seams.h"
#include "platform/windows/desktop.h"
#include "platform/windows/report_preview.h"
#include "shared/etat.h"
#include "years/windows/Mecano.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

int runProgram(int argc, char** argv, const QString& folder)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    platform::setProgramFolder(folder);
    platform::installDesktopSeams();
    platform::installReportPreview();
    // No box may wait for a hand here (a machine without a printer has one).
    platform::setMessageBoxPresenter([](const platform::MessageBoxRequest&) { return platform::mb::OK; });
    platform::setEndCleanup([] { (void)ferme_base(); });

    enregistre_fenetres_cadre();
    enregistre_fenetres_verrou();
    enregistre_fenetres_annees();

    WKORIM window;
    window.setGeometry(QGuiApplication::primaryScreen()->geometry());
    Form_Load(FenetreDemarrage{
        [&window](bool visible) { window.montre_direction(visible); },
        [&window] { window.applique_ecran(); },
        [&window] { window.actualise_fenetre(); },
    });
    FirstPaint paint(&window);
    window.show();
    const int code = QApplication::exec();
    (void)ferme_base();
    return code;
}

// Milliseconds from the launch to the line "painted"; -1 when it never came.
double launchMs(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(program, arguments);
    while (p.waitForReadyRead(30000)) {
        if (p.readAll().contains("painted")) {
            const double ms = double(t.nsecsElapsed()) / 1e6;
            p.waitForFinished(30000);
            return ms;
        }
    }
    p.kill();
    p.waitForFinished();
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--program") == 0)
        return runProgram(argc, argv, QString::fromLocal8Bit(argv[2]));

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = bench::layLargeYear(dir.path());
    reinitialise_etat();

    const QString self = QCoreApplication::applicationFilePath();
    const QString minimal = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("start_minimal"));
    std::vector<double> ours, floor;
    for (int i = 0; i < 15; ++i) {
        ours.push_back(launchMs(self, {QStringLiteral("--program"), dir.path()}));
        floor.push_back(launchMs(minimal, {file}));
        if (ours.back() < 0 || floor.back() < 0) {
            std::fprintf(stderr, "a program did not paint\n");
            return 1;
        }
    }
    std::sort(ours.begin(), ours.end());
    std::sort(floor.begin(), floor.end());
    bench::print("start to first paint, large year", ours[ours.size() / 2], floor[floor.size() / 2], 2.0);
    return 0;
}
