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
    l->setFont(captionFont());
    return l;
}

QLabel* makeHeading(const QString& name, const QString& text, QWidget* parent, const QRect& place)
{
    QLabel* l = makeCaption(name, text, parent, place, Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
    setColours(l, Qt::white, QColor(40, 70, 120));
    l->setFont(police(QStringLiteral("MS Sans Serif"), 8.25, true));
    return l;
}

}  // namespace platform
