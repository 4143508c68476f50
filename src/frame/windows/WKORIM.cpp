/*
 * Builds the main window from a table of places measured in twips on the old form, then scales and
 * centres them whenever the central surface is resized. The constructor creates the controls, then
 * the hover groups that need them, then the menus, each control being recorded in places_ without
 * a geometry until dispose runs on the surface's resize. Clicks on icons, labels, pictures and
 * menu entries all end in commande, which tries the installed handler, then execute_commande, then
 * the window's own commands. actualise_fenetre rewrites every caption, label and menu state from
 * the shared state returned by etat().
 */
#include "frame/windows/WKORIM.h"

#include "frame/commandes.h"
#include "frame/environnement.h"
#include "platform/number_text.h"
#include "platform/windows/colours.h"
#include "platform/windows/fonts.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/qt_language.h"
#include "platform/windows/shape.h"
#include "platform/windows/twips.h"
#include "shared/annees_en_ordre.h"
#include "shared/etat.h"
#include "shared/windows/habillage.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSet>

using platform::HoverGroup;
using platform::Picture;
using platform::PictureButton;
using platform::Shape;

namespace {

// French and Arabic caption of one icon; entry i belongs to icone[i] and placesIcones[i].
struct Legende {
    const char* fr;
    const char* ar;
};

// One menu entry; parent names an earlier entry of the table, because construit_menus looks the
// parent up in sousMenus_ while it walks the table in order.
struct Menu {
    const char* nom;
    const char* parent;  // nullptr: the menu bar
    const char* fr;
    const char* ar;
};

// Nine captions in icon order; entry 8 captions the language switch.
const Legende legendesIcones[] = {
    {"Recherche", "بـحـث"},
    {"Classes", "أقـسام"},
    {"Nouveau", "جـديـد"},
    {"Dossiers", "مـلـفات"},
    {"Frais de scolarité", "النفقات"},
    {"Quitter", "مـغادرة"},
    {"Caisse", "الحوصلة"},
    {"Listes", "القوائم"},
    {"Ar/Fr", "ع / ف"},
};
// An entry named as another entry's parent becomes a submenu, any other child entry becomes an
// action: mnu_effectif is parent of mnu_insc, so it is a submenu under mnu_saisies.
const Menu menusFenetre[] = {
    {"mnu_Dossier", nullptr, "Dossiers", "مـلـفـات"},
    {"mnu_passages", "mnu_Dossier", "Passages", "إنـتـقال"},
    {"mnu_radiation", "mnu_Dossier", "Radier un élève", "فـصـل مـلـمـيـذ"},
    {"MNU_Reint", "mnu_Dossier", " réintégration", " إسـتـرجـاد"},
    {"m_Imp", "mnu_Dossier", "Import de WKORIM", " غسـتـرجـاع من كـوريـم "},
    {"mnu_annee_scolaire", "mnu_Dossier", "Année scolaire", "الـسـنـة"},
    {"mnu_cloturer", "mnu_annee_scolaire", "Clôturer l'année en cours", "غـلـق الـسـنـة"},
    {"mnu_annule", "mnu_annee_scolaire", "Annuler la dernière clôture", "إلـغـاء الغلق الأخـيـر"},
    {"mnu_autreannee", "mnu_annee_scolaire", "Visualiser une autre année", "مـعايـنة سـنة أخـرى"},
    {"mnu_v", "mnu_Dossier", "Vérrouillage", "كلمة السر"},
    {"mnu_R_Alger", "mnu_Dossier", "Région 'Alger'", " ناحية الجزائر"},
    {"mnu_arch1", "mnu_Dossier", "Archiver la base", " تـخزين القاعدة"},
    {"mnu_arch2", "mnu_Dossier", "Importer la base", " استرجاع القاعدة"},
    {"mnu_rpare", "mnu_Dossier", "Réparer la base", "تصليح القاعدة"},
    {"mnu_cancel", "mnu_Dossier", "Quitter", "مغادرة"},
    {"mnu_saisies", nullptr, "Mouvements", "إلـتـقاط"},
    {"mnu_classes", "mnu_saisies", "Classes", "أقـسام"},
    {"mnu_effectif", "mnu_saisies", "Efectifs", "تـلامـيـذ"},
    {"mnu_insc", "mnu_effectif", "Inscriptions", "تـسـجـيـل"},
    {"mnu_maj", "mnu_effectif", "Dossiers", "مـلـفـات"},
    {"mnu_list", "mnu_effectif", "Listes", "قـوائـم"},
    {"mnu_r_rap", "mnu_effectif", "Recherche rapide", "بـحـث سـريـع"},
    {"mnu_Aides", "mnu_saisies", "Frais de scolarité", "نـفـقات الـتـمـدرس"},
    {"mnu_Av", "mnu_saisies", "Avances", "تـسـبـيـق"},
    {"MP1", "mnu_saisies", "Charges et agents divers", "نـفـقـات مـخـتـلـفـة"},
    {"M_Nouv", "MP1", "Nouveaux", "جـديـد"},
    {"m_Dossier", "MP1", "Listes", "قـوائـم"},
    {"mnu_recette", "mnu_saisies", "Recettes/Dépenses", "مـداخيل و نفقات"},
    {"mnu_ecran", nullptr, "Résolution d'écran", "حـجـم الـشاشـة"},
    {"R0", "mnu_ecran", "Résolution d'origine", "حـجـم اصـلي"},
    {"R1", "mnu_ecran", "Petite résolution", "حـجـم صـغـيـر"},
    {"R2", "mnu_ecran", "Grande résolution", "حـجـم كـبـيـر"},
    {"mnu_apr", nullptr, ".. ? ..", ".. ? .."},
    {"Mnu_chm", "mnu_apr", "Présentation succincte", "   حـول  الـبـرنـامـج "},
    {"Auteur", "mnu_apr", "A propos . . .", " حـول  الـمـنـجـز  "},
};

// The old form's size, that of its background picture.
constexpr int largeurForme = 15375;
constexpr int hauteurForme = 10935;

// Three twips rectangles for one icon: the icon, its larger twin shown on hover, and its caption;
// then the picture source and the command run on click.
struct PlaceIcone {
    QRect icone, imge, label;
    const char* image;
    const char* commande;
};

// Each twin is centred on its icon: entry 0's icon starts at 10800 and is 855 wide, its twin
// starts 120 earlier and is 1095 wide, 120 + 855 + 120.
const PlaceIcone placesIcones[] = {
    {{10800, 4560, 855, 855}, {10680, 4440, 1095, 1095}, {10560, 6000, 1455, 375}, "recherche", "mnu_r_rap"},
    {{2160, 480, 495, 375}, {2040, 240, 735, 615}, {1800, 1200, 1215, 375}, "classes", "mnu_classes"},
    {{3840, 480, 375, 375}, {3720, 240, 615, 615}, {3360, 1200, 1455, 375}, "nouveau", "mnu_insc"},
    {{5880, 480, 495, 375}, {5760, 240, 735, 615}, {5640, 1200, 1215, 375}, "dossiers", "mnu_maj"},
    {{10200, 480, 375, 375}, {10080, 360, 615, 615}, {9360, 1200, 2175, 375}, "frais", "mnu_Aides"},
    {{14040, 480, 585, 465}, {13920, 360, 825, 705}, {13680, 1200, 1215, 375}, "fermer", "mnu_cancel"},
    {{12120, 480, 495, 495}, {12000, 360, 735, 735}, {11880, 1200, 975, 375}, "caisse", "mnu_recette"},
    {{8040, 480, 375, 375}, {7920, 360, 615, 615}, {7680, 1200, 975, 375}, "listes", "mnu_list"},
    {{600, 480, 495, 375}, {480, 360, 735, 615}, {240, 1200, 1215, 375}, "langue", "bascule_langue"},
};

// The nine year-bound menus: greyed out while an earlier year is viewed.
const char* const menusAnneeOuverte[] = {"mnu_passages", "mnu_radiation", "MNU_Reint", "m_Imp",    "mnu_v",
                                         "mnu_cloturer", "mnu_annule",    "mnu_arch1", "mnu_arch2"};

// Dark red is the text colour of the captions and labels; yellow is their highlight.
const QColor rougeFonce(192, 0, 0);
const QColor jaune(255, 255, 0);

using habillage::u8;

// A box frame of width 1 when on, no frame when off.
void bordure(QLabel* label, bool on)
{
    label->setFrameShape(on ? QFrame::Box : QFrame::NoFrame);
    label->setLineWidth(1);
}

}  // namespace

WKORIM::WKORIM(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("WKORIM"));
    // Without a border and over the whole screen; the task bar entry is kept,
    // so that the window can be found again under another program.
    setWindowFlag(Qt::FramelessWindowHint);
    // surface_ is the central widget below the menu bar; zone_, its child, holds every control and
    // is the rectangle dispose scales and centres.
    surface_ = new QWidget(this);
    surface_->setObjectName(QStringLiteral("surface"));
    platform::setColours(surface_, QColor(), Qt::white);
    setCentralWidget(surface_);
    surface_->installEventFilter(this);  // its size places the controls
    zone_ = new QWidget(surface_);
    zone_->setObjectName(QStringLiteral("zone"));

    // The controls come first because construit_survol adds the icons and labels to its groups;
    // the callback given to definit_affichage resizes the window through prend_taille with the
    // width and height it receives.
    construit_controles();
    construit_survol();
    construit_menus();
    definit_affichage([this](qint32 largeur, qint32 hauteur) { prend_taille(largeur, hauteur); });
    // The controls take their places, and the pictures are drawn, when the
    // surface gets its size, as the window shows: not at a size never shown.
}

// Replaces the display callback with an empty function, so the lambda holding this is gone before
// the window is.
WKORIM::~WKORIM()
{
    definit_affichage({});
}

// Records the control with its rectangle in twips and returns it unchanged; the geometry is only
// set by dispose, and the QPointer lets dispose skip a control that has been deleted.
template <class T>
T* WKORIM::place(T* controle, int gauche, int haut, int largeur, int hauteur)
{
    places_.append({controle, QRect(gauche, haut, largeur, hauteur)});
    return controle;
}

void WKORIM::construit_controles()
{
    // The background covers the whole form and is created first, so every later sibling is stacked
    // above it.
    Image2_0 = place(new Picture(QStringLiteral("Image2_0"), zone_), 0, 0, largeurForme, hauteurForme);
    Image2_0->setSource(QStringLiteral("fond"));

    const struct {
        const char* nom;
        QRect r;
        Shape::Kind forme;
    } formes[] = {
        {"Shape1_0", {120, 120, 15135, 1575}, Shape::Rectangle},
        {"Shape1_2", {120, 1800, 6375, 8895}, Shape::Rectangle},
        {"Shape1_3", {6600, 1800, 8655, 8895}, Shape::Rectangle},
        {"Shape1_1", {9360, 4080, 3735, 1815}, Shape::Circle},
        {"Shape1_10", {120, 8640, 6375, 2055}, Shape::Rectangle},
    };
    for (const auto& f : formes)
        place(new Shape(u8(f.nom), f.forme, zone_), f.r.x(), f.r.y(), f.r.width(), f.r.height());

    // Makes a picture button at a twips place with a source and a hand cursor.
    const auto image = [this](const QString& nom, const QString& source, const QRect& r) {
        auto* b = place(new PictureButton(nom, zone_), r.x(), r.y(), r.width(), r.height());
        b->setSource(source);
        b->setCursor(Qt::PointingHandCursor);
        return b;
    };
    Image2_1 = image(QStringLiteral("Image2_1"), QStringLiteral("ecole"), {360, 2040, 5895, 6375});
    Image1 = image(QStringLiteral("Image1"), QStringLiteral("bandeau"), {8160, 9360, 6015, 1215});
    // Both pictures run the same "Auteur" command.
    for (PictureButton* b : {Image2_1, Image1})
        connect(b, &PictureButton::clicked, this, [this] { commande(QStringLiteral("Auteur")); });

    // Three passes build the icons, then their twins, then the captions, so each caption loop can
    // reach both buttons of its index.
    for (int i = 0; i < 9; ++i) {
        const PlaceIcone& p = placesIcones[i];
        icone[i] = image(QStringLiteral("icone_%1").arg(i), u8(p.image), p.icone);
        // The larger twin shows in its place: the icon itself gets no border.
        icone[i]->setHoverBorder(false);
    }
    for (int i = 0; i < 9; ++i) {
        const PlaceIcone& p = placesIcones[i];
        Imge[i] = image(QStringLiteral("Imge_%1").arg(i), u8(p.image), p.imge);
        Imge[i]->setHoverable(false);
        Imge[i]->setFocusPolicy(Qt::NoFocus);
        // Only twin 6 starts visible; the hover group's cleared signal later hides all nine.
        Imge[i]->setVisible(i == 6);
    }
    for (int i = 0; i < 9; ++i) {
        const PlaceIcone& p = placesIcones[i];
        // The caption is attached to its icon and placed on its own twips rectangle; icon 0's
        // caption is 12 points, the others 9.75.
        QLabel* l = icone[i]->addCaption(QStringLiteral("Label4_%1").arg(i), QString());
        place(l, p.label.x(), p.label.y(), p.label.width(), p.label.height());
        l->setAlignment(Qt::AlignCenter);
        l->setCursor(Qt::PointingHandCursor);
        platform::setColours(l, rougeFonce);
        icone[i]->setHighlightColours(jaune);
        police_label(l, QStringLiteral("Comic Sans MS"), i == 0 ? 12 : 9.75, true);
        ecrit_label(l, u8(legendesIcones[i].fr));
        Label4[i] = l;
        // Icon and twin run the same command, copied into the lambda: icon 8 runs
        // "bascule_langue", icon 5 "mnu_cancel".
        const QString nom = u8(p.commande);
        for (PictureButton* b : {icone[i], Imge[i]})
            connect(b, &PictureButton::clicked, this, [this, nom] { commande(nom); });
    }

    // Generic so it serves both QLabel and PictureButton, which the casts below show to be a
    // QLabel.
    auto texte = [this](auto* label, const QString& nom, int g, int h, int l, int ht) {
        place(label, g, h, l, ht);
        label->setObjectName(nom);
        label->setAlignment(Qt::AlignCenter);
        platform::setColours(label, rougeFonce);
        police_label(label, QStringLiteral("MS Sans Serif"), 13.5, true);
        return label;
    };
    Label3_0 = texte(new QLabel(zone_), QStringLiteral("Label3_0"), 360, 8760, 5895, 375);
    Label3_1 = texte(new QLabel(zone_), QStringLiteral("Label3_1"), 360, 9240, 5895, 375);
    Label12_0 = texte(new QLabel(zone_), QStringLiteral("Label12_0"), 1680, 9720, 2895, 375);
    Label12_1 = texte(new QLabel(zone_), QStringLiteral("Label12_1"), 1680, 10200, 2895, 375);
    // The directorate label stays hidden until montre_direction shows it.
    Label3_3 = texte(new PictureButton(QStringLiteral("Label3_3"), zone_), QStringLiteral("Label3_3"), 4560, 6360,
                     5895, 375);
    // The directorate's label keeps its yellow, lit or not.
    platform::setColours(Label3_3, rougeFonce, jaune);
    Label3_3->setOpaque(true);
    Label3_3->setHighlightColours(jaune);
    Label3_3->setCursor(Qt::PointingHandCursor);
    Label3_3->hide();
    connect(Label3_3, &PictureButton::clicked, this, [this] { commande(QStringLiteral("mnu_R_Alger")); });
    Label3_5 = texte(new PictureButton(QStringLiteral("Label3_5"), zone_), QStringLiteral("Label3_5"), 8880, 8520,
                     4935, 615);
    Label3_5->setHighlightColours(jaune);
    police_label(Label3_5, QStringLiteral("Comic Sans MS"), 18, true, true);
    ecrit_label(Label3_5, QStringLiteral("Nos autres logiciels"));
    Label3_5->setCursor(Qt::PointingHandCursor);
    connect(Label3_5, &PictureButton::clicked, this, [this] { commande(QStringLiteral("Label3_5")); });
    // Borders of the design, until the first reset of the highlights.
    for (QLabel* l :
         {Label3_0, static_cast<QLabel*>(Label3_3), static_cast<QLabel*>(Label3_5), Label12_0, Label12_1})
        bordure(l, true);

    // Same rectangle as Label3_5; the label's highlightChanged shows or hides it, so the rounded
    // shape appears while the label is lit.
    Shape1_11 =
        place(new Shape(QStringLiteral("Shape1_11"), Shape::RoundedRectangle, zone_), 8880, 8520, 4935, 615);
    Shape1_11->hide();
    connect(Label3_5, &PictureButton::highlightChanged, Shape1_11, &QWidget::setVisible);
}

void WKORIM::construit_survol()
{
    // Over an icon its twin replaces it; over its label the twin shows beside it.
    survol_ = new HoverGroup(surface_);
    // The zone and the background are watched, and the nine icons and two text labels are its
    // members.
    survol_->watch(zone_);
    survol_->watch(Image2_0);
    for (int i = 0; i < 9; ++i) {
        survol_->add(icone[i]);
        // A hover over the icon swaps it for its twin; a hover over its caption shows the twin and
        // keeps the icon.
        connect(icone[i], &PictureButton::hovered, this, [this, i](bool surLegende) {
            Imge[i]->show();
            if (!surLegende)
                icone[i]->hide();
        });
    }
    survol_->add(Label3_3);
    survol_->add(Label3_5);
    // Restores all nine icons and hides their twins and the shape; only these four labels lose
    // their border, Label3_3 and Label3_5 keep the one set at construction.
    connect(survol_, &HoverGroup::cleared, this, [this] {
        for (int i = 0; i < 9; ++i) {
            Imge[i]->hide();
            icone[i]->show();
        }
        Shape1_11->hide();
        for (QLabel* l : {Label12_0, Label12_1, Label3_0, Label3_1})
            bordure(l, false);
    });
    // The two pictures keep their border over the window's surface; the
    // background puts it out.
    survolImages_ = new HoverGroup(Image2_0);
    survolImages_->add(Image1);
    survolImages_->add(Image2_1);
}

// The submenu and its action are both registered under one name, so legende finds it as a menu
// before it finds the action.
QMenu* WKORIM::sous_menu(QWidget* parent, const QString& nom)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(nom);
    menu->menuAction()->setObjectName(nom);
    sousMenus_.insert(nom, menu);
    menus_.insert(nom, menu->menuAction());
    return menu;
}

// The action runs commande with its own name when triggered.
QAction* WKORIM::entree(QMenu* menu, const QString& nom)
{
    auto* action = new QAction(menu);
    action->setObjectName(nom);
    menu->addAction(action);
    menus_.insert(nom, action);
    connect(action, &QAction::triggered, this, [this, nom] { commande(nom); });
    return action;
}

void WKORIM::construit_menus()
{
    QMenuBar* barre = menuBar();
    barre->setObjectName(QStringLiteral("menus"));
    // First pass: every name used as a parent, so the second pass knows which entries are
    // submenus.
    QSet<QString> parents;
    for (const Menu& m : menusFenetre)
        if (m.parent)
            parents.insert(u8(m.parent));
    for (const Menu& m : menusFenetre) {
        const QString nom = u8(m.nom);
        if (!m.parent) {
            barre->addMenu(sous_menu(barre, nom));
        } else if (parents.contains(nom)) {
            QMenu* parent = sousMenus_.value(u8(m.parent));
            parent->addMenu(sous_menu(parent, nom));
        } else {
            // A leaf under its parent submenu, which the table's order has already created.
            entree(sousMenus_.value(u8(m.parent)), nom);
        }
        // Captions start in French; actualise_fenetre rewrites them later.
        legende(nom, u8(m.fr));
    }
    // The three resolution entries carry the check mark set by marque_resolution.
    for (const char* r : {"R0", "R1", "R2"})
        menus_.value(u8(r))->setCheckable(true);
    // The region entry stays hidden until montre_direction(true).
    menus_.value(QStringLiteral("mnu_R_Alger"))->setVisible(false);
}

// A submenu gets a title, an action its text; a name found in neither table changes nothing.
void WKORIM::legende(const QString& nom, const QString& texte)
{
    QAction* action = menus_.value(nom);
    if (QMenu* menu = sousMenus_.value(nom))
        menu->setTitle(texte);
    else if (action)
        action->setText(texte);
}

// The font is kept as dynamic properties on the label, so dispose and actualise_fenetre can
// rebuild it at the current scale.
void WKORIM::police_label(QLabel* label, const QString& nom, double points, bool gras, bool souligne)
{
    label->setProperty("police", nom);
    label->setProperty("points", points);
    label->setProperty("gras", gras);
    label->setProperty("souligne", souligne);
    applique_police(label);
}

// The size is multiplied by echelle_: 9.75 points at a scale of 0.8 gives 7.8 points.
void WKORIM::applique_police(QLabel* label)
{
    // Fitted to the label's place, once the window has placed its controls.
    if (!zone_->testAttribute(Qt::WA_Resized))
        return;
    QFont f = platform::police(label->property("police").toString(),
                               label->property("points").toDouble() * echelle_, label->property("gras").toBool());
    f.setUnderline(label->property("souligne").toBool());
    label->setFont(f);
}

void WKORIM::ecrit_label(QLabel* label, const QString& texte)
{
    label->setText(texte);
    applique_police(label);
}

namespace {

// The old form drawn as large as the surface allows.
double echelle_pour(QSize dispo)
{
    // The smaller of the two ratios, so the whole form fits both ways: a form of 1000×700 pixels
    // on a 1500×700 surface gives min(1.5, 1.0) = 1.0. An empty surface gives 1.0.
    const QSize forme = platform::twipsSize(largeurForme, hauteurForme);
    return dispo.isEmpty() ? 1.0
                           : qMin(double(dispo.width()) / forme.width(), double(dispo.height()) / forme.height());
}

int en_pixels(int twips, double echelle)
{
    // Were twipsPerPixel 15, 855 twips at scale 1.2 would be 57 × 1.2 = 68.4, rounded to 68.
    return qRound(twips / double(platform::twipsPerPixel) * echelle);
}

}  // namespace

// Works only while hidden; once shown, dispose places the controls and the pictures are drawn at
// their real size.
void WKORIM::dessine_en_avance()
{
    // Shown, its pictures are drawn as its controls take their places.
    if (isVisible())
        return;
    // The surface's size once the window shows, below its menu bar.
    layout()->activate();
    const double echelle = echelle_pour(surface_->size());
    // Only Picture controls are drawn ahead, each at the pixel size dispose will give it.
    for (const auto& [controle, twips] : std::as_const(places_)) {
        if (auto* image = qobject_cast<Picture*>(controle.data()))
            image->drawAhead(QSize(en_pixels(twips.width(), echelle), en_pixels(twips.height(), echelle)));
    }
}

// Runs on every resize of the surface, from eventFilter.
void WKORIM::dispose()
{
    const QSize forme = platform::twipsSize(largeurForme, hauteurForme);
    const QSize dispo = surface_->size();
    echelle_ = echelle_pour(dispo);
    const QSize taille(qRound(forme.width() * echelle_), qRound(forme.height() * echelle_));
    // Centres the scaled form: on a surface 1366 wide with a form 1300 wide, zone_ starts at x =
    // 33.
    zone_->setGeometry(
        QRect(QPoint((dispo.width() - taille.width()) / 2, (dispo.height() - taille.height()) / 2), taille));
    auto px = [this](int twips) { return en_pixels(twips, echelle_); };
    for (const auto& [controle, twips] : std::as_const(places_)) {
        if (!controle)
            continue;
        controle->setGeometry(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height()));
        // Only labels given a font through police_label carry the property, so only their font is
        // refitted to the new scale.
        if (auto* label = qobject_cast<QLabel*>(controle.data()); label && label->property("police").isValid())
            applique_police(label);
    }
}

void WKORIM::actualise_fenetre()
{
    // Qt's dialogs and menus follow the language the window now shows.
    platform::followInterfaceLanguage();
    EtatPartage& e = etat();
    // langue 1 gives Arabic for the school labels, -1 gives French everywhere; 0 gives French
    // labels but, below, Arabic captions and menus.
    const bool arabe = e.langue == 1;
    const int annee = e.annee_courante;
    // The school year in its order in both languages, as every print and window writes it.
    ecrit_label(Label12_0, legende_annees(QStringLiteral(" "), annee, QStringLiteral("/ ")));
    ecrit_label(Label12_1, platform::Str(e.nombre_classes) +
                               (arabe ? QStringLiteral("  الأقـسام ") : QStringLiteral("  Divisions")));
    ecrit_label(Label3_0, arabe ? e.nom_ecole_ar : e.nom_ecole);
    ecrit_label(Label3_1, arabe ? e.nom_ecole2_ar : e.nom_ecole2);
    // Only the text is rewritten here; its visibility comes from montre_direction.
    if (e.direction_visible == 1)
        affiche_direction();
    e.titre_fenetre = QStringLiteral("Velmora  -  Version X.32  Révisée au : ") + e.date_revision;
    setWindowTitle(e.titre_fenetre);

    // Any other value of annee_ouverte leaves the nine menus as they are.
    if (e.annee_ouverte == 0 || e.annee_ouverte == 1) {
        for (const char* nom : menusAnneeOuverte)
            menus_.value(u8(nom))->setEnabled(e.annee_ouverte == 1);
    }

    // Captions are French only for -1: a language of 0 gives Arabic menus.
    const bool francais = e.langue == -1;
    // Arabic captions switch font and take 12 points; French captions get their first font back.
    for (int i = 0; i < 9; ++i) {
        if (francais) {
            Label4[i]->setProperty("police", QStringLiteral("Comic Sans MS"));
        } else {
            Label4[i]->setProperty("police", QStringLiteral("MS Sans Serif"));
            Label4[i]->setProperty("points", 12.0);
        }
        ecrit_label(Label4[i], u8(francais ? legendesIcones[i].fr : legendesIcones[i].ar));
    }
    for (const Menu& m : menusFenetre) {
        // The help menu keeps its title, the same in both languages.
        if (!francais && qstrcmp(m.nom, "mnu_apr") == 0)
            continue;
        legende(u8(m.nom), u8(francais ? m.fr : m.ar));
    }
    marque_resolution();
}

void WKORIM::affiche_direction()
{
    const EtatPartage& e = etat();
    // An index outside 1 to 3 falls back to 1: an index of 0 or 4 gives the first entry of each
    // table.
    const int d = e.index_direction >= 1 && e.index_direction <= 3 ? e.index_direction : 1;
    QString texte;
    if (e.langue == 1) {
        static const char* const ar[] = {"لـشرق ولايـة الـجزائر", "لـغرب ولايـة الـجزائر",
                                         "لـوسط ولايـة الـجزائر"};
        texte = QStringLiteral("  مـديـريـة  الـتـربـية  ") + u8(ar[d - 1]);
    } else {
        static const char* const fr[] = {"Est", "Ouest", "Centre"};
        texte = QStringLiteral(" Direction de l'éducation d'Alger ") + u8(fr[d - 1]);
    }
    ecrit_label(Label3_3, texte);
}

void WKORIM::efface_survol()
{
    survol_->clear();
}

void WKORIM::montre_direction(bool visible)
{
    Label3_3->setVisible(visible);
    menus_.value(QStringLiteral("mnu_R_Alger"))->setVisible(visible);
}

// Falls back to the primary screen; with no screen at all, an empty size is passed on. The check
// mark is set after measuring and again after the screen file is applied, so it shows the choice
// in force.
void WKORIM::applique_ecran()
{
    QScreen* ecran = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize taille = ecran ? ecran->size() : QSize();
    initialise_resolution(taille.width(), taille.height());
    marque_resolution();
    applique_fichier_ecran();
    marque_resolution();
    // Drawn while the start-up opens the year, before the window shows.
    dessine_en_avance();
}

void WKORIM::marque_resolution()
{
    const EtatPartage& e = etat();
    menus_.value(QStringLiteral("R0"))->setChecked(e.ecran_origine == 1);
    menus_.value(QStringLiteral("R1"))->setChecked(e.ecran_1024 == 1);
    menus_.value(QStringLiteral("R2"))->setChecked(e.ecran_800 == 1);
}

// A size equal to the original resolution fills the whole screen; any other size starts at the
// screen's top-left corner. With no screen, the requested size is taken at the origin.
void WKORIM::prend_taille(qint32 largeur, qint32 hauteur)
{
    const EtatPartage& e = etat();
    QScreen* ecran = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect tout = ecran ? ecran->geometry() : QRect(0, 0, largeur, hauteur);
    if (largeur == e.largeur_origine && hauteur == e.hauteur_origine)
        setGeometry(tout);
    else
        setGeometry(QRect(tout.topLeft(), QSize(largeur, hauteur)));
}

void WKORIM::definit_commandes(std::function<bool(const QString&)> commandes)
{
    commandes_ = std::move(commandes);
}

void WKORIM::definit_fin_de_travail(std::function<bool()> fin)
{
    fin_ = std::move(fin);
}

// The first stage answering true ends the command; a name no stage knows does nothing.
void WKORIM::commande(const QString& nom)
{
    if (commandes_ && commandes_(nom))
        return;
    if (execute_commande(nom, [this] { actualise_fenetre(); }))
        return;
    if (nom == QLatin1String("bascule_langue")) {
        bascule_langue();
    } else if (nom == QLatin1String("R0")) {
        choisit_resolution_origine();
        marque_resolution();
    } else if (nom == QLatin1String("R1")) {
        choisit_resolution_1024();
        marque_resolution();
    } else if (nom == QLatin1String("R2")) {
        choisit_resolution_800();
        marque_resolution();
    } else if (nom == QLatin1String("mnu_cancel")) {
        // close goes through closeEvent, so fin_ can still refuse.
        close();  // the quit sequence runs as for any close
    }
}

void WKORIM::bascule_langue()
{
    EtatPartage& e = etat();
    // Negation swaps 1 and -1; a langue of 0 stays 0.
    e.langue = -e.langue;
    actualise_fenetre();
}

void WKORIM::closeEvent(QCloseEvent* event)
{
    // fin_ answering false keeps the window open; with no fin_ installed the close goes ahead.
    if (fin_ && !fin_()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

bool WKORIM::eventFilter(QObject* watched, QEvent* event)
{
    // The event is handled and still passed on, so the surface resizes as usual.
    if (watched == surface_ && event->type() == QEvent::Resize)
        dispose();
    return QMainWindow::eventFilter(watched, event);
}
