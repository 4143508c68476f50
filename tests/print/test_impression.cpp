// The report header and the print sequence, on a year file opened as the
// program opens it.

#include "frame/connexion_annee.h"
#include "print/impression.h"
#include "report/report_control.h"
#include "shared/etat.h"
#include "support/year_fixture.h"

#include <QTextDocument>

using namespace platform;
using testsupport::MessageBoxes;

namespace {

// Fixture that gives the shared state a French and an Arabic form of the region and of both
// school-name lines, so each header test can tell which language remplit_entete picked.
class Entete : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        // The base setup runs first; the fields below are written after it, so they are what
        // remplit_entete reads when a test calls it.
        YearTest::SetUp();
        EtatPartage& e = etat();
        e.region = QStringLiteral("Alger Centre");
        e.nom_ecole = QStringLiteral("École Les Oliviers");
        e.nom_ecole2 = QStringLiteral("Rue des Écoles");
        e.region_ar = QStringLiteral("الجزائر وسط");
        e.nom_ecole_ar = QStringLiteral("مدرسة الزيتون");
        e.nom_ecole2_ar = QStringLiteral("شارع المدارس");
    }

    // The rows of c_scol as stored, each its twenty fields.
    QList<QVariantList> headerRows()
    {
        QList<QVariantList> rows;
        // Reads c_scol through a new query on base_annee rather than through tab_entete, so the
        // checks see what was stored in the table.
        Result<Recordset> r = etat().base_annee.openQuery(QStringLiteral("SELECT * FROM c_scol"));
        // EXPECT rather than ASSERT, because gtest's fatal assertions only compile in functions
        // returning void.
        EXPECT_TRUE(r.ok());
        for (r.value().moveFirst(); !r.value().eof(); r.value().moveNext()) {
            QVariantList row;
            // Columns are taken by position: index i holds field ch(i+1), which is how the tests
            // below label their failures.
            for (int i = 0; i < 20; ++i)
                row.append(r.value().value(i));
            rows.append(row);
        }
        return rows;
    }
};

TEST_F(Entete, HeaderInTheLanguageOfTheCall)
{
    openYear();
    // -1 and 0 both give the French texts and 1 gives the Arabic ones; in both languages the
    // region comes back wrapped in parentheses.
    const struct {
        int langue;
        QStringList header;
    } cases[] = {
        {-1,
         {QStringLiteral("(Alger Centre)"), QStringLiteral("École Les Oliviers"), QStringLiteral("Rue des Écoles"),
          QStringLiteral("Année : 2023_2024")}},
        // An unreadable settings file leaves langue at 0: French.
        {0,
         {QStringLiteral("(Alger Centre)"), QStringLiteral("École Les Oliviers"), QStringLiteral("Rue des Écoles"),
          QStringLiteral("Année : 2023_2024")}},
        {1,
         {QStringLiteral("(الجزائر وسط)"), QStringLiteral("مدرسة الزيتون"), QStringLiteral("شارع المدارس"),
          QStringLiteral("الـسـنـة : 2023_2024")}},
    };
    for (const auto& c : cases) {
        etat().langue = c.langue;
        // The three calls run on the same year file, so the single-row check below also shows that
        // each call replaces the header rather than adding to it.
        ASSERT_TRUE(remplit_entete().ok());
        const QList<QVariantList> rows = headerRows();
        ASSERT_EQ(rows.size(), 1) << "langue " << c.langue;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(rows[0][i].toString(), c.header[i]) << "ch" << i + 1 << ", langue " << c.langue;
        // ch5 to ch15 get a dash and ch16 to ch20 stay empty, so eleven dashes follow the four
        // texts.
        for (int i = 4; i < 15; ++i)
            EXPECT_EQ(rows[0][i].toString(), QStringLiteral("-")) << "ch" << i + 1;
        for (int i = 15; i < 20; ++i)
            EXPECT_TRUE(rows[0][i].toString().isEmpty()) << "ch" << i + 1;
        // 15 is the number of leading fields given a value: four texts plus eleven dashes.
        EXPECT_EQ(etat().compteur, 15);
    }
}

TEST_F(Entete, TheHeaderRecordsetStandsOnTheFreshRow)
{
    openYear();
    etat().langue = -1;
    ASSERT_TRUE(remplit_entete().ok());
    // The second call replaces the row of the first; the edit below shows that tab_entete follows
    // the replacement.
    ASSERT_TRUE(remplit_entete().ok());
    // What every print does next: first row, edit, its own fields.
    Recordset& t = etat().tab_entete;
    t.moveFirst();
    ASSERT_TRUE(t.edit().ok());
    // The doubled space checks that the text is stored exactly as given.
    t.setValue(QStringLiteral("ch5"), QStringLiteral("Liste  abrégée"));
    ASSERT_TRUE(t.update().ok());
    const QList<QVariantList> rows = headerRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][4].toString(), QStringLiteral("Liste  abrégée"));
    // ch4 keeps its value, so the update wrote only ch5 of the one row.
    EXPECT_EQ(rows[0][3].toString(), QStringLiteral("Année : 2023_2024"));
}

class Impression : public Entete {
protected:
    void SetUp() override
    {
        Entete::SetUp();
        // The request below asks for "LISTE.rpt"; the print tests pass only if that name finds
        // this file. The template prints ch1, ch4 and ch5, then one line per Recap2 row.
        writeFile(QStringLiteral("Liste.RPT"), QByteArray(R"([data]
rows = Recap2
[template]
<p>{{ch1}}</p><p>{{ch4}}</p><p>{{ch5}}</p>
{{#rows}}<p>{{Obs0}} {{obs1}} {{C1}}</p>{{/rows}}
)"));
        // The database is closed around the helper writes, and openYear then loads the new class
        // and pupil.
        closeDb();
        const qint32 c = addClass(QStringLiteral("1AP"));
        addPupil(c, QStringLiteral("BENALI"));
        closeDb();
        openYear();
        // -1 is the interface language that a print must put back.
        etat().langue = -1;
    }

    DemandeEtat demande()
    {
        DemandeEtat d;
        d.fichier = QStringLiteral("LISTE.rpt");
        d.message_absent = QStringLiteral("Fichier LISTE.rpt  Absent");
        // Each pair is a field number and its text: here ch5.
        d.champs = {{5, QStringLiteral("Règlement")}};
        d.remplit_recap2 = true;
        d.lignes_recap2.resize(2);
        d.lignes_recap2[0].obs[0] = QStringLiteral("2");
        d.lignes_recap2[0].obs[1] = QStringLiteral("ZOUHIR");
        d.lignes_recap2[0].C[0] = 1;
        d.lignes_recap2[1].obs[0] = QStringLiteral("1");
        d.lignes_recap2[1].obs[1] = QStringLiteral("AMINE");
        return d;
    }
};

TEST_F(Impression, RunsTheWholeSequenceAndPutsTheLanguageBack)
{
    ReportCapture capture;
    DemandeEtat d = demande();
    // Prints the header in Arabic for this one print only, while etat().langue stays -1.
    d.langue_entete = 1;
    ASSERT_TRUE(imprime_etat(d).ok());
    EXPECT_EQ(etat().langue, -1);
    ASSERT_EQ(capture.count(), 1);
    const RenderedReport& r = *capture.last();
    EXPECT_EQ(r.data().headerText(QStringLiteral("ch1")), QStringLiteral("(الجزائر وسط)"));
    EXPECT_EQ(r.data().headerText(QStringLiteral("ch5")), QStringLiteral("Règlement"));
    // ch6 was not in champs, so it keeps the fresh row's dash.
    EXPECT_EQ(r.data().headerText(QStringLiteral("ch6")), QStringLiteral("-"));
    ASSERT_EQ(r.data().rows.size(), 2);
    EXPECT_EQ(r.data().text(0, QStringLiteral("obs1")), QStringLiteral("ZOUHIR"));
    // C[0] of a line is read as c1, and obs[1] as obs1: a line with C[0] = 1 gives the text "1".
    EXPECT_EQ(r.data().text(0, QStringLiteral("c1")), QStringLiteral("1"));
    EXPECT_EQ(r.data().text(1, QStringLiteral("obs1")), QStringLiteral("AMINE"));
    // The template line "Obs0 obs1 C1" of the first row renders as its three values joined by
    // spaces.
    EXPECT_TRUE(r.text().contains(QStringLiteral("2 ZOUHIR 1")));

    // A second print empties Recap2 first.
    d.lignes_recap2.resize(1);
    d.lignes_recap2[0] = {};
    d.lignes_recap2[0].obs[1] = QStringLiteral("SEUL");
    ASSERT_TRUE(imprime_etat(d).ok());
    // One row, not three: Recap2 is emptied before the new lines are written.
    EXPECT_EQ(capture.last()->data().rows.size(), 1);
}

TEST_F(Impression, AMissingFileGivesTheRoutinesMessageAndWritesNothing)
{
    // Leaves a French header with a dash in ch5, to show below that the failed print left it as it
    // was.
    ASSERT_TRUE(remplit_entete().ok());  // the previous print's header
    ReportCapture capture;
    DemandeEtat d = demande();
    d.fichier = QStringLiteral("Absent.RPT");
    d.message_absent = QStringLiteral("Fichier Absent.RPT  Absent");
    d.style_absent = mb::Information;
    d.langue_entete = 1;
    // Queues the OK answer so the message box returns at once.
    MessageBoxes::answer(mb::OK);
    EXPECT_EQ(imprime_etat(d).number(), rpterr::FileNotFound);
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_EQ(MessageBoxes::shown().first().text, QStringLiteral("Fichier Absent.RPT  Absent"));
    EXPECT_EQ(MessageBoxes::shown().first().title, QStringLiteral("Velmora"));
    EXPECT_EQ(capture.count(), 0);
    const QList<QVariantList> rows = headerRows();
    ASSERT_EQ(rows.size(), 1);
    // The header is neither in Arabic nor carrying "Règlement", so the file check runs before any
    // header write.
    EXPECT_EQ(rows[0][0].toString(), QStringLiteral("(Alger Centre)"));
    EXPECT_EQ(rows[0][4].toString(), QStringLiteral("-"));
}

TEST_F(Impression, AFieldThatDoesNotExistIsToldAndNothingPrints)
{
    ReportCapture capture;
    // 0 and 21 both fall outside ch1 to ch20.
    for (const int champ : {0, 21}) {
        DemandeEtat d = demande();
        d.champs = {{champ, QStringLiteral("x")}};
        // Cleared on each pass, so shown() holds only this pass's box.
        MessageBoxes::reset();
        MessageBoxes::answer(mb::OK);
        EXPECT_FALSE(imprime_etat(d).ok());
        ASSERT_EQ(MessageBoxes::shown().size(), 1);
        EXPECT_EQ(MessageBoxes::shown().first().icon, mb::Critical);
        EXPECT_TRUE(MessageBoxes::shown().first().text.startsWith(QStringLiteral("Erreur N° ")));
        // The error text names the bad field, for example "ch21".
        EXPECT_TRUE(MessageBoxes::shown().first().text.contains(QStringLiteral("ch") + QString::number(champ)));
    }
    EXPECT_EQ(capture.count(), 0);
}

}  // namespace
