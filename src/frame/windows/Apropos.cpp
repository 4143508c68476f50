/*
 * Builds the fixed-size about window: a white dialog with an empty icon, a rounded frame inset
 * from the edges and six centred contact lines, closed by a left click anywhere on it.
 */
#include "frame/windows/Apropos.h"

#include "platform/windows/colours.h"
#include "platform/windows/fonts.h"
#include "platform/windows/shape.h"
#include "platform/windows/twips.h"

#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

using platform::twipsRect;

namespace {

// Contact lines of our own: no real person or address.
const char* const lignes[] = {
    "Équipe Velmora",          "12, rue des Écoles", "Tél. : 00 00 00 00 00", "(Heures de bureau S.V.P.)",
    "contact@velmora.example", "A L G E R",
};

}  // namespace

Apropos::Apropos(QWidget* parent) : platform::Form(QStringLiteral("Apropos"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(platform::twipsSize(3585, 2490));
    setWindowTitle(QStringLiteral("  Réalisé par ..."));
    // A transparent one-pixel icon leaves the title bar with nothing to show.
    QPixmap vide(1, 1);
    vide.fill(Qt::transparent);
    setWindowIcon(QIcon(vide));
    platform::setColours(this, QColor(), Qt::white);

    auto* cadre = new platform::Shape(QStringLiteral("Shape1_0"), platform::Shape::RoundedRectangle, this);
    cadre->setGeometry(twipsRect(120, 120, 3585 - 240, 2490 - 240));

    for (int i = 0; i < 6; ++i) {
        auto* l = new QLabel(QString::fromUtf8(lignes[i]), this);
        l->setObjectName(QStringLiteral("Label4_%1").arg(i));
        // Rows are 360 twips apart and 300 high: the sixth starts at 2040 and ends at 2340, inside
        // the frame's bottom edge at 2370.
        l->setGeometry(twipsRect(240, 240 + 360 * i, 3105, 300));
        l->setAlignment(Qt::AlignCenter);
        // Even lines are dark red, odd ones bright red.
        platform::setColours(l, i % 2 == 0 ? QColor(192, 0, 0) : QColor(255, 0, 0));
        l->setFont(platform::police(QStringLiteral("Comic Sans MS"), 9.75, true));
        // A click on a line is a click on the window.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        Label4[i] = l;
    }
    platform::centre_fenetre(this);
}

void Apropos::mouseReleaseEvent(QMouseEvent* event)
{
    // Only the left button closes the window; the labels pass their clicks through so that they
    // arrive here.
    if (event->button() == Qt::LeftButton)
        unload();
}
