#pragma once

// The import of pupils from a year file of the sister product WKORIM: the
// selection panel over the file's classes and pupils (read once, in memory,
// before the window opens), the classes of the open year as destination, the
// entry date. The chosen pupils are checked, then written in one transaction;
// the window stays open for the next class until its quit picture.

#include "platform/windows/modal.h"

#include <QList>

#include <memory>
#include <vector>

class BaseSoeur;
struct Eleve;
class PanneauSelection;
class QFrame;
class QLabel;
class QPushButton;
namespace platform {
class InputBox;
class ListBox;
class PictureButton;
}  // namespace platform

class Import_W : public platform::Form {
    Q_OBJECT
public:
    explicit Import_W(std::shared_ptr<const BaseSoeur> base, QWidget* parent = nullptr);
    ~Import_W() override;

    PanneauSelection* panneau() const { return panneau_; }
    qint32 classe_destination() const { return classe_destination_; }

    // The opener of the menu: reads the file named by fichier_import and shows
    // the window; a file that cannot be read is said, and no window opens.
    static void ouvre();

protected:
    // No control box: the desktop's close quits as Image1 does.
    void desktopClose() override;

private:
    void charge_liste_classes_Destination();
    void clic_destination();
    // Avance(3) and the colour of SSPanel2: ready when pupils are chosen and a
    // destination is selected.
    void regle_action();
    void procede();
    void importe(const QList<Eleve>& eleves);

    std::shared_ptr<const BaseSoeur> base_;
    std::vector<qint32> List5;  // the class number of each entry of combo1
    qint32 classe_destination_ = 0;

    PanneauSelection* panneau_ = nullptr;
    platform::ListBox* combo1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label3_1 = nullptr;
    QLabel* Label3_3 = nullptr;
    QLabel* Label2_0 = nullptr;
    platform::InputBox* Text1 = nullptr;
    platform::PictureButton* Image1 = nullptr;
    QFrame* SSPanel2 = nullptr;
    QPushButton* Avance3 = nullptr;
};
