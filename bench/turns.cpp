/*
 * Times the program's work against bare work in alternating turns and reports both medians.
 * timedTurns collects milliseconds per turn, turns wraps void work with an untimed `before` step
 * and a QElapsedTimer, and line prints the figures then resets the peak so each line's peak covers
 * only its own turns. The scale read from the arguments stays in a file-level variable for
 * scale(). Memory figures come from /proc/self/status, and read 0 where it cannot be opened.
 */
#include "turns.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace bench {
namespace {

int scale_ = 1;

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    // With an even count the upper middle is taken, not an average: times 7, 1, 5, 3 sort to 1, 3,
    // 5, 7 and give 5.
    return times.empty() ? 0 : times[times.size() / 2];
}

double timed(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    // Nanoseconds to milliseconds, keeping the fraction.
    return double(t.nsecsElapsed()) / 1e6;
}

// A size of /proc/self/status ("VmRSS:"), in megabytes.
double statusMb(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The value is in kB, so "VmRSS:   20480 kB" gives 20480 / 1024 = 20 MB.
        if (line.startsWith(key))
            return line.mid(qsizetype(std::strlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

}  // namespace

Turns timedTurns(int count, const std::function<double()>& ours, const std::function<double()>& bare)
{
    std::vector<double> a, b;
    for (int i = 0; i < count; ++i) {
        // Even turns run ours first, odd ones bare first, so each side leads in half the turns
        // when count is even.
        if (i % 2 == 0) {
            a.push_back(ours());
            b.push_back(bare());
        } else {
            b.push_back(bare());
            a.push_back(ours());
        }
    }
    return {median(a), median(b)};
}

Turns turns(int count, const std::function<void()>& ours, const std::function<void()>& bare,
            const std::function<void()>& before)
{
    const auto side = [&before](const std::function<void()>& work) {
        return [&] {
            if (before)
                before();
            return timed(work);
        };
    };
    return timedTurns(count, side(ours), side(bare));
}

void line(const char* what, const Turns& t, double target, const char* against)
{
    // The process's peak while the line ran (both sides, since the line before).
    std::printf("%-56s %9.2f ms   bare %9.2f ms   ratio %5.2f (target %s)   peak %.0f MB%s%s\n", what, t.ours,
                t.bare, t.ours / t.bare, QByteArray::number(target).constData(), peakMb(), against ? "   " : "",
                against ? against : "");
    std::fflush(stdout);
    resetPeak();
}

double medianMs(int count, const std::function<void()>& work, const std::function<void()>& before)
{
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        if (before)
            before();
        times.push_back(timed(work));
    }
    return median(times);
}

QByteArray count(qint64 n)
{
    QByteArray digits = QByteArray::number(n);
    // Commas go in from the right every three digits, never before the first digit or the sign:
    // 1234567 gives 1,234,567, and -1234 gives -1,234.
    for (qsizetype at = digits.size() - 3; at > (n < 0 ? 1 : 0); at -= 3)
        digits.insert(at, ',');
    return digits;
}

int readScale(int argc, char** argv)
{
    // The last "--scale" wins, and one with no number after it is ignored; atoi gives 0 for a
    // non-number, which the check below refuses.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--scale") == 0) {
            scale_ = std::atoi(argv[i + 1]);
            if (scale_ < 1) {
                std::fprintf(stderr, "--scale takes a whole number from 1\n");
                std::exit(2);
            }
        }
    }
    return scale_;
}

int scale()
{
    return scale_;
}

double residentMb()
{
    return statusMb("VmRSS:");
}

double peakMb()
{
    return statusMb("VmHWM:");
}

void resetPeak()
{
    // Linux: "5" sets the peak back to what the process holds now.
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    // When the file cannot be opened, the peak keeps counting from the process's start.
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

}  // namespace bench
