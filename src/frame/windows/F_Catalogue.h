#pragma once

// The catalogue window: two pages of six entries (name, picture, five lines)
// and five remark lines. It sets the program's language to French when it
// opens; its language button switches the whole program.

#include "platform/windows/modal.h"

#include <array>

class QFrame;
class QGroupBox;
class QLabel;
namespace platform {
class Picture;
class PictureButton;
}  // namespace platform

class F_Catalogue : public platform::Form {
    Q_OBJECT
public:
    explicit F_Catalogue(QWidget* parent = nullptr);

    // The first page in the current language.
    void affiche_page_1();
    // The second page, French only.
    void affiche_page_2();

    // Image1(0): to the other page.
    void change_page();
    // Image1(2): the language switched, then the first page again.
    void change_langue();

    // 1 while the first page is shown, 0 while the second is.
    int premiere_page = 1;

    QLabel* Label2_0 = nullptr;
    QLabel* Label2_1 = nullptr;
    std::array<platform::PictureButton*, 3> Image1{};
    std::array<QGroupBox*, 7> SSPanel1{};
    // The entry pictures: the mouse borders them, a click does nothing.
    std::array<platform::PictureButton*, 6> Image2{};
    // The pictures of both pages, hidden: 30 to 35 and 40 to 45.
    QFrame* SSFrame1 = nullptr;
    std::array<platform::Picture*, 46> Image2_cache{};
    std::array<QLabel*, 35> Label1{};
    QLabel* SSPanel2 = nullptr;

private:
    void lignes(const char* const (&textes)[35]);
    void alignement(bool aDroite, double points);
};
