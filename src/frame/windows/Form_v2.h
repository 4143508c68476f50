#pragma once

// The password prompt of levels 1 and 2. The caller sets retour to the level
// and shows it modally; once it has unloaded, retour is 1 (accepted) or 8
// (refused three times). A third refusal at level 1 ends the program.

#include "platform/windows/modal.h"

class QLabel;

namespace platform {
class InputBox;
class PictureButton;
}  // namespace platform

class Form_v2 : public platform::Form {
    Q_OBJECT
public:
    explicit Form_v2(QWidget* parent = nullptr);

    int niveau() const { return niveau_; }
    int essais() const { return essais_; }

protected:
    // No control box: the only ways out are the password and the three tries,
    // so a close from the desktop counts as a failed try.
    void desktopClose() override;
    void showEvent(QShowEvent* event) override;

private:
    void valide();
    void compte_essai(bool accepte);

    int niveau_ = 0;
    int essais_ = 0;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    platform::InputBox* Text1 = nullptr;
    platform::PictureButton* SSCommand1 = nullptr;
};
