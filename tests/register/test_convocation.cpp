// The letter to the parents: the pupil as the window finds him, the fields of
// c_scol from what the window holds, the letter's language, a missing report
// file, and the printed pages as a PDF reader finds them.

#include "fees/ecole.h"
#include "frame/connexion_annee.h"
#include "register/convocation.h"
#include "report/report_control.h"
#include "shared/etat.h"
#include "support/year_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using testsupport::MessageBoxes;
namespace mb = platform::mb;
using namespace Qt::StringLiterals;

namespace {

// Dot placeholders the letter prints for boxes left empty: thirty for most fields, fifteen for the
// date field ch11.
const QString trente(30, u'.');
const QString quinze(15, u'.');

// Fixture: the school's identity with a town as its second line, plus one pupil with a father and
// a first address but a null second address.
class Convocation : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        // Fills the school identity; the lines below then replace its second name line in both
        // languages.
        identite_ecole();
        // The second line names the town the letter is sent from.
        EtatPartage& e = etat();
        e.nom_ecole2 = u"Tlemcen"_s;
        e.nom_ecole2_ar = u"تلمسان"_s;
        // French interface; the letter tests check that this value is left as it was.
        e.langue = -1;
        classe = addClass(u"3AP"_s);
        eleve = addPupil(classe, u"BENALI"_s, u"Karim"_s);
        setPupil(eleve, u"pere"_s, u"Ahmed BENALI"_s);
        setPupil(eleve, u"adresse1"_s, u"12 rue des Pins"_s);
        // An empty QVariant stores NULL, which the read must turn into an empty box.
        setPupil(eleve, u"adresse2"_s, QVariant());
    }

    // The window's boxes as a user leaves them: every one empty, or blanks.
    static SaisieConvocation vide(const QString& blancs = QString())
    {
        // The name and class are filled as the labels show them, and every typed box gets the same
        // blanks, so one loop covers both empty and space-only boxes.
        SaisieConvocation s;
        s.nom = u"BENALI"_s;
        s.prenom = u"Karim"_s;
        s.classe = u"3AP"_s;
        for (QString* b : {&s.destinataire, &s.adresse1, &s.adresse2, &s.contenu1, &s.contenu2, &s.date_envoi,
                           &s.signataire1, &s.signataire2})
            *b = blancs;
        return s;
    }

    // Text of field chN in the most recent captured report; it needs at least one print to have
    // been captured.
    QString ch(int n) const { return capture.last()->data().headerText(u"ch%1"_s.arg(n)); }

    // The text of the last letter as a PDF reader finds it, its Arabic letters
    // as stored (the PDF holds presentation forms between direction marks);
    // empty without the reader.
    QString pdfText()
    {
        const QString pdf = dir.filePath(u"lettre.pdf"_s);
        // The PDF is written and checked even when the reader is missing; only the text extraction
        // is then skipped, and the caller turns the empty result into a skip.
        EXPECT_TRUE(capture.last()->writePdf(pdf).ok());
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
            return {};
        QProcess p;
        p.start(u"pdftotext"_s, {pdf, u"-"_s});
        EXPECT_TRUE(p.waitForFinished(30000));
        QString texte;
        // NFKC folds Arabic presentation forms back to the stored letters, and dropping
        // Other_Format characters removes the direction marks, so plain contains() checks work.
        for (const QChar c :
             QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC))
            if (c.category() != QChar::Other_Format)
                texte += c;
        return texte;
    }

    qint32 classe = 0;
    qint32 eleve = 0;
    // A fixture member, so it records every report printed during the test.
    platform::ReportCapture capture;
    QTemporaryDir dir;
};

}  // namespace

TEST_F(Convocation, ThePupilIsReadAsStoredAndANullFieldLeavesItsBoxEmpty)
{
    // Written before openYear, so the read below sees the null father and the padded name.
    setPupil(eleve, u"pere"_s, QVariant());
    setPupil(eleve, u"nom"_s, u" BENALI "_s);
    openYear();
    etat().eleve_courant = eleve;
    const FicheConvocation f = fiche_convocation();
    EXPECT_EQ(f.nom, u" BENALI "_s);
    EXPECT_EQ(f.prenom, u"Karim"_s);
    // denom is the class name, found through the pupil's class number.
    EXPECT_EQ(f.denom, u"3AP"_s);
    EXPECT_EQ(f.pere, QString());
    EXPECT_EQ(f.adresse1, u"12 rue des Pins"_s);
    EXPECT_EQ(f.adresse2, QString());
}

TEST_F(Convocation, APupilOrAClassNotFoundLeavesEverythingEmpty)
{
    const qint32 autre = addClass(u"6AP"_s);
    const qint32 sansClasse = addPupil(autre, u"HADDAD"_s);
    const qint32 classeSupprimee = addPupil(autre, u"SAIDI"_s);
    // 0 is no class at all; 999 is a class number with no row.
    setPupil(sansClasse, u"classe"_s, 0);
    setPupil(classeSupprimee, u"classe"_s, 999);
    openYear();
    // The order matters: each pupil without a class comes right after one with a class, so
    // leftover class data from the case before would show up as a wrong denom.
    const struct {
        qint32 eleve;
        FicheConvocation attendue;
    } cas[] = {
        {eleve, {u"BENALI"_s, u"Karim"_s, u"3AP"_s, u"Ahmed BENALI"_s, u"12 rue des Pins"_s, {}}},
        {123456, {}},
        // The class before stays on no row: never another pupil's class.
        {sansClasse, {u"HADDAD"_s, u"Ali"_s, {}, {}, {}, {}}},
        {eleve, {u"BENALI"_s, u"Karim"_s, u"3AP"_s, u"Ahmed BENALI"_s, u"12 rue des Pins"_s, {}}},
        {classeSupprimee, {u"SAIDI"_s, u"Ali"_s, {}, {}, {}, {}}},
    };
    for (const auto& c : cas) {
        etat().eleve_courant = c.eleve;
        const FicheConvocation f = fiche_convocation();
        // Compared as lists, so a failure shows all six fields at once.
        const QStringList lue{f.nom, f.prenom, f.denom, f.pere, f.adresse1, f.adresse2};
        const QStringList attendue{c.attendue.nom,  c.attendue.prenom,   c.attendue.denom,
                                   c.attendue.pere, c.attendue.adresse1, c.attendue.adresse2};
        EXPECT_EQ(lue, attendue) << c.eleve;
    }
}

TEST_F(Convocation, EmptyBoxesPrintTheirDotsButTheSignerLines)
{
    openYear();
    // A null string and a blank string must both count as empty.
    for (const QString& blancs : {QString(), u"   "_s}) {
        SaisieConvocation s = vide(blancs);
        s.nom = u" BENALI "_s;  // the names as the labels show them, blanks and all
        s.prenom = u"Karim "_s;
        ASSERT_TRUE(imprime_convocation(false, s).ok());
        // ch7 is the name, four spaces, then the first name, each left untrimmed: " BENALI " +
        // four spaces + "Karim " gives five spaces in a row. ch10 is "A", two spaces, then the
        // town. The signer fields ch14 and ch15 stay empty instead of getting dots.
        const QStringList attendus{u"(Centre)"_s,
                                   u"École Les Oliviers"_s,
                                   u"Tlemcen"_s,
                                   trente,
                                   trente,
                                   trente,
                                   u" BENALI     Karim "_s,
                                   u"3AP"_s,
                                   u"-"_s,  // ch9 keeps the fresh row's mark
                                   u"A  Tlemcen"_s,
                                   quinze,
                                   trente,
                                   trente,
                                   QString(),
                                   QString()};
        for (int n = 1; n <= 15; ++n)
            EXPECT_EQ(ch(n), attendus[n - 1]) << "ch" << n << " with \"" << blancs.toStdString() << "\"";
    }
}

TEST_F(Convocation, TypedBoxesPrintWithoutTheirOuterBlanks)
{
    openYear();
    SaisieConvocation s = vide();
    s.destinataire = u"  M. Ahmed BENALI "_s;
    s.adresse1 = u"12 rue des Pins"_s;
    s.adresse2 = u" Tlemcen"_s;
    s.contenu1 = u"Vous êtes prié de vous présenter  "_s;
    s.contenu2 = u"le 20/03/2024 à 10 h."_s;
    s.date_envoi = u"15/03/2024"_s;
    s.signataire1 = u"Le Directeur   "_s;
    s.signataire2 = u" M. Haddad"_s;
    ASSERT_TRUE(imprime_convocation(false, s).ok());
    // Starts at ch4: the recipient, both addresses, the names, the class, ch9's dash, the town,
    // the date, both content lines and both signers. Every typed box loses its outer blanks.
    const QStringList attendus{u"M. Ahmed BENALI"_s,
                               u"12 rue des Pins"_s,
                               u"Tlemcen"_s,
                               u"BENALI    Karim"_s,
                               u"3AP"_s,
                               u"-"_s,
                               u"A  Tlemcen"_s,
                               u"15/03/2024"_s,
                               u"Vous êtes prié de vous présenter"_s,
                               u"le 20/03/2024 à 10 h."_s,
                               u"Le Directeur"_s,
                               u"M. Haddad"_s};
    for (int n = 4; n <= 15; ++n)
        EXPECT_EQ(ch(n), attendus[n - 4]) << "ch" << n;
}

TEST_F(Convocation, TheLettersLanguageChoosesFileAndHeaderAndLeavesTheInterfaceAlone)
{
    openYear();
    // Both interface languages with both letter languages, four prints in all.
    for (const int langue : {-1, 1}) {
        for (const bool arabe : {true, false}) {
            etat().langue = langue;
            ASSERT_TRUE(imprime_convocation(arabe, vide()).ok());
            const auto& r = *capture.last();
            // The letter's language alone picks the file: avis_5 for Arabic, avis_6 for French,
            // whatever etat().langue holds.
            EXPECT_EQ(r.definition().fileName, arabe ? u"avis_5.RPT"_s : u"avis_6.RPT"_s);
            const QStringList entete = arabe ? QStringList{u"(الوسط)"_s, u"مدرسة الزيتون"_s, u"تلمسان"_s}
                                             : QStringList{u"(Centre)"_s, u"École Les Oliviers"_s, u"Tlemcen"_s};
            EXPECT_EQ((QStringList{ch(1), ch(2), ch(3)}), entete) << langue << " " << arabe;
            // The school's Latin second line, whatever the letter's language.
            EXPECT_EQ(ch(10), u"A  Tlemcen"_s);
            EXPECT_EQ(etat().langue, langue);
            // The saved language also ends equal to the interface language.
            EXPECT_EQ(etat().langue_sauvee, langue);
        }
    }
}

TEST_F(Convocation, TwoPrintsInARowEachRebuildTheOneHeaderRow)
{
    openYear();
    SaisieConvocation s = vide();
    s.contenu1 = u"Première"_s;
    ASSERT_TRUE(imprime_convocation(false, s).ok());
    s.contenu1 = u"Seconde"_s;
    ASSERT_TRUE(imprime_convocation(true, s).ok());
    EXPECT_EQ(capture.count(), 2);
    // Still one c_scol row after two prints; it holds the second print's content and its Arabic
    // header.
    EXPECT_EQ(etat().base_annee.scalar(u"SELECT count(*) FROM c_scol"_s).value().toInt(), 1);
    EXPECT_EQ(etat().base_annee.scalar(u"SELECT ch12 FROM c_scol"_s).value().toString(), u"Seconde"_s);
    EXPECT_EQ(etat().base_annee.scalar(u"SELECT ch1 FROM c_scol"_s).value().toString(), u"(الوسط)"_s);
}

TEST_F(Convocation, AMissingReportFileIsToldAndTouchesNothing)
{
    openYear();
    // A first good print leaves ch12 filled with dots; the failed prints below must not change it.
    ASSERT_TRUE(imprime_convocation(false, vide()).ok());
    for (const bool arabe : {true, false}) {
        const QString fichier = fichier_convocation(arabe);
        const QString chemin = QDir(folder()).filePath(fichier);
        // Renaming the file makes it missing, and it is renamed back at the end of each pass.
        ASSERT_TRUE(QFile::rename(chemin, chemin + u".x"_s));
        // An Arabic interface, to check that the failed print leaves it as it was.
        etat().langue = 1;
        MessageBoxes::answer(mb::OK);
        SaisieConvocation s = vide();
        s.contenu1 = u"jamais écrit"_s;
        EXPECT_FALSE(imprime_convocation(arabe, s).ok());
        ASSERT_EQ(MessageBoxes::shown().size(), 1);
        EXPECT_EQ(MessageBoxes::shown()[0].text, u"Fichier '"_s + fichier + u"' absent"_s);
        EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Critical);
        EXPECT_EQ(MessageBoxes::shown()[0].title, u"Velmora"_s);
        // ch12 still holds dots, not "jamais écrit", so the file check runs before c_scol is
        // written.
        EXPECT_EQ(etat().base_annee.scalar(u"SELECT ch12 FROM c_scol"_s).value().toString(), trente);
        EXPECT_EQ(etat().langue, 1);
        // Still only the first print's report.
        EXPECT_EQ(capture.count(), 1);
        // Reset so the next pass counts only its own box.
        MessageBoxes::reset();
        ASSERT_TRUE(QFile::rename(chemin + u".x"_s, chemin));
    }
}

TEST_F(Convocation, TheLettersReadWellInAPdfReader)
{
    openYear();
    SaisieConvocation s = vide();
    s.destinataire = u"M. Ahmed BENALI"_s;
    s.adresse1 = u"12 rue des Pins"_s;
    s.date_envoi = u"15/03/2024"_s;
    s.signataire1 = u"Le Directeur"_s;
    for (const bool arabe : {false, true}) {
        s.contenu1 = arabe ? u"يرجى الحضور يوم 20/03/2024"_s : u"Vous êtes prié de vous présenter"_s;
        ASSERT_TRUE(imprime_convocation(arabe, s).ok());
        EXPECT_EQ(capture.last()->pageCount(), 1);
        const QString texte = pdfText();
        // Skipping here on the first pass also skips the Arabic print.
        if (texte.isEmpty())
            GTEST_SKIP() << "pdftotext is not installed";
        // The French list ends with the dots of the empty second address.
        const QStringList attendus = arabe ? QStringList{u"استدعاء"_s,    u"مدرسة الزيتون"_s, u"BENALI"_s,
                                                         u"Karim"_s,      u"3AP"_s,           u"A Tlemcen"_s,
                                                         u"15/03/2024"_s, u"Ahmed BENALI"_s,  u"يرجى الحضور يوم"_s,
                                                         u"20/03/2024"_s, u"Le Directeur"_s}
                                           : QStringList{u"Objet : Convocation"_s,
                                                         u"École Les Oliviers"_s,
                                                         u"BENALI"_s,
                                                         u"Karim"_s,
                                                         u"Classe : 3AP"_s,
                                                         u"A Tlemcen, le 15/03/2024"_s,
                                                         u"M. Ahmed BENALI"_s,
                                                         u"Vous êtes prié de vous présenter"_s,
                                                         u"Le Directeur"_s,
                                                         trente};
        for (const QString& a : attendus)
            EXPECT_TRUE(texte.contains(a)) << (arabe ? "arabic: " : "french: ") << a.toStdString() << "\n"
                                           << texte.toStdString();
    }
}
