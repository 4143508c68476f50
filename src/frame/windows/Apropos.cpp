#include "frame/windows/Apropos.h"

#include "frame/windows/controles_cadre.h"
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
    QPixmap vide(1, 1);
    vide.fill(Qt::transparent);
    setWindowIcon(QIcon(vide));
    setAutoFillBackground(true);
    QPalette blanc = palette();
    blanc.setColor(QPalette::Window, Qt::white);
    setPalette(blanc);

    new FormeCadre(QStringLiteral("Shape1_0"), FormeCadre::RectangleArrondi, this);
    findChild<FormeCadre*>(QStringLiteral("Shape1_0"))->setGeometry(twipsRect(120, 120, 3585 - 240, 2490 - 240));

    for (int i = 0; i < 6; ++i) {
        auto* l = new QLabel(QString::fromUtf8(lignes[i]), this);
        l->setObjectName(QStringLiteral("Label4_%1").arg(i));
        l->setGeometry(twipsRect(240, 240 + 360 * i, 3105, 300));
        l->setAlignment(Qt::AlignCenter);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, i % 2 == 0 ? QColor(192, 0, 0) : QColor(255, 0, 0));
        l->setPalette(p);
        ajuste_police(l, police(QStringLiteral("Comic Sans MS"), 9.75, true));
        l->installEventFilter(this);
        Label4[i] = l;
    }
    platform::centre_fenetre(this);
}

bool Apropos::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        unload();
        return true;
    }
    return platform::Form::eventFilter(watched, event);
}

void Apropos::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        unload();
}
