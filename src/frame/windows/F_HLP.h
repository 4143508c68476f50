#pragma once

// The presentation window: a short French text about the program in a grid.

#include "platform/windows/modal.h"

class QLabel;
namespace platform {
class Grid;
class PictureButton;
}  // namespace platform

class F_HLP : public platform::Form {
    Q_OBJECT
public:
    explicit F_HLP(QWidget* parent = nullptr);

    QLabel* Label1_0 = nullptr;
    QLabel* Label2_0 = nullptr;
    platform::Grid* Grid1 = nullptr;
    platform::PictureButton* Image1_2 = nullptr;

protected:
    // No control box: the desktop's close closes as Image1(2) does.
    void desktopClose() override;
};
