#include "accounts/windows/apparence.h"

#include "platform/windows/colours.h"
#include "platform/windows/fonts.h"
#include "platform/windows/picture_button.h"
#include "shared/windows/entry_boxes.h"

#include <QFrame>
#include <QLabel>

namespace comptes {

QFont texte_gras(double points)
{
    return platform::police(QStringLiteral("MS Sans Serif"), points, true);
}

platform::PictureButton* bouton_legende(const QString& nom, const QString& nomLegende, const QString& texte,
                                        const QString& image, const QRect& placeImage, const QRect& placeLegende,
                                        QWidget* parent)
{
    using platform::PictureButton;
    PictureButton* b = platform::makePictureButton(nom, image, placeImage, parent);
    QLabel* l = b->addCaption(nomLegende, texte);
    l->setGeometry(placeLegende);
    l->setAlignment(Qt::AlignCenter);
    l->setFont(texte_gras(8.25));
    l->setCursor(Qt::PointingHandCursor);
    platform::setColours(l, rougeFonce);
    b->setHighlightColours(jaune, rougeFonce);
    b->setHoverBorder(false);
    QObject::connect(b, &PictureButton::hovered, b, [b](bool surLegende) {
        if (!surLegende)
            b->setBorder(true);
    });
    QObject::connect(b, &PictureButton::highlightChanged, b, [b](bool on) {
        if (!on)
            b->setBorder(false);
    });
    return b;
}

void prepare_boite(platform::InputBox* boite, Frappe frappe, int largeur)
{
    switch (frappe) {
    case Frappe::Capitales:
        makeCapitalsBox(boite, false);
        break;
    case Frappe::Initiale:
        makeCapitalsBox(boite, true);
        break;
    case Frappe::Date:
        boite->setAlignment(Qt::AlignCenter);
        makeDateBox(boite);
        break;
    case Frappe::Chiffres:
        makeDigitBox(boite);
        break;
    case Frappe::Libre:
        break;
    }
    limitTyping(boite, largeur);
}

}  // namespace comptes
