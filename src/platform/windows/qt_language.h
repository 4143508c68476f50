#pragma once

// Qt's own dialogs (the file and print dialogs, the boxes' context menus) in
// the interface's language: the translations of Qt that the system holds,
// French, or Arabic while the interface is Arabic. The program's windows keep
// their own layout whatever the language.

#include <functional>

namespace platform {

// Where the interface's language is read: true while it is Arabic.
void setInterfaceLanguage(std::function<bool()> arabic);
bool interfaceIsArabic();

// Qt's translation for the interface's language now, changed only when the
// language changed; false when the system holds no translation for it.
bool followInterfaceLanguage();

}  // namespace platform
