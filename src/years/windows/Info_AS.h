#pragma once

// The notice shown after a closing: the new year's file is in place with the
// same classes and pupils as the year closed (texte3, texte4), and the
// commands that bring them up to date.

#include "platform/windows/modal.h"

#include <array>

class QFrame;
class QLabel;
namespace platform {
class HoverGroup;
class PictureButton;
}  // namespace platform

class Info_AS : public platform::Form {
    Q_OBJECT
public:
    explicit Info_AS(QWidget* parent = nullptr);

protected:
    // No control box: a close from the desktop closes the notice as its picture does.
    void desktopClose() override;

private:
    QFrame* SSPanel1 = nullptr;
    std::array<QLabel*, 12> Label1{};
    platform::PictureButton* image1 = nullptr;
    platform::HoverGroup* survol_ = nullptr;
};
