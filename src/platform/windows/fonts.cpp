#include "platform/windows/fonts.h"

#include "platform/ahead.h"
#include "platform/windows/colours.h"
#include "platform/windows/twips.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QStringList>

#include <fontconfig/fontconfig.h>

namespace platform {

namespace {
std::shared_future<bool> configurationRead;
}

void readFontConfigurationAhead()
{
    // Qt's font database starts from the same call, which then finds it done.
    configurationRead = ahead<bool>([] { return FcInit() == FcTrue; });
}

void loadFontsAhead()
{
    runAhead([read = configurationRead] {
        // Not read twice at once.
        if (read.valid())
            read.wait();
        (void)QFontDatabase::families();
    });
}

QFont police(const QString& nom, double points, bool gras)
{
    // Comic Sans MS, MS Sans Serif and Arial are not on Linux; DejaVu Sans has
    // Arabic letters of its own, Noto Sans Arabic draws them better where a
    // form asked for an Arabic font.
    QStringList familles;
    if (nom == QLatin1String("Arabic Transparent"))
        familles = {QStringLiteral("Noto Sans Arabic"), QStringLiteral("DejaVu Sans")};
    else if (nom == QLatin1String("Arial") || nom == QLatin1String("MS Sans Serif"))
        familles = {QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Arabic"),
                    QStringLiteral("DejaVu Sans")};
    else
        familles = {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans Arabic")};
    QFont f;
    f.setFamilies(familles);
    f.setPixelSize(qMax(1, fontPixels(points)));
    f.setBold(gras);
    return f;
}

void ajuste_police(QLabel* label, QFont f)
{
    // Room for a border of one pixel either side, drawn or not.
    const int place = label->width() - 2 * label->margin() - 4;
    while (f.pixelSize() > 6 && QFontMetrics(f).horizontalAdvance(label->text()) > place)
        f.setPixelSize(f.pixelSize() - 1);
    label->setFont(f);
}

void ajuste_police_lignes(QLabel* label, QFont f)
{
    const QRect place =
        label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    const auto hauteur = [&] {
        return QFontMetrics(f)
            .boundingRect(place, int(label->alignment()) | Qt::TextWordWrap, label->text())
            .height();
    };
    while (f.pixelSize() > 6 && hauteur() > place.height())
        f.setPixelSize(f.pixelSize() - 1);
    label->setFont(f);
}

QFont captionFont()
{
    return police(QStringLiteral("MS Sans Serif"), 9.75, true);
}

QLabel* makeCaption(const QString& name, const QString& text, QWidget* parent, const QRect& place,
                    Qt::Alignment alignment)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(place);
    l->setAlignment(alignment);
    ajuste_police(l, captionFont());
    return l;
}

QLabel* makeHeading(const QString& name, const QString& text, QWidget* parent, const QRect& place)
{
    QLabel* l = makeCaption(name, text, parent, place, Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
    setColours(l, Qt::white, QColor(40, 70, 120));
    ajuste_police(l, police(QStringLiteral("MS Sans Serif"), 8.25, true));
    return l;
}

}  // namespace platform
