// The main window: captions and labels from the shared state in both
// languages, menu states, the directorate label, hover highlights, the
// clicks' commands, the resolution menus, and the about and presentation
// windows it opens.

#include "frame/windows/WKORIM.h"
#include "frame/windows/fenetres_cadre.h"
#include "platform/windows/fonts.h"
#include "platform/windows/picture_button.h"
#include "shared/etat.h"
#include "support/velmora_test.h"
#include "support/window_test.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <memory>

namespace {

// These nine menus are enabled when annee_ouverte is 1 and disabled when it is 0;
// RefreshInBothLanguagesAndBothYearStates checks each of them.
const char* const menusAnnee[] = {"mnu_passages", "mnu_radiation", "MNU_Reint", "m_Imp",    "mnu_v",
                                  "mnu_cloturer", "mnu_annule",    "mnu_arch1", "mnu_arch2"};

// Fills the shared state, builds the main window over the whole primary screen and installs a
// command hook. The hook records every command name and reports it handled unless the name is in
// laisse, in which case the window runs its own action.
class MainWindow : public testsupport::VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        enregistre_fenetres_cadre();
        EtatPartage& e = etat();
        // -1 stands for French here; the refresh tests show French captions for it and Arabic ones
        // for 1.
        e.langue = -1;
        // A current year of 2023 gives the label " 2023/ 2024" and 7 classes give " 7  Divisions".
        e.annee_courante = 2023;
        e.annee_ouverte = 1;
        e.nombre_classes = 7;
        e.date_revision = QStringLiteral("09/04/2023");
        e.nom_ecole = QStringLiteral("École Les Pins");
        e.nom_ecole2 = QStringLiteral("Quartier Nord");
        e.nom_ecole_ar = QStringLiteral("مدرسة الصنوبر");
        e.nom_ecole2_ar = QStringLiteral("الحي الشمالي");
        w = std::make_unique<WKORIM>();
        w->setGeometry(QGuiApplication::primaryScreen()->geometry());
        w->show();
        // The hook returns false for names listed in laisse; tests fill laisse when they need the
        // window itself to act, such as switching the language or changing the resolution.
        w->definit_commandes([this](const QString& nom) {
            commandes.append(nom);
            return !laisse.contains(nom);
        });
        f = std::make_unique<WindowProbe>(w.get());
    }
    void TearDown() override
    {
        // The probe is reset before the window it inspects.
        f.reset();
        w.reset();
        VelmoraTest::TearDown();
    }

    QAction* menu(const QString& nom) const { return f->find<QAction>(nom); }

    std::unique_ptr<WKORIM> w;
    std::unique_ptr<WindowProbe> f;
    QStringList commandes;  // commands handed to the installed commands
    QStringList laisse;     // names the installed commands leave to the window
};

}  // namespace

// Each of the four language and year cases refreshes the window and checks its labels, the state
// of the menus and the title, which is the same in every case.
TEST_F(MainWindow, RefreshInBothLanguagesAndBothYearStates)
{
    const struct {
        int langue;
        int annee_ouverte;
        QString annee, classes, nom, nom2, icone0, icone5, dossier, cloturer, apropos;
    } cas[] = {
        {-1, 1, u" 2023/ 2024"_s, u" 7  Divisions"_s, u"École Les Pins"_s, u"Quartier Nord"_s, u"Recherche"_s,
         u"Quitter"_s, u"Dossiers"_s, u"Clôturer l'année en cours"_s, u".. ? .."_s},
        {-1, 0, u" 2023/ 2024"_s, u" 7  Divisions"_s, u"École Les Pins"_s, u"Quartier Nord"_s, u"Recherche"_s,
         u"Quitter"_s, u"Dossiers"_s, u"Clôturer l'année en cours"_s, u".. ? .."_s},
        {1, 1, u" 2023/ 2024"_s, u" 7  الأقـسام "_s, u"مدرسة الصنوبر"_s, u"الحي الشمالي"_s, u"بـحـث"_s,
         u"مـغادرة"_s, u"مـلـفـات"_s, u"غـلـق الـسـنـة"_s, u".. ? .."_s},
        {1, 0, u" 2023/ 2024"_s, u" 7  الأقـسام "_s, u"مدرسة الصنوبر"_s, u"الحي الشمالي"_s, u"بـحـث"_s,
         u"مـغادرة"_s, u"مـلـفـات"_s, u"غـلـق الـسـنـة"_s, u".. ? .."_s},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(testing::Message() << "langue " << c.langue << ", annee_ouverte " << c.annee_ouverte);
        etat().langue = c.langue;
        etat().annee_ouverte = c.annee_ouverte;
        w->actualise_fenetre();
        EXPECT_EQ(f->text(u"Label12_0"_s), c.annee);
        EXPECT_EQ(f->text(u"Label12_1"_s), c.classes);
        EXPECT_EQ(f->text(u"Label3_0"_s), c.nom);
        EXPECT_EQ(f->text(u"Label3_1"_s), c.nom2);
        EXPECT_EQ(f->text(u"Label4_0"_s), c.icone0);
        EXPECT_EQ(f->text(u"Label4_5"_s), c.icone5);
        EXPECT_EQ(f->text(u"mnu_Dossier"_s), c.dossier);
        EXPECT_EQ(f->text(u"mnu_cloturer"_s), c.cloturer);
        EXPECT_EQ(f->text(u"mnu_apr"_s), c.apropos);
        // The title is built from date_revision alone, so it does not change with the language.
        EXPECT_EQ(etat().titre_fenetre, u"Velmora  -  Version X.32  Révisée au : 09/04/2023"_s);
        EXPECT_EQ(w->windowTitle(), etat().titre_fenetre);
        for (const char* nom : menusAnnee)
            EXPECT_EQ(menu(QString::fromUtf8(nom))->isEnabled(), c.annee_ouverte == 1) << nom;
        // No other menu is ever greyed out.
        EXPECT_TRUE(menu(u"mnu_autreannee"_s)->isEnabled());
        EXPECT_TRUE(menu(u"mnu_insc"_s)->isEnabled());
    }

    // Any other year state leaves the menus as they were.
    etat().annee_ouverte = 5;
    // annee_ouverte values other than 0 or 1 leave the menus as the last case left them.
    w->actualise_fenetre();
    // The last case had annee_ouverte 0, so mnu_passages stays disabled.
    EXPECT_FALSE(menu(u"mnu_passages"_s)->isEnabled());
}

TEST_F(MainWindow, EveryMenuAndIconCaptionFollowsTheLanguage)
{
    const QString francais[] = {u"Passages"_s,         u"Radier un élève"_s,   u" réintégration"_s,
                                u"Import de WKORIM"_s, u"Vérrouillage"_s,      u"Région 'Alger'"_s,
                                u"Efectifs"_s,         u"Recettes/Dépenses"_s, u"Résolution d'origine"_s,
                                u"A propos . . ."_s};
    const QString arabe[] = {
        u"إنـتـقال"_s,    u"فـصـل مـلـمـيـذ"_s,    u" إسـتـرجـاد"_s, u" غسـتـرجـاع من كـوريـم "_s,
        u"كلمة السر"_s,   u" ناحية الجزائر"_s,     u"تـلامـيـذ"_s,   u"مـداخيل و نفقات"_s,
        u"حـجـم اصـلي"_s, u" حـول  الـمـنـجـز  "_s};
    // noms[i] is checked against francais[i] and then arabe[i], ten pairs in all.
    const QString noms[] = {u"mnu_passages"_s, u"mnu_radiation"_s, u"MNU_Reint"_s,   u"m_Imp"_s, u"mnu_v"_s,
                            u"mnu_R_Alger"_s,  u"mnu_effectif"_s,  u"mnu_recette"_s, u"R0"_s,    u"Auteur"_s};
    w->actualise_fenetre();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(f->text(noms[i]), francais[i]);
    EXPECT_EQ(f->text(u"Label4_4"_s), u"Frais de scolarité"_s);
    EXPECT_EQ(f->text(u"Label4_8"_s), u"Ar/Fr"_s);

    // bascule_langue relabels the whole window at once; no separate call to actualise_fenetre is
    // needed.
    w->bascule_langue();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(f->text(noms[i]), arabe[i]);
    EXPECT_EQ(f->text(u"Label4_4"_s), u"النفقات"_s);
    EXPECT_EQ(f->text(u"Label4_8"_s), u"ع / ف"_s);
    // No caption carries an access key.
    for (QAction* a : w->findChildren<QAction*>())
        EXPECT_FALSE(a->text().contains(QLatin1Char('&'))) << a->objectName().toStdString();
}

// The "police" and "points" properties hold the requested font name and size. After a switch and
// back, the name returns to Comic Sans MS but the size stays at 12 instead of 9.75.
TEST_F(MainWindow, LabelFontsChangeTheirNameAndStayAtTwelvePointsAfterASwitch)
{
    w->actualise_fenetre();
    auto* recherche = f->find<QLabel>(u"Label4_0"_s);
    auto* classes = f->find<QLabel>(u"Label4_1"_s);
    EXPECT_EQ(classes->property("police").toString(), u"Comic Sans MS"_s);
    EXPECT_EQ(classes->property("points").toDouble(), 9.75);
    EXPECT_EQ(recherche->property("points").toDouble(), 12.0);
    // The actual family is compared with what platform::police gives for the same name and size,
    // not with the name itself.
    EXPECT_EQ(classes->font().families().value(0), platform::police(u"Comic Sans MS"_s, 9.75).families().value(0));

    w->bascule_langue();
    EXPECT_EQ(classes->property("police").toString(), u"MS Sans Serif"_s);
    EXPECT_EQ(classes->property("points").toDouble(), 12.0);
    EXPECT_EQ(classes->font().families().value(0), platform::police(u"MS Sans Serif"_s, 12).families().value(0));

    w->bascule_langue();
    EXPECT_EQ(etat().langue, -1);
    EXPECT_EQ(f->text(u"Label4_1"_s), u"Classes"_s);
    EXPECT_EQ(classes->property("police").toString(), u"Comic Sans MS"_s);
    EXPECT_EQ(classes->property("points").toDouble(), 12.0);
}

TEST_F(MainWindow, TheLanguageIconNegatesTheLanguage)
{
    // 1 and -1 swap; 0 stays 0: French labels under Arabic menus and icons.
    const struct {
        int avant, apres;
        QString annee, icone, menu;
    } cas[] = {
        {1, -1, u" 2023/ 2024"_s, u"Classes"_s, u"Passages"_s},
        {-1, 1, u" 2023/ 2024"_s, u"أقـسام"_s, u"إنـتـقال"_s},
        {0, 0, u" 2023/ 2024"_s, u"أقـسام"_s, u"إنـتـقال"_s},
    };
    // Each case refreshes the window with the starting language, then clicks the language icon
    // with bascule_langue left to the window.
    for (const auto& c : cas) {
        SCOPED_TRACE(c.avant);
        etat().langue = c.avant;
        w->actualise_fenetre();
        // Without this, the hook would take bascule_langue and the language would not change.
        laisse = QStringList{u"bascule_langue"_s};
        f->click(u"Label4_8"_s);
        EXPECT_EQ(etat().langue, c.apres);
        EXPECT_EQ(f->text(u"Label12_0"_s), c.annee);
        EXPECT_EQ(f->text(u"Label4_1"_s), c.icone);
        EXPECT_EQ(f->text(u"mnu_passages"_s), c.menu);
    }
}

// Indexes 1, 2 and 3 choose East, West and Centre; 7 and 0 fall back to the East text, and the
// refresh leaves index_direction unchanged.
TEST_F(MainWindow, TheDirectorateLabel)
{
    const struct {
        int index, langue;
        QString texte;
    } cas[] = {
        {1, -1, u" Direction de l'éducation d'Alger Est"_s},
        {2, -1, u" Direction de l'éducation d'Alger Ouest"_s},
        {3, -1, u" Direction de l'éducation d'Alger Centre"_s},
        {7, -1, u" Direction de l'éducation d'Alger Est"_s},
        {0, -1, u" Direction de l'éducation d'Alger Est"_s},
        {1, 1, u"  مـديـريـة  الـتـربـية  لـشرق ولايـة الـجزائر"_s},
        {2, 1, u"  مـديـريـة  الـتـربـية  لـغرب ولايـة الـجزائر"_s},
        {3, 1, u"  مـديـريـة  الـتـربـية  لـوسط ولايـة الـجزائر"_s},
        {7, 1, u"  مـديـريـة  الـتـربـية  لـشرق ولايـة الـجزائر"_s},
    };
    etat().direction_visible = 1;
    // With direction_visible at 1, this shows both the directorate label and the mnu_R_Alger menu.
    w->montre_direction(true);
    EXPECT_TRUE(f->shown(u"Label3_3"_s));
    EXPECT_TRUE(menu(u"mnu_R_Alger"_s)->isVisible());
    for (const auto& c : cas) {
        SCOPED_TRACE(testing::Message() << c.index << " " << c.langue);
        etat().index_direction = c.index;
        etat().langue = c.langue;
        w->actualise_fenetre();
        EXPECT_EQ(f->text(u"Label3_3"_s), c.texte);
        EXPECT_EQ(etat().index_direction, c.index);
    }

    // Another region: neither the label nor the menu, and no text written.
    etat().direction_visible = 0;
    w->montre_direction(false);
    // The label is emptied by hand, so the empty text checked below shows that the refresh writes
    // nothing into it while it is hidden.
    w->Label3_3->clear();
    w->actualise_fenetre();
    EXPECT_FALSE(f->shown(u"Label3_3"_s));
    EXPECT_FALSE(menu(u"mnu_R_Alger"_s)->isVisible());
    EXPECT_TRUE(f->text(u"Label3_3"_s).isEmpty());
}

TEST_F(MainWindow, HoverHighlightsAndTheirReset)
{
    w->montre_direction(true);
    // The design's borders and the twin of icon 6 stay until the first reset.
    EXPECT_TRUE(f->shown(u"Imge_6"_s));
    // Before any reset, the border from the design and the twin of icon 6 are visible; hovering
    // Image2_0 resets them.
    EXPECT_TRUE(f->bordered(u"Label12_0"_s));
    f->hover(u"Image2_0"_s);
    EXPECT_FALSE(f->shown(u"Imge_6"_s));
    for (const char* nom : {"Label3_0", "Label3_3", "Label3_5", "Label12_0", "Label12_1"})
        EXPECT_FALSE(f->bordered(QString::fromUtf8(nom))) << nom;

    // Over an icon: its twin replaces it and its label lights up.
    f->hover(u"icone_2"_s);
    // Over an icon, its twin takes its place, and its caption gets a border, a yellow background
    // and dark red text.
    EXPECT_TRUE(f->shown(u"Imge_2"_s));
    EXPECT_FALSE(f->shown(u"icone_2"_s));
    EXPECT_TRUE(f->bordered(u"Label4_2"_s));
    EXPECT_TRUE(f->filled(u"Label4_2"_s));
    EXPECT_EQ(f->backColour(u"Label4_2"_s), QColor(255, 255, 0));
    EXPECT_EQ(f->textColour(u"Label4_2"_s), QColor(192, 0, 0));
    // Over a caption: the twin shows, the icon stays, the caption lights.
    f->hover(u"Label4_4"_s);
    // Over a caption, the twin shows but the icon stays visible as well.
    EXPECT_TRUE(f->shown(u"Imge_4"_s));
    EXPECT_TRUE(f->shown(u"icone_4"_s));
    EXPECT_TRUE(f->bordered(u"Label4_4"_s));
    EXPECT_TRUE(f->filled(u"Label4_4"_s));
    // Over the twin nothing changes.
    f->hover(u"Imge_2"_s);
    // Hovering a twin changes nothing: it stays visible and gets no border.
    EXPECT_TRUE(f->shown(u"Imge_2"_s));
    EXPECT_FALSE(f->bordered(u"Imge_2"_s));
    // Over the school's name lines, nothing either.
    f->hover(u"Label3_0"_s);
    // Hovering a line of the school's name leaves the highlight on caption 4 in place.
    EXPECT_TRUE(f->filled(u"Label4_4"_s));

    f->hover(u"Image1"_s);
    f->hover(u"Label3_5"_s);
    f->hover(u"Label3_3"_s);
    EXPECT_TRUE(f->bordered(u"Image1"_s));
    // Hovering the Image1 picture, the Label3_5 link and the directorate label adds a border to
    // each; Shape1_11 shows once the mouse has passed over them.
    EXPECT_TRUE(f->shown(u"Shape1_11"_s));
    EXPECT_TRUE(f->bordered(u"Label3_5"_s));
    EXPECT_TRUE(f->filled(u"Label3_5"_s));
    EXPECT_TRUE(f->bordered(u"Label3_3"_s));

    // The window's own surface resets the highlights but not the pictures' borders;
    // the background does both.
    f->hover(w->centralWidget());
    // The central widget clears the twins, caption highlights, Shape1_11 and link highlights, but
    // Image1 keeps its border.
    EXPECT_FALSE(f->shown(u"Imge_2"_s));
    EXPECT_TRUE(f->shown(u"icone_2"_s));
    EXPECT_FALSE(f->bordered(u"Label4_4"_s));
    EXPECT_FALSE(f->filled(u"Label4_4"_s));
    EXPECT_FALSE(f->shown(u"Shape1_11"_s));
    EXPECT_FALSE(f->filled(u"Label3_5"_s));
    EXPECT_FALSE(f->bordered(u"Label3_3"_s));
    EXPECT_TRUE(f->bordered(u"Image1"_s));
    // Image2_0, the background, also clears the Image1 border.
    f->hover(u"Image2_0"_s);
    EXPECT_FALSE(f->bordered(u"Image1"_s));
    // The directorate label keeps its yellow background.
    EXPECT_TRUE(f->filled(u"Label3_3"_s));
    // Even after the reset, the directorate label keeps its yellow fill.
    EXPECT_EQ(f->backColour(u"Label3_3"_s), QColor(255, 255, 0));
}

TEST_F(MainWindow, EachClickRunsItsCommand)
{
    // This makes the directorate label visible, so clicking it can run mnu_R_Alger.
    w->montre_direction(true);
    // parIcone[i] is the command that icon i, its caption and its twin each run.
    const QString parIcone[] = {u"mnu_r_rap"_s,   u"mnu_classes"_s, u"mnu_insc"_s,
                                u"mnu_maj"_s,     u"mnu_Aides"_s,   u"mnu_cancel"_s,
                                u"mnu_recette"_s, u"mnu_list"_s,    u"bascule_langue"_s};
    for (int i = 0; i < 9; ++i) {
        const QString icone = u"icone_%1"_s.arg(i);
        const QString imge = u"Imge_%1"_s.arg(i);
        const QString legende = u"Label4_%1"_s.arg(i);
        // Hovering the central widget first hides the twin and shows the icon again, so the icon
        // itself gets clicked.
        f->hover(w->centralWidget());
        for (const QString& cible : {icone, legende}) {
            commandes.clear();
            f->click(cible);
            EXPECT_EQ(commandes, QStringList{parIcone[i]}) << cible.toStdString();
        }
        // The twin, shown once the mouse is over the icon.
        f->hover(icone);
        // The twin is only visible while the mouse is over its icon, so it is clicked after
        // hovering icon i.
        commandes.clear();
        f->click(imge);
        EXPECT_EQ(commandes, QStringList{parIcone[i]}) << imge.toStdString();
    }
    const struct {
        QString cible;
        QString commande;
    } autres[] = {{u"Image1"_s, u"Auteur"_s},     {u"Image2_1"_s, u"Auteur"_s}, {u"Label3_3"_s, u"mnu_R_Alger"_s},
                  {u"Label3_5"_s, u"Label3_5"_s}, {u"Label3_0"_s, QString()},   {u"Label12_1"_s, QString()},
                  {u"Image2_0"_s, QString()}};
    for (const auto& a : autres) {
        commandes.clear();
        f->click(a.cible);
        // An empty command means the click must record nothing; Label3_5 records its own name.
        EXPECT_EQ(commandes, a.commande.isEmpty() ? QStringList() : QStringList{a.commande})
            << a.cible.toStdString();
    }
    // The menus run theirs.
    commandes.clear();
    // A triggered menu hands its own object name to the hook.
    f->trigger(u"mnu_passages"_s);
    f->trigger(u"M_Nouv"_s);
    EXPECT_EQ(commandes, (QStringList{u"mnu_passages"_s, u"M_Nouv"_s}));
}

TEST_F(MainWindow, TheKeyboardReachesTheIconsAndTheLinks)
{
    // The icons and links take the focus from Tab; Enter and Space run their command.
    const struct {
        // Each case names the control that gets the key, the key sent and the command expected in
        // return.
        const char* cible;
        Qt::Key touche;
        const char* commande;
    } cas[] = {
        {"icone_1", Qt::Key_Return, "mnu_classes"},   {"icone_4", Qt::Key_Space, "mnu_Aides"},
        {"icone_8", Qt::Key_Enter, "bascule_langue"}, {"Label3_5", Qt::Key_Return, "Label3_5"},
        {"Image1", Qt::Key_Space, "Auteur"},
    };
    for (const auto& c : cas) {
        const QString cible = QString::fromLatin1(c.cible);
        // Only the TabFocus bit is tested, so a control that also takes the focus on a click still
        // passes.
        EXPECT_TRUE(f->find(cible)->focusPolicy() & Qt::TabFocus) << c.cible;
        commandes.clear();
        f->key(cible, c.touche);
        EXPECT_EQ(commandes, QStringList{QString::fromLatin1(c.commande)}) << c.cible;
    }
    // The twins stand for their icon and take no focus; a letter runs nothing.
    EXPECT_EQ(f->find(u"Imge_1"_s)->focusPolicy(), Qt::NoFocus);
    commandes.clear();
    // A letter key on an icon records no command; only Enter, Return and Space do.
    f->key(u"icone_1"_s, Qt::Key_A);
    EXPECT_TRUE(commandes.isEmpty());
}

TEST_F(MainWindow, ResolutionMenusMoveTheCheckMarkAndTheWindowSize)
{
    // The three resolution commands are left to the window so it can resize itself and move the
    // check mark.
    laisse = QStringList{u"R0"_s, u"R1"_s, u"R2"_s};
    // With these three lines in the file, applique_ecran sets the window to 800 by 600 and checks
    // R2.
    writeFile(u"R_Ecran.TXT"_s, "0\r\n1\r\n1\r\n");
    w->applique_ecran();
    const QSize ecran = w->screen()->size();
    // applique_ecran stores the screen's own width in largeur_origine.
    EXPECT_EQ(etat().largeur_origine, ecran.width());
    EXPECT_EQ(w->size(), QSize(800, 600));
    EXPECT_FALSE(menu(u"R0"_s)->isChecked());
    EXPECT_FALSE(menu(u"R1"_s)->isChecked());
    EXPECT_TRUE(menu(u"R2"_s)->isChecked());

    f->trigger(u"R1"_s);
    f->trigger(u"R1"_s);  // a second choice keeps the mark
    // R1 sizes the window to 1024 by 768 and moves the check mark from R2 to R1; choosing it twice
    // leaves the mark on R1.
    EXPECT_EQ(w->size(), QSize(1024, 768));
    EXPECT_TRUE(menu(u"R1"_s)->isChecked());
    EXPECT_FALSE(menu(u"R2"_s)->isChecked());

    f->trigger(u"R0"_s);
    // R0 restores the screen's own size and leaves resolution_changee at 0.
    EXPECT_EQ(w->size(), ecran);
    EXPECT_TRUE(menu(u"R0"_s)->isChecked());
    EXPECT_FALSE(menu(u"R1"_s)->isChecked());
    EXPECT_EQ(etat().resolution_changee, 0);

    // A start-up that applied the file itself: the refresh sets the mark.
    etat().ecran_origine = 0;
    etat().ecran_800 = 1;
    // With ecran_origine 0 and ecran_800 1, the refresh alone checks R2 and unchecks R0.
    w->actualise_fenetre();
    EXPECT_TRUE(menu(u"R2"_s)->isChecked());
    EXPECT_FALSE(menu(u"R0"_s)->isChecked());
}

TEST_F(MainWindow, EveryPictureIsDrawnAndTheControlsKeepTheirPlaces)
{
    for (int i = 0; i < 9; ++i) {
        EXPECT_FALSE(w->icone[i]->pixmap().isNull()) << i;
        // Each twin is drawn from the same source as its icon.
        EXPECT_EQ(w->Imge[i]->source(), w->icone[i]->source()) << i;
    }
    for (const QLabel* image :
         {static_cast<QLabel*>(w->Image2_0), static_cast<QLabel*>(w->Image2_1), static_cast<QLabel*>(w->Image1)})
        EXPECT_FALSE(image->pixmap().isNull()) << image->objectName().toStdString();

    // At the scale that fits the window, each control is where its twips put it.
    const double e = w->echelle();
    // This stops the test before the geometry checks if the scale is close to zero, where every
    // rounded size would collapse.
    ASSERT_GT(e, 0.1);
    // Converts twips to pixels at 15 twips per pixel, then applies the window's scale; for
    // example, 855 twips at scale 1 give 57 pixels and 10800 give 720.
    auto px = [e](int twips) { return qRound(twips / 15.0 * e); };
    EXPECT_EQ(w->icone[0]->geometry(), QRect(px(10800), px(4560), px(855), px(855)));
    EXPECT_EQ(w->Label4[4]->geometry(), QRect(px(9360), px(1200), px(2175), px(375)));
    EXPECT_EQ(w->Label3_5->geometry(), QRect(px(8880), px(8520), px(4935), px(615)));
    // The main window has no frame, so it draws its own edges and has no system close button.
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
}

TEST_F(MainWindow, AboutAndPresentationOpenFromTheWindow)
{
    // These commands are left to the window, so the about box and the presentation actually open.
    laisse = QStringList{u"Auteur"_s, u"Mnu_chm"_s, u"mnu_R_Alger"_s};
    // The about box closes on a click on any of its lines.
    ModalScript::expect(u"Apropos"_s, [](WindowProbe& apropos) {
        EXPECT_EQ(apropos.text(u"Apropos"_s), u"  Réalisé par ..."_s);
        EXPECT_EQ(apropos.text(u"Label4_3"_s), u"(Heures de bureau S.V.P.)"_s);
        // Clicking a line of the about box closes it, which lets the next command run.
        apropos.click(u"Label4_4"_s);
    });
    // Image2_1 runs Auteur, which opens the about box.
    f->click(u"Image2_1"_s);
    // The presentation closes on its picture, which the mouse borders.
    ModalScript::expect(u"F_HLP"_s, [](WindowProbe& hlp) {
        EXPECT_EQ(hlp.text(u"Label1_0"_s), u"Présentation succincte"_s);
        // The presentation grid has 20 rows; column 1 holds the text and starts and ends with the
        // same line of 58 dashes.
        EXPECT_EQ(hlp.rows(u"Grid1"_s), 20);
        const QStringList texte = hlp.column(u"Grid1"_s, 1);
        EXPECT_EQ(texte.value(0), QString(58, QLatin1Char('-')));
        EXPECT_EQ(texte.value(2), u"des frais de scolarité."_s);
        EXPECT_EQ(texte.value(5), u"place  progressive d'une base de  données des élèves au fur et à mesure"_s);
        // Row 17 is indented with 58 spaces before the date.
        EXPECT_EQ(texte.value(17), QString(58, QLatin1Char(' ')) + u"Mars 2019"_s);
        EXPECT_EQ(texte.value(19), texte.value(0));
        hlp.hover(u"Image1_2"_s);
        EXPECT_TRUE(hlp.bordered(u"Image1_2"_s));
        hlp.hover(hlp.window());
        EXPECT_FALSE(hlp.bordered(u"Image1_2"_s));
        // Clicking picture 1_2 closes the presentation.
        hlp.click(u"Image1_2"_s);
    });
    etat().langue = 1;  // French whatever the language
    f->trigger(u"Mnu_chm"_s);
    // Both windows opened, in this order: the about box, then the presentation.
    EXPECT_EQ(ModalScript::shown(), (QStringList{u"Apropos"_s, u"F_HLP"_s}));
}
