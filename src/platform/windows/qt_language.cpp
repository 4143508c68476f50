/*
 * Keeps one Qt base translation installed to match the interface's language, which is read through
 * the callback stored by setInterfaceLanguage. followInterfaceLanguage compares that language with
 * the one last loaded, kept in a shared static record. Only on a change does it force
 * left-to-right layout, remove the old translator, load qtbase_ar or qtbase_fr from Qt's
 * translations folder and install it.
 */
#include "platform/windows/qt_language.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace platform {
namespace {

std::function<bool()>& source()
{
    static std::function<bool()> arabic;
    return arabic;
}

struct Installed {
    std::unique_ptr<QTranslator> translator;
    int language = -1;  // 0 French, 1 Arabic, -1 none yet
    bool found = false;
};

Installed& installed()
{
    static Installed i;
    return i;
}

}  // namespace

void setInterfaceLanguage(std::function<bool()> arabic)
{
    source() = std::move(arabic);
}

bool interfaceIsArabic()
{
    // With no callback set, the interface counts as French.
    return source() && source()();
}

bool followInterfaceLanguage()
{
    Installed& i = installed();
    const int language = interfaceIsArabic() ? 1 : 0;
    // A repeated call for the same language returns the earlier result, so a missing translation
    // is not searched for again; the first call always loads, since language starts at -1.
    if (language == i.language)
        return i.found;
    // An Arabic translation would turn every window right to left: ours are
    // laid out in twips for their own direction.
    if (QGuiApplication::layoutDirection() != Qt::LeftToRight || i.language < 0)
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    if (i.translator)
        QCoreApplication::removeTranslator(i.translator.get());
    auto translator = std::make_unique<QTranslator>();
    i.language = language;
    i.found = translator->load(language == 1 ? QStringLiteral("qtbase_ar") : QStringLiteral("qtbase_fr"),
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (i.found) {
        QCoreApplication::installTranslator(translator.get());
        // Kept here because Qt's application holds only a pointer to an installed translator.
        i.translator = std::move(translator);
    } else {
        i.translator.reset();
    }
    return i.found;
}

}  // namespace platform
