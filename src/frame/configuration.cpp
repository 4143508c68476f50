/*
 * Loads and saves the program's settings files: the encoded configuration records, the region
 * number, the signature block and the signatories' two lines. charge_configuration is the entry
 * point. It reads the secrets and the records, decodes them into the shared state, asks for the
 * level-1 password when one is set, then reads the region and the signature. Reads are lenient: a
 * missing or unreadable region or signature leaves defaults. Each save writes nothing when nothing
 * changed, or when any text is refused by the file's character set.
 */
#include "frame/configuration.h"
#include "shared/noms_fichiers.h"

#include "frame/fichiers_programme.h"
#include "frame/mot_passe.h"
#include "frame/secrets.h"
#include "platform/files.h"
#include "platform/program_folder.h"
#include "platform/record_file.h"
#include "platform/seams.h"
#include "platform/sequential_file.h"
#include "platform/window_registry.h"
#include "shared/etat.h"
#include "shared/texte_enregistrable.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

using platform::Result;
using platform::Status;

namespace {

constexpr int nombre_enregistrements = 11;

// Only blanks, as the old runtime's Trim did: a tab or another space stays.
QString sans_blancs(const QString& texte)
{
    // Only ' ' is trimmed: "  a\t " gives "a\t", since both leading spaces and the last space go
    // and the tab stops the scan.
    qsizetype debut = 0;
    qsizetype fin = texte.size();
    while (debut < fin && texte.at(debut) == QLatin1Char(' '))
        ++debut;
    while (fin > debut && texte.at(fin - 1) == QLatin1Char(' '))
        --fin;
    return texte.mid(debut, fin - debut);
}

// How a refusal names the character, for the quit's message.
QString nom_caractere(QChar c)
{
    // The quote is tested first; any other refused character under 0x20 is named as a control
    // character, and the rest as outside the Windows-1256 code page.
    if (c == QLatin1Char('"'))
        return QStringLiteral("un guillemet (\")");
    if (c.unicode() < 0x20)
        return QStringLiteral("un caractère de contrôle");
    return QStringLiteral("le caractère « %1 », que la page de code arabe (Windows-1256) ne contient pas")
        .arg(QString(c));
}

QString fichier_signature()
{
    return platform::inProgramFolder(noms_fichiers::signature());
}

// The texts of a sequential file, refused whole when one of them holds a
// character the file cannot hold; the refusal names the file and the text.
Result<platform::SequentialWriter> lignes_enregistrables(
    const QString& fichier, std::initializer_list<std::pair<const QString*, const char*>> lignes)
{
    platform::SequentialWriter w;
    for (const auto& [texte, nom] : lignes) {
        // Only the first refused character of the first refused text is named. Earlier texts were
        // already added to the writer, but callers write the file only on success, so the file
        // stays as it was.
        const auto refuse = std::find_if_not(texte->cbegin(), texte->cend(), caractere_enregistrable);
        if (refuse != texte->cend()) {
            return platform::makeError(platform::err::TypeMismatch,
                                       QStringLiteral("%1 n'a pas été enregistré : le texte « %2 » (%3) "
                                                      "contient %4.")
                                           .arg(fichier, *texte, QString::fromUtf8(nom), nom_caractere(*refuse)));
        }
        if (Status s = w.writeText(*texte); !s.ok())
            return s.error();
    }
    return w;
}

// The level-1 prompt. The window ends the program after three refusals; any
// other way back without acceptance (no such window, a refusal handed back)
// ends it here, so the lock never opens by default.
void demande_mot_passe_niveau1()
{
    EtatPartage& e = etat();
    e.retour = 1;
    const bool montre = platform::showWindow(QStringLiteral("Form_v2"));
    if (!montre || e.retour != 1)
        platform::endProgram();
}

// The signature block: read errors are passed over, each text
// keeping what it held.
void lit_signature()
{
    EtatPartage& e = etat();
    // The observations are cleared first, so an unreadable or short file leaves them empty while
    // the two signer texts keep what they held.
    e.observation1.clear();
    e.observation2.clear();
    const QString chemin = fichier_signature();
    // With no file, each text but the second observation gets a single space.
    if (!platform::Files::exists(chemin)) {
        e.signe_qualite = QStringLiteral(" ");
        e.signe_nom = QStringLiteral(" ");
        e.observation1 = QStringLiteral(" ");
        e.observation2.clear();
    } else if (Result<platform::SequentialReader> ouvert = lit_fichier_texte(chemin); ouvert.ok()) {
        platform::SequentialReader& lecteur = ouvert.value();
        const auto lit = [&lecteur](QString& cible) {
            const Result<QString> t = lecteur.readText();
            if (t.ok())
                cible = t.value();
        };
        lit(e.signe_qualite);
        lit(e.signe_nom);
        // The observations are optional: a file of two lines stops after the name.
        if (!lecteur.atEnd())
            lit(e.observation1);
        if (!lecteur.atEnd())
            lit(e.observation2);
    }
    // The values just read are kept as the reference sauve_signature compares against.
    e.signe_qualite_lu = e.signe_qualite;
    e.signe_nom_lu = e.signe_nom;
    e.observation1_lue = e.observation1;
    e.observation2_lue = e.observation2;
}

}  // namespace

QString fichier_configuration()
{
    const QString& chemin = etat().fichier_config;
    // The path chosen once is reused; only an empty one falls back to the program folder's name.
    return chemin.isEmpty() ? platform::inProgramFolder(noms_fichiers::configuration()) : chemin;
}

void decode_configuration(int facteur)
{
    EtatPartage& e = etat();
    // Element k - 1 for record k; records 1, 8 and 9 go to no variable.
    QString* const variables[nombre_enregistrements] = {
        nullptr,      &e.nom_ecole, &e.nom_ecole2, &e.region,     &e.nom_ecole_ar, &e.nom_ecole2_ar,
        &e.region_ar, nullptr,      nullptr,       &e.mot_passe1, &e.mot_passe2};

    for (int k = 2; k <= nombre_enregistrements; ++k) {
        const EnregistrementConfig& enregistrement = e.config_brute[size_t(k - 1)];
        // The first element is the record's length, clamped: 50 gives 40 and -3 gives 0, and the
        // variable gets that many characters of the buffer.
        const int n = std::clamp<int>(enregistrement[0], 0, 40);
        QString& tampon = e.tampon_chaines[size_t(k - 1)];
        // Every buffer from record 2 on is filled, even for records that feed no variable.
        tampon = texte_fixe(sans_blancs(decode_enregistrement(enregistrement, facteur)), 40);
        if (QString* variable = variables[k - 1])
            *variable = tampon.left(n);
    }
}

Status charge_configuration()
{
    EtatPartage& e = etat();
    if (e.fichier_config.isEmpty())
        e.fichier_config = fichier_configuration();
    const Result<Secrets> secrets = lit_secrets();
    // A secrets or read failure returns before the shared records change, and the password prompt,
    // region and signature are not reached.
    if (!secrets.ok())
        return secrets.error();
    const Result<platform::RecordsRead> lu = platform::readRecords(e.fichier_config, nombre_enregistrements);
    if (!lu.ok())
        return erreur_fichier(e.fichier_config, lu.error());

    // A record the file does not hold whole is no record: it reads as empty,
    // rather than as a length followed by zeros.
    for (int k = 0; k < nombre_enregistrements; ++k)
        e.config_brute[size_t(k)] =
            k < lu.value().recordsInFile ? lu.value().records[size_t(k)] : EnregistrementConfig{};
    decode_configuration(secrets.value().facteur);

    // Element 9 is record 10, whose text is mot_passe1; a positive length there means a level-1
    // password is set and must be accepted before going on.
    if (e.config_brute[9][0] > 0)
        demande_mot_passe_niveau1();

    e.index_direction = lit_region();
    lit_signature();
    return {};
}

int lit_region()
{
    const QString chemin = platform::inProgramFolder(noms_fichiers::region());
    // Any failure (no file, no open, no integer) gives region 1.
    if (!platform::Files::exists(chemin))
        return 1;
    Result<platform::SequentialReader> lecteur = lit_fichier_texte(chemin);
    if (!lecteur.ok())
        return 1;
    const Result<int> valeur = lecteur.value().readInteger();
    return valeur.ok() ? valeur.value() : 1;
}

Status sauve_signature()
{
    const EtatPartage& e = etat();
    // The name alone is compared without its blanks, so a typed "Ali " against a read "Ali" counts
    // as unchanged.
    const bool change = e.signe_qualite != e.signe_qualite_lu || sans_blancs(e.signe_nom) != e.signe_nom_lu ||
                        e.observation1 != e.observation1_lue || e.observation2 != e.observation2_lue;
    if (!change)
        return {};

    Result<platform::SequentialWriter> w =
        lignes_enregistrables(noms_fichiers::signature(), {
                                                              {&e.signe_qualite, "qualité du signataire"},
                                                              {&e.signe_nom, "nom du signataire"},
                                                              {&e.observation1, "observation 1"},
                                                              {&e.observation2, "observation 2"},
                                                          });
    if (!w.ok())
        return w.status();
    return ecrit_fichier_texte(w.value(), fichier_signature());
}

Signataires lit_signataires()
{
    Signataires s;
    const QString chemin = platform::inProgramFolder(noms_fichiers::signataires());
    if (!platform::Files::exists(chemin))
        return s;
    Result<platform::SequentialReader> lecteur = lit_fichier_texte(chemin);
    if (!lecteur.ok())
        return s;
    for (QString* ligne : {&s.ligne1, &s.ligne2}) {
        // Reading stops at the end of the file or at the first failed line, leaving the remaining
        // line as the struct was built.
        if (lecteur.value().atEnd())
            break;
        const Result<QString> t = lecteur.value().readText();
        if (!t.ok())
            break;
        *ligne = t.value();
    }
    return s;
}

Status sauve_signataires(const Signataires& lus, const Signataires& tapes)
{
    // Unchanged lines write nothing, so an untouched file is never rewritten.
    if (tapes == lus)
        return {};
    Result<platform::SequentialWriter> w =
        lignes_enregistrables(noms_fichiers::signataires(), {
                                                                {&tapes.ligne1, "première ligne du signataire"},
                                                                {&tapes.ligne2, "seconde ligne du signataire"},
                                                            });
    if (!w.ok())
        return w.status();
    return ecrit_fichier_texte(w.value(), platform::inProgramFolder(noms_fichiers::signataires()));
}
