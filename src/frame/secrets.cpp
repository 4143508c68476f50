/*
 * Keeps the installation's secrets in a text file of the program folder: nouveaux_secrets makes
 * them, ecrit_secrets writes the constant then the factor, lit_secrets reads them back in that
 * order and rejects any pair valide refuses, and construit_mot_base turns a constant into the
 * workgroup password. A new constant gives its password back whole: each four-digit group is one
 * random digit followed by twice a character code.
 */
#include "frame/secrets.h"
#include "shared/noms_fichiers.h"

#include "frame/fichiers_programme.h"
#include "platform/program_folder.h"
#include "platform/sequential_file.h"

#include <QDir>
#include <QRandomGenerator>

#include <cmath>

using platform::Result;
using platform::Status;

namespace {
constexpr int facteur_usuel = 7;

bool valide(const Secrets& s)
{
    if (s.constante.size() != 32 || s.facteur < 1 || s.facteur > 127)
        return false;
    for (const QChar c : s.constante) {
        if (!c.isDigit())
            return false;
    }
    // Building the password as well rejects a constant of 32 digits whose groups halve to codes
    // outside 33 to 126.
    return !construit_mot_base(s.constante).isEmpty();
}
}  // namespace

QString construit_mot_base(const QString& constante)
{
    if (constante.size() != 32)
        return {};
    QString mot;
    for (int i = 1; i <= 8; ++i) {
        bool ok = false;
        // Group i covers positions 4i - 4 to 4i - 1 and its first digit is skipped: for a constant
        // starting 4130, i = 1 gives mid(1, 3) = 130, halved to 65, the letter A.
        const int valeur = constante.mid(4 * i - 3, 3).toInt(&ok);
        if (!ok)
            return {};
        const int code = int(std::nearbyint(valeur / 2.0));  // the default rounding mode: halves to even
        if (code < 33 || code > 126)
            return {};  // only visible ASCII characters make a usable password
        mot.append(QChar(char16_t(code)));
    }
    return mot;
}

Result<Secrets> lit_secrets(const QString& dossier)
{
    const QString chemin =
        platform::findName(dossier.isEmpty() ? platform::programFolder() : dossier, noms_fichiers::cle());
    Result<platform::SequentialReader> lecteur = lit_fichier_texte(chemin);
    if (!lecteur.ok())
        return erreur_fichier(chemin, lecteur.error());
    Secrets s;
    Result<QString> constante = lecteur.value().readText();
    // A failed text read hands its error on, so one check covers both reads.
    Result<int> facteur = constante.ok() ? lecteur.value().readInteger() : Result<int>(constante.error());
    if (!facteur.ok())
        return erreur_fichier(chemin, facteur.error());
    s.constante = constante.value();
    s.facteur = facteur.value();
    if (!valide(s))
        return erreur_fichier(chemin, platform::makeError(platform::err::TypeMismatch,
                                                          QStringLiteral("Le fichier des clés de l'installation "
                                                                         "est incorrect.")));
    return s;
}

Status ecrit_secrets(const QString& dossier, const Secrets& secrets)
{
    platform::SequentialWriter w;
    if (Status s = w.writeText(secrets.constante); !s.ok())
        return s;
    w.writeInteger(secrets.facteur);
    return w.save(QDir(dossier).filePath(noms_fichiers::cle()));
}

Secrets nouveaux_secrets()
{
    static const char lettres[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QRandomGenerator* hasard = QRandomGenerator::system();
    Secrets s;
    s.facteur = facteur_usuel;
    for (int i = 0; i < 8; ++i) {
        // sizeof counts the closing null, so the minus one keeps every draw among the letters.
        const int code = lettres[hasard->bounded(int(sizeof lettres) - 1)];
        s.constante += QString::number(hasard->bounded(10));
        s.constante += QStringLiteral("%1").arg(code * 2, 3, 10, QLatin1Char('0'));
    }
    return s;
}
