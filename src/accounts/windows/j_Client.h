#pragma once

// The agents list: every agent in a grid, narrowed by a filter (name and
// first-name prefixes, category, sex, archived or not), one agent corrected
// in a frame or deleted when no movement names him, the listed agents
// printed, and the chosen agent's account opened (ZOOM). French only,
// whatever the language.

#include "accounts/liste_agents.h"
#include "platform/windows/modal.h"

#include <QList>
#include <QVariant>

#include <array>
#include <map>

class QButtonGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QRadioButton;
namespace platform {
class ComboBox;
class Grid;
class InputBox;
class PictureButton;
}  // namespace platform

class j_Client : public platform::Form {
    Q_OBJECT
public:
    explicit j_Client(QWidget* parent = nullptr);
    ~j_Client() override;

    // The listing (the grid enabled, the whole toolbar), the filter panel or
    // the correction frame (the grid disabled, only "Quitter" left).
    enum class Mode { Liste, Filtre, Correction };
    Mode mode() const { return mode_; }

    // The criteria of the current listing, replaced only by a filter that finds rows.
    const CriteresAgents& criteres() const { return criteres_; }
    // The Num of the agent of each grid row, as the grid carries them.
    QList<qint32> List1() const;
    // The agent's row the grid highlights, -1 when none.
    int ligne_agent() const;

    // The toolbar's actions, Crecettes(0) to Crecettes(5).
    void zoom();
    void modifie();
    void supprime_agent();
    void filtre();
    void imprime();
    void quitte();

protected:
    // No control box: the desktop's close does what "Quitter" does.
    void desktopClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void construit_barre();
    void construit_grille();
    void construit_filtre();
    void construit_fiche();
    void chaine_boites();

    void prepare_grille_agents();
    void charge_liste_agents();
    void remplit_grille(const std::vector<Agent>& agents);
    // The agent of the highlighted row becomes the current agent.
    void clic_grille();
    void barre_agents(bool entiere);
    void retour_liste(QWidget* volet);

    void construit_filtre_agents();
    void efface_fiche_agent();
    bool affiche_fiche_agent();
    void enregistre_fiche_agent();
    void actualise_ligne_agent(qint32 Num);
    // The agent of a listed row: as the listing read him, else as stored.
    std::optional<Agent> trouve_agent(qint32 Num);
    bool refuse_annee_anterieure();
    void montre_erreur(const platform::Error& e);

    Mode mode_ = Mode::Liste;
    CriteresAgents criteres_;
    std::map<qint32, Agent> listing_;  // the rows of the current criteria, by Num
    Agent fiche_;                      // the agent the correction frame shows

    std::array<platform::PictureButton*, 6> Crecettes{};
    platform::Grid* Grid1 = nullptr;

    QFrame* SSPanel3 = nullptr;
    std::array<platform::InputBox*, 2> Text2{};
    platform::ComboBox* Combo1 = nullptr;
    std::array<QGroupBox*, 2> SSFrame2{};
    std::array<QRadioButton*, 3> SSOption3{};
    std::array<QRadioButton*, 3> SSOption4{};
    QButtonGroup* sexe_filtre_ = nullptr;
    QButtonGroup* archivage_filtre_ = nullptr;
    std::array<platform::PictureButton*, 2> Image2{};

    QFrame* SSFrame1 = nullptr;
    std::array<platform::InputBox*, 2> Text3{};
    std::array<platform::InputBox*, 8> Text1{};  // 3 to 7
    std::array<QRadioButton*, 3> Option1{};      // 1 "Masc.", 2 "Fém."
    std::array<QRadioButton*, 4> Option2{};      // the category q
    std::array<QRadioButton*, 3> Option3{};      // 1 "Horaire", 2 "Journée"
    std::array<QRadioButton*, 2> Option4{};      // 0 "NON", 1 "OUI"
    QButtonGroup* sexe_ = nullptr;
    QButtonGroup* qualite_ = nullptr;
    QButtonGroup* vacation_ = nullptr;
    QButtonGroup* archive_ = nullptr;
    std::array<platform::PictureButton*, 2> Image1{};
};
