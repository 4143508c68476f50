// The catalogue window: its two pages, its language switch that changes the
// whole program's language, and the main window's refresh after it.

#include "frame/windows/F_Catalogue.h"
#include "frame/windows/WKORIM.h"
#include "frame/windows/fenetres_cadre.h"
#include "platform/windows/picture_button.h"
#include "shared/etat.h"
#include "support/velmora_test.h"
#include "support/window_test.h"

#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>

namespace {

// Each test starts with the frame windows registered, so that WKORIM can open F_Catalogue by name.
class Catalogue : public testsupport::VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        enregistre_fenetres_cadre();
    }

    static bool aDroite(const QLabel* l) { return l->alignment().testFlag(Qt::AlignRight); }
    // True as soon as one character is in Arabic script, so mixed text counts as Arabic.
    static bool arabe(const QString& texte)
    {
        for (const QChar c : texte)
            if (c.script() == QChar::Script_Arabic)
                return true;
        return false;
    }
    // Checks the labels only, not the panel titles.
    static bool toutesArabes(const F_Catalogue& f)
    {
        for (const QLabel* l : f.Label1)
            if (!arabe(l->text()))
                return false;
        return true;
    }
    // An empty label also fails here, so the second page must fill every label. The panel titles
    // must hold no Arabic either.
    static bool aucuneArabe(const F_Catalogue& f)
    {
        for (const QLabel* l : f.Label1)
            if (arabe(l->text()) || l->text().isEmpty())
                return false;
        for (const QGroupBox* p : f.SSPanel1)
            if (arabe(p->title()))
                return false;
        return true;
    }
};

}  // namespace

TEST_F(Catalogue, OpensOnTheFirstPageInFrenchWhateverTheLanguage)
{
    // The constructor resets the language to -1 (French), even when it starts at 1.
    etat().langue = 1;
    F_Catalogue f;
    EXPECT_EQ(etat().langue, -1);
    EXPECT_EQ(f.premiere_page, 1);
    EXPECT_EQ(f.windowTitle(), u" "_s);
    EXPECT_EQ(f.Label2_1->text(), u"Les logiciels de scolarité"_s);
    for (const QLabel* l : f.Label1) {
        EXPECT_FALSE(aDroite(l));
        EXPECT_EQ(l->property("points").toDouble(), 10.0);
        EXPECT_FALSE(arabe(l->text())) << l->objectName().toStdString();
    }
    // On the first page the seven panel titles carry both Arabic and Latin letters, whatever the
    // language.
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(arabe(f.SSPanel1[i]->title())) << i;
        EXPECT_TRUE(f.SSPanel1[i]->title().contains(QRegularExpression(u"[A-Za-z]"_s))) << i;
    }
    // The first page takes its six entry pictures from cache slots 30 to 35; the second page uses
    // slots 40 to 45.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(f.Image2[i]->source(), f.Image2_cache[30 + i]->source());
        EXPECT_FALSE(f.Image2[i]->pixmap().isNull()) << i;
    }
    for (const platform::PictureButton* bouton : f.Image1)
        EXPECT_FALSE(bouton->pixmap().isNull()) << bouton->objectName().toStdString();
}

TEST_F(Catalogue, PagesAndLanguages)
{
    F_Catalogue f;
    f.show();
    WindowProbe p(&f);
    // To Arabic on the first page: right-aligned lines at 12 points.
    p.click(u"Image1_2"_s);
    // The switch changes etat().langue itself, not just this window, so the rest of the program
    // follows it.
    EXPECT_EQ(etat().langue, 1);
    EXPECT_EQ(f.Label2_1->text(), u"الـبـرامـج الـمـدرسـيـة"_s);
    EXPECT_TRUE(toutesArabes(f));
    EXPECT_TRUE(aDroite(f.Label1[0]));
    EXPECT_EQ(f.Label1[34]->property("points").toDouble(), 12.0);

    // The second page: French only, no language button, the alignment kept.
    p.key(u"Image1_0"_s, Qt::Key_Space);  // the keyboard turns the page as the mouse does
    EXPECT_EQ(f.premiere_page, 0);
    EXPECT_FALSE(p.shown(u"Image1_2"_s));
    EXPECT_EQ(p.text(u"Label2_1"_s), u"Domaines divers"_s);
    EXPECT_TRUE(aucuneArabe(f));
    for (const QLabel* l : f.Label1) {
        EXPECT_TRUE(aDroite(l));
        EXPECT_EQ(l->property("points").toDouble(), 12.0);
    }
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(f.Image2[i]->source(), f.Image2_cache[40 + i]->source());
    EXPECT_NE(f.Image2[0]->source(), f.Image2_cache[30]->source());
    // The second page is French only, but the chosen language stays at 1 for the return to the
    // first page.
    EXPECT_EQ(etat().langue, 1);

    // Back on the first page in the language chosen last, with its button.
    p.click(u"Image1_0"_s);
    EXPECT_EQ(f.premiere_page, 1);
    EXPECT_TRUE(p.shown(u"Image1_2"_s));
    EXPECT_TRUE(toutesArabes(f));
    // A second click on the language button toggles back to French and left alignment.
    p.click(u"Image1_2"_s);
    EXPECT_EQ(etat().langue, -1);
    EXPECT_FALSE(aDroite(f.Label1[10]));
    EXPECT_EQ(f.Label2_1->text(), u"Les logiciels de scolarité"_s);
}

TEST_F(Catalogue, TheMainWindowShowsTheLanguageTheCatalogueLeft)
{
    const struct {
        bool bascule;  // the user switches to Arabic before closing
        int langue;
        QString icone;
    } cas[] = {{false, -1, u"Recherche"_s}, {true, 1, u"بـحـث"_s}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.bascule);
        // The main window is built in Arabic; opening the catalogue resets the language to French
        // unless the script switches it back.
        etat().langue = 1;
        WKORIM main;
        main.actualise_fenetre();
        ASSERT_EQ(main.Label4[0]->text(), u"بـحـث"_s);
        // This script runs while the catalogue is modal: an optional language switch, then a click
        // on Image1_1.
        ModalScript::expect(u"F_Catalogue"_s, [&c](WindowProbe& f) {
            if (c.bascule)
                f.click(u"Image1_2"_s);
            f.click(u"Image1_1"_s);
        });
        main.show();
        // A click on Label3_5 opens the catalogue from the main window.
        WindowProbe(&main).click(u"Label3_5"_s);
        ModalScript::verifyAndReset();
        EXPECT_EQ(etat().langue, c.langue);
        // After the catalogue returns, the main window's first icon label follows the language it
        // left.
        EXPECT_EQ(main.Label4[0]->text(), c.icone);
    }
}

TEST_F(Catalogue, TheDesktopCloseIsTheCloseButton)
{
    QPointer<F_Catalogue> f = new F_Catalogue;
    f->show();
    // From -1 set by the constructor, one switch gives 1, and that value survives the desktop
    // close.
    f->change_langue();
    f->close();
    testsupport::flushDeletes();
    // The desktop close deletes the window, as the QPointer becoming null shows.
    EXPECT_TRUE(f.isNull());
    EXPECT_EQ(etat().langue, 1);
}

TEST_F(Catalogue, HoverBordersThePicturesUntilTheirBackground)
{
    F_Catalogue f;
    f.show();
    WindowProbe p(&f);
    p.hover(u"Image1_0"_s);
    p.hover(u"Image2_3"_s);
    EXPECT_TRUE(p.bordered(u"Image1_0"_s));
    EXPECT_TRUE(p.bordered(u"Image2_3"_s));
    // A panel puts out the entry pictures only; the window, the three buttons.
    p.hover(u"SSPanel1_6"_s);
    EXPECT_FALSE(p.bordered(u"Image2_3"_s));
    EXPECT_TRUE(p.bordered(u"Image1_0"_s));
    p.hover(u"Image2_0"_s);
    p.hover(&f);
    EXPECT_FALSE(p.bordered(u"Image1_0"_s));
    EXPECT_TRUE(p.bordered(u"Image2_0"_s));
    // The entry pictures do nothing on a click, and the keyboard passes them by.
    EXPECT_EQ(p.find(u"Image2_0"_s)->focusPolicy(), Qt::NoFocus);
}
