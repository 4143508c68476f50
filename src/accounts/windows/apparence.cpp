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

QFrame* panneau(const QString& nom, const QRect& place, QWidget* parent)
{
    auto* p = new QFrame(parent);
    p->setObjectName(nom);
    p->setGeometry(place);
    p->setFrameStyle(QFrame::Panel | QFrame::Raised);
    p->setLineWidth(2);
    p->setAutoFillBackground(true);
    p->setMouseTracking(true);
    platform::setColours(p, QColor(), fondPanneau);
    return p;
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

QLabel* entete(const QString& nom, const QString& texte, const QRect& place, QWidget* parent)
{
    QLabel* l = legende(nom, texte, place, parent, Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
    platform::ajuste_police(l, texte_gras(8.25));
    platform::setColours(l, Qt::white, bleuEntete);
    return l;
}

QLabel* boite_valeur(const QString& nom, const QRect& place, QWidget* parent)
{
    QLabel* l = legende(nom, QString(), place, parent, Qt::AlignRight | Qt::AlignVCenter);
    l->setFrameShape(QFrame::Box);
    platform::setColours(l, rougeFonce, creme);
    return l;
}

}  // namespace comptes
