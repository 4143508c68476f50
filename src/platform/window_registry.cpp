/*
 * Keeps one process-wide map from window names to openers. A name registered with an empty opener
 * is known, but it does not open by name, and showWindow answers it the same way as an unknown
 * name, with an information box.
 */
#include "platform/window_registry.h"
#include "platform/program_name.h"

#include "platform/msgbox.h"

#include <QHash>

namespace platform {
namespace {
QHash<QString, WindowOpener>& registry()
{
    // A function-local static is built on its first call, whatever order the callers run in.
    static QHash<QString, WindowOpener> windows;
    return windows;
}
}  // namespace

void registerWindow(const QString& name, WindowOpener opener)
{
    // Inserting replaces any opener already held under that name.
    registry().insert(name, std::move(opener));
}

void registerWindowShownElsewhere(const QString& name)
{
    registry().insert(name, {});
}

void unregisterWindow(const QString& name)
{
    registry().remove(name);
}

void unregisterAllWindows()
{
    registry().clear();
}

bool windowRegistered(const QString& name)
{
    return registry().contains(name);
}

bool windowOpensByName(const QString& name)
{
    const auto it = registry().constFind(name);
    return it != registry().constEnd() && it.value();
}

QStringList registeredWindows()
{
    QStringList names = registry().keys();
    // Sorted because QHash gives its keys in no fixed order.
    names.sort();
    return names;
}

bool showWindow(const QString& name)
{
    const auto it = registry().constFind(name);
    if (it == registry().constEnd() || !it.value()) {
        MsgBox(QStringLiteral("Fonction non disponible"), mb::Information, programName());
        return false;
    }
    // A copy: the window may register others while it is open.
    const WindowOpener opener = it.value();
    opener();
    return true;
}

}  // namespace platform
