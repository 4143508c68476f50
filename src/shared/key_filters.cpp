/*
 * Checks keyboard input for text boxes. Each filter takes the key code by reference, sets it to 0
 * to drop the key, and returns what is left. The other helpers count the digits of an amount,
 * check or reverse dd/mm/yyyy dates, and turn lowercase ASCII letters into capitals.
 */
#include "shared/key_filters.h"

#include "platform/money.h"
#include "platform/number_text.h"
#include "platform/seams.h"
#include "shared/etat.h"

#include <QStringList>

#include <cmath>

namespace {

constexpr int Backspace = 8;
constexpr int Enter = 13;

bool isDigit(int key, char low = '0', char high = '9')
{
    return key >= low && key <= high;
}

// Refuses the key with a beep.
int refuse(int& touche)
{
    platform::beep();
    touche = 0;
    return 0;
}

}  // namespace

int filtre_chiffre(int& touche)
{
    // Control codes below 32, such as Backspace (8) and Enter (13), pass through; every other key
    // that is not a digit is dropped without a beep.
    if (touche >= 32 && !isDigit(touche))
        touche = 0;
    return touche;
}

int filtre_decimal(const QString& texte, int& touche)
{
    const bool hasPoint = texte.contains(QLatin1Char('.'));
    // A comma becomes a point unless the text already has one: with "12.5", both ',' and '.' give
    // 0. A minus sign is accepted at any position.
    if (touche > 32) {
        if (touche == ',')
            touche = hasPoint ? 0 : '.';
        else if (!isDigit(touche) && touche != '-' && touche != '.')
            touche = 0;
        else if (touche == '.' && hasPoint)
            touche = 0;
    }
    if (touche == 32)
        touche = 0;
    return touche;
}

bool montant_tient(const QString& texte)
{
    const qsizetype point = texte.indexOf(QLatin1Char('.'));
    int entiers = 0;
    int decimales = 0;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        // Digits after the first point count as decimals, all others as whole digits: "1234.567"
        // has 4 and 3.
        if (isDigit(texte.at(i).unicode()))
            ++(point >= 0 && i > point ? decimales : entiers);
    }
    return entiers <= platform::Money::maxWholeDigits && decimales <= platform::Money::maxDecimals;
}

int filtre_touche_date(const QString& texte, int& touche)
{
    // What may come next depends only on the position the key would take.
    const qsizetype position = texte.size();
    bool passes = true;
    if (position == 0)
        passes = isDigit(touche, '0', '3') || touche == Enter;
    else if (position == 1 || position == 4 || (position >= 6 && position <= 9))
        passes = isDigit(touche) || touche == Backspace;
    else if (position == 3)
        passes = isDigit(touche, '0', '1') || touche == Backspace;
    if (!passes)
        return refuse(touche);
    return touche;
}

QString ajoute_barre_date(QString& texte)
{
    const int length = int(texte.trimmed().size());
    // The trimmed length is also left in the shared compteur. After 2 or 5 characters a slash is
    // added: "12" becomes "12/".
    etat().compteur = length;
    if (length == 2 || length == 5)
        texte += QLatin1Char('/');
    return texte;
}

namespace {

// The failed tests of the date check, each one beeping when asked.
int controle_date(const QString& texte, bool bip)
{
    const QString jour = texte.left(2);
    const QString mois = texte.mid(3, 2);
    const double valeurJour = platform::Val(jour);
    const double valeurMois = platform::Val(mois);
    const double valeurAnnee = platform::Val(texte.right(4));
    int resultat = 0;
    // Every failed test calls echec, so a date that fails several tests beeps several times:
    // "32/13/2023" fails both the day range and the month range and beeps twice.
    auto echec = [&resultat, bip] {
        if (bip)
            platform::beep();
        resultat = 1;
    };
    if (valeurJour < 1 || valeurJour > 31)
        echec();
    if (valeurMois < 1 || valeurMois > 12)
        echec();
    static const QStringList mois31 = {QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("05"),
                                       QStringLiteral("07"), QStringLiteral("08"), QStringLiteral("10"),
                                       QStringLiteral("12")};
    static const QStringList mois30 = {QStringLiteral("04"), QStringLiteral("06"), QStringLiteral("09"),
                                       QStringLiteral("11")};
    if (mois31.contains(mois)) {
        if (valeurJour > 31)
            echec();
    } else if (mois30.contains(mois)) {
        if (valeurJour > 30)
            echec();
    } else if (mois == QStringLiteral("02")) {
        // Every year divisible by 4 counts as a leap year.
        const bool bissextile = std::fmod(valeurAnnee, 4.0) == 0.0;
        const QString plafond = bissextile ? QStringLiteral("29") : QStringLiteral("28");
        // The day and the limit are compared as text: "30" against "29" fails.
        if (QString::compare(jour, plafond, Qt::CaseSensitive) > 0)
            echec();
    }
    // Anything shorter than the full dd/mm/yyyy is refused, whatever the other tests found.
    if (texte.size() < 10)
        echec();
    return resultat;
}

}  // namespace

int CTRL_Date(const QString& texte)
{
    return controle_date(texte, true);
}

bool date_acceptee(const QString& texte)
{
    return controle_date(texte, false) == 0;
}

QString inverse_date(const QString& texte)
{
    const QString t = texte.trimmed();
    // An empty or blank date gives a fixed placeholder instead of bare slashes.
    if (t.isEmpty())
        return QStringLiteral("..../.../...");
    QString groupes[3];
    int groupe = 1;
    for (const QChar c : t) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            if (groupe <= 3)
                groupes[groupe - 1].append(c);
        } else {
            // Any character that is not a digit starts a new group. Digits after the third group
            // are ignored, so "25/12/2024" gives "2024/12/25".
            ++groupe;
        }
    }
    return groupes[2] + QLatin1Char('/') + groupes[1] + QLatin1Char('/') + groupes[0];
}

int majuscule_touche(int touche)
{
    // Only a to z: lowering the codes above 122 would turn signs and Arabic
    // letters of the code page into other characters.
    if (touche >= 'a' && touche <= 'z')
        return touche - 32;
    return touche;
}
