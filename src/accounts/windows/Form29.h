#pragma once

// The new-agents window: the agents typed one after the other, each saved at
// once and listed in the grid of the agents entered since the window opened;
// the last one entered can be taken back into the boxes, or deleted. French
// only, whatever the language.

#include "data/agents.h"
#include "platform/windows/modal.h"

#include <QList>

#include <array>
#include <map>

class QButtonGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QRadioButton;
namespace platform {
class Grid;
class InputBox;
class PictureButton;
}  // namespace platform

class Form29 : public platform::Form {
    Q_OBJECT
public:
    explicit Form29(QWidget* parent = nullptr);
    ~Form29() override;

    // The agents created since the window opened and not removed again.
    int agents_saisis() const { return agents_saisis_; }

protected:
    // No control box: the desktop's close leaves as the exit picture does.
    void desktopClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void construit_boites();
    void construit_options();
    void construit_grille();
    void chaine_boites();

    void vide_boites();
    void montre_titre();
    Agent agent_tape() const;
    void remplit_boites(const Agent& a);
    void montre_boutons(bool visibles);
    void clic_grille();

    // The actions: true when the agent was stored.
    bool enregistre_agent();
    void reprend_dernier();
    void supprime_dernier();
    // The Num of the last agent entered, as his row carries it.
    qint32 dernier_saisi() const;
    // After a take back or a deletion: the counts, title and grid.
    void oublie_dernier();
    bool refuse_annee_anterieure();
    void quitte();

    int agents_saisis_ = 0;

    QFrame* SSFrame1 = nullptr;
    std::map<int, QLabel*> Label1;
    platform::PictureButton* Image1 = nullptr;
    std::array<platform::InputBox*, 8> Text1{};
    std::array<QRadioButton*, 3> Option1{};  // 1 "Masc.", 2 "Fém."
    std::array<QRadioButton*, 4> Option2{};  // the category q, 0 to 3
    std::array<QRadioButton*, 3> Option3{};  // 1 "Horaire", 2 "Journée"
    QButtonGroup* sexe_ = nullptr;
    QButtonGroup* qualite_ = nullptr;
    QButtonGroup* vacation_ = nullptr;
    QGroupBox* Frame2 = nullptr;  // "  Qualité . . ."
    QGroupBox* Frame3 = nullptr;  // "  Vacation . . .", hidden
    platform::PictureButton* SSCommand1 = nullptr;
    platform::PictureButton* SSCommand3 = nullptr;
    platform::PictureButton* SSCommand4 = nullptr;
    platform::Grid* Grid1 = nullptr;
};
