// The inscription window, opened from the main window's command as a user opens it.

#include "frame/commandes.h"
#include "frame/connexion_annee.h"
#include "platform/seams.h"
#include "register/windows/fenetres_registre.h"
#include "shared/etat.h"
#include "support/window_test.h"
#include "support/year_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

const QString titre = QStringLiteral("Velmora - 2023/2024");

// Fixture for the inscription window: the year is opened by open(), and the window is reached by
// show() through the "mnu_insc" command, as a user opens it.
class Form3Window : public testsupport::YearTest {
protected:
    void SetUp() override
    {
        YearTest::SetUp();
        enregistre_fenetres_registre();
        etat().titre_fenetre = titre;
    }

    void open()
    {
        openYear();
        // Set after openYear, once tab_divisions holds the year's classes.
        etat().nombre_classes = etat().tab_divisions.recordCount();
    }
    // Opens the window from the main window's command; the driver acts on it.
    void show(ModalScript::ProbeDriver driver)
    {
        // Runs the command and drives the "Form3" window it is expected to open.
        testsupport::runCommand(QStringLiteral("mnu_insc"), QStringLiteral("Form3"), std::move(driver));
    }

    // A class with `n` pupils on its roll.
    qint32 classe(const QString& denom, int ordre, int n = 0)
    {
        // ordre sets the class's place, which is the order List4, Combo2 and Grid2 show.
        const qint32 c = addClass(denom, 1, ordre);
        // Pupils are named P0 to P(n-1).
        for (int i = 0; i < n; ++i)
            addPupil(c, QStringLiteral("P%1").arg(i));
        return c;
    }

    QVariant annee(const QString& sql, const QVariantList& params = {})
    {
        // Read from the year base, as the window reads it.
        const platform::Result<QVariant> v = etat().base_annee.scalar(sql, params);
        EXPECT_TRUE(v.ok()) << sql.toStdString();
        // On failure the error is recorded and an invalid QVariant is returned, so toInt() gives
        // 0.
        return v.ok() ? v.value() : QVariant();
    }
    // Counts every row of EFFECTIF, pupils who left included.
    int eleves() { return annee(QStringLiteral("SELECT count(*) FROM EFFECTIF")).toInt(); }
    int nombre(qint32 c)
    {
        // The class's stored Nombre, which is only compared after saves and deletions.
        return annee(QStringLiteral("SELECT Nombre FROM DIVISIONS WHERE Num = ?"), {c}).toInt();
    }
};

// The opening panel accepted with the date and class proposed.
void accepte(const WindowProbe& f)
{
    // Image4_0 accepts the opening panel; the ASSERT below ends only this helper, not the test
    // that called it.
    f.click(u"Image4_0"_s);
    ASSERT_FALSE(f.shown(u"SSPanel1"_s));
}

void tape_eleve(const WindowProbe& f, const QString& nom, const QString& prenom)
{
    // Surname and first name boxes; the box rules change case as the text goes in, so "zeroual"
    // becomes "ZEROUAL" and "sara" becomes "Sara".
    f.fill(u"Text1_0"_s, nom);
    f.fill(u"Text1_1"_s, prenom);
}

bool coche(const WindowProbe& f, const QString& name)
{
    return f.find<QRadioButton>(name)->isChecked();
}

QStringList grille2(const WindowProbe& f, int row)
{
    // Grid2's cells, in order: the class, the pupils it had, the ones saved in this window, and
    // the sum; counts carry a leading blank and a zero is empty.
    QStringList cells = f.row(u"Grid2"_s, row);
    return cells;
}

QStringList totaux(const WindowProbe& f)
{
    // The three sums under Grid2's count columns, trimmed; for example 31, 2 and 33 after two
    // saves into a year of 31.
    return {f.text(u"Label2_11"_s).trimmed(), f.text(u"Label2_12"_s).trimmed(), f.text(u"Label2_13"_s).trimmed()};
}

}  // namespace

TEST_F(Form3Window, OpensOnTodayWithTheClassesAndTheirCounts)
{
    const qint32 a = classe(QStringLiteral("1AP"), 1, 2);
    classe(QStringLiteral("2AP"), 2);
    const qint32 c = classe(QStringLiteral("3AP"), 3, 1);
    // PARTI left on 2024/01/10: Grid2 leaves him out of 3AP's " 1", yet Text2_7 proposes 5, so he
    // still counts for the next number.
    addPupil(c, QStringLiteral("PARTI"), QStringLiteral("Ali"), QStringLiteral("2024/01/10"));
    open();
    show([&](WindowProbe& f) {
        EXPECT_EQ(f.text(u"Form3"_s), u" "_s);
        EXPECT_TRUE(f.shown(u"SSPanel1"_s));
        EXPECT_FALSE(f.enabled(u"SSTab1"_s));
        // The date of entry is proposed as the fixture's today, 15/03/2024.
        EXPECT_EQ(f.text(u"Text3"_s), u"15/03/2024"_s);
        EXPECT_EQ(f.text(u"Text2_6"_s), u"15/03/2024"_s);
        EXPECT_EQ(f.text(u"Text2_7"_s), u"5"_s);
        EXPECT_EQ(f.list(u"List4"_s), (QStringList{u" 1AP"_s, u" 2AP"_s, u" 3AP"_s}));
        // List4 entries carry a leading blank and Combo2 entries two trailing blanks, and both
        // tests compare them that way.
        EXPECT_EQ(f.list(u"Combo2"_s), (QStringList{u"1AP  "_s, u"2AP  "_s, u"3AP  "_s}));
        EXPECT_EQ(f.currentItem(u"List4"_s), u" 1AP"_s);
        EXPECT_EQ(grille2(f, 0), (QStringList{u"1AP"_s, u" 2"_s, QString(), u" 2"_s}));
        EXPECT_EQ(grille2(f, 1), (QStringList{u"2AP"_s, QString(), QString(), QString()}));
        EXPECT_EQ(grille2(f, 2), (QStringList{u"3AP"_s, u" 1"_s, QString(), u" 1"_s}));
        EXPECT_EQ(totaux(f), (QStringList{u"3"_s, QString(), u"3"_s}));
        // Before any save Grid1 holds one empty row, and the list-mode pictures stay hidden.
        EXPECT_EQ(f.rows(u"Grid1"_s), 1);
        for (const char* b : {"Image3_1", "Image3_2", "Image3_3", "Label5_1", "Label5_2", "Label5_3"})
            EXPECT_FALSE(f.shown(QString::fromLatin1(b))) << b;

        // A date of entry that is short or no day of the calendar: the panel stays.
        for (const char* date : {"1509202", "31022024"}) {
            // The OK is queued again on each pass because each refusal shows its own box.
            MessageBoxes::answer(mb::OK);
            f.fill(u"Text3"_s, QString::fromLatin1(date));
            f.click(u"Image4_0"_s);
            EXPECT_TRUE(f.shown(u"SSPanel1"_s)) << date;
            EXPECT_EQ(f.focused(), u"Text3"_s) << date;
        }
        // The date is typed without slashes; once accepted it shows as 01/09/2023 in Text2_6.
        f.fill(u"Text3"_s, u"01092023"_s);
        // A single click on item 2 moves Combo2 to 3AP, but the double click on item 0 that
        // follows chooses 1AP and accepts the panel.
        f.clickItem(u"List4"_s, 2);
        EXPECT_EQ(f.currentItem(u"Combo2"_s), u"3AP  "_s);
        f.doubleClickItem(u"List4"_s, 0);  // a double click chooses and accepts
        EXPECT_FALSE(f.shown(u"SSPanel1"_s));
        EXPECT_TRUE(f.enabled(u"SSTab1"_s));
        EXPECT_EQ(f.text(u"Text2_6"_s), u"01/09/2023"_s);
        EXPECT_EQ(f.currentItem(u"Combo2"_s), u"1AP  "_s);
        EXPECT_EQ(f.currentRow(u"Grid2"_s), 0);
        EXPECT_EQ(f.focused(), u"Text1_0"_s);
        // Grid1 stays disabled while the tab of entry shows; the list mode enables it.
        EXPECT_FALSE(f.enabled(u"Grid1"_s));

        // The list mode before any save offers no deletion.
        f.click(u"image1_1"_s);
        EXPECT_FALSE(f.shown(u"SSTab1"_s));
        EXPECT_TRUE(f.enabled(u"Grid1"_s));
        EXPECT_TRUE(f.shown(u"Image3_1"_s));
        EXPECT_TRUE(f.shown(u"Image3_2"_s));
        // With nothing saved yet, neither deletion control shows.
        EXPECT_FALSE(f.shown(u"Image3_3"_s));
        EXPECT_FALSE(f.shown(u"Label5_3"_s));
        f.click(u"Label5_1"_s);  // "Nouveau" by its caption
        EXPECT_TRUE(f.shown(u"SSTab1"_s));
        f.clickTab(u"SSTab1"_s, 1);
        f.click(u"image1_2"_s);
        f.click(u"Image3_2"_s);
    });
    // One box for each refused date.
    ASSERT_EQ(MessageBoxes::shown().size(), 2);
    for (const testsupport::ShownBox& b : MessageBoxes::shown()) {
        EXPECT_EQ(b.text, u" Date d'ntrée incorrecte "_s);
        EXPECT_EQ(b.icon, mb::Information);
        EXPECT_EQ(b.title, u" ATTENTION "_s);
    }
    // Nothing was saved, so 1AP's stored count stays 2.
    EXPECT_EQ(nombre(a), 2);
}

TEST_F(Form3Window, TheNumberProposedFollowsTheHighestOfTheYear)
{
    const qint32 a = classe(QStringLiteral("1AP"), 1);
    open();
    show([&](WindowProbe& f) {
        EXPECT_EQ(f.text(u"Text2_7"_s), u"1"_s);
        f.click(u"Image4_1"_s);
    });
    // The year is closed before pupils are added through db(), then opened again so that the
    // window reads them.
    ferme_base_ou_quitte();
    for (int i = 1; i <= 40; ++i)
        addPupil(a, QStringLiteral("P%1").arg(i));
    const qint32 parti = addPupil(a, QStringLiteral("PARTI"), QStringLiteral("Ali"), QStringLiteral("2024/01/10"));
    ASSERT_TRUE(
        db().execute(QStringLiteral("UPDATE EFFECTIF SET insc = 75, matricule = 75 WHERE Num = ?"), {parti}).ok());
    open();
    show([&](WindowProbe& f) {
        EXPECT_EQ(f.text(u"Text2_7"_s), u"76"_s);
        f.click(u"Image4_1"_s);
    });
}

TEST_F(Form3Window, ANumberPastFiveDigitsIsProposedWholeAndTypingStaysAtFive)
{
    const qint32 a = classe(QStringLiteral("1AP"), 1);
    const qint32 dernier = addPupil(a, QStringLiteral("DERNIER"));
    // With a highest insc of 99999, 100000 is proposed, and each save raises it by one to 100001
    // and then 100002.
    ASSERT_TRUE(db().execute(QStringLiteral("UPDATE EFFECTIF SET insc = 99999 WHERE Num = ?"), {dernier}).ok());
    open();
    show([&](WindowProbe& f) {
        accepte(f);
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(f.text(u"Text2_7"_s), QString::number(100000 + k));
            tape_eleve(f, k ? u"zeroual"_s : u"amrani"_s, u"sara"_s);
            f.click(u"image1_0"_s);
        }
        EXPECT_EQ(f.text(u"Text2_7"_s), u"100002"_s);
        // Typed over, five digits at most.
        f.fill(u"Text2_7"_s, QString());
        // Typing is held to five digits, so "1234567" stops at "12345", even though six digits
        // were proposed.
        f.type(u"Text2_7"_s, u"1234567"_s);
        EXPECT_EQ(f.text(u"Text2_7"_s), u"12345"_s);
        f.click(u"image1_1"_s);
        f.click(u"Image3_2"_s);
    });
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
    // 12345 was never saved; only the two saved pupils follow 99999.
    EXPECT_EQ(
        annee(QStringLiteral("SELECT group_concat(insc, ' ') FROM (SELECT insc FROM EFFECTIF ORDER BY insc)"))
            .toString(),
        QStringLiteral("99999 100000 100001"));
}

TEST_F(Form3Window, EachRefusalSaysWhyGivesTheFocusAndStoresNothing)
{
    const qint32 a = classe(QStringLiteral("1AP"), 1);
    const qint32 parti = addPupil(a, QStringLiteral("PARTI"), QStringLiteral("Ali"), QStringLiteral("2024/01/10"));
    // 75 is taken by a pupil who left, so the last case's "00075" is refused as repeated: leading
    // zeros do not make it a new number.
    ASSERT_TRUE(db().execute(QStringLiteral("UPDATE EFFECTIF SET insc = 75 WHERE Num = ?"), {parti}).ok());
    open();
    struct Cas {
        const char* quoi;
        const char* boite;  // the box given a wrong text
        const char* texte;
        QString message;
        int icone;
        QString titre;
        // A nullptr focus is read as Text1_0, where each case puts the focus before clicking.
        const char* focus;  // where the focus goes; nullptr: it stays in the surname
        // -1 skips the beep check; the other cases expect 1 beep, or 0 for the date and birth date
        // cases.
        int bips;           // -1: a date check beeps as it finds
    };
    const QString attention = u" ATTENTION "_s;
    // In the order of the checks: each case breaks one box of a pupil who would pass.
    const Cas cas[] = {
        {"no surname", "Text1_0", "   ", u"  Nom et Prénom requis    "_s, mb::Question, attention, nullptr, 1},
        {"no first name", "Text1_1", "", u"  Nom et Prénom requis    "_s, mb::Question, attention, nullptr, 1},
        {"short entry date", "Text2_6", "15/09/20", u" Date d'entrée incorrecte "_s, mb::Information, attention,
         "Text2_6", 0},
        {"impossible entry date", "Text2_6", "31/02/2024", u" Date d'entrée incorrecte "_s, mb::Information,
         attention, "Text2_6", -1},
        {"birth date of 9", "Text1_3", "12/03/201", u"La date de naissance doit  être sur (4) quatre chiffres"_s,
         mb::Information, u"Velmora"_s, "Text1_3", 0},
        {"no number", "Text2_7", "", u" N° d'inscription non précisé "_s, mb::Question, attention, nullptr, 1},
        {"a number of a pupil who left", "Text2_7", "00075", u" Numéro répété "_s, mb::Question, attention,
         nullptr, 1},
    };
    show([&](WindowProbe& f) {
        accepte(f);
        for (const Cas& c : cas) {
            const QString boite = QString::fromLatin1(c.boite);
            // A pupil who would pass every check; each case starts from it and breaks just one
            // box, so the message shown belongs to that box.
            const std::pair<const char*, QString> bon[] = {
                {"Text2_7", u"12"_s},    {"Text2_6", u"15/09/2023"_s}, {"Text1_0", u"BENALI"_s},
                {"Text1_1", u"Amine"_s}, {"Text1_2", u"Oran"_s},       {"Text1_3", QString()},
                {"Text4_0", QString()},
            };
            for (const auto& [nom, texte] : bon)
                f.find<QLineEdit>(QString::fromLatin1(nom))->setText(texte);
            f.focus(u"Text1_0"_s);
            f.find<QLineEdit>(boite)->setText(QString::fromUtf8(c.texte));
            // The boxes, their answer and the beep count are reset so that each case is judged on
            // its own click.
            MessageBoxes::reset();
            MessageBoxes::answer(mb::OK);
            platform::resetBeepCount();
            f.click(u"image1_0"_s);
            ASSERT_EQ(MessageBoxes::shown().size(), 1) << c.quoi;
            EXPECT_EQ(MessageBoxes::shown()[0].text, c.message) << c.quoi;
            EXPECT_EQ(MessageBoxes::shown()[0].icon, c.icone) << c.quoi;
            EXPECT_EQ(MessageBoxes::shown()[0].buttons, mb::OKOnly) << c.quoi;
            EXPECT_EQ(MessageBoxes::shown()[0].title, c.titre) << c.quoi;
            EXPECT_EQ(f.focused(), c.focus ? QString::fromLatin1(c.focus) : u"Text1_0"_s) << c.quoi;
            if (c.bips >= 0) {
                EXPECT_EQ(platform::beepCount(), c.bips) << c.quoi;
            }
            // Nothing stored, and every box as the user left it.
            EXPECT_EQ(eleves(), 1) << c.quoi;
            // The refused box keeps exactly what was put in.
            EXPECT_EQ(f.text(boite), QString::fromUtf8(c.texte)) << c.quoi;
            EXPECT_TRUE(f.text(u"Text4_0"_s).isEmpty()) << c.quoi;
            EXPECT_EQ(f.rows(u"Grid1"_s), 1) << c.quoi;
        }

        // Accepted: the empty Arabic boxes take the Latin names, an impossible
        // birth date is stored as none.
        f.find<QLineEdit>(u"Text1_3"_s)->clear();
        f.focus(u"Text1_0"_s);
        f.find<QLineEdit>(u"Text2_7"_s)->setText(u"12"_s);
        // 30/02/2016 is no day, but the birth date does not refuse it: it is stored as "-", and
        // Grid1 shows "-".
        f.find<QLineEdit>(u"Text1_3"_s)->setText(u"30/02/2016"_s);
        // Only the Arabic first name is given; the empty Arabic surname takes BENALI on save.
        f.find<QLineEdit>(u"Text4_1"_s)->setText(QString::fromUtf8("أمين"));
        MessageBoxes::reset();
        f.click(u"image1_0"_s);
        EXPECT_TRUE(MessageBoxes::shown().isEmpty());
        EXPECT_EQ(f.row(u"Grid1"_s, 0),
                  (QStringList{u"12"_s, u"BENALI"_s, u"Amine"_s, u"-"_s, u"Oran"_s, u"1AP  "_s}));
        f.click(u"image1_1"_s);
        f.click(u"Image3_2"_s);
    });
    EXPECT_EQ(
        annee(QStringLiteral("SELECT a_Nom || '|' || a_Prenom || '|' || a_lieu || '|' || naiss FROM EFFECTIF "
                             "WHERE insc = 12"))
            .toString(),
        QString::fromUtf8("BENALI|أمين|Oran|-"));
}

// 1AP has 3 pupils and 2AP 28, so 31 stand in the year and 32 is the first number proposed.
TEST_F(Form3Window, TwoPupilsSavedIntoAClassOfTwentyEight)
{
    classe(QStringLiteral("1AP"), 1, 3);
    const qint32 b = classe(QStringLiteral("2AP"), 2, 28);
    open();
    const int premier = 32;  // 31 pupils stand in the year
    show([&](WindowProbe& f) {
        // The class is chosen on the panel before it is accepted, so Combo2 starts on 2AP.
        f.clickItem(u"List4"_s, 1);
        accepte(f);
        f.clickTab(u"SSTab1"_s, 0);
        // The phone number and the two radio choices are set once, before the first save.
        f.fill(u"Text1_4"_s, u"0555 12"_s);
        f.find<QRadioButton>(u"Option3D1_1"_s)->click();
        f.find<QRadioButton>(u"opqual_2"_s)->click();
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(f.text(u"Text2_7"_s), QString::number(premier + k));
            // The surname is raised whole ("o'brien" becomes "O'BRIEN"); "éric" stays as typed,
            // while "sara" becomes "Sara".
            tape_eleve(f, k ? u"zeroual"_s : u"o'brien"_s, k ? u"sara"_s : u"éric"_s);
            f.fill(u"Text1_2"_s, u"oran"_s);
            f.fill(u"Text4_0"_s, QString::fromUtf8("بن علي"));
            // "12032015" is stored and shown as 12/03/2015.
            f.fill(u"Text1_3"_s, u"12032015"_s);
            platform::resetBeepCount();
            f.click(u"image1_0"_s);
            // A save beeps once and shows no box.
            EXPECT_EQ(platform::beepCount(), 1);  // saved: a beep, no box
            // The boxes of the next pupil: what carries over and what is new.
            for (const char* vide : {"Text1_0", "Text1_1", "Text1_2", "Text1_3", "Text4_0", "Text4_1", "Text4_2"})
                EXPECT_TRUE(f.text(QString::fromLatin1(vide)).isEmpty()) << vide;
            // The phone number and the date of entry carry over to the next pupil, but the radio
            // buttons go back to their first choice.
            EXPECT_EQ(f.text(u"Text1_4"_s), u"0555 12"_s);
            EXPECT_EQ(f.text(u"Text2_6"_s), u"15/03/2024"_s);
            EXPECT_EQ(f.currentItem(u"Combo2"_s), u"2AP  "_s);
            EXPECT_TRUE(coche(f, u"Option3D1_0"_s));
            EXPECT_TRUE(coche(f, u"opqual_0"_s));
            EXPECT_EQ(f.focused(), u"Text1_0"_s);
        }
        EXPECT_EQ(f.text(u"Text2_7"_s), QString::number(premier + 2));
        // 2AP had 28, 2 were saved, and the total is 30.
        EXPECT_EQ(grille2(f, 1), (QStringList{u"2AP"_s, u" 28"_s, u" 2"_s, u" 30"_s}));
        EXPECT_EQ(grille2(f, 0), (QStringList{u"1AP"_s, u" 3"_s, QString(), u" 3"_s}));
        EXPECT_EQ(totaux(f), (QStringList{u"31"_s, u"2"_s, u"33"_s}));
        EXPECT_EQ(f.rows(u"Grid1"_s), 2);
        EXPECT_EQ(f.row(u"Grid1"_s, 0),
                  (QStringList{u"32"_s, u"O'BRIEN"_s, u"éric"_s, u"12/03/2015"_s, u"Oran"_s, u"2AP  "_s}));
        EXPECT_EQ(f.row(u"Grid1"_s, 1),
                  (QStringList{u"33"_s, u"ZEROUAL"_s, u"Sara"_s, u"12/03/2015"_s, u"Oran"_s, u"2AP  "_s}));
        f.click(u"image1_1"_s);
        // Back in the list mode, the last pupil saved is highlighted and the deletion control
        // shows.
        EXPECT_EQ(f.highlightedRow(u"Grid1"_s), 1);
        EXPECT_TRUE(f.shown(u"Image3_3"_s));
        f.click(u"Image3_2"_s);
    });
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
    EXPECT_EQ(nombre(b), 30);
    EXPECT_EQ(
        annee(QStringLiteral("SELECT group_concat(p.classe) FROM PRESENTS p JOIN EFFECTIF e ON e.Num = p.Num "
                             "WHERE e.insc IN (32, 33)"))
            .toString(),
        QStringLiteral("%1,%1").arg(b));
    // The first pupil had Option3D1_1 and opqual_2, stored as sexe 2 and q 3; the second had the
    // reset choices, stored as 1 and 1.
    EXPECT_EQ(annee(QStringLiteral("SELECT group_concat(nom || '/' || prenom || '/' || a_Nom || '/' || sexe || q, "
                                   "' ') FROM (SELECT * FROM EFFECTIF WHERE insc >= 32 ORDER BY insc)"))
                  .toString(),
              QString::fromUtf8("O'BRIEN/éric/بن علي/23 ZEROUAL/Sara/بن علي/11"));
}

TEST_F(Form3Window, AFailedSaveKeepsWhatWasTypedAndAnotherTryStoresIt)
{
    const qint32 a = classe(QStringLiteral("1AP"), 1, 28);
    // The trigger makes every insert into PRESENTS fail, so the save fails after the pupil's own
    // row.
    ASSERT_TRUE(db().execute(QStringLiteral("CREATE TRIGGER piege BEFORE INSERT ON PRESENTS "
                                            "BEGIN SELECT RAISE(ABORT, 'disque plein'); END"))
                    .ok());
    open();
    show([&](WindowProbe& f) {
        accepte(f);
        tape_eleve(f, u"benali"_s, u"amine"_s);
        MessageBoxes::answer(mb::OK);
        f.click(u"image1_0"_s);
        ASSERT_EQ(MessageBoxes::shown().size(), 1);
        EXPECT_EQ(MessageBoxes::shown()[0].text, u"Création avortée"_s);
        EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Information);
        EXPECT_EQ(MessageBoxes::shown()[0].title, u"Velmora"_s);
        // EFFECTIF still has 28 rows: the pupil's row is not kept when his PRESENTS row fails.
        EXPECT_EQ(eleves(), 28);
        EXPECT_EQ(nombre(a), 28);
        // The grids never showed him; the boxes are as typed, birth date included.
        EXPECT_EQ(f.row(u"Grid1"_s, 0), QStringList(6, QString()));
        EXPECT_EQ(grille2(f, 0), (QStringList{u"1AP"_s, u" 28"_s, QString(), u" 28"_s}));
        EXPECT_EQ(totaux(f), (QStringList{u"28"_s, QString(), u"28"_s}));
        EXPECT_EQ(f.text(u"Text1_0"_s), u"BENALI"_s);
        EXPECT_EQ(f.text(u"Text1_1"_s), u"Amine"_s);
        EXPECT_EQ(f.text(u"Text1_3"_s), QString());
        // The number proposed stays 29, ready for another try.
        EXPECT_EQ(f.text(u"Text2_7"_s), u"29"_s);

        // The disk mended, the same click stores him.
        ASSERT_TRUE(etat().base_annee.execute(QStringLiteral("DROP TRIGGER piege")).ok());
        f.click(u"image1_0"_s);
        // Still one box: the second try shows none.
        EXPECT_EQ(MessageBoxes::shown().size(), 1);
        EXPECT_EQ(f.row(u"Grid1"_s, 0),
                  (QStringList{u"29"_s, u"BENALI"_s, u"Amine"_s, u"-"_s, QString(), u"1AP  "_s}));
        EXPECT_EQ(grille2(f, 0), (QStringList{u"1AP"_s, u" 28"_s, u" 1"_s, u" 29"_s}));
        f.click(u"image1_1"_s);
        f.click(u"Image3_2"_s);
    });
    EXPECT_EQ(nombre(a), 29);
}

TEST_F(Form3Window, AnEnteredPupilIsDeletedOnlyOnceConfirmed)
{
    const qint32 a = classe(QStringLiteral("1AP"), 1, 2);
    const qint32 b = classe(QStringLiteral("2AP"), 2);
    open();
    show([&](WindowProbe& f) {
        accepte(f);
        const char* const noms[] = {"ALPHA", "BRAVO", "CHARLIE"};
        for (int k = 0; k < 3; ++k) {
            if (k == 2)
                f.find<QComboBox>(u"Combo2"_s)->setCurrentIndex(1);
            tape_eleve(f, QString::fromLatin1(noms[k]), u"Amine"_s);
            f.click(u"image1_0"_s);
        }
        EXPECT_EQ(nombre(b), 1);
        f.click(u"image1_1"_s);
        // Row 2 is CHARLIE.
        f.clickRow(u"Grid1"_s, 2);

        // No: nothing changes.
        MessageBoxes::answer(mb::No);
        f.click(u"Image3_3"_s);
        ASSERT_EQ(MessageBoxes::shown().size(), 1);
        // The row number is padded to four places ("   3"), followed by the name and first name.
        EXPECT_EQ(MessageBoxes::shown()[0].text, u"Confirmer suppression ligne N°   3\n  Elève  CHARLIE  Amine"_s);
        EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Question);
        EXPECT_EQ(MessageBoxes::shown()[0].buttons, mb::YesNo);
        EXPECT_EQ(MessageBoxes::shown()[0].title, u"Confirmation"_s);
        EXPECT_EQ(f.rows(u"Grid1"_s), 3);
        // 2 pupils who were there plus the 3 saved.
        EXPECT_EQ(eleves(), 5);
        EXPECT_EQ(nombre(b), 1);

        // Yes: his rows and his place in his class go, the last row becomes current.
        MessageBoxes::reset();
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::OK);
        // The caption Label5_3 deletes just as Image3_3 does; the first box is answered Yes and
        // the second, the notice of success, OK.
        f.click(u"Label5_3"_s);
        ASSERT_EQ(MessageBoxes::shown().size(), 2);
        EXPECT_EQ(MessageBoxes::shown()[1].text, QString::fromUtf8("تـم الـحـذف بـنـجاح"));
        EXPECT_EQ(MessageBoxes::shown()[1].icon, mb::Information);
        EXPECT_EQ(MessageBoxes::shown()[1].title, u"Velmora"_s);
        EXPECT_EQ(f.column(u"Grid1"_s, 1), (QStringList{u"ALPHA"_s, u"BRAVO"_s}));
        EXPECT_EQ(f.highlightedRow(u"Grid1"_s), 1);
        EXPECT_EQ(nombre(b), 0);
        EXPECT_EQ(grille2(f, 1), (QStringList{u"2AP"_s, QString(), QString(), QString()}));
        // Four pupils remain, and each has its PRESENTS row; CHARLIE's went with him.
        EXPECT_EQ(annee(QStringLiteral("SELECT count(*) FROM PRESENTS")).toInt(), 4);

        // Down to the only one: the grid keeps one empty row and the deletion hides.
        for (int k = 0; k < 2; ++k) {
            MessageBoxes::reset();
            MessageBoxes::answer(mb::Yes);
            MessageBoxes::answer(mb::OK);
            f.clickRow(u"Grid1"_s, 0);
            f.click(u"Image3_3"_s);
        }
        EXPECT_EQ(MessageBoxes::shown()[0].text, u"Confirmer suppression ligne N°   1\n  Elève  BRAVO  Amine"_s);
        EXPECT_EQ(f.rows(u"Grid1"_s), 1);
        EXPECT_EQ(f.row(u"Grid1"_s, 0), QStringList(6, QString()));
        EXPECT_FALSE(f.shown(u"Image3_3"_s));
        EXPECT_FALSE(f.shown(u"Label5_3"_s));
        // 1AP is back to its 2 pupils, with nothing saved in this window.
        EXPECT_EQ(grille2(f, 0), (QStringList{u"1AP"_s, u" 2"_s, QString(), u" 2"_s}));
        EXPECT_EQ(totaux(f), (QStringList{u"2"_s, QString(), u"2"_s}));
        f.click(u"Image3_1"_s);
        // After the deletions the highest number left is 2, so 3 is proposed again.
        EXPECT_EQ(f.text(u"Text2_7"_s), u"3"_s);
        f.click(u"image1_1"_s);
        f.click(u"Image3_2"_s);
    });
    EXPECT_EQ(eleves(), 2);
    // Each deletion lowered the stored Nombre that its save had raised.
    EXPECT_EQ(nombre(a), 2);
}

TEST_F(Form3Window, AFailedDeletionKeepsTheRowAndTheCounts)
{
    const qint32 a = classe(QStringLiteral("1AP"), 1);
    open();
    show([&](WindowProbe& f) {
        accepte(f);
        tape_eleve(f, u"SEUL"_s, u"Amine"_s);
        f.click(u"image1_0"_s);
        ASSERT_TRUE(etat()
                        .base_annee
                        .execute(QStringLiteral("CREATE TRIGGER piege BEFORE DELETE ON EFFECTIF "
                                                "BEGIN SELECT RAISE(ABORT, 'disque'); END"))
                        .ok());
        f.click(u"image1_1"_s);
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::OK);
        f.click(u"Image3_3"_s);
        ASSERT_EQ(MessageBoxes::shown().size(), 2);
        // The failure is told with a Critical box whose text starts with "Erreur N° ".
        EXPECT_TRUE(MessageBoxes::shown()[1].text.startsWith(u"Erreur N° "_s));
        EXPECT_EQ(MessageBoxes::shown()[1].icon, mb::Critical);
        EXPECT_EQ(f.column(u"Grid1"_s, 1), QStringList{u"SEUL"_s});
        EXPECT_TRUE(f.shown(u"Image3_3"_s));
        // The pupil stays counted as saved in this window.
        EXPECT_EQ(grille2(f, 0), (QStringList{u"1AP"_s, QString(), u" 1"_s, u" 1"_s}));
        f.click(u"Image3_2"_s);
    });
    // The stored count raised by the save is not lowered by the failed deletion.
    EXPECT_EQ(nombre(a), 1);
    EXPECT_EQ(eleves(), 1);
}

TEST_F(Form3Window, TypedAndPastedTextGoesThroughTheBoxRules)
{
    classe(QStringLiteral("1AP"), 1);
    open();
    show([&](WindowProbe& f) {
        accepte(f);
        f.fill(u"Text2_7"_s, QString());
        // A paste with any letter is refused whole, whereas typing drops the letters one by one:
        // "1x23" after "75" gives "75123".
        f.paste(u"Text2_7"_s, u"ab75x"_s);  // letters refuse the whole paste
        EXPECT_EQ(f.text(u"Text2_7"_s), QString());
        f.paste(u"Text2_7"_s, u"75"_s);
        EXPECT_EQ(f.text(u"Text2_7"_s), u"75"_s);
        f.type(u"Text2_7"_s, u"1x23"_s);  // five digits at most
        EXPECT_EQ(f.text(u"Text2_7"_s), u"75123"_s);

        f.fill(u"Text1_0"_s, QString());
        // A pasted surname is raised whole; a first name only gets its first letter raised.
        f.paste(u"Text1_0"_s, u"ben ali"_s);
        EXPECT_EQ(f.text(u"Text1_0"_s), u"BEN ALI"_s);
        f.fill(u"Text1_1"_s, QString());
        f.paste(u"Text1_1"_s, u"mohamed amine"_s);
        EXPECT_EQ(f.text(u"Text1_1"_s), u"Mohamed amine"_s);
        // Typed, cut at the box; pasted, refused whole when it would not fit.
        f.fill(u"Text1_2"_s, QString());
        // The place box holds 20 characters: too long a paste leaves it empty, while typing stops
        // after "Sidi bel abbès centr", its first 20.
        f.paste(u"Text1_2"_s, u"sidi bel abbès centre ville"_s);
        EXPECT_EQ(f.text(u"Text1_2"_s), QString());
        f.type(u"Text1_2"_s, u"sidi bel abbès centre ville"_s);
        EXPECT_EQ(f.text(u"Text1_2"_s), u"Sidi bel abbès centr"_s);
        f.fill(u"Text4_0"_s, QString::fromUtf8("عبد الرحمن بن عبد الله الجزائري"));
        // A filled Arabic box is also cut at 20 characters.
        EXPECT_EQ(f.text(u"Text4_0"_s).size(), 20);
        f.fill(u"Text1_3"_s, QString());
        f.paste(u"Text1_3"_s, u"12/03/2015"_s);
        EXPECT_EQ(f.text(u"Text1_3"_s), u"12/03/2015"_s);

        // The keys move as the window's table says.
        f.focus(u"Text2_7"_s);
        f.key(u"Text2_7"_s, Qt::Key_Return);
        EXPECT_EQ(f.focused(), u"Text1_0"_s);
        f.key(u"Text1_0"_s, Qt::Key_Down);
        EXPECT_EQ(f.focused(), u"Text1_1"_s);
        f.focus(u"Text4_2"_s);
        f.key(u"Text4_2"_s, Qt::Key_Return);
        EXPECT_EQ(f.focused(), u"Text1_3"_s);
        f.focus(u"Text4_1"_s);
        f.key(u"Text4_1"_s, Qt::Key_Left);
        EXPECT_EQ(f.focused(), u"Text1_1"_s);

        // The copy picture fills only the empty Arabic boxes.
        f.find<QLineEdit>(u"Text4_1"_s)->clear();
        // Image2 copies into Text4_1 because it is empty, and leaves Text4_0's 20 characters as
        // they were.
        f.click(u"Image2"_s);
        EXPECT_EQ(f.text(u"Text4_1"_s), u"Mohamed amine"_s);
        EXPECT_EQ(f.text(u"Text4_0"_s).size(), 20);
        f.click(u"image1_1"_s);
        f.click(u"Image3_2"_s);
    });
    // Nothing was saved.
    EXPECT_EQ(eleves(), 0);
}

TEST_F(Form3Window, InArabicTheCaptionsChangeAndTheClassesKeepTheirLatinNames)
{
    classe(QStringLiteral("1AP"), 1);
    // Every class gets an Arabic denomination, yet List4 and Combo2 below still show "1AP".
    ASSERT_TRUE(db().execute(QString::fromUtf8("UPDATE DIVISIONS SET a_denom = 'أولى'")).ok());
    open();
    // The language is set after the year is opened and before the window is shown, and it decides
    // the captions shown.
    etat().langue = 1;
    show([&](WindowProbe& f) {
        EXPECT_EQ(f.text(u"Label5_1"_s), QString::fromUtf8("جـديـد"));
        EXPECT_EQ(f.text(u"Label5_2"_s), QString::fromUtf8("مـغـادرة"));
        EXPECT_EQ(f.text(u"Label5_3"_s), QString::fromUtf8("حـذف"));
        EXPECT_EQ(f.text(u"Label2_6"_s), QString::fromUtf8("رقم"));
        EXPECT_EQ(f.text(u"Label2_0"_s), QString::fromUtf8("الـقـسـم"));
        EXPECT_EQ(f.text(u"Label1_8"_s), QString::fromUtf8(" في  الـقـسـم"));
        EXPECT_EQ(f.find<QTabWidget>(u"SSTab1"_s)->tabText(1), QString::fromUtf8("الأقــسـام"));
        // What the Arabic captions leave alone.
        EXPECT_EQ(f.text(u"Label3"_s), u"Nouvelles inscriptions"_s);
        EXPECT_EQ(f.text(u"Label2_9"_s), u"Nouv."_s);
        EXPECT_EQ(f.text(u"Label1_10"_s), u"Nom"_s);
        EXPECT_EQ(f.list(u"List4"_s), QStringList{u" 1AP"_s});
        EXPECT_EQ(f.list(u"Combo2"_s), QStringList{u"1AP  "_s});
        f.click(u"Image4_1"_s);
    });
}
