/*
 * Tests how the school configuration is loaded and how the signature is saved.
 * charge_configuration needs Velmora.key as well as Velmora.cfg. It reads eleven records into the
 * shared state: the names and regions, the raw records and two passwords. When record ten holds a
 * password, it asks through the Form_v2 window before reading A_Region.TXT. It also reads up to
 * four quoted lines from Dir_Data.TXT. sauve_signature rewrites that file only when a value
 * changed, and refuses text the sequential writer cannot hold. Each test starts from reset state
 * and a freshly laid-out folder, with Form_v2 replaced by a callback that counts prompts and
 * answers with reponse.
 */
#include "frame/configuration.h"
#include "frame/mot_passe.h"
#include "frame/program_layout.h"
#include "frame/secrets.h"
#include "platform/codepage1256.h"
#include "platform/files.h"
#include "platform/record_file.h"
#include "platform/sequential_file.h"
#include "platform/window_registry.h"
#include "shared/etat.h"
#include "shared/texte_enregistrable.h"
#include "support/velmora_test.h"

#include <QFile>

#include <vector>

using platform::Files;
using platform::Record;
using testsupport::MessageBoxes;
namespace mb = platform::mb;

namespace {

// Builds the exact bytes a sequential text file holds: each item encoded in Windows-1256, then
// CRLF. Expected file contents can then be compared byte for byte; value() assumes every item can
// be encoded.
QByteArray lignes(std::initializer_list<QString> items)
{
    QByteArray bytes;
    for (const QString& item : items)
        bytes += platform::cp1256Encode(item).value() + "\r\n";
    return bytes;
}

// Wraps text in double quotes, the form each value takes in the signature file; q({}) gives the
// two quotes of an empty value.
QString q(const QString& texte)
{
    return QLatin1Char('"') + texte + QLatin1Char('"');
}

class Configuration : public testsupport::VelmoraTest {
protected:
    // Resets the state before laying out the folder, so no test sees values a former test loaded;
    // facteur is read from the laid-out secrets.
    void SetUp() override
    {
        VelmoraTest::SetUp();
        reinitialise_etat();
        ASSERT_TRUE(dispose_dossier_programme(folder()).ok());
        // enreg and mots scale each character code by this factor, so the records written here are
        // the ones the loader decodes back to text.
        facteur = lit_secrets().value().facteur;
        // The callback captures retour and mot_passe1 as they are when the prompt opens, then
        // answers with reponse. Left at 1, the start goes on; 8 makes it refuse.
        platform::registerWindow(QStringLiteral("Form_v2"), [this] {
            ++invites;
            retour_vu = etat().retour;
            mot_passe1_vu = etat().mot_passe1;
            etat().retour = reponse;
        });
    }
    void TearDown() override
    {
        // The callback captures this fixture, so it must leave the registry before the fixture is
        // destroyed.
        platform::unregisterWindow(QStringLiteral("Form_v2"));
        reinitialise_etat();
        VelmoraTest::TearDown();
    }

    // Encodes text into a record the way the configuration file stores it, length word first.
    Record enreg(const QString& texte) const { return code_enregistrement(texte, facteur); }
    // A record of raw words: the length word, then the words as given.
    static Record mots(int n, std::initializer_list<int> valeurs)
    {
        // All other words stay zero. For example, mots(5, {a, b}) gives word 0 = 5, words 1 and 2
        // = a and b, and the rest 0. n may be zero or negative, to test the lengths the loader
        // rejects.
        Record r{};
        r[0] = qint16(n);
        int i = 1;
        for (int v : valeurs)
            r[size_t(i++)] = qint16(v);
        return r;
    }
    void ecrit_config(const std::vector<Record>& enregistrements) const
    {
        // Writes the records one after another, so a shorter vector gives a shorter file.
        ASSERT_TRUE(platform::writeRecords(path(QStringLiteral("Velmora.cfg")), enregistrements).ok());
    }
    // Eleven records, the given ones in place (record k at k - 1).
    std::vector<Record> onze(std::initializer_list<std::pair<int, Record>> places) const
    {
        // A zero record has length word 0 and reads as an empty value, so each record not placed
        // stays empty.
        std::vector<Record> r(11, Record{});
        for (const auto& [k, enregistrement] : places)
            r[size_t(k - 1)] = enregistrement;
        return r;
    }
    void charge()
    {
        // On failure, the status description is printed with the failed assertion.
        const platform::Status s = charge_configuration();
        ASSERT_TRUE(s.ok()) << s.description().toStdString();
    }

    int facteur = 0;
    int invites = 0;
    // -1 until the prompt runs, so a test can tell "never prompted" from an answer.
    int retour_vu = -1;
    QString mot_passe1_vu;
    int reponse = 1;
};

// Counts the writes of one file, and lets them happen.
struct CompteEcritures {
    // Injects no error; it only counts the Write operations whose path ends with nom while it is
    // installed. ecritures is declared before injecteur, so it is set to 0 before the injector can
    // count. The lambda captures this, so the object must stay where it was built.
    explicit CompteEcritures(const QString& nom)
        : injecteur([this, nom](platform::FileOp op, const QString& chemin) -> std::optional<platform::Error> {
              if (op == platform::FileOp::Write && chemin.endsWith(nom))
                  ++ecritures;
              return std::nullopt;
          })
    {
    }
    int ecritures = 0;
    platform::ScopedFaultInjector injecteur;
};

}  // namespace

TEST_F(Configuration, TheLayoutDeliversANeutralIdentityAndNoLock)
{
    // 902 bytes is eleven records of 82 bytes each.
    EXPECT_EQ(readFile(QStringLiteral("Velmora.cfg")).size(), 902);
    charge();
    const EtatPartage& e = etat();
    EXPECT_EQ(e.nom_ecole, QStringLiteral("Ecole privée d'exemple"));
    EXPECT_EQ(e.nom_ecole2, QStringLiteral("Enseignement primaire et moyen"));
    EXPECT_EQ(e.region, QStringLiteral("Région d'exemple"));
    EXPECT_EQ(e.nom_ecole_ar, QStringLiteral("مدرسة خاصة نموذجية"));
    EXPECT_EQ(e.nom_ecole2_ar, QStringLiteral("التعليم الابتدائي والمتوسط"));
    EXPECT_EQ(e.region_ar, QStringLiteral("منطقة نموذجية"));
    // The laid-out identity is a neutral one, not the ALGER region.
    EXPECT_NE(e.region.trimmed().toUpper(), QStringLiteral("ALGER"));
    // Of the eleven records, only these five are kept raw in config_brute, and the layout leaves
    // them all zero.
    for (int k : {1, 8, 9, 10, 11})
        EXPECT_EQ(e.config_brute[size_t(k - 1)], Record{}) << "record " << k;
    EXPECT_TRUE(e.mot_passe1.isEmpty());
    EXPECT_TRUE(e.mot_passe2.isEmpty());
    EXPECT_EQ(invites, 0);
    EXPECT_EQ(e.fichier_config, path(QStringLiteral("Velmora.cfg")));
}

TEST_F(Configuration, RecordLengthsZeroThreeFortyAndFifty)
{
    const QString quarante = QStringLiteral("ABCDEFGHIJ").repeated(4);
    Record cinquante = enreg(QStringLiteral("ش").repeated(40));
    // The length word says 50, more than the 40 characters the record holds. The loader reads 40,
    // as the expectation on nom_ecole_ar shows.
    cinquante[0] = 50;
    ecrit_config(onze({
        {2, mots(0, {'X' * facteur, 'Y' * facteur})},  // words past the length are not read
        {3, enreg(QStringLiteral(" ab"))},
        {4, enreg(quarante)},
        {5, cinquante},
        // a word that is no character (negative, or past 255) is dropped; the value keeps its
        // length
        {6, mots(5, {'a' * facteur, 300 * facteur, 'b' * facteur, -facteur, 'c' * facteur})},
        {7, mots(-3, {'z' * facteur})},
        {8, enreg(QStringLiteral("reserved"))},
    }));
    charge();
    const EtatPartage& e = etat();
    EXPECT_EQ(e.nom_ecole, QString());
    // " ab" has length 3: the leading blank is trimmed to "ab", then padded back to 3 characters
    // as "ab ".
    EXPECT_EQ(e.nom_ecole2, QStringLiteral("ab "));  // outer blanks off, then filled up to n
    // tampon_chaines keeps the same value at the record's full width of 40.
    EXPECT_EQ(e.tampon_chaines[2], texte_fixe(QStringLiteral("ab"), 40));
    EXPECT_EQ(e.region, quarante);
    EXPECT_EQ(e.nom_ecole_ar, QStringLiteral("ش").repeated(40));
    // Of the five words, 300 and the negative one are dropped. a, b and c remain, padded to the
    // length 5 as "abc  ".
    EXPECT_EQ(e.nom_ecole2_ar, QStringLiteral("abc  "));
    // Length -3 gives an empty value.
    EXPECT_EQ(e.region_ar, QString());
    EXPECT_EQ(e.tampon_chaines[7], texte_fixe(QStringLiteral("reserved"), 40));
    EXPECT_EQ(invites, 0);
}

TEST_F(Configuration, AShortFileReadsItsMissingRecordsAsEmpty)
{
    EtatPartage& e = etat();
    // Set beforehand to show that the loader clears the fields of missing records rather than
    // leaving them as they were.
    e.nom_ecole2_ar = QStringLiteral("old");
    e.region_ar = QStringLiteral("old");
    std::vector<Record> cinq = onze({{2, enreg(QStringLiteral("Ecole"))}, {5, enreg(QStringLiteral("مدرسة"))}});
    cinq.resize(5);
    ecrit_config(cinq);
    // Half a sixth record, whose length word says 3: not a whole record, so empty.
    QByteArray octets = readFile(QStringLiteral("Velmora.cfg"));
    // Forty-one bytes are appended, half of an 82-byte record, starting with a length word of 3.
    octets += QByteArray::fromHex("0300") + QByteArray(39, '\x15');
    writeFile(QStringLiteral("Velmora.cfg"), octets);

    charge();
    EXPECT_EQ(e.nom_ecole, QStringLiteral("Ecole"));
    EXPECT_EQ(e.nom_ecole_ar, QStringLiteral("مدرسة"));
    EXPECT_EQ(e.nom_ecole2_ar, QString());
    EXPECT_EQ(e.region_ar, QString());
    // Records past the five whole ones, the half record included, read as zero records.
    for (int k = 6; k <= 11; ++k)
        EXPECT_EQ(e.config_brute[size_t(k - 1)], Record{}) << "record " << k;
    EXPECT_EQ(invites, 0);
}

TEST_F(Configuration, TheLevelOnePasswordIsAskedOnlyWhenRecordTenHoldsOne)
{
    // A level-two password alone is decoded into mot_passe2 without any prompt.
    ecrit_config(onze({{11, enreg(QStringLiteral("NIVEAU2"))}}));
    charge();
    EXPECT_EQ(invites, 0);
    EXPECT_EQ(etat().mot_passe2, QStringLiteral("NIVEAU2"));

    // The shared state persists between loads, so it is reset before the second case.
    reinitialise_etat();
    ecrit_config(onze({{10, enreg(QStringLiteral("SECRET"))}}));
    // The region file is read only after the prompt accepts, so index_direction 3 proves the start
    // continued.
    writeFile(QStringLiteral("A_Region.TXT"), "3\r\n");
    charge();
    EXPECT_EQ(invites, 1);
    EXPECT_EQ(retour_vu, 1);
    EXPECT_EQ(mot_passe1_vu, QStringLiteral("SECRET"));  // decoded before the prompt
    EXPECT_EQ(etat().retour, 1);
    EXPECT_EQ(etat().index_direction, 3);  // the start goes on once accepted
}

TEST_F(Configuration, AHashedPasswordDecodesAsItsText)
{
    // texte_mot_passe stores a hash form for "abc", which est_empreinte recognises.
    const QString stocke = texte_mot_passe(QStringLiteral("abc"));
    ASSERT_TRUE(est_empreinte(stocke));
    ecrit_config(onze({{10, enreg(stocke)}}));
    charge();
    EXPECT_EQ(invites, 1);
    // The loader keeps the stored hash as it is; mot_passe_accepte compares typed text against it,
    // with the blanks around " abc " ignored.
    EXPECT_EQ(etat().mot_passe1, stocke);
    EXPECT_TRUE(mot_passe_accepte(etat().mot_passe1, QStringLiteral(" abc ")));
}

TEST_F(Configuration, ThePromptNeverLetsARefusalThrough)
{
    ecrit_config(onze({{10, enreg(QStringLiteral("SECRET"))}}));
    // An answer of 8 is a refusal, which ends the program right after the single prompt.
    reponse = 8;
    EXPECT_PROGRAM_END((void)charge_configuration());
    EXPECT_EQ(invites, 1);

    // With no Form_v2 window registered, a message box is shown and answered OK, and the program
    // still ends.
    platform::unregisterWindow(QStringLiteral("Form_v2"));
    MessageBoxes::answer(mb::OK);  // "Fonction non disponible"
    EXPECT_PROGRAM_END((void)charge_configuration());
}

TEST_F(Configuration, AnUnreadableFileOrKeyStopsBeforeAnythingIsSetAndNamesTheFile)
{
    // With the key file gone, loading fails before any field is set; the status names the file and
    // index_direction stays 0.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("Velmora.key"))));
    platform::Status s = charge_configuration();
    EXPECT_EQ(s.number(), platform::err::FileNotFound);
    EXPECT_TRUE(s.description().startsWith(QStringLiteral("Velmora.key : "))) << s.description().toStdString();
    EXPECT_TRUE(etat().nom_ecole.isEmpty());
    EXPECT_EQ(etat().index_direction, 0);
    // The key file now exists but holds content the loader rejects; the error still names
    // Velmora.key.
    writeFile(QStringLiteral("Velmora.key"), "\"12\"\r\n7\r\n");
    s = charge_configuration();
    EXPECT_TRUE(s.description().startsWith(QStringLiteral("Velmora.key : "))) << s.description().toStdString();

    ASSERT_TRUE(QFile::remove(path(QStringLiteral("Velmora.key"))));
    // The folder is laid out again to restore the key, so that only Velmora.cfg is missing when it
    // is removed.
    ASSERT_TRUE(dispose_dossier_programme(folder()).ok());
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("Velmora.cfg"))));
    s = charge_configuration();
    EXPECT_EQ(s.number(), platform::err::FileNotFound);
    EXPECT_TRUE(s.description().startsWith(QStringLiteral("Velmora.cfg : "))) << s.description().toStdString();
    EXPECT_EQ(invites, 0);
}

TEST_F(Configuration, RegionFile)
{
    // lit_region falls back to 1 for a missing file, a line that is not an integer, an empty file
    // and 99999.
    EXPECT_EQ(lit_region(), 1);  // missing
    writeFile(QStringLiteral("A_Region.TXT"), "2\r\n");
    EXPECT_EQ(lit_region(), 2);
    charge();
    EXPECT_EQ(etat().index_direction, 2);
    writeFile(QStringLiteral("A_Region.TXT"), "Centre\r\n");
    EXPECT_EQ(lit_region(), 1);  // no integer: as if missing
    writeFile(QStringLiteral("A_Region.TXT"), "");
    EXPECT_EQ(lit_region(), 1);
    writeFile(QStringLiteral("A_Region.TXT"), "99999\r\n");
    EXPECT_EQ(lit_region(), 1);
    writeFile(QStringLiteral("A_Region.TXT"), "7\r\n");
    // Any other integer is returned as it is, with no range check.
    EXPECT_EQ(lit_region(), 7);  // no range check: the label shows East for it
}

TEST_F(Configuration, NoSignatureFileGivesBlanksAndTheFirstQuitWritesIt)
{
    charge();
    const EtatPartage& e = etat();
    // Without Dir_Data.TXT, three fields read as a single blank and observation2 stays empty.
    EXPECT_EQ(e.signe_qualite, QStringLiteral(" "));
    EXPECT_EQ(e.signe_nom, QStringLiteral(" "));
    EXPECT_EQ(e.observation1, QStringLiteral(" "));
    EXPECT_EQ(e.observation2, QString());

    // The name without blanks (empty) differs from the blank read at start.
    ASSERT_TRUE(sauve_signature().ok());
    // Written as held: three single blanks and an empty fourth value.
    const QByteArray ecrit =
        lignes({q(QStringLiteral(" ")), q(QStringLiteral(" ")), q(QStringLiteral(" ")), q({})});
    EXPECT_EQ(readFile(QStringLiteral("Dir_Data.TXT")), ecrit);

    // And at every quit while the name has blanks around it.
    reinitialise_etat();
    charge();
    EXPECT_EQ(etat().signe_nom, QStringLiteral(" "));
    // The name still reads as " ", which trims to empty and differs again, so this quit writes
    // exactly once more.
    CompteEcritures compte(QStringLiteral("Dir_Data.TXT"));
    ASSERT_TRUE(sauve_signature().ok());
    EXPECT_EQ(compte.ecritures, 1);
    EXPECT_EQ(readFile(QStringLiteral("Dir_Data.TXT")), ecrit);
}

TEST_F(Configuration, TwoSignatureLinesLeaveBothObservationsEmpty)
{
    EtatPartage& e = etat();
    // Set beforehand to show that a two-line file clears both observations rather than leaving
    // them.
    e.observation1 = QStringLiteral("old");
    e.observation2 = QStringLiteral("old");
    writeFile(QStringLiteral("Dir_Data.TXT"),
              lignes({q(QStringLiteral("Le Directeur")), q(QStringLiteral("M. Exemple"))}));
    charge();
    EXPECT_EQ(e.signe_qualite, QStringLiteral("Le Directeur"));
    EXPECT_EQ(e.signe_nom, QStringLiteral("M. Exemple"));
    EXPECT_EQ(e.observation1, QString());
    EXPECT_EQ(e.observation2, QString());

    CompteEcritures compte(QStringLiteral("Dir_Data.TXT"));
    ASSERT_TRUE(sauve_signature().ok());
    // Nothing changed since the load, so the file is not written.
    EXPECT_EQ(compte.ecritures, 0);
}

TEST_F(Configuration, ASignatureFileSavedInUtf8WithItsMarkReadsWhole)
{
    // As a text editor saves it: the mark, then UTF-8.
    writeFile(QStringLiteral("Dir_Data.TXT"),
              "\xEF\xBB\xBF" + QStringLiteral("\"Le Économe\"\r\n\"مدير المدرسة\"\r\n"
                                              "\"Reçu\"\r\n\"\"\r\n")
                                   .toUtf8());
    charge();
    const EtatPartage& e = etat();
    // A character the code page lacks becomes "?" in the value held.
    EXPECT_EQ(e.signe_qualite, QStringLiteral("Le ?conome"));  // no capital É in Windows-1256
    EXPECT_EQ(e.signe_nom, QStringLiteral("مدير المدرسة"));
    EXPECT_EQ(e.observation1, QStringLiteral("Reçu"));
    EXPECT_EQ(e.observation2, QString());
    // Unchanged, it stays as the editor saved it.
    CompteEcritures compte(QStringLiteral("Dir_Data.TXT"));
    ASSERT_TRUE(sauve_signature().ok());
    // The held values equal those read, so the UTF-8 file is left untouched.
    EXPECT_EQ(compte.ecritures, 0);
}

TEST_F(Configuration, ASignatureFileReadsEveryLineWhateverItsLineEnds)
{
    // CRLF, lone CR and lone LF must each split the file into the same four lines.
    for (const char* fin : {"\r\n", "\r", "\n"}) {
        reinitialise_etat();
        QByteArray fichier;
        // The file is built as raw bytes here, so the accented letter is the single Windows-1256
        // byte the loader must read back as ç.
        for (const char* texte : {"\"Le Directeur\"", "\"M. Exemple\"", "\"Re\xE7u\"", "\"Merci\""})
            fichier += QByteArray(texte) + fin;
        writeFile(QStringLiteral("Dir_Data.TXT"), fichier);
        charge();
        const EtatPartage& e = etat();
        EXPECT_EQ((QStringList{e.signe_qualite, e.signe_nom, e.observation1, e.observation2}),
                  (QStringList{QStringLiteral("Le Directeur"), QStringLiteral("M. Exemple"),
                               QStringLiteral("Reçu"), QStringLiteral("Merci")}))
            << QByteArray(fin).toHex().constData();
    }
}

TEST_F(Configuration, FourSignatureLinesAndTheChangeRule)
{
    const QByteArray fichier = lignes({q(QStringLiteral("المدير")), q(QStringLiteral("Nom")),
                                       q(QStringLiteral("Reçu à conserver")), q(QStringLiteral("شكرا"))});
    writeFile(QStringLiteral("Dir_Data.TXT"), fichier);
    charge();
    EtatPartage& e = etat();
    EXPECT_EQ(e.signe_qualite, QStringLiteral("المدير"));
    EXPECT_EQ(e.signe_nom, QStringLiteral("Nom"));
    EXPECT_EQ(e.observation1, QStringLiteral("Reçu à conserver"));
    EXPECT_EQ(e.observation2, QStringLiteral("شكرا"));

    CompteEcritures compte(QStringLiteral("Dir_Data.TXT"));
    ASSERT_TRUE(sauve_signature().ok());
    EXPECT_EQ(compte.ecritures, 0);  // unchanged

    // Outer blanks around the name alone do not count as a change.
    e.signe_nom = QStringLiteral("  Nom ");  // the name is compared without its outer blanks
    ASSERT_TRUE(sauve_signature().ok());
    EXPECT_EQ(compte.ecritures, 0);

    // The case of the name does count: this save writes once.
    e.signe_nom = QStringLiteral("NOM");  // case counts
    ASSERT_TRUE(sauve_signature().ok());
    EXPECT_EQ(compte.ecritures, 1);

    e.signe_nom = QStringLiteral("  Nom ");
    // Here the name is unchanged apart from its blanks, but the added trailing blank makes
    // observation2 differ, which is enough to write.
    e.observation2 = QStringLiteral("شكرا ");  // a blank counts in the other three
    ASSERT_TRUE(sauve_signature().ok());
    EXPECT_EQ(compte.ecritures, 2);
    // The values held are written, not trimmed.
    EXPECT_EQ(readFile(QStringLiteral("Dir_Data.TXT")),
              lignes({q(QStringLiteral("المدير")), q(QStringLiteral("  Nom ")),
                      q(QStringLiteral("Reçu à conserver")), q(QStringLiteral("شكرا "))}));
}

TEST_F(Configuration, ASignatureThatCannotBeWrittenKeepsTheOldFileAndSaysSo)
{
    const QByteArray ancien = lignes({q(QStringLiteral("Le Directeur")), q(QStringLiteral("Nom"))});
    writeFile(QStringLiteral("Dir_Data.TXT"), ancien);
    charge();
    EtatPartage& e = etat();

    // A double quote cannot be written inside a quoted value: TypeMismatch, a description
    // mentioning "guillemet", and the old file untouched.
    e.signe_nom = QStringLiteral("Nom \"dit\"");
    platform::Status s = sauve_signature();
    EXPECT_EQ(s.number(), platform::err::TypeMismatch);
    EXPECT_TRUE(s.description().contains(QStringLiteral("guillemet"))) << s.description().toStdString();
    EXPECT_EQ(readFile(QStringLiteral("Dir_Data.TXT")), ancien);

    e.signe_nom = QStringLiteral("ÉCOLE");  // no capital accented letter in Windows-1256
    EXPECT_EQ(sauve_signature().number(), platform::err::TypeMismatch);
    // The control character is refused like the quote and the accented capital, and each refusal
    // leaves the file as it was.
    e.signe_nom = QStringLiteral("Nom\x1A");
    EXPECT_EQ(sauve_signature().number(), platform::err::TypeMismatch);
    EXPECT_EQ(readFile(QStringLiteral("Dir_Data.TXT")), ancien);

    e.signe_nom = QStringLiteral("Autre nom");
    {
        // Fails only the writes of Dir_Data.TXT, and only inside this block, so the DiskFull
        // status comes from sauve_signature and the old file survives.
        platform::ScopedFaultInjector disque_plein([](platform::FileOp op, const QString& chemin) {
            return op == platform::FileOp::Write && chemin.endsWith(QStringLiteral("Dir_Data.TXT"))
                       ? std::optional(platform::makeError(platform::err::DiskFull))
                       : std::nullopt;
        });
        EXPECT_EQ(sauve_signature().number(), platform::err::DiskFull);
    }
    EXPECT_EQ(readFile(QStringLiteral("Dir_Data.TXT")), ancien);

    // The old runtime refused to delete a read-only file before rewriting it: 75.
    ASSERT_TRUE(Files::setAttributes(path(QStringLiteral("Dir_Data.TXT")), platform::attr::ReadOnly).ok());
    // With the file read-only, the save fails with PathFileAccess, names Dir_Data.TXT and keeps
    // the old content.
    s = sauve_signature();
    EXPECT_EQ(s.number(), platform::err::PathFileAccess);
    EXPECT_TRUE(s.description().startsWith(QStringLiteral("Dir_Data.TXT : "))) << s.description().toStdString();
    EXPECT_EQ(readFile(QStringLiteral("Dir_Data.TXT")), ancien);

    ASSERT_TRUE(Files::setAttributes(path(QStringLiteral("Dir_Data.TXT")), platform::attr::Normal).ok());
    // Once the attribute is back to Normal, the save writes. The two-line file left both
    // observations empty, so they are written as empty quoted values.
    ASSERT_TRUE(sauve_signature().ok());
    EXPECT_EQ(readFile(QStringLiteral("Dir_Data.TXT")),
              lignes({q(QStringLiteral("Le Directeur")), q(QStringLiteral("Autre nom")), q({}), q({})}));
}

TEST(TexteEnregistrable, RefusesWhatTheSequentialFilesCannotHold)
{
    EXPECT_TRUE(texte_enregistrable(QString()));
    // Lowercase accented letters of the code page are accepted; the accented capital is cut off by
    // mid(6).
    EXPECT_TRUE(texte_enregistrable(QStringLiteral("M. l'Économe").mid(6)));  // "Économe" minus the É
    EXPECT_TRUE(texte_enregistrable(QStringLiteral("Reçu à conserver, élève")));
    EXPECT_TRUE(texte_enregistrable(QStringLiteral("مدير المدرسة")));
    EXPECT_FALSE(texte_enregistrable(QStringLiteral("Nom \"dit\"")));
    EXPECT_FALSE(texte_enregistrable(QStringLiteral("École")));
    // Also refused: the quote, a capital absent from the code page, line breaks, the control
    // character and characters outside Windows-1256.
    EXPECT_FALSE(texte_enregistrable(QStringLiteral("ligne\r\nligne")));
    EXPECT_FALSE(texte_enregistrable(QStringLiteral("fin\x1A")));
    EXPECT_FALSE(texte_enregistrable(QStringLiteral("学校")));

    // Whatever it accepts, the writer writes; whatever the writer refuses, it refuses.
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        const QChar c{char16_t(u)};
        platform::SequentialWriter w;
        const bool ecrit = w.writeText(QString(c)).ok();
        if (caractere_enregistrable(c)) {
            EXPECT_TRUE(ecrit) << "U+" << std::hex << unsigned(u);
        }
        if (!ecrit) {
            EXPECT_FALSE(caractere_enregistrable(c)) << "U+" << std::hex << unsigned(u);
        }
    }
}
