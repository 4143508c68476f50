#pragma once

// The password change: one tab a level, each with the current password, the
// new one and its confirmation. Three failed checks in a row close it.

#include "platform/windows/modal.h"

#include <array>

class QLabel;
class QTabWidget;

namespace platform {
class HoverGroup;
class InputBox;
class PictureButton;
}  // namespace platform

class New_MPS : public platform::Form {
    Q_OBJECT
public:
    explicit New_MPS(QWidget* parent = nullptr);

    int controles_negatifs() const { return controles_negatifs_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void legendes_arabes();
    // Save of the tab of this level (1 or 2).
    void enregistre(int niveau);

    int controles_negatifs_ = 0;
    QTabWidget* SSTab1 = nullptr;
    std::array<platform::InputBox*, 4> Text1{};  // 1 to 3: current, new, confirmation
    std::array<platform::InputBox*, 4> Text2{};
    std::array<QLabel*, 7> Label1{};                   // 1 to 6
    std::array<platform::PictureButton*, 6> Image1{};  // 2 to 5
    platform::HoverGroup* survol_ = nullptr;
};
