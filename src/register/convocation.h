#pragma once

// The letter to the parents of one pupil: what its window shows of him when
// it opens, and its print in Arabic or in French through the report header.

#include "platform/error.h"
#include "print/impression.h"

#include <QString>

// The pupil eleve_courant as the shared table recordsets find him: his names,
// his class's denom, and his father and addresses for the boxes. A pupil or a
// class not found, like a Null field, leaves its text empty.
struct FicheConvocation {
    QString nom, prenom, denom;
    QString pere, adresse1, adresse2;
};
FicheConvocation fiche_convocation();

// What the window holds when the user prints, as it shows it.
struct SaisieConvocation {
    QString nom, prenom, classe;       // the labels
    QString destinataire;              // Text1(4)
    QString adresse1, adresse2;        // Text1(5), Text1(6)
    QString contenu1, contenu2;        // Text1(7), Text1(8)
    QString date_envoi;                // Text1(9)
    QString signataire1, signataire2;  // Text1(0), Text1(1)
};

// "avis_5.RPT" in Arabic, "avis_6.RPT" in French.
QString fichier_convocation(bool arabe);

// The print of the letter, ready for imprime_etat: the header in the letter's
// language, then ch4 to ch15. A box is printed without its outer blanks, and
// an empty one as dots, but the signer lines; the names keep theirs.
DemandeEtat demande_convocation(bool arabe, const SaisieConvocation& saisie);

// A missing report file is told ("Fichier 'avis_6.RPT' absent") and writes
// nothing; langue is the same afterwards whatever happened.
platform::Status imprime_convocation(bool arabe, const SaisieConvocation& saisie);
