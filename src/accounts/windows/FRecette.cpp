/*
 * Builds and runs the receipts and expenses book window, which has five tabs, a totals panel, a
 * toolbar, a date panel and a print panel. The build steps create every label, grid and box and
 * store each one in the Label1, Image1, Image2, Text1 and Grid containers under the index that its
 * object name carries. charge reads a book for the dates that were chosen and keeps it in livre_.
 * affiche_livre then fills the grids, whose rows are made from livre_ only when they are drawn,
 * and fills the figure boxes. The date and print panels are children of the window rather than of
 * SSPanel1, so they stay usable while SSPanel1, which holds the book, is disabled under them.
 */
#include "accounts/windows/FRecette.h"

#include "accounts/windows/apparence.h"
#include "platform/msgbox.h"
#include "platform/program_name.h"
#include "platform/seams.h"
#include "platform/wait_cursor.h"
#include "platform/window_registry.h"
#include "platform/windows/colours.h"
#include "platform/windows/fonts.h"
#include "platform/windows/grid.h"
#include "platform/windows/input_box.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/twips.h"
#include "shared/etat.h"
#include "shared/listes.h"
#include "shared/messages.h"
#include "shared/windows/entry_boxes.h"

#include <QFrame>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

using namespace comptes;
using platform::MsgBox;
using platform::PictureButton;
using platform::twipsRect;
namespace mb = platform::mb;

namespace {

// Layout, in twips.
constexpr int largeurFenetre = 11880;
constexpr int hauteurFenetre = 8760;
constexpr int gaucheOnglets = 120;
constexpr int largeurOnglets = 11640;
// Each of the five tabs gets a fifth of the tab strip: 11640 / 5 = 2328 twips.
constexpr int largeurOnglet = largeurOnglets / 5;
constexpr int hautBarres = 1000;
constexpr int hautOnglets = 1300;
constexpr int hauteurOnglets = 4500;
constexpr int gaucheGrille = 240;
constexpr int hauteurLigne = 270;
constexpr int hautReport = 60;
constexpr int hautEntetes = 420;
// The grid starts one header height below the headers: 420 + 285 = 705.
constexpr int hautGrille = hautEntetes + 285;
constexpr int hauteurGrille = 2790;
// The sub-total row sits 60 twips under the grid: 705 + 2790 + 60 = 3555.
constexpr int hautSousTotal = hautGrille + hauteurGrille + 60;
constexpr int marge = 330;  // the grid's frame and scroll bar
constexpr int hautTotaux = 5900;
constexpr int basTotaux = 7860;
constexpr int hautAvances = 8000;

const QColor rouge(255, 0, 0);

// The controls of a tab, as the window numbers them.
struct ControlesOnglet {
    const char* legende;
    int entetes[6];  // Label1 over N°, Date, Nom, Prénom, the fifth column, Montant
    const char* cinquieme;
    int legendeReport, report;
    int legendeSousTotal, sousTotal;
    // The total is not built by construit_onglet. It is one of the figure boxes that
    // construit_totaux creates, so affiche_livre writes each tab's total straight into the totals
    // panel (3, 8, 48, 49 and 50).
    int total;  // in the totals panel
};
const ControlesOnglet controles[5] = {
    {"Frais de sco.", {7, 2, 5, 4, 0, 44}, "Classe", 57, 58, 23, 20, 3},
    {"Avances", {15, 10, 13, 12, 11, 14}, "Classe", 56, 59, 22, 21, 8},
    {"Autres recettes", {24, 29, 26, 27, 28, 25}, "Statut", 55, 60, 63, 66, 48},
    {"Salaires", {30, 35, 32, 33, 34, 31}, "Période", 54, 61, 64, 67, 49},
    {"Autres dépenses", {36, 41, 38, 39, 40, 37}, "Objet", 53, 62, 65, 68, 50},
};
// The Arabic tab captions, read in the enum order of Onglet, used only by legendes_arabes.
const char* const ongletsArabes[5] = {"النفقات", "تسبيقات", "مداخيل أخرى", "مرتبات", "مصاريف أخرى"};
// The null fifth entry is skipped by legendes_arabes, which then sets each tab's fifth header by
// its own Label1 key.
const char* const entetesArabes[6] = {"رقم", "تاريخ", "اللـقـب", "الإســـم", nullptr, "الـمـبـلـغ"};

const ControlesOnglet& de(Onglet o)
{
    // Indexes the five-row table by the enum value, so the value of o must lie between 0 and 4.
    return controles[size_t(o)];
}

// Column widths: the fifth column of the other expenses is wider, for the object.
std::array<int, 6> largeurs(Onglet o)
{
    const int cinquieme = o == Onglet::AutresDepenses ? 1680 : 1200;
    return {540, 1300, 2700, 2700, cinquieme, 1200};
}

int gaucheColonne(Onglet o, int colonne)
{
    // Columns start 15 twips right of the grid's left edge. For column 2 of a tab other than the
    // other expenses, this gives 255 + 540 + 1300 = 2095.
    int x = gaucheGrille + 15;
    for (int c = 0; c < colonne; ++c)
        x += largeurs(o)[size_t(c)];
    return x;
}

// The toolbar, left to right: Image1(i) with its caption Label2(i).
struct Outil {
    int index;
    const char* legende;
    const char* arabe;
    const char* image;
};
// Listed from left to right. index is the Image1 key that construit_entete connects to a slot, not
// the position in the toolbar.
const Outil outils[4] = {
    {2, "Autre date", "تاريخ", "autre_date"},
    {3, "ZOOM", "ZOOM", "zoom_livre"},
    {0, "Impr.", "طـبـاعـة", "imprimer_livre"},
    {1, "Quitter", "مغادرة", "fermer"},
};

// A figure box: plain type on yellow, right-aligned, framed.
QLabel* boite_chiffre(int index, const QRect& place, QWidget* parent)
{
    QLabel* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("Label1_%1").arg(index));
    l->setGeometry(place);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFrameShape(QFrame::Box);
    l->setAutoFillBackground(true);
    l->setFont(platform::police(QStringLiteral("MS Sans Serif"), 9.75));
    platform::setColours(l, Qt::black, jaune);
    return l;
}

// A caption box: bold and centred, framed.
QLabel* boite_legende(int index, const QString& texte, const QRect& place, QWidget* parent)
{
    QLabel* l = legende(QStringLiteral("Label1_%1").arg(index), texte, place, parent, Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
    l->setAutoFillBackground(true);
    platform::setColours(l, rougeFonce, creme);
    return l;
}

QFrame* ligne_rouge(const QString& nom, const QRect& place, QWidget* parent)
{
    auto* l = new QFrame(parent);
    l->setObjectName(nom);
    l->setGeometry(place);
    l->setAutoFillBackground(true);
    // A red line is drawn as a thin frame filled with red.
    platform::setColours(l, QColor(), rouge);
    return l;
}

}  // namespace

FRecette::FRecette(QWidget* parent) : platform::Form(QStringLiteral("FRecette"), parent)
{
    // The flags leave the title bar without a close box, and desktopClose stands in for that close
    // box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(platform::twipsSize(largeurFenetre, hauteurFenetre));
    platform::setColours(this, QColor(), fondFenetre);
    setMouseTracking(true);

    // SSPanel1 covers the whole window and holds the book. autre_date and imprime disable it while
    // their panel is up.
    SSPanel1 = panneau(QStringLiteral("SSPanel1"), twipsRect(0, 0, largeurFenetre, hauteurFenetre), this);
    SSPanel1->setMouseTracking(true);
    // The build steps must run before the loading below, which writes into Label1, Text1 and the
    // grids that these steps create.
    construit_entete();
    construit_onglets();
    construit_totaux();
    construit_dates();
    construit_impression();

    // Loading.
    EtatPartage& e = etat();
    setWindowTitle(QStringLiteral(" Recettes / Dépenses "));
    const QString aujourdhui = platform::today().toString(QStringLiteral("dd/MM/yyyy"));
    // All three date boxes start on today's date, in the dd/MM/yyyy form that the boxes take.
    for (platform::InputBox* t : Text1)
        t->setText(aujourdhui);
    Label1[17]->setText(legende_avances(e.langue, e.annee_courante));
    platform::centre_fenetre(this);
    // Runs after the grids exist, so that their column widths match the widths of the header
    // labels.
    prepare_grilles();
    remplit_jours();
    SSTab1->setCurrentIndex(0);
    SSTab2->setCurrentIndex(0);
    // Runs last, because it overwrites the captions that the build steps set, and only when the
    // language is 1.
    legendes_arabes();
    // The date panel over the empty book; the book still answers.
    SSTab2->show();
    SSTab2->raise();
    Text1[0]->setFocus(Qt::OtherFocusReason);
}

FRecette::~FRecette() = default;

// ---- Layout -----------------------------------------------------------------

void FRecette::construit_entete()
{
    // The title, with its dark shadow behind it to the lower right.
    QLabel* ombre = legende(QStringLiteral("Label1_1"), QString(), twipsRect(300, 240, 6600, 600), SSPanel1);
    ombre->setAutoFillBackground(true);
    platform::setColours(ombre, QColor(), QColor(64, 64, 64));
    // The shadow is placed 60 twips to the right and 60 twips below the title. It is made first so
    // that the title, created after it, is drawn on top of it.
    Label1[1] = ombre;
    QLabel* titre = legende(QStringLiteral("Label1_6"), QStringLiteral("Récap"), twipsRect(240, 180, 6600, 600),
                            SSPanel1, Qt::AlignCenter);
    titre->setAutoFillBackground(true);
    titre->setFont(platform::police(QStringLiteral("Comic Sans MS"), 12, true));
    platform::setColours(titre, bleuEntete, Qt::white);
    Label1[6] = titre;

    auto* survol = new platform::HoverGroup(SSPanel1);
    survol->watch(this);
    // Four tools of 1140 twips each start at 7080 and end at 11640, which is the right edge of the
    // tab strip. Each 480-twip picture is centred in its slot at gauche + 330.
    int gauche = 7080;
    for (const Outil& o : outils) {
        constexpr int largeur = 1140;
        PictureButton* b =
            platform::makePictureButton(QStringLiteral("Image1_%1").arg(o.index), QString::fromLatin1(o.image),
                                        twipsRect(gauche + (largeur - 480) / 2, 60, 480, 480), SSPanel1);
        QLabel* l = b->addCaption(QStringLiteral("Label2_%1").arg(o.index), u8(o.legende));
        l->setGeometry(twipsRect(gauche, 570, largeur, 285));
        l->setAlignment(Qt::AlignCenter);
        l->setFont(texte_gras(8.25));
        l->setCursor(Qt::PointingHandCursor);
        platform::setColours(l, rougeFonce);
        b->setHighlightColours(jaune, rougeFonce);
        survol->add(b);
        Image1[o.index] = b;
        gauche += largeur;
    }
    // These slots are keyed by the index in outils, not by the position in the toolbar.
    connect(Image1[2], &PictureButton::clicked, this, &FRecette::autre_date);
    connect(Image1[3], &PictureButton::clicked, this, &FRecette::zoom);
    connect(Image1[0], &PictureButton::clicked, this, &FRecette::imprime);
    connect(Image1[1], &PictureButton::clicked, this, &FRecette::quitter);
}

void FRecette::construit_onglets()
{
    const auto barre = [this](int index, const char* texte, int gauche, int largeur) {
        QLabel* l = legende(QStringLiteral("Label1_%1").arg(index), u8(texte),
                            twipsRect(gauche, hautBarres, largeur, 285), SSPanel1, Qt::AlignCenter);
        l->setAutoFillBackground(true);
        platform::setColours(l, Qt::white, bleuEntete);
        Label1[index] = l;
    };
    // The receipts bar covers the first three tabs (6984 twips). The expenses bar starts at 120 +
    // 6984 = 7104 and covers the last two tabs.
    barre(9, "Recettes", gaucheOnglets, 3 * largeurOnglet);
    barre(73, "Dépenses", gaucheOnglets + 3 * largeurOnglet, 2 * largeurOnglet);

    SSTab1 = new QTabWidget(SSPanel1);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setGeometry(twipsRect(gaucheOnglets, hautOnglets, largeurOnglets, hauteurOnglets));
    SSTab1->setFont(platform::police(QStringLiteral("Comic Sans MS"), 9.75, true));
    // Tabs of one width, so that the two bars above stand over their tabs.
    SSTab1->tabBar()->setExpanding(false);
    // The tab width is the tab fifth converted to pixels, minus 4 pixels, so that the five tabs
    // fit under the two bars.
    SSTab1->setStyleSheet(QStringLiteral("QTabBar::tab { width: %1px; height: %2px; }")
                              .arg(platform::twipsToPixels(largeurOnglet) - 4)
                              .arg(platform::twipsToPixels(330)));
    // Tabs are added in the order of onglets_livre, so each tab's position is its place in that
    // list.
    for (const Onglet o : onglets_livre) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("SSTab1_%1").arg(int(o)));
        construit_onglet(o, page);
        SSTab1->addTab(page, u8(de(o).legende));
    }
}

void FRecette::construit_onglet(Onglet o, QWidget* page)
{
    const ControlesOnglet& c = de(o);
    const std::array<int, 6> l = largeurs(o);
    const char* const titres[6] = {"N°", "Date", "Nom", "Prénom", c.cinquieme, "Montant"};
    for (int col = 0; col < 6; ++col) {
        // Each header is as wide as its grid column and is offset like the grid's columns by
        // gaucheColonne.
        Label1[c.entetes[col]] = entete(QStringLiteral("Label1_%1").arg(c.entetes[col]), u8(titres[col]),
                                        twipsRect(gaucheColonne(o, col), hautEntetes, l[size_t(col)], 285), page);
    }
    // "Report" and "SOUS TOTAL" beside their boxes, over and under the amounts.
    const int x4 = gaucheColonne(o, 4);
    const int x5 = gaucheColonne(o, 5);
    Label1[c.legendeReport] =
        boite_legende(c.legendeReport, QStringLiteral("Report"), twipsRect(x4, hautReport, l[4], 300), page);
    Label1[c.report] = boite_chiffre(c.report, twipsRect(x5, hautReport, l[5], 300), page);
    // The sub-total caption reaches 900 twips to the left of the fifth column, to hold its longer
    // text. Its number is the tab's position counted from one.
    Label1[c.legendeSousTotal] =
        boite_legende(c.legendeSousTotal, QStringLiteral("SOUS TOTAL (%1)").arg(int(o) + 1),
                      twipsRect(x4 - 900, hautSousTotal, l[4] + 900, 300), page);
    Label1[c.sousTotal] = boite_chiffre(c.sousTotal, twipsRect(x5, hautSousTotal, l[5], 300), page);

    // The grid is as wide as its six columns plus room for its frame and scroll bar. For most tabs
    // this is 330 + 9640 = 9970 twips; for the other expenses it is 10450.
    int largeur = marge;
    for (int w : l)
        largeur += w;
    auto* g = new platform::Grid(QStringLiteral("Grid%1").arg(int(o) + 1), page);
    g->setGeometry(twipsRect(gaucheGrille, hautGrille, largeur, hauteurGrille));
    g->setFont(platform::police(QStringLiteral("MS Sans Serif"), 8.25, true));
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    g->setCols(6);
    // Starts with one row. affiche_livre later sets either one blank row or a row source.
    g->setRows(1);
    g->setRowHeightTwips(hauteurLigne);
    // A double-click on a row opens the same zoom as the toolbar's ZOOM picture.
    connect(g, &platform::Grid::dblClick, this, &FRecette::zoom);
    Grid[size_t(o)] = g;
}

void FRecette::construit_totaux()
{
    const int droite = gaucheOnglets + largeurOnglets;
    ligne_rouge(QStringLiteral("Line1_0"), twipsRect(gaucheOnglets, hautTotaux, largeurOnglets, 30), SSPanel1);
    ligne_rouge(QStringLiteral("Line1_1"), twipsRect(gaucheOnglets, basTotaux, largeurOnglets, 30), SSPanel1);
    // Three columns of 4080 twips, separated by the two vertical red lines. The balance column
    // gets what is left up to the right edge.
    constexpr int colonne = 4080;
    ligne_rouge(QStringLiteral("Line1_2"),
                twipsRect(gaucheOnglets + colonne, hautTotaux, 30, basTotaux - hautTotaux), SSPanel1);
    ligne_rouge(QStringLiteral("Line1_3"),
                twipsRect(gaucheOnglets + 2 * colonne, hautTotaux, 30, basTotaux - hautTotaux), SSPanel1);

    struct Ligne {
        int legende;
        const char* texte;
        int boite;
    };
    const auto colonne_totaux = [&](int gauche, int titre, const char* texteTitre, const Ligne(&lignes)[3]) {
        Label1[titre] =
            legende(QStringLiteral("Label1_%1").arg(titre), u8(texteTitre),
                    twipsRect(gauche + 120, hautTotaux + 90, colonne - 240, 330), SSPanel1, Qt::AlignCenter);
        Label1[titre]->setFont(platform::police(QStringLiteral("Comic Sans MS"), 11, true));
        platform::setColours(Label1[titre], rougeFonce);
        // The three lines of a column are 450 twips apart: 6380, 6830 and 7280.
        int haut = hautTotaux + 480;
        for (const Ligne& l : lignes) {
            Label1[l.legende] =
                boite_legende(l.legende, u8(l.texte), twipsRect(gauche + 120, haut, 2100, 330), SSPanel1);
            Label1[l.boite] = boite_chiffre(l.boite, twipsRect(gauche + 2280, haut, 1680, 330), SSPanel1);
            haut += 450;
        }
    };
    colonne_totaux(gaucheOnglets, 69, "Recettes",
                   {{16, "Frais de scolarité", 3}, {42, "Autres Recettes", 48}, {18, "TOTAL CREDIT", 19}});
    colonne_totaux(gaucheOnglets + colonne, 70, "Dépenses",
                   {{43, "Salaires", 49}, {45, "Autres dépenses", 50}, {46, "TOTAL DEBIT", 51}});

    // The balance starts at 120 + 8160 + 300 = 8580 twips. It is 11760 - 8580 - 300 = 2880 twips
    // wide.
    const int gaucheSolde = gaucheOnglets + 2 * colonne + 300;
    const int largeurSolde = droite - gaucheSolde - 300;
    Label1[47] = legende(QStringLiteral("Label1_47"), QStringLiteral("SOLDE"),
                         twipsRect(gaucheSolde, hautTotaux + 390, largeurSolde, 360), SSPanel1, Qt::AlignCenter);
    Label1[47]->setFont(platform::police(QStringLiteral("Comic Sans MS"), 12, true));
    platform::setColours(Label1[47], rougeFonce);
    // The red frame of a negative balance: a filled rectangle behind the box.
    auto* cadre = new QFrame(SSPanel1);
    cadre->setObjectName(QStringLiteral("Shape2"));
    cadre->setGeometry(twipsRect(gaucheSolde - 90, hautTotaux + 840, largeurSolde + 180, 600));
    cadre->setAutoFillBackground(true);
    platform::setColours(cadre, QColor(), rouge);
    cadre->hide();
    Shape2 = cadre;
    // Created after the red frame, so the box is drawn over it. The frame shows 90 twips beyond
    // the box on each side.
    Label1[52] = boite_chiffre(52, twipsRect(gaucheSolde, hautTotaux + 930, largeurSolde, 420), SSPanel1);
    Label1[52]->setFont(platform::police(QStringLiteral("MS Sans Serif"), 12, true));

    // The advances towards the next year, apart from the credit.
    Label1[17] = boite_legende(17, QString(), twipsRect(gaucheOnglets + 120, hautAvances, 3960, 330), SSPanel1);
    // Label1[8] is also the total of the advances tab, so affiche_livre fills it through the
    // controles table.
    Label1[8] = boite_chiffre(8, twipsRect(gaucheOnglets + 2280 + colonne, hautAvances, 1680, 330), SSPanel1);
}

void FRecette::construit_dates()
{
    // The parent is the window, not SSPanel1, so the date panel stays usable while the book is
    // disabled.
    SSTab2 = new QTabWidget(this);
    SSTab2->setObjectName(QStringLiteral("SSTab2"));
    SSTab2->setGeometry(twipsRect(3600, 2280, 4680, 2460));
    SSTab2->setFont(platform::police(QStringLiteral("Comic Sans MS"), 9.75, true));
    SSTab2->setAutoFillBackground(true);
    auto* journee = new QWidget;
    journee->setObjectName(QStringLiteral("SSTab2_0"));
    auto* periode = new QWidget;
    periode->setObjectName(QStringLiteral("SSTab2_1"));
    SSTab2->addTab(journee, QStringLiteral("Journée du"));
    SSTab2->addTab(periode, QStringLiteral("Période"));

    const auto etiquette_date = [this](int index, const QString& nom, const char* texte, int haut, QWidget* page) {
        QLabel* l = legende(nom, u8(texte), twipsRect(480, haut, 1200, 360), page);
        l->setFrameShape(QFrame::Box);
        l->setAutoFillBackground(true);
        platform::setColours(l, rougeFonce, creme);
        Label4[index] = l;
    };
    const auto boite_date = [this](int index, int haut, QWidget* page) {
        auto* t = new platform::InputBox(QStringLiteral("Text1_%1").arg(index), page);
        t->setGeometry(twipsRect(1740, haut, 1800, 360));
        t->setMaxLength(10);
        t->setFont(platform::police(QStringLiteral("MS Sans Serif"), 9.75, true));
        makeDateBox(t);
        // Text1[0] holds the single day, and Text1[1] and Text1[2] hold the start and end of the
        // period.
        Text1[size_t(index)] = t;
    };
    etiquette_date(0, QStringLiteral("Label4_0"), " Date", 420, journee);
    boite_date(0, 420, journee);
    etiquette_date(3, QStringLiteral("Label4_3"), " Du", 240, periode);
    boite_date(1, 240, periode);
    // Stored as Label4[5] even though its object name is Label3_5.
    etiquette_date(5, QStringLiteral("Label3_5"), " Au", 720, periode);
    boite_date(2, 720, periode);

    auto* survol = new platform::HoverGroup(SSTab2);
    const auto image = [&](int index, const char* source, int haut, int gauche, QWidget* page) {
        PictureButton* b =
            platform::makePictureButton(QStringLiteral("Image2_%1").arg(index), QString::fromLatin1(source),
                                        twipsRect(gauche, haut, 540, 540), page);
        survol->watch(page);
        survol->add(b);
        Image2[index] = b;
    };
    image(2, "valider", 1200, 1320, journee);
    image(3, "fermer", 1200, 2640, journee);
    image(4, "valider", 1260, 1320, periode);
    image(5, "fermer", 1260, 2640, periode);
    connect(Image2[2], &PictureButton::clicked, this, &FRecette::valide_journee);
    connect(Image2[4], &PictureButton::clicked, this, &FRecette::valide_periode);
    connect(Image2[3], &PictureButton::clicked, this, &FRecette::retour_dates);
    connect(Image2[5], &PictureButton::clicked, this, &FRecette::retour_dates);
    connect(Text1[0], &platform::InputBox::enterPressed, this, &FRecette::valide_journee);
    // Enter in the start box moves on to the end box. Only Enter in the end box validates the
    // period.
    connect(Text1[1], &platform::InputBox::enterPressed, this, [this] { Text1[2]->setFocus(Qt::TabFocusReason); });
    connect(Text1[2], &platform::InputBox::enterPressed, this, &FRecette::valide_periode);
    connect(SSTab2, &QTabWidget::currentChanged, this,
            [this](int index) { Text1[index == 0 ? 0 : 1]->setFocus(Qt::OtherFocusReason); });
}

void FRecette::prepare_grilles()
{
    for (const Onglet o : onglets_livre) {
        platform::Grid* g = Grid[size_t(o)];
        const std::array<int, 6> l = largeurs(o);
        for (int c = 0; c < 6; ++c)
            g->setColWidth(c, l[size_t(c)]);
        g->setColAlignment(0, platform::Grid::Centre);
        g->setColAlignment(1, platform::Grid::Centre);
        g->setColAlignment(2, platform::Grid::Left);
        g->setColAlignment(3, platform::Grid::Left);
        g->setColAlignment(4, platform::Grid::Centre);
        g->setColAlignment(5, platform::Grid::Right);
    }
}

void FRecette::legendes_arabes()
{
    // Only language 1 gets Arabic captions. Any other value keeps the French captions set at build
    // time.
    if (etat().langue != 1)
        return;
    const QFont legendes = platform::police(QStringLiteral("MS Sans Serif"), 9.75, true);
    const auto texte = [&](int index, const char* arabe) {
        Label1[index]->setText(u8(arabe));
        Label1[index]->setFont(legendes);
    };
    for (const Outil& o : outils) {
        QLabel* l = Image1[o.index]->caption();
        l->setText(u8(o.arabe));
        l->setFont(legendes);
    }
    // 9 and 73 are the bars over the tabs, and 69 and 70 are the headings of the totals columns.
    for (int i : {9, 69})
        texte(i, "الـمـداخـيـل");
    for (int i : {73, 70})
        texte(i, "الـنـفـقـات");
    for (const Onglet o : onglets_livre) {
        const ControlesOnglet& c = de(o);
        for (int col = 0; col < 6; ++col) {
            if (entetesArabes[col])
                texte(c.entetes[col], entetesArabes[col]);
        }
        texte(c.legendeReport, "الأسـبـق");
        Label1[c.legendeSousTotal]->setText(u8("المجموع الجزئي %1").arg(int(o) + 1));
        Label1[c.legendeSousTotal]->setFont(legendes);
    }
    // These are the fifth-column headers of the five tabs, which the loop above left alone.
    texte(0, "الـقـسـم");
    texte(11, "الـقـسـم");
    texte(28, "الصفة");
    texte(34, "المدة");
    texte(40, "السبب");
    texte(16, "نفقات التمدرس");
    texte(42, "مداخيل أخرى");
    texte(18, "الـمـجـمــوع");
    texte(46, "الـمـجـمــوع");
    texte(43, "مـرتـبـات");
    texte(45, "نـفـقـات أخـرى");
    texte(47, "الـحــاصـل");

    const QFont onglets = platform::police(QStringLiteral("MS Sans Serif"), 9.75, true);
    SSTab1->setFont(onglets);
    SSTab2->setFont(onglets);
    for (const Onglet o : onglets_livre)
        SSTab1->setTabText(int(o), u8(ongletsArabes[size_t(o)]));
    SSTab2->setTabText(0, u8("الـيـوم"));
    SSTab2->setTabText(1, u8("الـمـدة"));
    const char* const dates[3] = {"تاريخ", "مـن", "إلى"};
    int i = 0;
    for (int index : {0, 3, 5}) {
        Label4[index]->setText(u8(dates[i++]));
        Label4[index]->setFont(legendes);
    }
}

// ---- The date choice -------------------------------------------------------

bool FRecette::valide_journee()
{
    // choix_journee and choix_periode only read the typed text; charge does the checking and
    // loading.
    return charge(choix_journee(Text1[0]->text()));
}

bool FRecette::valide_periode()
{
    return charge(choix_periode(Text1[1]->text(), Text1[2]->text()));
}

bool FRecette::charge(const ChoixDates& choix)
{
    // A refused choice shows its own reason and title, and the earlier book stays shown.
    if (!choix.accepte()) {
        MsgBox(choix.refus, mb::Critical, choix.titre_refus);
        return false;
    }
    // A whole year's book is a hundred thousand rows.
    platform::WaitCursor attente;
    platform::Result<LivreCaisse> livre = charge_livre(etat().base_annee, choix.debut, choix.fin);
    // On failure livre_ has not been touched yet, so the grids still read the earlier book.
    if (!livre.ok()) {
        MsgBox(texte_erreur(livre.error()), mb::Critical, platform::programName());
        return false;
    }
    // livre_ must be replaced before affiche_livre, because the row callbacks read livre_ each
    // time they are called.
    livre_ = std::move(livre.value());
    Label1[6]->setText(choix.titre);
    affiche_livre();
    SSTab2->hide();
    // Re-enables the book when the date panel was opened from autre_date.
    SSPanel1->setEnabled(true);
    return true;
}

void FRecette::affiche_livre()
{
    for (const Onglet o : onglets_livre) {
        const ControlesOnglet& c = de(o);
        const OngletLivre& onglet = livre_.de(o);
        platform::Grid* g = Grid[size_t(o)];
        if (onglet.lignes.empty()) {
            // One empty row when the tab lists nothing.
            g->clearContents();
            g->setRows(1);
            for (int col = 0; col < 6; ++col)
                g->setText(0, col, QString());
        } else {
            // A row's cells are made when it is drawn: a whole year is a
            // hundred thousand rows. Its key is the pupil's or the agent's
            // Num; a row whose pupil or agent is gone names nobody.
            g->setRowSource(
                int(onglet.lignes.size()),
                [this, o](int r) {
                    const LignesLivre& lignes = livre_.de(o).lignes;
                    // The third argument is the row's position counted from one.
                    return size_t(r) < lignes.size() ? cellules_livre(o, lignes[size_t(r)], r + 1) : QStringList();
                },
                [this, o](int r) {
                    const LignesLivre& lignes = livre_.de(o).lignes;
                    const std::optional<qint32> cle =
                        size_t(r) < lignes.size() ? lignes.cle(size_t(r)) : std::nullopt;
                    return cle ? QVariant(*cle) : QVariant();
                });
        }
        // Selects the first row after each display, whether the grid is blank or filled.
        g->setRow(0);
        // The other receipts' carried-forward box has no trailing blank.
        Label1[c.report]->setText(texte_non_nul_livre(onglet.report, o != Onglet::AutresRecettes));
        Label1[c.sousTotal]->setText(texte_non_nul_livre(onglet.somme));
        Label1[c.total]->setText(texte_non_nul_livre(onglet.total()));
    }
    Label1[19]->setText(texte_non_nul_livre(livre_.credit()));
    Label1[51]->setText(texte_non_nul_livre(livre_.debit()));
    Label1[52]->setText(texte_non_nul_livre(livre_.solde()));
    // The red frame shows only while the balance is below platform::Money().
    Shape2->setVisible(livre_.solde() < platform::Money());
}

void FRecette::autre_date()
{
    SSTab2->show();
    SSTab2->raise();
    // The date panel is not under SSPanel1, so only the book is disabled.
    SSPanel1->setEnabled(false);
    // Focus goes to the first box of the date tab that is shown.
    Text1[SSTab2->currentIndex() == 0 ? 0 : 1]->setFocus(Qt::OtherFocusReason);
}

void FRecette::retour_dates()
{
    // Hides the panel without loading, so livre_ and the grids keep the earlier book.
    SSTab2->hide();
    SSPanel1->setEnabled(true);
}

// ---- The book ---------------------------------------------------------------

int FRecette::ligne_choisie(Onglet o) const
{
    // Returns the grid's current row for the tab. The header states -1 when no row is selected.
    return Grid[size_t(o)]->row();
}

void FRecette::zoom()
{
    // The current tab's index is read as the Onglet value.
    const Onglet o = Onglet(SSTab1->currentIndex());
    // A row whose pupil or agent is gone has nothing to show.
    const QVariant cle = Grid[size_t(o)]->currentKey();
    // A null key comes from the blank row, a row past the end, or a row whose pupil or agent is
    // gone.
    if (cle.isNull())
        return;
    EtatPartage& e = etat();
    // The tab's description chooses the pupil window or the agent window. The key is stored in the
    // shared state before that window is shown by name.
    if (description(o).personne == Personne::Eleve) {
        e.eleve_courant = cle.toInt();
        platform::showWindow(QStringLiteral("Maj_Bis"));
    } else {
        e.agent_courant = cle.toInt();
        platform::showWindow(QStringLiteral("M_Ag_Bis"));
    }
}

void FRecette::quitter()
{
    unload();
}

void FRecette::desktopClose()
{
    // Closing from the desktop goes through quitter, so both ways of leaving unload the window the
    // same way.
    quitter();
}
