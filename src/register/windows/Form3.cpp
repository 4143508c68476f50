/*
 * The batch registration window. At opening, a panel over the tabs asks for the entry date and
 * class. Once accepted, the panel hides and the pupil tab takes one pupil after another. Classes
 * are loaded once into Combo2, List4 and Grid2, with their stored counts in avant_. Each saved
 * pupil is added to Grid1 and counted in nouveaux_ and etat().nombre_saisies. He is also recorded
 * in classe_saisie_, so that deleting him lowers his class's count again. The pictures above Grid1
 * start a new entry, delete the selected pupil or close. The list pictures on the tabs switch to
 * the list view.
 */
#include "register/windows/Form3.h"

#include "data/champs.h"
#include "platform/msgbox.h"
#include "platform/number_text.h"
#include "platform/program_name.h"
#include "platform/seams.h"
#include "platform/windows/colours.h"
#include "platform/windows/combo_box.h"
#include "platform/windows/fonts.h"
#include "platform/windows/grid.h"
#include "platform/windows/input_box.h"
#include "platform/windows/list_box.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/twips.h"
#include "register/inscription.h"
#include "register/windows/ChampsEleve.h"
#include "register/windows/apparence.h"
#include "register/windows/profils.h"
#include "shared/etat.h"
#include "shared/key_filters.h"
#include "shared/messages.h"
#include "shared/windows/entry_boxes.h"

#include <QFrame>
#include <QLabel>
#include <QTabWidget>

using namespace registre;
using platform::MsgBox;
using platform::Str;
namespace mb = platform::mb;

namespace {

struct Colonne {
    // Index into Label2 for the heading. The class table has no Arabic titles, since its headings
    // stay French.
    int label;  // Label2(label) heads the column
    const char* titre;
    const char* titreAr;
    int largeur;
};

// Grid1: the pupils entered since the window opened.
const Colonne colonnesSaisies[6] = {
    {6, "N°", "رقم", 720},          {5, "NOM", "اللـقب", 1550},
    {4, "Prénom", "الإســم", 1540}, {3, "Né(e) le", "تاريخ الميلاد", 1190},
    {2, "Lieu", "الـمكان", 1190},   {0, "Classe", "الـقـسـم", 830},
};
// Grid2: the classes with their counts.
const Colonne colonnesClasses[4] = {
    {7, "Classe", "", 1140}, {8, "Avant", "", 720}, {9, "Nouv.", "", 720}, {10, "Total", "", 720}};

// Grid1's left edge in twips. Its headings start 15 twips further right, past the grid frame.
constexpr int gaucheGrille1 = 7440;
// Top of the headings above Grid1 and of SSTab1. Grid1 itself starts hautEntete lower.
constexpr int hautGrilles = 1080;
constexpr int hautEntete = 285;

const QColor fondFenetre(236, 240, 246);
const QColor fondPanneau(222, 230, 240);
const QColor rougeFonce(150, 0, 0);

struct Bouton {
    // Index shared by the picture Image3(index) and its caption.
    int index;  // Image3(index) with Label5(index)
    const char* legende;
    const char* legendeAr;
    const char* image;
    int gauche;
};

// Left to right above the grid of entered pupils.
const Bouton boutons[3] = {
    {1, "Nouveau", "جـديـد", "nouveau", 8520},
    {3, "Suppression", "حـذف", "supprimer", 10680},
    {2, "Quitter", "مـغـادرة", "fermer", 12840},
};

// A count in a grid cell or a label: the number with its leading blank, or
// nothing below 1.
QString compte(int n)
{
    // compte(0) gives an empty text and compte(3) gives Str(3).
    return n >= 1 ? Str(n) : QString();
}

}  // namespace

Form3::Form3(QWidget* parent) : platform::Form(QStringLiteral("Form3"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(platform::twipsSize(15000, 8400));
    setColours(this, QColor(), fondFenetre);

    construit_haut();
    // SSTab1 must exist before construit_panneau, which copies its geometry to lay the opening
    // panel exactly over it.
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setGeometry(twipsRect(240, hautGrilles, 6960, 7080));
    SSTab1->setFont(police(QStringLiteral("Comic Sans MS"), 9.75, true));
    auto* eleve = new QWidget;
    eleve->setObjectName(QStringLiteral("SSTab1_0"));
    auto* classes = new QWidget;
    classes->setObjectName(QStringLiteral("SSTab1_1"));
    construit_eleve(eleve);
    construit_classes(classes);
    SSTab1->addTab(eleve, u8("Elève"));
    SSTab1->addTab(classes, QStringLiteral("Classes"));
    // Nothing of the tabs answers while the opening panel shows.
    SSTab1->setEnabled(false);
    construit_panneau();

    // Loading.
    setWindowTitle(QStringLiteral(" "));
    platform::centre_fenetre(this);
    SSTab1->setCurrentIndex(0);
    // The count is shared through etat(). Grid1's row numbering, the totals and the delete picture
    // all rely on it starting from zero.
    etat().nombre_saisies = 0;
    // Needs both grids, which construit_haut and construit_classes created.
    prepare_grilles();
    fiche_->vide_identite();
    charge_classes();
    const QString aujourdhui = platform::today().toString(QStringLiteral("dd/MM/yyyy"));
    // Today's date goes to both boxes. Accepting the panel then overwrites the pupil's entry date
    // with the panel's date.
    fiche_->boite(Champ::Entree)->setText(aujourdhui);
    Text3->setText(aujourdhui);
    // With no pupil entered yet, nouvelle_saisie leaves the focus alone, so Text3 can take it
    // below.
    nouvelle_saisie();
    // Runs last, after every caption it changes exists.
    legendes_arabes();
    Text3->setFocus(Qt::OtherFocusReason);
}

Form3::~Form3() = default;

// ---- Layout -----------------------------------------------------------------

void Form3::construit_haut()
{
    Label3 = new QLabel(QStringLiteral("Nouvelles inscriptions"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(twipsRect(240, 240, 3840, 495));
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setFrameShape(QFrame::Box);
    Label3->setFont(police(QStringLiteral("Comic Sans MS"), 12, true));
    setColours(Label3, rougeFonce, jauneClair);

    auto* survol = new platform::HoverGroup(this);
    // Each caption starts 480 left of its picture and is 1575 wide. Its centre, at gauche + 307.5,
    // falls on the centre of the 615-wide picture.
    for (const Bouton& b : boutons) {
        PictureButton* image = platform::makePictureButton(QStringLiteral("Image3_%1").arg(b.index), u8(b.image),
                                                           twipsRect(b.gauche, 60, 615, 615), this);
        QLabel* legende = image->addCaption(QStringLiteral("Label5_%1").arg(b.index), u8(b.legende));
        legende->setGeometry(twipsRect(b.gauche - 480, 690, 1575, 330));
        legende->setAlignment(Qt::AlignCenter);
        legende->setFont(police(QStringLiteral("Comic Sans MS"), 9.75, true));
        legende->setCursor(Qt::PointingHandCursor);
        image->setHighlightColours(jauneClair, rougeFonce);
        // Over the picture only its caption lights; over the caption, both.
        image->setHoverBorder(false);
        // With the border off on hover, the picture's border lights only when the pointer is on
        // its caption.
        connect(image, &PictureButton::hovered, image, [image](bool surLegende) {
            if (surLegende)
                image->setBorder(true);
        });
        survol->add(image);
        Image3[size_t(b.index)] = image;
    }
    // Image3(1) starts a new entry, Image3(2) closes and Image3(3) deletes, whatever their
    // left-to-right order.
    connect(Image3[1], &PictureButton::clicked, this, &Form3::nouvelle_saisie);
    connect(Image3[2], &PictureButton::clicked, this, [this] { unload(); });
    connect(Image3[3], &PictureButton::clicked, this, &Form3::supprime_saisie);

    // The headings follow the column widths left to right: N° at 7455, NOM at 8175, and so on.
    int gauche = gaucheGrille1 + 15;
    for (const Colonne& c : colonnesSaisies) {
        Label2[size_t(c.label)] =
            platform::makeHeading(QStringLiteral("Label2_%1").arg(c.label), u8(c.titre), this,
                                  twipsRect(gauche, hautGrilles, c.largeur, hautEntete));
        gauche += c.largeur;
    }
    Grid1 = new platform::Grid(QStringLiteral("Grid1"), this);
    // The columns add up to 7020 twips. The extra 300 leaves room for the vertical bar, which is
    // always on.
    Grid1->setGeometry(twipsRect(gaucheGrille1, hautGrilles + hautEntete, 7320, 6795));
    // Our fonts are wider than the old ones: names of 20 letters still fit the columns.
    Grid1->setFont(police(QStringLiteral("MS Sans Serif"), 8.25, false));
    Grid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Grid1->setCols(6);
    Grid1->setRowHeightTwips(300);
    // One empty row stays until the first pupil is stored.
    Grid1->setRows(1);
}

void Form3::construit_panneau()
{
    SSPanel1 = new QFrame(this);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    // Same place as SSTab1. Raising the panel at the end of construit_panneau hides the tabs under
    // it.
    SSPanel1->setGeometry(SSTab1->geometry());
    SSPanel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    SSPanel1->setLineWidth(3);
    setColours(SSPanel1, QColor(), fondPanneau);

    Label1[11] = makeCaption(QStringLiteral("Label1_11"), QStringLiteral("Nouvelles inscriptions"), SSPanel1,
                             twipsRect(480, 480, 6000, 495), Qt::AlignCenter);
    QFont titre = police(QStringLiteral("Comic Sans MS"), 12, true);
    titre.setUnderline(true);
    Label1[11]->setFont(titre);
    setColours(Label1[11], rougeFonce);

    Label1[7] = makeCaption(QStringLiteral("Label1_7"), QStringLiteral("  Date  d'entrée"), SSPanel1,
                            twipsRect(480, 1440, 2640, 420));
    Text3 =
        registre::boite(QStringLiteral("Text3"), SSPanel1, twipsRect(3240, 1440, 1920, 420), 0, Qt::AlignCenter);
    Text3->setFont(police(QStringLiteral("MS Sans Serif"), 12, true));
    makeDateBox(Text3);
    // Ten characters, the length of dd/MM/yyyy.
    limitTyping(Text3, 10);
    // The batch's date is only emptied when it is impossible; the focus may leave.
    Text3->setLeaveHook([this] {
        // An empty box is left as it is. The hook always returns true, so the focus always leaves.
        if (!Text3->text().trimmed().isEmpty() && CTRL_Date(Text3->text()) == 1)
            Text3->clear();
        return true;
    });

    Label1[8] = makeCaption(QStringLiteral("Label1_8"), QStringLiteral("Dans la Classe ..."), SSPanel1,
                            twipsRect(480, 2160, 2640, 375));
    // Picking a class here follows into Combo2, and a double-click accepts like the start picture.
    List4 = new platform::ListBox(QStringLiteral("List4"), SSPanel1);
    List4->setGeometry(twipsRect(3240, 2160, 1920, 4080));
    List4->setFont(captionFont());
    connect(List4, &platform::ListBox::rowChosen, this, &Form3::choisit_classe_panneau);
    connect(List4, &platform::ListBox::dblClick, this, &Form3::accepte_panneau);

    auto* survol = new platform::HoverGroup(SSPanel1);
    Image4[0] = platform::makePictureButton(QStringLiteral("Image4_0"), QStringLiteral("commencer"),
                                            twipsRect(840, 3360, 735, 735), SSPanel1,
                                            QStringLiteral("Commencer les inscriptions"));
    Image4[1] = platform::makePictureButton(QStringLiteral("Image4_1"), QStringLiteral("fermer"),
                                            twipsRect(1920, 3360, 735, 735), SSPanel1, QStringLiteral("Quitter"));
    for (PictureButton* b : Image4)
        survol->add(b);
    connect(Image4[0], &PictureButton::clicked, this, &Form3::accepte_panneau);
    connect(Image4[1], &PictureButton::clicked, this, [this] { unload(); });
    SSPanel1->raise();
}

void Form3::construit_eleve(QWidget* page)
{
    // The pupil's fields come from the fiche_inscription profile and are built on the pupil page.
    fiche_ = new ChampsEleve(fiche_inscription(), page);
    Label1[16] = makeCaption(QStringLiteral("Label1_16"), QStringLiteral("En classe de ..."), page,
                             twipsRect(120, 1200, 1920, 375), Qt::AlignRight | Qt::AlignVCenter);
    Combo2 = new platform::ComboBox(QStringLiteral("Combo2"), page);
    Combo2->setGeometry(twipsRect(2160, 1200, 1800, 375));
    Combo2->setFont(captionFont());
    // Choosing a class in Combo2 moves Grid2's selection to that class.
    connect(Combo2, &platform::ComboBox::chosen, this, &Form3::classe_choisie);

    auto* survol = new platform::HoverGroup(SSTab1);
    survol->watch(page);
    image1[0] =
        platform::makePictureButton(QStringLiteral("image1_0"), QStringLiteral("enregistrer"),
                                    twipsRect(4200, 1080, 615, 615), page, QStringLiteral("Enregistrer l'élève"));
    image1[1] = platform::makePictureButton(QStringLiteral("image1_1"), QStringLiteral("liste"),
                                            twipsRect(6000, 120, 615, 615), page, QStringLiteral("Élèves saisis"));
    connect(image1[0], &PictureButton::clicked, this, &Form3::valide_eleve);
    connect(image1[1], &PictureButton::clicked, this, &Form3::affiche_liste);
    survol->add(image1[0]);
    survol->add(image1[1]);
    // The fields' own copy picture shares the same hover lighting.
    survol->add(fiche_->copie());

    // The class is chosen between the entry date and the names.
    const auto b = [this](Champ c) { return fiche_->boite(c); };
    // The tab order puts the class between the entry date and the names, the order in which the
    // fields are filled.
    QWidget* ordre[] = {b(Champ::Numero),    b(Champ::Entree),    Combo2,
                        b(Champ::Nom),       b(Champ::Prenom),    b(Champ::Lieu),
                        b(Champ::Naissance), b(Champ::Telephone), b(Champ::ANom),
                        b(Champ::APrenom),   b(Champ::ALieu)};
    for (std::size_t i = 1; i < std::size(ordre); ++i)
        setTabOrder(ordre[i - 1], ordre[i]);
}

void Form3::construit_classes(QWidget* page)
{
    constexpr int gauche = 1200;
    int x = gauche + 15;
    for (const Colonne& c : colonnesClasses) {
        Label2[size_t(c.label)] = platform::makeHeading(QStringLiteral("Label2_%1").arg(c.label), u8(c.titre),
                                                        page, twipsRect(x, 360, c.largeur, hautEntete));
        x += c.largeur;
    }
    Grid2 = new platform::Grid(QStringLiteral("Grid2"), page);
    // The four columns make 3300 twips; the extra 300 is for the vertical bar.
    Grid2->setGeometry(twipsRect(gauche, 360 + hautEntete, 3300 + 300, 4800));
    Grid2->setFont(captionFont());
    Grid2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grid2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Grid2->setCols(4);
    Grid2->setRowHeightTwips(300);
    Grid2->setRows(1);
    // The class highlighted is the class of the pupil typed, however its row moved.
    connect(Grid2, &platform::Grid::rowChanged, this, [this] {
        // The key comparison stops an echo. A row set from Combo2 already matches Combo2's key, so
        // Combo2 is not set again.
        if (const QVariant classe = Grid2->currentKey(); Combo2->hasKey(classe) && classe != Combo2->currentKey())
            Combo2->setCurrentKey(classe);
    });

    // The totals under "Avant", "Nouv." and "Total".
    x = gauche + 15 + colonnesClasses[0].largeur;
    for (int i = 11; i <= 13; ++i) {
        Label2[size_t(i)] = new QLabel(QStringLiteral(" "), page);
        Label2[size_t(i)]->setObjectName(QStringLiteral("Label2_%1").arg(i));
        // The grid ends at 645 + 4800 = 5445, so the totals sit 60 twips under it.
        Label2[size_t(i)]->setGeometry(twipsRect(x, 360 + hautEntete + 4860, 720, 315));
        Label2[size_t(i)]->setAlignment(Qt::AlignCenter);
        Label2[size_t(i)]->setFrameShape(QFrame::Box);
        Label2[size_t(i)]->setFont(captionFont());
        setColours(Label2[size_t(i)], rougeFonce, jauneClair);
        x += 720;
    }

    image1[2] = platform::makePictureButton(QStringLiteral("image1_2"), QStringLiteral("liste"),
                                            twipsRect(6000, 120, 615, 615), page, QStringLiteral("Élèves saisis"));
    connect(image1[2], &PictureButton::clicked, this, &Form3::affiche_liste);
    auto* survol = new platform::HoverGroup(page);
    survol->add(image1[2]);
}

void Form3::prepare_grilles()
{
    // Column widths come from the tables, and every cell is centred.
    for (int c = 0; c < 6; ++c) {
        Grid1->setColWidth(c, colonnesSaisies[c].largeur);
        Grid1->setColAlignment(c, platform::Grid::Centre);
    }
    for (int c = 0; c < 4; ++c) {
        Grid2->setColWidth(c, colonnesClasses[c].largeur);
        Grid2->setColAlignment(c, platform::Grid::Centre);
    }
}

void Form3::legendes_arabes()
{
    if (etat().langue != 1)
        return;
    // The pupil tab's French captions stay French, as its profile says.
    fiche_->legendes_arabes();
    for (const Bouton& b : boutons) {
        QLabel* legende = Image3[size_t(b.index)]->caption();
        legende->setText(u8(b.legendeAr));
        legende->setFont(police(QStringLiteral("MS Sans Serif"), 12, true));
    }
    // Only Grid1's headings change; Grid2's stay French.
    for (const Colonne& c : colonnesSaisies) {
        Label2[size_t(c.label)]->setText(u8(c.titreAr));
    }
    // One font serves three captions: underlined for the panel title, then without underline for
    // the date and class captions.
    QFont arabe = police(QStringLiteral("MS Sans Serif"), 12, true);
    Label1[11]->setText(u8(" تـسـجـيـل  جـديــد "));
    arabe.setUnderline(true);
    Label1[11]->setFont(arabe);
    arabe.setUnderline(false);
    Label1[7]->setText(u8("تـاريـخ  الـتـسـجـيـل"));
    Label1[8]->setText(u8(" في  الـقـسـم"));
    for (QLabel* l : {Label1[7], Label1[8]})
        l->setFont(arabe);
    SSTab1->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
    SSTab1->setTabText(0, u8("الـتـلـمــيـذ"));
    SSTab1->setTabText(1, u8("الأقــسـام"));
}

// ---- Classes, modes and boxes ------------------------------------------------

void Form3::charge_classes()
{
    // Everything is emptied first, so the combo, list, grid and both maps hold the same classes.
    Combo2->clear();
    List4->clear();
    avant_.clear();
    nouveaux_.clear();
    total_avant_ = 0;
    const platform::Result<std::vector<Division>> lues = classes_inscription();
    if (!lues.ok()) {
        // On failure the lists stay empty and the totals keep their blank texts.
        MsgBox(texte_erreur(lues.error()), mb::Critical, platform::programName());
        return;
    }
    int k = 0;
    for (const Division& d : lues.value()) {
        // The lists show the Latin names, whatever the language.
        Combo2->addItem(d.denom + QStringLiteral("  "), d.Num);
        List4->addItem(QLatin1Char(' ') + d.denom, d.Num);
        if (Grid2->rows() < k + 1)
            Grid2->setRows(k + 1);
        Grid2->setText(k, 0, d.denom);
        // Keying row k by Num lets affiche_comptes and classe_choisie find the class's row.
        Grid2->setKey(k, d.Num);
        avant_[d.Num] = d.Nombre;
        // nouveaux_ holds exactly the loaded classes, starting at 0. Its keys later decide whether
        // a class's count can change.
        nouveaux_[d.Num] = 0;
        affiche_comptes(d.Num);
        total_avant_ += d.Nombre;
        ++k;
    }
    affiche_totaux();
    // When there is any class, the first one is selected in all three lists.
    if (k > 0) {
        Combo2->setCurrentIndex(0);
        List4->setListIndex(0);
        Grid2->setRow(0);
    }
}

void Form3::affiche_comptes(qint32 classe)
{
    // A class with no row in Grid2 changes nothing.
    const int p = Grid2->rowOfKey(classe);
    if (p < 0)
        return;
    const int avant = avant_[classe], nouveaux = nouveaux_[classe];
    // A class with 12 before and none new shows 12, empty and 12. With 2 new it shows 12, 2 and
    // 14.
    Grid2->setText(p, 1, avant > 0 ? Str(avant) : QString());
    Grid2->setText(p, 2, compte(nouveaux));
    Grid2->setText(p, 3, compte(avant + nouveaux));
}

void Form3::affiche_totaux()
{
    // Total before, pupils stored this session, and their sum. With 300 before and 4 stored, the
    // labels read 300, 4 and 304.
    const int saisies = etat().nombre_saisies;
    Label2[11]->setText(total_avant_ > 0 ? Str(total_avant_) : QStringLiteral(" "));
    Label2[12]->setText(compte(saisies));
    Label2[13]->setText(compte(total_avant_ + saisies));
}

void Form3::nouvelle_saisie()
{
    // If no number can be read, the message shows and the number box keeps its previous text.
    const platform::Result<qint32> numero = prochain_numero_inscription();
    if (numero.ok())
        fiche_->boite(Champ::Numero)->setText(QString::number(numero.value()));
    else
        MsgBox(texte_erreur(numero.error()), mb::Critical, platform::programName());
    fiche_->vide_identite();
    affiche_saisie();
    // At opening no pupil has been stored, so the focus stays on the panel's date.
    if (etat().nombre_saisies > 0)
        fiche_->boite(Champ::Nom)->setFocus(Qt::OtherFocusReason);
}

void Form3::affiche_saisie()
{
    SSTab1->show();
    // Entry view: the tab shows, Grid1 takes no clicks, and the three pictures and their captions
    // are hidden.
    Grid1->setEnabled(false);
    for (int i = 1; i <= 3; ++i) {
        Image3[size_t(i)]->hide();
        Image3[size_t(i)]->caption()->hide();
    }
    // While the opening panel still shows, it stays above the tab.
    SSPanel1->raise();
}

void Form3::affiche_liste()
{
    SSTab1->hide();
    Grid1->setEnabled(true);
    for (int i = 1; i <= 3; ++i) {
        // New and Quit always show in the list view. Delete shows only when some pupil has been
        // stored.
        const bool visible = i != 3 || etat().nombre_saisies > 0;
        Image3[size_t(i)]->setVisible(visible);
        Image3[size_t(i)]->caption()->setVisible(visible);
    }
    Grid1->setFocus(Qt::OtherFocusReason);
}

void Form3::accepte_panneau()
{
    const QString date = Text3->text().trimmed();
    // A refused date keeps the panel up, with the focus back on the date.
    if (!date_entree_valide(date)) {
        MsgBox(QStringLiteral(" Date d'ntrée incorrecte "), mb::Information, QStringLiteral(" ATTENTION "));
        Text3->setFocus(Qt::OtherFocusReason);
        return;
    }
    fiche_->boite(Champ::Entree)->setText(date);
    // With no class picked in List4, Combo2 keeps its class.
    if (const QVariant classe = List4->currentKey(); !classe.isNull())
        Combo2->setCurrentKey(classe);
    // Called directly so Grid2 follows the class just chosen.
    classe_choisie(Combo2->currentKey());
    // From here on, the tabs answer and the panel is gone for good.
    SSTab1->setEnabled(true);
    SSPanel1->hide();
    fiche_->boite(Champ::Nom)->setFocus(Qt::OtherFocusReason);
}

void Form3::choisit_classe_panneau()
{
    // A null or unknown key changes nothing.
    if (const QVariant classe = List4->currentKey(); Combo2->hasKey(classe))
        Combo2->setCurrentKey(classe);
}

void Form3::classe_choisie(const QVariant& classe)
{
    if (const int p = Grid2->rowOfKey(classe); p >= 0)
        Grid2->setRow(p);
}

// ---- Save and deletion -------------------------------------------------------

SaisieInscription Form3::saisie_tapee() const
{
    SaisieInscription s = fiche_->saisie_inscription();
    // The class is Combo2's key, or 0 when the combo has no current key.
    s.classe = Combo2->currentKey().toInt();
    return s;
}

void Form3::montre_refus(const RefusSaisie& refus)
{
    if (refus.bip)
        platform::beep();
    MsgBox(refus.texte, refus.style, refus.titre);
    // Only a refused entry date or birth date moves the focus. Other refusals leave it where it
    // was.
    if (refus.focus == BoiteSaisie::Entree)
        fiche_->boite(Champ::Entree)->setFocus(Qt::OtherFocusReason);
    else if (refus.focus == BoiteSaisie::Naissance)
        fiche_->boite(Champ::Naissance)->setFocus(Qt::OtherFocusReason);
}

void Form3::valide_eleve()
{
    SaisieInscription saisie = saisie_tapee();
    if (const std::optional<RefusSaisie> refus = controle_inscription(saisie)) {
        montre_refus(*refus);
        return;
    }
    // After a failure the boxes keep what was typed, for another try.
    if (enregistre_inscription(saisie))
        nouvelle_saisie();
}

bool Form3::enregistre_inscription(const SaisieInscription& saisie)
{
    // Gives the stored pupil's Num. Any failure shows one general message.
    const platform::Result<qint32> num = ::enregistre_inscription(saisie);
    if (!num.ok()) {
        MsgBox(QStringLiteral("Création avortée"), mb::Information, platform::programName());
        return false;
    }
    // The grids show the pupil once he is stored, never before.
    ajoute_ligne_saisie(saisie, num.value(), saisie.classe);
    // Only a loaded class has a count to raise. The session total rises in any case.
    if (nouveaux_.count(saisie.classe)) {
        ++nouveaux_[saisie.classe];
        affiche_comptes(saisie.classe);
    }
    affiche_totaux();
    // The beep marks a pupil stored.
    platform::beep();
    return true;
}

void Form3::ajoute_ligne_saisie(const SaisieInscription& saisie, qint32 num, qint32 classe)
{
    // The count rises first and gives the new row. The third pupil, for example, makes n 3 and
    // fills row 2.
    const int n = ++etat().nombre_saisies;
    if (Grid1->rows() < n)
        Grid1->setRows(n);
    // The class column shows Combo2's text, as listed.
    const QStringList cellules = {saisie.numero, saisie.nom,  saisie.prenom,
                                  saisie.naiss,  saisie.lieu, Combo2->currentText()};
    for (int c = 0; c < 6; ++c)
        Grid1->setText(n - 1, c, cellules.at(c));
    Grid1->setKey(n - 1, num);
    // The pupil's class is kept under his Num, so a later deletion knows which count to lower.
    classe_saisie_[num] = classe;
    Grid1->setRow(n - 1);
}

void Form3::supprime_saisie()
{
    const int r = Grid1->row();
    const QVariant eleve = Grid1->currentKey();
    // Without a selected row, or on the empty row, nothing happens.
    if (r < 0 || eleve.isNull())
        return;
    // The question numbers the row from 1 and names the pupil from Grid1's name columns.
    const QString question = QStringLiteral("Confirmer suppression ligne N°  ") + Str(r + 1) + QLatin1Char('\n') +
                             QStringLiteral("  Elève  ") + Grid1->text(r, 1).trimmed() + QStringLiteral("  ") +
                             Grid1->text(r, 2).trimmed();
    if (MsgBox(question, mb::YesNo | mb::Question, QStringLiteral("Confirmation")) != mb::Yes)
        return;
    const platform::Status s = ::supprime_saisie(eleve.toInt());
    if (!s.ok()) {
        // Nothing was deleted: the grid and the counts stay as they are.
        MsgBox(texte_erreur(s.error()), mb::Critical, platform::programName());
        return;
    }
    const int n = --etat().nombre_saisies;
    // The class is read before the entry is erased.
    const qint32 classe = classe_saisie_[eleve.toInt()];
    classe_saisie_.erase(eleve.toInt());
    // When the last pupil is deleted, the grid is emptied but keeps its row, and the delete
    // picture hides. Otherwise the row goes and the last row is selected. With 3 rows, deleting
    // one leaves n at 2 and selects row 1.
    if (n < 1) {
        Grid1->clearRow();
        Grid1->clearContents();
        Image3[3]->hide();
        Image3[3]->caption()->hide();
    } else {
        Grid1->removeItem(r);
        Grid1->setRow(n - 1);
    }
    // As when saving, only a loaded class's count goes down.
    if (nouveaux_.count(classe)) {
        --nouveaux_[classe];
        affiche_comptes(classe);
    }
    affiche_totaux();
    // The success message is in Arabic whatever the language.
    MsgBox(u8("تـم الـحـذف بـنـجاح"), mb::Information, platform::programName());
}

void Form3::desktopClose()
{
    // The desktop's close unloads at once, as the quit pictures do.
    unload();
}
