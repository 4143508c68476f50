// The receipt writer and the printed pages of the receipts and statements:
// the fields of c_scol, the missing files, what a hostile text prints as, and
// the text of the PDF as a reader finds it.

#include "fees/ecole.h"
#include "fees/etats_classe.h"
#include "fees/moteur_versements.h"
#include "fees/recus.h"
#include "frame/connexion_annee.h"
#include "report/report_control.h"
#include "shared/etat.h"
#include "support/year_fixture.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

using testsupport::MessageBoxes;
namespace mb = platform::mb;
using namespace Qt::StringLiterals;

namespace {

// Each test starts from the French interface (langue -1; the window tests treat 1 as Arabic). The
// year is closed and reopened after the school identity is written, so the print code reads the
// year as the program opens it.
class Recus : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        etat().langue = -1;
        identite_ecole();
        closeDb();
        ouvre_base_annee();
        ASSERT_TRUE(etat().base_annee.isOpen());
    }

    // Most fields carry stray spaces, quotes, angle brackets, ampersands or an entity. The tests
    // then check which fields are trimmed and that none is escaped or read as markup.
    static SourceRecu recu()
    {
        SourceRecu s;
        s.recu = u" 12"_s;
        s.date = u"05/03/2024"_s;
        s.montant = u" 1 500 "_s;
        s.objet = u" Frais \"T1\" <b>&amp;</b>"_s;
        s.nom = u" O'Brien & <Fils>"_s;
        s.prenom = u" Zoé"_s;
        s.classe = u" CP A"_s;
        s.date_signature = u"09/04/2024"_s;
        s.qualite = u"Le Directeur <adjoint> & co"_s;
        s.signataire = u" M. Haddad "_s;
        s.observation1 = u"Aucun remboursement"_s;
        return s;
    }

    // Reads header field chN of the most recent captured report, so at least one print must have
    // been captured first.
    QString ch(int n) const { return capture.last()->data().headerText(u"ch%1"_s.arg(n)); }

    // The text of the last report as a PDF reader finds it.
    QString pdfText()
    {
        // Writes the last report to the temporary folder and runs pdftotext with -layout, sending
        // the text to stdout ("-"). It waits at most 30 seconds. If the tool is absent or fails,
        // the result is empty and every later contains() check fails.
        const QString pdf = dir.filePath(u"etat.pdf"_s);
        EXPECT_TRUE(capture.last()->writePdf(pdf).ok());
        QProcess p;
        p.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // What a reader takes from the PDF: letters in their plain forms, no
    // direction marks.
    static QString lisible(const QString& text)
    {
        // NFKC folds presentation forms, such as the joined shapes of Arabic letters, back to
        // their plain letters. Dropping the Other_Format category removes direction marks, so the
        // text compares with what the test typed.
        QString out;
        for (const QChar c : text.normalized(QString::NormalizationForm_KC)) {
            if (c.category() != QChar::Other_Format)
                out += c;
        }
        return out;
    }

    // Collects the reports printed during the test; count() and last() give how many were printed
    // and the newest one.
    platform::ReportCapture capture;
    // Holds the PDF that pdfText writes; a QTemporaryDir removes itself with the fixture.
    QTemporaryDir dir;
};

// Only a four-digit year prints as typed, after its spaces are trimmed. A two-digit year or an
// empty box prints the dotted line instead.
TEST_F(Recus, SigningDateAsPrinted)
{
    const struct {
        const char* typed;
        const char* printed;
    } cases[] = {
        {"09/04/2023", "09/04/2023"},
        {" 09/04/2023 ", "09/04/2023"},
        {"09/04/23", "......................."},
        {"", "......................."},
    };
    // The typed text is streamed after the check so that a failure names its case.
    for (const auto& c : cases)
        EXPECT_EQ(date_signature_imprimee(QString::fromUtf8(c.typed)), QString::fromUtf8(c.printed)) << c.typed;
}

TEST_F(Recus, HostileTextsPrintAsTyped)
{
    // French, one copy. The receipt number keeps its leading space, the signer is trimmed, and the
    // rest are compared exactly as typed.
    ASSERT_TRUE(imprime_recu(false, false, recu()).ok());
    EXPECT_EQ(ch(5), u" 12"_s);  // not trimmed
    EXPECT_EQ(ch(6), u"O'Brien & <Fils>"_s);
    EXPECT_EQ(ch(13), u"Le Directeur <adjoint> & co"_s);
    EXPECT_EQ(ch(14), u"M. Haddad"_s);
    EXPECT_EQ(ch(15), u"Frais \"T1\" <b>&amp;</b>"_s);
    // recu() sets no classe2, and ch11 is the field the dossier test fills from it, so it stays
    // empty here.
    EXPECT_EQ(ch(11), QString());
    // The report's own text must hold the raw characters, not entities, so the quotes and brackets
    // were neither escaped nor parsed.
    const QString text = capture.last()->text();
    EXPECT_TRUE(text.contains(u"O'Brien & <Fils>"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Frais \"T1\" <b>&amp;</b>"_s));
    EXPECT_TRUE(text.contains(u"Le Directeur <adjoint> & co"_s));

    // Without an object (the dossier's receipts) ch15 keeps the header's "-".
    SourceRecu s = recu();
    // objet is optional; reset() leaves it unset rather than empty.
    s.objet.reset();
    ASSERT_TRUE(imprime_recu(true, true, s).ok());
    EXPECT_EQ(ch(15), u"-"_s);
    EXPECT_EQ(etat().dernier_etat, u"REC_AVEC.RPT"_s);
}

// The first print leaves " 12" in c_scol. Each of the four language and copy cases then hides its
// file and prints number " 99". The header row must still hold " 12", so nothing is written before
// the file is found.
TEST_F(Recus, MissingReceiptFileIsToldAndWritesNothing)
{
    ASSERT_TRUE(imprime_recu(false, false, recu()).ok());
    for (const bool arabe : {false, true}) {
        for (const bool deux : {false, true}) {
            const QString fichier = fichier_recu(arabe, deux);
            const QString chemin = QDir(folder()).filePath(fichier);
            // The file is renamed aside, not deleted, and renamed back at the end of each pass, so
            // the next case and the later tests still find it.
            ASSERT_TRUE(QFile::rename(chemin, chemin + u".x"_s));
            // Queues the OK answer for the one box the failed print must show.
            MessageBoxes::answer(mb::OK);
            // The interface is set against the receipt's language (French interface for Arabic,
            // Arabic for French), and the check below proves the failure leaves it as it was.
            etat().langue = arabe ? -1 : 1;
            SourceRecu s = recu();
            s.recu = u" 99"_s;
            EXPECT_FALSE(imprime_recu(arabe, deux, s).ok());
            ASSERT_EQ(MessageBoxes::shown().size(), 1);
            EXPECT_EQ(MessageBoxes::shown()[0].text, u"Fichier "_s + fichier + u" introuvable"_s);
            EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Question);
            EXPECT_EQ(MessageBoxes::shown()[0].title, u"ATTENTION"_s);
            // The name was chosen; the header row is the last print's.
            EXPECT_EQ(etat().dernier_etat, fichier);
            EXPECT_EQ(etat().base_annee.scalar(u"SELECT ch5 FROM c_scol"_s).value().toString(), u" 12"_s);
            EXPECT_EQ(etat().langue, arabe ? -1 : 1);
            EXPECT_EQ(capture.count(), 1);
            MessageBoxes::reset();
            ASSERT_TRUE(QFile::rename(chemin + u".x"_s, chemin));
        }
    }
}

// Overwrites the French single-copy template with text the report engine cannot build. The failure
// must surface as a critical box, with no capture and the interface language unchanged.
TEST_F(Recus, DamagedReceiptFileGivesTheReportError)
{
    const QString chemin = QDir(folder()).filePath(u"RCP_F1.RPT"_s);
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[page]\nsize = A4\n[template]\n<p>{{ch5}} {{#rows}}</p>\n");
    f.close();
    etat().langue = 1;
    MessageBoxes::answer(mb::OK);
    EXPECT_FALSE(imprime_recu(false, false, recu()).ok());
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Critical);
    EXPECT_EQ(etat().langue, 1);
    EXPECT_EQ(capture.count(), 0);
}

TEST_F(Recus, ReceiptPagesReadInOrder)
{
    // French, two copies. Both copies fall on one page: the name appears twice, a single page is
    // counted, and "Duplicata" marks the second copy.
    ASSERT_TRUE(imprime_recu(false, true, recu()).ok());
    QString text = pdfText();
    EXPECT_TRUE(text.contains(u"Reçu N° 12"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"1 500"_s));
    EXPECT_TRUE(text.contains(u"Année : 2023_2024"_s));
    EXPECT_TRUE(text.contains(u"Duplicata"_s));
    EXPECT_EQ(text.count(u"O'Brien & <Fils>"_s), 2);
    EXPECT_EQ(capture.last()->pageCount(), 1);

    // An Arabic receipt from the French interface, with an object naming the next year, to check
    // that dates, amounts and years are not reversed on the right-to-left page.
    etat().langue = -1;
    SourceRecu s = recu();
    s.objet = u"Avance sur 2024_2025"_s;
    ASSERT_TRUE(imprime_recu(true, false, s).ok());
    // Day first, as every Arabic print writes its dates.
    EXPECT_EQ(ch(8), u"05/03/2024"_s);
    EXPECT_EQ(ch(12), u"09/04/2024"_s);
    text = pdfText();
    EXPECT_TRUE(text.contains(u"2023_2024"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"05/03/2024"_s));
    EXPECT_TRUE(text.contains(u"09/04/2024"_s));
    // Reversed reading of 05/03/2024 would give 2024/03/05; it must not appear.
    EXPECT_FALSE(text.contains(u"2024/03/05"_s));
    EXPECT_TRUE(text.contains(u"1 500"_s));
    EXPECT_TRUE(text.contains(u"2024_2025"_s));
    EXPECT_EQ(capture.last()->pageCount(), 1);
    EXPECT_EQ(etat().langue, -1);
}

TEST_F(Recus, StatementPagesReadInOrder)
{
    SourceListe s;
    s.sorte = ListeClasse::ReglementsArabe;
    s.classe = u" CP A"_s;
    s.date = u"15/03/2024"_s;
    s.total = u" 12 345 "_s;
    // 60 padded rows. The check on "3 / 3" below shows they fill three pages, more than the two
    // the page-count check requires.
    for (int i = 1; i <= 60; ++i)
        s.lignes.push_back({{u"  %1"_s.arg(i), u" Nom %1"_s.arg(i), u" P"_s, u"0550 12 34"_s, u" 1 234 "_s},
                            u" Nom"_s,
                            u" P"_s,
                            0});
    ASSERT_TRUE(imprime_liste_classe(etat().base_annee, s).ok());
    EXPECT_GE(capture.last()->pageCount(), 2);
    QString text = pdfText();
    EXPECT_TRUE(text.contains(u"15/03/2024"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"12 345"_s));
    EXPECT_TRUE(text.contains(u"0550 12 34"_s));
    // The page numbers, their figures in order.
    EXPECT_TRUE(text.contains(u"3 / 3"_s)) << text.toStdString();

    // The same source printed with the French layout, so the same rows are checked on the other
    // page.
    s.sorte = ListeClasse::ReglementsFrancais;
    ASSERT_TRUE(imprime_liste_classe(etat().base_annee, s).ok());
    text = pdfText();
    // The class " CP A" keeps its leading space, so the layout may show one or two spaces before
    // it.
    EXPECT_TRUE(text.contains(u"de la classe CP A à la date du 15/03/2024"_s) ||
                text.contains(u"de la classe  CP A à la date du 15/03/2024"_s))
        << text.toStdString();
    // "Téléphone" appears once per page, so the column headers repeat on every page.
    EXPECT_EQ(text.count(u"Téléphone"_s), capture.last()->pageCount());
    EXPECT_TRUE(text.contains(u"Total :"_s));
}

TEST_F(Recus, AmountsAndYearsReadInOrderOnEitherPage)
{
    // The amounts as the fees window's cells show them, then as a reader of
    // the Arabic receipt finds them: sign, point and groups with the digits.
    const struct {
        qint64 cents;
        const char* lu;
        const char* renverse;
    } cases[] = {
        {10, ".10", "10."},
        {-10, "- .10", ".10 -"},
        {-50000, "- 500", "500 -"},
        {9999999990, "99 999 999.90", "999.90"},
        {-225050, "- 2 250.50", "2 250.50 -"},
    };
    for (const auto& c : cases) {
        SourceRecu s = recu();
        // The amount is formatted with the same mask the fees window uses, then printed on the
        // Arabic receipt.
        s.montant = texte_versement(platform::Money::fromCents(c.cents), u"### ### ###"_s);
        ASSERT_TRUE(imprime_recu(true, false, s).ok());
        const QString text = lisible(pdfText());
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.lu))) << c.cents << "\n" << text.toStdString();
        // For 9999999990 the swapped text "999.90" is also a substring of the correct "99 999
        // 999.90", so that check is skipped.
        if (c.cents != 9999999990)
            EXPECT_FALSE(text.contains(QString::fromUtf8(c.renverse))) << c.cents;
        EXPECT_TRUE(text.contains(u"2023_2024"_s));
    }

    // Its PDF is proposed under its number and date.
    EXPECT_EQ(capture.last()->documentName(), u"Reçu 12 du 05-03-2024"_s);

    // A French receipt printed from the Arabic interface carries the Arabic
    // header, its year read in order on the French page; an Arabic one from
    // the French interface the French header, unless its panel asks Arabic.
    etat().langue = 1;
    ASSERT_TRUE(imprime_recu(false, false, recu()).ok());
    EXPECT_EQ(ch(4), u"الـسـنـة : 2023_2024"_s);
    const QString text = lisible(pdfText());
    EXPECT_TRUE(text.contains(u"2023_2024"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Reçu N° 12"_s));
    EXPECT_EQ(etat().langue, 1);
    etat().langue = -1;
    ASSERT_TRUE(imprime_recu(true, false, recu()).ok());
    EXPECT_EQ(ch(4), u"Année : 2023_2024"_s);
    // The fourth argument 1 asks for the Arabic header even though the interface is French.
    ASSERT_TRUE(imprime_recu(true, false, recu(), 1).ok());
    EXPECT_EQ(ch(4), u"الـسـنـة : 2023_2024"_s);
    EXPECT_EQ(etat().langue, -1);
}

}  // namespace
