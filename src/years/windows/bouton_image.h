#pragma once

// A picture button of the years' small windows: its picture, its tip, its
// place in twips, the hand cursor, in the window's hover group.

#include <QString>

class QWidget;
namespace platform {
class HoverGroup;
class PictureButton;
}  // namespace platform

platform::PictureButton* bouton_image(const QString& nom, const char* image, const char* aide, int gauche,
                                      int haut, int cote, int marge, platform::HoverGroup* survol,
                                      QWidget* parent);
