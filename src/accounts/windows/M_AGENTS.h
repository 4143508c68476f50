#pragma once

// An agent's account: his identity, his advances, repayments and salaries in
// three grids with a total under each, and the balance of repayments against
// advances. One window class for the account (M_AGENTS, where movements are
// entered, corrected and deleted through the entry dialogs) and for its
// read-only twin (M_Ag_Bis, shown from the book): the profile says which.

#include "accounts/compte_agent.h"
#include "platform/windows/modal.h"

#include <QList>

#include <array>
#include <map>

class QFrame;
class QLabel;
namespace platform {
class Grid;
class PictureButton;
}  // namespace platform

// What tells the account from its read-only twin.
struct ProfilCompte {
    const char* fenetre;  // the form's name, under which it is registered
    // No buttons (the grids taller by their space), no entry, no statement.
    bool lecture_seule;
};
const ProfilCompte& profil_compte();          // M_AGENTS
const ProfilCompte& profil_compte_lecture();  // M_Ag_Bis

class M_AGENTS : public platform::Form {
    Q_OBJECT
public:
    // Shows the account of agent_courant, read when the window loads.
    explicit M_AGENTS(const ProfilCompte& profil, QWidget* parent = nullptr);
    ~M_AGENTS() override;

    const ProfilCompte& profil() const { return profil_; }
    qint32 agent() const { return agent_; }

    // The procedures of the window.
    void prepare_grilles_agent();
    // The agent and his three lists read afresh; false when the reading failed (told).
    bool ouvre_compte_agent();
    void affiche_agent();
    void charge_grille_mouvements(Liste liste);
    void calcule_solde_agent();

    // The button actions, by list (the account's profile only).
    void nouveau(Liste liste);
    void corrige(Liste liste);
    void supprime(Liste liste);
    void imprime();

    // The movement's row the list's grid highlights, -1 when none.
    int ligne(Liste liste) const;
    // The movements listed, and the Num of each, as the grid carries them.
    int nombre(Liste liste) const;
    QList<qint32> List1(Liste liste) const;

protected:
    // No control box: the desktop's close unloads the window, as Image1 does.
    void desktopClose() override;

private:
    void construit_bandeau();
    void construit_panneaux();
    void construit_liste(Liste liste, QFrame* panneau, int gauche, const char* objet);
    void construit_boutons();
    void remplit_grille(Liste liste, const std::vector<Mouvement>& mouvements);
    void selectionne(Liste liste);
    // The movement of the selected row, found again by its number; none when
    // it is gone (told "Mouvement altéré") or could not be read (told).
    std::optional<Mouvement> mouvement_choisi(Liste liste);
    void montre_reponse(const ReponseMouvement& r);
    void montre_erreur(const platform::Error& e);
    // Shows the dialog of the list modally; whether it answered "OK".
    bool saisit(Liste liste, const Mouvement* corrige);
    void recharge(Liste liste);

    const ProfilCompte& profil_;
    qint32 agent_ = 0;
    bool agent_connu_ = false;
    CompteAgent compte_;

    // Index 1 to 3, by list.
    std::array<platform::Money, 4> totaux_{};
    std::array<platform::Grid*, 4> Grid1{};

    QFrame* SSPanel1 = nullptr;
    QFrame* SSPanel2 = nullptr;
    std::map<int, QLabel*> Label1;
    std::map<int, platform::PictureButton*> Image2;
    platform::PictureButton* Image1 = nullptr;
};
