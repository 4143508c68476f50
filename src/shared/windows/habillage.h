#pragma once

// The look the program's windows share: their colours, and the controls that
// they make alike (raised panels, captions, headings over a grid's columns,
// framed value boxes). Places are in twips, converted by the caller.

#include <QColor>
#include <QRect>
#include <QString>

class QFrame;
class QLabel;
class QWidget;

namespace habillage {

inline const QColor fondFenetre(236, 240, 246);
inline const QColor rougeFonce(150, 0, 0);
inline const QColor creme(255, 255, 225);
inline const QColor bleuEntete(40, 70, 120);
inline const QColor fondPanneau(222, 230, 240);

// A raised panel, hidden or shown as its parent's children are.
QFrame* panneau(const QString& nom, const QRect& place, QWidget* parent);
// A panel of our own made raised, named and placed.
void prepare_panneau(QFrame* p, const QString& nom, const QRect& place);
QLabel* etiquette(const QString& nom, const QString& texte, const QRect& place, QWidget* parent);
// A framed box of dark red figures on cream, right-aligned. A figure wider
// than the box shows whole in a smaller font (text_fit.h).
QLabel* boite_valeur(const QString& nom, const QRect& place, QWidget* parent);
// A heading over a grid's column (platform::makeHeading).
QLabel* entete(const QString& nom, const QString& texte, const QRect& place, QWidget* parent);
// A caption in the usual bold font, made smaller when it would not fit
// (platform::makeCaption).
QLabel* legende(const QString& nom, const QString& texte, const QRect& place, QWidget* parent,
                Qt::Alignment alignement = Qt::AlignLeft | Qt::AlignVCenter);

// A text of the sources, written in UTF-8.
inline QString u8(const char* texte)
{
    return QString::fromUtf8(texte);
}

}  // namespace habillage
