#pragma once

// The old forms give every position and size in twips: 1440 an inch, laid out at
// 96 pixels an inch, so 15 twips make one pixel.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QtMath>

namespace platform {

constexpr int twipsPerPixel = 15;

inline int twipsToPixels(double twips)
{
    return qRound(twips / twipsPerPixel);
}

inline QPoint twipsPoint(double left, double top)
{
    return {twipsToPixels(left), twipsToPixels(top)};
}

inline QSize twipsSize(double width, double height)
{
    return {twipsToPixels(width), twipsToPixels(height)};
}

// Its edges rounded, not its size: a control whose twips lie within its
// panel's then lies within the panel's pixels too.
inline QRect twipsRect(double left, double top, double width, double height)
{
    const QPoint from = twipsPoint(left, top);
    const QPoint to = twipsPoint(left + width, top + height);
    return {from, QSize(to.x() - from.x(), to.y() - from.y())};
}

// A place given in twips, as the tables of the forms hold it.
inline QRect twipsRect(const QRect& twips)
{
    return twipsRect(twips.x(), twips.y(), twips.width(), twips.height());
}

// Font sizes come in points (20 twips each); a pixel size keeps the text the
// size the twips layout was drawn for, whatever the screen's scaling.
inline int fontPixels(double points)
{
    return twipsToPixels(points * 20);
}

}  // namespace platform
