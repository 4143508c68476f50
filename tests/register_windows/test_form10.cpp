// The printed pupil lists: the window's title rules in both languages, the
// report file and formula each choice hands over, the rows each formula
// keeps, the header fields, the refusals in their order, and the eight lists
// as printed.

#include "fees/ecole.h"
#include "frame/connexion_annee.h"
#include "platform/number_text.h"
#include "platform/seams.h"
#include "platform/window_registry.h"
#include "register/listes_eleves.h"
#include "register/windows/fenetres_registre.h"
#include "report/report_control.h"
#include "shared/etat.h"
#include "support/window_test.h"
#include "support/year_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>

namespace {

QString u8(const char* t)
{
    return QString::fromUtf8(t);
}

class PupilLists : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        etat().langue = -1;
        identite_ecole();
        enregistre_fenetres_registre();
        platform::setPrinterCheck([] { return true; });
    }
    void TearDown() override
    {
        platform::setPrinterCheck({});
        YearTest::TearDown();
    }

    // Class 7 holds the fixture: six classes before it, empty.
    void fixture()
    {
        for (int i = 1; i <= 6; ++i)
            addClass(u"Vide %1"_s.arg(i), 1, i);
        classe = addClass(u"5AP"_s, u8("خامسة"), 1, 7);
        ASSERT_EQ(classe, 7);
        // In name order: AMRANI (reinstated), BENALI (left), CHERIF (on the roll).
        cherif = addPupil(classe, u"CHERIF"_s, u"Sara"_s);
        benali = addPupil(classe, u"BENALI"_s, u"Karim"_s, u"2024/02/01"_s);
        amrani = addPupil(classe, u"AMRANI"_s, u"Lina"_s);
        setPupil(benali, u"num_sortie"_s, 1);
        setPupil(amrani, u"num_sortie"_s, 2);
        setPupil(amrani, u"Sortie_bis"_s, u"2023/12/01"_s);
        openYear();
    }
    void show(const ModalScript::ProbeDriver& driver) { testsupport::showWindow(u"Form10"_s, driver); }
    QString ch(int n) const { return capture.last()->data().headerText(u"ch%1"_s.arg(n)); }
    QStringList noms() const
    {
        QStringList n;
        const platform::ReportData& d = capture.last()->data();
        for (int r = 0; r < d.rows.size(); ++r)
            n.append(d.text(r, u"nom"_s));
        return n;
    }
    QString stored(const QString& sql)
    {
        const platform::Result<QVariant> v = etat().base_annee.scalar(sql);
        return v.ok() ? v.value().toString() : u"<erreur>"_s;
    }

    qint32 classe = 0, amrani = 0, benali = 0, cherif = 0;
    platform::ReportCapture capture;
};

}  // namespace

TEST_F(PupilLists, TheTitleFollowsTheOptionsAndStaysFrenchAtAnArabicOpening)
{
    fixture();
    for (const int langue : {-1, 1}) {
        etat().langue = langue;
        const bool arabe = langue == 1;
        show([&](WindowProbe& f) {
            EXPECT_EQ(f.text(u"Form10"_s), u" "_s);
            // Built before the Arabic captions: French until a click.
            EXPECT_EQ(f.text(u"Text1"_s), u"Liste  abrégée  (Scolarisés)"_s);
            EXPECT_EQ(f.text(u"Text2"_s), arabe ? u8("خامسة") : u" 5AP"_s);
            EXPECT_EQ(f.list(u"List1"_s).size(), 1);  // only the class with pupils on the roll
            EXPECT_EQ(f.text(u"Text3"_s), u"15/03/2024"_s);
            EXPECT_EQ(f.currentItem(u"Combo1"_s), arabe ? u8("عـربـيـة") : u" Français"_s);
            EXPECT_EQ(f.text(u"Label1_3"_s), arabe ? u8("عـنـوان  الـقـائـمـة") : u"Intitulé de la liste"_s);
            f.click(u"Option1_3"_s);
            f.click(u"Option2_2"_s);
            EXPECT_EQ(f.text(u"Text1"_s),
                      arabe ? u8("حـوصـلـة  الـنـفـقـات  (الجميع)") : u"Etat des règlements  (Ensemble)"_s);
            f.click(u"Option2_1"_s);
            EXPECT_EQ(f.text(u"Text1"_s),
                      arabe ? u8("حـوصـلـة  الـنـفـقـات  (منفصلون)") : u"Etat des règlements  (Radiés)"_s);
            // Enter in the title goes to the class line.
            f.focus(u"Text1"_s);
            f.key(u"Text1"_s, Qt::Key_Return);
            EXPECT_EQ(f.focused(), u"Text2"_s);
            f.click(u"Image1_0"_s);
        });
    }
    // A click on a pupils option at an Arabic opening, before any list kind:
    // the kind's French caption stays, as the Tag holds it.
    etat().langue = 1;
    show([&](WindowProbe& f) {
        f.click(u"Option2_1"_s);
        EXPECT_EQ(f.text(u"Text1"_s), u8("Liste  abrégée  (منفصلون)"));
        f.click(u"Image1_0"_s);
    });
}

TEST(PupilListsRequest, FileAndFormulaForEachChoice)
{
    const char* const formules[3] = {"{Effectif.CLASSE} = 7 and {effectif.sortie} = '-'",
                                     "{Effectif.CLASSE} = 7 and {effectif.num_sortie} > 0",
                                     "{Effectif.CLASSE} = 7"};
    for (int genre = 0; genre < 4; ++genre) {
        for (const bool arabe : {false, true}) {
            for (int eleves = 0; eleves < 3; ++eleves) {
                SaisieListe s;
                s.classe = 7;
                s.genre = GenreListe(genre);
                s.eleves = ElevesListe(eleves);
                s.arabe = arabe;
                const DemandeEtat d = demande_liste_eleves(s);
                EXPECT_EQ(d.fichier, u"FList%1%2.RPT"_s.arg(genre + 1).arg(arabe ? u"_A"_s : QString()));
                EXPECT_EQ(d.formule, QString::fromLatin1(formules[eleves]));
                EXPECT_EQ(d.message_absent, u"Fichier "_s + d.fichier + u"  Absent"_s);
                // An Arabic print rewrites the four header lines; both write ch5 and ch6.
                EXPECT_EQ(d.champs.size(), arabe ? 6 : 2);
            }
        }
    }
}

TEST_F(PupilLists, EachPupilsOptionKeepsItsRowsAndTheHeaderIsWritten)
{
    fixture();
    const struct {
        int option;
        QStringList noms;
    } cas[] = {
        {0, {u"AMRANI"_s, u"CHERIF"_s}},  // reinstated: on the roll again
        {1, {u"AMRANI"_s, u"BENALI"_s}},  // ever struck off, reinstated included
        {2, {u"AMRANI"_s, u"BENALI"_s, u"CHERIF"_s}},
    };
    show([&](WindowProbe& f) {
        for (const auto& c : cas) {
            f.click(u"Option2_%1"_s.arg(c.option));
            f.click(u"Image1_1"_s);
            ASSERT_TRUE(capture.last());
            EXPECT_EQ(noms(), c.noms) << c.option;
        }
        EXPECT_EQ(capture.last()->definition().fileName, u"FList1.RPT"_s);
        EXPECT_EQ(etat().dernier_etat, u"FList1.RPT"_s);
        EXPECT_EQ(ch(1), u"(Centre)"_s);
        EXPECT_EQ(ch(5), u"Liste  abrégée  (Ensemble)"_s);
        EXPECT_EQ(ch(6), u"Classe :  "_s + platform::asField(u" 5AP"_s) + u"  (à  la  date  du  15/03/2024)"_s);

        // A class line typed with quotes and Arabic, a date cut short, an
        // emptied title: printed as typed, the class of the list kept.
        f.fill(u"Text1"_s, QString());
        f.fill(u"Text2"_s, u8("5 \"A\" 'B' خامسة"));
        f.fill(u"Text3"_s, u"15/03/202"_s);
        f.click(u"Option1_1"_s);
        f.fill(u"Text1"_s, QString());
        f.click(u"Option2_2"_s);
        f.fill(u"Text1"_s, QString());
        f.click(u"Image1_1"_s);
        EXPECT_EQ(ch(5), QString());
        EXPECT_EQ(ch(6), u"Classe :  "_s + platform::asField(u8("5 \"A\" 'B' خامسة")) +
                             u"  (à  la  date  du  ...............)"_s);
        EXPECT_EQ(noms(), (QStringList{u"AMRANI"_s, u"BENALI"_s, u"CHERIF"_s}));
        EXPECT_EQ(capture.last()->definition().fileName, u"FList2.RPT"_s);

        // Arabic: the Arabic header lines, whatever the interface.
        f.find<QComboBox>(u"Combo1"_s)->setCurrentIndex(0);
        f.click(u"Image1_1"_s);
        EXPECT_EQ(capture.last()->definition().fileName, u"FList2_A.RPT"_s);
        EXPECT_EQ(ch(1), u8("(الوسط)"));
        EXPECT_EQ(ch(2), u8("مدرسة الزيتون"));
        EXPECT_EQ(ch(3), u8("شارع المدارس"));
        EXPECT_EQ(ch(4), u8("الـسـنـة الـدراسـية : 2023_2024"));
        f.click(u"Image1_0"_s);
    });
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}

TEST_F(PupilLists, RefusalsComeInTheirOrderAndWriteNothing)
{
    // No class with pupils on the roll: nothing to choose.
    addClass(u"5AP"_s);
    closeDb();
    ASSERT_TRUE(ouvre_base_annee());
    MessageBoxes::answer(mb::OK);
    show([&](WindowProbe& f) {
        EXPECT_TRUE(f.list(u"List1"_s).isEmpty());
        f.click(u"Image1_1"_s);
        f.click(u"Image1_0"_s);
    });
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_EQ(MessageBoxes::shown()[0].text, u"Selection Omise"_s);
    EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Critical);
    EXPECT_EQ(MessageBoxes::shown()[0].title, u"ATTENTION"_s);
    MessageBoxes::reset();

    const qint32 c = addClass(u"6AP"_s, 1, 2);
    addPupil(c, u"SEUL"_s);
    closeDb();
    ASSERT_TRUE(ouvre_base_annee());
    const QString entete = stored(u"SELECT ch5 FROM c_scol"_s);
    const QString fichier = QDir(folder()).filePath(u"FList1.RPT"_s);
    const struct {
        const char* quoi;
        int option;
        bool imprimante;
        bool fichier;
        QString message;
        int icon;
        QString titre;
        QString dernier;
    } cas[] = {
        // Nobody of the class ever struck off: said before the printer is asked.
        {"radies", 1, false, true, u"Aucun enregistrement selon ces critères"_s, mb::Critical, u"Velmora"_s, {}},
        // No printer stops even a preview, before the file is chosen.
        {"imprimante", 0, false, false, u"Aucune imprimante installée"_s, mb::Information, u"Velmora"_s, {}},
        // The file chosen is kept before its test.
        {"fichier", 0, true, false, u"Fichier FList1.RPT  Absent"_s, mb::Information, u"Velmora"_s,
         u"FList1.RPT"_s},
    };
    for (const auto& k : cas) {
        SCOPED_TRACE(k.quoi);
        etat().dernier_etat.clear();
        platform::setPrinterCheck([&] { return k.imprimante; });
        if (!k.fichier) {
            ASSERT_TRUE(QFile::rename(fichier, fichier + u".cache"_s));
        }
        MessageBoxes::answer(mb::OK);
        show([&](WindowProbe& f) {
            f.click(u"Option2_%1"_s.arg(k.option));
            f.click(u"Image1_1"_s);
            f.click(u"Image1_0"_s);
        });
        if (!k.fichier) {
            ASSERT_TRUE(QFile::rename(fichier + u".cache"_s, fichier));
        }
        ASSERT_EQ(MessageBoxes::shown().size(), 1);
        EXPECT_EQ(MessageBoxes::shown()[0].text, k.message);
        EXPECT_EQ(MessageBoxes::shown()[0].icon, k.icon);
        EXPECT_EQ(MessageBoxes::shown()[0].title, k.titre);
        EXPECT_EQ(etat().dernier_etat, k.dernier);
        EXPECT_EQ(capture.count(), 0);
        EXPECT_EQ(stored(u"SELECT ch5 FROM c_scol"_s), entete);
        MessageBoxes::reset();
    }
}

// The eight lists written to PDF from one class, read back as text.
TEST_F(PupilLists, TheEightListsPrintWhatTheOfficeExpects)
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const qint32 c = addClass(u"5AP"_s);
    ASSERT_TRUE(db().execute(u"UPDATE DIVISIONS SET a_denom = ? WHERE Num = ?"_s, {u8("خامسة"), c}).ok());
    // 30 pupils paying 0.10 each; the first ones with the details checked.
    QList<qint32> eleves;
    for (int i = 0; i < 30; ++i)
        eleves.append(addPupil(c, u"NOM%1"_s.arg(i, 2, 10, QChar(u'0')), u"Prenom%1"_s.arg(i)));
    for (const qint32 e : eleves)
        addPayment(e, platform::Money::fromCents(10));
    const qint32 premier = eleves[0], second = eleves[1], parti = eleves[2];
    setPupil(premier, u"a_Nom"_s, u8("بن علي"));
    setPupil(premier, u"a_Prenom"_s, u8("كريم"));
    setPupil(premier, u"naiss"_s, u"05/03/2015"_s);
    setPupil(premier, u"q"_s, 3);
    setPupil(premier, u"sexe"_s, 1);
    setPupil(premier, u"ech1"_s, 1);
    setPupil(premier, u"ech12"_s, 1);
    setPupil(premier, u"lieu"_s, u"Tlemcen"_s);
    setPupil(premier, u"a_lieu"_s, u8("تلمسان"));
    setPupil(second, u"a_Nom"_s, u"-"_s);  // no Arabic name: the Latin one
    setPupil(second, u"sexe"_s, 2);
    setPupil(second, u"q"_s, 2);
    setPupil(parti, u"sortie"_s, u"2024/02/01"_s);
    setPupil(parti, u"num_sortie"_s, 1);
    setPupil(parti, u"total_avance"_s, 1500.5);
    closeDb();
    ASSERT_TRUE(ouvre_base_annee());
    QTemporaryDir dir;
    const auto pdftotext = [](const QString& pdf) {
        QProcess p;
        p.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
        EXPECT_TRUE(p.waitForFinished(30000));
        QString texte;
        for (const QChar ch :
             QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC))
            if (ch.category() != QChar::Other_Format)
                texte += ch;
        return texte;
    };
    for (int genre = 0; genre < 4; ++genre) {
        for (const bool arabe : {false, true}) {
            SaisieListe s;
            s.classe = c;
            s.genre = GenreListe(genre);
            s.eleves = ElevesListe::Ensemble;
            s.arabe = arabe;
            s.titre = u"Liste de la classe"_s;
            s.ligne = u" 5AP"_s;
            s.date = u"15/03/2024"_s;
            ASSERT_TRUE(imprime_liste_eleves(s).ok());
            const QString nom = u"FList%1%2"_s.arg(genre + 1).arg(arabe ? u"_A"_s : QString());
            SCOPED_TRACE(nom.toStdString());
            const QString pdf = dir.filePath(nom + u".pdf"_s);
            ASSERT_TRUE(capture.last()->writePdf(pdf).ok());
            const QString texte = pdftotext(pdf);
            EXPECT_TRUE(texte.contains(u"Liste de la classe"_s));
            EXPECT_TRUE(texte.contains(u"15/03/2024"_s));
            // Sorted by name, every pupil once, the count at the end.
            EXPECT_LT(texte.indexOf(u"NOM03"_s), texte.indexOf(u"NOM29"_s));
            // The count as laid out (pdftotext reorders a right-to-left line).
            QString pages;
            for (const QChar ch : capture.last()->text())
                if (ch.category() != QChar::Other_Format)
                    pages += ch;
            EXPECT_TRUE(pages.contains(arabe ? u8("الـعـدد : 30") : u"Effectif : 30"_s));
            EXPECT_TRUE(texte.contains(arabe ? u8("صفحة") : u"Page 1 / "_s));
            if (arabe) {
                EXPECT_TRUE(texte.contains(u8("بن علي")));
                EXPECT_FALSE(texte.contains(u"NOM00"_s));
                EXPECT_TRUE(texte.contains(u"NOM01"_s));  // "-" in Arabic: the Latin name
                EXPECT_TRUE(texte.contains(u8("اللقب")));
            } else {
                EXPECT_TRUE(texte.contains(u"NOM00"_s));
                EXPECT_TRUE(texte.contains(u"Prenom0"_s));
            }
            switch (genre) {
            case 0:
                EXPECT_TRUE(texte.contains(u"05/03/2015"_s));
                EXPECT_TRUE(texte.contains(arabe ? u8("أنثى") : u"F"_s));
                break;
            case 1:
                EXPECT_TRUE(texte.contains(arabe ? u8("داخلي") : u"Interne"_s));
                EXPECT_TRUE(texte.contains(arabe ? u8("نصف داخلي") : u"1/2 Pens."_s));
                EXPECT_TRUE(texte.contains(arabe ? u8("تلمسان") : u"Tlemcen"_s));
                // The exit date of the pupil who left, dd/mm/yyyy; nothing for
                // the others, nor for a birth date never typed.
                EXPECT_TRUE(texte.contains(u"01/02/2024"_s));
                EXPECT_FALSE(texte.contains(u" - "_s));
                break;
            case 2:
                EXPECT_FALSE(texte.contains(u"05/03/2015"_s));
                break;
            case 3:
                EXPECT_EQ(texte.count(u"✓"_s), 2);
                // 0.10 thirty times, exactly; the advance.
                EXPECT_TRUE(texte.contains(u"3.00"_s));
                EXPECT_TRUE(texte.contains(u"1 500.50"_s));
                EXPECT_TRUE(texte.contains(arabe ? u8("جويلية") : u"Juil."_s));
                break;
            }
            // The headings at the top of every page that lists pupils (the
            // count line under the list may stand on the next page).
            const QStringList pagesPdf = texte.split(u'\f', Qt::SkipEmptyParts);
            const auto listees = std::count_if(pagesPdf.begin(), pagesPdf.end(),
                                               [](const QString& p) { return p.contains(u"NOM"_s); });
            EXPECT_EQ(texte.count(arabe ? u8("اللقب") : u"Prénom"_s), listees);
            EXPECT_GE(listees, capture.last()->pageCount() - 1);
        }
    }
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}
