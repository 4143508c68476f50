// The class prints of the fees and advances windows, as the windows hand them
// their grids: the header fields, the rows of Recap2 and the report run.

#include "data/eleves.h"
#include "fees/ecole.h"
#include "fees/etats_classe.h"
#include "frame/connexion_annee.h"
#include "platform/files.h"
#include "platform/number_text.h"
#include "report/report_control.h"
#include "shared/etat.h"
#include "support/year_fixture.h"

#include <QDir>

using platform::Money;
using testsupport::MessageBoxes;
namespace mb = platform::mb;
using namespace Qt::StringLiterals;

namespace {

// Fixture for the class prints: one class and two pupils, one with Arabic register names and
// stored marks, one whose names hold quotes, an apostrophe and markup characters. The prints read
// etat().base_annee, so the year is reopened through the application's connection once the fixture
// has written its rows.
class EtatsClasse : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        // Starts in the French interface; the statement test then runs each print once with -1 and
        // once with 1, and with 1 the French statement's ch1 comes out Arabic.
        etat().langue = -1;
        // Sets the region and school names that the report headers are compared against, for
        // example ch1 "(Centre)" or "(الوسط)".
        identite_ecole();
        classe = addClass(u"CP A"_s);
        amrani = addPupil(classe, u"Amrani"_s, u"Lina"_s);
        // The second pupil's names must reach Recap2 exactly as typed: row 1 is compared character
        // for character.
        benali = addPupil(classe, u"O'Brien <&>"_s, u"\"Omar\""_s);
        // Only the Arabic statement uses a_Nom and a_Prenom; it prints عمراني where the grid shows
        // Amrani.
        ASSERT_TRUE(db().execute(u"UPDATE EFFECTIF SET a_Nom = ?, a_Prenom = ? WHERE Num = ?"_s,
                                 {u"عمراني"_s, u"لينا"_s, amrani})
                        .ok());
        // A mark never stored stays Null; the others 0 or 1.
        ASSERT_TRUE(db().execute(u"UPDATE EFFECTIF SET ech1 = 1, ech2 = 0, ech3 = 1, ech5 = NULL WHERE Num = ?"_s,
                                 {amrani})
                        .ok());
        // The marks written just above are ech1 = 1, ech2 = 0, ech3 = 1 and ech5 = NULL. The
        // French statement's row later reads C1 to C12 as 1, 0, 1, 0, null, then 0s, so the Null
        // in C5 is carried through. The fixture's connection is closed before the application's
        // own connection opens the same year.
        closeDb();
        ouvre_base_annee();
        ASSERT_TRUE(etat().base_annee.isOpen());
    }

    // The pupils grid as the French fees window shows it.
    SourceListe source(ListeClasse sorte) const
    {
        // Cells are given as the grid formats them, with leading and trailing blanks. Recap2
        // stores them trimmed ("  600 " becomes "600"), while the French ch6 keeps the class field
        // " CP A" with its blank.
        SourceListe s;
        s.sorte = sorte;
        s.classe = u" CP A"_s;
        s.date = u"15/03/2024"_s;
        s.total = u" 1 000 "_s;
        // Each row is the grid cells, then the shown surname and first name, then the pupil
        // number. The second row's phone cell is a null QString, and Recap2 stores it as "".
        s.lignes = {
            {{u"  1"_s, u" Amrani"_s, u" Lina"_s, u"0550"_s, u"  600 "_s}, u" Amrani"_s, u" Lina"_s, amrani},
            {{u"  2"_s, u" O'Brien <&>"_s, u" \"Omar\""_s, QString(), u"  400 "_s},
             u" O'Brien <&>"_s,
             u" \"Omar\""_s,
             benali},
        };
        return s;
    }

    // Reads a header field of the last captured run, so call it only after at least one print has
    // reached the report.
    QString ch(int n) { return run().headerText(u"ch%1"_s.arg(n)); }
    const platform::ReportData& run() { return capture.last()->data(); }

    // Recap2 as stored: Obs0 to Obs4, then C1 to C12 ("" for Null).
    QList<QStringList> recap2()
    {
        QList<QStringList> rows;
        // Selects 17 columns, Obs0 to Obs4 then C1 to C12. Ordering by rowid returns the rows in
        // the order they were written, which is grid order.
        QString sql = u"SELECT Obs0, obs1, obs2, obs3, Obs4"_s;
        for (int k = 1; k <= 12; ++k)
            sql += u", C%1"_s.arg(k);
        auto r = etat().base_annee.openQuery(sql + u" FROM Recap2 ORDER BY rowid"_s);
        EXPECT_TRUE(r.ok());
        for (; !r.value().eof(); r.value().moveNext()) {
            QStringList row;
            for (int i = 0; i < 17; ++i) {
                const QVariant v = r.value().value(i);
                // Null is rendered as the word "null" so it differs from an empty text. The
                // averages test relies on this: its blank row reads null, "", "", "", "".
                row.append(v.isNull() ? u"null"_s : v.toString());
            }
            rows.append(row);
        }
        return rows;
    }

    // Records every report run; comparing count() before and after a call proves that no run took
    // place.
    platform::ReportCapture capture;
    qint32 classe = 0, amrani = 0, benali = 0;
};

TEST_F(EtatsClasse, StatementInBothLanguagesWithTheRegisterMarks)
{
    for (const int interface : {-1, 1}) {
        etat().langue = interface;

        // The French statement always uses SSociale.rpt. Only ch1 follows the interface language;
        // the title and the class line stay French.
        ASSERT_TRUE(imprime_liste_classe(etat().base_annee, source(ListeClasse::ReglementsFrancais)).ok());
        EXPECT_EQ(capture.last()->definition().fileName, u"SSociale.rpt"_s);
        // The header in the interface language; the class as listed,
        // leading blank kept.
        EXPECT_EQ(ch(1), interface == 1 ? u"(الوسط)"_s : u"(Centre)"_s);
        EXPECT_EQ(ch(5), u"Règlement des frais de scolarité"_s);
        EXPECT_EQ(ch(6), u"de la classe "_s + platform::asField(u" CP A"_s) + u" à la date du 15/03/2024"_s);
        // The total " 1 000 " is handed to the header trimmed.
        EXPECT_EQ(ch(7), u"1 000"_s);
        QList<QStringList> rows = recap2();
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0].mid(0, 5), (QStringList{u"1"_s, u"Amrani"_s, u"Lina"_s, u"0550"_s, u"600"_s}));
        // From the register marks: C1 and C3 are 1 from ech1 and ech3, C5 is null from ech5, and
        // every other column is 0.
        EXPECT_EQ(rows[0].mid(5), (QStringList{u"1"_s, u"0"_s, u"1"_s, u"0"_s, u"null"_s, u"0"_s, u"0"_s, u"0"_s,
                                               u"0"_s, u"0"_s, u"0"_s, u"0"_s}));
        EXPECT_EQ(rows[1].mid(0, 5), (QStringList{u"2"_s, u"O'Brien <&>"_s, u"\"Omar\""_s, u""_s, u"400"_s}));

        // The Arabic statement always uses SSOC_A.RPT and always an Arabic header, whatever the
        // interface language. Its class line uses the class trimmed to "CP A".
        ASSERT_TRUE(imprime_liste_classe(etat().base_annee, source(ListeClasse::ReglementsArabe)).ok());
        EXPECT_EQ(capture.last()->definition().fileName, u"SSOC_A.RPT"_s);
        // Always the Arabic header, its own year label; the class as listed
        // when the print is not told its number.
        EXPECT_EQ(ch(1), u"(الوسط)"_s);
        EXPECT_EQ(ch(2), u"مدرسة الزيتون"_s);
        // The Arabic statement's year label differs from the one in the advances list (ch4
        // "الـسـنـة : 2023_2024").
        EXPECT_EQ(ch(4), u"الـسـنـة الـدراسـية : 2023_2024"_s);
        EXPECT_EQ(ch(5), u" تـسـديـد  مـصـاريـف  الـدراسـة "_s);
        EXPECT_EQ(ch(6), u" الـقـسـم : "_s + platform::asField(u"CP A"_s) + u"   إلى  تـاريــخ 15/03/2024"_s);
        rows = recap2();
        ASSERT_EQ(rows.size(), 2);
        // The Arabic names of the register, the grid's other cells.
        EXPECT_EQ(rows[0].mid(0, 5), (QStringList{u"1"_s, u"عمراني"_s, u"لينا"_s, u"0550"_s, u"600"_s}));
        EXPECT_EQ(rows[0][5], u"1"_s);
        // The print leaves the interface language as it found it.
        EXPECT_EQ(etat().langue, interface);
    }
    // Neither interface language raised any message box for either statement.
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}

// The advances list uses SSociale.rpt with an Arabic ch1 and a short year label under interface 1.
// Its title and class line stay French, and a grid cell typed in Arabic is stored as shown.
TEST_F(EtatsClasse, AdvancesListKeepsTheNamesShownAndTheHeaderOfTheInterface)
{
    etat().langue = 1;
    SourceListe s = source(ListeClasse::Avances);
    s.lignes[0].cellules[1] = u"عمراني"_s;
    // A date of nine characters is not printed; ch6 shows a row of dots in its place.
    s.date = u"15/03/202"_s;  // 9 characters
    ASSERT_TRUE(imprime_liste_classe(etat().base_annee, s).ok());
    EXPECT_EQ(capture.last()->definition().fileName, u"SSociale.rpt"_s);
    EXPECT_EQ(ch(1), u"(الوسط)"_s);
    EXPECT_EQ(ch(4), u"الـسـنـة : 2023_2024"_s);
    EXPECT_EQ(ch(5), u"Avances sur frais de scolarité"_s);
    EXPECT_EQ(ch(6), u"de la classe "_s + platform::asField(u" CP A"_s) + u" à la date du ..............."_s);
    const QList<QStringList> rows = recap2();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][1], u"عمراني"_s);
    // The marks still come from the register, by pupil number.
    EXPECT_EQ(rows[0][5], u"1"_s);
}

TEST_F(EtatsClasse, RowsOfOnePrintOnlyAndAPupilGoneKeepsTheGridTexts)
{
    ASSERT_TRUE(imprime_liste_classe(etat().base_annee, source(ListeClasse::ReglementsFrancais)).ok());
    SourceListe s = source(ListeClasse::ReglementsFrancais);
    // Each print replaces the rows of the one before: the second run leaves one row, not three.
    s.lignes.resize(1);
    // With no register row behind the number, the row keeps its grid texts and all twelve marks
    // are stored as Null.
    s.lignes[0].Num = 999;  // not in the register any more
    ASSERT_TRUE(imprime_liste_classe(etat().base_annee, s).ok());
    const QList<QStringList> rows = recap2();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][1], u"Amrani"_s);
    EXPECT_EQ(rows[0].mid(5), QStringList(12, u"null"_s));

    // A class with no pupil listed: its header, no row.
    s.lignes.clear();
    // An empty list still produces a run with its header; Recap2 and the run's data rows are both
    // empty.
    ASSERT_TRUE(imprime_liste_classe(etat().base_annee, s).ok());
    EXPECT_TRUE(recap2().isEmpty());
    EXPECT_EQ(ch(5), u"Règlement des frais de scolarité"_s);
    EXPECT_EQ(capture.last()->data().rows.size(), 0);
}

TEST_F(EtatsClasse, AveragesPrintEveryGridRowAndTheTotals)
{
    SourceMoyennes s;
    s.date = u"1/2"_s;  // as typed, without a test
    // Each total is trimmed into ch8 to ch10, for example " 1 000 " becomes "1 000".
    s.totaux = {u" 3"_s, u" 1 000 "_s, u"  333 "_s};
    // The second, default-constructed row stands for a blank grid line. It is still written as a
    // row, with Obs0 null and the other texts empty.
    s.lignes = {{u" CP A"_s, u"2"_s, u" 1 000 "_s, u"  500 "_s}, {}};
    ASSERT_TRUE(imprime_moyennes_classes(s).ok());
    EXPECT_EQ(capture.last()->definition().fileName, u"Moyennes.RPT"_s);
    // The date reaches ch5 unchanged, without any check of its form.
    EXPECT_EQ(ch(5), u"1/2"_s);
    EXPECT_EQ((QStringList{ch(8), ch(9), ch(10)}), (QStringList{u"3"_s, u"1 000"_s, u"333"_s}));
    const QList<QStringList> rows = recap2();
    ASSERT_EQ(rows.size(), 2);
    // Class, count, total and average land in Obs1 to Obs4, trimmed.
    EXPECT_EQ(rows[0].mid(1, 4), (QStringList{u"CP A"_s, u"2"_s, u"1 000"_s, u"500"_s}));
    // The blank row of the grid is an empty row, not a missing one.
    EXPECT_EQ(rows[1].mid(0, 5), (QStringList{u"null"_s, u""_s, u""_s, u""_s, u""_s}));
}

TEST_F(EtatsClasse, MissingFilesAreToldAndWriteNothing)
{
    // A first successful print gives the Recap2 row and the last run that every failing case must
    // leave untouched.
    ASSERT_TRUE(imprime_liste_classe(etat().base_annee, source(ListeClasse::ReglementsFrancais)).ok());
    const QStringList avant = recap2().value(0);
    const struct {
        QString fichier;
        std::function<platform::Status()> print;
        QString message;
        int icon;
    } cases[] = {
        {u"SSociale.rpt"_s,
         [&] { return imprime_liste_classe(etat().base_annee, source(ListeClasse::ReglementsFrancais)); },
         u"Fichier 'SSociale.rpt'"_s, mb::Critical},
        {u"SSOC_A.RPT"_s,
         [&] { return imprime_liste_classe(etat().base_annee, source(ListeClasse::ReglementsArabe)); },
         u"Fichier 'SSOC_A.RPT'"_s, mb::Critical},
        {u"SSociale.rpt"_s, [&] { return imprime_liste_classe(etat().base_annee, source(ListeClasse::Avances)); },
         u"Fichier 'SSociale.rpt'"_s, mb::Question},
        {u"Moyennes.RPT"_s, [&] { return imprime_moyennes_classes({}); }, u"Fichier 'Moyennes.RPT'"_s,
         mb::Critical},
    };
    for (const auto& c : cases) {
        // Each case hides one report file by renaming it with a ".cache" suffix, then restores it
        // before the next case.
        const QString chemin = QDir(folder()).filePath(c.fichier);
        const QString cache = chemin + u".cache"_s;
        ASSERT_TRUE(QFile::rename(chemin, cache));
        // Queues the OK answer for the single warning box each failing print is expected to show.
        MessageBoxes::answer(mb::OK);
        const int runs = capture.count();
        EXPECT_FALSE(c.print().ok());
        ASSERT_EQ(MessageBoxes::shown().size(), 1) << c.fichier.toStdString();
        EXPECT_EQ(MessageBoxes::shown()[0].text, c.message);
        // Each case expects a Critical icon, except the advances list, which expects Question.
        EXPECT_EQ(MessageBoxes::shown()[0].icon, c.icon);
        EXPECT_EQ(MessageBoxes::shown()[0].title, u"ATTENTION"_s);
        // A missing file stops the print before any run reaches the report and before Recap2 is
        // rewritten.
        EXPECT_EQ(capture.count(), runs);
        EXPECT_EQ(recap2().value(0), avant) << c.fichier.toStdString();
        // ch(5) still reads the run from the first print, since no new run was captured.
        EXPECT_EQ(ch(5), u"Règlement des frais de scolarité"_s);  // c_scol untouched
        MessageBoxes::reset();
        ASSERT_TRUE(QFile::rename(cache, chemin));
    }
}

TEST_F(EtatsClasse, ArabicStatementFileFoundUnderAnySpelling)
{
    const QString dossier = folder();
    // The Arabic file is renamed to a different mix of upper and lower case; the print finds it
    // anyway and shows no message.
    ASSERT_TRUE(QFile::rename(QDir(dossier).filePath(u"SSOC_A.RPT"_s), QDir(dossier).filePath(u"SSoc_A.rpt"_s)));
    ASSERT_TRUE(imprime_liste_classe(etat().base_annee, source(ListeClasse::ReglementsArabe)).ok());
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
    EXPECT_EQ(ch(5), u" تـسـديـد  مـصـاريـف  الـدراسـة "_s);
}

TEST_F(EtatsClasse, PrintsWorkInAnEarlierYear)
{
    // In an earlier year (annee_ouverte 0) the prints still run and still rewrite Recap2.
    etat().annee_ouverte = 0;
    ASSERT_TRUE(imprime_liste_classe(etat().base_annee, source(ListeClasse::ReglementsFrancais)).ok());
    EXPECT_EQ(recap2().size(), 2);
    SourceMoyennes m;
    m.lignes = {{u" CP A"_s, u"2"_s, u" 1 000 "_s, u"  500 "_s}};
    ASSERT_TRUE(imprime_moyennes_classes(m).ok());
    // The averages print replaces the statement's two rows with its single row.
    EXPECT_EQ(recap2().size(), 1);
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}

}  // namespace
