#pragma once

// The read-only dossier: one pupil of the open year (eleve_courant), often
// one who left, shown once and never changed: his class, his exit date, his
// identity, his fee payments with their total, his advance towards the next
// school year and, on request, his parents and remarks. The letter to the
// parents can be printed from it. The quick search opens it for a pupil who
// left, the book of receipts and expenses for the pupil of a payment.

#include "register/dossier_lecture.h"
#include "register/windows/FenetreDossier.h"

class Maj_Bis : public FenetreDossier {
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
    void ferme_informations();
    // Image3(5) "Convocaton" and Image3(6) "Quitter", the only pictures of its bar.
    void action(int index);
};
