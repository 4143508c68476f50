// The main window: captions and labels from the shared state in both
// languages, menu states, the directorate label, hover highlights, the
// clicks' commands, the resolution menus, and the about and presentation
// windows it opens.

#include "frame/windows/Apropos.h"
#include "frame/windows/F_HLP.h"
#include "frame/windows/WKORIM.h"
#include "frame/windows/controles_cadre.h"
#include "frame/windows/fenetres_cadre.h"
#include "platform/windows/grid.h"
#include "shared/etat.h"
#include "support/modal_script.h"
#include "support/velmora_test.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using testsupport::ModalScript;

namespace {

const char* const menusAnnee[] = {"mnu_passages", "mnu_radiation", "MNU_Reint", "m_Imp",    "mnu_v",
                                  "mnu_cloturer", "mnu_annule",    "mnu_arch1", "mnu_arch2"};

class MainWindow : public testsupport::VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        reinitialise_etat();
        enregistre_fenetres_cadre();
        EtatPartage& e = etat();
        e.langue = -1;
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
        w->definit_commandes([this](const QString& nom) {
            commandes.append(nom);
            return !laisse.contains(nom);
        });
    }
    void TearDown() override
    {
        w.reset();
        VelmoraTest::TearDown();
    }

    QLabel* label(const QString& nom) const { return w->findChild<QLabel*>(nom); }
    QAction* menu(const QString& nom) const { return w->findChild<QAction*>(nom); }
    QString legende(const QString& nom) const
    {
        if (auto* m = w->findChild<QMenu*>(nom))
            return m->title();
        return menu(nom)->text();
    }
    static void survole(QWidget* cible)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), cible->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(cible, &move);
    }

    std::unique_ptr<WKORIM> w;
    QStringList commandes;  // commands handed to the installed commands
    QStringList laisse;     // names the installed commands leave to the window
};

}  // namespace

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
        {1, 1, u" 2024/ 2023"_s, u" 7  الأقـسام "_s, u"مدرسة الصنوبر"_s, u"الحي الشمالي"_s, u"بـحـث"_s,
         u"مـغادرة"_s, u"مـلـفـات"_s, u"غـلـق الـسـنـة"_s, u".. ? .."_s},
        {1, 0, u" 2024/ 2023"_s, u" 7  الأقـسام "_s, u"مدرسة الصنوبر"_s, u"الحي الشمالي"_s, u"بـحـث"_s,
         u"مـغادرة"_s, u"مـلـفـات"_s, u"غـلـق الـسـنـة"_s, u".. ? .."_s},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(testing::Message() << "langue " << c.langue << ", annee_ouverte " << c.annee_ouverte);
        etat().langue = c.langue;
        etat().annee_ouverte = c.annee_ouverte;
        w->actualise_fenetre();
        EXPECT_EQ(label(u"Label12_0"_s)->text(), c.annee);
        EXPECT_EQ(label(u"Label12_1"_s)->text(), c.classes);
        EXPECT_EQ(label(u"Label3_0"_s)->text(), c.nom);
        EXPECT_EQ(label(u"Label3_1"_s)->text(), c.nom2);
        EXPECT_EQ(label(u"Label4_0"_s)->text(), c.icone0);
        EXPECT_EQ(label(u"Label4_5"_s)->text(), c.icone5);
        EXPECT_EQ(legende(u"mnu_Dossier"_s), c.dossier);
        EXPECT_EQ(legende(u"mnu_cloturer"_s), c.cloturer);
        EXPECT_EQ(legende(u"mnu_apr"_s), c.apropos);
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
    w->actualise_fenetre();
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
    const QString noms[] = {u"mnu_passages"_s, u"mnu_radiation"_s, u"MNU_Reint"_s,   u"m_Imp"_s, u"mnu_v"_s,
                            u"mnu_R_Alger"_s,  u"mnu_effectif"_s,  u"mnu_recette"_s, u"R0"_s,    u"Auteur"_s};
    w->actualise_fenetre();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(legende(noms[i]), francais[i]);
    EXPECT_EQ(label(u"Label4_4"_s)->text(), u"Frais de scolarité"_s);
    EXPECT_EQ(label(u"Label4_8"_s)->text(), u"Ar/Fr"_s);

    w->bascule_langue();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(legende(noms[i]), arabe[i]);
    EXPECT_EQ(label(u"Label4_4"_s)->text(), u"النفقات"_s);
    EXPECT_EQ(label(u"Label4_8"_s)->text(), u"ع / ف"_s);
    // No caption carries an access key.
    for (QAction* a : w->findChildren<QAction*>())
        EXPECT_FALSE(a->text().contains(QLatin1Char('&'))) << a->objectName().toStdString();
}

TEST_F(MainWindow, LabelFontsChangeTheirNameAndStayAtTwelvePointsAfterASwitch)
{
    w->actualise_fenetre();
    QLabel* recherche = label(u"Label4_0"_s);
    QLabel* classes = label(u"Label4_1"_s);
    EXPECT_EQ(classes->property("police").toString(), u"Comic Sans MS"_s);
    EXPECT_EQ(classes->property("points").toDouble(), 9.75);
    EXPECT_EQ(recherche->property("points").toDouble(), 12.0);
    EXPECT_EQ(classes->font().families().value(0), police(u"Comic Sans MS"_s, 9.75).families().value(0));

    w->bascule_langue();
    EXPECT_EQ(classes->property("police").toString(), u"MS Sans Serif"_s);
    EXPECT_EQ(classes->property("points").toDouble(), 12.0);
    EXPECT_EQ(classes->font().families().value(0), police(u"MS Sans Serif"_s, 12).families().value(0));

    w->bascule_langue();
    EXPECT_EQ(etat().langue, -1);
    EXPECT_EQ(classes->text(), u"Classes"_s);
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
        {-1, 1, u" 2024/ 2023"_s, u"أقـسام"_s, u"إنـتـقال"_s},
        {0, 0, u" 2023/ 2024"_s, u"أقـسام"_s, u"إنـتـقال"_s},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.avant);
        etat().langue = c.avant;
        w->actualise_fenetre();
        laisse = QStringList{u"bascule_langue"_s};
        QTest::mouseClick(label(u"Label4_8"_s), Qt::LeftButton);
        EXPECT_EQ(etat().langue, c.apres);
        EXPECT_EQ(label(u"Label12_0"_s)->text(), c.annee);
        EXPECT_EQ(label(u"Label4_1"_s)->text(), c.icone);
        EXPECT_EQ(legende(u"mnu_passages"_s), c.menu);
    }
}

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
    w->montre_direction(true);
    EXPECT_FALSE(label(u"Label3_3"_s)->isHidden());
    EXPECT_TRUE(menu(u"mnu_R_Alger"_s)->isVisible());
    for (const auto& c : cas) {
        SCOPED_TRACE(testing::Message() << c.index << " " << c.langue);
        etat().index_direction = c.index;
        etat().langue = c.langue;
        w->actualise_fenetre();
        EXPECT_EQ(label(u"Label3_3"_s)->text(), c.texte);
        EXPECT_EQ(etat().index_direction, c.index);
    }

    // Another region: neither the label nor the menu, and no text written.
    etat().direction_visible = 0;
    w->montre_direction(false);
    label(u"Label3_3"_s)->clear();
    w->actualise_fenetre();
    EXPECT_TRUE(label(u"Label3_3"_s)->isHidden());
    EXPECT_FALSE(menu(u"mnu_R_Alger"_s)->isVisible());
    EXPECT_TRUE(label(u"Label3_3"_s)->text().isEmpty());
}

TEST_F(MainWindow, HoverHighlightsAndTheirReset)
{
    // The design's borders and the twin of icon 6 stay until the first reset.
    EXPECT_FALSE(w->Imge[6]->isHidden());
    EXPECT_EQ(label(u"Label12_0"_s)->frameShape(), QFrame::Box);
    survole(w->Image2_0);
    EXPECT_TRUE(w->Imge[6]->isHidden());
    for (const char* nom : {"Label3_0", "Label3_3", "Label3_5", "Label12_0", "Label12_1"})
        EXPECT_EQ(label(QString::fromUtf8(nom))->frameShape(), QFrame::NoFrame) << nom;

    // Over an icon: its twin replaces it and its label lights up.
    survole(w->icone[2]);
    EXPECT_FALSE(w->Imge[2]->isHidden());
    EXPECT_TRUE(w->icone[2]->isHidden());
    EXPECT_EQ(w->Label4[2]->frameShape(), QFrame::Box);
    EXPECT_TRUE(w->Label4[2]->autoFillBackground());
    EXPECT_EQ(w->Label4[2]->palette().color(QPalette::Window), QColor(255, 255, 0));
    // Over a caption: the twin shows, the icon stays.
    survole(w->Label4[4]);
    EXPECT_FALSE(w->Imge[4]->isHidden());
    EXPECT_FALSE(w->icone[4]->isHidden());
    // Over the twin nothing changes.
    survole(w->Imge[2]);
    EXPECT_FALSE(w->Imge[2]->isHidden());

    survole(w->Image1);
    survole(w->Label3_5);
    EXPECT_TRUE(w->Image1->bordure());
    EXPECT_FALSE(w->Shape1_11->isHidden());
    EXPECT_TRUE(w->Label3_5->autoFillBackground());

    // The window's own surface resets the highlights but not the pictures' borders;
    // the background does both.
    survole(w->centralWidget());
    EXPECT_TRUE(w->Imge[2]->isHidden());
    EXPECT_FALSE(w->icone[2]->isHidden());
    EXPECT_FALSE(w->Label4[4]->autoFillBackground());
    EXPECT_TRUE(w->Shape1_11->isHidden());
    EXPECT_FALSE(w->Label3_5->autoFillBackground());
    EXPECT_TRUE(w->Image1->bordure());
    survole(w->Image2_0);
    EXPECT_FALSE(w->Image1->bordure());
    // The directorate label keeps its yellow background.
    EXPECT_TRUE(w->Label3_3->autoFillBackground());
}

TEST_F(MainWindow, EachClickRunsItsCommand)
{
    const QString parIcone[] = {u"mnu_r_rap"_s,   u"mnu_classes"_s, u"mnu_insc"_s,
                                u"mnu_maj"_s,     u"mnu_Aides"_s,   u"mnu_cancel"_s,
                                u"mnu_recette"_s, u"mnu_list"_s,    u"bascule_langue"_s};
    for (int i = 0; i < 9; ++i) {
        for (QWidget* cible : {static_cast<QWidget*>(w->icone[i]), static_cast<QWidget*>(w->Imge[i]),
                               static_cast<QWidget*>(w->Label4[i])}) {
            commandes.clear();
            QTest::mouseClick(cible, Qt::LeftButton);
            EXPECT_EQ(commandes, QStringList{parIcone[i]}) << cible->objectName().toStdString();
        }
    }
    const struct {
        QWidget* cible;
        QString commande;
    } autres[] = {{w->Image1, u"Auteur"_s},     {w->Image2_1, u"Auteur"_s}, {w->Label3_3, u"mnu_R_Alger"_s},
                  {w->Label3_5, u"Label3_5"_s}, {w->Label3_0, QString()},   {w->Label12_1, QString()},
                  {w->Image2_0, QString()}};
    for (const auto& a : autres) {
        commandes.clear();
        QTest::mouseClick(a.cible, Qt::LeftButton);
        EXPECT_EQ(commandes, a.commande.isEmpty() ? QStringList() : QStringList{a.commande})
            << a.cible->objectName().toStdString();
    }
    // The menus run theirs.
    commandes.clear();
    menu(u"mnu_passages"_s)->trigger();
    menu(u"M_Nouv"_s)->trigger();
    EXPECT_EQ(commandes, (QStringList{u"mnu_passages"_s, u"M_Nouv"_s}));
}

TEST_F(MainWindow, ResolutionMenusMoveTheCheckMarkAndTheWindowSize)
{
    laisse = QStringList{u"R0"_s, u"R1"_s, u"R2"_s};
    writeFile(u"R_Ecran.TXT"_s, "0\r\n1\r\n1\r\n");
    w->applique_ecran();
    const QSize ecran = w->screen()->size();
    EXPECT_EQ(etat().largeur_origine, ecran.width());
    EXPECT_EQ(w->size(), QSize(800, 600));
    EXPECT_FALSE(menu(u"R0"_s)->isChecked());
    EXPECT_FALSE(menu(u"R1"_s)->isChecked());
    EXPECT_TRUE(menu(u"R2"_s)->isChecked());

    menu(u"R1"_s)->trigger();
    menu(u"R1"_s)->trigger();  // a second choice keeps the mark
    EXPECT_EQ(w->size(), QSize(1024, 768));
    EXPECT_TRUE(menu(u"R1"_s)->isChecked());
    EXPECT_FALSE(menu(u"R2"_s)->isChecked());

    menu(u"R0"_s)->trigger();
    EXPECT_EQ(w->size(), ecran);
    EXPECT_TRUE(menu(u"R0"_s)->isChecked());
    EXPECT_FALSE(menu(u"R1"_s)->isChecked());
    EXPECT_EQ(etat().resolution_changee, 0);

    // A start-up that applied the file itself: the refresh sets the mark.
    etat().ecran_origine = 0;
    etat().ecran_800 = 1;
    w->actualise_fenetre();
    EXPECT_TRUE(menu(u"R2"_s)->isChecked());
    EXPECT_FALSE(menu(u"R0"_s)->isChecked());
}

TEST_F(MainWindow, EveryPictureIsDrawnAndTheControlsKeepTheirPlaces)
{
    for (int i = 0; i < 9; ++i) {
        EXPECT_FALSE(w->icone[i]->pixmap().isNull()) << i;
        EXPECT_EQ(w->Imge[i]->source(), w->icone[i]->source()) << i;
    }
    for (ImageCadre* image : {w->Image2_0, w->Image2_1, w->Image1})
        EXPECT_FALSE(image->pixmap().isNull()) << image->objectName().toStdString();

    // At the scale that fits the window, each control is where its twips put it.
    const double e = w->echelle();
    ASSERT_GT(e, 0.1);
    auto px = [e](int twips) { return qRound(twips / 15.0 * e); };
    EXPECT_EQ(w->icone[0]->geometry(), QRect(px(10800), px(4560), px(855), px(855)));
    EXPECT_EQ(w->Label4[4]->geometry(), QRect(px(9360), px(1200), px(2175), px(375)));
    EXPECT_EQ(w->Label3_5->geometry(), QRect(px(8880), px(8520), px(4935), px(615)));
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
}

TEST_F(MainWindow, AboutAndPresentationOpenFromTheWindow)
{
    laisse = QStringList{u"Auteur"_s, u"Mnu_chm"_s, u"mnu_R_Alger"_s};
    // The about box closes on a click on any of its lines.
    ModalScript::expect(u"Apropos"_s, [](QWidget* f) {
        auto* apropos = static_cast<Apropos*>(f);
        EXPECT_EQ(apropos->windowTitle(), u"  Réalisé par ..."_s);
        EXPECT_EQ(apropos->Label4[3]->text(), u"(Heures de bureau S.V.P.)"_s);
        QTest::mouseClick(apropos->Label4[4], Qt::LeftButton);
    });
    QTest::mouseClick(w->Image2_1, Qt::LeftButton);
    // The presentation closes on its picture.
    ModalScript::expect(u"F_HLP"_s, [](QWidget* f) {
        auto* hlp = static_cast<F_HLP*>(f);
        EXPECT_EQ(hlp->Label1_0->text(), u"Présentation succincte"_s);
        EXPECT_EQ(hlp->Grid1->rows(), 20);
        EXPECT_EQ(hlp->Grid1->text(0, 1), QString(58, QLatin1Char('-')));
        EXPECT_EQ(hlp->Grid1->text(2, 1), u"des frais de scolarité."_s);
        EXPECT_EQ(hlp->Grid1->text(5, 1),
                  u"place  progressive d'une base de  données des élèves au fur et à mesure"_s);
        EXPECT_EQ(hlp->Grid1->text(17, 1), QString(58, QLatin1Char(' ')) + u"Mars 2019"_s);
        EXPECT_EQ(hlp->Grid1->text(19, 1), hlp->Grid1->text(0, 1));
        QTest::mouseClick(hlp->Image1_2, Qt::LeftButton);
    });
    etat().langue = 1;  // French whatever the language
    menu(u"Mnu_chm"_s)->trigger();
    EXPECT_EQ(ModalScript::shown(), (QStringList{u"Apropos"_s, u"F_HLP"_s}));
}
