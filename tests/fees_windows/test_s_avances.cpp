// The advances window as a user opens it from the main menu: the fees
// window under the advances profile, its own receipt sequence and totals,
// the advances panel, the advance receipt and the class list of advances.

#include "data/divisions.h"
#include "data/eleves.h"
#include "data/grand_livre.h"
#include "database/recordset.h"
#include "fees/ecole.h"
#include "fees/windows/Sit_Soc.h"
#include "fees_windows/fees_window_fixture.h"
#include "platform/number_text.h"
#include "platform/seams.h"
#include "report/report_control.h"
#include "shared/etat.h"

#include <QDir>
#include <QFile>
#include <QRadioButton>

using platform::Money;
using testsupport::MessageBoxes;
using testsupport::unites;
using testsupport::WindowProbe;
namespace mb = platform::mb;
using namespace Qt::StringLiterals;

namespace {

const QString titreArabe = u"  تـسـبـيـقات خـاصـة بالـسـانـة "_s;

class SAvances : public testsupport::FeesWindowTest {
protected:
    void SetUp() override
    {
        FeesWindowTest::SetUp();
        identite_ecole();
        cp = addClass(u"CP A"_s, 1, 1);
        ce = addClass(u"CE B"_s, 1, 2);
        EXPECT_TRUE(db().execute(u"UPDATE DIVISIONS SET a_denom = ? WHERE Num = ?"_s, {u"تحضيري أ"_s, cp}).ok());
        amrani = addPupil(cp, u"Amrani"_s, u"Lina"_s);
        benali = addPupil(cp, u"Benali"_s, u"Omar"_s);
        dali = addPupil(ce, u"Dali"_s, u"Nour"_s);
        for (const auto& [eleve, nom, prenom] :
             {std::tuple{amrani, u"عمراني"_s, u"لينا"_s}, std::tuple{benali, u"بن علي"_s, u"عمر"_s}})
            EXPECT_TRUE(
                db().execute(u"UPDATE EFFECTIF SET a_Nom = ?, a_Prenom = ? WHERE Num = ?"_s, {nom, prenom, eleve})
                    .ok());
        // Fee receipts 1 to 7: the advances count apart.
        for (int i = 0; i < 7; ++i)
            addPayment(i % 2 ? benali : amrani, unites(100));
    }

    void montre(testsupport::ModalScript::ProbeDriver driver)
    {
        show(std::move(driver), u"mnu_Av"_s, u"S_Avances"_s);
    }
    platform::Database& base() { return etat().base_annee; }
    Money total(const QString& sql, qint32 num)
    {
        return Money::fromDouble(base().scalar(sql, {num}).value().toDouble());
    }
    Money avanceEleve(qint32 e) { return total(u"SELECT total_avance FROM EFFECTIF WHERE Num = ?"_s, e); }
    Money fraisEleve(qint32 e) { return total(u"SELECT total_versem FROM EFFECTIF WHERE Num = ?"_s, e); }
    Money avanceClasse(qint32 c) { return total(u"SELECT total_avance FROM DIVISIONS WHERE Num = ?"_s, c); }
    Money fraisClasse(qint32 c) { return total(u"SELECT total_versem FROM DIVISIONS WHERE Num = ?"_s, c); }
    qint64 ecritures() { return base().scalar(u"SELECT total_changes()"_s).value().toLongLong(); }

    // The pupil of the row, his advances panel opened by ZOOM.
    static void ouvre(WindowProbe& f, int ligne)
    {
        f.clickRow(u"Grid1"_s, ligne);
        f.click(u"Image1_0"_s);
        ASSERT_TRUE(f.shown(u"SSPanel1"_s));
    }
    // A new advance typed and saved, its box answered.
    static void avance(WindowProbe& f, const QString& montant, const QString& objet = QString())
    {
        f.click(u"Image3_2"_s);
        f.fill(u"Text1_1"_s, montant);
        f.fill(u"Text1_2"_s, objet);
        MessageBoxes::answer(mb::OK);
        f.click(u"Image3_0"_s);
    }
    static QString boite(int i) { return MessageBoxes::shown().value(i).text; }

    QString ch(int n) const { return capture.last()->data().headerText(u"ch%1"_s.arg(n)); }
    QStringList recap2(const QString& champ)
    {
        QStringList t;
        platform::Recordset r = base().openQuery(u"SELECT %1 FROM Recap2 ORDER BY rowid"_s.arg(champ)).value();
        for (; !r.eof(); r.moveNext())
            t.append(r.value(0).toString());
        return t;
    }

    platform::ReportCapture capture;
    qint32 cp = 0, ce = 0, amrani = 0, benali = 0, dali = 0;
};

// The one window class, its parts and captions by the profile, in both languages.
TEST_F(SAvances, TheProfileInFrenchAndArabic)
{
    struct Cas {
        int langue;
        QString titre, zoom, quitte, impr, avance, classe, detail, nouveau, modifier;
    };
    const Cas cas[] = {
        {-1, u"Avances sur 2024_2025"_s, u"ZOOM"_s, u"Quitte"_s, u"Impr."_s, u"Avance"_s, u"Classe"_s,
         u"Détail des avances"_s, u"Nouveau"_s, u"Modifier"_s},
        {1, titreArabe + u"2024_2025"_s, u"ZOOM"_s, u"مـغادرة"_s, u"طـبـاعـة"_s, u"دفـع"_s, u"القسم"_s,
         u"تـفـصـيـل  الـدفـعـات"_s, u"دفـع"_s, u"مـراجـعـة"_s},
    };
    addPayment(amrani, unites(1500), true);
    open();
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.langue);
        etat().langue = c.langue;
        montre([&](WindowProbe& f) {
            EXPECT_EQ(f.text(u"S_Avances"_s), u" "_s);
            // The title's words and years as written; the marks that keep the years in order aside.
            EXPECT_EQ(testsupport::withoutIsolates(f.text(u"Label1_41"_s)), c.titre);
            EXPECT_EQ(f.text(u"Label2_0"_s), c.zoom);
            EXPECT_EQ(f.text(u"Label2_2"_s), c.quitte);
            EXPECT_EQ(f.text(u"Label2_1"_s), c.impr);
            EXPECT_EQ(f.text(u"Label1_35"_s), c.avance);
            EXPECT_EQ(f.text(u"Label1_3"_s), c.classe);
            for (const char* absent : {"Combo1", "Label4", "Image1_6", "Label2_6", "TT_1", "TT_2", "TT_3", "Grid4",
                                       "Check2_1", "Label1_47"})
                EXPECT_FALSE(f.has(QString::fromLatin1(absent))) << absent;
            // The classes show denom in both languages; the pupils their names in the interface's.
            EXPECT_EQ(f.row(u"Grid3"_s, 0), (QStringList{u" CP A"_s, u"2"_s, u" 1 500 "_s, u"  750 "_s}));
            EXPECT_EQ(f.row(u"Grid1"_s, 0)[1], c.langue == 1 ? u" عمراني"_s : u" Amrani"_s);
            EXPECT_EQ(f.text(u"Label1_10"_s), u" 1 500 "_s);
            ouvre(f, 0);
            EXPECT_EQ(f.text(u"Label1_11"_s), c.detail);
            EXPECT_EQ(f.text(u"Label3_2"_s), c.nouveau);
            EXPECT_EQ(f.text(u"Label3_3"_s), c.modifier);
            EXPECT_EQ(f.row(u"Grid2"_s, 0), (QStringList{u" 1"_s, u"02/10/2023"_s, u" 1 500 "_s, u" Frais"_s}));
            f.click(u"Image3_2"_s);
            EXPECT_EQ(f.text(u"Label1_20"_s), c.langue == 1 ? u" تـسـبـيـق  جـديــد "_s : u"Nouvelle avance"_s);
            f.click(u"Image3_3"_s);
            EXPECT_EQ(f.text(u"Label1_20"_s), c.langue == 1 ? u" مـراجـعـة "_s : u"Modification"_s);
            f.click(u"Image3_5"_s);
            f.click(u"Image1_2"_s);
        });
    }
}

// Entered, corrected and deleted through the window: the advances' own
// receipt numbers, their totals and never the fees', the boxes as shown.
TEST_F(SAvances, AdvancesMoveOnlyTheirOwnTotalsUnderTheirOwnNumbers)
{
    open();
    const Money fraisA = fraisEleve(amrani), fraisC = fraisClasse(cp);
    montre([&](WindowProbe& f) {
        ouvre(f, 0);
        f.click(u"Image3_2"_s);
        EXPECT_EQ(f.text(u"Label1_21"_s), u"1"_s);  // fee receipts up to 7 count apart
        f.click(u"Image3_1"_s);
        avance(f, u"1500"_s, u"Septembre"_s);
        ASSERT_EQ(MessageBoxes::shown().size(), 1);
        EXPECT_EQ(boite(0), u"Avance enregistrée avec succès"_s);
        EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Information);
        EXPECT_EQ(MessageBoxes::shown()[0].title, u"Velmora"_s);
        EXPECT_FALSE(f.shown(u"SSPanel1"_s));
        EXPECT_EQ(f.row(u"Grid1"_s, 0)[4], u" 1 500 "_s);
        EXPECT_EQ(f.row(u"Grid3"_s, 0), (QStringList{u" CP A"_s, u"2"_s, u" 1 500 "_s, u"  750 "_s}));
        MessageBoxes::reset();

        ouvre(f, 0);
        avance(f, u"-500"_s);  // a deduction, receipt 2
        EXPECT_EQ(avanceEleve(amrani), unites(1000));
        MessageBoxes::reset();

        // A correction keeps the receipt and moves the totals by the difference.
        ouvre(f, 0);
        f.clickRow(u"Grid2"_s, 0);
        f.click(u"Image3_3"_s);
        EXPECT_EQ(f.text(u"Text1_1"_s), u"1500"_s);
        EXPECT_EQ(f.text(u"Text1_2"_s), u"Septembre"_s);
        f.fill(u"Text1_1"_s, u"2000"_s);
        MessageBoxes::answer(mb::OK);
        f.click(u"Image3_0"_s);
        EXPECT_EQ(avanceEleve(amrani), unites(1500));
        EXPECT_EQ(avanceClasse(cp), unites(1500));
        EXPECT_EQ(f.text(u"Label1_10"_s), u" 1 500 "_s);
        MessageBoxes::reset();

        // Deleting the highest advance gives its number to the next one.
        ouvre(f, 0);
        f.clickRow(u"Grid2"_s, 1);
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::OK);
        f.click(u"Image3_4"_s);
        ASSERT_EQ(MessageBoxes::shown().size(), 2);
        EXPECT_EQ(boite(0), u"Confirmer la suppression de cette avance"_s);
        EXPECT_EQ(MessageBoxes::shown()[0].title, u"Confirmation"_s);
        EXPECT_EQ(boite(1), u"Avance supprimée avec succès"_s);
        EXPECT_EQ(MessageBoxes::shown()[1].icon, mb::Information);
        EXPECT_EQ(MessageBoxes::shown()[1].title, u"Velmora"_s);
        EXPECT_EQ(avanceEleve(amrani), unites(2000));
        MessageBoxes::reset();
        ouvre(f, 0);
        f.click(u"Image3_2"_s);
        EXPECT_EQ(f.text(u"Label1_21"_s), u" 2"_s);
        f.click(u"Image3_1"_s);

        // The last advance deleted empties the pupil's cell and the class's amounts.
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::OK);
        f.click(u"Image3_4"_s);
        EXPECT_EQ(f.row(u"Grid1"_s, 0)[4], QString());
        EXPECT_EQ(f.row(u"Grid3"_s, 0), (QStringList{u" CP A"_s, u"2"_s, QString(), QString()}));
        EXPECT_EQ(f.text(u"Label1_10"_s), QString());
        f.click(u"Image1_2"_s);
    });
    EXPECT_EQ(avanceEleve(amrani), Money());
    EXPECT_EQ(fraisEleve(amrani), fraisA);
    EXPECT_EQ(fraisClasse(cp), fraisC);
    EXPECT_TRUE(verifie_totaux(base()).value().empty());
}

// "Quitter" stores nothing; the panel keeps no instalment marks; a double
// click opens a new advance with no box holding the focus.
TEST_F(SAvances, QuitterWritesNothingAndADoubleClickOpensANewAdvance)
{
    addPayment(amrani, unites(300), true);
    open();
    montre([&](WindowProbe& f) {
        ouvre(f, 0);
        const qint64 avant = ecritures();
        f.doubleClickRow(u"Grid2"_s, 0);
        EXPECT_TRUE(f.shown(u"SSPanel2"_s));
        EXPECT_EQ(f.text(u"Label1_20"_s), u"Nouvelle avance"_s);
        EXPECT_EQ(f.text(u"Label1_21"_s), u" 2"_s);
        EXPECT_FALSE(f.focused().startsWith(u"Text1"_s)) << f.focused().toStdString();
        f.click(u"Image3_5"_s);
        EXPECT_FALSE(f.shown(u"SSPanel1"_s));
        EXPECT_TRUE(f.enabled(u"SSPanel3"_s));
        EXPECT_EQ(ecritures(), avant);
        EXPECT_TRUE(MessageBoxes::shown().isEmpty());
        // The next opening shows the advances without the entry.
        ouvre(f, 0);
        EXPECT_FALSE(f.shown(u"SSPanel2"_s));
        f.click(u"Image3_5"_s);
        f.click(u"Image1_2"_s);
    });
}

// Refusals in the plain style; the panels keep what was typed; nothing is written.
TEST_F(SAvances, RefusalsKeepWhatWasTyped)
{
    open();
    struct Cas {
        QString date, montant, message;
    };
    const Cas cas[] = {
        {u"02/10/202"_s, u"100"_s, u"Date incorrecte"_s}, {u"31/02/2024"_s, u"100"_s, u"Date incorrecte"_s},
        {u"02/10/2023"_s, QString(), u"Montant omis"_s},  {u"02/10/2023"_s, u"-"_s, u"Montant omis"_s},
        {u"02/10/2023"_s, u"0"_s, u"Montant omis"_s},
    };
    montre([&](WindowProbe& f) {
        ouvre(f, 0);
        const qint64 avant = ecritures();
        for (const Cas& c : cas) {
            SCOPED_TRACE(c.message.toStdString() + " " + c.date.toStdString());
            f.click(u"Image3_2"_s);
            // The date last: OK taken without leaving the date box.
            f.fill(u"Text1_1"_s, c.montant);
            f.fill(u"Text1_2"_s, u"Objet"_s);
            f.fill(u"Text1_0"_s, c.date);
            MessageBoxes::answer(mb::OK);
            f.click(u"Image3_0"_s);
            ASSERT_EQ(MessageBoxes::shown().size(), 1);
            EXPECT_EQ(boite(0), c.message);
            EXPECT_EQ(MessageBoxes::shown()[0].icon, 0);
            EXPECT_TRUE(f.shown(u"SSPanel2"_s));
            EXPECT_EQ(f.text(u"Text1_0"_s), c.date);
            EXPECT_EQ(f.text(u"Text1_1"_s), c.montant);
            EXPECT_EQ(f.text(u"Text1_2"_s), u"Objet"_s);
            MessageBoxes::reset();
        }
        EXPECT_EQ(ecritures(), avant);
        f.click(u"Image3_5"_s);
        f.click(u"Image1_2"_s);
    });
    EXPECT_EQ(avanceEleve(amrani), Money());
}

// The receipt: one file per copies choice, stored in dernier_etat, the
// header in the interface language, the dates as shown, the next year as object.
TEST_F(SAvances, TheReceiptPrintsTheAdvanceAsShown)
{
    addPayment(amrani, unites(1500), true);
    open();
    etat().signe_qualite = u"Le Directeur"_s;
    montre([&](WindowProbe& f) {
        ouvre(f, 0);
        f.click(u"Image3_6"_s);
        ASSERT_TRUE(f.shown(u"SSPanel6"_s));
        EXPECT_FALSE(f.enabled(u"SSPanel1"_s));
        EXPECT_FALSE(f.shown(u"Option4_0"_s));
        EXPECT_FALSE(f.has(u"Frame2"_s));
        EXPECT_EQ(f.text(u"Option2_0"_s), u"Un (1) exemplaire"_s);
        f.fill(u"Text12_0"_s, u"15/06/2024"_s);
        f.click(u"Image4_0"_s);
        EXPECT_EQ(capture.last()->definition().fileName, u"RCP_DBL.RPT"_s);
        EXPECT_EQ(etat().dernier_etat, u"RCP_DBL.RPT"_s);
        EXPECT_EQ(ch(1), u"(Centre)"_s);  // the header of the interface
        EXPECT_EQ(ch(5), u" 1"_s);
        EXPECT_EQ(ch(6), u"Amrani"_s);
        EXPECT_EQ(ch(8), u"02/10/2023"_s);
        EXPECT_EQ(ch(9), u"1 500"_s);
        EXPECT_EQ(ch(10), u"CP A"_s);
        EXPECT_EQ(ch(11), QString());
        EXPECT_EQ(ch(12), u"15/06/2024"_s);
        EXPECT_EQ(ch(13), u"Le Directeur"_s);
        EXPECT_EQ(ch(15), u"Avance sur 2024_2025"_s);
        EXPECT_EQ(capture.last()->documentName(), u"Reçu d'avance 1 du 02-10-2023"_s);

        // Two copies; a signing date cut short prints the dots.
        f.click(u"Option2_1"_s);
        f.fill(u"Text12_0"_s, u"15/06/202"_s);
        f.click(u"Image4_0"_s);
        EXPECT_EQ(capture.last()->definition().fileName, u"REC_AVEC.RPT"_s);
        EXPECT_EQ(etat().dernier_etat, u"REC_AVEC.RPT"_s);
        EXPECT_EQ(ch(12), u"......................."_s);

        // A missing file is told with the question icon and prints nothing.
        const QString chemin = QDir(folder()).filePath(u"REC_AVEC.RPT"_s);
        ASSERT_TRUE(QFile::rename(chemin, chemin + u".x"_s));
        MessageBoxes::answer(mb::OK);
        f.click(u"Image4_0"_s);
        ASSERT_TRUE(QFile::rename(chemin + u".x"_s, chemin));
        ASSERT_EQ(MessageBoxes::shown().size(), 1);
        EXPECT_EQ(boite(0), u"Fichier REC_AVEC.RPT introuvable"_s);
        EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Question);
        EXPECT_EQ(capture.count(), 2);
        f.click(u"Image4_1"_s);
        EXPECT_TRUE(f.enabled(u"SSPanel1"_s));
        f.click(u"Image3_5"_s);
        f.click(u"Image1_2"_s);
    });
}

// The class list of the Arabic interface: the header of the interface, the
// Arabic names under the French title, marks read at print time, a class
// whose advances sum below 0 with its sign.
TEST_F(SAvances, TheClassListInTheArabicInterface)
{
    addPayment(amrani, unites(600), true);
    addPayment(dali, unites(-200), true);
    EXPECT_TRUE(db().execute(u"UPDATE EFFECTIF SET ech3 = 1 WHERE Num = ?"_s, {amrani}).ok());
    open();
    etat().langue = 1;
    montre([&](WindowProbe& f) {
        f.fill(u"Text3"_s, u"15/06/2024"_s);
        f.click(u"Image1_1"_s);
        ASSERT_EQ(capture.count(), 1);
        EXPECT_EQ(capture.last()->definition().fileName, u"SSociale.rpt"_s);
        EXPECT_EQ(ch(1), u"(الوسط)"_s);
        EXPECT_EQ(ch(5), u"Avances sur frais de scolarité"_s);
        EXPECT_EQ(ch(6), u"de la classe "_s + platform::asField(u"تحضيري أ"_s) + u" à la date du 15/06/2024"_s);
        EXPECT_EQ(ch(7), u"600"_s);
        EXPECT_EQ(recap2(u"obs1"_s), (QStringList{u"عمراني"_s, u"بن علي"_s}));
        EXPECT_EQ(recap2(u"Obs4"_s), (QStringList{u"600"_s, QString()}));
        EXPECT_EQ(recap2(u"C3"_s), (QStringList{u"1"_s, u"0"_s}));
        EXPECT_EQ(etat().langue, 1);

        // A class whose advances sum below 0; a date of 9 characters.
        f.clickRow(u"Grid3"_s, 1);
        f.fill(u"Text3"_s, u"15/06/202"_s);
        f.click(u"Image1_1"_s);
        EXPECT_EQ(ch(7), u"-  200"_s);
        EXPECT_EQ(recap2(u"Obs4"_s), QStringList{u"-  200"_s});
        EXPECT_TRUE(ch(6).endsWith(u" à la date du ..............."_s)) << ch(6).toStdString();
        f.click(u"Image1_2"_s);
    });
}

// A class whose pupils all left since its count was made: one blank row,
// and the commands raise nothing; "Impr." prints the header and no row.
TEST_F(SAvances, AStaleClassListsOneBlankRowAndItsCommandsRaiseNothing)
{
    EXPECT_TRUE(db().execute(u"UPDATE EFFECTIF SET sortie = '2024/01/10' WHERE classe = ?"_s, {ce}).ok());
    open();
    ASSERT_TRUE(base().execute(u"UPDATE DIVISIONS SET Nombre = 1 WHERE Num = ?"_s, {ce}).ok());
    montre([&](WindowProbe& f) {
        f.clickRow(u"Grid3"_s, 1);
        EXPECT_EQ(f.rows(u"Grid1"_s), 1);
        EXPECT_EQ(f.row(u"Grid1"_s, 0), (QStringList{QString(), QString(), QString(), QString(), QString()}));
        f.click(u"Image1_0"_s);
        f.doubleClickRow(u"Grid1"_s, 0);
        EXPECT_FALSE(f.shown(u"SSPanel1"_s));
        f.click(u"Image1_5"_s);
        f.find<QRadioButton>(u"Option1_1"_s)->setChecked(true);
        f.click(u"Image3_8"_s);
        EXPECT_TRUE(f.enabled(u"SSPanel3"_s));
        f.click(u"Image1_1"_s);
        ASSERT_EQ(capture.count(), 1);
        EXPECT_TRUE(recap2(u"Obs0"_s).isEmpty());
        EXPECT_TRUE(MessageBoxes::shown().isEmpty());
        f.click(u"Image1_2"_s);
    });
}

// An earlier year lists the advances; ZOOM stays silent.
TEST_F(SAvances, AnEarlierYearListsButOpensNoPanel)
{
    addPayment(amrani, unites(300), true);
    open();
    etat().annee_ouverte = 0;
    montre([&](WindowProbe& f) {
        EXPECT_EQ(f.row(u"Grid1"_s, 0)[4], u"  300 "_s);
        f.click(u"Image1_0"_s);
        f.doubleClickRow(u"Grid1"_s, 0);
        EXPECT_FALSE(f.shown(u"SSPanel1"_s));
        f.click(u"Image1_2"_s);
    });
}

}  // namespace
