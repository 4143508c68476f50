#pragma once

// What the pupil register's windows share of their look: texts from UTF-8,
// the right-hand alignment of Arabic captions, the usual bold font and the
// caption label beside a box.

#include "platform/windows/fonts.h"

#include <QLabel>
#include <QString>

namespace registre {

inline QString u8(const char* texte)
{
    return QString::fromUtf8(texte);
}

// Arabic texts stand on the right whatever the direction Qt finds in them.
constexpr Qt::Alignment aDroite = Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter;

inline QFont texte_normal()
{
    return platform::police(QStringLiteral("MS Sans Serif"), 9.75, true);
}

// A caption, its font made smaller when the text would not fit.
inline QLabel* etiquette(const QString& nom, const QString& texte, QWidget* parent, const QRect& place,
                         Qt::Alignment alignement = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* l = new QLabel(texte, parent);
    l->setObjectName(nom);
    l->setGeometry(place);
    l->setAlignment(alignement);
    platform::ajuste_police(l, texte_normal());
    return l;
}

}  // namespace registre
