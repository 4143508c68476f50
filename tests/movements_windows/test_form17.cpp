// The strike-off window "Radiations", opened from the main window's command as
// a user opens it: page 0 strikes the chosen pupils off with or without their
// dossiers, page 1 lists the pupils who left and deletes their dossiers.

#include "data/grand_livre.h"
#include "frame/commandes.h"
#include "frame/connexion_annee.h"
#include "movements/windows/Form17.h"
#include "movements/windows/PanneauSelection.h"
#include "movements/windows/fenetres_mouvements.h"
#include "platform/seams.h"
#include "platform/windows/list_box.h"
#include "shared/etat.h"
#include "support/movements_fixture.h"

#include <QApplication>
#include <QTest>

using platform::Money;

namespace {

// Fixture for the strike-off window: classes and pupils from the movements fixture, a payment on
// the second pupil, and Arabic names made from the French ones.
class Radiations : public testsupport::MovementsWindowTest {
protected:
    void SetUp() override
    {
        MovementsWindowTest::SetUp();
        etat().titre_fenetre = u"Velmora - 2023/2024"_s;
        addClassesAndPupils();
        addPayment(eleves[1], Money::fromCents(35050));
        // Every pupil's Arabic surname becomes 'ع' followed by his French one, so an Arabic column
        // reads like "عAMRANI".
        ASSERT_TRUE(db().execute(u"UPDATE EFFECTIF SET a_Nom = 'ع' || nom, a_Prenom = 'علي'"_s).ok());
    }

    void show(ModalScript::ProbeDriver driver)
    {
        // Opens the window through the main window's menu command and runs the driver once
        // "Form17" is shown.
        MovementsWindowTest::show(u"mnu_radiation"_s, u"Form17"_s, std::move(driver));
    }

    // The class's pupils of these rows chosen, in this order.
    static void choisit(const WindowProbe& f, std::initializer_list<int> lignes)
    {
        // Clicking a row then Command3D7 moves that pupil out of Grid2 into the chosen list, so
        // {0, 0, 0} picks three different pupils.
        for (const int r : lignes) {
            f.clickRow(u"Grid2"_s, r);
            f.click(u"Command3D7"_s);
        }
    }
    // The cast holds because show only runs the driver on the window named "Form17".
    static Form17* form(const WindowProbe& f) { return static_cast<Form17*>(f.window()); }

    QString sortie(qint32 num)
    {
        return testsupport::rowText(
            db(), u"SELECT sortie, Sortie_bis, motif_sortie, num_sortie FROM EFFECTIF WHERE Num = ?"_s, {num});
    }
};

// The two spaces after "de" are part of the expected text.
const QString conservation = u" \n   Radiation de  2 élève(s) demandée\n   avec Conservation des dossiers"_s;

TEST_F(Radiations, StrikesTheChosenPupilsOffKeepingTheirDossiers)
{
    // A pupil who left before, with the highest exit number.
    const qint32 ancien = addPupil(ce, u"ANCIEN"_s, u"Ali"_s, u"2023/11/05"_s);
    ASSERT_TRUE(db().execute(u"UPDATE EFFECTIF SET num_sortie = 7 WHERE Num = ?"_s, {ancien}).ok());
    show([&](WindowProbe& f) {
        // Opened: today's date, the classes with pupils only, nothing chosen, page 1 filled.
        EXPECT_EQ(f.text(u"Form17"_s), u" "_s);
        EXPECT_EQ(f.text(u"Text1"_s), u"15/03/2024"_s);
        EXPECT_EQ(f.list(u"List1"_s), (QStringList{u" CP"_s, u" CE"_s}));
        EXPECT_EQ(f.text(u"Label4_2"_s), u"Classe"_s);
        EXPECT_TRUE(f.shown(u"Label2_1"_s));
        EXPECT_FALSE(f.shown(u"Label2_2"_s));
        // The option starts on keeping dossiers, and page 1 holds only the pupil who left before.
        EXPECT_FALSE(form(f)->supprime_dossiers());
        EXPECT_EQ(form(f)->cles_radies(), QList<qint32>{ancien});

        f.clickItem(u"List1"_s, 0);
        EXPECT_EQ(f.column(u"Grid2"_s, 1), (QStringList{u"AMRANI"_s, u"BENALI"_s, u"CHERIF"_s}));
        choisit(f, {2, 0});
        f.fill(u"Text1"_s, u"05/03/2024"_s);
        f.fill(u"Text4"_s, u"Mutation à Oran"_s);
        // The second argument is the button chosen in the confirmation; 0 cancels, as the refusal
        // test shows.
        ModalScript::expectConfirmation(conservation, 1);
        MessageBoxes::answer(mb::OK);
        f.click(u"Command3D1_1"_s);
        ASSERT_EQ(MessageBoxes::texts(), QStringList{u"Radiation de  2 élève(s) effectuée avec succès"_s});
        EXPECT_EQ(MessageBoxes::shown()[0].icon, mb::Information);
        EXPECT_EQ(MessageBoxes::shown()[0].title, u"Velmora"_s);
        // The class reloaded without them; page 1 lists them; the boxes keep what was typed.
        EXPECT_EQ(f.column(u"Grid2"_s, 1), QStringList{u"BENALI"_s});
        // The chosen list is emptied down to one blank row once the strike-off is done.
        EXPECT_EQ(f.column(u"Grid3"_s, 1), QStringList{QString()});
        EXPECT_EQ(f.text(u"Text1"_s), u"05/03/2024"_s);
        EXPECT_EQ(f.text(u"Text4"_s), u"Mutation à Oran"_s);
        f.clickTab(u"SSTab1"_s, 1);
        // Page 1 now holds the earlier pupil and the two just struck off; ANCIEN shows his French
        // name because he was added after the Arabic names were set.
        EXPECT_EQ(f.column(u"Grid1"_s, 6), (QStringList{u"ANCIEN"_s, u"عAMRANI"_s, u"عCHERIF"_s}));
        EXPECT_TRUE(f.shown(u"SSCommand1"_s));
        f.clickTab(u"SSTab1"_s, 0);

        // The last pupil of the class: then "Classe vide", and the class stays listed.
        choisit(f, {0});
        ModalScript::expectConfirmation(
            u" \n   Radiation de  1 élève(s) demandée\n   avec Conservation des dossiers"_s, 1);
        MessageBoxes::answer(mb::OK);
        MessageBoxes::answer(mb::OK);
        f.click(u"Command3D1_1"_s);
        EXPECT_EQ(MessageBoxes::texts(1),
                  (QStringList{u"Radiation de  1 élève(s) effectuée avec succès"_s, u"Classe vide"_s}));
        EXPECT_EQ(f.list(u"List1"_s), (QStringList{u" CP"_s, u" CE"_s}));
        EXPECT_EQ(f.column(u"Grid2"_s, 1), QStringList{QString()});

        // Hovering Image3 gives it a border, moving over the panel removes it, and clicking it
        // closes the window, as each driver ends.
        f.hover(u"Image3"_s);
        EXPECT_TRUE(f.bordered(u"Image3"_s));
        f.hover(u"SSPanel1"_s);
        EXPECT_FALSE(f.bordered(u"Image3"_s));
        f.click(u"Image3"_s);
    });
    // Numbered in the order of choice, after the highest of the file.
    const QString motif = u"2024/03/05|05/03/2024|Mutation à Oran|"_s;
    // Choice order was CHERIF, AMRANI, then BENALI, so they take 8, 9 and 10 after the file's
    // highest, 7.
    EXPECT_EQ(sortie(eleves[2]), motif + u"8"_s);
    EXPECT_EQ(sortie(eleves[0]), motif + u"9"_s);
    EXPECT_EQ(sortie(eleves[1]), motif + u"10"_s);
    // A pupil of another class keeps sortie "-".
    EXPECT_EQ(sortie(dali).left(2), u"-|"_s);
    EXPECT_EQ(scalar(u"SELECT Nombre FROM DIVISIONS WHERE Num = ?"_s, {cp}).toInt(), 0);
    // Dossiers were kept, so no PRESENTS row was deleted.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM PRESENTS"_s).toInt(), 5);
    checkTotals();
}

TEST_F(Radiations, RefusesWhatItCannotDoAndChangesNothing)
{
    addPayment(dali, Money::fromCents(100));
    show([&](WindowProbe& f) {
        // The date first, then the choice.
        f.fill(u"Text1"_s, QString());
        MessageBoxes::answer(mb::OK);
        f.click(u"Command3D1_1"_s);
        f.fill(u"Text1"_s, u"31/02/2024"_s);
        EXPECT_EQ(f.text(u"Text1"_s), u"31/02/2024"_s);
        MessageBoxes::answer(mb::OK);
        f.click(u"Command3D1_1"_s);
        EXPECT_EQ(f.focused(), u"Text1"_s);
        f.fill(u"Text1"_s, u"05/03/2024"_s);
        MessageBoxes::answer(mb::OK);
        f.click(u"Command3D1_1"_s);
        ASSERT_EQ(MessageBoxes::texts(),
                  (QStringList{u"Date omise"_s, u"Date incorrecte"_s, u"Aucun élève selectionné"_s}));
        for (int i : {0, 1}) {
            EXPECT_EQ(MessageBoxes::shown()[i].icon, mb::Information);
            EXPECT_EQ(MessageBoxes::shown()[i].title, u"Velmora"_s);
        }
        EXPECT_EQ(MessageBoxes::shown()[2].icon, mb::Exclamation);
        EXPECT_EQ(MessageBoxes::shown()[2].title, u"ATTENTION"_s);

        // Any label of the array switches the option: a heading of the panel, the date's label.
        f.click(u"Label2_18"_s);
        EXPECT_TRUE(form(f)->supprime_dossiers());
        EXPECT_TRUE(f.shown(u"Label2_2"_s));
        EXPECT_FALSE(f.shown(u"Label2_1"_s));
        f.click(u"Label2_0"_s);
        EXPECT_FALSE(form(f)->supprime_dossiers());
        f.click(u"Image2"_s);
        EXPECT_TRUE(form(f)->supprime_dossiers());

        // Deleting: the second chosen has a fee payment; his box alone, no question, nobody struck off.
        f.clickItem(u"List1"_s, 0);
        f.click(u"SSCommand2"_s);  // nothing chosen yet: nothing happens
        choisit(f, {0, 0, 0});
        MessageBoxes::answer(mb::OK);
        // BENALI has a fee from SetUp, so deletion stops at his box: no confirmation, nobody
        // struck off, and all three stay chosen.
        f.click(u"Command3D1_1"_s);
        ASSERT_EQ(MessageBoxes::texts(3), QStringList{u"Le dossier de l'élève BENALI  Ali ne peut être supprimé\n"
                                                      u"Suppression des frais de scolarité requise"_s});
        EXPECT_EQ(MessageBoxes::shown()[3].icon, mb::Critical);
        EXPECT_EQ(MessageBoxes::shown()[3].title, u"ATTENTION"_s);
        EXPECT_EQ(f.column(u"Grid3"_s, 1), (QStringList{u"AMRANI"_s, u"BENALI"_s, u"CHERIF"_s}));

        // Kept dossiers: "Annuler" leaves the choice; a write refused by the disk rolls back.
        f.click(u"Label2_2"_s);
        ModalScript::expectConfirmation(
            u" \n   Radiation de  3 élève(s) demandée\n   avec Conservation des dossiers"_s, 0);
        f.click(u"Command3D1_1"_s);
        // Cancelling the confirmation adds no box, so the count stays at 4.
        EXPECT_EQ(MessageBoxes::shown().size(), 4);
        // Makes the write of BENALI's sortie fail, the second of three, so the error box and the
        // unchanged chosen list show the whole strike-off rolled back.
        EXPECT_TRUE(
            etat()
                .base_annee
                .execute(u"CREATE TEMP TRIGGER panne BEFORE UPDATE OF sortie ON EFFECTIF WHEN NEW.Num = %1 "
                         u"BEGIN SELECT RAISE(ABORT, 'disque plein'); END"_s.arg(eleves[1]))
                .ok());
        ModalScript::expectConfirmation(
            u" \n   Radiation de  3 élève(s) demandée\n   avec Conservation des dossiers"_s, 1);
        MessageBoxes::answer(mb::OK);
        f.click(u"Command3D1_1"_s);
        ASSERT_EQ(MessageBoxes::shown().size(), 5);
        EXPECT_TRUE(MessageBoxes::shown()[4].text.startsWith(u"Erreur N° "_s))
            << MessageBoxes::shown()[4].text.toStdString();
        EXPECT_TRUE(MessageBoxes::shown()[4].text.contains(u"disque plein"_s));
        EXPECT_EQ(MessageBoxes::shown()[4].icon, mb::Critical);
        EXPECT_EQ(f.column(u"Grid3"_s, 1), (QStringList{u"AMRANI"_s, u"BENALI"_s, u"CHERIF"_s}));
        // Removed so the next attempt can write.
        ASSERT_TRUE(etat().base_annee.execute(u"DROP TRIGGER temp.panne"_s).ok());

        // A chosen pupil deleted meanwhile is skipped, and the count says what was done.
        ASSERT_TRUE(etat().base_annee.execute(u"DELETE FROM EFFECTIF WHERE Num = ?"_s, {eleves[2]}).ok());
        ModalScript::expectConfirmation(
            u" \n   Radiation de  3 élève(s) demandée\n   avec Conservation des dossiers"_s, 1);
        MessageBoxes::answer(mb::OK);
        MessageBoxes::answer(mb::OK);
        f.click(u"Command3D1_1"_s);
        EXPECT_EQ(MessageBoxes::texts(5),
                  (QStringList{u"Radiation de  2 élève(s) effectuée avec succès"_s, u"Classe vide"_s}));
        EXPECT_TRUE(f.window()->close());
    });
    // Only the last attempt wrote, and exit numbers 1 and 2 show that neither the rolled-back run
    // nor the skipped pupil used a number.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM EFFECTIF WHERE sortie <> '-'"_s).toInt(), 2);
    EXPECT_EQ(scalar(u"SELECT max(num_sortie) FROM EFFECTIF"_s).toInt(), 2);
}

TEST_F(Radiations, StrikesOffAndDeletesTheDossiersTogether)
{
    show([&](WindowProbe& f) {
        // Another label of the array, here switching to deleting dossiers before the choice.
        f.click(u"Label2_8"_s);
        f.clickItem(u"List1"_s, 0);
        choisit(f, {2, 0});
        f.fill(u"Text1"_s, u"05/03/2024"_s);
        ModalScript::expectConfirmation(
            u" \n   Radiation de  2 élève(s) demandée\n   avec suppression des dossiers"_s, 1);
        MessageBoxes::answer(mb::OK);
        f.click(u"Command3D1_1"_s);
        EXPECT_EQ(MessageBoxes::texts(), QStringList{u"Radiation de  2 élève(s) effectuée avec succès"_s});
        // Gone from the panel and from page 1; the option stays as set.
        EXPECT_EQ(f.column(u"Grid2"_s, 1), QStringList{u"BENALI"_s});
        // With dossiers deleted nothing reaches page 1, and the option stays on deletion
        // afterwards.
        EXPECT_TRUE(form(f)->cles_radies().isEmpty());
        EXPECT_TRUE(form(f)->supprime_dossiers());
        f.click(u"Image3"_s);
    });
    // EFFECTIF loses the two dossiers, PRESENTS keeps its rows, and CP's count drops from 3 to 1.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM EFFECTIF"_s).toInt(), 2);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM PRESENTS"_s).toInt(), 4);
    EXPECT_EQ(scalar(u"SELECT Nombre FROM DIVISIONS WHERE Num = ?"_s, {cp}).toInt(), 1);
    checkTotals();
}

// Adds three pupils who left on different dates: JANVIER with an advance, NOVEMBRE with no
// payment, FEVRIER with a fee.
class PupilsWhoLeft : public Radiations {
protected:
    void SetUp() override
    {
        Radiations::SetUp();
        // Three pupils who left: one with an advance, one with nothing, one with a fee.
        janvier = addPupil(cp, u"JANVIER"_s, u"Ali"_s, u"2024/01/10"_s);
        novembre = addPupil(ce, u"NOVEMBRE"_s, u"Omar"_s, u"2023/11/05"_s);
        fevrier = addPupil(cp, u"FEVRIER"_s, u"Sami"_s, u"2024/02/01"_s);
        addPayment(janvier, Money::fromCents(10000), true);
        addPayment(fevrier, Money::fromCents(20000));
        // Repeated so the three new pupils also get Arabic names.
        ASSERT_TRUE(db().execute(u"UPDATE EFFECTIF SET a_Nom = 'ع' || nom, a_Prenom = 'علي'"_s).ok());
    }

    qint32 janvier = 0, novembre = 0, fevrier = 0;
};

// The row clicked is not the row acted on once the arrow keys moved on: the
// question and the deletion are the highlighted pupil's.
TEST_F(PupilsWhoLeft, TheDossierDeletedIsTheOneHighlightedAfterAClickAndTheArrowKeys)
{
    show([&](WindowProbe& f) {
        f.clickTab(u"SSTab1"_s, 1);
        f.clickRow(u"Grid1"_s, 2);  // FEVRIER, who has a fee
        f.key(u"Grid1"_s, Qt::Key_Up);
        // Two Up keys from FEVRIER's row reach NOVEMBRE at row 0; the question and the deletion
        // follow this highlighted row, not the clicked one.
        f.key(u"Grid1"_s, Qt::Key_Up);  // NOVEMBRE, who has nothing
        EXPECT_EQ(f.highlightedRow(u"Grid1"_s), 0);
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::OK);
        f.click(u"Image5"_s);
        EXPECT_EQ(MessageBoxes::texts(),
                  (QStringList{u"Accord pour suppression du dossier N°  1"_s, u"Dossier supprimé avec succès"_s}));
        EXPECT_EQ(form(f)->cles_radies(), (QList<qint32>{janvier, fevrier}));
        f.click(u"Image3"_s);
    });
    EXPECT_EQ(scalar(u"SELECT count(*) FROM EFFECTIF WHERE Num = ?"_s, {novembre}).toInt(), 0);
}

TEST_F(PupilsWhoLeft, DeletesOneDossierAfterTheQuestionOrSaysWhyNot)
{
    show([&](WindowProbe& f) {
        f.clickTab(u"SSTab1"_s, 1);
        // Page 1 rows come in exit date order, numbered 1 to 3 in column 7, with the class shown
        // by its Arabic name in column 2.
        EXPECT_EQ(f.column(u"Grid1"_s, 0), (QStringList{u"2023/11/05"_s, u"2024/01/10"_s, u"2024/02/01"_s}));
        EXPECT_EQ(f.column(u"Grid1"_s, 7), (QStringList{u" 1"_s, u" 2"_s, u" 3"_s}));
        EXPECT_EQ(f.column(u"Grid1"_s, 2), (QStringList{u"إبتدائي"_s, u"تحضيري"_s, u"تحضيري"_s}));
        EXPECT_EQ(form(f)->ligne_radie(), 0);
        // Label6 appears on hover and stays after leaving, while Image5's border goes.
        EXPECT_FALSE(f.shown(u"Label6"_s));
        f.hover(u"Image5"_s);
        EXPECT_TRUE(f.shown(u"Label6"_s));
        EXPECT_TRUE(f.bordered(u"Image5"_s));
        f.hover(u"SSTab1_1"_s);
        EXPECT_FALSE(f.bordered(u"Image5"_s));
        EXPECT_TRUE(f.shown(u"Label6"_s));

        // A double click on the pupil with a fee: his box only, no question.
        MessageBoxes::answer(mb::OK);
        // FEVRIER has a fee, so a double click brings only his refusal box, without the question.
        f.doubleClickRow(u"Grid1"_s, 2);
        // The one without payments: No, then Yes.
        f.clickRow(u"Grid1"_s, 0);
        // Answering No to the question keeps all three listed.
        MessageBoxes::answer(mb::No);
        f.click(u"Image5"_s);
        EXPECT_EQ(form(f)->cles_radies().size(), 3);
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::OK);
        f.click(u"Image5"_s);
        ASSERT_EQ(MessageBoxes::texts(),
                  (QStringList{u"Le dossier de l'élève FEVRIER  Sami ne peut être supprimé\n"
                               u"Suppression des frais de scolarité requise"_s,
                               u"Accord pour suppression du dossier N°  1"_s,
                               u"Accord pour suppression du dossier N°  1"_s, u"Dossier supprimé avec succès"_s}));
        EXPECT_EQ(MessageBoxes::shown()[1].icon, mb::Question);
        EXPECT_EQ(MessageBoxes::shown()[1].buttons, mb::YesNo);
        EXPECT_EQ(MessageBoxes::shown()[1].title, u"ATTENTION"_s);
        EXPECT_EQ(MessageBoxes::shown()[3].icon, mb::Critical);
        EXPECT_EQ(form(f)->cles_radies(), (QList<qint32>{janvier, fevrier}));

        // A deletion the disk refuses is told as such, and the pupil stays listed.
        ASSERT_TRUE(etat().base_annee.execute(u"DELETE FROM F_Avances"_s).ok());
        ASSERT_TRUE(etat()
                        .base_annee
                        .execute(u"CREATE TEMP TRIGGER panne BEFORE DELETE ON EFFECTIF "
                                 u"BEGIN SELECT RAISE(ABORT, 'disque plein'); END"_s)
                        .ok());
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::OK);
        f.click(u"Image5"_s);
        EXPECT_TRUE(MessageBoxes::shown().last().text.startsWith(u"Erreur N° "_s));
        EXPECT_EQ(form(f)->cles_radies(), (QList<qint32>{janvier, fevrier}));
        f.click(u"Image3"_s);
    });
    EXPECT_EQ(scalar(u"SELECT count(*) FROM EFFECTIF WHERE Num = ?"_s, {novembre}).toInt(), 0);
    // Deleting a dossier removes the EFFECTIF row while the PRESENTS row stays.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM PRESENTS WHERE Num = ?"_s, {novembre}).toInt(), 1);
}

TEST_F(PupilsWhoLeft, DeletesEveryDossierThatMayGoAndCountsThem)
{
    // The fee goes: only the advance holds a dossier back.
    ASSERT_TRUE(db().execute(u"DELETE FROM Frais_Scol WHERE num_eleve = ?"_s, {fevrier}).ok());
    // Totals are recomputed after the fee is removed, so the file stays consistent before the
    // window opens.
    ASSERT_TRUE(recalcule_tout(db()).ok());
    show([&](WindowProbe& f) {
        f.clickTab(u"SSTab1"_s, 1);
        MessageBoxes::answer(mb::No);
        // No to the confirmation deletes nothing.
        f.click(u"SSCommand1"_s);
        EXPECT_EQ(form(f)->cles_radies().size(), 3);
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::OK);
        MessageBoxes::answer(mb::OK);
        // Yes walks all three: JANVIER's advance holds him back in a box, and the other two go, as
        // the count says.
        f.click(u"SSCommand1"_s);
        EXPECT_EQ(MessageBoxes::texts(), (QStringList{u"Confirmer suppression de  3 dossier(s)"_s,
                                                      u"Confirmer suppression de  3 dossier(s)"_s,
                                                      u"Le dossier de l'élève JANVIER  Ali ne peut être supprimé\n"
                                                      u"Suppression des avances requise"_s,
                                                      u" 2  dossier(s) supprimé(s)"_s}));
        EXPECT_EQ(MessageBoxes::shown()[3].icon, mb::Information);
        EXPECT_EQ(form(f)->cles_radies(), QList<qint32>{janvier});
        EXPECT_FALSE(f.shown(u"SSCommand1"_s));
        // The wait cursor set for the walk is restored.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);

        // The last one, once his advance is gone: an empty grid, no row, nothing to delete.
        ASSERT_TRUE(etat().base_annee.execute(u"DELETE FROM F_Avances"_s).ok());
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::OK);
        // With his advance gone the last pupil can go, leaving the grid disabled, no current row
        // (-1) and Image5 inert, so the box count stays 6.
        f.doubleClickRow(u"Grid1"_s, 0);
        EXPECT_TRUE(form(f)->cles_radies().isEmpty());
        EXPECT_EQ(form(f)->ligne_radie(), -1);
        EXPECT_FALSE(f.enabled(u"Grid1"_s));
        EXPECT_EQ(f.column(u"Grid1"_s, 1), QStringList{QString()});
        f.click(u"Image5"_s);  // no row: nothing
        EXPECT_EQ(MessageBoxes::shown().size(), 6);
        f.click(u"Image3"_s);
    });
}

TEST_F(PupilsWhoLeft, AFailedDeletionStopsTheWalkAndTheCountSaysWhatWent)
{
    ASSERT_TRUE(db().execute(u"DELETE FROM Frais_Scol WHERE num_eleve = ?"_s, {fevrier}).ok());
    ASSERT_TRUE(db().execute(u"DELETE FROM F_Avances"_s).ok());
    ASSERT_TRUE(recalcule_tout(db()).ok());
    show([&](WindowProbe& f) {
        // Only JANVIER's deletion fails; rows go in date order, so NOVEMBRE is already deleted and
        // the walk stops before FEVRIER.
        ASSERT_TRUE(etat()
                        .base_annee
                        .execute(u"CREATE TEMP TRIGGER panne BEFORE DELETE ON EFFECTIF WHEN OLD.Num = %1 "
                                 u"BEGIN SELECT RAISE(ABORT, 'disque plein'); END"_s.arg(janvier))
                        .ok());
        f.clickTab(u"SSTab1"_s, 1);
        MessageBoxes::answer(mb::Yes);
        MessageBoxes::answer(mb::OK);
        MessageBoxes::answer(mb::OK);
        f.click(u"SSCommand1"_s);
        ASSERT_EQ(MessageBoxes::shown().size(), 3);
        EXPECT_TRUE(MessageBoxes::shown()[1].text.contains(u"disque plein"_s));
        // The count reports only what was deleted before the failure.
        EXPECT_EQ(MessageBoxes::shown()[2].text, u" 1  dossier(s) supprimé(s)"_s);
        EXPECT_EQ(form(f)->cles_radies(), (QList<qint32>{janvier, fevrier}));
        // The desktop's close quits.
        EXPECT_TRUE(f.window()->close());
    });
}

TEST_F(PupilsWhoLeft, ShowsArabicNamesWhileItsCaptionsStayFrench)
{
    // Language 1 shows class and pupil names in Arabic while the window's captions stay French.
    etat().langue = 1;
    show([&](WindowProbe& f) {
        EXPECT_EQ(f.list(u"List1"_s), (QStringList{u"تحضيري"_s, u"إبتدائي"_s}));
        EXPECT_EQ(f.text(u"Label5_0"_s), u"Selection des élèves"_s);
        EXPECT_EQ(f.text(u"Label2_18"_s), u"Nom"_s);
        f.clickItem(u"List1"_s, 0);
        EXPECT_EQ(f.column(u"Grid2"_s, 1), (QStringList{u"عAMRANI"_s, u"عBENALI"_s, u"عCHERIF"_s}));
        f.clickTab(u"SSTab1"_s, 1);
        EXPECT_EQ(f.column(u"Grid1"_s, 5), (QStringList{u"علي"_s, u"علي"_s, u"علي"_s}));
        f.click(u"Image3"_s);
    });
}

}  // namespace
