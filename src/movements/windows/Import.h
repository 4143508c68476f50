#pragma once

// The choice of a year file of the sister product WKORIM before the import:
// its folder (Dir1, which opens the folder chooser) and its files matching
// "20*.MDB" (File1, the last one selected). It answers through retour (0
// chosen, 8 cancelled) and texte (the file's path) and opens nothing.

#include "platform/windows/modal.h"

class QFrame;
class QLabel;
class QPushButton;
namespace platform {
class ListBox;
class PictureButton;
}  // namespace platform

class Import : public platform::Form {
    Q_OBJECT
public:
    explicit Import(QWidget* parent = nullptr);

    const QString& dossier() const { return dossier_; }

protected:
    // No control box: the desktop's close cancels as Image1(1) does.
    void desktopClose() override;

private:
    void change_dossier(const QString& dossier);
    void choisit_dossier();
    void confirme_choix();
    void annule();

    QString dossier_;

    QFrame* SSPanel2 = nullptr;
    QLabel* Label3 = nullptr;
    QFrame* SSPanel3 = nullptr;
    QLabel* Label4_0 = nullptr;
    QPushButton* Dir1 = nullptr;
    platform::ListBox* File1 = nullptr;
    platform::PictureButton* Image1_0 = nullptr;
    platform::PictureButton* Image1_1 = nullptr;
};
