/*
 * Runs a situation window for fees or advances, as its profile sets it. It shows a class grid
 * (Grid3) with an optional totals line and a pupil grid (Grid1) for the chosen class with its
 * total. It also holds a toolbar, a recapitulation panel by cycle, a sort-order panel and the
 * payments panel SSPanel1 placed over them. ouverture loads the class names and rows and chooses
 * the first class, whose pupils clic_classe loads. zoom opens the payments panel for the chosen
 * pupil and disables the main panel SSPanel3. The hooks given to that panel reload the class
 * before a new row, refresh the pupil's and the class's figures after a write, and enable SSPanel3
 * again on close. classes_ and montants_eleves_ hold the figures the totals are summed from, not
 * the grid's cells.
 */
#include "fees/windows/Sit_Soc.h"

#include "fees/etats_classe.h"
#include "fees/windows/PanneauVersements.h"
#include "fees/windows/controles.h"

#include "platform/msgbox.h"
#include "platform/program_name.h"
#include "platform/seams.h"
#include "platform/windows/colours.h"
#include "platform/windows/combo_box.h"
#include "platform/windows/fonts.h"
#include "platform/windows/grid.h"
#include "platform/windows/input_box.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/twips.h"
#include "shared/annees_en_ordre.h"
#include "shared/etat.h"
#include "shared/listes.h"
#include "shared/messages.h"
#include "shared/windows/entry_boxes.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidgetItem>

using platform::Money;
using platform::MsgBox;
using platform::police;
using platform::setColours;
using platform::twipsRect;
using namespace controles;
namespace mb = platform::mb;

namespace {

// The width, in twips, serves both the heading label and the grid column, so the headings line up
// with the cells.
struct Colonne {
    int entete;  // Label1(entete), the heading above the column
    Legende titre;
    int largeur;
    int alignement;
};

// Widths sum to 3680; with both frames and the scroll bar the grid is 3980 wide, from 120 to 4100,
// clear of the pupil grid at 4220.
const Colonne colonnesClasses[4] = {
    {3, {"Classe", "القسم"}, 1040, platform::Grid::Centre},
    {34, {"Eff.", "عدد"}, 480, platform::Grid::Centre},
    {35, {"Versem.", "دفـع"}, 1080, platform::Grid::Right},  // the profile's
    {36, {"Moyenne", "معدل"}, 1080, platform::Grid::Right},
};

// Widths sum to 7130; the grid is 7430 wide, from 4220 to 11650, 140 twips short of the window's
// edge. The phone column's heading is Label1(0).
const Colonne colonnesEleves[5] = {
    {7, {"N°", "رقم"}, 450, platform::Grid::Centre},
    {5, {"Nom", "اللـقـب"}, 2150, platform::Grid::Left},
    {4, {"Prénom", "الإســم"}, 2150, platform::Grid::Left},
    {0, {"Téléphone", "الـهـاتـف"}, 1200, platform::Grid::Centre},
    {44, {"Montant", "المبلغ"}, 1180, platform::Grid::Right},
};

// The index is the key into Image1, and the toolbar's clicked connections go by it.
struct Bouton {
    int index;  // Image1(index), Label2(index)
    Legende legende;
    const char* image;
};

// The toolbar, left to right; Zoom and Quitter take the profile's captions.
const Bouton boutons[5] = {
    {1, {"Impr.", "طـبـاعـة"}, "imprimer"},      {0, {"Zoom", "ZOOM"}, "zoom"},
    {4, {"Récap", "حـوصـلـة"}, "recapitulatif"}, {5, {"Reclasser", "تـرتـيـب"}, "reclasser"},
    {2, {"Quitter", "مـغادرة"}, "fermer"},
};
// Caption of the extra print button, Image1(6), placed at the window's left edge only for profiles
// with impression_moyennes.
const Legende impressionMoyennes{"Impr.", "طـبـاعـة"};

struct LigneRecap {
    int libelle;  // Label1(libelle) beside the value Label1(valeur)
    int valeur;
    Legende texte;
};
// The first three follow the recapitulatif's order 0 to 2; Label1(30) holds the total.
const LigneRecap lignesRecap[4] = {
    {25, 27, {"Primaire", "الإبتدائي"}},
    {23, 28, {"Moyen", "الـمـتوسط"}},
    {24, 29, {"Second.", "الثانوي"}},
    {26, 30, {"Total", "المجموع"}},
};
const Legende titreRecap{"Récapitulatif Global", "حوصلة عامة"};
const Legende titreClassement{"Classement sur . . .", "الترتيب حسب"};
const Legende optionsClassement[2] = {{"Ordre alphabétique", "الـهـجـاشي"},
                                      {"Montant des versements", "الـمـبـلـغ"}};
const Legende entetImpression{"Imprimer en", "لـغـة الـطـباعـة"};
// The statement's print language by its code in `langue`: Arabic first.
struct LangueImpression {
    Legende legende;
    int langue;
};
// The code becomes Combo1's key: imprime_classe prints the Arabic statement only for key 1, and in
// French for any other.
const LangueImpression languesImpression[2] = {{{" Arabe", "عـربـيـة"}, 1}, {{" Français", "فـرنـسـيـة"}, -1}};
const Legende legendeDate{" Date", "تـاريـخ"};

// Layout, in twips.
constexpr int largeurFenetre = 11790;
constexpr int hauteurFenetre = 7860;
constexpr int gaucheClasses = 120;
constexpr int gaucheEleves = 4220;
constexpr int hautEntetes = 1380;
constexpr int hautGrilles = 1680;
constexpr int hauteurGrilles = 5400;
// Worked: 1680 + 5400 + 60 = 7140, just under the grids.
constexpr int hautTotaux = hautGrilles + hauteurGrilles + 60;
constexpr int cadre = 15;  // the grid's frame
// The vertical bar is always on, so every grid's width makes room for it.
constexpr int barreDefilement = 270;

// The name cell: a blank before the name, nothing for a name that is not there.
QString cellule_nom(const QString& nom)
{
    // Worked: a name "X" becomes " X"; an empty name stays empty rather than becoming a lone
    // blank.
    return nom.isEmpty() ? QString() : QLatin1Char(' ') + nom;
}

}  // namespace

Sit_Soc::Sit_Soc(const ProfilSituation& profil, QWidget* parent)
    : platform::Form(QString::fromUtf8(profil.fenetre), parent), profil_(profil)
{
    // Only a title bar; the window offers no system buttons of its own.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(platform::twipsSize(largeurFenetre, hauteurFenetre));
    setColours(this, QColor(), fondFenetre);

    // The three panels are built before SSPanel1, so the payments panel, a later sibling, stacks
    // over them; ouverture runs last because it fills what they built.
    construit_panneau_principal();
    construit_recapitulatif();
    construit_classement();
    HotePanneau hote;
    hote.recharge = [this] { return recharge_classe_courante(); };
    hote.montre_eleve = [this](qint32 eleve, std::optional<Money> somme) { actualise_eleve(eleve, somme); };
    hote.montre_classe = [this] { actualise_classe(); };
    hote.ferme = [this] { SSPanel3->setEnabled(true); };
    // Grid4 exists only for profiles with noms_latins. For a French receipt it replaces the names
    // with the Latin ones of the chosen pupil, while the class's name always comes from List2 and
    // List3.
    hote.recu = [this](SourceRecu& recu, bool arabe) {
        if (!arabe && Grid4) {
            recu.nom = nom_latin(Grid1->currentKey().toInt(), 0);
            recu.prenom = nom_latin(Grid1->currentKey().toInt(), 1);
        }
        recu.classe = nom_classe(numero_classe_);
    };
    SSPanel1 = new PanneauVersements(profil_.panneau, std::move(hote), twipsRect(600, 1140, 10590, 6240), this);
    ouverture();
}

Sit_Soc::~Sit_Soc() = default;

void Sit_Soc::construit_panneau_principal()
{
    // Covers the whole window; disabling it makes the main controls unusable while a panel is open
    // over it.
    SSPanel3 = new QFrame(this);
    SSPanel3->setObjectName(QStringLiteral("SSPanel3"));
    SSPanel3->setGeometry(0, 0, width(), height());
    SSPanel3->setMouseTracking(true);
    const QFont gras = police(QStringLiteral("MS Sans Serif"), 8.25, true);
    const QFont grille = police(QStringLiteral("MS Sans Serif"), 9.75, true);

    // Title and the chosen class, at the top left.
    Label1[41] = etiquette(QStringLiteral("Label1_41"), QString(), twipsRect(1080, 150, 3020, 480), SSPanel3);
    Label1[41]->setAlignment(Qt::AlignCenter);
    Label1[41]->setFrameShape(QFrame::Box);
    setColours(Label1[41], rougeFonce, creme);
    Label1[8] = etiquette(QStringLiteral("Label1_8"), QString(), twipsRect(1080, 720, 3020, 360), SSPanel3);
    Label1[8]->setAlignment(Qt::AlignCenter);
    Label1[8]->setFont(police(QStringLiteral("MS Sans Serif"), 12, true));
    setColours(Label1[8], bleuEntete);

    auto* survol = new platform::HoverGroup(SSPanel3);
    // The 540-wide picture sits 240 in from its 1020-wide caption's left, which centres it, since
    // (1020 - 540) / 2 = 240.
    const auto ajoute_bouton = [&](int index, const QString& legende, const char* image, int gauche) {
        Image1[index] = bouton_image(QStringLiteral("Image1_%1").arg(index), image,
                                     twipsRect(gauche + 240, 150, 540, 540), SSPanel3);
        QLabel* l = Image1[index]->addCaption(QStringLiteral("Label2_%1").arg(index), legende);
        l->setGeometry(twipsRect(gauche, 750, 1020, 300));
        l->setAlignment(Qt::AlignCenter);
        Image1[index]->setHighlightColours(creme, rougeFonce);
        survol->add(Image1[index]);
    };
    if (profil_.impression_moyennes) {
        ajoute_bouton(6, impressionMoyennes.texte(false), "imprimer", 0);
        connect(Image1[6], &platform::PictureButton::clicked, this, &Sit_Soc::imprime_moyennes);
    }
    // Worked: 11790 - 140 - 5100 = 6550; the five buttons start at 6550, 7570, 8590, 9610 and
    // 10630, the last ending at 11650.
    int gauche = largeurFenetre - 140 - 5 * 1020;
    for (const Bouton& b : boutons) {
        QString legende = b.legende.texte(false);
        if (b.index == 0)
            legende = profil_.zoom.texte(false);
        else if (b.index == 2)
            legende = profil_.quitter.texte(false);
        ajoute_bouton(b.index, legende, b.image, gauche);
        gauche += 1020;
    }
    connect(Image1[1], &platform::PictureButton::clicked, this, &Sit_Soc::imprime_classe);
    connect(Image1[0], &platform::PictureButton::clicked, this, &Sit_Soc::zoom);
    connect(Image1[4], &platform::PictureButton::clicked, this, &Sit_Soc::montre_recapitulatif);
    connect(Image1[5], &platform::PictureButton::clicked, this, &Sit_Soc::montre_classement);
    connect(Image1[2], &platform::PictureButton::clicked, this, &Sit_Soc::unload);

    // The date of the prints and the language they are printed in.
    Text2 = new QLineEdit(legendeDate.texte(false), SSPanel3);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setGeometry(twipsRect(gaucheEleves, 150, 780, 330));
    Text2->setReadOnly(true);
    Text2->setFocusPolicy(Qt::NoFocus);
    Text2->setFont(gras);
    Text3 = new platform::InputBox(QStringLiteral("Text3"), SSPanel3);
    Text3->setGeometry(twipsRect(gaucheEleves + 780, 150, 1380, 330));
    Text3->setFont(grille);
    makeDateBox(Text3);
    // Without langue_impression Label4 and Combo1 stay null; ouverture tests Combo1, and
    // imprime_classe then prints in French.
    if (profil_.langue_impression) {
        Label4 = etiquette(QStringLiteral("Label4"), entetImpression.texte(false),
                           twipsRect(gaucheEleves, 570, 2160, 270), SSPanel3);
        Label4->setAlignment(Qt::AlignCenter);
        Label4->setFont(gras);
        Combo1 = new platform::ComboBox(QStringLiteral("Combo1"), SSPanel3);
        Combo1->setGeometry(twipsRect(gaucheEleves, 840, 2160, 345));
        Combo1->setFont(gras);
        for (const LangueImpression& l : languesImpression)
            Combo1->addItem(l.legende.texte(false), l.langue);
    }

    // The grids, their headings above them and their totals under them.
    const auto entetes = [&](const Colonne* colonnes, int n, int gaucheGrille) {
        // Offset by the grid's frame so each heading lies over its column's cells.
        int x = gaucheGrille + cadre;
        for (int c = 0; c < n; ++c) {
            Label1[colonnes[c].entete] =
                entete(QStringLiteral("Label1_%1").arg(colonnes[c].entete), colonnes[c].titre.texte(false),
                       twipsRect(x, hautEntetes, colonnes[c].largeur, 285), SSPanel3);
            x += colonnes[c].largeur;
        }
    };
    entetes(colonnesClasses, 4, gaucheClasses);
    // Overwrites the table's caption that entetes just wrote, in favour of the profile's.
    Label1[35]->setText(profil_.versement.texte(false));
    entetes(colonnesEleves, 5, gaucheEleves);

    const auto grille_de = [&](const QString& nom, int gaucheGrille, const Colonne* colonnes, int n) {
        // Worked for the class grid: 2 × 15 + 270 + 3680 = 3980.
        int largeur = 2 * cadre + barreDefilement;
        for (int c = 0; c < n; ++c)
            largeur += colonnes[c].largeur;
        auto* g = new platform::Grid(nom, SSPanel3);
        g->setGeometry(twipsRect(gaucheGrille, hautGrilles, largeur, hauteurGrilles));
        g->setFont(grille);
        g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        g->setCols(n);
        g->setRowHeightTwips(300);
        g->setRows(1);
        return g;
    };
    Grid3 = grille_de(QStringLiteral("Grid3"), gaucheClasses, colonnesClasses, 4);
    Grid1 = grille_de(QStringLiteral("Grid1"), gaucheEleves, colonnesEleves, 5);
    connect(Grid3, &platform::Grid::rowChosen, this, &Sit_Soc::clic_classe);
    // A double click on a pupil opens his payments, as Zoom does.
    connect(Grid1, &platform::Grid::dblClick, this, &Sit_Soc::zoom);

    if (profil_.noms_latins) {
        // Never shown: one row per Grid1 row, keyed alike, holding the Latin names for receipts
        // and prints.
        Grid4 = new platform::Grid(QStringLiteral("Grid4"), SSPanel3);
        Grid4->setCols(2);
        Grid4->setRows(1);
        Grid4->hide();
    }

    int x = gaucheClasses + cadre;
    for (int c = 0; c < 4; ++c) {
        // Totals only under columns 1 to 3, and only for profiles with ligne_totaux; TT(0) always
        // stays null.
        if (c >= 1 && profil_.ligne_totaux) {
            TT[size_t(c)] = boite_valeur(QStringLiteral("TT_%1").arg(c),
                                         twipsRect(x, hautTotaux, colonnesClasses[c].largeur, 315), SSPanel3);
            if (c == 1)
                TT[1]->setAlignment(Qt::AlignCenter);
        }
        x += colonnesClasses[c].largeur;
    }
    x = gaucheEleves + cadre;
    for (int c = 0; c < 4; ++c)
        x += colonnesEleves[c].largeur;
    // Worked: 4220 + 15 + 450 + 2150 + 2150 + 1200 = 10185, under the Montant column.
    Label1[10] = boite_valeur(QStringLiteral("Label1_10"),
                              twipsRect(x, hautTotaux, colonnesEleves[4].largeur, 315), SSPanel3);
}

void Sit_Soc::construit_recapitulatif()
{
    SSPanel4 = panneau(QStringLiteral("SSPanel4"), twipsRect(3480, 1980, 4800, 3600), this);
    Label1[31] =
        etiquette(QStringLiteral("Label1_31"), titreRecap.texte(false), twipsRect(240, 180, 4320, 480), SSPanel4);
    Label1[31]->setAlignment(Qt::AlignCenter);
    Label1[31]->setFrameShape(QFrame::Box);
    Label1[31]->setFont(police(QStringLiteral("Comic Sans MS"), 12, true));
    setColours(Label1[31], rougeFonce, creme);
    int haut = 900;
    for (const LigneRecap& l : lignesRecap) {
        // Worked: the rows stand at 900, 1380 and 1860; the total at 2340 + 180 = 2520.
        if (l.valeur == 30)
            haut += 180;  // the total apart from the cycles
        QLabel* libelle = etiquette(QStringLiteral("Label1_%1").arg(l.libelle), l.texte.texte(false),
                                    twipsRect(480, haut, 1680, 375), SSPanel4);
        libelle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        libelle->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
        Label1[l.libelle] = libelle;
        Label1[l.valeur] =
            boite_valeur(QStringLiteral("Label1_%1").arg(l.valeur), twipsRect(2280, haut, 1920, 375), SSPanel4);
        haut += 480;
    }
    Image3[7] = bouton_image(QStringLiteral("Image3_7"), "fermer", twipsRect(4080, 2940, 480, 480), SSPanel4);
    Image3[7]->setToolTip(QStringLiteral("Fermer"));
    auto* survol = new platform::HoverGroup(SSPanel4);
    survol->add(Image3[7]);
    connect(Image3[7], &platform::PictureButton::clicked, this, &Sit_Soc::ferme_recapitulatif);
    SSPanel4->hide();
}

void Sit_Soc::construit_classement()
{
    SSPanel5 = panneau(QStringLiteral("SSPanel5"), twipsRect(3480, 2280, 4800, 2820), this);
    Label1[38] = etiquette(QStringLiteral("Label1_38"), titreClassement.texte(false),
                           twipsRect(240, 180, 4320, 540), SSPanel5);
    Label1[38]->setAlignment(Qt::AlignCenter);
    Label1[38]->setFrameShape(QFrame::Box);
    Label1[38]->setFont(police(QStringLiteral("Comic Sans MS"), 14, true));
    setColours(Label1[38], rougeFonce, creme);
    for (int i = 0; i < 2; ++i) {
        Option1[size_t(i)] = new QRadioButton(optionsClassement[i].texte(false), SSPanel5);
        Option1[size_t(i)]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        // The two options stand at 900 and 1380.
        Option1[size_t(i)]->setGeometry(twipsRect(720, 900 + i * 480, 3600, 375));
        Option1[size_t(i)]->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
        // As wide as its caption: a click beside the caption chooses nothing.
        Option1[size_t(i)]->adjustSize();
    }
    Image3[8] = bouton_image(QStringLiteral("Image3_8"), "valider", twipsRect(2160, 2040, 480, 480), SSPanel5);
    Image3[8]->setToolTip(QStringLiteral("OK"));
    auto* survol = new platform::HoverGroup(SSPanel5);
    survol->add(Image3[8]);
    connect(Image3[8], &platform::PictureButton::clicked, this, &Sit_Soc::applique_classement);
    SSPanel5->hide();
}

void Sit_Soc::prepare_grilles()
{
    for (int c = 0; c < 4; ++c) {
        // Widths and alignments are applied from the same tables that placed the headings.
        Grid3->setColWidth(c, colonnesClasses[c].largeur);
        Grid3->setColAlignment(c, colonnesClasses[c].alignement);
    }
    for (int c = 0; c < 5; ++c) {
        Grid1->setColWidth(c, colonnesEleves[c].largeur);
        Grid1->setColAlignment(c, colonnesEleves[c].alignement);
    }
    if (Grid4) {
        Grid4->setColWidth(0, 1300);
        Grid4->setColWidth(1, 1330);
    }
}

void Sit_Soc::ouverture()
{
    EtatPartage& e = etat();
    setWindowTitle(QStringLiteral(" "));
    if (profil_.titre_annee_suivante) {
        const bool arabe = e.langue == 1;
        // Builds the title with the next year, in the current language, through legende_annees.
        Label1[41]->setText(legende_annees(profil_.titre.texte(arabe), e.annee_courante + 1, QStringLiteral("_")));
    } else {
        Label1[41]->setText(profil_.titre.texte(false));
    }
    Label1[41]->setFont(police(QStringLiteral("Comic Sans MS"), 14, true));
    platform::centre_fenetre(this);
    prepare_grilles();
    Text3->setText(platform::today().toString(QStringLiteral("dd/MM/yyyy")));
    // French by default; legendes_arabes chooses Arabic in Arabic mode.
    if (Combo1)
        Combo1->setCurrentKey(-1);
    // Alphabetical order by default, matching tri_par_montant_ 0 set just below.
    Option1[0]->setChecked(true);

    // List2 holds the class names and List3 their numbers; a failed read is told and the loading
    // goes on.
    if (const platform::Status s = charge_liste_classes(List2, List3, true); !s.ok())
        signale(s.error());
    tri_par_montant_ = 0;
    charge_grille_classes();
    // The arrow keys move through the classes at once.
    Grid3->setFocus(Qt::OtherFocusReason);
    // Last, so it overwrites the French captions set while building.
    legendes_arabes();
}

void Sit_Soc::legendes_arabes()
{
    if (etat().langue != 1)
        return;
    const QFont taille12 = police(QStringLiteral("MS Sans Serif"), 12, true);
    const QFont entetes = police(QStringLiteral("MS Sans Serif"), 9.75, true);
    for (const Bouton& b : boutons) {
        QLabel* l = Image1[b.index]->caption();
        if (b.index == 0)
            l->setText(profil_.zoom.texte(true));
        else if (b.index == 2)
            l->setText(profil_.quitter.texte(true));
        else
            l->setText(b.legende.texte(true));
        l->setFont(taille12);
    }
    if (profil_.impression_moyennes) {
        Image1[6]->caption()->setText(impressionMoyennes.texte(true));
        Image1[6]->caption()->setFont(taille12);
    }
    if (profil_.langue_impression) {
        Label4->setText(entetImpression.texte(true));
        Label4->setFont(entetes);
        Combo1->clear();
        for (const LangueImpression& l : languesImpression)
            Combo1->addItem(l.legende.texte(true), l.langue);
        // In Arabic mode the Arabic statement is chosen by default.
        Combo1->setCurrentKey(1);
    }
    for (const Colonne& c : colonnesClasses) {
        Label1[c.entete]->setText(c.entete == 35 ? profil_.versement.texte(true) : c.titre.texte(true));
        Label1[c.entete]->setFont(entetes);
    }
    for (const Colonne& c : colonnesEleves) {
        Label1[c.entete]->setText(c.titre.texte(true));
        Label1[c.entete]->setFont(entetes);
    }
    // The title with the year was already built in the right language by ouverture.
    if (!profil_.titre_annee_suivante) {
        Label1[41]->setText(profil_.titre.texte(true));
        Label1[41]->setFont(police(QStringLiteral("MS Sans Serif"), 14, true));
    }
    Text2->setText(legendeDate.texte(true));
    for (const LigneRecap& l : lignesRecap)
        Label1[l.libelle]->setText(l.texte.texte(true));
    Label1[31]->setText(titreRecap.texte(true));
    Label1[31]->setFont(police(QStringLiteral("MS Sans Serif"), 12, true));
    for (int i = 0; i < 2; ++i) {
        Option1[size_t(i)]->setText(optionsClassement[i].texte(true));
        Option1[size_t(i)]->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
        // Sized again because the caption changed.
        Option1[size_t(i)]->adjustSize();
    }
    Label1[38]->setText(titreClassement.texte(true));
    Label1[38]->setFont(police(QStringLiteral("MS Sans Serif"), 14, true));
    SSPanel1->legendes_arabes();
}

// ---- Classes ----------------------------------------------------------------

void Sit_Soc::charge_grille_classes()
{
    // Rows cut and filled choose no class: the first one is chosen once listed.
    QSignalBlocker remplissage(Grid3);
    // The grid is cut back to one row, then grown to one row per class read.
    Grid3->clearContents();
    Grid3->setRows(1);
    classes_.clear();
    platform::Result<std::vector<LigneClasse>> lues = lignes_classes(etat().base_annee, profil_.sorte, List3);
    if (!lues.ok()) {
        signale(lues.error());
        return;
    }
    classes_ = std::move(lues.value());
    for (size_t i = 0; i < classes_.size(); ++i) {
        if (Grid3->rows() < int(i) + 1)
            Grid3->setRows(int(i) + 1);
        // Also copies the row into classes_, which it already holds.
        montre_ligne_classe(int(i), classes_[i]);
        // A class no longer in DIVISIONS keeps a blank row that names nothing.
        Grid3->setKey(int(i), classes_[i].trouvee ? QVariant(classes_[i].Num) : QVariant());
    }
    // Unblocked before the choice below, so choosing the first row reaches clic_classe.
    remplissage.unblock();
    if (!classes_.empty()) {
        Grid3->setSelectionMode(QAbstractItemView::SingleSelection);
        numero_classe_ = 0;
        const bool deja = Grid3->row() == 0;
        Grid3->setRow(0);
        // When row 0 is already current, clic_classe is called directly, so the first class's
        // pupils load in either case.
        if (deja)
            clic_classe(0);
    } else {
        // No class listed: nothing to choose, no row to light.
        Grid3->setSelectionMode(QAbstractItemView::NoSelection);
    }
}

void Sit_Soc::montre_ligne_classe(int ligne, const LigneClasse& classe)
{
    // A row outside the grid is ignored, and classes_ is left as it is.
    if (ligne < 0 || ligne >= Grid3->rows())
        return;
    // The copy in classes_ is updated too, so the totals line summed from classes_ follows the
    // row.
    if (LigneClasse* l = classe_de(classe.Num))
        *l = classe;
    if (!classe.trouvee) {
        for (int c = 0; c < 4; ++c)
            Grid3->setText(ligne, c, QString());
        return;
    }
    Grid3->setText(ligne, 0, QLatin1Char(' ') + classe.denom);
    Grid3->setText(ligne, 1, QString::number(classe.Nombre));
    Grid3->setText(ligne, 2, texte_montant_non_nul(classe.total));
    // The average is worked out from the total and the count.
    Grid3->setText(ligne, 3, texte_moyenne(classe.total, classe.Nombre));
}

void Sit_Soc::clic_classe(int r)
{
    // Every choice loads, a click on the class where it stands too: the
    // pupils are read again, sorted again after payments.
    if (r < 0)
        return;
    // A blank row's null key gives 0, which charge_eleves_classe takes as no class chosen.
    numero_classe_ = Grid3->currentKey().toInt();
    charge_eleves_classe();
}

int Sit_Soc::classe_choisie() const
{
    // -1 when no class is chosen, or when its key is no longer in the grid.
    return numero_classe_ == 0 ? -1 : Grid3->rowOfKey(numero_classe_);
}

LigneClasse* Sit_Soc::classe_de(qint32 Num)
{
    // Linear search; the first row with that number wins.
    for (LigneClasse& l : classes_) {
        if (l.Num == Num)
            return &l;
    }
    return nullptr;
}

QString Sit_Soc::nom_classe(qint32 Num) const
{
    // The two lists run in parallel: List3's trimmed number at i names List2's entry at i. Only
    // the shorter length is searched; no match gives an empty name.
    for (qsizetype i = 0; i < List3.size() && i < List2.size(); ++i) {
        if (List3.at(i).trimmed().toInt() == Num)
            return List2.at(i);
    }
    return {};
}

QString Sit_Soc::nom_latin(qint32 eleve, int colonne) const
{
    // Empty when there is no Grid4 or the pupil is not in it.
    const int ligne = Grid4 ? Grid4->rowOfKey(eleve) : -1;
    return ligne < 0 ? QString() : Grid4->text(ligne, colonne);
}

void Sit_Soc::vide_grille_eleves()
{
    Grid1->clearContents();
    Grid1->setRows(1);
    if (Grid4) {
        Grid4->clearContents();
        Grid4->setRows(1);
    }
    // Emptied so that the pupil total sums only the class loaded next.
    montants_eleves_.clear();
    requete_classe_.clear();
}

void Sit_Soc::charge_eleves_classe()
{
    vide_grille_eleves();
    const LigneClasse* choisie = numero_classe_ == 0 ? nullptr : classe_de(numero_classe_);
    if (!choisie || !choisie->trouvee) {
        // The blank row of a class that is gone: no class is chosen.
        numero_classe_ = 0;
        cycle_classe_ = 0;
        Label1[8]->clear();
        Grid1->clearRow();
        Grid1->setSelectionMode(QAbstractItemView::NoSelection);
        totalise_grille_eleves();
        totalise_grille_classes();
        return;
    }
    cycle_classe_ = choisie->Cycle;
    Label1[8]->setText(nom_classe(numero_classe_));
    Label1[8]->setFont(police(QStringLiteral("MS Sans Serif"), 12, true));

    platform::Result<std::vector<Eleve>> lus =
        eleves_situation(etat().base_annee, profil_.sorte, numero_classe_, tri_par_montant_ != 0);
    // A failed read is told and leaves the grid empty; the totals below then show an emptied
    // class.
    if (!lus.ok())
        signale(lus.error());
    else
        requete_classe_ = std::move(lus.value());

    // Arabic names in Arabic mode; Grid4 always keeps the Latin ones.
    const bool arabe = etat().langue == 1;
    int n = 0;
    for (const Eleve& e : requete_classe_) {
        ++n;
        if (Grid1->rows() < n)
            Grid1->setRows(n);
        const int r = n - 1;
        const Money total = total_eleve(e, profil_.sorte);
        // Numbered from 1, after two blanks.
        Grid1->setText(r, 0, QStringLiteral("  ") + QString::number(n));
        Grid1->setText(r, 1, cellule_nom(arabe ? e.a_Nom : e.nom));
        Grid1->setText(r, 2, cellule_nom(arabe ? e.a_Prenom : e.prenom));
        Grid1->setText(r, 3, e.telephone1);
        Grid1->setText(r, 4, texte_montant_non_nul(total));
        Grid1->setKey(r, e.Num);
        if (Grid4) {
            // Kept at Grid1's row count, so the same row holds the same pupil in both grids.
            Grid4->setRows(Grid1->rows());
            Grid4->setText(r, 0, cellule_nom(e.nom));
            Grid4->setText(r, 1, cellule_nom(e.prenom));
            Grid4->setKey(r, e.Num);
        }
        // The pupil total is summed from this map, not from the cells.
        montants_eleves_[e.Num] = total;
    }
    // With no pupil the row is cleared and cannot be selected, so zoom finds no key.
    if (n == 0) {
        Grid1->clearRow();
        Grid1->setSelectionMode(QAbstractItemView::NoSelection);
    } else {
        Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
        Grid1->setRow(0);
    }
    totalise_grille_eleves();
    totalise_grille_classes();
}

// ---- Pupils -----------------------------------------------------------------

int Sit_Soc::ligne_eleve() const
{
    // -1 when the current row has no key, as in an empty class.
    return Grid1->currentKey().isNull() ? -1 : Grid1->row();
}

qint32 Sit_Soc::eleve_de_ligne(int ligne) const
{
    return Grid1->key(ligne).toInt();
}

void Sit_Soc::montre_total_eleve(int ligne, Money total)
{
    const QVariant eleve = Grid1->key(ligne);
    if (eleve.isNull())
        return;
    // The map is updated with the cell, so the next total includes the new figure.
    montants_eleves_[eleve.toInt()] = total;
    Grid1->setText(ligne, 4, texte_montant_non_nul(total));
}

void Sit_Soc::totalise_grille_eleves()
{
    std::vector<Money> montants;
    montants.reserve(montants_eleves_.size());
    for (const auto& [eleve, montant] : montants_eleves_)
        montants.push_back(montant);
    Label1[10]->setText(texte_montant_non_nul(platform::sum(montants)));
}

void Sit_Soc::totalise_grille_classes()
{
    if (!profil_.ligne_totaux)
        return;
    // Only the rows shown now: the chosen class's row may have changed since the opening.
    const TotauxClasses t = totaux_classes(classes_);
    // A count of 0 leaves the cell blank; otherwise the count follows a blank.
    TT[1]->setText(t.effectif > 0 ? QLatin1Char(' ') + QString::number(t.effectif) : QString());
    TT[2]->setText(texte_montant_non_nul(t.total));
    TT[3]->setText(texte_moyenne(t.total, t.effectif));
}

void Sit_Soc::zoom()
{
    // An earlier year is read-only: the payments panel stays shut, without a word.
    if (etat().annee_ouverte == 0)
        return;
    const int ligne = ligne_eleve();
    const qint32 eleve = eleve_de_ligne(ligne);
    // 0 is taken as no pupil, as for an empty class.
    if (eleve == 0)
        return;
    // The names go as the grid shows them: Arabic or Latin, with their leading blank.
    SSPanel1->charge_versements(eleve, Grid1->text(ligne, 1), Grid1->text(ligne, 2));
    // Stays disabled until the payments panel's ferme hook enables it again.
    SSPanel3->setEnabled(false);
    SSPanel1->ouvre();
}

// ---- After a payment --------------------------------------------------------

bool Sit_Soc::recharge_classe_courante()
{
    platform::Result<ClasseRelue> r =
        relit_classe(etat().base_annee, profil_.sorte, numero_classe_, tri_par_montant_ != 0);
    if (!r.ok()) {
        signale(r.error());
        return false;
    }
    // Only the rows read are kept; the grid is not redrawn here.
    requete_classe_ = std::move(r.value().eleves);
    return true;
}

void Sit_Soc::actualise_eleve(qint32 eleve, std::optional<Money> somme)
{
    const int ligne = Grid1->rowOfKey(eleve);
    // A pupil not in the grid, such as one from another class, changes nothing.
    if (ligne < 0)
        return;
    // After a deletion the cell is emptied first; a sum it then has shows.
    montre_total_eleve(ligne, somme.value_or(Money()));
    totalise_grille_eleves();
}

void Sit_Soc::actualise_classe()
{
    const int ligne = classe_choisie();
    const LigneClasse* choisie = numero_classe_ == 0 ? nullptr : classe_de(numero_classe_);
    if (ligne < 0 || !choisie)
        return;
    const platform::Result<std::optional<Division>> d = lit_division(etat().base_annee, numero_classe_);
    if (!d.ok()) {
        signale(d.error());
        return;
    }
    // A class not found in the store leaves its row as it was.
    if (!d.value())
        return;
    // The count as "Eff." shows it; the total as stored. The totals line
    // under the grid follows the row, so that it stays the sum of the rows.
    LigneClasse l = *choisie;
    // Only the total is taken from the store; the count stays as the row shows it.
    l.total = profil_.sorte == Sorte::Frais ? d.value()->total_versem : d.value()->total_avance;
    montre_ligne_classe(ligne, l);
    totalise_grille_classes();
}

// ---- Prints -----------------------------------------------------------------

void Sit_Soc::imprime_classe()
{
    // No class chosen: nothing to print.
    if (numero_classe_ == 0)
        return;
    SourceListe source;
    // Advances print one statement, whatever the language box holds.
    if (profil_.sorte == Sorte::Avance)
        source.sorte = ListeClasse::Avances;
    else
        source.sorte = Combo1 && Combo1->currentKey().toInt() == 1 ? ListeClasse::ReglementsArabe
                                                                   : ListeClasse::ReglementsFrancais;
    source.classe = nom_classe(numero_classe_);
    source.num_classe = numero_classe_;
    source.date = Text3->text();
    // The total goes as shown under the grid, text and all.
    source.total = Label1[10]->text();
    // A class with no pupil listed prints its header and no row.
    for (int r = 0; r < Grid1->rows(); ++r) {
        const QVariant eleve = Grid1->key(r);
        // Rows without a key, such as the cleared row of an empty class, are skipped.
        if (eleve.isNull())
            continue;
        LigneEleveListe l;
        for (int c = 0; c < 5; ++c)
            l.cellules[size_t(c)] = Grid1->text(r, c);
        l.nom_latin = nom_latin(eleve.toInt(), 0);
        l.prenom_latin = nom_latin(eleve.toInt(), 1);
        l.Num = eleve.toInt();
        source.lignes.push_back(l);
    }
    (void)imprime_liste_classe(etat().base_annee, source);
}

void Sit_Soc::imprime_moyennes()
{
    SourceMoyennes source;
    source.date = Text3->text();
    // TT(1) to TT(3); a null box, without ligne_totaux, gives an empty total.
    for (size_t k = 0; k < 3; ++k)
        source.totaux[k] = TT[k + 1] ? TT[k + 1]->text() : QString();
    // Every row of the grid, a blank one too.
    for (int r = 0; r < Grid3->rows(); ++r) {
        std::array<QString, 4> cellules;
        for (int c = 0; c < 4; ++c)
            cellules[size_t(c)] = Grid3->text(r, c);
        source.lignes.push_back(cellules);
    }
    (void)imprime_moyennes_classes(source);
}

// ---- Recapitulation and order -----------------------------------------------

void Sit_Soc::recapitule_cycles()
{
    // Cleared first, so a failed read leaves every figure blank.
    for (const LigneRecap& l : lignesRecap)
        Label1[l.valeur]->clear();
    const platform::Result<Recapitulatif> r = recapitulatif(etat().base_annee, profil_.sorte);
    if (!r.ok()) {
        signale(r.error());
        return;
    }
    for (size_t k = 0; k < 3; ++k) {
        // A cycle with no figure stays blank rather than showing zero.
        if (r.value()[k])
            Label1[lignesRecap[k].valeur]->setText(texte_montant(*r.value()[k]));
    }
    Label1[30]->setText(texte_montant_non_nul(total_recapitulatif(r.value())));
}

void Sit_Soc::ouvre_panneau(QFrame* p)
{
    // Each small panel disables the main panel until ferme_panneau.
    SSPanel3->setEnabled(false);
    p->show();
    p->raise();
}

void Sit_Soc::ferme_panneau(QFrame* p)
{
    p->hide();
    SSPanel3->setEnabled(true);
}

void Sit_Soc::montre_recapitulatif()
{
    recapitule_cycles();
    ouvre_panneau(SSPanel4);
}

void Sit_Soc::ferme_recapitulatif()
{
    ferme_panneau(SSPanel4);
}

void Sit_Soc::montre_classement()
{
    ouvre_panneau(SSPanel5);
}

void Sit_Soc::applique_classement()
{
    // The first option, alphabetical, gives 0; the other gives 1, the tri_par_montant_ code for
    // amount order.
    const int ordre = Option1[0]->isChecked() ? 0 : 1;
    // The pupils are read again only when the order changed.
    if (ordre != tri_par_montant_) {
        tri_par_montant_ = ordre;
        // With no pupil listed the order is only kept for the next class chosen.
        if (!Grid1->keys().isEmpty())
            charge_eleves_classe();
    }
    ferme_panneau(SSPanel5);
}

void Sit_Soc::desktopClose()
{
    // Over the payments panel, the desktop's close leaves it as "Quitter"
    // does, marks stored, then the window.
    if (SSPanel1->isVisible()) {
        SSPanel1->quitte();
        // Still shown when the marks could not be stored; the window then stays open too.
        if (SSPanel1->isVisible())
            return;
    }
    unload();
}

void Sit_Soc::signale(const platform::Error& erreur)
{
    // Each read error is shown as a critical box titled with the program's name.
    MsgBox(texte_erreur(erreur), mb::Critical, platform::programName());
}
