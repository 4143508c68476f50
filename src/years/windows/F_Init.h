#pragma once

// The first initialisation window: the first school year and the number of
// classes of every level of the three cycles, then the first year is made.
// It has no control box: a close from the desktop asks to abandon.

#include "platform/windows/modal.h"

#include <array>

class QGroupBox;
class QLabel;

namespace platform {
class HoverGroup;
class InputBox;
class PictureButton;
}  // namespace platform

class F_Init : public platform::Form {
    Q_OBJECT
public:
    explicit F_Init(QWidget* parent = nullptr);

protected:
    void desktopClose() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void construit_annee();
    void construit_cycles();
    void annee_changee();
    // One cycle's total into its label: " 5", or empty when nothing is typed.
    void affiche_total_cycle(int cycle);
    void valide();
    void abandonne();

    platform::InputBox* Text3 = nullptr;
    std::array<QLabel*, 22> Label5{};  // 0, 4, 20, 21
    std::array<platform::PictureButton*, 2> Image4{};
    std::array<QGroupBox*, 3> SSFrame1{};
    std::array<platform::InputBox*, 7> TextP{};  // 1 to 6
    std::array<platform::InputBox*, 5> Text1{};  // 1 to 4
    std::array<platform::InputBox*, 4> Text2{};  // 0 to 3
    std::array<QLabel*, 4> TT{};                 // 1 to 3
    platform::HoverGroup* survol_ = nullptr;
};
