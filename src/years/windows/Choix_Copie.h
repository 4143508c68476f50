#pragma once

// The choice of a copy to restore at start-up, in place of a year file that
// neither opens nor can be repaired, or that holds another year: each copy
// with the date it says and what it holds, the one holding the latest
// receipts first and chosen.

#include "platform/windows/modal.h"
#include "years/archives.h"

#include <array>
#include <optional>
#include <vector>

class QLabel;
namespace platform {
class HoverGroup;
class ListBox;
class PictureButton;
}  // namespace platform

class Choix_Copie : public platform::Form {
    Q_OBJECT
public:
    Choix_Copie(const QString& question, const std::vector<CopieAnnee>& copies, QWidget* parent = nullptr);

    // The copy chosen with Image1(0); none when the user left.
    std::optional<size_t> choisie() const { return choisie_; }

protected:
    // No control box: a close from the desktop leaves as Image1(1) does.
    void desktopClose() override;

private:
    void restaure();

    QLabel* Label1 = nullptr;
    platform::ListBox* List1 = nullptr;
    std::array<platform::PictureButton*, 2> Image1{};
    platform::HoverGroup* survol_ = nullptr;
    std::optional<size_t> choisie_;
};

// The choice as the start-up asks it: the window shown modally.
std::optional<size_t> choisit_copie(const QString& question, const std::vector<CopieAnnee>& copies);
