#pragma once

// What the pupil register's windows share of their look: the kit's controls
// they are made of, texts from UTF-8, the right-hand alignment of Arabic
// captions, their light yellow, and their text boxes.

#include "platform/windows/colours.h"
#include "platform/windows/fonts.h"
#include "platform/windows/input_box.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/twips.h"
#include "shared/windows/entry_boxes.h"
#include "shared/windows/habillage.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QString>

#include <array>

namespace registre {

using platform::captionFont;
using platform::InputBox;
using platform::makeCaption;
using platform::PictureButton;
using platform::police;
using platform::setColours;
using platform::twipsRect;

inline const QColor jauneClair(255, 255, 225);

using habillage::u8;

// Arabic texts stand on the right whatever the direction Qt finds in them.
constexpr Qt::Alignment aDroite = Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter;

// A box in the usual font whose width limits only what is typed or pasted
// (none for 0): a longer stored text is shown and written back whole.
inline InputBox* boite(const QString& nom, QWidget* parent, const QRect& place, int longueur,
                       Qt::Alignment alignement = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* b = new InputBox(nom, parent);
    b->setGeometry(place);
    b->setFont(captionFont());
    b->setAlignment(alignement);
    if (longueur > 0)
        limitTyping(b, longueur);
    return b;
}

// A caption turned Arabic beside its box: on the right, a little room after it.
inline void legende_arabe(QLabel* l, const QString& texte, int marge = 6)
{
    l->setText(texte);
    l->setAlignment(aDroite);
    l->setContentsMargins(0, 0, marge, 0);
}

// Label3(0) to Label3(2) at the dossier's top left, one under the other at
// the heights given: the class's denom (dark red), its a_denom (dark blue, in
// a box) and the pupil's position (dark red).
inline void etiquettes_classe(QWidget* fenetre, std::array<QLabel*, 3>& l, const std::array<int, 3>& hauts)
{
    for (int i = 0; i < 3; ++i) {
        l[size_t(i)] = new QLabel(fenetre);
        l[size_t(i)]->setObjectName(QStringLiteral("Label3_%1").arg(i));
        l[size_t(i)]->setGeometry(twipsRect(120, hauts[size_t(i)], 2400, 330));
        l[size_t(i)]->setAlignment(Qt::AlignCenter);
        l[size_t(i)]->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
        setColours(l[size_t(i)], i == 1 ? QColor(0, 0, 128) : QColor(128, 0, 0));
    }
    l[1]->setFrameShape(QFrame::Box);
}

}  // namespace registre
