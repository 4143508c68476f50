/*
 * Turns the school's six-line identity text into six strings, and converts those strings to and
 * from coded configuration records. lit_identite decodes UTF-8, drops comment lines and trailing
 * blank lines, then checks each line for length, control characters and code-page fit. It stops at
 * the first problem with a message naming the file line number and, through sens_ligne_identite,
 * what that line is. lit_fichier_identite puts existence and read errors in front of it.
 * code_identite and decode_identite map line k to record k with the same factor.
 */
#include "frame/identite_ecole.h"

#include "frame/mot_passe.h"
#include "platform/codepage1256.h"
#include "platform/files.h"

#include <QStringDecoder>

using platform::Result;

namespace {

// Characters per record; code_enregistrement cuts texts at this same 40.
constexpr int longueur_enregistrement = 40;

// Every refusal uses TypeMismatch; the file name and the reason are carried in the text.
platform::Error refus(const QString& nom, const QString& pourquoi)
{
    return platform::makeError(platform::err::TypeMismatch,
                               QStringLiteral("Identité de l'école (%1) : %2").arg(nom, pourquoi));
}

}  // namespace

QString sens_ligne_identite(int ligne)
{
    static const char* const sens[] = {
        "nom de l'école, 1re ligne, en français", "nom de l'école, 2e ligne, en français", "région, en français",
        "nom de l'école, 1re ligne, en arabe",    "nom de l'école, 2e ligne, en arabe",    "région, en arabe",
    };
    // A number outside 1 to 6 gives an empty string instead of indexing past the labels. For
    // example, 6 gives "région, en arabe".
    return ligne >= 1 && ligne <= 6 ? QString::fromUtf8(sens[ligne - 1]) : QString();
}

// Neutral texts of our own, within Windows-1256 (which holds no capital
// accented letter). The region is not "ALGER", so the directorate label stays
// hidden.
const IdentiteEcole& identite_exemple()
{
    static const IdentiteEcole exemple = {
        QStringLiteral("Ecole privée d'exemple"),     QStringLiteral("Enseignement primaire et moyen"),
        QStringLiteral("Région d'exemple"),           QStringLiteral("مدرسة خاصة نموذجية"),
        QStringLiteral("التعليم الابتدائي والمتوسط"), QStringLiteral("منطقة نموذجية"),
    };
    return exemple;
}

Result<IdentiteEcole> lit_identite(const QByteArray& contenu, const QString& nom)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString texte = utf8.decode(contenu);
    if (utf8.hasError())
        return refus(nom, QStringLiteral("le fichier n'est pas un texte UTF-8."));

    // Each line with its number in the file, so that a message points at it.
    QList<std::pair<int, QString>> lignes;
    // Splitting on LF and then chopping a trailing CR accepts both line endings. A lone CR stays
    // inside its line and is later refused as a control character.
    const QStringList brutes = texte.split(QLatin1Char('\n'));
    for (int i = 0; i < brutes.size(); ++i) {
        QString ligne = brutes.at(i);
        if (ligne.endsWith(QLatin1Char('\r')))
            ligne.chop(1);
        // Only a "#" in the first column marks a comment. Skipped lines still advance i, so each
        // kept number matches the line in an editor.
        if (!ligne.startsWith(QLatin1Char('#')))
            lignes.append({i + 1, ligne});
    }
    // Only blank lines at the end are dropped. A blank line between data lines counts, so seven
    // lines with an empty third give 7 and a refusal.
    while (!lignes.isEmpty() && lignes.constLast().second.trimmed().isEmpty())
        lignes.removeLast();
    if (lignes.size() != 6)
        return refus(nom, QStringLiteral("%1 ligne(s) ; six sont attendues : le nom de l'école sur deux lignes "
                                         "et la région, en français, puis les mêmes en arabe.")
                              .arg(lignes.size()));

    IdentiteEcole identite;
    for (int k = 0; k < 6; ++k) {
        const auto& [numero, brute] = lignes.at(k);
        // Composed: an "é" typed as "e" and its accent is the letter the code page holds.
        const QString ligne = brute.trimmed().normalized(QString::NormalizationForm_C);
        const QString ou = QStringLiteral("ligne %1 (%2)").arg(numero).arg(sens_ligne_identite(k + 1));
        // Characters as typed, not UTF-16 halves: an emoji is one, named whole.
        const QList<uint> caracteres = ligne.toUcs4();
        if (caracteres.size() > longueur_enregistrement)
            return refus(nom, QStringLiteral("%1 : %2 caractères, Velmora.cfg en garde %3 au plus.")
                                  .arg(ou)
                                  .arg(caracteres.size())
                                  .arg(longueur_enregistrement));
        for (const uint code : caracteres) {
            const char32_t c = code;
            // Catches the tab (0x09), any other code below 0x20, and DEL.
            if (c < 0x20 || c == 0x7f)
                return refus(nom, QStringLiteral("%1 : un caractère de contrôle (une tabulation ?).").arg(ou));
            // The 0xffff test comes first, so narrowing to char16_t never cuts a code point. The
            // code is printed in hex with at least four digits, so 0x3B1 shows as U+03B1.
            if (c > 0xffff || !platform::cp1256CanHold(QChar(char16_t(c))))
                return refus(nom,
                             QStringLiteral("%1 : le caractère « %2 » (U+%3) n'est pas dans la page de code "
                                            "arabe (Windows-1256) de Velmora.cfg.")
                                 .arg(ou, QString::fromUcs4(&c, 1),
                                      QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0'))));
        }
        // A line is stored only after all its checks pass, and any refusal returns without the
        // partial array.
        identite[size_t(k)] = ligne;
    }
    return identite;
}

Result<IdentiteEcole> lit_fichier_identite(const QString& chemin)
{
    // Existence is tested first, so a missing file gets FileNotFound with its path rather than the
    // read's own error.
    if (!platform::Files::exists(chemin))
        return platform::makeError(
            platform::err::FileNotFound,
            QStringLiteral("Identité de l'école : le fichier %1 est introuvable.").arg(chemin));
    const Result<QByteArray> contenu = platform::Files::read(chemin);
    if (!contenu.ok())
        return platform::makeError(
            contenu.error().number,
            QStringLiteral("Identité de l'école : %1 : %2").arg(chemin, contenu.error().description));
    return lit_identite(contenu.value(), chemin);
}

std::vector<platform::Record> code_identite(const IdentiteEcole& identite, int facteur)
{
    std::vector<platform::Record> enregistrements;
    // One record per line, in order. The ok flag is not asked for here; lines that passed
    // lit_identite already fit the code page.
    for (const QString& ligne : identite)
        enregistrements.push_back(code_enregistrement(ligne, facteur));
    return enregistrements;
}

IdentiteEcole decode_identite(const std::vector<platform::Record>& enregistrements, int facteur)
{
    IdentiteEcole identite;
    // Stops at six or at the number of records given; with fewer records, the later lines stay
    // empty.
    for (size_t k = 0; k < identite.size() && k < enregistrements.size(); ++k)
        identite[k] = decode_enregistrement(enregistrements[k], facteur).trimmed();
    return identite;
}
