#pragma once

// The class picker: the classes of the year that have pupils on their roll;
// the one chosen opens the dossier window on its first pupil. The picker
// hides while the dossier is shown and comes back with the same class
// selected, until its quit picture closes it.

#include "platform/windows/modal.h"

#include <QStringList>

#include <array>

class QLabel;
namespace platform {
class ListBox;
class PictureButton;
}  // namespace platform

class Q_classe : public platform::Form {
    Q_OBJECT
public:
    explicit Q_classe(QWidget* parent = nullptr);
    ~Q_classe() override;

protected:
    // No control box: the desktop's close quits as the quit picture does.
    void desktopClose() override;

private:
    void ouvre_classe();
    void quitte();

    QLabel* Label1 = nullptr;
    platform::ListBox* List1 = nullptr;
    std::array<platform::PictureButton*, 2> Image1{};
};
