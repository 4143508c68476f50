#pragma once

// The pupil's parents, addresses, telephones and remarks in a panel of their
// own, over the right half of the dossier's main panel: the dossier types into
// it, the read-only dossier only shows it. A window places it through its
// profile (places, and whether the boxes take typing) and fills or reads it.

#include <QObject>
#include <QRect>

#include <array>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QWidget;
struct FicheEleve;
struct SaisieDossier;
namespace platform {
class InputBox;
class PictureButton;
}  // namespace platform

struct ProfilInformations {
    QRect place;  // the panel SSPanel3 in its window, in twips
    int largeur;  // of the title Label1(15) and of the long boxes (address)
    int haut;     // of the first row
    int pas;      // from a row to the next
    int hauteur;  // of a row's box and caption
    int legende;  // width of the captions
    int courte;   // width of the short boxes
    int hauteur_observations;
    bool lecture_seule;  // disabled and locked; otherwise each box takes its field's typing
};

class InformationsEleve : public QObject {
    Q_OBJECT
public:
    // Builds the panel, hidden, into `fenetre`.
    InformationsEleve(const ProfilInformations& profil, QWidget* fenetre);

    QFrame* panneau() const { return panneau_; }
    // Image1(1), which closes the panel.
    platform::PictureButton* fermeture() const { return fermeture_; }
    // Text3(0) to Text3(7): father, his profession, mother, hers, the two
    // address lines, the two telephones.
    platform::InputBox* boite(int i) const { return boites_[size_t(i)]; }
    QPlainTextEdit* observations() const { return observations_; }

    // The captions in Arabic (the dossier in an Arabic interface).
    void legendes_arabes();

    // Every box emptied, then each field shown as stored ("-" included).
    void montre(const FicheEleve& fiche);
    // What the boxes hold, as typed.
    void lit(SaisieDossier& saisie) const;

private:
    QFrame* panneau_ = nullptr;
    platform::PictureButton* fermeture_ = nullptr;
    QLabel* titre_ = nullptr;
    std::array<platform::InputBox*, 8> boites_{};
    QPlainTextEdit* observations_ = nullptr;
    std::array<QLabel*, 8> legendes_{};  // beside Text3(0) to (7), the observations' last; none beside (5)
};
