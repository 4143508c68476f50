#pragma once

// The prints of the book of receipts and expenses: the list of the fee
// payments and advances (Recette.rpt), the list of one of the tabs other
// receipts, salaries or other expenses (Liste345.rpt), and the summary
// (Recap.rpt). They print what the book shows, from its rows and exact
// figures, without reading the movement tables again; they fill c_scol and
// Recap2, so they also run while an earlier year is open.

#include "accounts/livre.h"
#include "print/impression.h"

#include <QString>

// The book as the window shows it: its title ("Récap" until the first
// validation) and the book of the day or period (empty before).
struct SourceLivre {
    QString titre;
    const LivreCaisse& livre;
};

// The year towards which the advances are paid: "2024_2025" for 2023.
QString annees_avances(int annee_courante);

// Whether a print choice has something to list: option 0 the fees or the
// advances, 1 to 3 the other receipts, salaries, other expenses; option 4,
// the summary, always.
bool choix_a_imprimer(const LivreCaisse& livre, int option);

// Recette.rpt: the fees, then the advances numbered on, a line of dashes
// between them when there are both. The lists' rows (source_recap2) are made
// from the book as they are written: the request reads the book, which must
// outlive it.
DemandeEtat demande_liste_recettes(const SourceLivre& source);
platform::Status imprime_liste_recettes(const SourceLivre& source);

// Liste345.rpt for k = 3 (other receipts), 4 (salaries), 5 (other expenses):
// every row of the tab, a row whose agent is gone with empty names.
DemandeEtat demande_liste_onglet(const SourceLivre& source, int k);
platform::Status imprime_liste_onglet(const SourceLivre& source, int k);

// Recap.rpt: the boxes of the book as shown and one row of six sums.
DemandeEtat demande_recapitulatif(const SourceLivre& source);
platform::Status imprime_recapitulatif(const SourceLivre& source);
