/*
 * Creates a square picture button at a twips position through makePictureButton, converts its
 * margin from twips to pixels, and adds it to the given hover group before returning it.
 */
#include "years/windows/bouton_image.h"

#include "platform/windows/picture_button.h"
#include "platform/windows/twips.h"

platform::PictureButton* bouton_image(const QString& nom, const char* image, const char* aide, int gauche,
                                      int haut, int cote, int marge, platform::HoverGroup* survol, QWidget* parent)
{
    auto* b =
        platform::makePictureButton(nom, QString::fromLatin1(image), platform::twipsRect(gauche, haut, cote, cote),
                                    parent, QString::fromUtf8(aide));
    b->setMargin(platform::twipsToPixels(marge));
    // survol is dereferenced here without a check, so callers must pass a hover group.
    survol->add(b);
    return b;
}
