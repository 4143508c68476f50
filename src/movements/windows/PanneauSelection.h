#pragma once

// The pupil selection panel of the movement windows (transfer Form17A,
// strike-off Form17, import Import_W): a list of classes, the origin, at the
// right; the pupils on the roll of the class chosen there; the chosen pupils
// at the left; and the move buttons between the two grids. It reads its rows
// from a source (movements/source_eleves.h) and writes nothing.
//
// A window plugs it in with three things, never a copy:
// - a profile (ProfilPanneau): headings, their places and Arabic twins, three
//   or four move buttons, column widths;
// - a source of rows, which the panel owns;
// - its action-state rule (definit_regle_action), run after each move and at
//   the end of every load that found pupils; a window without one sets none.
// It then reads what its action needs: classe_origine(), cles_choisies() in
// the order of choice, nombre_choisis(), and the origin list's entry.
//
// The panel reads right to left in both languages: the origin list at the
// right edge, the grid of the class's pupils, the buttons, then the grid of
// the chosen pupils. The window places a destination list, if it has one,
// left of the panel, where it continues that reading.

#include "movements/source_eleves.h"

#include <QFrame>
#include <QList>
#include <QRect>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QLabel;
namespace platform {
class Grid;
class ListBox;
class PictureButton;
}  // namespace platform

// A heading of the panel: its control name and its texts.
struct IntitulePanneau {
    const char* nom;
    const char* fr;
    const char* ar;  // nullptr: the French text in both languages
    QString texte(bool arabe) const;
};

struct ProfilPanneau {
    // Over the grids: "Selection des élèves", or over the chosen pupils only.
    IntitulePanneau titre;
    bool titre_sur_choisis_seulement = false;
    // Over the origin list, or over it and the grid of the class's pupils.
    IntitulePanneau origine;
    bool origine_sur_restants = false;
    // Whether the Arabic interface shows the Arabic headings.
    bool entetes_arabes = false;
    // The "move all chosen" button SSCommand1; without it three buttons.
    bool deplacer_tout = true;
    // Twips of the first name, surname and registration number columns.
    std::array<int, 3> largeurs{};
};

// The transfer window's panel, the strike-off window's (three buttons, French
// headings "Classe" and "Selection des élèves") and the import window's
// ("Elèves à transférer" over the chosen pupils, "Origine" over the list and
// the grid of the class, the surname the widest column).
const ProfilPanneau& profil_transfert();
const ProfilPanneau& profil_radiation();
const ProfilPanneau& profil_import();

class PanneauSelection : public QFrame {
    Q_OBJECT
public:
    PanneauSelection(const ProfilPanneau& profil, std::unique_ptr<SourceEleves> source, QWidget* parent);
    ~PanneauSelection() override;

    const ProfilPanneau& profil() const { return profil_; }
    SourceEleves& source() const { return *source_; }

    // The widths and alignments of the columns of both grids.
    void prepare_grilles();
    // The Arabic headings, when the profile has them and the interface is Arabic.
    void legendes_arabes();
    // The origin list filled from the source, nothing selected, the panel
    // empty. A failure of the source is shown; false then.
    bool charge_liste_classes();
    // The pupils on the roll of the class selected in the origin list; the
    // choice made so far is dropped. An empty class says "Classe vide".
    void charge_eleves_classe();
    // Selects an entry of the origin list as a click does, loading it.
    void choisit_origine(int index);

    void definit_regle_action(std::function<void()> regle);

    // The moves, as the buttons and the double clicks run them.
    void choisit_un();
    void rend_un();
    void choisit_tout();
    void rend_tout();

    // The classes of the origin list, in its order.
    const std::vector<ClasseSource>& classes() const { return classes_; }
    // The origin list's selected entry (-1 when none) and its text.
    int index_origine() const;
    QString nom_origine() const;
    // The class whose pupils are loaded, 0 before any load.
    qint32 classe_origine() const { return classe_origine_; }
    // The keys of the chosen pupils in the order of choice, and of the
    // others, as the grids' rows carry them.
    QList<qint32> cles_choisies() const;
    QList<qint32> cles_restantes() const;
    int nombre_choisis() const;
    int nombre_restants() const;
    // The row of the class's grid that the move of one pupil takes, the one
    // it highlights; -1 after a load, until a row is chosen.
    int ligne_choisie() const;

    // The column headings over both grids, Label2(13) to Label2(19), for a
    // window that gives them a role of their own.
    QList<QLabel*> entetes_colonnes() const;
    platform::ListBox* liste_origine() const { return List1; }
    // Places inside the panel, for the controls a window sets beside it.
    QRect place_liste() const;
    QRect place_grille_choisis() const;
    QRect place_grille_restants() const;

private:
    void construit();
    void vide();
    void regle();

    const ProfilPanneau& profil_;
    std::unique_ptr<SourceEleves> source_;
    std::function<void()> regle_;

    std::vector<ClasseSource> classes_;  // List5
    qint32 classe_origine_ = 0;

    platform::ListBox* List1 = nullptr;
    platform::Grid* Grid2 = nullptr;
    platform::Grid* Grid3 = nullptr;
    QLabel* titre_ = nullptr;       // Label3(0), or the profile's
    QLabel* origine_ = nullptr;     // Label3(2), or the profile's
    std::map<int, QLabel*> Label2;  // column headings 13, 15, 16 (chosen) and 17, 18, 19
    platform::PictureButton* SSCommand1 = nullptr;
    platform::PictureButton* Command3D7 = nullptr;
    platform::PictureButton* Command3D5 = nullptr;
    platform::PictureButton* SSCommand2 = nullptr;
};
