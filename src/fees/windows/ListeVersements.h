#pragma once

// A pupil's payments as a panel lists them: the headings over the four
// columns, the grid with one row per receipt, the total under the amounts,
// the receipt number of each row and the row chosen. The fees and advances
// panel, the dossier's payment panel and its read-only profile list them
// alike; the profile says where and in which format.

#include "fees/moteur_versements.h"
#include "fees/windows/profils.h"

#include <QList>
#include <QObject>

#include <map>
#include <vector>

class QLabel;
class QWidget;
namespace platform {
class Grid;
}

class ListeVersements : public QObject {
    Q_OBJECT
public:
    // Laid out in `parent` as the profile's list says.
    ListeVersements(const ProfilPanneau& profil, QWidget* parent);

    // The columns' widths and alignments.
    void prepare_grille();
    // The payments of `eleve`, their total, and the row the profile chooses
    // (the last or the first). False when they could not be read (said).
    bool charge(qint32 eleve);
    void legendes_arabes();

    bool vide() const;
    // The payment's row the grid highlights, -1 when none.
    int ligne() const;
    // The row chosen: its stored payment, and its cells as the grid shows them.
    const Versement* versement_choisi() const;
    QString cellule(int colonne) const;
    // The receipt number of each row, as the grid carries them.
    QList<qint64> List4() const;
    platform::Grid* grille() const { return grille_; }
    // The grid's width in twips: its columns, frame and scroll bar.
    static int largeur_twips();

signals:
    // A row double-clicked, once it is the row chosen.
    void doubleClic();

private:
    const ProfilPanneau& profil_;
    platform::Grid* grille_ = nullptr;
    std::map<int, QLabel*> entetes_;
    QLabel* total_ = nullptr;
    std::vector<LigneVersement> lignes_;  // found by their receipt numbers
};
