#pragma once

// The key filters and date helpers that every entry window uses. A key code is
// the character code of the typed key; a filter that refuses a key sets it to 0.

#include <QString>

// Digit boxes: 0 to 9 and control keys (codes below 32) pass.
int filtre_chiffre(int& touche);
// Amount boxes: digits, "-" and one "." (a "," becomes "." when the text holds none).
int filtre_decimal(const QString& texte, int& touche);
// Whether an amount box may hold the text: no more digits than a stored
// amount keeps exactly, 12 before the point and 2 after it.
bool montant_tient(const QString& texte);
// Date boxes: the keys that the position of the next character allows; a refusal beeps.
int filtre_touche_date(const QString& texte, int& touche);
// Appends "/" when the trimmed text has 2 or 5 characters; leaves the trimmed length in compteur.
QString ajoute_barre_date(QString& texte);
// 0 when the dd/mm/yyyy text is a date, 1 when it is not (one beep per failed test).
int CTRL_Date(const QString& texte);
// What CTRL_Date answers, without a beep: for texts that come from a file.
bool date_acceptee(const QString& texte);
// Reverses the three digit groups: 25/12/2023 <-> 2023/12/25.
QString inverse_date(const QString& texte);
// Capitals typed in a box: small letters a to z become capitals.
int majuscule_touche(int touche);
