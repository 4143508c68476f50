/*
 * Stores and checks lock passwords, and codes texts into configuration records. texte_mot_passe
 * builds "$1" followed by a base64url salt and a base64url PBKDF2-SHA256 hash of the trimmed,
 * uppercased word. mot_passe_accepte spots that form with est_empreinte and recomputes the hash
 * with the stored salt; any other stored text is compared as plain text. code_enregistrement puts
 * the length in word 0 and each character's code times the factor after it; decode_enregistrement
 * divides them back.
 */
#include "frame/mot_passe.h"

#include "platform/codepage1256.h"
#include "platform/password_hash.h"

namespace {

constexpr char marque[] = "$1";
constexpr int tailleSel = 9;
// 9 salt bytes give 12 base64 characters and 18 hash bytes give 24, so the stored text is 2 + 12 +
// 24 = 38.
constexpr int tailleEmpreinte = 18;
constexpr auto base64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray empreinte(const QString& mot, const QByteArray& sel)
{
    // The lock ignores case and outer blanks, so the hash does too.
    return platform::pbkdf2Sha256(mot.trimmed().toUpper().toUtf8(), sel, platform::passwordIterations,
                                  tailleEmpreinte);
}

}  // namespace

bool est_empreinte(const QString& stocke)
{
    // Only the length and the prefix are checked; a stored text of any other length is treated as
    // plain.
    return stocke.size() == 38 && stocke.startsWith(QLatin1String(marque));
}

QString texte_mot_passe(const QString& nouveau)
{
    // Trimmed and uppercased before the emptiness test, so a box of blanks means no lock.
    const QString mot = nouveau.trimmed().toUpper();
    if (mot.isEmpty())
        return {};
    const QByteArray sel = platform::randomSalt(tailleSel);
    return QLatin1String(marque) + QString::fromLatin1(sel.toBase64(base64)) +
           QString::fromLatin1(empreinte(mot, sel).toBase64(base64));
}

bool mot_passe_accepte(const QString& stocke, const QString& tape)
{
    const QString t = stocke.trimmed();
    if (!est_empreinte(t))
        return tape.trimmed().toUpper() == t.toUpper();
    // Characters 2 to 13 hold the salt and 14 onward the hash, matching the layout texte_mot_passe
    // builds.
    const QByteArray sel = QByteArray::fromBase64(t.mid(2, 12).toLatin1(), base64);
    const QByteArray attendu = QByteArray::fromBase64(t.mid(14).toLatin1(), base64);
    return platform::sameBytes(empreinte(tape, sel), attendu);
}

EnregistrementConfig code_enregistrement(const QString& texte, int facteur, bool* ok)
{
    EnregistrementConfig r{};
    // Text beyond 40 UTF-16 units is cut without notice.
    const QString t = texte.left(40);
    for (int i = 0; i < t.size(); ++i) {
        const int code = platform::cp1256FromChar(t.at(i));
        if (code < 0) {
            if (ok)
                *ok = false;
            return EnregistrementConfig{};
        }
        // Word i+1 holds character i, for example code 65 with factor 3 gives 195.
        r[size_t(i) + 1] = qint16(code * facteur);
    }
    // The length is written only once every character has been coded.
    r[0] = qint16(t.size());
    if (ok)
        *ok = true;
    return r;
}

QString decode_enregistrement(const EnregistrementConfig& enregistrement, int facteur)
{
    QString texte;
    // A factor of zero or below gives empty text rather than dividing by it.
    if (facteur <= 0)
        return texte;
    // A length word above 40 is capped at 40; a negative one reads nothing.
    const int n = std::min<int>(enregistrement[0], 40);
    for (int i = 1; i <= n; ++i) {
        // Integer division, so word 195 with factor 3 gives 65.
        const int code = enregistrement[size_t(i)] / facteur;
        if (code >= 0 && code <= 255)
            texte.append(platform::cp1256ToChar(uchar(code)));
    }
    return texte;
}
