#pragma once

// How every benchmark times: the program's work and the bare work that gives
// the same answer (bare SQLite, bare Qt: the same reads, the same writes, the
// same durability) take turns, the one going first changing at every turn,
// so that a drift of the machine or the disk falls on both. The line gives
// both medians and their ratio.
//
//   int main(int argc, char** argv)
//   {
//       bench::readScale(argc, argv);  // --scale N: a year N times larger
//       ...
//       const bench::Turns t = bench::turns(21, [&] { ours(); }, [&] { bare(); });
//       bench::line("one payment with both totals, durable", t, 1.5);
//   }
//
// prints "one payment with both totals, durable   3.10 ms   bare   2.95 ms
// ratio 1.05 (target 1.5)". `before` runs before each side of each turn,
// untimed (the file put back, say). A work that times itself (a child process
// that prints its own span) goes to timedTurns, as a function that returns its
// milliseconds.

#include <QByteArray>

#include <functional>

namespace bench {

struct Turns {
    double ours = 0;  // medians, in milliseconds
    double bare = 0;
};

Turns turns(int count, const std::function<void()>& ours, const std::function<void()>& bare,
            const std::function<void()>& before = {});
Turns timedTurns(int count, const std::function<double()>& ours, const std::function<double()>& bare);

// "what   ours ms   bare ms   ratio X (target Y)", `against` (what bare is)
// after it when given.
void line(const char* what, const Turns& t, double target, const char* against = nullptr);

// The median of `count` runs of one work alone, for a figure with no bare side.
double medianMs(int count, const std::function<void()>& work, const std::function<void()>& before = {});

// A count as a label writes it, "55,000": labels say the sizes they ran.
QByteArray count(qint64 n);

// "--scale N" among the arguments (1 when absent); kept for scale().
int readScale(int argc, char** argv);
int scale();

// This process's resident memory, and its peak since the last resetPeak (since
// its image started, else: getrusage would carry a parent's peak over an
// exec), in megabytes.
double residentMb();
double peakMb();
void resetPeak();

}  // namespace bench
