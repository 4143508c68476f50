#pragma once

// Small seams that stand between the procedures and the machine, so that tests
// can fix "today", count beeps, pretend a printer and see the program end.

#include <QDate>

#include <functional>

namespace platform {

// Today's date; tests fix it.
QDate today();
void setToday(QDate fixed);  // an invalid date goes back to the system clock

// The system's default sound. The windows layer installs the real sound.
void beep();
int beepCount();
void resetBeepCount();
void setBeepSound(std::function<void()> sound);
// While one lives, beeps are held back: neither sounded nor counted. A paste
// refused whole beeps once, whatever its characters' filters beeped.
class HeldBeeps {
public:
    HeldBeeps();
    ~HeldBeeps();
    HeldBeeps(const HeldBeeps&) = delete;
    HeldBeeps& operator=(const HeldBeeps&) = delete;
};

// Whether a default printer is installed. The windows layer installs the real check.
bool printerInstalled();
void setPrinterCheck(std::function<bool()> check);
// Starts the check on a thread of its own; the next printerInstalled() waits
// for its answer. The real check loads the system's print support, which the
// start-up need not wait for while it opens the year and builds its window.
void checkPrinterAhead();

// Thrown by the test handler of endProgram, so a test sees the end and its code.
struct ProgramEnded {
    int code = 0;
};

// Ends the program at once: no window is asked to close and no quit step runs.
// Cleanups (closing the open database files) run first.
[[noreturn]] void endProgram(int code = 0);
void setEndHandler(std::function<void(int)> handler);  // the handler must not return
void setEndCleanup(std::function<void()> cleanup);

}  // namespace platform
