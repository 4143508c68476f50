// The reinstatement window, opened from the main window's command as a user
// opens it: the list in the order of the Arabic names, the number kept or a
// new one, the refusals, the hover captions, and the window closing itself
// once nobody is left to reinstate.

#include "data/eleves.h"
#include "data/grand_livre.h"
#include "frame/commandes.h"
#include "frame/connexion_annee.h"
#include "movements/windows/Form22B.h"
#include "movements/windows/fenetres_mouvements.h"
#include "shared/etat.h"
#include "support/movements_fixture.h"

namespace {

// Drives the reinstatement window Form22B from the "MNU_Reint" command against a year where three
// pupils have left: two from CP and one from CE, whose DIVISIONS row is then deleted. parti adds a
// pupil, strikes him off through radie_eleve and gives him an Arabic surname and a birth date. The
// grid's order by Arabic name therefore differs from the Latin names it shows. The tests highlight
// rows, click the pictures, queue message-box answers before each click that raises one, and read
// EFFECTIF afterwards through eleve, where a reinstated pupil's sortie reads "-". nombre and
// derniere read a class's pupil count and the last box's text.
class Reintegration : public testsupport::MovementsWindowTest {
protected:
    void SetUp() override
    {
        MovementsWindowTest::SetUp();
        cp = addClass(u"CP"_s, 1, 1);
        ce = addClass(u"CE"_s, 1, 2);
        // PRESENT stays on the roll. His insc serves later as a number already taken.
        present = addPupil(cp, u"PRESENT"_s);
        yacine = parti(cp, u"AMRANI"_s, u"يوسف"_s);
        zorro = parti(cp, u"ZORRO"_s, u"أحمد"_s);
        perdu = parti(ce, u"BENALI"_s, u"سعيد"_s);
        // 250 is the number AMRANI keeps when reinstated under his own number. The tests then see
        // 251 proposed for a new number.
        ASSERT_TRUE(db().execute(u"UPDATE EFFECTIF SET insc = 250 WHERE Num = ?"_s, {yacine}).ok());
        // BENALI's class no longer exists, so reinstating him is refused with "Classe de l'élève
        // inexistante" and he stays listed.
        ASSERT_TRUE(db().execute(u"DELETE FROM DIVISIONS WHERE Num = ?"_s, {ce}).ok());
    }

    qint32 parti(qint32 classe, const QString& nom, const QString& a_nom)
    {
        const qint32 num = addPupil(classe, nom);
        // EXPECT rather than ASSERT, since a googletest ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(radie_eleve(db(), num, {u"2024/01/10"_s, u"10/01/2024"_s, u"Départ"_s, int(num)}).ok());
        EXPECT_TRUE(
            db().execute(u"UPDATE EFFECTIF SET a_Nom = ?, naiss = '12/03/2015' WHERE Num = ?"_s, {a_nom, num})
                .ok());
        return num;
    }

    void show(ModalScript::ProbeDriver driver)
    {
        MovementsWindowTest::show(u"MNU_Reint"_s, u"Form22B"_s, std::move(driver));
    }

    QString eleve(qint32 num)
    {
        platform::Recordset r =
            db().openQuery(u"SELECT sortie, insc, num_sortie FROM EFFECTIF WHERE Num = ?"_s, {num}).value();
        // Joins sortie, insc and num_sortie with bars, so a single string comparison checks all
        // three.
        return u"%1|%2|%3"_s.arg(r.value(0).toString(), r.value(1).toString(), r.value(2).toString());
    }
    int nombre(qint32 classe) { return scalar(u"SELECT Nombre FROM DIVISIONS WHERE Num = ?"_s, {classe}).toInt(); }
    static QString derniere() { return MessageBoxes::shown().last().text; }

    qint32 cp = 0, ce = 0, present = 0, yacine = 0, zorro = 0, perdu = 0;
};

// The panel opens on, and reinstates, the pupil highlighted, however the row
// moved there after the last click.
TEST_F(Reintegration, ThePupilReinstatedIsTheOneHighlightedAfterAClickAndTheArrowKeys)
{
    show([&](WindowProbe& f) {
        // Rows are ZORRO, BENALI, AMRANI. End moves to row 2, Up to row 1 and Down back to row 2,
        // so AMRANI is highlighted although the click was on ZORRO.
        f.clickRow(u"Grid1"_s, 0);  // ZORRO
        f.key(u"Grid1"_s, Qt::Key_End);
        f.key(u"Grid1"_s, Qt::Key_Up);
        f.key(u"Grid1"_s, Qt::Key_Down);  // AMRANI
        // Image3_0 opens the panel on the highlighted pupil, whose name Label1_6 shows.
        f.click(u"Image3_0"_s);
        EXPECT_EQ(f.text(u"Label1_6"_s), u"AMRANI"_s);
        MessageBoxes::answer(mb::OK);
        // Image1_0 confirms. After the success box the grid is reloaded without the pupil just
        // reinstated.
        f.click(u"Image1_0"_s);
        EXPECT_EQ(derniere(), u"Elève réintégré avec succès"_s);
        EXPECT_EQ(f.column(u"Grid1"_s, 1), (QStringList{u"ZORRO"_s, u"BENALI"_s}));
        f.click(u"Image3_1"_s);
    });
    // Only the pupil reached by the keys is reinstated; ZORRO, the one clicked, is not.
    EXPECT_TRUE(eleve(yacine).startsWith(u"-|"_s));
    EXPECT_FALSE(eleve(zorro).startsWith(u"-|"_s));
}

TEST_F(Reintegration, PutsPupilsBackUnderTheirNumberOrANewOneThenCloses)
{
    // Read before the window opens, so the number can be typed later to meet the duplicate
    // refusal.
    const QString insc_present = scalar(u"SELECT insc FROM EFFECTIF WHERE Num = ?"_s, {present}).toString();
    show([&](WindowProbe& f) {
        auto* form = static_cast<Form22B*>(f.window());
        // By Arabic surname (أحمد, سعيد, يوسف), the Latin names shown.
        EXPECT_EQ(f.text(u"Form22B"_s), u" "_s);
        // Ordered by the Arabic surnames given in SetUp, while the Latin ones are shown.
        EXPECT_EQ(f.column(u"Grid1"_s, 1), (QStringList{u"ZORRO"_s, u"BENALI"_s, u"AMRANI"_s}));
        EXPECT_EQ(f.row(u"Grid1"_s, 1),
                  (QStringList{u" 2"_s, u"BENALI"_s, u"Ali"_s, u"12/03/2015"_s, u"???????"_s,
                               scalar(u"SELECT ' ' || insc FROM EFFECTIF WHERE Num = ?"_s, {perdu}).toString()}));
        EXPECT_EQ(f.currentRow(u"Grid1"_s), 0);
        EXPECT_FALSE(f.shown(u"SSPanel1"_s));

        // The pupil whose class is gone: refused, nothing written, the panel stays open.
        f.clickRow(u"Grid1"_s, 1);
        EXPECT_EQ(f.text(u"Label1_6"_s), u"BENALI"_s);
        // The proposed new number, 251, is one above the 250 given to AMRANI.
        EXPECT_EQ(f.text(u"Text1"_s), u" 251"_s);
        // Opening the panel hides Image3_0 and disables the grid. Text1 stays hidden until the
        // new-number option is chosen.
        f.click(u"Image3_0"_s);
        EXPECT_TRUE(f.shown(u"SSPanel1"_s));
        EXPECT_FALSE(f.shown(u"Image3_0"_s));
        EXPECT_FALSE(f.enabled(u"Grid1"_s));
        EXPECT_FALSE(f.shown(u"Text1"_s));
        MessageBoxes::answer(mb::OK);
        // The refusal writes nothing and keeps the panel open, so the user can cancel or choose
        // again.
        f.click(u"Image1_0"_s);
        EXPECT_EQ(derniere(), u"Classe de l'élève inexistante"_s);
        EXPECT_EQ(MessageBoxes::shown().last().icon, mb::Critical);
        EXPECT_TRUE(f.shown(u"SSPanel1"_s));
        // Cancelled: the grid comes back.
        f.click(u"Image1_1"_s);
        // Image1_1 cancels: the panel closes and the grid takes input again.
        EXPECT_FALSE(f.shown(u"SSPanel1"_s));
        EXPECT_TRUE(f.enabled(u"Grid1"_s));

        // ZORRO under a new number: emptied, then another pupil's, then the one proposed.
        f.doubleClickRow(u"Grid1"_s, 0);
        // A double-click on a row opens the panel just as Image3_0 does.
        EXPECT_TRUE(f.shown(u"SSPanel1"_s));
        f.click(u"SSOption1_1"_s);
        EXPECT_TRUE(f.shown(u"Text1"_s));
        // The field keeps only digits, at most five of them: "12a-345678" loses "a" and "-" and is
        // cut to "12345".
        f.fill(u"Text1"_s, u"12a-345678"_s);
        EXPECT_EQ(f.text(u"Text1"_s), u"12345"_s);
        f.fill(u"Text1"_s, QString());
        MessageBoxes::answer(mb::OK);
        f.click(u"Image1_0"_s);
        EXPECT_EQ(derniere(), u"Numéro d'inscription omis"_s);
        // PRESENT's number is refused as "Numéro répété", with a question icon and a title padded
        // with spaces.
        f.fill(u"Text1"_s, insc_present.trimmed());
        MessageBoxes::answer(mb::OK);
        f.click(u"Image1_0"_s);
        EXPECT_EQ(derniere(), u"Numéro répété"_s);
        EXPECT_EQ(MessageBoxes::shown().last().icon, mb::Question);
        EXPECT_EQ(MessageBoxes::shown().last().title, u" ATTENTION "_s);
        // 251, the proposed number, is accepted.
        f.fill(u"Text1"_s, u"251"_s);
        MessageBoxes::answer(mb::OK);
        f.click(u"Image1_0"_s);
        EXPECT_EQ(derniere(), u"Elève réintégré avec succès"_s);
        EXPECT_EQ(MessageBoxes::shown().last().icon, mb::Information);
        // Reloaded: the next pupil is proposed 252, the panel closed.
        EXPECT_EQ(f.column(u"Grid1"_s, 1), (QStringList{u"BENALI"_s, u"AMRANI"_s}));
        // After the reload the next proposal is 252, one above the 251 just used.
        EXPECT_EQ(form->numero_propose(), 252);
        EXPECT_EQ(f.text(u"Text1"_s), u" 252"_s);
        EXPECT_FALSE(f.shown(u"SSPanel1"_s));
        EXPECT_TRUE(f.shown(u"Image3_0"_s));

        // AMRANI keeps his number; then the class gone keeps BENALI listed, and the user quits.
        f.clickRow(u"Grid1"_s, 1);
        // Row 1 is now AMRANI. The panel opens on keeping his own number, which Label1_14 shows as
        // 250.
        f.click(u"Image3_0"_s);
        EXPECT_EQ(f.text(u"Label1_14"_s), u" 250"_s);
        MessageBoxes::answer(mb::OK);
        f.click(u"Image1_0"_s);
        // BENALI stays listed because his class is gone, and Image3_1 quits with him still there.
        EXPECT_EQ(f.column(u"Grid1"_s, 1), QStringList{u"BENALI"_s});
        f.click(u"Image3_1"_s);
    });
    // ZORRO is on the roll under 251, and his num_sortie equals his own key.
    EXPECT_EQ(eleve(zorro), u"-|251|%1"_s.arg(zorro));
    EXPECT_EQ(eleve(yacine), u"-|250|%1"_s.arg(yacine));
    // BENALI is still struck off: his sortie keeps the year-first date given to radie_eleve.
    EXPECT_EQ(eleve(perdu).left(2), u"20"_s);
    // CP counts PRESENT plus the two reinstated pupils.
    EXPECT_EQ(nombre(cp), 3);
    // Reinstating leaves the departure date and reason that radie_eleve stored in Sortie_bis and
    // motif_sortie.
    EXPECT_EQ(scalar(u"SELECT Sortie_bis || motif_sortie FROM EFFECTIF WHERE Num = ?"_s, {zorro}).toString(),
              u"10/01/2024Départ"_s);
    const auto ecarts = verifie_totaux(db());
    ASSERT_TRUE(ecarts.ok());
    EXPECT_TRUE(ecarts.value().empty()) << ecarts.value().front().texte().toStdString();
}

TEST_F(Reintegration, ClosesItselfOnceTheLastPupilIsBack)
{
    // Only AMRANI is left to reinstate, so one success empties the grid.
    ASSERT_TRUE(db().execute(u"DELETE FROM EFFECTIF WHERE Num IN (?, ?)"_s, {zorro, perdu}).ok());
    show([&](WindowProbe& f) {
        EXPECT_EQ(f.rows(u"Grid1"_s), 1);
        f.click(u"Image3_0"_s);
        MessageBoxes::answer(mb::OK);
        f.click(u"Image1_0"_s);
        // Once nobody is left, the window unloads itself after the success box, with no click on
        // Image3_1.
        EXPECT_TRUE(platform::isUnloaded(f.window()));
    });
    EXPECT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_EQ(eleve(yacine), u"-|250|%1"_s.arg(yacine));
    // PRESENT plus AMRANI.
    EXPECT_EQ(nombre(cp), 2);
}

TEST_F(Reintegration, CaptionsTheTopPicturesInTheInterfaceLanguage)
{
    // -1 and 1 are the two interface languages tried; 1 gives the Arabic captions.
    for (const int langue : {-1, 1}) {
        SCOPED_TRACE(langue);
        etat().langue = langue;
        show([&](WindowProbe& f) {
            EXPECT_FALSE(f.shown(u"Label1_0"_s));
            f.hover(u"Image3_0"_s);
            EXPECT_TRUE(f.bordered(u"Image3_0"_s));
            EXPECT_TRUE(f.shown(u"Label1_0"_s));
            // Label1_0 appears only while a top picture is hovered, and its text follows the
            // hovered picture and the language.
            EXPECT_EQ(f.text(u"Label1_0"_s), langue == 1 ? u" استـرجـاع "_s : u" Réintégrer "_s);
            f.hover(u"Image3_1"_s);
            EXPECT_EQ(f.text(u"Label1_0"_s), langue == 1 ? u" مـغادرة "_s : u" Quitter "_s);
            f.hover(f.window());
            EXPECT_FALSE(f.shown(u"Label1_0"_s));
            EXPECT_FALSE(f.bordered(u"Image3_1"_s));
            // The other captions stay French.
            EXPECT_EQ(f.text(u"Label3_0"_s), u"Réintégration"_s);
            // With the panel open, Image1_0 borders on hover and loses the border when the pointer
            // moves onto the panel.
            f.click(u"Image3_0"_s);
            f.hover(u"Image1_0"_s);
            EXPECT_TRUE(f.bordered(u"Image1_0"_s));
            f.hover(u"SSPanel1"_s);
            EXPECT_FALSE(f.bordered(u"Image1_0"_s));
            // The desktop's close quits, the panel open or not.
            EXPECT_TRUE(f.window()->close());
        });
    }
    // Hovering, opening the panel and closing the window must raise no box in either language.
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}

}  // namespace
