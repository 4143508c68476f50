#pragma once

// The pupil's fields as the inscription, the dossier and the read-only
// dossier show them: the registration number, the entry date, the names and
// birthplace in Latin and Arabic letters, the birth date, the telephone, the
// sex and the boarding status, with their captions in both languages, their
// typing rules and the keys that move between them. A window places them
// through its profile (profils.h: control names, places, captions) and fills
// or reads them; in read-only mode nothing of them can be changed.

#include <QObject>
#include <QRect>

#include <array>
#include <span>
#include <vector>

class QButtonGroup;
class QLabel;
class QRadioButton;
class QWidget;
struct FicheEleve;
struct SaisieDossier;
struct SaisieInscription;
namespace platform {
class InputBox;
class PictureButton;
}  // namespace platform

enum class Champ { Numero, Entree, Nom, Prenom, Lieu, ANom, APrenom, ALieu, Naissance, Telephone };
constexpr int nombreChamps = 10;

// A caption of the fields: its control, its French caption and, where the
// window turns it Arabic with the interface, its Arabic one. Places in twips.
struct LegendeChamp {
    const char* nom = nullptr;  // none: no caption there
    const char* fr = nullptr;
    const char* ar = nullptr;  // none: French in both languages
    QRect place;
    Qt::Alignment alignement = Qt::AlignLeft | Qt::AlignVCenter;
};

enum class Alignement { Gauche, Centre, Arabe };

struct BoiteChamp {
    Champ champ;
    const char* nom;  // the box's control
    QRect place;
    int longueur;  // what may be typed or pasted
    Alignement alignement;
    int selection;                           // characters selected when the box is entered; 0: none
    std::array<LegendeChamp, 2> legendes{};  // beside it (a French one, an Arabic one)
};

// Option buttons of one choice (sex, status), in a frame or on the fields'
// parent itself.
struct OptionsChamp {
    const char* prefixe;  // "Option1": Option1_0, Option1_1 ...
    std::array<const char*, 3> fr;
    std::array<const char*, 3> ar;  // none: French in both languages
    int nombre;
    LegendeChamp titre;  // a heading label, or none
    enum Cadre { Aucun, Boite, Groupe } cadre;
    const char* nom_cadre;    // a group's control
    const char* titre_cadre;  // and its title
    QRect place_cadre;
    QRect premiere;  // the first button, in the frame
    QPoint pas;      // from a button to the next
};

// A key that moves the focus from a box to another.
enum class Touche { Entree, Haut, Bas, Gauche, Droite };
struct Saut {
    Champ de;
    Touche touche;
    Champ vers;
};

struct ProfilFiche {
    std::vector<BoiteChamp> boites;
    OptionsChamp sexe;
    OptionsChamp statut;
    QRect copie;  // the picture that copies the Latin names into empty Arabic boxes; empty: none
    // Moves of the window's own beside those of every window (down the Latin
    // and Arabic columns and back up, Left from an Arabic box to its twin).
    std::vector<Saut> sauts;
    // An impossible date keeps the focus in its box as it is emptied.
    bool date_garde_focus;
};

class ChampsEleve : public QObject {
    Q_OBJECT
public:
    // Builds the fields into `parent`, as the profile places them.
    ChampsEleve(const ProfilFiche& profil, QWidget* parent);

    platform::InputBox* boite(Champ champ) const { return boites_[size_t(champ)]; }
    QRadioButton* sexe(int i) const { return sexe_[size_t(i)]; }
    QRadioButton* statut(int i) const { return statut_[size_t(i)]; }
    platform::PictureButton* copie() const { return copie_; }

    // The Arabic captions (langue 1) of the captions that have one.
    void legendes_arabes();
    // Every box and option disabled: shown, never changed.
    void lecture_seule();

    // A pupil as stored: a status none of the three shows none.
    void montre(const FicheEleve& fiche);
    // The next pupil of an inscription: names, places and birth date empty,
    // "Masc." and "Externe"; the number, entry date and telephone stay.
    void vide_identite();
    // Each Latin name, birthplace or birth date box holding only "-" is emptied.
    void efface_tirets();
    // Each empty Arabic box takes the Latin text of its row.
    void copie_noms_arabes();

    // What the boxes hold, as typed.
    SaisieInscription saisie_inscription() const;
    void lit(SaisieDossier& saisie) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void construit_options(const OptionsChamp& o, QWidget* parent, QButtonGroup*& groupe, QRadioButton** boutons);
    void chaine(std::span<const Saut> sauts);
    // Where Left or Right moves the focus from a box, if anywhere.
    platform::InputBox* destination(Champ de, Touche touche) const;
    QString texte(Champ champ) const;
    void montre_texte(Champ champ, const QString& texte);

    const ProfilFiche& profil_;
    std::array<platform::InputBox*, nombreChamps> boites_{};
    std::array<int, nombreChamps> selection_{};
    std::array<QRadioButton*, 3> sexe_{};
    std::array<QRadioButton*, 3> statut_{};
    QButtonGroup* groupeSexe_ = nullptr;
    QButtonGroup* groupeStatut_ = nullptr;
    platform::PictureButton* copie_ = nullptr;
    // The captions and option buttons that turn Arabic, with their Arabic text.
    struct Arabe {
        QWidget* controle;
        const char* texte;
        int marge;
    };
    std::vector<Arabe> arabes_;
};
