#pragma once

// The book of receipts and expenses of a day or a period: five tabs (fee
// payments, advances, other receipts, salaries, other expenses) with their
// carried-forward amounts, rows and sub-totals, the totals panel with
// credit, debit and balance, and the date panel over the book. It only reads
// the year: the loads (accounts/livre) give the rows and figures it shows.

#include "accounts/livre.h"
#include "platform/windows/modal.h"

#include <array>
#include <map>
#include <optional>
#include <vector>

class QFrame;
class QLabel;
class QRadioButton;
class QTabWidget;
namespace platform {
class Grid;
class InputBox;
class PictureButton;
}  // namespace platform

class FRecette : public platform::Form {
    Q_OBJECT
public:
    explicit FRecette(QWidget* parent = nullptr);
    ~FRecette() override;

    // The date panel's two validations; false when refused (told) or when
    // the book could not be read (told), the earlier book left as it was.
    bool valide_journee();
    bool valide_periode();
    // "Autre date": the date panel over the book, the book disabled.
    void autre_date();
    // The back pictures: the date panel hidden without any load.
    void retour_dates();
    // The pupil's dossier or the agent's account of the tab's selected row.
    void zoom();
    // "Impr.": the print choice of the book over it, the book disabled.
    void imprime();
    // The print choice panel's print and close pictures.
    void imprime_choix();
    void ferme_impression();
    void quitter();

    const LivreCaisse& livre() const { return livre_; }
    // The row the tab's grid highlights, the one the zoom opens (the row's
    // key: its pupil or agent, none where gone); -1 when none.
    int ligne_choisie(Onglet o) const;

protected:
    // No control box: the desktop's close does what "Quitter" does.
    void desktopClose() override;

private:
    void construit_entete();
    void construit_onglets();
    void construit_onglet(Onglet o, QWidget* page);
    void construit_totaux();
    void construit_dates();
    void construit_impression();
    void prepare_grilles();
    void legendes_arabes();
    // Reads the book of the choice and shows it; false when refused or failed.
    bool charge(const ChoixDates& choix);
    void affiche_livre();

    LivreCaisse livre_;

    QFrame* SSPanel1 = nullptr;
    QTabWidget* SSTab1 = nullptr;
    QTabWidget* SSTab2 = nullptr;
    QFrame* SSPanel2 = nullptr;
    std::array<QRadioButton*, 5> Option1{};
    std::map<int, platform::PictureButton*> Image3;
    QWidget* Shape2 = nullptr;
    std::array<platform::Grid*, 5> Grid{};
    std::map<int, QLabel*> Label1;
    std::map<int, QLabel*> Label4;  // and Label3(5)
    std::map<int, platform::PictureButton*> Image1;
    std::map<int, platform::PictureButton*> Image2;
    std::array<platform::InputBox*, 3> Text1{};
};
