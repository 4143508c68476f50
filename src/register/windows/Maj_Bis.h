#pragma once

// The read-only dossier: one pupil of the open year (eleve_courant), often
// one who left, shown once and never changed: his class, his exit date, his
// identity, his fee payments with their total, his advance towards the next
// school year and, on request, his parents and remarks. The letter to the
// parents can be printed from it. The quick search opens it for a pupil who
// left, the book of receipts and expenses for the pupil of a payment.

#include "platform/windows/modal.h"
#include "register/dossier_lecture.h"

#include <array>
#include <memory>

class ChampsEleve;
class InformationsEleve;
class QFrame;
class QLabel;
class VoletVersements;
namespace platform {
class HoverGroup;
class PictureButton;
}  // namespace platform

class Maj_Bis : public platform::Form {
    Q_OBJECT
public:
    // The dossier to show, from eleve_courant; none, after the message, when
    // there is nothing to show: the window is then never built.
    static std::optional<DossierLu> ouverture();
    // Opens the window modally when there is something to show.
    static void ouvre();

    explicit Maj_Bis(DossierLu dossier, QWidget* parent = nullptr);
    ~Maj_Bis() override;

protected:
    // No control box: the desktop's close does what "Quitter" does, from either view.
    void desktopClose() override;

private:
    void construit_bandeau();
    void construit_principal();
    void construit_informations();
    void affiche_dossier(const DossierLu& dossier);
    void affiche_boutons();
    void ouvre_informations();
    void ferme_informations();
    void action(int index);

    std::array<QLabel*, 3> Label3{};
    std::array<platform::PictureButton*, 7> Image3{};  // 5 "Convocaton", 6 "Quitter"
    std::array<QLabel*, 70> Label1{};
    QFrame* SSPanel1 = nullptr;
    QFrame* SSPanel3 = nullptr;
    ChampsEleve* fiche_ = nullptr;
    InformationsEleve* infos_ = nullptr;  // the parents' panel, SSPanel3
    std::array<platform::PictureButton*, 2> Image1{};
    platform::HoverGroup* survolPrincipal_ = nullptr;
    std::unique_ptr<VoletVersements> versements_;
};
