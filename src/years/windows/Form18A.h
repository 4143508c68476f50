#pragma once

// The choice of a school year: the years of INI, the last one chosen; the
// year chosen is opened in place of the one open (read-only unless it is the
// newest).

#include "platform/windows/modal.h"

#include <array>
#include <map>

class QLabel;
namespace platform {
class ListBox;
class HoverGroup;
class PictureButton;
}  // namespace platform

class Form18A : public platform::Form {
    Q_OBJECT
public:
    explicit Form18A(QWidget* parent = nullptr);

    // Opens the year of the selected item; a beep with none selected.
    void active_annee_choisie();

protected:
    // No control box: a close from the desktop leaves as Image1(1) does.
    void desktopClose() override;

private:
    QLabel* Label1 = nullptr;
    platform::ListBox* List1 = nullptr;  // each entry carries its year
    std::map<int, int> List2;            // Nb_Classes of each year
    std::array<platform::PictureButton*, 2> Image1{};
    platform::HoverGroup* survol_ = nullptr;
};
