/*
 * Makes the controls that give windows a shared look: raised panels, plain labels and framed value
 * boxes. Headings and captions are handed to platform. Each control takes its object name and a
 * place the caller has already converted from twips.
 */
#include "shared/windows/habillage.h"

#include "platform/windows/colours.h"
#include "platform/windows/fonts.h"

#include <QFrame>
#include <QLabel>

namespace habillage {

QFrame* panneau(const QString& nom, const QRect& place, QWidget* parent)
{
    auto* p = new QFrame(parent);
    prepare_panneau(p, nom, place);
    return p;
}

void prepare_panneau(QFrame* p, const QString& nom, const QRect& place)
{
    p->setObjectName(nom);
    p->setGeometry(place);
    // The raised panel style with a line width of 3 draws the relief. Auto-fill makes the panel
    // colour paint under its children.
    p->setFrameStyle(QFrame::Panel | QFrame::Raised);
    p->setLineWidth(3);
    p->setAutoFillBackground(true);
    platform::setColours(p, QColor(), fondPanneau);
}

QLabel* etiquette(const QString& nom, const QString& texte, const QRect& place, QWidget* parent)
{
    auto* l = new QLabel(texte, parent);
    l->setObjectName(nom);
    l->setGeometry(place);
    return l;
}

namespace {

QFont police_valeur()
{
    return platform::police(QStringLiteral("MS Sans Serif"), 9.75, true);
}

}  // namespace

QLabel* boite_valeur(const QString& nom, const QRect& place, QWidget* parent)
{
    // The box starts empty; the caller sets the figure later.
    QLabel* l = etiquette(nom, QString(), place, parent);
    // Right alignment lines the figures up on their last digit.
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFrameShape(QFrame::Box);
    l->setFont(police_valeur());
    // Dark red figures on cream, the colours the header describes.
    platform::setColours(l, rougeFonce, creme);
    return l;
}

QLabel* entete(const QString& nom, const QString& texte, const QRect& place, QWidget* parent)
{
    return platform::makeHeading(nom, texte, parent, place);
}

QLabel* legende(const QString& nom, const QString& texte, const QRect& place, QWidget* parent,
                Qt::Alignment alignement)
{
    return platform::makeCaption(nom, texte, parent, place, alignement);
}

}  // namespace habillage
