#pragma once

// What the accounts windows share of their look, beside the program's
// (habillage.h): texts from UTF-8, the bold font, captions. Places are in
// twips.

#include "platform/windows/fonts.h"
#include "shared/windows/habillage.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QFrame;
class QLabel;
class QWidget;

namespace comptes {

using habillage::bleuEntete;
using habillage::boite_valeur;
using habillage::creme;
using habillage::entete;
using habillage::fondFenetre;
using habillage::fondPanneau;
using habillage::panneau;
using habillage::rougeFonce;
inline const QColor jaune(255, 255, 128);

inline QString u8(const char* texte)
{
    return QString::fromUtf8(texte);
}

// The old forms' bold font at that size (9.75: platform::captionFont()).
QFont texte_gras(double points = 9.75);

// A caption in the usual bold font, made smaller when it would not fit.
inline QLabel* legende(const QString& nom, const QString& texte, const QRect& place, QWidget* parent,
                       Qt::Alignment alignement = Qt::AlignLeft | Qt::AlignVCenter)
{
    return platform::makeCaption(nom, texte, parent, place, alignement);
}

}  // namespace comptes
