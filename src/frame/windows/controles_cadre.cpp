#include "frame/windows/controles_cadre.h"

#include "platform/windows/twips.h"

#include <QFile>
#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>

// A resource file of a static library is only linked in when named.
static void charge_ressources_cadre()
{
    static const bool chargees = [] {
        Q_INIT_RESOURCE(images_cadre);
        return true;
    }();
    (void)chargees;
}

QPixmap image_cadre(const QString& nom, QSize taille)
{
    charge_ressources_cadre();
    const QString chemin = QStringLiteral(":/cadre/") + nom + QStringLiteral(".svg");
    if (!QFile::exists(chemin) || taille.isEmpty())
        return {};
    QImageReader lecteur(chemin);
    const QSize naturelle = lecteur.size();
    lecteur.setScaledSize(naturelle.isValid() ? naturelle.scaled(taille, Qt::KeepAspectRatio) : taille);
    return QPixmap::fromImage(lecteur.read());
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
    f.setPixelSize(qMax(1, platform::fontPixels(points)));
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

ImageCadre::ImageCadre(const QString& objet, QWidget* parent) : QLabel(parent)
{
    setObjectName(objet);
    setAlignment(Qt::AlignCenter);
    setMouseTracking(true);
}

void ImageCadre::setSource(const QString& nom)
{
    source_ = nom;
    redessine();
}

void ImageCadre::setBordure(bool on)
{
    setFrameShape(on ? QFrame::Box : QFrame::NoFrame);
    setLineWidth(1);
}

void ImageCadre::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    redessine();
}

void ImageCadre::redessine()
{
    // Drawn inside the border, so that the border never hides the picture.
    const QSize taille = size() - QSize(2, 2);
    setPixmap(source_.isEmpty() ? QPixmap() : image_cadre(source_, taille));
}

FormeCadre::FormeCadre(const QString& objet, Forme forme, QWidget* parent, QColor couleur, int epaisseur)
    : QWidget(parent), forme_(forme), couleur_(couleur), epaisseur_(epaisseur)
{
    setObjectName(objet);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FormeCadre::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(couleur_, epaisseur_);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const qreal demi = epaisseur_ / 2.0;
    const QRectF r = QRectF(rect()).adjusted(demi, demi, -demi, -demi);
    switch (forme_) {
    case Rectangle:
        p.drawRect(r);
        break;
    case RectangleArrondi:
        p.drawRoundedRect(r, 12, 12);
        break;
    case Cercle: {
        // A circle of the smaller side, centred, as the old shape drew it.
        const qreal d = qMin(r.width(), r.height());
        p.drawEllipse(QRectF(r.center().x() - d / 2, r.center().y() - d / 2, d, d));
        break;
    }
    }
}
