#include "platform/windows/picture.h"

#include "platform/ahead.h"

#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QPixmapCache>

#include <cstdlib>
#include <future>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace platform {
namespace {

QString pictureKey(const QString& name, QSize size)
{
    return QStringLiteral("picture:%1:%2x%3").arg(name).arg(size.width()).arg(size.height());
}

// Pixels for a picture of `size`, left to the reader to fill. A picture of
// half a megabyte or more (a window's background, the school's picture) takes
// whole large pages where the system gives them: touched first, it costs a
// page fault for each 2 MB instead of one for each 4 KB, which was most of its
// drawing time. Null: the reader allocates.
QImage pixelsFor(QSize size)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::size_t large = std::size_t(2) << 20;
    const std::size_t bytes = std::size_t(size.width()) * 4 * std::size_t(size.height());
    if (size.isEmpty() || bytes < large / 4)
        return {};
    const std::size_t rounded = (bytes + large - 1) / large * large;
    void* pixels = std::aligned_alloc(large, rounded);
    if (!pixels)
        return {};
    (void)madvise(pixels, rounded, MADV_HUGEPAGE);
    return QImage(
        static_cast<uchar*>(pixels), size.width(), size.height(), qsizetype(size.width()) * 4,
        QImage::Format_ARGB32_Premultiplied, [](void* p) { std::free(p); }, pixels);
#else
    Q_UNUSED(size);
    return {};
#endif
}

// Any thread: an image, never a pixmap.
QImage draw(const QString& name, QSize size)
{
    const QString path = QStringLiteral(":/pictures/") + name + QStringLiteral(".svg");
    if (!QFile::exists(path))
        return {};
    QImageReader reader(path);
    const QSize natural = reader.size();
    const QSize drawn = natural.isValid() ? natural.scaled(size, Qt::KeepAspectRatio) : size;
    reader.setScaledSize(drawn);
    // The reader draws into pixels of the size and format it draws at.
    QImage image = pixelsFor(drawn);
    if (!reader.read(&image))
        return {};
    return image;
}

// Pictures asked ahead, by name and size (the windows' thread alone asks and takes).
QHash<QString, std::shared_future<QImage>>& drawnAhead()
{
    static QHash<QString, std::shared_future<QImage>> drawn;
    return drawn;
}

}  // namespace

QPixmap picture(const QString& name, QSize size)
{
    if (name.isEmpty() || size.isEmpty())
        return {};
    // Drawing a picture costs milliseconds; the same picture at the same size
    // (an icon and its twin, a window opened again) is drawn once.
    const QString key = pictureKey(name, size);
    QPixmap drawn;
    if (QPixmapCache::find(key, &drawn))
        return drawn;
    QImage image;
    if (const std::shared_future<QImage> ahead = drawnAhead().take(key); ahead.valid())
        image = resultOf(ahead);
    if (image.isNull())
        image = draw(name, size);
    if (image.isNull())
        return {};
    drawn = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(key, drawn);
    return drawn;
}

void drawPictureAhead(const QString& name, QSize size)
{
    if (name.isEmpty() || size.isEmpty())
        return;
    const QString key = pictureKey(name, size);
    QPixmap drawn;
    if (!QPixmapCache::find(key, &drawn) && !drawnAhead().contains(key))
        drawnAhead().insert(key, ahead<QImage>([name, size] { return draw(name, size); }));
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

bool Picture::keptHidden() const
{
    return testAttribute(Qt::WA_WState_ExplicitShowHide) && testAttribute(Qt::WA_WState_Hidden);
}

QSize Picture::room(QSize size) const
{
    // Drawn inside the border, so that the border never hides the picture.
    return size - QSize(2, 2) - 2 * QSize(margin(), margin());
}

void Picture::drawAhead(QSize size) const
{
    if (!source_.isEmpty() && !keptHidden())
        drawPictureAhead(source_, room(size));
}

void Picture::redraw()
{
    // Drawn at the size it is shown at: not before its place is set, nor while
    // it is hidden (shown, it draws then).
    stale_ = !testAttribute(Qt::WA_Resized) || keptHidden();
    if (stale_)
        return;
    const QSize inside = room(size());
    if (!icon_.isNull()) {
        const int side = qMax(0, qMin(inside.width(), inside.height()));
        setPixmap(side > 0 ? icon_.pixmap(side) : QPixmap());
    } else if (!source_.isEmpty()) {
        setPixmap(platform::picture(source_, inside));
    }
}

}  // namespace platform
