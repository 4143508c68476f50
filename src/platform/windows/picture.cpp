#include "platform/windows/picture.h"

#include <QFile>
#include <QImageReader>

namespace platform {

QPixmap picture(const QString& name, QSize size)
{
    const QString path = QStringLiteral(":/pictures/") + name + QStringLiteral(".svg");
    if (name.isEmpty() || size.isEmpty() || !QFile::exists(path))
        return {};
    QImageReader reader(path);
    const QSize natural = reader.size();
    reader.setScaledSize(natural.isValid() ? natural.scaled(size, Qt::KeepAspectRatio) : size);
    return QPixmap::fromImage(reader.read());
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

void Picture::redraw()
{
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
