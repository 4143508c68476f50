#pragma once

// The archive window: in mode 0 (retour at load) the open year file copied to
// an archive of today in a folder the user chooses, with the earlier archives
// of that folder; in any other mode an archive chosen in a folder and copied
// over the year file. Archives can be deleted from both panels.

#include "platform/windows/modal.h"

#include <QString>
#include <QStringList>

#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
namespace platform {
class HoverGroup;
class ListBox;
class PictureButton;
class Shape;
}  // namespace platform

class F_Arch2 : public platform::Form {
    Q_OBJECT
public:
    explicit F_Arch2(QWidget* parent = nullptr);

protected:
    // No control box: a close from the desktop does what Image1 does.
    void desktopClose() override;

private:
    // Panel 0 is the import panel (List1), 1 the archive panel (List21); each
    // entry carries its archive's file (the Part's hidden File1, File21).
    void change_dossier(int panneau, const QString& dossier);
    void choisit_dossier(int panneau);
    void liste_archives(int panneau);
    void montre_copie(int panneau);
    void supprime(int panneau);
    void archive_click();
    void importe_click();
    void legendes_arabes();
    // The file of the archive chosen, empty when none is.
    QString chemin_archive(int panneau) const;

    int mode_ = 0;
    std::array<QString, 2> dossier_;

    QFrame* SSPanel1 = nullptr;
    QLabel* Label3 = nullptr;
    platform::PictureButton* Image1 = nullptr;
    platform::HoverGroup* survol_ = nullptr;

    QFrame* SSPanel3 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QFrame* SSPanel5 = nullptr;
    std::array<QFrame*, 2> SSPanel2{};

    QFrame* SSPanel4 = nullptr;
    platform::Shape* Shape1 = nullptr;
    std::array<QLabel*, 2> Label5{};
    QLabel* Label2 = nullptr;

    std::array<QLabel*, 7> Label4{};           // 0, 1, 3, 5, 6 (no drive labels)
    std::array<QLabel*, 2> Label6{};           // the chosen copy: its file, what it is and holds
    std::array<QPushButton*, 6> SSCommand1{};  // 0 archive, 2 import, 4 and 5 delete
    std::array<QPushButton*, 2> Dir1{};
    std::array<platform::ListBox*, 2> listes_{};  // List1, List21
};
