#pragma once

// The class-level prints of the fees and advances windows: the averages of
// the classes, and one class list that serves the fee statement of a class
// (French or Arabic) and the list of its advances. They fill c_scol and
// Recap2 and run their report; the year may be an earlier one (the work
// tables are no records of the year).

#include "database/database.h"
#include "print/impression.h"

#include <QString>

#include <array>
#include <vector>

// The averages: the rows of the classes grid as shown (a blank row prints as
// an empty row), the statement date box as typed and the totals line.
struct SourceMoyennes {
    QString date;
    std::array<QString, 3> totaux;  // TT(1) to TT(3): pupils, paid, average
    std::vector<std::array<QString, 4>> lignes;
};

// "Moyennes.RPT"; a missing file is told ("ATTENTION", critical icon).
DemandeEtat demande_moyennes(const SourceMoyennes& source);
platform::Status imprime_moyennes_classes(const SourceMoyennes& source);

enum class ListeClasse {
    ReglementsArabe,     // SSOC_A.RPT: Arabic header and names of the register
    ReglementsFrancais,  // SSociale.rpt: Latin names
    Avances,             // SSociale.rpt: the names as shown, the header of the interface
};

// One row of the pupils grid.
struct LigneEleveListe {
    std::array<QString, 5> cellules;  // N°, surname, first name, telephone, amount, as shown
    QString nom_latin, prenom_latin;  // the hidden grid of Latin names
    qint32 Num = 0;                   // 0: no pupil behind the row
};

struct SourceListe {
    ListeClasse sorte = ListeClasse::ReglementsFrancais;
    QString classe;         // the class as the class list gives it, leading blank kept
    qint32 num_classe = 0;  // its Num: the Arabic statement names it by its a_denom
    QString date;           // the date box as typed
    QString total;          // the total label under the pupils grid
    std::vector<LigneEleveListe> lignes;
};

// The report file tested and run, and the message when it is missing.
QString fichier_liste(ListeClasse sorte);
QString message_liste_absente(ListeClasse sorte);

// The print, with the Arabic names and the instalment marks read from the
// year file now: marks stored since the window listed the class are printed.
// The Arabic statement names its class as the French one does, by its Arabic
// name (the listed one when it has none).
platform::Result<DemandeEtat> demande_liste(platform::Database& base, const SourceListe& source);
platform::Status imprime_liste_classe(platform::Database& base, const SourceListe& source);
