#include "accounts/windows/apparence.h"

#include "platform/windows/colours.h"
#include "platform/windows/fonts.h"

#include <QFrame>
#include <QLabel>

namespace comptes {

QFont texte_gras(double points)
{
    return platform::police(QStringLiteral("MS Sans Serif"), points, true);
}

QLabel* legende(const QString& nom, const QString& texte, const QRect& place, QWidget* parent,
                Qt::Alignment alignement)
{
    auto* l = new QLabel(texte, parent);
    l->setObjectName(nom);
    l->setGeometry(place);
    l->setAlignment(alignement);
    platform::ajuste_police(l, texte_gras());
    return l;
}

}  // namespace comptes
