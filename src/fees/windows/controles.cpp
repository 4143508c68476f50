/*
 * Thin builders for the fees windows' controls. bouton_image hands a UTF-8 picture source to the
 * platform's picture button. boites_saisie lays out the entry panel's number label and its three
 * input boxes in the given parent, with every place in twips.
 */
#include "fees/windows/controles.h"

#include "data/champs.h"
#include "platform/windows/input_box.h"
#include "platform/windows/twips.h"
#include "shared/windows/entry_boxes.h"

#include "platform/windows/colours.h"
#include "platform/windows/fonts.h"
#include "platform/windows/picture_button.h"

#include <QFrame>
#include <QLabel>

namespace controles {

platform::PictureButton* bouton_image(const QString& nom, const char* source, const QRect& place, QWidget* parent)
{
    return platform::makePictureButton(nom, QString::fromUtf8(source), place, parent);
}

BoitesSaisie boites_saisie(QWidget* panneau, const QString& nomNumero, const QString& prefixe,
                           const int (&hauts)[4], const QFont& boite)
{
    BoitesSaisie b;
    // Every control is 345 twips high and starts at left 1560. With the window's rows {720, 1170,
    // 1620, 2070}, the number sits at 720 and the date, amount and object boxes at 1170, 1620 and
    // 2070.
    b.numero = etiquette(nomNumero, QString(), platform::twipsRect(1560, hauts[0], 1500, 345), panneau);
    b.numero->setAlignment(Qt::AlignCenter);
    b.numero->setFrameShape(QFrame::Box);
    b.numero->setFont(boite);
    platform::setColours(b.numero, rougeFonce, creme);
    const int largeurs[3] = {1500, 1500, 3480};
    const int longueurs[3] = {10, 10, champs::Versements::Objet.largeur};
    for (int i = 0; i < 3; ++i) {
        auto* t = new platform::InputBox(prefixe + QStringLiteral("_%1").arg(i), panneau);
        t->setGeometry(platform::twipsRect(1560, hauts[i + 1], largeurs[i], 345));
        t->setFont(boite);
        t->setMaxLength(longueurs[i]);
        b.boites[size_t(i)] = t;
    }
    makeDateBox(b.boites[0]);
    makeAmountBox(b.boites[1]);
    platform::chainBoxes({b.boites[0], b.boites[1], b.boites[2]});
    return b;
}

}  // namespace controles
