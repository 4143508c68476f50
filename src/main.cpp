/*
 * Starts the program: memory and font settings are prepared before the Qt application exists, then
 * the window from demarre_programme lives until the event loop ends.
 */
#include "frame/windows/WKORIM.h"
#include "platform/program_name.h"
#include "platform/windows/fonts.h"
#include "programme.h"
#include "report/report_memory.h"

#include <QApplication>

int main(int argc, char** argv)
{
    platform::keepFreedMemoryForPrints();
    platform::readFontConfigurationAhead();
    QApplication app(argc, argv);
    QApplication::setApplicationName(platform::programName());
    const std::unique_ptr<WKORIM> window = demarre_programme();
    return QApplication::exec();
}
