#include "years/windows/bouton_image.h"

#include "platform/windows/picture_button.h"
#include "platform/windows/twips.h"

platform::PictureButton* bouton_image(const QString& nom, const char* image, const char* aide, int gauche,
                                      int haut, int cote, int marge, platform::HoverGroup* survol, QWidget* parent)
{
    auto* b = new platform::PictureButton(nom, parent);
    b->setGeometry(platform::twipsRect(gauche, haut, cote, cote));
    b->setMargin(platform::twipsToPixels(marge));
    b->setSource(QString::fromLatin1(image));
    b->setToolTip(QString::fromUtf8(aide));
    b->setCursor(Qt::PointingHandCursor);
    survol->add(b);
    return b;
}
