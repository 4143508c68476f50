#pragma once

// What the dossier `maj` and its read-only twin `Maj_Bis` share: a peach
// window without control box; the class's labels at the top left and a bar
// of captioned pictures; the main panel, the pupil's fields on its left and
// the payment half on its right, the advance and "Plus d'info" under it; the
// parents' panel over that half; their loading, and what both show of a
// pupil. Each window places these parts in its own order and places, with
// its own controls between them.

#include "platform/windows/modal.h"

#include <QRect>
#include <QSize>

#include <array>
#include <memory>

class ChampsEleve;
class InformationsEleve;
class QFrame;
class QLabel;
class VoletVersements;
struct CrochetsDossier;
struct FicheEleve;
struct ProfilInformations;
enum class ProfilVolet;
namespace platform {
class HoverGroup;
class PictureButton;
}  // namespace platform

class FenetreDossier : public platform::Form {
    Q_OBJECT
public:
    ~FenetreDossier() override;

protected:
    // `taille` in twips.
    FenetreDossier(const QString& nom, QSize taille, QWidget* parent);

    // Image3(index) in the top bar, `gauche` twips from the left, its caption
    // Label4(index) under it and the picture `retrait` twips further right.
    platform::PictureButton* bouton_barre(int index, const char* image, const char* aide, const char* legende,
                                          int gauche, int retrait, platform::HoverGroup* survol);
    // SSPanel1 at `place` (twips), with the hover group of its buttons.
    void construit_panneau(const QRect& place);
    // The payment half in the main panel's area `place` (twips), as the
    // profile asks; none when the program set no payment panel.
    void place_versements(const QRect& place, const CrochetsDossier& crochets, ProfilVolet profil);
    // Image1(0), which opens the parents' panel, with its caption Label5.
    platform::PictureButton* bouton_informations(const QRect& image, const QRect& legende,
                                                 Qt::Alignment alignement);
    // Label1(10), the advance's line, and Label1(12), its amount in a box.
    void construit_avance(const QRect& ligne, Qt::Alignment alignement, const QRect& montant);
    // The parents' panel SSPanel3, hidden, and its close picture Image1(1):
    // either panel puts out the borders of both pictures.
    void place_informations(const ProfilInformations& profil);

    // Loading: no title, centred; an earlier year's main panel answers
    // nothing; the payments' grid prepared.
    void charge();
    // A pupil's class, fields, payments (by his number `num`), advance (its
    // line in `langue`) and parents.
    void montre_eleve(qint32 num, const FicheEleve& fiche, int langue);
    // The parents' panel over the main panel, which it disables; the bar
    // hidden, so that it is left only by closing the panel first.
    void ouvre_informations();
    // The bar's pictures from `premier` on shown, those before hidden; the
    // main panel enabled but in an earlier year.
    void montre_barre(int premier);

    std::array<QLabel*, 3> Label3{};
    std::array<platform::PictureButton*, 7> Image3{};
    std::array<QLabel*, 70> Label1{};
    std::array<platform::PictureButton*, 2> Image1{};
    QFrame* SSPanel1 = nullptr;
    QFrame* SSPanel3 = nullptr;
    ChampsEleve* fiche_ = nullptr;        // the pupil's identity, on the left of the main panel
    InformationsEleve* infos_ = nullptr;  // the parents' panel, SSPanel3
    platform::HoverGroup* survolPrincipal_ = nullptr;
    std::unique_ptr<VoletVersements> versements_;
};
