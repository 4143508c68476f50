#pragma once

// The strike-off window "Radiations". Page 0: the user picks a class and
// some of its pupils on the roll in the selection panel, types the exit date
// and a reason, says whether their dossiers are kept or deleted, and strikes
// them off together. Page 1: the pupils who left, whose dossiers can be
// deleted one by one or all at once. The main window opens it with retour 1,
// the mode that shows the deletion controls.

#include "platform/windows/modal.h"

#include <QList>

class PanneauSelection;
class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;
namespace platform {
class Grid;
class InputBox;
class PictureButton;
}  // namespace platform

class Form17 : public platform::Form {
    Q_OBJECT
public:
    explicit Form17(QWidget* parent = nullptr);
    ~Form17() override;

    PanneauSelection* panneau() const { return panneau_; }
    // The dossier option: deleting exactly while Label2(2) shows.
    bool supprime_dossiers() const;
    // The keys of page 1's rows (List4), and the pupil's row the grid
    // highlights (-1 when none).
    QList<qint32> cles_radies() const;
    int ligne_radie() const;

protected:
    // No control box: the desktop's close quits as Image3 does.
    void desktopClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void construit_haut();
    void construit_page_eleves(QWidget* page);
    void construit_page_radies(QWidget* page);
    void prepare_grille_radies();

    void bascule_option();
    void action();
    void radie_eleves();
    bool controle_suppressions();
    // CTRL_Suppression: false after the box that says why the dossier stays.
    bool CTRL_Suppression(qint32 num);

    // Page 1.
    void charge_liste_radies();
    void supprime_dossier_courant();
    void supprime_dossiers_radies();

    bool mode_suppression_ = false;

    QFrame* SSPanel1 = nullptr;
    QLabel* Label3 = nullptr;
    platform::InputBox* Text1 = nullptr;
    platform::PictureButton* Image3 = nullptr;
    QTabWidget* SSTab1 = nullptr;

    PanneauSelection* panneau_ = nullptr;
    platform::InputBox* Text4 = nullptr;
    platform::PictureButton* Image2 = nullptr;
    platform::PictureButton* Command3D1_1 = nullptr;
    QList<QLabel*> Label2;  // every label of the array: a click switches the option
    QLabel* Label2_1 = nullptr;
    QLabel* Label2_2 = nullptr;

    platform::Grid* Grid1 = nullptr;
    platform::PictureButton* Image5 = nullptr;
    QLabel* Label6 = nullptr;
    QPushButton* SSCommand1 = nullptr;
};
