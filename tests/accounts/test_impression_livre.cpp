// The prints of the book of receipts and expenses, from the book as the
// window holds it: the header fields, the rows of Recap2, the pages.

#include "accounts/impression_livre.h"
#include "accounts/livre_fixture.h"
#include "fees/ecole.h"
#include "frame/connexion_annee.h"
#include "report/report_control.h"
#include "shared/etat.h"
#include "years/bascule_annee.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using platform::Money;
using testsupport::MessageBoxes;
namespace mb = platform::mb;
using namespace Qt::StringLiterals;

namespace {

// Builds Money from cents: m(50000) is 500.00.
Money m(qint64 cents)
{
    return Money::fromCents(cents);
}

class ImpressionLivre : public testsupport::LivreTest {
protected:
    void SetUp() override
    {
        LivreTest::SetUp();
        // langue −1 selects the French header texts, as the empty-identity case further down shows
        // with "Année : ".
        etat().langue = -1;
        identite_ecole();
        // The rows were written through the fixture's connection. The year is then reopened the
        // way the program opens it, into etat().base_annee, which both the prints and the readers
        // below use.
        closeDb();
        ouvre_base_annee();
        ASSERT_TRUE(etat().base_annee.isOpen());
    }

    // The book of 08/04 to 10/04/2023 as the window loads it.
    LivreCaisse livre(const QString& debut = u"2023-04-08"_s, const QString& fin = u"2023-04-10"_s)
    {
        // When loading fails, the expectation records it and an empty book is returned, so the
        // test goes on instead of crashing on value().
        platform::Result<LivreCaisse> l = charge_livre(etat().base_annee, debut, fin);
        EXPECT_TRUE(l.ok());
        return l.ok() ? l.value() : LivreCaisse{};
    }

    // Reads a header field of the most recent captured report, for example ch(5) for the period
    // title.
    QString ch(int n) const { return capture.last()->data().headerText(u"ch%1"_s.arg(n)); }

    // c_scol as stored, ch1 to ch20.
    QStringList entete()
    {
        // Only the first row of c_scol is read. When there is none the list stays empty, which the
        // size checks of 20 then catch.
        QStringList champs;
        auto r = etat().base_annee.openQuery(
            u"SELECT ch1, ch2, ch3, ch4, ch5, ch6, ch7, ch8, ch9, ch10, ch11, ch12, ch13, ch14, ch15, ch16, ch17, "
            "ch18, ch19, ch20 FROM c_scol"_s);
        EXPECT_TRUE(r.ok());
        if (r.ok() && !r.value().eof())
            for (int i = 0; i < 20; ++i)
                champs.append(r.value().value(i).toString());
        return champs;
    }

    // Recap2 as stored: c1, Obs0, obs1 ... obs6 ("null" for Null).
    QList<QStringList> recap2()
    {
        // The rows come in rowid order, that is in the order they were inserted. Null is written
        // as "null" so it can be told apart from an empty string.
        QList<QStringList> rows;
        auto r = etat().base_annee.openQuery(
            u"SELECT c1, Obs0, obs1, obs2, obs3, Obs4, obs5, obs6 FROM Recap2 ORDER BY rowid"_s);
        EXPECT_TRUE(r.ok());
        for (; r.ok() && !r.value().eof(); r.value().moveNext()) {
            QStringList row;
            for (int i = 0; i < 8; ++i) {
                const QVariant v = r.value().value(i);
                row.append(v.isNull() ? u"null"_s : v.toString());
            }
            rows.append(row);
        }
        return rows;
    }

    // The text of one page of the last report as a PDF reader finds it.
    QString pdfPage(int page)
    {
        // The last captured report is written to a PDF in the temporary directory, and pdftotext
        // extracts one page with its layout kept and prints it to standard output. When the tool
        // yields no text the result is empty, and the long-list test skips on that.
        const QString pdf = dir.filePath(u"livre.pdf"_s);
        EXPECT_TRUE(capture.last()->writePdf(pdf).ok());
        QProcess p;
        p.start(u"pdftotext"_s,
                {u"-f"_s, QString::number(page), u"-l"_s, QString::number(page), u"-layout"_s, pdf, u"-"_s});
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    platform::ReportCapture capture;
    QTemporaryDir dir;
};

// The period title, with leading and trailing blanks that the prints must trim before writing it
// to ch5.
const QString titre = u"  Période du  Sam  08/04/2023 au Lun  10/04/2023 "_s;

TEST_F(ImpressionLivre, FeesAndAdvancesListedInOneNumbering)
{
    const QStringList frais[] = {
        {u"08/04/2023"_s, u"BENALI"_s, u"Omar"_s, u"6A"_s, u"1 000.00"_s},
        {u"09/04/2023"_s, u"BENALI"_s, u"Omar"_s, u"6A"_s, u"1 234.50"_s},
        // The pupil is gone: the row prints, and those after it too.
        {u"09/04/2023"_s, u""_s, u""_s, u"6A"_s, u"500.00"_s},
        {u"09/04/2023"_s, u"O'HARA"_s, u"Lina"_s, u"6A"_s, u"300.00"_s},
        {u"10/04/2023"_s, u"O'HARA"_s, u"Lina"_s, u"6A"_s, u"200.00"_s},
    };
    const QStringList avances[] = {
        {u"08/04/2023"_s, u"BENALI"_s, u"Omar"_s, u"6A"_s, u"50.00"_s},
        {u"09/04/2023"_s, u"O'HARA"_s, u"Lina"_s, u"6A"_s, u"70.00"_s},
        {u"10/04/2023"_s, u"BENALI"_s, u"Omar"_s, u"6A"_s, u"80.00"_s},
    };
    const struct {
        const char* cas;
        bool avec_frais, avec_avances;
    } cases[] = {{"fees only", true, false}, {"advances only", false, true}, {"both", true, true}};
    // Each case starts from a freshly loaded book and clears the tab it leaves out. The expected
    // rows are numbered continuously across fees and advances: in "both" that is fees 1 to 5, a
    // separator row with c1 0 and six dash fields, then advances 6 to 8. The year column reads
    // "Année act." for fees and "2024_2025" for advances, and obs6 stays Null.
    for (const auto& c : cases) {
        LivreCaisse l = livre();
        if (!c.avec_frais)
            l.onglets[size_t(Onglet::Frais)].lignes.clear();
        if (!c.avec_avances)
            l.onglets[size_t(Onglet::Avances)].lignes.clear();
        ASSERT_TRUE(imprime_liste_recettes({titre, l}).ok()) << c.cas;

        QList<QStringList> attendu;
        int n = 0;
        if (c.avec_frais)
            for (const QStringList& f : frais)
                attendu.append(QStringList{QString::number(++n)} + f + QStringList{u"Année act."_s, u"null"_s});
        if (c.avec_frais && c.avec_avances)
            attendu.append(QStringList{u"0"_s} + QStringList(6, u"--------"_s) + QStringList{u"null"_s});
        if (c.avec_avances)
            for (const QStringList& a : avances)
                attendu.append(QStringList{QString::number(++n)} + a + QStringList{u"2024_2025"_s, u"null"_s});
        EXPECT_EQ(recap2(), attendu) << c.cas;
    }
    // The header: the title trimmed, the totals as the book shows them.
    EXPECT_EQ(capture.last()->definition().fileName, u"Recette.rpt"_s);
    EXPECT_EQ(ch(5), u"Période du  Sam  08/04/2023 au Lun  10/04/2023"_s);
    EXPECT_EQ(ch(7), u"3 509.50"_s);  // fees 3 234.50 and other receipts 275.00
    EXPECT_EQ(ch(8), u"3 234.50"_s);
    EXPECT_EQ(ch(9), u"200.00"_s);
    // The advances' year label is written to ch10 as well.
    EXPECT_EQ(ch(10), u"2024_2025"_s);
    EXPECT_EQ(ch(6), u"-"_s);  // left to the header
    // A print leaves dernier_etat empty and shows no message box.
    EXPECT_EQ(etat().dernier_etat, QString());
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}

TEST_F(ImpressionLivre, TabListsEveryMovementWithItsCarriedForwardAndTotal)
{
    // From 09/04: the rows of 08/04 are carried forward.
    const LivreCaisse l = livre(u"2023-04-09"_s);
    const struct {
        int k;
        QString report, total, entete, nom;
        QList<QStringList> lignes;
    } cases[] = {
        {3,
         u"100.00"_s,
         u"275.00"_s,
         u"Statut"_s,
         u"Autres recettes"_s,
         {{u"09/04/2023"_s, u"حداد"_s, u"Yacine"_s, u"Autre"_s, u"150.00"_s},
          {u"10/04/2023"_s, u"SAIDI"_s, u"Nadia"_s, u"Adminstratif"_s, u"25.00"_s}}},
        {4,
         u"2 000.00"_s,
         u"4 500.00"_s,
         u"Période"_s,
         u"Salaires"_s,
         {{u"09/04/2023"_s, u"حداد"_s, u"Yacine"_s, u"04/2023"_s, u"2 500.00"_s}}},
        {5,
         u"40.00"_s,
         u"175.00"_s,
         u"Objet"_s,
         u"Autres dépenses"_s,
         // The agent of the last row is gone: it prints with empty names.
         {{u"09/04/2023"_s, u"SAIDI"_s, u"Nadia"_s, u"Fournitures"_s, u"60.00"_s},
          {u"10/04/2023"_s, u""_s, u""_s, u"Craies"_s, u"75.00"_s}}},
    };
    for (const auto& c : cases) {
        // One definition, Liste345.rpt, serves tabs 3 to 5. ch6 to ch9 receive the carried amount,
        // the total, the heading of the fourth column and the tab's name.
        ASSERT_TRUE(imprime_liste_onglet({titre, l}, c.k).ok()) << c.k;
        EXPECT_EQ(capture.last()->definition().fileName, u"Liste345.rpt"_s);
        EXPECT_EQ(ch(5), u"Période du  Sam  08/04/2023 au Lun  10/04/2023"_s);
        EXPECT_EQ((QStringList{ch(6), ch(7), ch(8), ch(9)}), (QStringList{c.report, c.total, c.entete, c.nom}))
            << c.k;
        QList<QStringList> attendu;
        for (const QStringList& r : c.lignes)
            attendu.append(QStringList{u"null"_s} + r + QStringList{u"null"_s, u"null"_s});
        EXPECT_EQ(recap2(), attendu) << c.k;
    }
}

TEST_F(ImpressionLivre, SummaryFromTheExactFigures)
{
    // Fees carried forward 1 000.00 and 500.00 in the period; other receipts
    // -2 000.00 (a correction), shown with its sign where it counts; advances 1 234.00.
    LivreCaisse l;
    // The advances are given only a period sum. They appear in ch7's memo line and stay out of the
    // receipt and expense columns, whose zero totals print as empty boxes.
    l.onglets[size_t(Onglet::Frais)].report = m(100000);
    l.onglets[size_t(Onglet::Frais)].somme = m(50000);
    l.onglets[size_t(Onglet::AutresRecettes)].report = m(25050);
    l.onglets[size_t(Onglet::AutresRecettes)].somme = m(-200000);
    l.onglets[size_t(Onglet::Avances)].somme = m(123400);
    l.onglets[size_t(Onglet::Salaires)].report = m(-30000);
    l.onglets[size_t(Onglet::Salaires)].somme = m(30000);
    ASSERT_TRUE(imprime_recapitulatif({u"Journée du Lun  10/04/2023"_s, l}).ok());
    EXPECT_EQ(capture.last()->definition().fileName, u"Recap.rpt"_s);
    const QStringList champs = entete();
    ASSERT_EQ(champs.size(), 20);
    EXPECT_EQ(champs.mid(4, 3), (QStringList{u"Journée du Lun  10/04/2023"_s, u"Pour mémoire"_s,
                                             u"Avances sur année 2024_2025----> 1 234.00 "_s}));
    // The boxes as shown, blanks kept: ch8 with its trailing blank, ch11
    // without; the format's blank before figures under 1 000; a negative
    // figure with its sign, so that each column adds up.
    EXPECT_EQ(champs.mid(7, 13), (QStringList{u"1 000.00 "_s, u" 500.00 "_s, u"1 500.00 "_s, u" 250.50"_s,
                                              u"-2 000.00 "_s, u"-1 749.50 "_s, u"- 300.00 "_s, u" 300.00 "_s,
                                              u""_s, u""_s, u""_s, u""_s, u"- 249.50 "_s}));
    // Receipts: 1 250.50 carried, -1 500.00 in the period, -249.50 in all;
    // expenses: -300.00 carried, 300.00 in the period, nothing in all.
    EXPECT_EQ(recap2(), (QList<QStringList>{{u"null"_s, u"null"_s, u"1 250.50"_s, u"-1 500.00"_s, u"- 249.50"_s,
                                             u"- 300.00"_s, u" 300.00"_s, u""_s}}));

    // No advances: nothing for memory.
    l.onglets[size_t(Onglet::Avances)].somme = Money();
    ASSERT_TRUE(imprime_recapitulatif({u"Journée du Lun  10/04/2023"_s, l}).ok());
    EXPECT_EQ(ch(6), u""_s);
    EXPECT_EQ(ch(7), u""_s);
}

TEST_F(ImpressionLivre, SummaryBeforeAnyValidation)
{
    // A default book with no rows and no amounts stands for a summary printed before any
    // validation.
    const LivreCaisse vide;
    ASSERT_TRUE(imprime_recapitulatif({u"Récap"_s, vide}).ok());
    const QStringList champs = entete();
    ASSERT_EQ(champs.size(), 20);
    EXPECT_EQ(champs[4], u"Récap"_s);
    EXPECT_EQ(champs.mid(5), QStringList(15, QString()));
    // Even an empty book writes one Recap2 row: c1 and Obs0 Null, the six figures as empty
    // strings.
    EXPECT_EQ(recap2(), (QList<QStringList>{{u"null"_s, u"null"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s}}));
    EXPECT_EQ(capture.last()->pageCount(), 1);

    // And the choices that list nothing are not printed.
    EXPECT_FALSE(choix_a_imprimer(vide, 0));
    EXPECT_FALSE(choix_a_imprimer(vide, 2));
    EXPECT_TRUE(choix_a_imprimer(vide, 4));
    LivreCaisse avances;
    avances.onglets[size_t(Onglet::Avances)].lignes.resize(1);
    EXPECT_TRUE(choix_a_imprimer(avances, 0));
    EXPECT_FALSE(choix_a_imprimer(avances, 1));
}

TEST_F(ImpressionLivre, MissingFilesAreToldAndTheTablesKept)
{
    const LivreCaisse l = livre();
    // A first successful print fills c_scol and Recap2, so the snapshots show that a failed print
    // leaves them as they were.
    ASSERT_TRUE(imprime_liste_recettes({titre, l}).ok());
    const QStringList entete_avant = entete();
    const QList<QStringList> recap_avant = recap2();
    const struct {
        QString fichier;
        std::function<platform::Status()> print;
    } cases[] = {
        {u"Recette.rpt"_s,
         [&] {
             return imprime_liste_recettes({titre, l});
         }},
        {u"Liste345.rpt"_s,
         [&] {
             return imprime_liste_onglet({titre, l}, 4);
         }},
        {u"Recap.rpt"_s,
         [&] {
             return imprime_recapitulatif({titre, l});
         }},
    };
    for (const auto& c : cases) {
        const QString chemin = QDir(folder()).filePath(c.fichier);
        // Each definition is moved aside and moved back at the end of its case. ASSERT stops the
        // loop if a rename fails, so no later case runs without its file.
        ASSERT_TRUE(QFile::rename(chemin, chemin + u".cache"_s));
        // The OK answer is queued before the print, so the question box returns without a user.
        MessageBoxes::answer(mb::OK);
        const int runs = capture.count();
        EXPECT_FALSE(c.print().ok());
        ASSERT_EQ(MessageBoxes::shown().size(), 1) << c.fichier.toStdString();
        EXPECT_EQ(MessageBoxes::shown()[0].text, u"Fichier '%1'"_s.arg(c.fichier));
        EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Question);
        EXPECT_EQ(MessageBoxes::shown()[0].title, u"ATTENTION"_s);
        // The capture count does not change: no report is produced when its definition file is
        // missing.
        EXPECT_EQ(capture.count(), runs);
        EXPECT_EQ(entete(), entete_avant) << c.fichier.toStdString();
        EXPECT_EQ(recap2(), recap_avant) << c.fichier.toStdString();
        MessageBoxes::reset();
        ASSERT_TRUE(QFile::rename(chemin + u".cache"_s, chemin));
    }
}

TEST_F(ImpressionLivre, DamagedDefinitionIsToldAndNothingPrints)
{
    const QString chemin = QDir(folder()).filePath(u"Liste345.rpt"_s);
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The definition is replaced by a template whose "rows" section is never closed. The print
    // fails with a Critical box and nothing is captured.
    f.write("[template]\n<table><tr><td>{{#rows}}</td></tr></table>\n");
    f.close();
    MessageBoxes::answer(mb::OK);
    EXPECT_FALSE(imprime_liste_onglet({titre, livre()}, 5).ok());
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Critical);
    EXPECT_EQ(capture.count(), 0);
}

TEST_F(ImpressionLivre, ArabicInterfaceGivesTheHeaderTheRoutinesTextsStayFrench)
{
    // The header in the interface language; the routines' own texts French.
    etat().langue = 1;
    const LivreCaisse l = livre();
    ASSERT_TRUE(imprime_liste_recettes({titre, l}).ok());
    EXPECT_EQ(ch(1), u"(الوسط)"_s);
    EXPECT_EQ(ch(4), u"الـسـنـة : 2023_2024"_s);
    EXPECT_EQ(recap2().value(0).value(6), u"Année act."_s);
    EXPECT_EQ(recap2().value(5).value(1), u"--------"_s);
    ASSERT_TRUE(imprime_liste_onglet({titre, l}, 3).ok());
    EXPECT_EQ((QStringList{ch(8), ch(9)}), (QStringList{u"Statut"_s, u"Autres recettes"_s}));
    ASSERT_TRUE(imprime_recapitulatif({titre, l}).ok());
    EXPECT_EQ(ch(6), u"Pour mémoire"_s);
    EXPECT_TRUE(ch(7).startsWith(u"Avances sur année 2024_2025----> "_s));
    EXPECT_EQ(etat().langue, 1);
    // A school that left one language's identity lines empty: the header in
    // the interface language all the same, its lines empty, the year given.
    const struct {
        int langue;
        const char* annee;
    } vides[] = {{-1, "Année : 2023_2024"}, {1, "الـسـنـة : 2023_2024"}};
    EtatPartage& e = etat();
    // The pointers make it possible to clear one language's three identity lines by index: 0 to 2
    // for French, 3 to 5 for Arabic. The copy in ecole restores all six after each case, so the
    // next case starts from the full identity.
    QString* const lignes[] = {&e.region,    &e.nom_ecole,    &e.nom_ecole2,
                               &e.region_ar, &e.nom_ecole_ar, &e.nom_ecole2_ar};
    QStringList ecole;
    for (const QString* ligne : lignes)
        ecole.append(*ligne);
    for (const auto& v : vides) {
        SCOPED_TRACE(v.langue);
        e.langue = v.langue;
        for (int k = 0; k < 3; ++k)
            lignes[(v.langue == 1 ? 3 : 0) + k]->clear();
        ASSERT_TRUE(imprime_liste_onglet({titre, l}, 3).ok());
        // With the lines empty, ch1 still holds the brackets around the empty region as "()", ch2
        // and ch3 are empty, and ch4 gives the year in that language.
        EXPECT_EQ((QStringList{ch(1), ch(2), ch(3), ch(4)}),
                  (QStringList{u"()"_s, QString(), QString(), QString::fromUtf8(v.annee)}));
        EXPECT_EQ(e.langue, v.langue);
        for (int k = 0; k < 6; ++k)
            *lignes[k] = ecole[k];
    }
}

TEST_F(ImpressionLivre, EarlierYearPrints)
{
    // 2024 is the newest year: 2023 opens read-only.
    addYear(2024);
    ASSERT_EQ(bascule_annee(annee_de_l_ini(2023, 1, false)), Bascule::Faite);
    ASSERT_EQ(etat().annee_ouverte, 0);
    const LivreCaisse l = livre();
    ASSERT_EQ(l.de(Onglet::Frais).lignes.size(), 5u);
    ASSERT_TRUE(imprime_liste_recettes({titre, l}).ok());
    // Nine rows: five fees, the separator and three advances. The summary then replaces them with
    // its single row.
    EXPECT_EQ(recap2().size(), 9);
    EXPECT_EQ(recap2().last().value(6), u"2024_2025"_s);
    ASSERT_TRUE(imprime_recapitulatif({titre, l}).ok());
    EXPECT_EQ(recap2().size(), 1);
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}

TEST_F(ImpressionLivre, LongFeeListPagesKeepHeadingsOrderAndGroupSums)
{
    // 120 fees and 2 advances over two pages at least.
    LivreCaisse l;
    OngletLivre& frais = l.onglets[size_t(Onglet::Frais)];
    // Each fee is 10.00 plus i cents. The names are zero-padded so that each NOM number is found
    // whole and never inside another one. The first name carries quotes and an ampersand to check
    // that they print as typed.
    for (int i = 0; i < 120; ++i) {
        LigneLivre r;
        r.Date = u"2023-04-%1"_s.arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        r.montant = m(1000 + i);
        r.cle = i + 1;
        r.nom = u"NOM%1"_s.arg(i + 1, 3, 10, QLatin1Char('0'));
        r.prenom = u"Zoé & \"Léa\""_s;
        r.denom = u"6A"_s;
        // somme is kept equal to the sum of the rows added; that is where the "1 271.40" checked
        // in the PDF comes from.
        frais.somme += *r.montant;
        frais.lignes.push_back(r);
    }
    OngletLivre& avances = l.onglets[size_t(Onglet::Avances)];
    for (int i = 0; i < 2; ++i) {
        LigneLivre r;
        r.Date = u"2023-04-30"_s;
        r.montant = m(50000);
        r.cle = 1;
        r.nom = u"AVANCE%1"_s.arg(i + 1);
        r.prenom = u"Ali"_s;
        r.denom = u"6A"_s;
        avances.somme += *r.montant;
        avances.lignes.push_back(r);
    }
    ASSERT_TRUE(imprime_liste_recettes({titre, l}).ok());
    const int pages = capture.last()->pageCount();
    ASSERT_GE(pages, 2);
    QString tout;
    // Every page must repeat the column headings Montant and Prénom.
    for (int p = 1; p <= pages; ++p) {
        const QString page = pdfPage(p);
        if (page.isEmpty())
            GTEST_SKIP() << "pdftotext is not installed";
        EXPECT_TRUE(page.contains(u"Montant"_s) && page.contains(u"Prénom"_s)) << "page " << p;
        tout += page;
    }
    // The dashed separator row that Recap2 stores between fees and advances does not appear in the
    // rendered pages.
    EXPECT_FALSE(tout.contains(u"--------"_s));
    // The rows in order, names with their quotes and ampersands.
    qsizetype at = 0;
    for (int i = 1; i <= 120; ++i) {
        const qsizetype next = tout.indexOf(u"NOM%1"_s.arg(i, 3, 10, QLatin1Char('0')), at);
        // indexOf returns −1 when a name is missing. For NOM001, at − 1 is −1, so the name must be
        // found; each later name must lie at or after the previous one.
        ASSERT_GT(next, at - 1) << i;
        at = next;
    }
    // The first advance must come after the last fee.
    EXPECT_GT(tout.indexOf(u"AVANCE1"_s), at);
    EXPECT_TRUE(tout.contains(u"Zoé & \"Léa\""_s));
    // Fees: 120 times 10.00 and 0.00 + ... + 1.19 = 1 271.40; advances 1 000.00.
    EXPECT_TRUE(tout.contains(u"Total Année act."_s));
    EXPECT_TRUE(tout.contains(u"1 271.40"_s));
    EXPECT_TRUE(tout.contains(u"Total 2024_2025"_s));
    EXPECT_TRUE(tout.contains(u"1 000.00"_s));

    // The summary of the same book holds on one page.
    ASSERT_TRUE(imprime_recapitulatif({titre, l}).ok());
    EXPECT_EQ(capture.last()->pageCount(), 1);
}

}  // namespace
