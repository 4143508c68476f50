#pragma once

// A box as a procedure of the movements gives it to its window: the text, the
// style (buttons and icon) and the title. The window shows it as it stands.

#include "platform/msgbox.h"

#include <QString>

struct Boite {
    QString texte;
    int style = platform::mb::OKOnly;
    QString titre;  // empty: the program's name

    int montre() const { return platform::MsgBox(texte, style, titre); }
};
