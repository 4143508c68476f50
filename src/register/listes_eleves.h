#pragma once

// The printed pupil lists of a class (Form10): the report file by kind and
// language, the selection formula by the pupils chosen, the header fields,
// the check that somebody of the class was ever struck off, and the print.

#include "platform/error.h"
#include "print/impression.h"

#include <QString>

enum class GenreListe { Abregee, Detaillee, Vierge, Reglements };  // Option1(0) to Option1(3)
enum class ElevesListe { Scolarises, Radies, Ensemble };           // Option2(0) to Option2(2)

// "FList1.RPT" to "FList4.RPT", "FList1_A.RPT" to "FList4_A.RPT" in Arabic.
QString fichier_liste(GenreListe genre, bool arabe);

// The formula on the class's number and the pupils' roll status. "Radiés"
// keeps every pupil ever struck off, those reinstated since included.
QString formule_liste(qint32 classe, ElevesListe eleves);

// ch6: "Classe :  ", the class line, "  (à  la  date  du  ", the date and
// ")"; a date that is not exactly 10 characters long prints as 15 dots.
QString ligne_classe(const QString& classe, const QString& date);

// Whether any pupil of the class has an exit number (controle_radies).
platform::Result<bool> classe_a_des_radies(qint32 classe);

// What the window holds when the user prints.
struct SaisieListe {
    qint32 classe = 0;  // the number of the class chosen in the list
    GenreListe genre = GenreListe::Abregee;
    ElevesListe eleves = ElevesListe::Scolarises;
    bool arabe = false;  // Combo1's entry 0
    QString titre;       // Text1, untrimmed
    QString ligne;       // Text2
    QString date;        // Text3
};

// The print, ready for imprime_etat: the header in the interface language, its
// four lines rewritten in Arabic for an Arabic print, then ch5 and ch6.
DemandeEtat demande_liste_eleves(const SaisieListe& saisie);

// imprime_liste_eleves: no printer stops even a preview ("Aucune imprimante
// installée"); the file chosen goes into dernier_etat before its test, so a
// missing file is told ("Fichier ", the name, "  Absent") and still named
// there; then the header and the run. Every failure has been told.
platform::Status imprime_liste_eleves(const SaisieListe& saisie);
