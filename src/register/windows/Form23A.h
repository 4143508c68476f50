#pragma once

// The letter to the parents of the pupil eleve_courant: his names and class,
// the addressee and address proposed from his dossier as stored, two lines of
// content, the sending date and two signer lines kept in SignData.TXT from one
// use to the next. Printed in Arabic or in French, as often as wanted.

#include "frame/configuration.h"
#include "platform/windows/modal.h"

#include <array>
#include <map>

class QFrame;
class QLabel;
class QRadioButton;
namespace platform {
class InputBox;
}  // namespace platform

class Form23A : public platform::Form {
    Q_OBJECT
public:
    explicit Form23A(QWidget* parent = nullptr);
    ~Form23A() override;

protected:
    // No control box: the desktop's close quits as the quit picture does.
    void desktopClose() override;

private:
    void construit();
    void chaine_boites();
    void legendes_arabes();
    void imprime_convocation();
    void sauve_signataires();
    void quitte();

    Signataires lus_;  // the signer lines as read at opening

    QFrame* SSPanel1 = nullptr;
    std::array<QLabel*, 4> Label3{};
    std::map<int, QLabel*> Fr;   // the French labels, shown unless in Arabic
    std::map<int, QLabel*> Lab;  // their Arabic twins
    std::array<platform::InputBox*, 10> Text1{};
    std::array<QRadioButton*, 2> Option1{};
};
