#pragma once

// The school-entry date of the new year: day and month boxes before the year
// the caller put in texte. Accepted: retour 1 and date_entree (dd/mm/yyyy);
// cancelled: retour 8.

#include "platform/windows/modal.h"

#include <array>

class QLabel;
namespace platform {
class HoverGroup;
class InputBox;
class PictureButton;
}  // namespace platform

class Date_R : public platform::Form {
    Q_OBJECT
public:
    explicit Date_R(QWidget* parent = nullptr);

protected:
    // No control box: a close from the desktop cancels.
    void desktopClose() override;
    void showEvent(QShowEvent* event) override;

private:
    void accepte();
    void annule();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    std::array<platform::InputBox*, 2> Text1{};
    std::array<platform::PictureButton*, 2> SSCommand1{};
    platform::HoverGroup* survol_ = nullptr;
};
