/*
 * Draws an unfilled rectangle, rounded rectangle or centred circle in a widget that mouse events
 * pass through.
 */
#include "platform/windows/shape.h"

#include <QPainter>

namespace platform {

Shape::Shape(const QString& name, Kind kind, QWidget* parent, QColor colour, int width)
    : QWidget(parent), kind_(kind), colour_(colour), width_(width)
{
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour_, width_));
    p.setBrush(Qt::NoBrush);
    // The pen is centred on the path, so the shape is inset by half the width to keep the whole
    // stroke inside: a width of 2 insets by 1 on each side.
    const qreal half = width_ / 2.0;
    const QRectF r = QRectF(rect()).adjusted(half, half, -half, -half);
    switch (kind_) {
    case Rectangle:
        p.drawRect(r);
        break;
    case RoundedRectangle:
        p.drawRoundedRect(r, 12, 12);
        break;
    case Circle: {
        // A circle of the smaller side, centred, as the old shape drew it.
        const qreal d = qMin(r.width(), r.height());
        p.drawEllipse(QRectF(r.center().x() - d / 2, r.center().y() - d / 2, d, d));
        break;
    }
    }
}

}  // namespace platform
