#include "platform/seams.h"

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {
QDate fixedToday;
int beeps = 0;
std::function<void()> beepSound;
std::function<bool()> printerCheck;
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

bool printerInstalled()
{
    return printerCheck ? printerCheck() : false;
}

void setPrinterCheck(std::function<bool()> check)
{
    printerCheck = std::move(check);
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
