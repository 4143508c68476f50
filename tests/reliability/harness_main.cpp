// The reliability harness: the driver, the check and the campaigns in one
// program, so that a run, its kill and its check are separate processes.
//   layout FOLDER JOURNAL
//   run FOLDER JOURNAL [--steps N] [--pause-after K] [--eleves [--nombre-eleves N]] [--reparer] [--user UID]
//   [--quitte] check FOLDER JOURNAL kills N [--seed S] [--work DIR] [--verbose] disque-plein [--work DIR]
//   lecture-seule [--work DIR]
//   archive-endommagee N [--seed S] [--work DIR]
//   garde-tuee [--work DIR]
//   reparations N [--seed S] [--work DIR] [--verbose]
//   jet N [--seed S] [--work DIR] [--verbose]

#include "campaigns.h"
#include "jet_campaign.h"
#include "repair_campaign.h"
#include "sequence.h"
#include "verification.h"

#include "movements/lecteur_jet.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <iostream>

namespace {

// std::endl flushes after every line, so what was printed is complete even if the process is
// killed right after.
void print(const QString& line)
{
    std::cout << line.toStdString() << std::endl;
}

// Returns the argument that follows the first occurrence of `name`. Example: with
// {"run","F","J","--steps","5"} it gives "5". With "--steps" as the last argument, or absent, it
// gives `fallback`. The following argument is taken as it stands, even when it is itself an
// option.
QString option(const QStringList& args, const QString& name, const QString& fallback = {})
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : fallback;
}

// A work folder: the one given, kept, or a temporary one.
QString workFolder(const QStringList& args, std::unique_ptr<QTemporaryDir>& temporary)
{
    // A value given with --work is created if missing and returned absolute; it is kept after the
    // run. Without --work, the temporary folder is owned by the caller's pointer and lasts only as
    // long as that pointer. A second call without --work therefore replaces and removes the
    // previous temporary folder.
    const QString given = option(args, QStringLiteral("--work"));
    if (!given.isEmpty()) {
        QDir().mkpath(given);
        return QDir(given).absolutePath();
    }
    temporary = std::make_unique<QTemporaryDir>();
    return temporary->path();
}

// Exit status 2 marks wrong arguments, apart from 1 for faults found and 0 for a clean run.
int usage()
{
    std::cerr << "usage: velmora_reliability layout|run|check FOLDER JOURNAL [options]\n"
                 "       velmora_reliability kills N [--seed S] [--work DIR] [--verbose]\n"
                 "       velmora_reliability disque-plein|lecture-seule [--work DIR]\n"
                 "       velmora_reliability archive-endommagee N [--seed S] [--work DIR]\n"
                 "       velmora_reliability garde-tuee [--work DIR]\n"
                 "       velmora_reliability reparations N [--seed S] [--work DIR] [--verbose]\n"
                 "       velmora_reliability jet N [--seed S] [--work DIR] [--verbose]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    // A GUI application on the offscreen platform: a print to PDF (fonts,
    // text layout) can be a step like any other write.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    // The program name is dropped, so index 0 is the mode, and FOLDER and JOURNAL sit at 1 and 2.
    const QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0);
    // The campaigns start this same executable as their child process for the run and check modes,
    // which is why its own path is passed to them.
    const QString self = QCoreApplication::applicationFilePath();
    std::unique_ptr<QTemporaryDir> temporary;

    // These three modes read args.at(1) and args.at(2), so fewer than three arguments must stop
    // here, before those indexes are used.
    if ((mode == QStringLiteral("layout") || mode == QStringLiteral("run") || mode == QStringLiteral("check")) &&
        args.size() < 3)
        return usage();
    if (mode == QStringLiteral("layout"))
        return reliability::layout(args.at(1), args.at(2));
    if (mode == QStringLiteral("run")) {
        reliability::RunOptions o;
        o.folder = args.at(1);
        o.journal = args.at(2);
        // Numeric options that are absent become -1, and what -1 means is left to run(). toInt
        // gives 0 for text that is not a number.
        o.steps = option(args, QStringLiteral("--steps"), QStringLiteral("-1")).toInt();
        o.pauseAfter = option(args, QStringLiteral("--pause-after"), QStringLiteral("-1")).toInt();
        o.seedPupils = args.contains(QStringLiteral("--eleves"));
        o.pupils = option(args, QStringLiteral("--nombre-eleves"), QStringLiteral("30")).toInt();
        o.repair = args.contains(QStringLiteral("--reparer"));
        o.user = option(args, QStringLiteral("--user"), QStringLiteral("-1")).toInt();
        o.quit = args.contains(QStringLiteral("--quitte"));
        o.killAtWrite = option(args, QStringLiteral("--tuer-a-l-ecriture"), QStringLiteral("-1")).toInt();
        return reliability::run(o);
    }
    if (mode == QStringLiteral("check")) {
        const reliability::Verdict v = reliability::checkFolder(args.at(1), args.at(2));
        for (const QString& f : v.faults)
            print(QStringLiteral("incohérence : ") + f);
        print(QStringLiteral("bilan : ") + v.summary);
        // A check exits 1 as soon as it finds one fault, so a parent can judge the folder by the
        // exit status alone.
        return v.faults.isEmpty() ? 0 : 1;
    }
    if (mode == QStringLiteral("kills")) {
        // A missing count reads as an empty string, which toInt turns into 0, so it falls through
        // to usage like a negative count.
        const int kills = args.value(1).toInt();
        if (kills <= 0)
            return usage();
        const bool verbose = args.contains(QStringLiteral("--verbose"));
        const auto figures = reliability::killRuns(
            self, workFolder(args, temporary), kills,
            option(args, QStringLiteral("--seed"), QStringLiteral("1")).toUInt(), [verbose](const QString& line) {
                // Progress lines are printed only with --verbose; the figures below are always
                // printed.
                if (verbose)
                    print(line);
            });
        for (const QString& f : figures.faults)
            print(QStringLiteral("incohérence : ") + f);
        print(QStringLiteral("%1 kills, %2 inconsistent (%3 steps told saved)")
                  .arg(figures.kills)
                  .arg(figures.inconsistent)
                  .arg(figures.stepsSaved));
        // killedIn is a QMap, so the steps come out sorted by name rather than in the order the
        // kills happened.
        QStringList where;
        for (auto it = figures.killedIn.cbegin(); it != figures.killedIn.cend(); ++it)
            where.append(QStringLiteral("%1 %2").arg(it.key()).arg(it.value()));
        print(QStringLiteral("kills by step: ") + where.join(QStringLiteral(", ")));
        // The exit status rests on the inconsistent count alone, not on the length of the faults
        // list.
        return figures.inconsistent == 0 ? 0 : 1;
    }
    if (mode == QStringLiteral("reparations")) {
        const int files = args.value(1).toInt();
        if (files <= 0)
            return usage();
        const bool verbose = args.contains(QStringLiteral("--verbose"));
        const auto figures = reliability::repairRuns(
            self, workFolder(args, temporary), files,
            option(args, QStringLiteral("--seed"), QStringLiteral("1")).toUInt(), [verbose](const QString& line) {
                if (verbose)
                    print(line);
            });
        for (const QString& f : figures.faults)
            print(QStringLiteral("incohérence : ") + f);
        print(figures.summary());
        return figures.faults.isEmpty() ? 0 : 1;
    }
    if (mode == QStringLiteral("jet")) {
        const int files = args.value(1).toInt();
        if (files <= 0)
            return usage();
        const bool verbose = args.contains(QStringLiteral("--verbose"));
        // The reader is set from the build-time VELMORA_JET_READER value before any file is read.
        // Only this mode sets it, because only jetRuns reads files in this process.
        definit_lecteur_jet(QStringLiteral(VELMORA_JET_READER));
        const auto figures = reliability::jetRuns(
            workFolder(args, temporary), files,
            option(args, QStringLiteral("--seed"), QStringLiteral("1")).toUInt(), [verbose](const QString& line) {
                if (verbose)
                    print(line);
            });
        for (const QString& f : figures.faults)
            print(QStringLiteral("incohérence : ") + f);
        // The slowest single read is reported next to the summary, so a reader close to its time
        // limit shows even when nothing failed.
        print(figures.summary() + QStringLiteral(" (slowest %1 ms)").arg(figures.slowestMs));
        return figures.faults.isEmpty() ? 0 : 1;
    }
    // Both disk modes collect named runs first and then share one printing and counting loop.
    if (mode == QStringLiteral("disque-plein") || mode == QStringLiteral("lecture-seule")) {
        const QString work = workFolder(args, temporary);
        QList<std::pair<QString, reliability::DiskFigures>> runs;
        if (mode == QStringLiteral("lecture-seule")) {
            // All read-only runs share one work folder. Here the folder turns read-only after 11
            // steps and the sequence goes on for 22 more.
            runs.append(
                {QStringLiteral("lecture seule après 11 étapes"), reliability::readOnlyRun(self, work, 11, 22)});
            // With `before` at 0, the switch happens instead just before the first step of the
            // named kind, and the sequence goes on for the given number of steps.
            runs.append({QStringLiteral("lecture seule avant les versements"),
                         reliability::readOnlyRun(self, work, 0, 6, QStringLiteral("versement"))});
            runs.append({QStringLiteral("lecture seule avant les avances"),
                         reliability::readOnlyRun(self, work, 0, 4, QStringLiteral("avance"))});
            runs.append({QStringLiteral("lecture seule avant les agents"),
                         reliability::readOnlyRun(self, work, 0, 4, QStringLiteral("agent"))});
            runs.append({QStringLiteral("lecture seule avant les mouvements des agents"),
                         reliability::readOnlyRun(self, work, 0, 4, QStringLiteral("avance_agent"))});
            runs.append({QStringLiteral("lecture seule avant les corrections des mouvements"),
                         reliability::readOnlyRun(self, work, 0, 7, QStringLiteral("avance_agent_corrigee"))});
        } else {
            // Free space goes from none up to 512 KiB, and each amount runs the whole sequence.
            for (const qint64 free : {0LL, 4096LL, 16384LL, 65536LL, 196608LL, 524288LL})
                runs.append({QStringLiteral("%1 octets libres").arg(free),
                             reliability::fullDiskRun(self, work, free, reliability::sequenceLength())});
        }
        int faults = 0;
        for (const auto& [name, d] : runs) {
            // A skipped run, such as one that needs root, is printed but adds no fault. If every
            // run is skipped, the mode exits 0.
            if (!d.skipped.isEmpty()) {
                print(name + QStringLiteral(" : sautée (") + d.skipped + QLatin1Char(')'));
                continue;
            }
            for (const QString& f : d.faults)
                print(QStringLiteral("incohérence : ") + f);
            print(QStringLiteral("%1 : %2 étapes échouées, %3 dites enregistrées, %4 incohérences")
                      .arg(name)
                      .arg(d.failed)
                      .arg(d.saved)
                      .arg(d.faults.size()));
            // Faults are summed over every run, so one inconsistent run makes the whole mode fail.
            faults += int(d.faults.size());
        }
        return faults == 0 ? 0 : 1;
    }
    if (mode == QStringLiteral("garde-tuee")) {
        bool sain = true;
        // Both kinds of copy are tried: one the year descends from, and one written by another
        // folder's quit.
        for (const bool descends : {true, false}) {
            const reliability::KeptCopyFigures f =
                reliability::keptCopyKillRuns(self, workFolder(args, temporary), descends);
            for (const QString& fault : f.faults)
                print(QStringLiteral("incohérence : ") + fault);
            print(QStringLiteral("arrêts avant : ") + f.where.join(QStringLiteral(", ")));
            // The two-string arg() fills %1 and %2 in one call, and the later arg() calls fill %3
            // to %6 in order.
            print(QStringLiteral("copie d'ARCHIVES plus riche que l'année (%1), %2 : %3 écritures de la sortie, "
                                 "%4 arrêts avant l'une d'elles, %5 sans reçu perdu, %6 incohérences")
                      .arg(f.surplus, descends ? QStringLiteral("l'année en descend")
                                               : QStringLiteral("écrite par un autre dossier"))
                      .arg(f.points)
                      .arg(f.kills)
                      .arg(f.whole)
                      .arg(f.faults.size()));
            // A campaign that killed no run fails as well, so a quit with no write to stop before
            // cannot pass.
            sain = sain && f.faults.isEmpty() && f.kills > 0;
        }
        return sain ? 0 : 1;
    }
    if (mode == QStringLiteral("archive-endommagee")) {
        const int runs = args.value(1).toInt();
        // As with the other counted modes, a missing or non-positive count is treated as a usage
        // error.
        if (runs <= 0)
            return usage();
        const reliability::ArchiveFigures f =
            reliability::damagedQuitRuns(self, workFolder(args, temporary), runs,
                                         option(args, QStringLiteral("--seed"), QStringLiteral("1")).toUInt());
        for (const QString& fault : f.faults)
            print(QStringLiteral("incohérence : ") + fault);
        print(QStringLiteral(
                  "%1 sorties sur une année endommagée : archive gardée %2 fois, utilisateur averti %3 fois, "
                  "%4 incohérences")
                  .arg(f.runs)
                  .arg(f.kept)
                  .arg(f.told)
                  .arg(f.faults.size()));
        return f.faults.isEmpty() ? 0 : 1;
    }
    // Any other mode, including an empty one, gets the usage text and status 2.
    return usage();
}
