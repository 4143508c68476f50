#pragma once

// What the movement entry dialogs (MVM_FOND, MVM_F2) check and build before
// they hand a movement back: the completeness check, the amount read whole,
// and a salary's period.

#include <QString>
#include <QStringList>

#include <optional>

// Complete: the trimmed date is 10 characters long, and neither the amount
// nor the third box (the object, or the salary's year) is blank.
bool CTRL_Saisie(const QString& date, const QString& montant, const QString& troisieme);
// The width of a hand-over slot of cases_mouvement.
inline constexpr int largeur_case_mouvement = 40;
// Whether the amount reads whole as an amount ("-", "." and "12-5" do not),
// within what a stored amount keeps, and goes whole through its hand-over
// slot, which would cut a longer text.
bool montant_lisible(const QString& montant);

// " Janvier" to " Décembre", as the month list shows them.
const QStringList& mois_salaire();

// A salary's period: a month 1 to 12 and the year as its box holds it.
struct Periode {
    int mois = 1;
    QString annee;
};
// The period text handed back: the month with one leading blank, "/", the
// year as typed (" 9/2026").
QString texte_periode(const Periode& p);
// A stored period ("9/2026", blanks allowed around its parts); none when it
// is no month 1 to 12 followed by "/" and a year of 1 to 4 digits.
std::optional<Periode> lit_periode(const QString& texte);
// What the salary dialog proposes: for a correction (mode 1), the stored
// period when it reads as one; otherwise the month and year of the date
// handed in (dd/mm/yyyy), or of today when that is no date.
Periode periode_proposee(int mode, const QString& date, const QString& periode);
