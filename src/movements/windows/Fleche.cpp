/*
 * Draws the red arrow as one antialiased path (solid, or dashed when pointillee_ is set) plus a
 * filled dot at the origin and a filled triangular head. All coordinates come from the widget's
 * current width and height at each paint.
 */
#include "movements/windows/Fleche.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor rouge(220, 0, 0);
constexpr int epaisseur = 3;
constexpr int pointe = 9;  // half the width of the head, and its length

}  // namespace

Fleche::Fleche(const QString& nom, const QRect& place, QWidget* parent, bool pointillee)
    : QWidget(parent), pointillee_(pointillee)
{
    setObjectName(nom);
    setGeometry(place);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Fleche::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen trait(rouge, epaisseur, pointillee_ ? Qt::DashLine : Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    p.setPen(trait);
    // The ends sit pointe+1 pixels in from each side so the head's 9-pixel half-width stays inside
    // the widget; haut leaves room for the 3-pixel pen. A width of 200 gives gauche 10 and droite
    // 190.
    const int gauche = pointe + 1;
    const int droite = width() - pointe - 1;
    const int haut = epaisseur + 1;
    const int bas = height() - 1;
    // From the origin, up, across to the destination, and down to the head.
    QPainterPath chemin;
    chemin.moveTo(droite, bas - 4);
    chemin.lineTo(droite, haut);
    chemin.lineTo(gauche, haut);
    chemin.lineTo(gauche, bas - pointe);
    p.drawPath(chemin);
    p.setPen(Qt::NoPen);
    p.setBrush(rouge);
    p.drawEllipse(QPoint(droite, bas - 4), 4, 4);
    const QPoint tete[3] = {
        {gauche - pointe, bas - pointe - 2}, {gauche + pointe, bas - pointe - 2}, {gauche, bas}};
    p.drawPolygon(tete, 3);
}
