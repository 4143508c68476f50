#pragma once

#include "platform/windows/modal.h"

namespace platform {
class ListBox;
class PictureButton;
}  // namespace platform

// The repair window: the year files of the program folder, one to repair.
class Mecano : public platform::Form {
    Q_OBJECT
public:
    explicit Mecano(QWidget* parent = nullptr);
    ~Mecano() override;

protected:
    void desktopClose() override;

private:
    void repare();
    void quitte();

    platform::ListBox* File2 = nullptr;
    platform::PictureButton* repair_ = nullptr;
    platform::PictureButton* leave_ = nullptr;
};

// Registers the windows of the years and classes by name.
void enregistre_fenetres_annees();
