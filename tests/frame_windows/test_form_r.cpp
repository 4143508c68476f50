// The region window: what it opens on, its heading, and its save rule
// (A_Region.TXT written only when the directorate changed).

#include "frame/windows/Form_R.h"
#include "frame/windows/WKORIM.h"
#include "frame/windows/fenetres_cadre.h"
#include "platform/files.h"
#include "platform/windows/picture_button.h"
#include "shared/etat.h"
#include "support/velmora_test.h"
#include "support/window_test.h"

#include <QLabel>
#include <QPointer>
#include <QRadioButton>

namespace {

class RegionWindow : public testsupport::VelmoraTest {
protected:
    // Each test starts in French with directorate 1 in memory.
    void SetUp() override
    {
        VelmoraTest::SetUp();
        etat().langue = -1;
        etat().index_direction = 1;
    }

    // Any write of a file fails, so that a save that should not happen shows.
    static platform::ScopedFaultInjector* sansEcriture()
    {
        // The caller owns the returned injector; the tests keep it in a unique_ptr so the failures
        // stop at the end of the test.
        return new platform::ScopedFaultInjector(
            [](platform::FileOp op, const QString&) -> std::optional<platform::Error> {
                if (op == platform::FileOp::Write)
                    return platform::makeError(platform::err::PermissionDenied);
                return std::nullopt;
            });
    }
};

}  // namespace

TEST_F(RegionWindow, WithoutTheFileItOpensOnEastAndClosingWritesNothing)
{
    QPointer<Form_R> f = new Form_R;
    // With no A_Region.TXT the first option (Est) is checked; option i stands for directorate i +
    // 1.
    EXPECT_TRUE(f->SSOption1[0]->isChecked());
    EXPECT_EQ(f->Label2_0->text(), u" Direction de l'éducation d'Alger Est"_s);
    EXPECT_EQ(f->windowTitle(), u" "_s);
    EXPECT_FALSE(f->Image1->pixmap().isNull());
    f->show();
    // A click on Image1 closes and deletes the window; the directorate has not changed, so no box
    // is shown and no file is created.
    WindowProbe(f).click(u"Image1"_s);
    testsupport::flushDeletes();
    EXPECT_TRUE(f.isNull());
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
    EXPECT_FALSE(platform::Files::exists(path(u"A_Region.TXT"_s)));
}

TEST_F(RegionWindow, TheStoredDirectorateAgainWritesNothingAndSaysNothing)
{
    writeFile(u"A_Region.TXT"_s, "2\r\n");
    etat().index_direction = 2;
    Form_R f;
    EXPECT_TRUE(f.SSOption1[1]->isChecked());
    EXPECT_EQ(f.Label2_0->text(), u" Direction de l'éducation d'Alger Ouest"_s);
    // Option 2 and then option 1 bring the choice back to directorate 2, the stored one.
    f.choisit(2);
    f.choisit(1);
    // Every write would fail from here on, so an empty box list proves the save did not try to
    // write.
    std::unique_ptr<platform::ScopedFaultInjector> panne(sansEcriture());
    f.sauve_region();
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
    EXPECT_EQ(etat().index_direction, 2);
}

TEST_F(RegionWindow, AnotherDirectorateIsSavedAndShownByTheMainWindow)
{
    enregistre_fenetres_cadre();
    // The main window is set to show the directorate label that opens the region window.
    etat().direction_visible = 1;
    WKORIM main;
    main.montre_direction(true);
    main.actualise_fenetre();
    ASSERT_EQ(main.Label3_3->text(), u" Direction de l'éducation d'Alger Est"_s);

    MessageBoxes::answer(mb::OK);
    ModalScript::expect(u"Form_R"_s, [](WindowProbe& f) {
        // The main window has set retour to 3 by the time the region window runs.
        EXPECT_EQ(etat().retour, 3);
        // A click on the French label selects its option.
        f.click(u"Label1_2"_s);
        EXPECT_TRUE(f.find<QRadioButton>(u"SSOption1_2"_s)->isChecked());
        EXPECT_EQ(f.text(u"Label2_0"_s), u" Direction de l'éducation d'Alger Centre"_s);
        f.click(u"Image1"_s);
    });
    main.show();
    WindowProbe(&main).click(u"Label3_3"_s);

    // Option 2 is directorate 3, which differs from the stored 1, so the file is written as
    // "3\r\n" and one success box is shown.
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_EQ(MessageBoxes::shown().at(0).text, u"Sauvegarde effectuée avec succès"_s);
    EXPECT_EQ(MessageBoxes::shown().at(0).icon, mb::Information);
    EXPECT_EQ(MessageBoxes::shown().at(0).title, u"Velmora"_s);
    EXPECT_EQ(readFile(u"A_Region.TXT"_s), QByteArray("3\r\n"));
    EXPECT_EQ(etat().index_direction, 3);
    // After the region window closes, the main window redraws its label with the new directorate.
    EXPECT_EQ(main.Label3_3->text(), u" Direction de l'éducation d'Alger Centre"_s);
}

TEST_F(RegionWindow, InArabicTheHeadingTakesTheOptionsCaption)
{
    etat().langue = 1;
    writeFile(u"A_Region.TXT"_s, "3\r\n");
    Form_R f;
    // The file's 3 selects the third option; in Arabic the heading uses that option's Arabic
    // caption.
    EXPECT_EQ(f.Label2_0->text(), u" مـديـريـة الـتربـية لـولايـة الـجـزائـر وســط"_s);
    f.SSOption1[1]->click();
    EXPECT_EQ(f.Label2_0->text(), u" مـديـريـة الـتربـية لـولايـة الـجـزائـر غــرب"_s);
    // The labels beside the options stay in French whatever the language.
    EXPECT_EQ(f.Label1[1]->text(), u"Ouest "_s);
}

TEST_F(RegionWindow, AValueOutOfRangeOpensOnEastAndIsRepairedOnSave)
{
    // An out-of-range number, a non-number and an empty file each open on option 1.
    for (const QByteArray& contenu : {QByteArray("7\r\n"), QByteArray("x\r\n"), QByteArray()}) {
        SCOPED_TRACE(contenu.toStdString());
        writeFile(u"A_Region.TXT"_s, contenu);
        etat().index_direction = 7;
        Form_R f;
        EXPECT_EQ(f.choix(), 1);
        MessageBoxes::reset();
        MessageBoxes::answer(mb::OK);
        // The save writes "1\r\n" even though the choice is still 1, which repairs the file and
        // sets index_direction back to 1.
        f.sauve_region();
        EXPECT_EQ(readFile(u"A_Region.TXT"_s), QByteArray("1\r\n"));
        EXPECT_EQ(etat().index_direction, 1);
    }
}

TEST_F(RegionWindow, AFileThatCannotBeWrittenIsReportedAndNothingChanges)
{
    writeFile(u"A_Region.TXT"_s, "1\r\n");
    Form_R f;
    // Option 1 is directorate 2, which differs from the file's 1, so the save tries to write.
    f.choisit(1);
    std::unique_ptr<platform::ScopedFaultInjector> panne(sansEcriture());
    MessageBoxes::answer(mb::OK);
    f.sauve_region();
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    // The box starts with error number 70; memory and file keep directorate 1.
    EXPECT_TRUE(MessageBoxes::shown().at(0).text.startsWith(u"Erreur N°  70"_s));
    EXPECT_EQ(etat().index_direction, 1);
    EXPECT_EQ(readFile(u"A_Region.TXT"_s), QByteArray("1\r\n"));
}

TEST_F(RegionWindow, TheDesktopCloseSavesAsThePictureDoes)
{
    QPointer<Form_R> f = new Form_R;
    f->show();
    // Option 2 is directorate 3, and the desktop close saves it before the window is deleted.
    f->choisit(2);
    MessageBoxes::answer(mb::OK);
    f->close();
    testsupport::flushDeletes();
    EXPECT_TRUE(f.isNull());
    EXPECT_EQ(readFile(u"A_Region.TXT"_s), QByteArray("3\r\n"));
}

TEST_F(RegionWindow, HoverTurnsAnOptionAndItsLabelRed)
{
    Form_R f;
    f.show();
    WindowProbe p(&f);
    const QColor rouge(255, 0, 0);
    const QColor noir(Qt::black);
    // Over the label or over the option: both turn red, the others stay black.
    for (const QString& cible : {u"Label1_2"_s, u"SSOption1_1"_s}) {
        p.hover(u"SSPanel1"_s);
        p.hover(cible);
        // The last character of the name is the index shared by the option and its label.
        const QString i = cible.right(1);
        EXPECT_EQ(p.textColour(u"SSOption1_"_s + i), rouge) << cible.toStdString();
        EXPECT_EQ(p.textColour(u"Label1_"_s + i), rouge) << cible.toStdString();
        EXPECT_EQ(p.textColour(u"Label1_0"_s), noir) << cible.toStdString();
    }
    p.hover(u"Image1"_s);
    EXPECT_TRUE(p.bordered(u"Image1"_s));
    // The bare panel turns them all black and puts out the picture.
    p.hover(u"SSPanel1"_s);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p.textColour(u"Label1_%1"_s.arg(i)), noir);
        EXPECT_EQ(p.textColour(u"SSOption1_%1"_s.arg(i)), noir);
    }
    EXPECT_FALSE(p.bordered(u"Image1"_s));
    // The labels only stand beside their options: no border, no focus.
    EXPECT_FALSE(p.bordered(u"Label1_2"_s));
    EXPECT_EQ(p.find(u"Label1_2"_s)->focusPolicy(), Qt::NoFocus);
}
