/*
 * Keeps file-scope state that the free functions read and replace: a fixed date that overrides the
 * clock, a beep counter with a hold depth, a printer check that may run ahead on its own thread,
 * and the hooks run when the program ends. setPrinterCheck waits for any pending check before it
 * drops that future and swaps the function.
 */
#include "platform/seams.h"

#include <cstdio>
#include <cstdlib>
#include <future>

namespace platform {
namespace {
QDate fixedToday;
int beeps = 0;
int beepsHeld = 0;
std::function<void()> beepSound;
std::function<bool()> printerCheck;
std::future<bool> printerAhead;
std::function<void(int)> endHandler;
std::function<void()> endCleanup;
}  // namespace

QDate today()
{
    return fixedToday.isValid() ? fixedToday : QDate::currentDate();
}

void setToday(QDate fixed)
{
    fixedToday = fixed;
}

void beep()
{
    if (beepsHeld > 0)
        return;
    ++beeps;
    if (beepSound)
        beepSound();
}

int beepCount()
{
    return beeps;
}

void resetBeepCount()
{
    beeps = 0;
}

void setBeepSound(std::function<void()> sound)
{
    beepSound = std::move(sound);
}

HeldBeeps::HeldBeeps()
{
    ++beepsHeld;
}

HeldBeeps::~HeldBeeps()
{
    --beepsHeld;
}

bool printerInstalled()
{
    // A check started ahead is consumed once by get(), so later calls run printerCheck again on
    // the calling thread.
    if (printerAhead.valid())
        return printerAhead.get();
    return printerCheck ? printerCheck() : false;
}

void setPrinterCheck(std::function<bool()> check)
{
    // Waiting here means a check already running finishes before its future is discarded.
    if (printerAhead.valid())
        printerAhead.wait();
    printerAhead = {};
    printerCheck = std::move(check);
}

void checkPrinterAhead()
{
    if (printerCheck && !printerAhead.valid())
        printerAhead = std::async(std::launch::async, printerCheck);
}

void endProgram(int code)
{
    if (endCleanup)
        endCleanup();
    if (endHandler)
        endHandler(code);
    std::fflush(nullptr);
    std::_Exit(code);
}

void setEndHandler(std::function<void(int)> handler)
{
    endHandler = std::move(handler);
}

void setEndCleanup(std::function<void()> cleanup)
{
    endCleanup = std::move(cleanup);
}

}  // namespace platform
