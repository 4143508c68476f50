// The report control on a laid-out program folder and a year file: definitions
// read or refused, the header row and the listed rows as they print, failures
// told and never printed, and the PDF as a reader sees it.

#include "platform/number_text.h"
#include "platform/program_folder.h"
#include "report/report_control.h"
#include "report/report_definition.h"
#include "shared/etat.h"
#include "support/glyph_order.h"
#include "support/year_fixture.h"

#include <QBuffer>
#include <QFile>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTextLayout>

#include <array>
#include <map>

using namespace platform;
using namespace Qt::StringLiterals;
using testsupport::MessageBoxes;

namespace {

// Definition shared by several tests. It lists EFFECTIF sorted by nom descending, then prenom, and
// formats total_versem with a space between thousands and two decimals. Header fields ch1, ch2,
// ch4 and ch5 go above a table whose {{#rows}} block repeats one tr per kept row, and the row
// count follows the table.
const char* const frenchList = R"(# test list
[page]
size = A4
margins = 20 15 20 15
font = DejaVu Sans
font-size = 10
page-number = Page {page} / {pages}

[data]
rows = EFFECTIF
sort = nom desc, prenom

[format]
total_versem = ### ###.00

[template]
<html><body>
<p>{{ch1}}</p><p>{{ch2}}</p><p>{{ch4}}</p>
<p align="center">{{ch5}}</p>
<table width="100%" border="1" cellspacing="0" cellpadding="3">
<thead><tr><th>N°</th><th>Nom</th><th>Prénom</th><th>Versé</th></tr></thead>
{{#rows}}<tr><td>{{row_number}}</td><td>{{nom}}</td><td>{{prenom}}</td><td align="right">{{total_versem}}</td></tr>
{{/rows}}</table>
<p>Total : {{row_count}}</p>
</body></html>
)";

// Right-to-left counterpart over Recap2. It has no sort key, so rows come in the order the table
// gives them. Its cells are c1, obs1 and Obs4 in template order, and the tests expect the first of
// them to stand at the right of the page.
const char* const arabicList = R"([page]
direction = rtl
font = Noto Naskh Arabic
page-number = صفحة {page} / {pages}

[data]
rows = Recap2

[template]
<html><body>
<p>{{ch1}}</p><p>{{ch2}}</p><p>{{ch4}}</p>
<table width="100%" border="1" cellspacing="0" cellpadding="3">
<thead><tr><th>الرقم</th><th>اللقب</th><th>المبلغ</th></tr></thead>
{{#rows}}<tr><td>{{c1}}</td><td>{{obs1}}</td><td>{{Obs4}}</td></tr>
{{/rows}}</table>
</body></html>
)";

// Letters in the PDF come out as presentation forms between direction marks:
// the reader's text, compared with what was stored.
QString readable(const QString& text)
{
    // NFKC folds compatibility characters, including Arabic presentation forms, back to the
    // letters they stand for. The category test then drops format characters (Cf) such as
    // direction marks and isolates, so what remains compares with the text as stored.
    QString out;
    for (const QChar c : text.normalized(QString::NormalizationForm_KC)) {
        if (c.category() != QChar::Other_Format)
            out += c;
    }
    return out;
}

// Each needle found after the one before.
::testing::AssertionResult inOrder(const QString& text, const QStringList& needles)
{
    // Each search starts just past the end of the previous match, so two needles can never share
    // characters. Example: in "abcab" with needles "b" then "a", "b" is found at 1, the search
    // resumes at 2 and "a" is found at 3.
    qsizetype at = 0;
    for (const QString& n : needles) {
        const qsizetype found = text.indexOf(n, at);
        // The failure names the needle, the position searched from and the whole text, so a
        // misordered run can be read from the log alone.
        if (found < 0)
            return ::testing::AssertionFailure()
                   << "\"" << n.toStdString() << "\" missing after position " << at << " in:\n"
                   << text.toStdString();
        at = found + n.size();
    }
    return ::testing::AssertionSuccess();
}

// Fixture over the year test base. Every test gets both list definitions in place, plus helpers
// that fill the c_scol header row and Recap2, build a configured control, and read a PDF back
// through pdffonts and pdftotext when those tools are installed.
class Report : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        // The base setup runs first, because writeDefinition writes through the base fixture's
        // writeFile.
        YearTest::SetUp();
        writeDefinition(QStringLiteral("FList1.RPT"), frenchList);
        writeDefinition(QStringLiteral("FList1_A.RPT"), arabicList);
    }

    // QByteArray built from a const char* stops at the first zero byte, so only plain text goes
    // through here. The binary definition in AFailedRunSaysWhyAndPrintsNothing calls writeFile
    // directly with an explicit length.
    void writeDefinition(const QString& name, const char* text) { writeFile(name, QByteArray(text)); }

    void setHeader(const QStringList& values)
    {
        // The table is emptied first, so c_scol holds exactly the one row inserted below. An
        // ASSERT in this void helper returns from the helper only; the calling test carries on,
        // already marked failed.
        ASSERT_TRUE(db().execute(QStringLiteral("DELETE FROM c_scol")).ok());
        QStringList names, marks;
        // Columns are named by position. Three values give "INSERT INTO c_scol (ch1,ch2,ch3)
        // VALUES (?,?,?)", and columns past the list are not written by the insert.
        for (int i = 0; i < values.size(); ++i) {
            names.append(QStringLiteral("ch") + QString::number(i + 1));
            marks.append(QStringLiteral("?"));
        }
        // Values are bound as parameters rather than spliced into the SQL, so quotes, ampersands
        // and brackets in a header reach the table as typed.
        QVariantList params;
        for (const QString& v : values)
            params.append(v);
        ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO c_scol (") + names.join(QLatin1Char(',')) +
                                     QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) +
                                     QLatin1Char(')'),
                                 params)
                        .ok());
    }

    // Only c1, obs1 and Obs4 are written here. Tests that need obs2, obs5 or C2 set them with
    // their own SQL.
    void addRecap(int c1, const QString& obs1, const QString& obs4)
    {
        ASSERT_TRUE(
            db().execute(QStringLiteral("INSERT INTO Recap2 (c1, obs1, Obs4) VALUES (?, ?, ?)"), {c1, obs1, obs4})
                .ok());
    }

    // The report path joins the program folder and the file with a backslash. Data file 0 is the
    // fixture's year file and the workspace comes from the same etat. An empty formula selects
    // nothing out, and the default destination is the window, which ReportCapture records per run.
    ReportControl control(const QString& file, const QString& formula = QString(),
                          ReportDestination destination = ReportDestination::Window)
    {
        ReportControl r;
        r.setReportFileName(programFolder() + QLatin1Char('\\') + file);
        r.setDataFiles(0, etat().fichier_annee);
        r.setWorkspace(etat().espace);
        r.setSelectionFormula(formula);
        r.setDestination(destination);
        return r;
    }

    // The rows a run printed, each row's cells joined by "|".
    static QStringList printedRows(const ReportData& data)
    {
        QStringList rows;
        for (const QStringList& r : data.rows)
            rows.append(r.join(QLatin1Char('|')));
        return rows;
    }

    // Every font of the PDF is in it, so that it prints alike anywhere.
    static void expectFontsEmbedded(const QString& pdf)
    {
        // When pdffonts is not on the PATH the check returns at once, so the calling test still
        // passes on a machine without the tool.
        const QString fonts = QStandardPaths::findExecutable(QStringLiteral("pdffonts"));
        if (fonts.isEmpty())
            return;
        QProcess p;
        p.start(fonts, {pdf});
        p.waitForFinished(30000);
        const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
        int listed = 0;
        // The first two output lines are the column headings and the dashes under them. Each later
        // non-blank line is one font, and it must contain " yes ".
        for (const QString& line : lines.mid(2)) {
            if (line.trimmed().isEmpty())
                continue;
            ++listed;
            EXPECT_TRUE(line.contains(QStringLiteral(" yes "))) << "font not embedded: " << line.toStdString();
        }
        // At least one font must be listed, so an empty or failed pdffonts run cannot pass by
        // listing nothing.
        EXPECT_GT(listed, 0);
    }

    // The text of a PDF as pdftotext gives it; empty when the tool is missing.
    static QString pdfText(const QString& pdf)
    {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (tool.isEmpty())
            return {};
        QProcess p;
        // -layout keeps each printed line's text together in page order. "-enc UTF-8" fixes the
        // output encoding, and "-" as output file sends the text to standard output.
        p.start(tool, {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                       QStringLiteral("-")});
        p.waitForFinished(30000);
        // The text goes through readable, so Arabic compares with the stored strings. Callers skip
        // their test when this returns empty, which happens both when the tool is missing and when
        // it prints nothing.
        return readable(QString::fromUtf8(p.readAllStandardOutput()));
    }
};

TEST_F(Report, DamagedDefinitionsAreRefusedWithTheLineAtFault)
{
    // A valid template section appended to most cases, so each definition below carries only the
    // one fault under test.
    const QString tail = QStringLiteral("\n[template]\n<p>{{ch1}}</p>\n");
    // Each case pairs a damaged definition with a phrase its refusal must contain. Where a line is
    // named, lines count from 1. Case matters: "[words q]" and "[words Q]" are refused as one
    // repeated section, and a field with both a format and words is refused even when the two
    // spellings differ in case.
    const struct {
        QString text;
        QString says;
    } cases[] = {
        {QStringLiteral("[page]\nsize = A4\n"), QStringLiteral("section [template] absente")},
        {QStringLiteral("[page]\nsize = B17\n") + tail, QStringLiteral("ligne 2 : taille de page inconnue B17")},
        {QStringLiteral("[page]\nmargins = 10 10\n") + tail, QStringLiteral("ligne 2 : marges")},
        {QStringLiteral("[page]\nmargins = 100\n") + tail, QStringLiteral("les marges ne laissent pas de place")},
        {QStringLiteral("[page]\ndirection = up\n") + tail, QStringLiteral("direction up")},
        {QStringLiteral("[page]\nfont-size = huge\n") + tail, QStringLiteral("taille de police huge")},
        {QStringLiteral("[page]\ncolour = red\n") + tail, QStringLiteral("clé inconnue colour")},
        {QStringLiteral("[page]\nsize = A4\nsize = A5\n") + tail, QStringLiteral("ligne 3 : clé répétée size")},
        {QStringLiteral("size = A4\n") + tail, QStringLiteral("ligne 1 : texte hors de toute section")},
        {QStringLiteral("[pages]\n") + tail, QStringLiteral("section inconnue [pages]")},
        {QStringLiteral("[data]\nrows = EFFECTIF;\n") + tail, QStringLiteral("nom de table incorrect")},
        {QStringLiteral("[data]\nrows = EFFECTIF\nsort = nom upward\n") + tail, QStringLiteral("tri incorrect")},
        {QStringLiteral("[data]\nsort = nom\n") + tail, QStringLiteral("un tri sans lignes")},
        {QStringLiteral("[page]\nsize A4\n") + tail, QStringLiteral("\"clé = valeur\" attendu")},
        {QStringLiteral("[template]\n{{#rows}}<p>{{nom}}</p>\n"),
         QStringLiteral("ligne 2 : {{#rows}} sans {{/rows}}")},
        {QStringLiteral("[template]\n<p>{{{ch1}}}</p>\n"), QStringLiteral("champ sans échappement")},
        {QStringLiteral("[template]\n<p>{{& ch1}}</p>\n"), QStringLiteral("champ sans échappement")},
        {QStringLiteral("[template]\n\n"), QStringLiteral("modèle vide")},
        {QStringLiteral(
             "[template]\n<table>{{#rows}}<tr><td>a</td>\n{{#c1}}<td>b</td>{{/c1}}</tr>{{/rows}}</table>\n"),
         QStringLiteral("ligne 3 : une section {{#...}} coupe une ligne de tableau")},
        // Formats, words, fields of fields and groups.
        {QStringLiteral("[format]\nq = abc\n") + tail, QStringLiteral("format inconnu abc")},
        {QStringLiteral("[format]\nsum.ech1 = tick\n") + tail,
         QStringLiteral("un total se formate comme un nombre")},
        {QStringLiteral("[format]\nsum. = ###\n") + tail, QStringLiteral("nom de champ incorrect")},
        {QStringLiteral("[words]\n1 = Externe\n") + tail, QStringLiteral("section inconnue [words]")},
        {QStringLiteral("[words q]\n1 = Externe\n[words Q]\n") + tail,
         QStringLiteral("ligne 3 : section répétée")},
        {QStringLiteral("[words q]\n1 = Externe\n1 = Interne\n") + tail,
         QStringLiteral("ligne 3 : clé répétée 1")},
        {QStringLiteral("[words q]\n1 = Externe\n[format]\nQ = ###\n") + tail,
         QStringLiteral("le champ q a un format et des mots")},
        {QStringLiteral("[fields]\nnom_ar = a_Nom |\n") + tail, QStringLiteral("champs incorrects a_Nom |")},
        {QStringLiteral("[fields]\nrows = a_Nom | nom\n") + tail, QStringLiteral("nom de champ incorrect rows")},
        {QStringLiteral("[data]\ngroup = obs5\n") + tail, QStringLiteral("un regroupement sans lignes")},
        // What fields hold, and totals.
        {QStringLiteral("[holds]\nch6 = text\n") + tail, QStringLiteral("ligne 2 : contenu inconnu text")},
        {QStringLiteral("[holds]\nch6 = amount 12\n") + tail, QStringLiteral("contenu inconnu amount 12")},
        {QStringLiteral("[holds]\nch6 = colour\n") + tail, QStringLiteral("contenu inconnu colour")},
        {QStringLiteral("[holds]\nch 6 = date\n") + tail, QStringLiteral("nom de champ incorrect ch 6")},
        {QStringLiteral("[totals]\nch7 = ch6 + \n") + tail, QStringLiteral("total incorrect ch6 +")},
        {QStringLiteral("[totals]\nsum. = Obs4\n") + tail, QStringLiteral("nom de champ incorrect sum.")},
        {QStringLiteral("[totals]\nnone =\n") + tail, QStringLiteral("ligne 2 : none sans sa raison")},
        {QStringLiteral("[totals]\nnone = un reçu\nch7 = Obs4\n") + tail, QStringLiteral("none et des totaux")},
        {QStringLiteral("[template]\n<table>{{#rows}}<tr height=\"tall\"><td>a</td></tr>{{/rows}}</table>\n"),
         QStringLiteral("height incorrect")},
    };
    // Every case must fail with BadDefinition, and its description must hold both the expected
    // phrase and the file name given to the parser, in brackets.
    for (const auto& c : cases) {
        const Result<ReportDefinition> d = parseReportDefinition(c.text, QStringLiteral("X.RPT"));
        ASSERT_FALSE(d.ok()) << c.text.toStdString();
        EXPECT_EQ(d.error().number, rpterr::BadDefinition);
        EXPECT_TRUE(d.error().description.contains(c.says))
            << c.text.toStdString() << " -> " << d.error().description.toStdString();
        EXPECT_TRUE(d.error().description.contains(QStringLiteral("(X.RPT)")));
    }

    // The fixture's French list loads. The four margins are kept in the order written, the table
    // is named, and there are two sort keys, only the first marked desc. The template text starts
    // with the line after [template].
    const Result<ReportDefinition> d = loadReportDefinition(path(QStringLiteral("FList1.RPT")));
    ASSERT_TRUE(d.ok()) << d.error().description.toStdString();
    EXPECT_EQ(d.value().marginsMm, QMarginsF(20, 15, 20, 15));
    EXPECT_EQ(d.value().table, QStringLiteral("EFFECTIF"));
    ASSERT_EQ(d.value().sort.size(), 2);
    EXPECT_TRUE(d.value().sort[0].descending);
    EXPECT_FALSE(d.value().sort[1].descending);
    EXPECT_TRUE(d.value().htmlTemplate.startsWith(QStringLiteral("<html><body>")));
}

TEST(ReportRows, GiveBackEveryCellAsStoredThoughRepeatsAreKeptOnce)
{
    // A field that repeats (a date, a group), one that never does (a row
    // number), long and empty cells, Arabic.
    ReportRows rows(4);
    QList<QStringList> added;
    // 6000 rows of four cells each. The first is a date from a cycle of 30, so it repeats; the
    // second is the row number, which never does. The third is empty on every seventh row (r % 7
    // == 0) and Arabic otherwise. The fourth is r % 500 copies of one letter, so it is empty on
    // rows 0, 500, 1000 and so on, and up to 499 characters long.
    for (int r = 0; r < 6000; ++r) {
        added.append({u"%1/09/2023"_s.arg(1 + r % 30), QString::number(r), r % 7 == 0 ? QString() : u"بن علي"_s,
                      QString(r % 500, QChar(u'a' + r % 26))});
        rows.append(added.last());
    }
    ASSERT_EQ(rows.size(), added.size());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        // Whatever the rows store internally for repeats, each row must come back equal to what
        // was appended, and text(r, 3) must give the same long cell.
        ASSERT_EQ(rows.at(r), added.at(r)) << r;
        EXPECT_EQ(rows.text(r, 3), added.at(r).at(3));
    }
    // Out of range in the row (6000 of 0..5999) or in the column (4 of 0..3), text gives an empty
    // string rather than failing.
    EXPECT_EQ(rows.text(6000, 0), QString());
    EXPECT_EQ(rows.text(0, 4), QString());
}

TEST_F(Report, ListsTheKeptRowsSortedAndFormattedUnderTheHeader)
{
    // Five pupils over two classes. RADIE is given an exit date and AUTRE is in class b, so the
    // formula below should keep only the three class-a pupils still present.
    const qint32 a = addClass(QStringLiteral("1AP"));
    const qint32 b = addClass(QStringLiteral("2AP"));
    const qint32 benali = addPupil(a, QStringLiteral("BENALI"), QStringLiteral("Omar"));
    addPupil(a, QStringLiteral("ZEROUAL"), QStringLiteral("Nadia"));
    addPupil(a, QStringLiteral("BENALI"), QStringLiteral("Adam"));
    addPupil(a, QStringLiteral("RADIE"), QStringLiteral("Sami"), QStringLiteral("12/01/2024"));
    addPupil(b, QStringLiteral("AUTRE"), QStringLiteral("Classe"));
    // 150050 cents is 1500.50, which the pattern "### ###.00" prints as "1 500.50". Only Omar has
    // a payment.
    addPayment(benali, Money::fromCents(150050));
    setHeader({QStringLiteral("(Alger Centre)"), QStringLiteral("École Les Oliviers"), QStringLiteral("-"),
               QStringLiteral("Année : 2023_2024"), QStringLiteral("Liste  abrégée")});

    ReportCapture capture;
    // The formula spells the table "Effectif" and "effectif" and the field "CLASSE", so the
    // selection must match table and field names without regard to case. The class number is
    // spliced in as text.
    ReportControl r =
        control(QStringLiteral("FList1.RPT"), QStringLiteral("{Effectif.CLASSE} = ") + QString::number(a) +
                                                  QStringLiteral(" and {effectif.sortie} = '-'"));
    ASSERT_TRUE(r.run().ok());
    ASSERT_EQ(capture.count(), 1);
    const auto report = capture.last();
    EXPECT_EQ(capture.runs().first().destination, ReportDestination::Window);

    const ReportData& data = report->data();
    // Header lookups ignore case too: "CH2" reads ch2. ch6 was never written by setHeader and
    // reads empty.
    EXPECT_EQ(data.headerText(QStringLiteral("CH2")), QStringLiteral("École Les Oliviers"));
    EXPECT_EQ(data.headerText(QStringLiteral("ch6")), QString());
    ASSERT_EQ(data.rows.size(), 3);
    // nom descending, then prenom ascending.
    EXPECT_EQ(data.text(0, QStringLiteral("nom")), QStringLiteral("ZEROUAL"));
    EXPECT_EQ(data.text(1, QStringLiteral("prenom")), QStringLiteral("Adam"));
    EXPECT_EQ(data.text(2, QStringLiteral("prenom")), QStringLiteral("Omar"));
    EXPECT_EQ(data.text(2, QStringLiteral("Total_Versem")), QStringLiteral("1 500.50"));

    const QString text = report->text();
    // "Liste  abrégée" was stored with two spaces and is expected with one, since the HTML layout
    // collapses runs of blanks. Cells of one row come out on separate lines, hence "BENALI\nAdam".
    EXPECT_TRUE(inOrder(text, {QStringLiteral("(Alger Centre)"), QStringLiteral("École Les Oliviers"),
                               QStringLiteral("Année : 2023_2024"), QStringLiteral("Liste abrégée"),
                               QStringLiteral("N°"), QStringLiteral("ZEROUAL"), QStringLiteral("BENALI\nAdam"),
                               QStringLiteral("BENALI\nOmar\n1 500.50"), QStringLiteral("Total : 3")}));
    // The rows left out by the formula must be nowhere in the printed text.
    EXPECT_FALSE(text.contains(QStringLiteral("RADIE")));
    EXPECT_FALSE(text.contains(QStringLiteral("AUTRE")));
    EXPECT_EQ(report->pageCount(), 1);
}

TEST_F(Report, TextsWithQuotesBracketsAndAmpersandsPrintAsTyped)
{
    // The header holds markup, quotes, an entity and a template tag. All must print exactly as
    // typed: the value is escaped into the page and is not expanded again as template, so {{ch2}}
    // stays literal.
    const QString typed = QStringLiteral("<b>\"Tom\" & 'Jerry'</b> &amp; {{ch2}}");
    setHeader({typed, QStringLiteral("l'école")});
    addRecap(1, QStringLiteral("a<i>b</i>&c"), QStringLiteral("<script>"));
    ReportCapture capture;
    // The Arabic list is used because it prints ch1, and its page is right to left, which is why
    // the text is passed through readable.
    ASSERT_TRUE(control(QStringLiteral("FList1_A.RPT")).run().ok());
    // The page runs right to left: marks keep the digits in order.
    const QString text = readable(capture.last()->text());
    EXPECT_TRUE(text.contains(typed)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("l'école")));
    EXPECT_TRUE(text.contains(QStringLiteral("a<i>b</i>&c")));
    EXPECT_TRUE(text.contains(QStringLiteral("<script>")));
}

TEST_F(Report, Recap2RowsComeInTheOrderTheyWereAdded)
{
    // Without a sort key the rows must keep their insertion order; sorted by obs1, AMINE would
    // have come first.
    setHeader({QStringLiteral("(R)")});
    for (const char* name : {"ZOUHIR", "AMINE", "MOURAD", "BACHIR"})
        addRecap(0, QString::fromLatin1(name), QString());
    ReportCapture capture;
    ASSERT_TRUE(control(QStringLiteral("FList1_A.RPT")).run().ok());
    // obs1 is looked up as "OBS1", once more relying on field names that ignore case.
    const ReportData& data = capture.last()->data();
    QStringList names;
    for (int i = 0; i < data.rows.size(); ++i)
        names.append(data.text(i, QStringLiteral("OBS1")));
    EXPECT_EQ(names, (QStringList{QStringLiteral("ZOUHIR"), QStringLiteral("AMINE"), QStringLiteral("MOURAD"),
                                  QStringLiteral("BACHIR")}));
}

TEST_F(Report, AnEmptyFieldLeavesOutItsSection)
{
    // {{#ch7}} prints its body only when ch7 is set and {{^ch7}} only when it is not. Inside rows,
    // {{#obs2}} decides per row, and inside its own section {{obs2}} prints that row's value.
    writeDefinition(QStringLiteral("Notes.RPT"),
                    "[data]\nrows = Recap2\n[template]\n"
                    "<p>{{#ch7}}Note : {{ch7}}{{/ch7}}{{^ch7}}Sans note{{/ch7}}</p>\n"
                    "{{#rows}}<p>{{obs1}}{{#obs2}} ({{obs2}}){{/obs2}}</p>{{/rows}}\n");
    addRecap(1, QStringLiteral("AMINE"), QString());
    ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Recap2 (obs1, obs2) VALUES ('BACHIR', 'radié')")).ok());
    ReportCapture capture;
    // Each pass rewrites the header and runs again; capture.last() is the run just made. AMINE has
    // no obs2, BACHIR has 'radié', so the row lines stay the same across passes and only the first
    // line changes.
    for (const QString& note : {QString(), QStringLiteral("à revoir")}) {
        setHeader({QStringLiteral("(R)"), QString(), QString(), QString(), QString(), QString(), note});
        ASSERT_TRUE(control(QStringLiteral("Notes.RPT")).run().ok());
        EXPECT_EQ(capture.last()->text().trimmed(),
                  (note.isEmpty() ? QStringLiteral("Sans note") : QStringLiteral("Note : à revoir")) +
                      QStringLiteral("\nAMINE\nBACHIR (radié)"));
    }
}

TEST_F(Report, ASectionIsFalseOnNothingBlankOrZero)
{
    writeDefinition(
        QStringLiteral("Marques.RPT"),
        "[data]\nrows = Recap2\n[template]\n"
        "<p>{{#ch7}}oui{{/ch7}}{{^ch7}}non{{/ch7}}</p>\n"
        "{{#rows}}<p>{{obs1}} {{#c1}}payé{{/c1}}{{^c1}}-{{/c1}} {{#obs2}}noté{{/obs2}}</p>{{/rows}}\n");
    // The instalment marks: 1 paid, 0 not, Null never set; a text that is zero is no mark either.
    ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Recap2 (obs1, c1, obs2) VALUES ('A', 1, '0.00'), "
                                            "('B', 0, '1'), ('C', NULL, ' '), ('D', 2, '-')"))
                    .ok());
    // Blank, spaces, "0" and " 0.00 " make the ch7 section false. "-", "12" and "0 ans" make it
    // true, since only a plain zero or blanks count as unset.
    const struct {
        QString ch7;
        QString shows;
    } cases[] = {
        {QString(), QStringLiteral("non")},
        {QStringLiteral("   "), QStringLiteral("non")},
        {QStringLiteral("0"), QStringLiteral("non")},
        {QStringLiteral(" 0.00 "), QStringLiteral("non")},
        {QStringLiteral("-"), QStringLiteral("oui")},
        {QStringLiteral("12"), QStringLiteral("oui")},
        {QStringLiteral("0 ans"), QStringLiteral("oui")},
    };
    ReportCapture capture;
    for (const auto& c : cases) {
        // The header is rewritten before each run, so ch7 is the only header value that changes
        // between runs.
        setHeader({QStringLiteral("(R)"), QString(), QString(), QString(), QString(), QString(), c.ch7});
        ASSERT_TRUE(control(QStringLiteral("Marques.RPT")).run().ok());
        EXPECT_EQ(capture.last()->text().trimmed(),
                  c.shows + QStringLiteral("\nA payé \nB - noté\nC - \nD payé noté"))
            << "ch7 = \"" << c.ch7.toStdString() << "\"";
    }
}

// The rule the cases pin down: trimmed of blanks, text is unset when it is empty, or when it is an
// optional minus, possibly followed by blanks, then zeros with at most one point ("0.", ".0", " -
// 0.00 "). A comma, a non-breaking space, an Arabic-Indic digit, a second point or sign, or any
// nonzero digit makes it set.
TEST(ReportData, OnlyBlankOrAPlainZeroIsNotSet)
{
    const struct {
        const char16_t* text;
        bool set;
    } cases[] = {
        {u"", false},    {u" \t\r\n", false}, {u"0", false},      {u"-0", false},  {u" - 0.00 ", false},
        {u"0.", false},  {u".0", false},      {u"00.000", false}, {u"-", true},    {u".", true},
        {u"- ", true},   {u"0.0.0", true},    {u"0 0", true},     {u"--0", true},  {u"0 ans", true},
        {u"0,00", true}, {u"0\u00a0", true},  {u"\u0660", true},  {u"0.01", true}, {u"-2", true},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(isSetText(text), c.set) << '"' << text.toStdString() << '"';
    }
}

TEST_F(Report, FieldsPrintAsTheirPatternOrTheirWordsSay)
{
    // The detail definition exercises each way a field prints. tick marks, two date patterns, a
    // money pattern, words with a "*" catch-all for sexe, a field that takes the first set of
    // a_Nom and nom, and a field that is only another name for sortie.
    writeDefinition(QStringLiteral("Detail.RPT"), R"([data]
rows = EFFECTIF
sort = nom_affiche
[format]
ech1 = tick
ech2 = tick
naiss = yyyy/mm/dd
sortie = dd/mm/yyyy
sortie_vue = dd/mm/yyyy
entree = dd/mm/yyyy
total_versem = ### ###.00
[words q]
1 = Externe
2 = 1/2 Pens.
3 = Interne
[words sexe]
1 = M
* = F
[fields]
nom_affiche = a_Nom | nom
sortie_vue = sortie
[template]
<table border="1">{{#rows}}<tr><td>{{nom_affiche}}</td><td>{{ech1}}</td><td>{{ech2}}</td><td>{{naiss}}</td>
<td>{{sortie}}</td><td>{{sortie_vue}}</td><td>{{entree}}</td><td>{{q}}</td><td>{{sexe}}</td><td><b>{{total_versem}}</b></td></tr>{{/rows}}
</table>
)");
    // Arabic words for q, sorted by nom, with the same a_Nom-or-nom field under another name.
    writeDefinition(QStringLiteral("Detail_A.RPT"), R"([page]
direction = rtl
font = Noto Naskh Arabic
[data]
rows = EFFECTIF
sort = nom
[words q]
1 = خارجي
2 = نصف داخلي
3 = داخلي
[fields]
nom_ar = a_Nom | nom
[template]
<table>{{#rows}}<tr><td>{{nom_ar}}</td><td>{{q}}</td></tr>{{/rows}}</table>
)");
    const qint32 a = addClass(QStringLiteral("1AP"));
    // Stored values come in mixed forms: exit and entry dates written as "dd/mm/yyyy",
    // "yyyy/mm/dd", "yyyy-mm-dd" and with a time, a missing Arabic name as "-", blanks or Null, q
    // values with and without a word (7 has none), and sexe 0, 1 and 2.
    const struct {
        QString nom;
        QVariant aNom, ech1, ech2;
        QString naiss, sortie, entree;
        int q, sexe;
        double total;
    } pupils[] = {
        {QStringLiteral("BENALI"), QStringLiteral("ALPHA"), 1, 0, QStringLiteral("05/03/2015"),
         QStringLiteral("-"), QStringLiteral("15/09/2023"), 1, 1, 1500.5},
        // A missing Arabic name is "-", blank or Null: the Latin one prints.
        {QStringLiteral("CHERIF"), QStringLiteral("-"), QVariant(), 1, QStringLiteral("-"),
         QStringLiteral("2024/01/12"), QStringLiteral("2023-09-15"), 3, 2, 2000.25},
        {QStringLiteral("ZEROUAL"), QStringLiteral("   "), 1, 1, QStringLiteral("29/02/2016"), QStringLiteral("-"),
         QStringLiteral("15/09/2023"), 7, 0, 0.1},
        {QStringLiteral("DUPONT"), QVariant(), 0, 0, QStringLiteral("01/01/2015"), QStringLiteral("-"),
         QStringLiteral("2023-09-01T00:00:00"), 2, 1, 12},
    };
    for (const auto& p : pupils) {
        const qint32 n = addPupil(a, p.nom);
        // addPupil sets only the name, so each pupil's other columns are filled here, keyed on the
        // number it returned.
        ASSERT_TRUE(db().execute(QStringLiteral("UPDATE EFFECTIF SET a_Nom = ?, ech1 = ?, ech2 = ?, naiss = ?, "
                                                "sortie = ?, entree = ?, q = ?, sexe = ?, total_versem = ? "
                                                "WHERE Num = ?"),
                                 {p.aNom, p.ech1, p.ech2, p.naiss, p.sortie, p.entree, p.q, p.sexe, p.total, n})
                        .ok());
    }
    ReportCapture capture;
    ASSERT_TRUE(control(QStringLiteral("Detail.RPT")).run().ok());
    const ReportData& data = capture.last()->data();
    const QStringList fields = {QStringLiteral("nom_affiche"), QStringLiteral("ech1"),
                                QStringLiteral("ech2"),        QStringLiteral("naiss"),
                                QStringLiteral("sortie"),      QStringLiteral("sortie_vue"),
                                QStringLiteral("entree"),      QStringLiteral("q"),
                                QStringLiteral("sexe"),        QStringLiteral("total_versem")};
    // A field of one field of its own prints nothing for an exit date "-".
    const QStringList expected = {
        QStringLiteral("ALPHA|✓||2015/03/05|-||15/09/2023|Externe|M|1 500.50"),
        QStringLiteral("CHERIF||✓|-|12/01/2024|12/01/2024|15/09/2023|Interne|F|2 000.25"),
        QStringLiteral("DUPONT|||2015/01/01|-||01/09/2023|1/2 Pens.|M|12.00"),
        QStringLiteral("ZEROUAL|✓|✓|2016/02/29|-||15/09/2023|7|F|.10"),
    };
    QStringList printed;
    for (int r = 0; r < data.rows.size(); ++r) {
        QStringList cells;
        for (const QString& f : fields)
            cells.append(data.text(r, f).trimmed());
        printed.append(cells.join(QLatin1Char('|')));
    }
    EXPECT_EQ(printed, expected);
    // Markup in a cell is laid out, not printed.
    EXPECT_TRUE(capture.last()->text().contains(QStringLiteral("\n1 500.50\n")));
    EXPECT_FALSE(capture.last()->text().contains(QStringLiteral("<b>")));

    ASSERT_TRUE(control(QStringLiteral("Detail_A.RPT")).run().ok());
    // Rows sorted on nom: BENALI (q 1), CHERIF (q 3), DUPONT (q 2). The lookup as "Q" again relies
    // on field names that ignore case.
    EXPECT_EQ(capture.last()->data().text(0, QStringLiteral("q")), QStringLiteral("خارجي"));
    EXPECT_EQ(capture.last()->data().text(1, QStringLiteral("Q")), QStringLiteral("داخلي"));
    EXPECT_EQ(capture.last()->data().text(2, QStringLiteral("q")), QStringLiteral("نصف داخلي"));
    // Cells from left to right: the first cell of the template stands at the right.
    EXPECT_TRUE(readable(capture.last()->text()).startsWith(QStringLiteral("خارجي\nALPHA\nداخلي\nCHERIF\n")))
        << capture.last()->text().toStdString();
}

TEST_F(Report, TotalsAndGroupSumsAreExactHundredths)
{
    // Groups follow obs5. Inside each group {{#c1}} reads the group's c1, so the dashes row, whose
    // c1 is 0, prints no group at all. {{row_count}} and {{sum.Obs4}} are per group inside
    // {{#groups}} and over every row outside it.
    writeDefinition(QStringLiteral("Livre.RPT"), R"([data]
rows = Recap2
group = obs5
[format]
sum.Obs4 = ### ###.00
[template]
<table border="1">
<thead><tr><th>N°</th><th>Nom</th><th>Montant</th></tr></thead>
{{#groups}}{{#c1}}
<tr><td colspan="3">{{obs5}}</td></tr>
{{#rows}}<tr><td>{{c1}}</td><td>{{obs1}}</td><td align="right">{{Obs4}}</td></tr>{{/rows}}
<tr><td colspan="2">{{row_count}} versements</td><td align="right">{{sum.Obs4}}</td></tr>
{{/c1}}{{/groups}}
<tr><td colspan="2">Total</td><td align="right">{{sum.Obs4}}</td></tr>
</table>
)");
    // The book's list: fees of the year, a line of dashes, then the advances.
    const QString dashes = QStringLiteral("--------");
    // Amounts are stored as text. Sums traced: 1500.00 + 250.10 = 1750.10 and 100.20 + 0.10 =
    // 100.30, with a grand total of 1850.40. The dashes row adds nothing, since the grand total
    // equals the two group sums.
    const struct {
        int c1;
        QString name, amount, year;
    } rows[] = {
        {1, QStringLiteral("BENALI"), QStringLiteral("1 500.00"), QStringLiteral("Année act.")},
        {2, QStringLiteral("DUPONT"), QStringLiteral("250.10"), QStringLiteral("Année act.")},
        {0, dashes, dashes, dashes},
        {3, QStringLiteral("ZEROUAL"), QStringLiteral("100.20"), QStringLiteral("2024_2025")},
        {4, QStringLiteral("AMINE"), QStringLiteral("0.10"), QStringLiteral("2024_2025")},
    };
    for (const auto& r : rows)
        ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Recap2 (c1, obs1, Obs4, obs5) VALUES (?, ?, ?, ?)"),
                                 {r.c1, r.name, r.amount, r.year})
                        .ok());
    ReportCapture capture;
    ASSERT_TRUE(control(QStringLiteral("Livre.RPT")).run().ok());
    // The whole text is compared, so nothing else may print, and in particular no line for the
    // dashes group.
    EXPECT_EQ(capture.last()->text(), QStringLiteral("N°\nNom\nMontant\n"
                                                     "Année act.\n1\nBENALI\n1 500.00\n2\nDUPONT\n250.10\n"
                                                     "2 versements\n1 750.10\n"
                                                     "2024_2025\n3\nZEROUAL\n100.20\n4\nAMINE\n0.10\n"
                                                     "2 versements\n100.30\n"
                                                     "Total\n1 850.40"));

    // Stored amounts add in hundredths: 0.10 + 0.20 is 0.3, not 0.30000000000000004.
    writeDefinition(QStringLiteral("Recus.RPT"), R"([data]
rows = Frais_Scol
sort = Num_recu
[format]
Date = dd/mm/yyyy
[template]
<table>{{#rows}}<tr><td>{{Num_recu}}</td><td>{{Date}}</td><td>{{montant}}</td></tr>{{/rows}}</table>
<p>Total : {{sum.montant}}</p>
)");
    const qint32 eleve = addPupil(addClass(QStringLiteral("1AP")), QStringLiteral("BENALI"));
    // Two payments of 10 and 20 cents, listed by receipt number with no format on montant. The
    // amounts print as "0.1" and "0.2", and the sum must read "0.3" exactly.
    addPayment(eleve, Money::fromCents(10));
    addPayment(eleve, Money::fromCents(20));
    ASSERT_TRUE(control(QStringLiteral("Recus.RPT")).run().ok());
    EXPECT_EQ(capture.last()->text(), QStringLiteral("1\n02/10/2023\n0.1\n2\n02/10/2023\n0.2\nTotal : 0.3"));
}

TEST_F(Report, AFailedRunSaysWhyAndPrintsNothing)
{
    // Each definition below reads correctly but names something the data does not have: a header
    // field past those known, a row or total field missing from Recap2, a sort, format, words or
    // group field missing from its table, a table absent from the file, or a field name that
    // duplicates one of the table's. Some nest sections where the run refuses them.
    writeDefinition(QStringLiteral("Inconnu.RPT"), "[template]\n<p>{{ch1}} {{ch21}}</p>\n");
    writeDefinition(QStringLiteral("LigneInconnue.RPT"),
                    "[data]\nrows = Recap2\n[template]\n{{#rows}}<p>{{obs9}}</p>{{/rows}}\n");
    writeDefinition(QStringLiteral("TriInconnu.RPT"),
                    "[data]\nrows = Agents\nsort = salaire\n[template]\n<p>-</p>\n");
    writeDefinition(QStringLiteral("FormatInconnu.RPT"),
                    "[data]\nrows = Agents\n[format]\nsalaire = ###\n[template]\n<p>-</p>\n");
    writeDefinition(QStringLiteral("TableAbsente.RPT"), "[data]\nrows = Eleves\n[template]\n<p>-</p>\n");
    writeDefinition(QStringLiteral("SansLignes.RPT"), "[template]\n<p>{{ch1}}</p>\n");
    writeDefinition(QStringLiteral("Abime.RPT"), "[page]\nsize = A4\n<p>{{ch1}}</p>\n");
    writeFile(QStringLiteral("Binaire.RPT"), QByteArray("[template]\n\xff\xfe\x00", 13));
    writeDefinition(QStringLiteral("TotalInconnu.RPT"),
                    "[data]\nrows = Recap2\n[template]\n<p>{{sum.obs9}} {{sum.ch1}}</p>\n");
    writeDefinition(QStringLiteral("LignesDansLignes.RPT"),
                    "[data]\nrows = Recap2\n[template]\n{{#rows}}{{#rows}}<p>x</p>{{/rows}}{{/rows}}\n");
    writeDefinition(QStringLiteral("SansGroupe.RPT"),
                    "[data]\nrows = Recap2\n[template]\n{{#groups}}<p>{{obs1}}</p>{{/groups}}\n");
    writeDefinition(QStringLiteral("GroupeInconnu.RPT"),
                    "[data]\nrows = Recap2\ngroup = classe\n[template]\n<p>-</p>\n");
    writeDefinition(QStringLiteral("MotsInconnus.RPT"),
                    "[data]\nrows = Agents\n[words statut]\n0 = Enseignant\n[template]\n<p>-</p>\n");
    writeDefinition(QStringLiteral("ChampsInconnus.RPT"),
                    "[data]\nrows = EFFECTIF\n[fields]\nnom_ar = a_nom | nom_latin\n[template]\n<p>-</p>\n");
    writeDefinition(QStringLiteral("ChampsEnDouble.RPT"),
                    "[data]\nrows = EFFECTIF\n[fields]\nprenom = a_prenom | prenom\n[template]\n<p>-</p>\n");

    // Each case gives a file, an optional formula, the error number expected and a phrase the
    // message box must hold. Unknown fields are found even when the table has no rows, and several
    // unknown totals are named together in one message, ch1 before obs9.
    const struct {
        QString file;
        QString formula;
        int number;
        QString says;
    } cases[] = {
        {QStringLiteral("Absent.RPT"), QString(), rpterr::FileNotFound,
         QStringLiteral("introuvable : Absent.RPT")},
        {QStringLiteral("Abime.RPT"), QString(), rpterr::BadDefinition, QStringLiteral("ligne 3")},
        {QStringLiteral("Binaire.RPT"), QString(), rpterr::BadDefinition, QStringLiteral("UTF-8")},
        {QStringLiteral("Inconnu.RPT"), QString(), rpterr::UnknownField, QStringLiteral("champ inconnu {{ch21}}")},
        // Found even when Recap2 holds no row to print.
        {QStringLiteral("LigneInconnue.RPT"), QString(), rpterr::UnknownField, QStringLiteral("{{obs9}}")},
        {QStringLiteral("TriInconnu.RPT"), QString(), rpterr::UnknownField,
         QStringLiteral("champ inconnu salaire")},
        {QStringLiteral("FormatInconnu.RPT"), QString(), rpterr::UnknownField,
         QStringLiteral("champ inconnu salaire")},
        {QStringLiteral("TableAbsente.RPT"), QString(), rpterr::DataFile, QStringLiteral("Eleves est absente")},
        {QStringLiteral("SansLignes.RPT"), QStringLiteral("{Agents.num} = 2"), rpterr::BadFormula,
         QStringLiteral("ne liste aucune table")},
        {QStringLiteral("FList1.RPT"), QStringLiteral("{Effectif.CLASSE} = "), rpterr::BadFormula,
         QStringLiteral("valeur attendue")},
        {QStringLiteral("FList1.RPT"), QStringLiteral("{Effectif.salaire} > 0"), rpterr::UnknownField,
         QStringLiteral("champ inconnu {Effectif.salaire}")},
        {QStringLiteral("TotalInconnu.RPT"), QString(), rpterr::UnknownField,
         QStringLiteral("champ inconnu {{sum.ch1}}, {{sum.obs9}}")},
        {QStringLiteral("LignesDansLignes.RPT"), QString(), rpterr::BadDefinition,
         QStringLiteral("{{#rows}} dans les lignes elles-mêmes")},
        {QStringLiteral("SansGroupe.RPT"), QString(), rpterr::BadDefinition,
         QStringLiteral("{{#groups}} sans regroupement")},
        {QStringLiteral("GroupeInconnu.RPT"), QString(), rpterr::UnknownField,
         QStringLiteral("Regroupement de l'état GroupeInconnu.RPT : champ inconnu classe dans Recap2")},
        {QStringLiteral("MotsInconnus.RPT"), QString(), rpterr::UnknownField,
         QStringLiteral("champ inconnu statut")},
        {QStringLiteral("ChampsInconnus.RPT"), QString(), rpterr::UnknownField,
         QStringLiteral("champ inconnu nom_latin dans EFFECTIF")},
        {QStringLiteral("ChampsEnDouble.RPT"), QString(), rpterr::BadDefinition,
         QStringLiteral("prenom est déjà un champ de EFFECTIF")},
    };
    ReportCapture capture;
    for (const auto& c : cases) {
        // Message boxes are cleared and answered OK before each run, so exactly the one box this
        // failure shows is counted.
        MessageBoxes::reset();
        MessageBoxes::answer(mb::OK);
        const Status s = control(c.file, c.formula).run();
        // The run must fail with the expected number. It must also tell the user once, with a
        // critical box that names the cause and says the report was not printed.
        ASSERT_FALSE(s.ok()) << c.file.toStdString();
        EXPECT_EQ(s.number(), c.number) << c.file.toStdString() << ": " << s.description().toStdString();
        ASSERT_EQ(MessageBoxes::shown().size(), 1) << c.file.toStdString();
        const testsupport::ShownBox& box = MessageBoxes::shown().first();
        EXPECT_EQ(box.title, QStringLiteral("Velmora"));
        EXPECT_EQ(box.icon, mb::Critical);
        EXPECT_TRUE(box.text.contains(c.says)) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(QStringLiteral("n'a pas été imprimé"))) << box.text.toStdString();
    }
    // Across every failing case, ReportCapture saw no report, so a failure never reaches a
    // destination.
    EXPECT_EQ(capture.count(), 0);

    // No data file, no workspace: said too.
    ReportControl r;
    r.setReportFileName(QStringLiteral("FList1.RPT"));
    MessageBoxes::answer(mb::OK);
    EXPECT_EQ(r.run().number(), rpterr::DataFile);
}

TEST_F(Report, TheReportFileIsFoundWithoutRegardToCase)
{
    // The definition on disk is renamed to all lower case while the tests keep asking for
    // "FList1.RPT".
    ASSERT_TRUE(QFile::rename(path(QStringLiteral("FList1.RPT")), path(QStringLiteral("flist1.rpt"))));
    setHeader({QStringLiteral("(R)")});
    ReportCapture capture;
    EXPECT_TRUE(control(QStringLiteral("FList1.RPT")).run().ok());
    ReportControl bare;
    // A bare name with no folder and another mix of case must resolve to the same lower-case file
    // in the program folder.
    bare.setReportFileName(QStringLiteral("FLIST1.Rpt"));
    EXPECT_EQ(bare.resolvedReportFile(), path(QStringLiteral("flist1.rpt")));
    EXPECT_EQ(capture.count(), 1);
}

TEST_F(Report, ALongTableRepeatsItsHeadingsAndNumbersItsPages)
{
    const qint32 a = addClass(QStringLiteral("1AP"));
    // 120 pupils named ELEVE000 to ELEVE119. Sorted on nom descending, ELEVE119 prints first and
    // ELEVE000 last, far more rows than one A4 page holds.
    for (int i = 0; i < 120; ++i)
        addPupil(a, QStringLiteral("ELEVE%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Prénom"));
    setHeader({QStringLiteral("(R)"), QStringLiteral("École")});
    const QString pdf = path(QStringLiteral("liste.pdf"));
    ReportControl r = control(QStringLiteral("FList1.RPT"), QString(), ReportDestination::File);
    r.setPrintFileName(pdf);
    ReportCapture capture;
    ASSERT_TRUE(r.run().ok());
    const auto report = capture.last();
    EXPECT_EQ(capture.runs().first().destination, ReportDestination::File);
    // At least three pages, so a middle page that is neither first nor last is checked too.
    ASSERT_GE(report->pageCount(), 3);

    const QString text = pdfText(pdf);
    if (text.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    // pdftotext separates pages with a form feed. Their number must match the page count of the
    // layout.
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), report->pageCount());
    for (int p = 0; p < pages.size(); ++p) {
        // Every page opens its part of the table with the headings, and ends
        // with its number.
        EXPECT_TRUE(inOrder(pages[p], {QStringLiteral("N°"), QStringLiteral("Nom"), QStringLiteral("Prénom"),
                                       QStringLiteral("Versé"), QStringLiteral("ELEVE"),
                                       QStringLiteral("Page %1 / %2").arg(p + 1).arg(pages.size())}))
            << "page " << p + 1;
    }
    // The sort survives the PDF: ELEVE119 comes before ELEVE000.
    EXPECT_TRUE(inOrder(text, {QStringLiteral("ELEVE119"), QStringLiteral("ELEVE000")}));
    // What follows the table follows its last row.
    EXPECT_TRUE(inOrder(pages.last(), {QStringLiteral("ELEVE000"), QStringLiteral("Total : 120")}));
}

TEST_F(Report, TextAfterATableRunsOnUnderItAndBreaksBetweenLines)
{
    QString paragraphs;
    // Sixty paragraphs numbered 00 to 59 with a fixed width, so "Ligne 05" never matches inside
    // "Ligne 50".
    for (int i = 0; i < 60; ++i)
        paragraphs += QStringLiteral("<p>Ligne %1 de la note.</p>\n").arg(i, 2, 10, QLatin1Char('0'));
    writeDefinition(QStringLiteral("Note.RPT"),
                    (QStringLiteral("[data]\nrows = Recap2\n[template]\n<html><body>\n"
                                    "<table border=\"1\"><thead><tr><th>Nom</th></tr></thead>\n"
                                    "{{#rows}}<tr><td>{{obs1}}</td></tr>{{/rows}}</table>\n") +
                     paragraphs + QStringLiteral("</body></html>\n"))
                        .toUtf8()
                        .constData());
    setHeader({QStringLiteral("(R)")});
    // Fifty listed rows followed by sixty paragraphs, together enough for at least three pages.
    for (int i = 0; i < 50; ++i)
        addRecap(i, QStringLiteral("ELEVE%1").arg(i, 2, 10, QLatin1Char('0')), QString());
    const QString pdf = path(QStringLiteral("note.pdf"));
    ReportControl r = control(QStringLiteral("Note.RPT"), QString(), ReportDestination::File);
    r.setPrintFileName(pdf);
    ReportCapture capture;
    ASSERT_TRUE(r.run().ok());
    const QString text = pdfText(pdf);
    if (text.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), capture.last()->pageCount());
    ASSERT_GE(pages.size(), 3);
    // The note starts on the page of the last row, every line of it once and
    // in order, and no page is left without text.
    const int last = int(std::find_if(pages.begin(), pages.end(),
                                      [](const QString& p) { return p.contains(QStringLiteral("ELEVE49")); }) -
                         pages.begin());
    EXPECT_TRUE(inOrder(pages.value(last), {QStringLiteral("ELEVE49"), QStringLiteral("Ligne 00")}));
    QStringList lines;
    for (int p = 0; p < pages.size(); ++p) {
        EXPECT_TRUE(pages[p].contains(QStringLiteral("ELEVE")) || pages[p].contains(QStringLiteral("Ligne")))
            << "page " << p + 1 << " is empty";
        // Every printed line holding "Ligne" is gathered across pages. Exactly 60 in order means
        // no paragraph was lost, repeated or split at a page break.
        for (const QString& line : pages[p].split(QLatin1Char('\n'))) {
            if (line.contains(QStringLiteral("Ligne")))
                lines.append(line.trimmed());
        }
    }
    ASSERT_EQ(lines.size(), 60) << lines.join(QLatin1Char('\n')).toStdString();
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(lines[i], QStringLiteral("Ligne %1 de la note.").arg(i, 2, 10, QLatin1Char('0')));
}

TEST_F(Report, ALineOfKeptBlanksTooLongForThePageWrapsAndLosesNothing)
{
    // A class line of 75 characters in a paragraph that keeps its blanks.
    writeDefinition(QStringLiteral("Classe.RPT"), R"([page]
margins = 12 12 12 14
font-size = 9
[template]
<html><body><p align="center" style="white-space: pre">{{ch6}}</p>
<table width="100%"><tr><td width="30%">Total</td><td width="70%" align="right"><b>{{ch7}}</b></td></tr></table>
</body></html>
)");
    // 75 letters with no blank among them, plus doubled blanks that white-space: pre keeps. The
    // line is wider than the page, so it has to wrap somewhere.
    const QString line = QStringLiteral("Classe :  ") + QString(75, QLatin1Char('M')) +
                         QStringLiteral("  (à  la  date  du  13/12/2026)");
    setHeader({QStringLiteral("(R)"), {}, {}, {}, {}, line, QStringLiteral("246 913 578.02")});
    const QString pdf = path(QStringLiteral("classe.pdf"));
    ReportControl r = control(QStringLiteral("Classe.RPT"), QString(), ReportDestination::File);
    r.setPrintFileName(pdf);
    ASSERT_TRUE(r.run().ok());
    const QString text = pdfText(pdf);
    if (text.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    // The date is printed whole, and so is the total, on one line.
    const QString words = text.simplified();
    EXPECT_TRUE(words.contains(QStringLiteral("13/12/2026)"))) << text.toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("Total 246 913 578.02"))) << text.toStdString();
}

TEST_F(Report, FrenchPdfHoldsTheLinesInOrderWithItsFontsEmbedded)
{
    const qint32 a = addClass(QStringLiteral("1AP"));
    addPupil(a, QStringLiteral("DUPONT"), QStringLiteral("Élise"));
    addPupil(a, QStringLiteral("MARTIN"), QStringLiteral("Léo"));
    setHeader({QStringLiteral("(Alger Centre)"), QStringLiteral("École Les Oliviers"), QStringLiteral("-"),
               QStringLiteral("Année : 2023_2024"), QStringLiteral("Liste des élèves")});
    const QString pdf = path(QStringLiteral("fr.pdf"));
    ReportControl r = control(QStringLiteral("FList1.RPT"), QString(), ReportDestination::File);
    r.setPrintFileName(pdf);
    ASSERT_TRUE(r.run().ok());
    const QString text = pdfText(pdf);
    if (text.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    // MARTIN precedes DUPONT because the list sorts on nom descending. The page number line ends
    // the text.
    EXPECT_TRUE(inOrder(
        text, {QStringLiteral("(Alger Centre)"), QStringLiteral("École Les Oliviers"),
               QStringLiteral("Année : 2023_2024"), QStringLiteral("Liste des élèves"), QStringLiteral("N°"),
               QStringLiteral("MARTIN"), QStringLiteral("Léo"), QStringLiteral("DUPONT"), QStringLiteral("Élise"),
               QStringLiteral("Total : 2"), QStringLiteral("Page 1 / 1")}));
    expectFontsEmbedded(pdf);
}

TEST_F(Report, ArabicPageRunsRightToLeftAndKeepsTheDigitsInOrder)
{
    setHeader({QStringLiteral("(الجزائر وسط)"), QStringLiteral("مدرسة الزيتون"), QStringLiteral("-"),
               QStringLiteral("الـسـنـة : 2023_2024")});
    addRecap(1, QStringLiteral("بن علي"), QStringLiteral("1 500.00"));
    addRecap(2, QStringLiteral("زروال"), QStringLiteral("12/05/2024"));
    const QString pdf = path(QStringLiteral("ar.pdf"));
    ReportControl r = control(QStringLiteral("FList1_A.RPT"), QString(), ReportDestination::File);
    r.setPrintFileName(pdf);
    ReportCapture capture;
    ASSERT_TRUE(r.run().ok());
    expectFontsEmbedded(pdf);
    // The first column stands at the right: the rows run from the amount to the number.
    EXPECT_TRUE(inOrder(readable(capture.last()->text()),
                        {QStringLiteral("المبلغ\nاللقب\nالرقم"), QStringLiteral("1 500.00\nبن علي\n1")}));

    const QString text = pdfText(pdf);
    if (text.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_TRUE(inOrder(
        text, {QStringLiteral("الجزائر وسط"), QStringLiteral("مدرسة الزيتون"), QStringLiteral("2023_2024")}));
    // "2023_2024" must not come out reversed around the underscore by the right-to-left page.
    EXPECT_FALSE(text.contains(QStringLiteral("2024_2023"))) << text.toStdString();
    // Laid out left to right on the line: the amount, the name, then the number at the right.
    EXPECT_TRUE(inOrder(text, {QStringLiteral("المبلغ"), QStringLiteral("اللقب"), QStringLiteral("الرقم"),
                               QStringLiteral("1 500.00"), QStringLiteral("بن علي"), QStringLiteral("1"),
                               QStringLiteral("12/05/2024"), QStringLiteral("زروال"), QStringLiteral("2"),
                               QStringLiteral("1 / 1")}));
}

TEST_F(Report, ARowIsAsTallAsTheLinesAndFacesOfItsTexts)
{
    // Two cells per row with a 4-pixel padding and a fixed font and size, so the height of each
    // row depends only on its text.
    writeDefinition(QStringLiteral("Hauteurs.RPT"), R"([page]
margins = 10 10 10 10
font = DejaVu Sans
font-size = 10
[data]
rows = Recap2
[template]
<table width="100%" border="1" cellpadding="4">
{{#rows}}<tr><td width="40%">{{obs1}}</td><td>{{Obs4}}</td></tr>{{/rows}}
</table>
)");
    setHeader({QStringLiteral("(R)")});
    QString words;
    for (int i = 0; i < 40; ++i)
        words += QStringLiteral("mot%1 ").arg(i);
    // A Latin text is one line of the page's face; letters the face lacks
    // take another face and its height; a line break or a long text more lines.
    const QStringList texts = {QStringLiteral("Abc"),
                               QStringLiteral("Abc 漢字"),
                               QStringLiteral("ไทย Abc"),
                               QStringLiteral("بن علي 12"),
                               QStringLiteral("Abc\nDef"),
                               QStringLiteral("Zoé, 1 500.00 (R)"),
                               words.trimmed()};
    for (int i = 0; i < texts.size(); ++i)
        addRecap(i, texts[i], QString());
    ReportCapture capture;
    ASSERT_TRUE(control(QStringLiteral("Hauteurs.RPT")).run().ok());
    ASSERT_EQ(capture.last()->pageCount(), 1);

    // The borders between rows: thin lines across most of the page, at the
    // layout's 300 dots an inch.
    const QImage page = capture.last()->pageImage(0, 300);
    QList<int> borders;
    // A pixel row is a border when more than half its pixels are darker than gray 230. Rows within
    // two pixels of the last border found are skipped, so a rule up to three pixels thick is
    // counted once.
    for (int y = 0; y < page.height(); ++y) {
        int dark = 0;
        for (int x = 0; x < page.width(); ++x)
            dark += qGray(page.pixel(x, y)) < 230 ? 1 : 0;
        if (dark > page.width() / 2 && (borders.isEmpty() || y > borders.last() + 2))
            borders.append(y);
    }
    // N rows have N + 1 borders, the top one and one under each row.
    ASSERT_EQ(borders.size(), texts.size() + 1);

    // What a text layout gives each text in the page's font, one line under the other.
    QBuffer buffer;
    // The writer is the paint device for the font and layout only. The buffer is never read, yet
    // it gives the font metrics at 300 dots an inch.
    QPdfWriter writer(&buffer);
    writer.setResolution(300);
    QFont font(QFont(QStringLiteral("DejaVu Sans")), &writer);
    font.setPointSizeF(10);
    // The height of a text set in the page's font: a line break becomes a line separator so
    // QTextLayout breaks there, and each line is 100000 units wide, so nothing wraps. Leading is
    // included so the sum matches line spacing.
    const auto linesHeight = [&](QString text) {
        text.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
        QTextLayout layout(text, font, &writer);
        layout.beginLayout();
        double height = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(100000);
            height += line.height();
        }
        layout.endLayout();
        return height;
    };
    // The first row holds one Latin line. Every other row is expected at that height plus what its
    // text adds over one Latin line, which cancels padding and borders out of the comparison.
    const int first = borders[1] - borders[0];
    // The loop runs from the second text to the one before last. The long text is left out because
    // its wrapped width depends on the column, so it is checked below against two lines instead.
    for (int i = 1; i < texts.size() - 1; ++i) {
        const double expected = first + linesHeight(texts[i]) - linesHeight(texts[0]);
        EXPECT_NEAR(borders[i + 1] - borders[i], expected, 2.0) << texts[i].toStdString();
    }
    // The long text wraps in its column.
    EXPECT_GE(borders.last() - borders[borders.size() - 2], first + 2 * linesHeight(texts[0]) - 2);
}

// The margins of the paragraphs that meet a listed table are kept: a count
// line stands apart from the table above it, a title from the table below.
TEST_F(Report, TheParagraphsAroundAListKeepTheirMargins)
{
    // Runs the definition with the given margin-top on the count paragraph and margin-bottom on
    // the title (note the arg order: below fills %1, above fills %2). It returns the drawn
    // baseline of the title, the listed row and the count line on page 0.
    const auto baselines = [&](int above, int below) {
        writeDefinition(u"Marges.RPT"_s, QStringLiteral(R"([page]
margins = 10 10 10 10
[data]
rows = Recap2
[template]
<p style="margin-bottom:%1px">Titre</p>
<table width="100%" border="1">{{#rows}}<tr><td>{{obs1}}</td></tr>{{/rows}}</table>
<p style="margin-top:%2px">Effectif : {{row_count}}</p>
)")
                                             .arg(below)
                                             .arg(above)
                                             .toUtf8()
                                             .constData());
        ReportCapture capture;
        EXPECT_TRUE(control(u"Marges.RPT"_s).run().ok());
        std::map<QString, double> y;
        // Lines are keyed by their glyph strings as drawnLines gives them. A key that is missing
        // reads 0 through operator[], so a line not drawn makes the differences below fail.
        for (const testsupport::DrawnLine& l : testsupport::drawnLines(*capture.last(), 0))
            y[l.glyphs] = l.y;
        return std::array<double, 3>{y[u"Titre"_s], y[u"Ligne"_s], y[u"Effectif:1"_s]};
    };
    addRecap(1, u"Ligne"_s, QString());
    // The run with no margins is subtracted from the one with margins, so font heights and table
    // padding cancel and only the added margins remain.
    const auto plain = baselines(0, 0);
    const auto apart = baselines(120, 60);
    ASSERT_GT(plain[2], plain[1]);
    // At 96 dots an inch the layout's 120 and 60 dots are 38.4 and 19.2.
    EXPECT_NEAR(apart[1] - apart[0] - (plain[1] - plain[0]), 19.2, 1.5);
    EXPECT_NEAR(apart[2] - apart[1] - (plain[2] - plain[1]), 38.4, 1.5);
}

// A text cell wraps between its words only: a word wider than its cell (a
// class name, a surname of twenty letters) is drawn smaller, whole.
TEST_F(Report, ACellBreaksItsTextBetweenWordsOnly)
{
    // The first column is only 8% wide, narrower than most of the words put in it.
    writeDefinition(u"Mots.RPT"_s, R"([page]
margins = 10 10 10 10
[data]
rows = Recap2
[template]
<table width="100%" border="1">{{#rows}}<tr><td width="8%">{{obs1}}</td><td>{{Obs4}}</td></tr>{{/rows}}</table>
)");
    // Texts traced: a word with a slash, a hyphenated name, the same without the hyphen, several
    // words, and Arabic words. Each word must still appear whole among the drawn lines.
    const QStringList texts = {u"GRANDE/60"_s, u"ABDELMOUMENE-WAHMANI"_s, u"ABDELMOUMENEWAHMANI"_s,
                               u"MOHAMMED-WASSIM AMIR BEN ALI"_s, u"بن عبد المؤمن وهماني"_s};
    for (int i = 0; i < texts.size(); ++i)
        addRecap(i, texts[i], QString());
    ReportCapture capture;
    ASSERT_TRUE(control(u"Mots.RPT"_s).run().ok());
    const QList<testsupport::DrawnLine> lines = testsupport::drawnLines(*capture.last(), 0);
    for (const QString& text : texts) {
        for (const QString& word : text.split(u' '))
            EXPECT_TRUE(testsupport::shows(lines, testsupport::glyphsOfWord(word))) << word.toStdString();
    }
    // A text of several words still wraps, between them.
    EXPECT_FALSE(testsupport::shows(lines, u"MOHAMMED-WASSIMAMIRBENALI"_s));
}

// The samples of the format (reports/examples: shown to who writes a report,
// shipped with no print) read and print.
TEST_F(Report, TheSampleDefinitionsPrint)
{
    // The sample definitions are copied from the source tree into the program folder before
    // running, so they are read like any other report.
    for (const char* sample : {"Exemple.RPT", "Exemple_A.RPT"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/reports/examples/") + QLatin1String(sample),
                                path(QString::fromLatin1(sample))));
    const qint32 a = addClass(QStringLiteral("1AP"));
    addPayment(addPupil(a, QStringLiteral("DUPONT"), QStringLiteral("Élise")), Money::fromCents(150050));
    addPayment(addPupil(a, QStringLiteral("MARTIN"), QStringLiteral("Léo")), Money::fromCents(20025));
    setHeader({QStringLiteral("(R)"), QStringLiteral("École"), QStringLiteral("-"),
               QStringLiteral("Année : 2023_2024"), QStringLiteral("Liste"), QStringLiteral("Classe :  1AP")});
    // Recap2 rows for the Arabic sample: a row with obs1, a dashes row, and a row without obs1
    // whose obs2, C2 and obs5 are set by the updates below.
    addRecap(1, QStringLiteral("بن علي"), QStringLiteral("1 500.00"));
    addRecap(0, QStringLiteral("--------"), QStringLiteral("--------"));
    addRecap(2, QString(), QStringLiteral("250.50"));
    // The book's lists: the year's fees, a line of dashes, the advances.
    ASSERT_TRUE(db().execute(QStringLiteral("UPDATE Recap2 SET obs5 = 'Année act.' WHERE c1 = 1")).ok());
    ASSERT_TRUE(db().execute(QStringLiteral("UPDATE Recap2 SET obs5 = obs1 WHERE c1 = 0")).ok());
    ASSERT_TRUE(
        db().execute(QStringLiteral("UPDATE Recap2 SET obs2 = 'زروال', C2 = 1, obs5 = '2024_2025' WHERE c1 = 2"))
            .ok());
    ReportCapture capture;
    // "EXEMPLE.rpt" differs in case from the copied "Exemple.RPT", so this run also relies on the
    // lookup that ignores case.
    EXPECT_TRUE(control(QStringLiteral("EXEMPLE.rpt"), QStringLiteral("{Effectif.sortie} = '-'")).run().ok());
    EXPECT_TRUE(control(QStringLiteral("Exemple_A.RPT")).run().ok());
    ASSERT_EQ(capture.count(), 2);
    const QString french = capture.runs()[0].report->text();
    // The French total is 1500.50 + 200.25 = 1700.75, over the two pupils still present.
    EXPECT_TRUE(inOrder(french, {QStringLiteral("DUPONT"), QStringLiteral("Externe"), QStringLiteral("1 500.50"),
                                 QStringLiteral("MARTIN"), QStringLiteral("Total"), QStringLiteral("1 700.75"),
                                 QStringLiteral("Nombre d'élèves : 2")}))
        << french.toStdString();
    EXPECT_TRUE(capture.runs()[1].report->definition().rightToLeft);
    const QString arabic = readable(capture.runs()[1].report->text());
    // The dashes are left out; the row without obs1 shows obs2; the totals hold the two amounts.
    EXPECT_FALSE(arabic.contains(QStringLiteral("--------")));
    // The Arabic total is 1500.00 + 250.50 = 1750.50; the dashes row adds nothing to it.
    EXPECT_TRUE(inOrder(arabic, {QStringLiteral("1 500.00\n\n\nبن علي\n1"), QStringLiteral("1 500.00"),
                                 QStringLiteral("2024_2025\n250.50\n\n✓\nزروال\n2"), QStringLiteral("250.50"),
                                 QStringLiteral("1 750.50")}))
        << arabic.toStdString();
}

}  // namespace

namespace {

// Fields joined on one line, each whole in its own order, the line in its
// own: two names in the template's one isolate, and a class line in the two
// forms of the receipts (the Arabic one isolates each field, the French one
// none), in a paragraph and in a listed cell, and a class name joined into a
// sentence by the routine that writes it, on pages of both directions; read
// back from the glyphs drawn.
TEST_F(Report, JoinedFieldsEachReadWholeAndTheLineInItsOrder)
{
    // The line's forms, over the first field (a) and the second (b).
    enum Form { Names, IsolatedClass, PlainClass };
    // The three forms, indexed by Form. Names wraps both fields in one isolate: &#x2068; and
    // &#x2069; are the character references for first strong isolate and pop directional isolate.
    // IsolatedClass isolates each field and puts b in brackets only when it is set. PlainClass has
    // the brackets and no isolates.
    const QString forms[] = {u"&#x2068;{{a}} {{b}}&#x2069;"_s,
                             u"&#x2068;{{a}}&#x2069;{{#b}} (&#x2068;{{b}}&#x2069;){{/b}}"_s,
                             u"{{a}}{{#b}} ({{b}}){{/b}}"_s};
    // Each case gives the form, the page direction, the two field values and the words expected
    // from left to right in the drawn glyphs.
    const struct {
        Form form;
        bool rtl;
        const char *ch6, *ch7;
        const char* seen;  // the words from left to right
    } cases[] = {
        // A surname typed in Latin letters beside an Arabic first name: the
        // line in the page's order, the surname first.
        {Names, true, "BENALI", "لينة", "لينة BENALI"},
        {Names, false, "BENALI", "لينة", "BENALI لينة"},
        // Both of one direction: the line in theirs.
        {Names, true, "BENALI", "Omar", "BENALI Omar"},
        {Names, false, "بن علي", "عمر", "عمر علي بن"},
        {Names, true, "بن علي", "عمر", "عمر علي بن"},
        // Each field mixing scripts, whole.
        {Names, true, "BEN علي", "سارة (B)", "(B) سارة BEN علي"},
        {Names, false, "BEN علي", "سارة (B)", "BEN علي (B) سارة"},
        // A "<" typed in a name is no tag in a listed cell.
        {Names, true, "BEN<ALI", "لينة", "لينة BEN<ALI"},
        // Class lines as schools type them: the Latin short name, then the
        // Arabic name in brackets, whatever each begins with.
        {IsolatedClass, true, "1AM1", "1 م 1", "(1 م 1) 1AM1"},
        {IsolatedClass, false, "1AM1", "1 م 1", "1AM1 (1 م 1)"},
        {IsolatedClass, true, "3AS SE", "3 ث ع ت", "(ت ع ث 3) 3AS SE"},
        {IsolatedClass, true, "5 AP 2", "1 إ 5 س", "(س 5 إ 1) 5 AP 2"},
        {IsolatedClass, false, "5 AP 2", "1 إ 5 س", "5 AP 2 (س 5 إ 1)"},
        {IsolatedClass, true, "2 AP 1", "2 AP 1", "(2 AP 1) 2 AP 1"},
        {IsolatedClass, true, "CP A", "تحضيري أ", "(أ تحضيري) CP A"},
        {IsolatedClass, true, "1A (أ)", "السنة الأولى أ", "(أ الأولى السنة) 1A (أ)"},
        {IsolatedClass, false, "1A (أ)", "السنة الأولى أ", "1A (أ) (أ الأولى السنة)"},
        {PlainClass, false, "1AM1", "1 م 1", "1AM1 (1 م 1)"},
        {PlainClass, false, "5 AP 2", "1 إ 5 س", "5 AP 2 (س 5 إ 1)"},
        {PlainClass, false, "CP A", "تحضيري أ", "CP A (أ تحضيري)"},
        {PlainClass, false, "1A (أ)", "السنة الأولى أ", "1A (أ) (أ الأولى السنة)"},
        {PlainClass, true, "1AM1", "1 م 1", "(1 م 1) 1AM1"},
        {PlainClass, true, "1A (أ)", "السنة الأولى أ", "(أ الأولى السنة) 1A (أ)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ch6) + " + " + c.ch7 + (c.rtl ? ", right to left" : ", left to right") +
                     ", form " + std::to_string(int(c.form)));
        const QString line = forms[c.form];
        // %1 takes the direction, %2 the form over header fields ch6 and ch7 in a paragraph, and
        // %3 the same form over row fields obs1 and obs2 in a listed cell. The section tags are
        // renamed along with the fields. ch8 is printed alone in a paragraph.
        QString definition =
            uR"([page]
margins = 10 10 10 10
direction = %1
font = Noto Naskh Arabic
[data]
rows = Recap2
[template]
<p>%2</p>
<p>{{ch8}}</p>
<table width="100%" border="1">{{#rows}}<tr><td>%3</td></tr>{{/rows}}</table>
)"_s.arg(c.rtl ? u"rtl"_s : u"ltr"_s,
            QString(line)
                .replace(u"{{a}}"_s, u"{{ch6}}"_s)
                .replace(u"{{b}}"_s, u"{{ch7}}"_s)
                .replace(u"{{#b}}"_s, u"{{#ch7}}"_s)
                .replace(u"{{/b}}"_s, u"{{/ch7}}"_s),
            QString(line)
                .replace(u"{{a}}"_s, u"{{obs1}}"_s)
                .replace(u"{{b}}"_s, u"{{obs2}}"_s)
                .replace(u"{{#b}}"_s, u"{{#obs2}}"_s)
                .replace(u"{{/b}}"_s, u"{{/obs2}}"_s));
        writeDefinition(u"Champs.RPT"_s, definition.toUtf8().constData());
        const QString ch6 = QString::fromUtf8(c.ch6), ch7 = QString::fromUtf8(c.ch7);
        setHeader({u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, ch6, ch7,
                   u"de la classe "_s + asField(u"قسم (B)"_s) + u" à la date du 15/03/2024"_s});
        // Recap2 is emptied each pass, so the one listed cell shows only this case's values.
        ASSERT_TRUE(db().execute(u"DELETE FROM Recap2"_s).ok());
        ASSERT_TRUE(db().execute(u"INSERT INTO Recap2 (obs1, obs2) VALUES (?, ?)"_s, {ch6, ch7}).ok());
        ReportCapture capture;
        ASSERT_TRUE(control(u"Champs.RPT"_s).run().ok());
        const QList<testsupport::DrawnLine> lines = testsupport::drawnLines(*capture.last(), 0);
        const QString glyphs = testsupport::glyphsOf(QString::fromUtf8(c.seen));
        // Matches are counted over every drawn line. Exactly two means the paragraph and the cell
        // each show the line whole and in the expected order, with no third copy.
        int found = 0;
        for (const testsupport::DrawnLine& l : lines)
            found += int(l.glyphs.count(glyphs));
        // All drawn lines are collected only to show them when the count is wrong.
        QString drawn;
        for (const testsupport::DrawnLine& l : lines)
            drawn += l.glyphs + u'\n';
        EXPECT_EQ(found, 2) << "in the paragraph and in the cell: " << glyphs.toStdString() << " in\n"
                            << drawn.toStdString();
        // The class name in the French sentence reads "قسم (B)" whole.
        EXPECT_TRUE(testsupport::shows(lines, testsupport::glyphsOf(u"(B) قسم"_s)));
    }
}

}  // namespace
