#include "platform/windows/picture.h"

#include <QFile>
#include <QImageReader>
#include <QPixmapCache>

namespace platform {

QPixmap picture(const QString& name, QSize size)
{
    if (name.isEmpty() || size.isEmpty())
        return {};
    // Drawing a picture costs milliseconds; the same picture at the same size
    // (an icon and its twin, a window opened again) is drawn once.
    const QString key = QStringLiteral("picture:%1:%2x%3").arg(name).arg(size.width()).arg(size.height());
    QPixmap drawn;
    if (QPixmapCache::find(key, &drawn))
        return drawn;
    const QString path = QStringLiteral(":/pictures/") + name + QStringLiteral(".svg");
    if (!QFile::exists(path))
        return {};
    QImageReader reader(path);
    const QSize natural = reader.size();
    reader.setScaledSize(natural.isValid() ? natural.scaled(size, Qt::KeepAspectRatio) : size);
    drawn = QPixmap::fromImage(reader.read());
    QPixmapCache::insert(key, drawn);
    return drawn;
}

Picture::Picture(const QString& name, QWidget* parent) : QLabel(parent)
{
    setObjectName(name);
    setAlignment(Qt::AlignCenter);
    // A move over the picture that it does not answer goes on to its container.
    setMouseTracking(true);
}

void Picture::setSource(const QString& name)
{
    source_ = name;
    icon_ = QIcon();
    redraw();
}

void Picture::setIcon(const QIcon& icon)
{
    icon_ = icon;
    source_.clear();
    redraw();
}

void Picture::setBorder(bool on)
{
    setFrameShape(on ? QFrame::Box : QFrame::NoFrame);
    setLineWidth(1);
}

void Picture::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    redraw();
}

void Picture::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    if (stale_)
        redraw();
}

void Picture::redraw()
{
    // Drawn at the size it is shown at: not before its place is set, nor while
    // it is hidden (shown, it draws then).
    stale_ = !testAttribute(Qt::WA_Resized) ||
             (testAttribute(Qt::WA_WState_ExplicitShowHide) && testAttribute(Qt::WA_WState_Hidden));
    if (stale_)
        return;
    // Drawn inside the border, so that the border never hides the picture.
    const QSize room = size() - QSize(2, 2) - 2 * QSize(margin(), margin());
    if (!icon_.isNull()) {
        const int side = qMax(0, qMin(room.width(), room.height()));
        setPixmap(side > 0 ? icon_.pixmap(side) : QPixmap());
    } else if (!source_.isEmpty()) {
        setPixmap(platform::picture(source_, room));
    }
}

}  // namespace platform
