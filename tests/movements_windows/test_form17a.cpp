// The transfer window "Passages", opened from the main window's command as a
// user opens it: the choice, the confirmation, the transfer and what the
// window and the year show after it, the refusals, a transfer that fails.

#include "data/grand_livre.h"
#include "frame/commandes.h"
#include "frame/connexion_annee.h"
#include "movements/windows/Form17A.h"
#include "movements/windows/PanneauSelection.h"
#include "movements/windows/fenetres_mouvements.h"
#include "platform/number_text.h"
#include "platform/program_name.h"
#include "platform/windows/list_box.h"
#include "shared/etat.h"
#include "support/movements_fixture.h"

#include <QTest>

using platform::Money;

namespace {

// Drives the transfer window Form17A through the main window's "mnu_passages" command, as a user
// would, and checks its lists, its confirmation text, its message boxes and the year's tables
// afterwards. SetUp adds a class 1AM with two pupils to the shared classes and pupils, and gives
// payments to the first two of those pupils, so a transfer visibly moves money between class
// totals in DIVISIONS. Each test queues its confirmation replies and message-box answers before
// the click that raises them, because the script is consumed in order. rangement snapshots the
// three tables a transfer touches, so a test can compare the year before and after.
class Passages : public testsupport::MovementsWindowTest {
protected:
    void SetUp() override
    {
        MovementsWindowTest::SetUp();
        etat().titre_fenetre = u"Velmora - 2023/2024"_s;
        addClassesAndPupils();
        // am keeps the new class's key, and the two pupils below go into it. 1AM therefore holds
        // two pupils before any transfer, which is why the first test expects 2 + 2 = 4
        // afterwards.
        am = addClass(u"1AM"_s, u"أولى متوسط"_s, 2, 1);
        addPupil(am, u"FERHAT"_s);
        addPupil(am, u"GHALI"_s);
        // Amounts are in cents: 120000 is 1200.00 and 35050 is 350.50. The payment flagged true is
        // the one the first test later finds in total_avance. Once both paying pupils reach 1AM,
        // the class holds 1200.00 + 350.50 = 1550.50 paid and 100.00 in advance.
        addPayment(eleves[0], Money::fromCents(120000));
        addPayment(eleves[1], Money::fromCents(35050));
        addPayment(eleves[1], Money::fromCents(10000), true);
    }

    // Opens the window by its command name and expects a window named Form17A, then runs the
    // driver against it while it is shown.
    void show(ModalScript::ProbeDriver driver)
    {
        MovementsWindowTest::show(u"mnu_passages"_s, u"Form17A"_s, std::move(driver));
    }

    // Each query is ordered by Num, so two snapshots are equal only if no count, total or class
    // changed in any of the three tables.
    QString rangement()
    {
        return testsupport::valuesText(
            db(), {"SELECT Num, Nombre, total_versem, total_avance FROM DIVISIONS ORDER BY Num",
                   "SELECT Num, classe, total_versem, total_avance FROM EFFECTIF ORDER BY Num",
                   "SELECT Num, classe FROM PRESENTS ORDER BY Num"});
    }

    qint32 am = 0;
};

TEST_F(Passages, TransfersTheChosenPupilsThenOffersTheFirstClass)
{
    show([&](WindowProbe& f) {
        // Opened: both lists, nothing selected, nothing to do.
        EXPECT_EQ(f.text(u"Form17A"_s), u" "_s);
        // Every class name is listed with a leading space, and the origin list and the destination
        // combo offer the same four classes, including the empty VIDE.
        const QStringList classes{u" CP"_s, u" CE"_s, u" VIDE"_s, u" 1AM"_s};
        EXPECT_EQ(f.list(u"List1"_s), classes);
        EXPECT_EQ(f.list(u"combo1"_s), classes);
        EXPECT_EQ(f.find<platform::ListBox>(u"List1"_s)->listIndex(), -1);
        EXPECT_EQ(f.find<platform::ListBox>(u"combo1"_s)->listIndex(), -1);
        // An empty grid still shows one blank row, so "no pupil" reads as a list with a single
        // empty name.
        EXPECT_EQ(f.column(u"Grid2"_s, 1), QStringList{QString()});
        EXPECT_FALSE(ready(f));

        f.clickItem(u"List1"_s, 0);
        EXPECT_EQ(f.column(u"Grid2"_s, 1), (QStringList{u"AMRANI"_s, u"BENALI"_s, u"CHERIF"_s}));
        // Two clicks on Command3D7 after highlighting row 0 choose two pupils, AMRANI and BENALI,
        // as the count of 2 in the question and CHERIF alone left afterwards show. A chosen pupil
        // leaves the origin grid, so row 0 then holds the next one.
        f.clickRow(u"Grid2"_s, 0);
        f.click(u"Command3D7"_s);
        f.click(u"Command3D7"_s);
        EXPECT_FALSE(ready(f));  // no destination yet
        // Index 3 of the combo is 1AM, and classe_destination answers the class key rather than
        // the list index.
        f.clickItem(u"combo1"_s, 3);
        EXPECT_TRUE(ready(f));
        EXPECT_EQ(static_cast<Form17A*>(f.window())->classe_destination(), am);

        // Reply 1 accepts the question. The class names are framed by platform::asField, so the
        // expected text is built with it rather than written out.
        ModalScript::expectConfirmation(
            u" \n   Transfert de  2 élève(s) demandé\n\n    de la classe   : "_s + platform::asField(u" CP"_s) +
                u"\n\n               vers la classe : "_s + platform::asField(u" 1AM"_s),
            1);
        // Queued for the success box that follows the transfer.
        MessageBoxes::answer(mb::OK);
        f.click(u"Avance_3"_s);
        ASSERT_EQ(MessageBoxes::shown().size(), 1);
        EXPECT_EQ(MessageBoxes::shown()[0].text, u"Transfert effectué avec succès"_s);
        EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Information);
        EXPECT_EQ(MessageBoxes::shown()[0].title, platform::programName());
        // The first class as origin and destination, with its pupils left.
        EXPECT_EQ(f.currentItem(u"List1"_s), u" CP"_s);
        // After a transfer the window resets both lists to the first class, so a second transfer
        // starting from here has CP as both origin and destination.
        EXPECT_EQ(f.currentItem(u"combo1"_s), u" CP"_s);
        EXPECT_EQ(f.column(u"Grid2"_s, 1), QStringList{u"CHERIF"_s});
        EXPECT_EQ(f.column(u"Grid3"_s, 1), QStringList{QString()});
        EXPECT_FALSE(ready(f));

        // A second transfer on the first class meets its own class as destination.
        f.clickRow(u"Grid2"_s, 0);
        // Only CHERIF is left, so this single click chooses him. The destination is still CP,
        // which makes the next click end in the "Destination identique" box, recorded as the
        // second box shown.
        f.click(u"Command3D7"_s);
        EXPECT_TRUE(ready(f));
        MessageBoxes::answer(mb::OK);
        f.click(u"Avance_3"_s);
        // A class emptied meanwhile: the panel says so and the choice is gone.
        MessageBoxes::answer(mb::OK);
        // Index 2 is VIDE, whose choice raises "Classe vide", and the action stays enabled.
        // Clicking it with nothing chosen then gives "Aucun élève selectionné".
        f.clickItem(u"List1"_s, 2);
        EXPECT_TRUE(f.enabled(u"Avance_3"_s));
        MessageBoxes::answer(mb::OK);
        f.click(u"Avance_3"_s);
        const QStringList boites{MessageBoxes::shown()[1].text, MessageBoxes::shown()[2].text,
                                 MessageBoxes::shown()[3].text};
        EXPECT_EQ(boites, (QStringList{u"Destination identique à la classe d'origine"_s, u"Classe vide"_s,
                                       u"Aucun élève selectionné"_s}));
        // Only the second and fourth boxes have their icon and title checked; the "Classe vide"
        // box is checked by its text alone.
        for (int i : {1, 3}) {
            EXPECT_EQ(MessageBoxes::shown()[i].icon, mb::Exclamation);
            EXPECT_EQ(MessageBoxes::shown()[i].title, u"ATTENTION"_s);
        }

        // Hovering Image1 draws its border and hovering the window clears it. Clicking Image1
        // closes the window and ends the script.
        f.hover(u"Image1"_s);
        EXPECT_TRUE(f.bordered(u"Image1"_s));
        f.hover(f.window());
        EXPECT_FALSE(f.bordered(u"Image1"_s));
        f.click(u"Image1"_s);
    });

    // The two pupils in 1AM, with their totals; the class totals their pupils'.
    for (const char* table : {"EFFECTIF", "PRESENTS"}) {
        // The transfer must move both the EFFECTIF row and the PRESENTS row of each chosen pupil,
        // so each table is queried the same way.
        EXPECT_EQ(scalar(u"SELECT classe FROM %1 WHERE Num = ?"_s.arg(QLatin1String(table)), {eleves[0]}).toInt(),
                  am);
        EXPECT_EQ(scalar(u"SELECT classe FROM %1 WHERE Num = ?"_s.arg(QLatin1String(table)), {eleves[1]}).toInt(),
                  am);
        EXPECT_EQ(scalar(u"SELECT classe FROM %1 WHERE Num = ?"_s.arg(QLatin1String(table)), {eleves[2]}).toInt(),
                  cp);
    }
    // CP keeps only CHERIF, and 1AM holds its own two pupils plus the two moved in.
    EXPECT_EQ(scalar(u"SELECT Nombre FROM DIVISIONS WHERE Num = ?"_s, {cp}).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT Nombre FROM DIVISIONS WHERE Num = ?"_s, {am}).toInt(), 4);
    EXPECT_DOUBLE_EQ(scalar(u"SELECT total_versem FROM DIVISIONS WHERE Num = ?"_s, {am}).toDouble(), 1550.50);
    EXPECT_DOUBLE_EQ(scalar(u"SELECT total_avance FROM DIVISIONS WHERE Num = ?"_s, {am}).toDouble(), 100.00);
    // With both paying pupils gone, CP's paid total is expected to fall to 0.0.
    EXPECT_DOUBLE_EQ(scalar(u"SELECT total_versem FROM DIVISIONS WHERE Num = ?"_s, {cp}).toDouble(), 0.0);
    // verifie_totaux lists each class whose totals disagree with its pupils'. The message after <<
    // is evaluated only when the expectation fails, so front() is read only on a list that is not
    // empty.
    const auto ecarts = verifie_totaux(db());
    ASSERT_TRUE(ecarts.ok());
    EXPECT_TRUE(ecarts.value().empty()) << ecarts.value().front().texte().toStdString();
}

TEST_F(Passages, ACancelledOrFailedTransferLeavesTheYearAndTheWindowAsTheyWere)
{
    // The second pupil lost his presence row behind the program's back.
    ASSERT_TRUE(db().execute(u"DELETE FROM PRESENTS WHERE Num = ?"_s, {eleves[1]}).ok());
    // The snapshot is taken after the PRESENTS row is deleted, so the final comparison covers only
    // what the window did.
    const QString avant = rangement();
    // SSCommand1 chooses all three CP pupils and combo index 1 is CE, hence 3 pupils from CP to
    // CE.
    const QString question = u" \n   Transfert de  3 élève(s) demandé\n\n    de la classe   : "_s +
                             platform::asField(u" CP"_s) + u"\n\n               vers la classe : "_s +
                             platform::asField(u" CE"_s);
    show([&](WindowProbe& f) {
        f.clickItem(u"List1"_s, 0);
        f.click(u"SSCommand1"_s);
        f.clickItem(u"combo1"_s, 1);
        ASSERT_TRUE(ready(f));

        // Reply 0 declines the question: no box follows and the three chosen pupils stay in Grid3.
        ModalScript::expectConfirmation(question, 0);
        f.click(u"Avance_3"_s);
        EXPECT_TRUE(MessageBoxes::shown().isEmpty());
        EXPECT_EQ(f.column(u"Grid3"_s, 1), (QStringList{u"AMRANI"_s, u"BENALI"_s, u"CHERIF"_s}));

        // Reply 1 accepts, and the transfer meets the pupil without a presence row. It must report
        // "Transfert annulé" with a critical icon and leave every table as it was.
        ModalScript::expectConfirmation(question, 1);
        MessageBoxes::answer(mb::OK);
        f.click(u"Avance_3"_s);
        ASSERT_EQ(MessageBoxes::shown().size(), 1);
        EXPECT_EQ(MessageBoxes::shown()[0].text, u"Transfert annulé"_s);
        EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Critical);
        EXPECT_EQ(MessageBoxes::shown()[0].title, platform::programName());
        // The choice and the destination stay, ready for another try.
        EXPECT_EQ(f.column(u"Grid3"_s, 1), (QStringList{u"AMRANI"_s, u"BENALI"_s, u"CHERIF"_s}));
        EXPECT_EQ(f.currentItem(u"combo1"_s), u" CE"_s);
        EXPECT_TRUE(ready(f));
        // The desktop's close quits.
        EXPECT_TRUE(f.window()->close());
    });
    // The cancelled attempt and the failed one together must leave the counts, totals and classes
    // unchanged.
    EXPECT_EQ(rangement(), avant);
}

TEST_F(Passages, SpeaksArabicAndNamesTheClassesByTheirArabicNames)
{
    // Language 1 turns the captions to Arabic and makes the lists show each class by its Arabic
    // name.
    etat().langue = 1;
    show([&](WindowProbe& f) {
        EXPECT_EQ(f.text(u"Label1"_s), u"الإنــتــقـال"_s);
        EXPECT_EQ(f.text(u"Label3_1"_s), u"القسم المقصود"_s);
        EXPECT_EQ(f.text(u"Avance_3"_s), u"الـشـروع في الإنـتـقال"_s);
        EXPECT_EQ(f.text(u"Label3_0"_s), u"إخـتـيار  الـتـلامـيـذ"_s);
        EXPECT_EQ(f.text(u"Label3_2"_s), u"القسم الاصلي"_s);
        EXPECT_EQ(f.text(u"Label2_16"_s), u"ر التسجيل"_s);
        EXPECT_EQ(f.list(u"combo1"_s), (QStringList{u"تحضيري"_s, u"إبتدائي"_s, u"فارغ"_s, u"أولى متوسط"_s}));
        f.clickItem(u"List1"_s, 0);
        f.clickRow(u"Grid2"_s, 2);
        f.click(u"Command3D7"_s);
        f.clickItem(u"combo1"_s, 3);
        // The confirmation keeps its French wording while naming the classes by their Arabic
        // names. Reply 0 declines it, so nothing moves.
        ModalScript::expectConfirmation(
            u" \n   Transfert de  1 élève(s) demandé\n\n    de la classe   : "_s + platform::asField(u"تحضيري"_s) +
                u"\n\n               vers la classe : "_s + platform::asField(u"أولى متوسط"_s),
            0);
        f.click(u"Avance_3"_s);
        // Row 2 is CHERIF, so the panel holds exactly his key, eleves[2], even after the declined
        // question.
        EXPECT_EQ(static_cast<Form17A*>(f.window())->panneau()->cles_choisies(), QList<qint32>{eleves[2]});
        f.click(u"Image1"_s);
    });
    // Neither the declined question nor the closing may raise a message box.
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}

}  // namespace
