#pragma once

// The receipt panel SSPanel6: the language and the copies of the receipt,
// the signing date and the signer block, a print picture and a close picture.
// One panel for the fees window, the dossier and the advances window: its
// profile says what differs, and the window that holds it gives, at print
// time, the receipt as it shows it.

#include "fees/recus.h"
#include "fees/windows/profils.h"

#include <QFrame>

#include <array>
#include <functional>
#include <map>

class QButtonGroup;
class QLabel;
class QRadioButton;
namespace platform {
class InputBox;
class PictureButton;
}  // namespace platform

// What differs between the receipt panels.
struct ProfilRecu {
    bool choix_langue;     // Option4: Arabic or French; none prints the Arabic files
    Legende copies[2];     // Option2(0), Option2(1)
    bool cadre_copies;     // the copies options stand in a frame
    bool legendes_arabes;  // the captions turn Arabic in the Arabic interface
    int selection_entree;  // characters selected on entering a box
    bool entete_arabe;     // the Arabic receipt's header is Arabic whatever the interface
    const char* document;  // what its receipts are called, before their number and date
};

const ProfilRecu& recu_frais();
const ProfilRecu& recu_dossier();
const ProfilRecu& recu_avances();

class PanneauRecu : public QFrame {
    Q_OBJECT
public:
    // The receipt of the selected row, read when a print starts; arabe tells
    // which language is printed.
    using Source = std::function<SourceRecu(bool arabe)>;

    // Hidden; placed in twips in `parent`. `ferme` runs once the panel has closed.
    PanneauRecu(const ProfilRecu& profil, Source source, std::function<void()> ferme, const QRect& place,
                QWidget* parent);

    // The window's load: today's date and the signature block; the options
    // as designed.
    void charge();
    void legendes_arabes();
    void ouvre();

    void imprime();  // Image4(0)
    void ferme();    // Image4(1): the signer block kept, the panel hidden
    void imprime_recu_francais();
    void imprime_recu_arabe();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void construit();
    SourceRecu source(bool arabe) const;

    const ProfilRecu& profil_;
    Source source_;
    std::function<void()> ferme_;

    std::map<int, QLabel*> Label1;
    std::array<QRadioButton*, 2> Option4{};
    std::array<QRadioButton*, 2> Option2{};
    std::array<platform::InputBox*, 5> Text12{};
    std::array<platform::PictureButton*, 2> Image4{};
};
