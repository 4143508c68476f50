#pragma once

// The pupil's dossier: one pupil of a class at a time, his identity on the
// left of the main panel, his payments (the payment half) and marks on the
// right, his parents in a panel of their own. The navigation bar moves through
// the class; the dossier is checked and saved whenever the user leaves a
// pupil. Opened on a class's first pupil on the roll (class mode) or on one
// pupil (single-pupil mode, with only "Convocation" and "Quiiter").

#include "register/dossier.h"
#include "register/windows/FenetreDossier.h"

#include <array>
#include <vector>

class QCheckBox;
class QPlainTextEdit;
namespace platform {
class InputBox;
}  // namespace platform

class maj : public FenetreDossier {
    Q_OBJECT
public:
    // The list the window opens on, from classe_courante and eleve_courant
    // (-1: class mode). None, after the message, when there is nothing to show:
    // the window is then never built.
    struct Ouverture {
        std::vector<qint32> liste;
        std::size_t position = 0;
        bool seul = false;
    };
    static std::optional<Ouverture> ouverture();
    // Opens the window modally when there is something to show.
    static void ouvre();

    explicit maj(Ouverture ouverture, QWidget* parent = nullptr);
    ~maj() override;

    // The hooks the payment half calls.
    void recharge_eleve_courant();
    void cache_navigation();
    void affiche_navigation();

protected:
    // No control box: the desktop's close does what "Quiiter" does.
    void desktopClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void construit_navigation();
    void construit_principal();
    void construit_parents();
    void chaine_boites();
    void legendes_arabes();

    void affiche_eleve();
    SaisieDossier saisie_tapee() const;
    IssueDossier valide();
    void navigation(int action);
    void recherche();
    void ouvre_parents();
    void ferme_parents();

    std::vector<qint32> liste_;  // liste_eleves: the pupils browsed, by Num
    std::size_t position_ = 0;   // its current row
    SorteListe sorte_ = SorteListe::Classe;
    bool seul_ = false;  // eleve_seul
    bool fiche_absente_ = false;
    SaisieDossier instantane_;

    std::array<platform::InputBox*, 8> Text3{};  // 0 to 7, the parents' panel's
    QPlainTextEdit* Text3_8 = nullptr;
    std::array<QCheckBox*, 13> Check2{};  // 1 to 12
    QLabel* Label5 = nullptr;
};
