// The date check and the date box helpers. A dd/mm/yyyy text that passes the
// check is a calendar date, every fourth year being a leap year.
#include "support.h"

#include "shared/key_filters.h"

#include <QRegularExpression>

namespace {

bool date_du_calendrier(int jour, int mois, int annee)
{
    // February takes 29 here, and the year test below drops 29 February outside years divisible by
    // four: 29/02/1900 passes, 29/02/2023 does not.
    static const int jours[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (mois < 1 || mois > 12 || jour < 1 || jour > jours[mois - 1])
        return false;
    return mois != 2 || jour < 29 || annee % 4 == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString texte = fuzz::texte(data, size);
    const int resultat = CTRL_Date(texte);
    if (resultat != 0 && resultat != 1)
        fuzz::faute(QStringLiteral("CTRL_Date rend autre chose que 0 ou 1"));
    // Only exactly two, two and four digits with slashes are checked against the calendar; any
    // other text need only get 0 or 1.
    static const QRegularExpression forme(QStringLiteral("^(\\d\\d)/(\\d\\d)/(\\d\\d\\d\\d)\\z"));
    const QRegularExpressionMatch m = forme.match(texte);
    if (m.hasMatch()) {
        const bool valide =
            date_du_calendrier(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // A result of 0 means accepted, so acceptance must agree with the calendar both ways.
        if (valide != (resultat == 0))
            fuzz::faute(QStringLiteral("CTRL_Date se trompe sur ") + texte);
    }
    (void)inverse_date(texte);
    // Each character goes to every key filter as its key code, in a variable of its own for each
    // filter; only the absence of a fault is tested.
    for (const QChar c : texte) {
        int touche = c.unicode();
        (void)filtre_touche_date(texte, touche);
        int chiffre = c.unicode();
        (void)filtre_chiffre(chiffre);
        int decimal = c.unicode();
        (void)filtre_decimal(texte, decimal);
        (void)majuscule_touche(c.unicode());
    }
    (void)ajoute_barre_date(texte);
    return 0;
}
