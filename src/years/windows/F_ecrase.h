#pragma once

// The warning before a destructive replacement: the annulment of the last
// closing (retour 3 at load) or the restore of an archive (any other value).
// retour is 1 for "Continuer", 0 for "Annuler".

#include "platform/windows/modal.h"

#include <array>

class QFrame;
class QLabel;
class QPushButton;
namespace platform {
class Shape;
}

class F_ecrase : public platform::Form {
    Q_OBJECT
public:
    explicit F_ecrase(QWidget* parent = nullptr);

protected:
    // No control box: a close from the desktop answers "Annuler".
    void desktopClose() override;

private:
    void SSCommand2_Click(int index);

    QFrame* SSPanel6 = nullptr;
    platform::Shape* Shape1_0 = nullptr;
    std::array<QLabel*, 5> Label5{};  // 2 to 4
    std::array<QPushButton*, 2> SSCommand2{};
};
