// Every print routine of the program, run from its window as a user runs it
// on one year with figures (amounts with hundredths, of two to ten digits,
// in French and Arabic), each report laid out, written to PDF and read back:
// nothing beyond the printable area, every figure whole on one line, every
// total its report file declares the sum of the printed figures it stands
// under (support/printed_report). What the test fills is what the windows
// show and the routines write, so a routine that fills a total from another
// column, or a report file whose totals are swapped, fails. The program's
// sources and files are the list of what must be covered: a call of
// imprime_etat or a report control built, wherever it stands, that no print
// below reaches fails the sweep, by its file and line, and so does a report
// file the program ships that no print lays out; and a page drawn by hand on
// a printer or a PDF outside the engine. A print made in each of its
// languages lays out twin files, which must declare the same totals.

#include "fees/ecole.h"
#include "frame/connexion_annee.h"
#include "print/impression.h"
#include "programme.h"
#include "report/report_control.h"
#include "report/report_definition.h"
#include "shared/etat.h"
#include "support/glyph_order.h"
#include "support/printed_report.h"
#include "support/program_sources.h"
#include "support/window_test.h"
#include "support/year_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <functional>
#include <iostream>
#include <set>
#include <utility>
#include <vector>

using platform::Money;

namespace {

// Run from each interface: 1 Arabic, -1 French.
class EveryPrintRoutine : public testsupport::YearTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        enregistre_fenetres();
        identite_ecole();
        // The seeding needs no disk flush: the program opens the file afresh.
        ASSERT_TRUE(db().execute(u"PRAGMA synchronous=OFF"_s).ok());
        const auto m = [](qint64 centimes) { return Money::fromCents(centimes); };

        // Classes named as schools name them, digits and letters of both
        // scripts, in two cycles; their pupils' names mix the scripts.
        cp = addClass(u"1AM1"_s, u"1 م 1"_s, 1, 1);
        const qint32 ce = addClass(u"5 AP 2"_s, u"1 إ 5 س"_s, 1, 2);
        const qint32 am = addClass(u"1A (أ)"_s, u"السنة الأولى أ"_s, 2, 1);
        const qint32 ap = addClass(u"2 AP 1"_s, u"2 AP 1"_s, 1, 3);
        const qint32 cpa = addClass(u"CP A"_s, u"تحضيري أ"_s, 1, 4);
        const qint32 as = addClass(u"3AS SE"_s, u"3 ث ع ت"_s, 2, 2);
        const struct {
            qint32 classe;
            const char *nom, *prenom, *a_Nom, *a_Prenom;
            qint64 frais[2], avances[2];  // cents, 0 for none
        } eleves[] = {
            {cp, "AMRANI", "Lina", "عمراني", "لينة", {150050, 4567890123}, {60000, 0}},
            // A surname typed in Latin letters in the Arabic name's box.
            {cp, "BENALI", "Omar", "BENALI", "عمر", {225025, 0}, {7510, 1234}},
            {cp, "CHERIF", "Sara (B)", "شريف", "سارة (B)", {99999, 0}, {0, 0}},
            // A deduction with nothing paid: the pupil's amount below 0.
            {cp, "DALI", "Nour", "دالي", "نور", {-30000, 0}, {0, 0}},
            {ce, "ESSAID", "Ali", "السعيد", "علي", {310000, 1245}, {123456, 0}},
            {am, "FARES", "Ines", "فارس", "إيناس", {50000, 0}, {0, 0}},
            {ap, "AÏT SAÏD", "Nour-El-Houda", "آيت سعيد", "نور الهدى", {120000, 0}, {0, 0}},
            {cpa, "ZERROUKI", "Mohamed Amine", "زروقي", "محمد أمين 2", {80000, 0}, {0, 0}},
            {as, "KACI", "Yanis", "قاسي", "يانيس", {70000, 0}, {0, 0}},
        };
        // One payment before the book's period, the others in it.
        const char* const jours[] = {"2023-10-02", "2024-01-15"};
        for (const auto& e : eleves) {
            const qint32 n = addPupil(e.classe, QString::fromUtf8(e.nom), QString::fromUtf8(e.prenom));
            setPupil(n, u"a_Nom"_s, QString::fromUtf8(e.a_Nom));
            setPupil(n, u"a_Prenom"_s, QString::fromUtf8(e.a_Prenom));
            for (int i = 0; i < 2; ++i) {
                if (e.frais[i])
                    addPayment(n, m(e.frais[i]), false, QString::fromLatin1(jours[i]));
                if (e.avances[i])
                    addPayment(n, m(e.avances[i]), true, QString::fromLatin1(jours[1 - i]));
                if (e.classe == cp)
                    total_cp += m(e.frais[i]);
            }
            if (eleve == 0)
                eleve = n;
            if (premiers.empty() || premiers.back().first != e.classe)
                premiers.push_back({e.classe, n});
        }

        // KARIM's account: advances and repayments that add up to different
        // totals, a salary; the book's tabs each list two rows or more.
        karim = addAgent(u"KARIM"_s, u"Ali"_s);
        const qint32 lamine = addAgent(u"LAMINE"_s, u"Said"_s);
        const struct {
            qint32 agent;
            Livre livre;
            int contrepartie;
            qint64 montant;
            const char *jour, *ref;
        } mouvements[] = {
            {karim, Livre::Depenses, 0, 50000, "2023-10-05", "Avance"},
            {karim, Livre::Depenses, 0, 125075, "2024-01-10", "Avance"},
            {karim, Livre::Depenses, 0, 876540, "2024-02-12", "Avance"},
            {karim, Livre::Recettes, 0, 30000, "2024-01-20", "Rembours."},
            {karim, Livre::Recettes, 0, 200010, "2024-02-20", "Rembours."},
            {karim, Livre::Depenses, 1, 4500000, "2024-01-31", "01/2024"},
            {lamine, Livre::Depenses, 1, 3825050, "2024-01-31", "01/2024"},
            {lamine, Livre::Depenses, 0, 12345, "2023-12-01", "Craies"},
            {lamine, Livre::Recettes, 0, 150000, "2023-11-15", "Don"},
            {lamine, Livre::Recettes, 0, 98765, "2024-03-01", "Cantine"},
        };
        for (const auto& v : mouvements)
            addMovement(v.agent, v.livre, m(v.montant), v.contrepartie, QString::fromLatin1(v.jour),
                        QString::fromLatin1(v.ref));

        openYear();
        EtatPartage& e = etat();
        e.annee_courante = year();
        e.annee_ouverte = 1;
        e.fichier_annee = yearFile();
        e.titre_fenetre = u"Velmora - 2023/2024"_s;
        e.langue = GetParam();
        e.nombre_classes = e.tab_divisions.recordCount();
        e.classe_courante = cp;
        e.eleve_courant = eleve;
        e.agent_courant = karim;

        suit_impressions([this](const QString& source, int ligne, const QString&) {
            atteints.insert({source.mid(source.lastIndexOf(u"/src/"_s) + 5), ligne});
        });
    }
    void TearDown() override
    {
        suit_impressions({});
        YearTest::TearDown();
    }

    qint32 cp = 0, eleve = 0, karim = 0;
    std::vector<std::pair<qint32, qint32>> premiers;  // each class with its first pupil
    Money total_cp;                                   // the first class's fees as the year stores them
    std::set<std::pair<QString, int>> atteints;       // the routines' calls of imprime_etat run
};

// ---- The header's language ---------------------------------------------------------

// The language of the school header of each print (1 Arabic, -1 French; 0
// not listed), from the interface `langue`: the interface's, but the
// letter's own, the fees window's Arabic receipt always Arabic, and the
// Arabic class statement and pupil lists, which write their Arabic lines.
int langueEntete(const QString& fenetre, const QString& fichier, int langue)
{
    const QString f = fichier.toLower();
    if (fenetre == u"Form23A"_s)
        return f == u"avis_5.rpt"_s ? 1 : f == u"avis_6.rpt"_s ? -1 : 0;
    if (f == u"ssoc_a.rpt"_s || (fenetre == u"Form10"_s && f.endsWith(u"_a.rpt"_s)))
        return 1;
    if (fenetre == u"Sit_Soc"_s && (f == u"rcp_dbl.rpt"_s || f == u"rec_avec.rpt"_s))
        return 1;
    static const QStringList interface = {
        u"moyennes.rpt"_s, u"ssociale.rpt"_s, u"rcp_f1.rpt"_s,  u"rcp_f2.rpt"_s,   u"rcp_dbl.rpt"_s,
        u"rec_avec.rpt"_s, u"flist1.rpt"_s,   u"flist2.rpt"_s,  u"flist3.rpt"_s,   u"flist4.rpt"_s,
        u"ag_list.rpt"_s,  u"jildoc8.rpt"_s,  u"recette.rpt"_s, u"liste345.rpt"_s, u"recap.rpt"_s,
    };
    return interface.contains(f) ? langue : 0;
}

// ---- The prints, as a user reaches them ---------------------------------------------

platform::ReportCapture* prises = nullptr;  // the sweep's capture of the reports run
std::vector<std::pair<int, int>> jumeaux;   // the runs of one print, in each of its languages

// One print made in each of its two languages (`imprime` is handed 0, then
// 1): the reports each run makes are twins, which declare the same totals.
void en_deux_langues(const std::function<void(int langue)>& imprime)
{
    const int avant = prises->count();
    imprime(0);
    const int entre = prises->count();
    imprime(1);
    for (int i = 0; avant + i < entre && entre + i < prises->count(); ++i)
        jumeaux.push_back({avant + i, entre + i});
}

// The fees window: the averages; the statement of the first class in French
// and in Arabic; a receipt of the first pupil's in each language and number
// of copies. The advances window: its statement and a receipt.
void fenetre_frais(bool avances)
{
    const QString nom = avances ? u"S_Avances"_s : u"Sit_Soc"_s;
    testsupport::runCommand(avances ? u"mnu_Av"_s : u"mnu_Aides"_s, nom, [avances](WindowProbe& f) {
        f.clickRow(u"Grid3"_s, 0);
        if (avances) {
            f.click(u"Image1_1"_s);
        } else {
            f.click(u"Image1_6"_s);
            en_deux_langues([&](int langue) {
                f.find<QComboBox>(u"Combo1"_s)->setCurrentIndex(1 - langue);
                f.click(u"Image1_1"_s);
            });
        }
        f.doubleClickRow(u"Grid1"_s, 0);
        f.click(u"Image3_6"_s);
        for (const char* copies : {"Option2_0", "Option2_1"}) {
            const auto imprime = [&](const char* langue) {
                if (langue)
                    f.click(QString::fromLatin1(langue));
                f.click(QString::fromLatin1(copies));
                f.click(u"Image4_0"_s);
            };
            if (avances)
                imprime(nullptr);
            else
                en_deux_langues([&](int langue) { imprime(langue == 0 ? "Option4_0" : "Option4_1"); });
        }
        f.click(u"Image4_1"_s);
        f.click(u"Image3_5"_s);
        f.click(u"Image1_2"_s);
    });
}

// The receipts of the dossier: for the first pupil of each class, one in
// Arabic and one in French, by turns of one copy and two.
void recus_dossier(const std::vector<std::pair<qint32, qint32>>& premiers)
{
    int tour = 0;
    for (const auto& [classe, eleve] : premiers) {
        etat().classe_courante = classe;
        etat().eleve_courant = eleve;
        testsupport::showWindow(u"maj"_s, [&](WindowProbe& f) {
            f.click(u"Image9_3"_s);
            for (const char* langue : {"Option4_0", "Option4_1"}) {
                f.click(QString::fromLatin1(langue));
                f.click(tour++ % 3 == 0 ? u"Option2_1"_s : u"Option2_0"_s);
                f.click(u"Image4_0"_s);
            }
            f.click(u"Image4_1"_s);
            f.click(u"Image3_6"_s);
        });
    }
}

// The pupil lists of the first class: each kind, in French and in Arabic.
void listes_eleves()
{
    testsupport::showWindow(u"Form10"_s, [](WindowProbe& f) {
        for (int genre = 0; genre < 4; ++genre) {
            en_deux_langues([&](int langue) {
                f.click(u"Option1_%1"_s.arg(genre));
                f.find<QComboBox>(u"Combo1"_s)->setCurrentIndex(1 - langue);
                f.click(u"Image1_1"_s);
            });
        }
        f.click(u"Image1_0"_s);
    });
}

// The letter to the parents of the pupil shown, in Arabic and in French.
void convocation()
{
    testsupport::showWindow(u"Form23A"_s, [](WindowProbe& f) {
        en_deux_langues([&](int langue) {
            f.click(langue == 0 ? u"Option1_0"_s : u"Option1_1"_s);
            f.click(u"Image1_0"_s);
        });
        f.click(u"Image1_1"_s);
    });
}

// The agents list, and an agent's statement.
void agents()
{
    testsupport::showWindow(u"j_Client"_s, [](WindowProbe& f) {
        f.click(u"Crecettes_4"_s);
        f.click(u"Crecettes_5"_s);
    });
    testsupport::showWindow(u"M_AGENTS"_s, [](WindowProbe& f) {
        f.click(u"Image2_3"_s);
        f.click(u"Image1"_s);
    });
}

// The book of a period that some rows of each tab come before: its five prints.
void livre()
{
    testsupport::runCommand(u"mnu_recette"_s, u"FRecette"_s, [](WindowProbe& f) {
        f.clickTab(u"SSTab2"_s, 1);
        f.fill(u"Text1_1"_s, u"01012024"_s);
        f.fill(u"Text1_2"_s, u"31032024"_s);
        f.click(u"Image2_4"_s);
        f.click(u"Image1_0"_s);
        for (int option = 0; option < 5; ++option) {
            f.click(u"Option1_%1"_s.arg(option));
            f.click(u"Image3_0"_s);
        }
        f.click(u"Image3_1"_s);
        f.click(u"Image1_1"_s);
    });
}

TEST_P(EveryPrintRoutine, LaysOutWholeFiguresAndTotalsThatAddUp)
{
    platform::ReportCapture capture;
    prises = &capture;
    jumeaux.clear();
    const std::pair<const char*, std::function<void()>> impressions[] = {
        {"Sit_Soc", [] { fenetre_frais(false); }},
        {"S_Avances", [] { fenetre_frais(true); }},
        {"Form10", listes_eleves},
        {"Form23A", convocation},
        {"j_Client, M_AGENTS", agents},
        {"FRecette", livre},
        {"maj", [this] { recus_dossier(premiers); }},
    };
    std::vector<std::pair<int, QString>> debuts;  // the first print of each window
    for (const auto& [fenetre, imprime] : impressions) {
        SCOPED_TRACE(fenetre);
        debuts.push_back({capture.count(), QString::fromLatin1(fenetre)});
        imprime();
    }
    EXPECT_TRUE(MessageBoxes::shown().isEmpty()) << MessageBoxes::texts().join(u'\n').toStdString();

    // Each report as it was laid out, read back from its PDF.
    std::set<QString> fichiers;
    std::set<QString> fichiers_classe;
    for (int i = 0; i < capture.count(); ++i) {
        const platform::RenderedReport& report = *capture.runs().at(i).report;
        const QString fichier = report.definition().fileName;
        SCOPED_TRACE(fichier.toStdString() + ", print " + std::to_string(i + 1));
        fichiers.insert(fichier.toLower());
        const QString pdf = path(u"%1_%2.pdf"_s.arg(QFileInfo(fichier).completeBaseName()).arg(i + 1));
        ASSERT_TRUE(report.writePdf(pdf).ok());
        if (const QString keep = qEnvironmentVariable("VELMORA_REPORT_PAGES"); !keep.isEmpty())
            QFile::copy(pdf, QDir(keep).filePath(QFileInfo(pdf).fileName()));
        testsupport::checkPrintedReport(report, pdf);
        for (const QString& fault : testsupport::joinedFieldFaults(report))
            ADD_FAILURE() << fault.toStdString();
        // The header in the interface language, but where a routine sets its
        // own; the Arabic statement and lists write their Arabic lines over it.
        QString fenetre;
        for (const auto& [debut, nom] : debuts)
            fenetre = i >= debut ? nom : fenetre;
        const int attendue = langueEntete(fenetre, fichier, GetParam());
        EXPECT_NE(attendue, 0) << "print of " << fenetre.toStdString() << " not in the header table";
        const QString ch1 = report.data().headerText(u"ch1"_s);
        EXPECT_EQ(ch1, u"("_s + (attendue == 1 ? etat().region_ar : etat().region) + u")"_s)
            << fenetre.toStdString() << ", interface " << GetParam();
        // The fees window's statement of the first class, in each language
        // (the advances window's comes after), adds up to what the year
        // stores of the class, its deduction counted.
        if (const QString base = fichier.toLower();
            (base == u"ssociale.rpt"_s || base == u"ssoc_a.rpt"_s) && !fichiers_classe.contains(base)) {
            fichiers_classe.insert(base);
            QProcess texte;
            texte.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
            if (texte.waitForFinished(60000))
                EXPECT_TRUE(testsupport::withoutMarks(QString::fromUtf8(texte.readAllStandardOutput()))
                                .contains(testsupport::amountText(total_cp)))
                    << "the class's total " << testsupport::amountText(total_cp).toStdString();
        }
    }
    EXPECT_EQ(fichiers_classe.size(), size_t(2));

    // Every road into the report engine ran: each call of the print sequence
    // (imprime_etat), wherever it stands, and each report control built,
    // wherever it stands (a helper printing by a road of its own).
    const QList<testsupport::SourceLine> routines =
        testsupport::sourceLines(QRegularExpression(uR"((?<!Status )\bimprime_etat\s*\()"_s));
    int atteintes = 0;
    for (const testsupport::SourceLine& r : routines) {
        const bool atteinte = atteints.count({r.file, r.line}) > 0;
        atteintes += atteinte ? 1 : 0;
        EXPECT_TRUE(atteinte) << r.file.toStdString() << ":" << r.line
                              << " prints, but no print of this sweep reaches it: " << r.text.toStdString();
    }
    EXPECT_EQ(atteints.size(), size_t(atteintes))
        << "a print asked where the sources show no call of imprime_etat";
    std::set<QString> construits;
    for (const platform::ReportCapture::Run& r : capture.runs())
        construits.insert(r.builtAt);
    const QList<testsupport::SourceLine> controles = testsupport::sourceLines(
        QRegularExpression(
            uR"(\bReportControl\s+\w+\s*[;({]|\bReportControl\s*[({]|make_(?:unique|shared)<\s*(?:platform::)?ReportControl\s*>|\bnew\s+(?:platform::)?ReportControl\b)"_s),
        {u"report/"_s});
    for (const testsupport::SourceLine& c : controles) {
        const QString ici = c.file + u':' + QString::number(c.line);
        EXPECT_TRUE(construits.count(ici))
            << ici.toStdString()
            << " enters the report engine, but no print of this sweep reaches it: " << c.text.toStdString();
        construits.erase(ici);
    }
    for (const QString& ailleurs : construits)
        ADD_FAILURE() << "a report ran from " << ailleurs.toStdString()
                      << ", where the sources show no report control built";
    for (const testsupport::SourceLine& r :
         testsupport::sourceLines(QRegularExpression(uR"(\bReportControl\b)"_s), {u"print/"_s, u"report/"_s}))
        ADD_FAILURE() << r.file.toStdString() << ":" << r.line
                      << " runs a report without the print sequence (imprime_etat): " << r.text.toStdString();

    // Every print is laid out by the engine: no page drawn by hand on a
    // printer or a PDF of Qt's, wherever it stands outside the engine and its
    // preview, escapes these checks.
    for (
        const testsupport::SourceLine& r : testsupport::sourceLines(
            QRegularExpression(
                uR"(\b(?:QPdfWriter|QPrinter|QPagedPaintDevice|QPrintDialog|QPrintPreview(?:Dialog|Widget)|QPrintEngine)\b)"_s),
            {u"report/"_s}))
        ADD_FAILURE() << r.file.toStdString() << ":" << r.line
                      << " prints by hand, outside the report engine: " << r.text.toStdString();

    // Every report file the program ships is laid out by a print of the sweep.
    for (const QString& livre : QDir(u":/layout/refresh"_s).entryList({u"*.rpt"_s}, QDir::Files))
        EXPECT_TRUE(fichiers.count(livre.toLower()))
            << livre.toStdString() << " is shipped, but no print of the program lays it out";

    // A print in each of its languages: twin files that declare the same totals.
    const auto totaux = [](const platform::ReportDefinition& d) {
        QStringList t;
        for (const platform::ReportTotal& total : d.totals)
            t.append((total.total + u" = "_s + total.addends.join(u" + "_s)).toLower());
        t.sort();
        return d.noTotals.isEmpty() ? t.join(u"; "_s) : u"none"_s;
    };
    for (const auto& [a, b] : jumeaux) {
        const platform::ReportDefinition& da = capture.runs().at(a).report->definition();
        const platform::ReportDefinition& db = capture.runs().at(b).report->definition();
        EXPECT_NE(da.rightToLeft, db.rightToLeft) << da.fileName.toStdString() << ", " << db.fileName.toStdString()
                                                  << ": one print's two languages in pages of one direction";
        EXPECT_EQ(totaux(da), totaux(db)) << da.fileName.toStdString() << " and its twin "
                                          << db.fileName.toStdString() << " declare other totals";
    }
    EXPECT_GE(jumeaux.size(), size_t(8));
    std::cout << "Print routines: " << atteintes << " reached of " << routines.size()
              << "; report controls: " << controles.size() << "; reports laid out: " << capture.count() << ", of "
              << fichiers.size() << " report files; " << jumeaux.size() << " twins" << std::endl;
    prises = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Interface, EveryPrintRoutine, ::testing::Values(1, -1),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return i.param == 1 ? "Arabic" : "French";
                         });

}  // namespace
