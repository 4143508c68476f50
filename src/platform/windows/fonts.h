#pragma once

// The fonts the old forms name, replaced by installed fonts that carry Arabic
// letters. Every window chooses its fonts here.

#include <QFont>
#include <QString>

class QLabel;

namespace platform {

// The installed stand-in for a font of the old forms ("Comic Sans MS",
// "MS Sans Serif", "Arabic Transparent", "Arial"), at a size in points drawn
// at the twips layout's 15 twips a pixel.
QFont police(const QString& nom, double points, bool gras = false);

// The label's font, made smaller when its text is wider than the label: our
// fonts are wider than the old ones, and a caption must never be cut.
void ajuste_police(QLabel* label, QFont f);
// The same for a label whose text wraps over several lines: smaller until
// every line shows inside the label.
void ajuste_police_lignes(QLabel* label, QFont f);

}  // namespace platform
