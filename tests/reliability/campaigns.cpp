/*
 * Runs reliability campaigns against a separate test program, driven as a child process through
 * its "layout", "run" and "check" commands, and gathers the results into figure structures. Each
 * campaign lays out a program folder and a journal, then runs the program with options such as a
 * step count, a pause or a quit. Meanwhile it reads the program's standard output line by line
 * ("begin", "end", "mark", "pause", …) and interferes at chosen moments: a kill, a full tmpfs, a
 * folder made read-only, a zeroed database page, or a kill at the n-th write. After each run it
 * reads the journal and runs "check", and every inconsistency found becomes a fault text. Folders
 * found at fault are kept on disk for study.
 */
#include "campaigns.h"

#include "journal.h"
#include "sequence.h"

#include "data/filiation.h"
#include "database/database.h"
#include "frame/depot_archives.h"
#include "platform/program_folder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <memory>

namespace reliability {
namespace {

// The uid and gid a tree is handed to, and the --user value given to runs, when the campaigns run
// as root.
constexpr int nobody = 65534;

struct Check {
    QStringList faults;
    QString summary;
};

// Merges standard error into `out`, so a failing tool's messages are returned with its output. On
// a timeout (600,000 ms by default) the process is killed and waited for, and `out` names the
// arguments. Success requires a normal exit with code 0.
bool runTool(const QString& program, const QStringList& args, QString* out = nullptr, int timeoutMs = 600'000)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        if (out)
            *out = QStringLiteral("délai dépassé : ") + args.join(QLatin1Char(' '));
        return false;
    }
    if (out)
        *out = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Reads only standard output. A line starting "incohérence : " (14 characters) adds the rest of
// the line as a fault, and a line "bilan : " (8 characters) sets the summary. A crash, a timeout
// or a non-zero exit that reported no fault adds one more fault holding the last 2000 characters
// of standard error. A non-zero exit that came with fault lines adds nothing more.
Check check(const QString& program, const QString& folder, const QString& journal)
{
    Check c;
    QProcess p;
    p.start(program, {QStringLiteral("check"), folder, journal});
    const bool done = p.waitForFinished(600'000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QStringLiteral("incohérence : ")))
            c.faults.append(line.mid(14));
        else if (line.startsWith(QStringLiteral("bilan : ")))
            c.summary = line.mid(8);
    }
    if (!done || p.exitStatus() != QProcess::NormalExit || (p.exitCode() != 0 && c.faults.isEmpty()))
        c.faults.append(QStringLiteral("la vérification a échoué : ") +
                        QString::fromUtf8(p.readAllStandardError()).right(2000));
    return c;
}

QString layoutFolder(const QString& program, const QString& folder, const QString& journal)
{
    // The old journal and folder are removed first, so that the layout always starts from nothing.
    // An empty result means success.
    QFile::remove(journal);
    QDir(folder).removeRecursively();
    QString out;
    if (!runTool(program, {QStringLiteral("layout"), folder, journal}, &out))
        return QStringLiteral("disposition impossible : ") + out;
    return {};
}

// The driver as a child, its lines read as they come.
class Driver {
public:
    void start(const QString& program, const QStringList& args)
    {
        // Standard error is kept apart, so lines read from standard output are only the program's
        // reports, and errors() can still return the messages.
        p_.setProcessChannelMode(QProcess::SeparateChannels);
        p_.start(program, args);
        p_.waitForStarted();
        // The clock starts once the process is running, so elapsedUs() measures from the start of
        // the process.
        clock_.start();
    }
    // The next line, or an empty text when the driver has ended.
    QString nextLine(int timeoutMs = 120'000)
    {
        // A wait that times out while the process still runs just waits again. Empty text is given
        // only once the process has ended with no full line left in the buffer.
        while (!p_.canReadLine()) {
            if (p_.state() == QProcess::NotRunning)
                return {};
            if (!p_.waitForReadyRead(timeoutMs) && p_.state() == QProcess::NotRunning && !p_.canReadLine())
                return {};
        }
        return QString::fromUtf8(p_.readLine()).trimmed();
    }
    void write(const QByteArray& bytes)
    {
        p_.write(bytes);
        // Waits until the bytes are written, so the answer to a pause has reached the program
        // before the caller goes on.
        p_.waitForBytesWritten();
    }
    void kill()
    {
        p_.kill();  // SIGKILL
        p_.waitForFinished();
    }
    void finish()
    {
        // Closing standard input lets a program that waits for input see its end, then waits for
        // the exit for up to 10 minutes.
        p_.closeWriteChannel();
        p_.waitForFinished(600'000);
    }
    bool running() const { return p_.state() != QProcess::NotRunning; }
    int exitCode() const { return p_.exitCode(); }
    bool crashed() const { return p_.exitStatus() == QProcess::CrashExit; }
    QString errors() { return QString::fromUtf8(p_.readAllStandardError()).right(2000); }
    qint64 elapsedUs() const { return clock_.nsecsElapsed() / 1000; }

private:
    QProcess p_;
    QElapsedTimer clock_;
};

void sleepUs(qint64 us)
{
    // Zero or negative durations do not sleep.
    if (us > 0)
        QThread::usleep(quint64(us));
}

// Every file of a tree, and the tree's folders.
void forEachEntry(const QString& root, const std::function<void(const QString&, bool)>& act)
{
    // Lists hidden and system entries too, through every subfolder. The flag is true only for real
    // folders, and false for symbolic links to folders.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        act(path, it.fileInfo().isDir() && !it.fileInfo().isSymLink());
    }
    // The root itself is given last, as a folder.
    act(root, true);
}

void chownTree(const QString& root, int user)
{
    forEachEntry(root, [user](const QString& path, bool) {
        (void)::lchown(QFile::encodeName(path).constData(), uid_t(user), gid_t(user));
    });
}

void setWritable(const QString& root, bool writable)
{
    forEachEntry(root, [writable](const QString& path, bool folder) {
        // The read-only modes keep the read bits, and the search bit on folders, so the program
        // can still open files and list folders but can no longer write to them.
        const mode_t mode = folder ? (writable ? 0755 : 0555) : (writable ? 0644 : 0444);
        (void)::chmod(QFile::encodeName(path).constData(), mode);
    });
}

// Steps of the journal from index `from` on.
void countSteps(const QString& journal, int from, DiskFigures& d)
{
    // Only steps at or after `from` are counted. Outcomes other than Saved and Failed are not
    // counted.
    for (const StepRecord& s : readJournal(journal).steps) {
        if (s.index < from)
            continue;
        if (s.outcome == StepRecord::Outcome::Saved)
            ++d.saved;
        else if (s.outcome == StepRecord::Outcome::Failed)
            ++d.failed;
    }
}

void addFaults(DiskFigures& d, const QString& when, const Check& c)
{
    for (const QString& f : c.faults)
        d.faults.append(when + QStringLiteral(" : ") + f);
}

// Runs the driver to its end (or its own end), answering a pause with `atPause`.
QString runToEnd(const QString& program, const QStringList& args, const std::function<void()>& atPause = {})
{
    Driver d;
    d.start(program, args);
    for (QString line = d.nextLine(); !line.isEmpty(); line = d.nextLine()) {
        if (line == QStringLiteral("pause")) {
            if (atPause)
                atPause();
            d.write("\n");
        }
    }
    d.finish();
    if (d.crashed())
        return QStringLiteral("le programme a planté : ") + d.errors();
    if (d.exitCode() != 0 && d.exitCode() != 3)
        return QStringLiteral("le programme s'est arrêté avec le code %1 : %2").arg(d.exitCode()).arg(d.errors());
    return {};
}

}  // namespace

QString prepareFolder(const QString& program, const QString& folder, const QString& journal, int steps)
{
    if (const QString e = layoutFolder(program, folder, journal); !e.isEmpty())
        return e;
    // A first run with pupils (--eleves) and `steps` steps, after a fresh layout. Steps 0 to 2 go
    // to the layout, the start and the pupils.
    return runToEnd(program, {QStringLiteral("run"), folder, journal, QStringLiteral("--eleves"),
                              QStringLiteral("--steps"), QString::number(steps)});
}

QStringList checkFaults(const QString& program, const QString& folder, const QString& journal)
{
    return check(program, folder, journal).faults;
}

KillFigures killRuns(const QString& program, const QString& work, int kills, quint32 seed,
                     const Progress& progress)
{
    KillFigures figures;
    // The seed fixes the sequence of random choices (kill moments, targets), although the timings
    // of the machine still vary.
    QRandomGenerator random(seed);
    QDir().mkpath(work);
    // Keyed by step name. A step not yet seen is taken as 20 ms.
    QHash<QString, qint64> durationUs;  // of each step, as last seen
    // These defaults hold when the calibration layout fails.
    qint64 startupUs = 200'000;         // a start, from the process's start
    qint64 firstInitUs = 20'000;        // the first initialisation, from its mark to the start's end
    int generation = 0;
    QString folder, journal;
    // True when the next kill needs a new folder: at the start, and after a folder was put aside
    // as inconsistent.
    bool fresh = true;

    // How long a start and a first initialisation take here, so that the kills
    // in them spread over all of their length.
    {
        const QString f = QDir(work).filePath(QStringLiteral("etalon"));
        const QString j = QDir(work).filePath(QStringLiteral("etalon.txt"));
        if (layoutFolder(program, f, j).isEmpty()) {
            // Each pass starts with no steps. The first initialisation is timed from its two marks
            // on whichever pass shows them, with a floor of 2 ms. The start is timed to its "end "
            // line on the second pass only, with a floor of 20 ms. For example, marks at 150,000
            // µs and 151,000 µs give 1,000 µs, raised to 2,000.
            for (int pass = 0; pass < 2; ++pass) {
                Driver d;
                d.start(program, {QStringLiteral("run"), f, j, QStringLiteral("--eleves"),
                                  QStringLiteral("--steps"), QStringLiteral("0")});
                qint64 mark = -1;
                for (QString line = d.nextLine(); !line.isEmpty(); line = d.nextLine()) {
                    if (line == QStringLiteral("mark premiere_init"))
                        mark = d.elapsedUs();
                    else if (line == QStringLiteral("mark premiere_init faite") && mark >= 0)
                        firstInitUs = std::max<qint64>(d.elapsedUs() - mark, 2'000);
                    else if (line.startsWith(QStringLiteral("end ")) && pass == 1)
                        startupUs = std::max<qint64>(d.elapsedUs(), 20'000);
                }
                d.finish();
            }
        }
        if (progress)
            progress(QStringLiteral("démarrage %1 ms, première initialisation %2 ms")
                         .arg(startupUs / 1000)
                         .arg(firstInitUs / 1000));
    }

    for (int k = 1; k <= kills; ++k) {
        // Every fifth kill falls in the first start of a new folder, so that the
        // first initialisation is killed as often as the rest.
        const bool firstStart = k % 5 == 1;
        // A layout that fails counts as a kill and as an inconsistency. `fresh` then stays true,
        // so the next kill tries a new folder again.
        if (fresh || firstStart) {
            ++generation;
            folder = QDir(work).filePath(QStringLiteral("dossier-%1").arg(generation));
            journal = QDir(work).filePath(QStringLiteral("journal-%1.txt").arg(generation));
            if (const QString e = layoutFolder(program, folder, journal); !e.isEmpty()) {
                figures.faults.append(e);
                ++figures.inconsistent;
                ++figures.kills;
                continue;
            }
            fresh = false;
        }
        const Journal before = readJournal(journal);
        // True when the journal holds no saved INI value, that is, the first initialisation has
        // not been recorded as done.
        const bool newFolder = before.keys.value(QStringLiteral("INI")).saved.value_or(QString()).isEmpty();
        // The index this run's start-up will take; its steps follow from the next index on.
        const int firstIndex = before.nextIndex();

        Driver d;
        d.start(program, {QStringLiteral("run"), folder, journal, QStringLiteral("--eleves")});
        QString where;
        QStringList runFaults;
        // A first-start kill on a folder that is already initialised falls through to the other
        // two cases.
        if (newFolder && firstStart) {
            // Into the first initialisation, once the start-up reaches it.
            for (QString line = d.nextLine(); !line.isEmpty(); line = d.nextLine()) {
                if (line == QStringLiteral("mark premiere_init"))
                    break;
            }
            // The kill falls anywhere up to 20% past the measured length, so some kills land just
            // after the initialisation ends. With 20,000 µs the bound is 24,000 µs.
            sleepUs(qint64(random.bounded(quint32(firstInitUs + firstInitUs / 5))));
            where = QStringLiteral("dans la première initialisation");
            ++figures.killedIn[QStringLiteral("premiere_init")];
        } else if (random.bounded(10) == 0) {
            sleepUs(qint64(random.bounded(quint32(startupUs + startupUs / 5))));
            where = QStringLiteral("au démarrage");
            ++figures.killedIn[QStringLiteral("demarrage")];
        } else {
            // Into a step of the next two passes, at a random point of its length.
            const int target = firstIndex + 1 + int(random.bounded(quint32(2 * sequenceLength())));
            QHash<int, std::pair<qint64, QString>> began;
            for (QString line = d.nextLine(); !line.isEmpty(); line = d.nextLine()) {
                const QStringList f = line.split(QLatin1Char(' '));
                const int index = f.value(1).toInt();
                if (f.value(0) == QStringLiteral("begin")) {
                    // Keeps when each step began and its name, so that its "end" line gives the
                    // duration the later kills in a step of that name spread over.
                    began.insert(index, {d.elapsedUs(), f.value(2)});
                    if (index >= target) {
                        const qint64 length = durationUs.value(f.value(2), 20'000);
                        // The +1 keeps the bound above zero.
                        sleepUs(qint64(random.bounded(quint32(length + length / 5 + 1))));
                        where = QStringLiteral("dans l'étape %1 (%2)").arg(index).arg(f.value(2));
                        ++figures.killedIn[f.value(2)];
                        break;
                    }
                } else if (f.value(0) == QStringLiteral("end") && began.contains(index)) {
                    const auto& [at, name] = began.value(index);
                    durationUs.insert(name, d.elapsedUs() - at);
                }
            }
        }
        // The program ran out of lines before the kill, so it ended on its own or crashed; either
        // counts as a fault of this run.
        if (!d.running()) {
            runFaults.append(
                d.crashed() ? QStringLiteral("le programme a planté : ") + d.errors()
                            : QStringLiteral("le programme s'est arrêté de lui-même (code %1)").arg(d.exitCode()));
        }
        // Killed and waited for, so that nothing still writes to the folder while the journal and
        // the check read it.
        d.kill();
        ++figures.kills;

        // Without a failing disk, no save may fail: one that does met what a kill left.
        for (const StepRecord& s : readJournal(journal).steps) {
            if (s.index < firstIndex)
                continue;
            if (s.outcome == StepRecord::Outcome::Saved)
                ++figures.stepsSaved;
            else if (s.outcome == StepRecord::Outcome::Failed)
                runFaults.append(
                    QStringLiteral("l'étape %1 (%2) a échoué : %3").arg(s.index).arg(s.name, s.message));
        }
        const Check c = check(program, folder, journal);
        runFaults += c.faults;
        if (progress)
            progress(QStringLiteral("arrêt %1 %2 : %3")
                         .arg(k)
                         .arg(where, runFaults.isEmpty() ? c.summary : runFaults.join(QStringLiteral(" ; "))));
        // The folder is renamed rather than removed, so it stays as found.
        if (!runFaults.isEmpty()) {
            ++figures.inconsistent;
            for (const QString& f : std::as_const(runFaults))
                figures.faults.append(QStringLiteral("arrêt %1 %2 : %3").arg(k).arg(where, f));
            // Kept as found; the next kill starts on a new folder.
            QDir().rename(folder, folder + QStringLiteral("-incoherent-%1").arg(k));
            fresh = true;
        }
    }
    return figures;
}

DiskFigures fullDiskRun(const QString& program, const QString& work, qint64 freeBytes, int steps)
{
    DiskFigures d;
    // Mounting a tmpfs needs root, so without it the campaign is reported as skipped rather than
    // failed.
    if (::geteuid() != 0) {
        d.skipped = QStringLiteral("monter un tmpfs demande d'être root");
        return d;
    }
    const QString point = QDir(work).filePath(QStringLiteral("tmpfs-%1").arg(freeBytes));
    QDir().mkpath(point);
    const QByteArray native = QFile::encodeName(point);
    if (::mount("velmora-test", native.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=6m,mode=0755") != 0) {
        d.skipped = QStringLiteral("montage d'un tmpfs refusé : ") + QString::fromLocal8Bit(std::strerror(errno));
        return d;
    }
    // Detaches the tmpfs lazily on every return once the mount has succeeded, even while files on
    // it are still open.
    struct Unmount {
        QByteArray point;
        ~Unmount() { ::umount2(point.constData(), MNT_DETACH); }
    } unmount{native};

    const QString folder = QDir(point).filePath(QStringLiteral("Velmora"));
    const QString journal = QDir(work).filePath(QStringLiteral("journal-plein-%1.txt").arg(freeBytes));
    if (const QString e = prepareFolder(program, folder, journal, 0); !e.isEmpty()) {
        d.faults.append(QStringLiteral("préparation : ") + e);
        return d;
    }

    // The rest of the disk taken by one file, but `freeBytes`.
    struct statvfs fs {};
    if (::statvfs(native.constData(), &fs) != 0) {
        d.faults.append(QStringLiteral("statvfs : ") + QString::fromLocal8Bit(std::strerror(errno)));
        return d;
    }
    // The free space left to an ordinary user, in blocks times block size.
    const qint64 available = qint64(fs.f_bavail) * qint64(fs.f_frsize);
    QFile ballast(QDir(point).filePath(QStringLiteral("lest")));
    if (ballast.open(QIODevice::WriteOnly)) {
        const QByteArray block(64 * 1024, '\0');
        // Fills all but `freeBytes` in 64 KiB blocks, with the last block cut to what is left. For
        // example, 4 MiB available and freeBytes 65,536 leave 65,536 bytes free. A failed or short
        // write stops the filling, and a ballast file that will not open leaves the disk as it is.
        qint64 left = available - freeBytes;
        while (left > 0) {
            const qint64 n = ballast.write(block.constData(), std::min<qint64>(left, block.size()));
            if (n <= 0)
                break;
            left -= n;
        }
        ballast.close();
    }

    // On the full disk until the steps are done: a run that the program ends (a
    // failed repair ends it) is followed by a new start, as the user would.
    const int from = readJournal(journal).nextIndex();
    // At most four runs. Each run asks only for the steps the journal does not yet show since
    // `from`. For example, with 10 steps and 6 done by the first run, the second asks for 4.
    for (int run = 1; run <= 4; ++run) {
        const int left = steps - (readJournal(journal).nextIndex() - from);
        if (left <= 0)
            break;
        if (const QString e = runToEnd(program, {QStringLiteral("run"), folder, journal, QStringLiteral("--steps"),
                                                 QString::number(left)});
            !e.isEmpty())
            d.faults.append(e);
        addFaults(d, QStringLiteral("disque plein, course %1").arg(run), check(program, folder, journal));
    }
    // Counts the steps of every run since `from`: those saved and those that failed on the full
    // disk.
    countSteps(journal, from, d);
    return d;
}

DiskFigures readOnlyRun(const QString& program, const QString& work, int before, int after,
                        const QString& switchBefore)
{
    DiskFigures d;
    // As root the runs go as an ordinary user, whom permissions bind: their
    // folder then lies in a temporary folder of its own that the user can reach.
    const bool root = ::geteuid() == 0;
    // Held by pointer so that it exists only as root. The temporary folder goes when it goes out
    // of scope.
    std::unique_ptr<QTemporaryDir> own;
    if (root) {
        own =
            std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("velmora-lecture-seule-XXXXXX")));
        if (!own->isValid()) {
            d.skipped = QStringLiteral("pas de dossier temporaire");
            return d;
        }
    }
    // Without root, a fixed folder under `work` is used and emptied first. As root, the temporary
    // folder is new each time.
    const QString base = root ? own->path() : QDir(work).filePath(QStringLiteral("lecture-seule"));
    const QString folder = QDir(base).filePath(QStringLiteral("Velmora"));
    const QString journal = QDir(base).filePath(QStringLiteral("journal.txt"));
    if (!root)
        QDir(base).removeRecursively();
    QDir().mkpath(base);
    if (const QString e = prepareFolder(program, folder, journal, 0); !e.isEmpty()) {
        d.faults.append(QStringLiteral("préparation : ") + e);
        return d;
    }
    QStringList as;
    if (root) {
        // The whole tree, journal included, goes to the ordinary user, so that user owns what the
        // program writes. The folder's mode bits then govern its runs.
        chownTree(base, nobody);
        as = {QStringLiteral("--user"), QString::number(nobody)};
        // The user must reach the folder: a start that cannot is no test.
        if (const QString e = runToEnd(program, QStringList{QStringLiteral("run"), folder, journal,
                                                            QStringLiteral("--steps"), QStringLiteral("0")} +
                                                    as);
            !e.isEmpty()) {
            d.skipped = QStringLiteral("le dossier n'est pas à la portée d'un utilisateur ordinaire : ") + e;
            return d;
        }
    }

    // The run's start-up takes the next number; its steps follow.
    if (!switchBefore.isEmpty())
        before = stepsThrough(switchBefore, readJournal(journal).nextIndex() + 1) - 1;
    int switchIndex = 0;
    const QStringList args = QStringList{QStringLiteral("run"),
                                         folder,
                                         journal,
                                         QStringLiteral("--steps"),
                                         QString::number(before + after),
                                         QStringLiteral("--pause-after"),
                                         QString::number(before)} +
                             as;
    // At the pause the journal's next index is noted and the program folder is made read-only. The
    // journal lies outside the folder, so it stays writable.
    if (const QString e = runToEnd(program, args,
                                   [&] {
                                       switchIndex = readJournal(journal).nextIndex();
                                       setWritable(folder, false);
                                   });
        !e.isEmpty())
        d.faults.append(e);
    // A start on the folder still read-only runs, or says why it cannot.
    if (const QString e = runToEnd(program, QStringList{QStringLiteral("run"), folder, journal,
                                                        QStringLiteral("--steps"), QStringLiteral("2")} +
                                                as);
        !e.isEmpty())
        d.faults.append(QStringLiteral("redémarrage : ") + e);
    // Made writable again before the check, so the check and any later removal of the folder are
    // not hindered by its modes.
    setWritable(folder, true);
    addFaults(d, QStringLiteral("lecture seule"), check(program, folder, journal));

    // A switchIndex of 0 means no pause was answered. Otherwise only the steps run after the
    // switch are counted.
    if (switchIndex > 0)
        countSteps(journal, switchIndex, d);
    else
        d.faults.append(QStringLiteral("la course ne s'est pas arrêtée à mi-chemin"));
    return d;
}

ArchiveFigures damagedQuitRuns(const QString& program, const QString& work, int runs, quint32 seed)
{
    ArchiveFigures f;
    QRandomGenerator random(seed);
    const char* const tables[] = {"DIVISIONS", "EFFECTIF", "PRESENTS", "c_scol", "Frais_Scol", "F_Avances"};
    // SHA-1 of the whole file, or an empty digest when the file cannot be opened. An empty digest
    // before the run therefore means there is no archive.
    const auto digest = [](const QString& file) {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(in.readAll(), QCryptographicHash::Sha1)
                                            : QByteArray();
    };
    for (int run = 1; run <= runs; ++run) {
        ++f.runs;
        const QString folder = QDir(work).filePath(QStringLiteral("archive-%1").arg(run));
        const QString journal = QDir(work).filePath(QStringLiteral("archive-%1.txt").arg(run));
        const auto fault = [&](const QString& what) {
            f.faults.append(QStringLiteral("sortie %1 : ").arg(run) + what);
        };
        // The sequence up to the quit's archive copy, before the closing moves on
        // to the next year; the layout, the start and the pupils take steps 0 to 2.
        if (const QString e = prepareFolder(program, folder, journal, stepsThrough(QStringLiteral("archive"), 3));
            !e.isEmpty()) {
            fault(QStringLiteral("préparation : ") + e);
            continue;
        }
        const QString year = platform::findName(folder, QStringLiteral("F2023_24.mdb"));
        const QString archive =
            platform::findName(QDir(folder).filePath(QStringLiteral("ARCHIVES")), QStringLiteral("F2023_24.mdb"));
        const QByteArray before = digest(archive);
        if (before.isEmpty()) {
            fault(QStringLiteral("pas d'archive après la préparation"));
            continue;
        }

        // While the program runs, a page of a table is lost on disk.
        qint64 offset = -1;
        QByteArray page;
        QString where;
        // No steps, a pause right after the start, then the quit. The page is zeroed during the
        // pause, before the quit makes its archive copy.
        const QStringList args{QStringLiteral("run"),
                               folder,
                               journal,
                               QStringLiteral("--steps"),
                               QStringLiteral("0"),
                               QStringLiteral("--pause-after"),
                               QStringLiteral("0"),
                               QStringLiteral("--quitte")};
        const QString e = runToEnd(program, args, [&] {
            const QString table = QString::fromLatin1(tables[random.bounded(int(std::size(tables)))]);
            platform::Result<platform::Database> db = platform::openDatabaseFile(year, true);
            if (!db.ok())
                return;
            // Asks SQLite's dbstat table for every page of the chosen table, together with the
            // database's page size.
            platform::Result<platform::Recordset> pages = db.value().openQuery(
                QStringLiteral(
                    "SELECT pageno, (SELECT page_size FROM pragma_page_size) FROM dbstat WHERE name = ?"),
                {table});
            QList<std::pair<qint64, qint64>> found;
            for (platform::Recordset* r = pages.ok() ? &pages.value() : nullptr; r && !r->eof(); r->moveNext())
                found.append({r->value(0).toLongLong(), r->value(1).toLongLong()});
            (void)db.value().close();
            if (found.isEmpty())
                return;
            const auto [number, size] = found.at(random.bounded(int(found.size())));
            QFile file(year);
            // Page numbers start at 1, so page 5 of 4,096 bytes starts at 16,384. The page is read
            // and kept, then overwritten with zeros. `offset` is set only once the seek has
            // succeeded.
            if (!file.open(QIODevice::ReadWrite) || !file.seek((number - 1) * size))
                return;
            page = file.read(size);
            offset = (number - 1) * size;
            file.seek(offset);
            file.write(QByteArray(int(size), '\0'));
            where = QStringLiteral(" (page %1 de %2)").arg(number).arg(table);
        });
        if (!e.isEmpty())
            fault(e);
        // Nothing could be zeroed (no database, no page, no seek), so the rest of the run would
        // test nothing.
        if (offset < 0) {
            fault(QStringLiteral("aucune page n'a pu être effacée"));
            continue;
        }
        // The archive must keep the digest it had before the quit; a changed digest is a fault.
        if (digest(archive) == before)
            ++f.kept;
        else
            fault(QStringLiteral("l'archive a été remplacée par la copie d'une année endommagée") + where);
        bool told = false;
        QString said;
        // The last "sortie" step decides. It must have failed with a message saying that the
        // archive copy was not made.
        for (const StepRecord& s : readJournal(journal).steps) {
            if (s.name == QStringLiteral("sortie"))
                said = s.message,
                told =
                    s.outcome == StepRecord::Outcome::Failed &&
                    s.message.contains(QStringLiteral("semble endommagée : la copie d'archive n'a pas été faite"));
        }
        if (told)
            ++f.told;
        else
            fault(QStringLiteral("l'utilisateur n'a pas été averti") + where + QStringLiteral(" : ") + said);

        // The page put back, the rest of the quit must be as told.
        QFile file(year);
        // The zeroed page is written back, so that the check judges the rest of the quit rather
        // than the page this campaign removed.
        if (file.open(QIODevice::ReadWrite) && file.seek(offset))
            file.write(page);
        file.close();
        for (const QString& c : check(program, folder, journal).faults)
            fault(c + where);
    }
    return f;
}

namespace {

// Every payment and advance of a file, as what the school could not enter
// again: its table, receipt, pupil, date and amount.
QSet<QString> receiptsOf(const QString& file)
{
    QSet<QString> found;
    platform::Result<platform::Database> db = platform::openDatabaseFile(file, true);
    if (!db.ok())
        return found;
    for (const char* table : {"Frais_Scol", "F_Avances"}) {
        platform::Result<platform::Recordset> r = db.value().openQuery(
            QStringLiteral("SELECT Num_recu, num_eleve, Date, montant FROM %1").arg(QLatin1String(table)));
        for (platform::Recordset* q = r.ok() ? &r.value() : nullptr; q && !q->eof(); q->moveNext())
            found.insert(QStringLiteral("%1 %2 %3 %4 %5")
                             .arg(QLatin1String(table), q->value(0).toString(), q->value(1).toString(),
                                  q->value(2).toString(), q->value(3).toString()));
    }
    (void)db.value().close();
    return found;
}

// The receipts of the year file `name` of a folder, of its copy in ARCHIVES,
// and of every file of ARCHIVES but those named in `before` (the archives and
// copies that stood there already, which may hold the same receipts).
QSet<QString> receiptsKept(const QString& folder, const QString& name, const QStringList& before = {})
{
    const QString archives = platform::findName(folder, QStringLiteral("ARCHIVES"));
    QSet<QString> found = receiptsOf(QDir(folder).filePath(name));
    for (const QString& f : QDir(archives).entryList(QDir::Files)) {
        // The year's own copy always counts, whatever its letter case. Any other file counts only
        // when it is missing from `before`, so with `before` empty every file in ARCHIVES counts.
        if (f.compare(name, Qt::CaseInsensitive) == 0 || !before.contains(f))
            found += receiptsOf(QDir(archives).filePath(f));
    }
    return found;
}

void copyTree(const QString& from, const QString& to)
{
    // The target is emptied first, so that copies never meet an older file of the same name. Paths
    // are kept relative to `from`.
    QDir(to).removeRecursively();
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    QDir().mkpath(to);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            QFile::copy(path, target);
    }
}

}  // namespace

namespace {

// The steps of one run of a folder's journal, as told by the driver.
QList<StepRecord> stepsOf(const QString& journal)
{
    return readJournal(journal).steps;
}

// The files of ARCHIVES that the program kept (their names say what and
// when), but those that stood there before.
QStringList keptIn(const QString& folder, const QStringList& before)
{
    QStringList kept;
    for (const QString& f : QDir(platform::findName(folder, QStringLiteral("ARCHIVES"))).entryList(QDir::Files)) {
        // Only names that lit_nom_garde accepts count, and only those that were not there before.
        if (lit_nom_garde(f) && !before.contains(f))
            kept.append(f);
    }
    return kept;
}

}  // namespace

KeptCopyFigures keptCopyKillRuns(const QString& program, const QString& work, bool descends)
{
    KeptCopyFigures f;
    // `descends` selects the case where the year descends from the kept copy. The tag then names
    // every folder and journal this campaign makes.
    const QString tag = descends ? QStringLiteral("lignee") : QStringLiteral("garde");
    const QString model = QDir(work).filePath(tag + QStringLiteral("-modele"));
    const QString modelJournal = QDir(work).filePath(tag + QStringLiteral("-modele.txt"));
    // One pass: the quit's copy is made, then payments, advances, pupils and
    // agents are deleted through the program; the layout, the start and the
    // pupils take steps 0 to 2.
    if (const QString e = prepareFolder(program, model, modelJournal, sequenceLength()); !e.isEmpty()) {
        f.faults.append(QStringLiteral("préparation : ") + e);
        return f;
    }
    QString yearName;
    // Looks at every year file that has a copy in ARCHIVES. When the copy's surplus over its year
    // is not empty, that year is the one kept; if several have a surplus, the last one found wins.
    for (const QString& name : QDir(model).entryList({QStringLiteral("F*.mdb")}, QDir::Files)) {
        const QString copy = platform::findName(platform::findName(model, QStringLiteral("ARCHIVES")), name);
        if (!QFileInfo(copy).isFile())
            continue;
        // Not the year's own copy: another program folder's quit wrote it.
        if (!descends) {
            // inscrit_copie marks the copy as written by "autre-dossier", so that the year does
            // not descend from it.
            platform::Result<platform::Database> d = platform::openDatabaseFile(copy, false);
            if (!d.ok() || !inscrit_copie(d.value(), QStringLiteral("autre-dossier")).ok())
                f.faults.append(QStringLiteral("la copie n'a pas pu être donnée à un autre dossier"));
            if (d.ok())
                (void)d.value().close();
        }
        const Surplus s = surplus_de(copy, QDir(model).filePath(name));
        if (!s.vide()) {
            yearName = name;
            f.surplus = texte_surplus(s);
        }
    }
    if (yearName.isEmpty()) {
        f.faults.append(QStringLiteral("la préparation n'a laissé aucune copie plus riche que son année"));
        return f;
    }
    // The files of ARCHIVES before any kill. They are left out when counting what each quit kept.
    const QStringList there = QDir(platform::findName(model, QStringLiteral("ARCHIVES"))).entryList(QDir::Files);
    // What the user must find again: what the year holds, and the copy's own
    // rows unless the year descends from it (the user deleted them).
    const QSet<QString> before =
        descends ? receiptsOf(QDir(model).filePath(yearName)) : receiptsKept(model, yearName);

    // Run n kills the program at its n-th write during the quit, each time on a fresh copy of the
    // model folder and its journal.
    for (int n = 1; n <= 200; ++n) {
        const QString folder = QDir(work).filePath(tag + QStringLiteral("-%1").arg(n));
        const QString journal = folder + QStringLiteral(".txt");
        copyTree(model, folder);
        QFile::remove(journal);
        QFile::copy(modelJournal, journal);
        Driver d;
        d.start(program, {QStringLiteral("run"), folder, journal, QStringLiteral("--steps"), QStringLiteral("0"),
                          QStringLiteral("--quitte"), QStringLiteral("--tuer-a-l-ecriture"), QString::number(n)});
        const qsizetype faultsBefore = f.faults.size();
        QString where;
        for (QString line = d.nextLine(); !line.isEmpty(); line = d.nextLine()) {
            // "tuee avant " is 11 characters long; the rest of the line names the write that was
            // cut off.
            if (line.startsWith(QStringLiteral("tuee avant ")))
                where = line.mid(11);
        }
        d.finish();
        // A kill counts only when the program crashed and announced it. A crash without the
        // announcement is a fault of its own.
        const bool killed = d.crashed() && !where.isEmpty();
        const auto fault = [&](const QString& what) {
            f.faults.append(QStringLiteral("%1, écriture %2%3 : %4")
                                .arg(tag)
                                .arg(n)
                                .arg(killed ? QStringLiteral(" (") + where + QLatin1Char(')') : QString(), what));
        };
        if (!killed && d.crashed())
            fault(QStringLiteral("le programme a planté : ") + d.errors());
        for (const QString& c : check(program, folder, journal).faults)
            fault(c);
        if (killed) {
            // The next start and quit, as the user makes them after the cut.
            Driver next;
            next.start(program, {QStringLiteral("run"), folder, journal, QStringLiteral("--steps"),
                                 QStringLiteral("0"), QStringLiteral("--quitte")});
            // Its lines are read only until they run out, so that the next quit goes to its end.
            while (!next.nextLine().isEmpty()) {
            }
            next.finish();
            if (next.crashed())
                fault(QStringLiteral("la sortie suivante a planté : ") + next.errors());
            for (const QString& c : check(program, folder, journal).faults)
                fault(QStringLiteral("après la sortie suivante : ") + c);
        }
        // Every receipt known before must still be found in the year, in its copy, or in a file
        // the quits added to ARCHIVES. The fault shows how many are missing and the first five.
        const QSet<QString> after = receiptsKept(folder, yearName, there);
        QStringList lost;
        for (const QString& r : before) {
            if (!after.contains(r))
                lost.append(r);
        }
        if (!lost.isEmpty())
            fault(QStringLiteral("%1 reçu(s) perdu(s) : ").arg(lost.size()) +
                  lost.mid(0, 5).join(QStringLiteral(", ")));
        else if (killed)
            ++f.whole;
        // The last quit (after the cut, or the one left to its end) keeps the
        // copy once and says so, or, the year descending from it, keeps nothing.
        const QStringList kept = keptIn(folder, there);
        // With the year's own copy there must be exactly one kept copy. When the year descends
        // from the copy there must be none.
        if (kept.size() != (descends ? 0 : 1))
            fault(QStringLiteral("ARCHIVES garde %1 copie(s) : %2")
                      .arg(kept.size())
                      .arg(kept.join(QStringLiteral(", "))));
        const QList<StepRecord> steps = stepsOf(journal);
        if (steps.isEmpty() || steps.last().name != QStringLiteral("sortie") ||
            steps.last().outcome != StepRecord::Outcome::Saved)
            fault(QStringLiteral("la dernière sortie n'a pas dit ce qu'elle devait : ") +
                  (steps.isEmpty() ? QString() : steps.last().message));
        // A folder found at fault is kept as it was found.
        if (f.faults.size() == faultsBefore)
            QDir(folder).removeRecursively();
        // No write was left to kill at n, so the quit had n − 1 writes. Those are the points
        // tested, and the loop stops.
        if (!killed) {
            // The quit went to its end: every write before it was a point killed.
            f.points = n - 1;
            break;
        }
        ++f.kills;
        f.where.append(where);
    }
    return f;
}

}  // namespace reliability
