/*
 * Builds and runs the reinstatement window: a grid of pupils to bring back, two hover-captioned
 * pictures at the top right, and a hidden panel inside a red frame over the grid. Choosing a row
 * fills the panel's labels. The "reinstate" picture or a double click opens the panel and disables
 * the grid. There the user keeps the original registration number or types a new one. A successful
 * reinstatement reloads the list, or closes the window when the last pupil is gone.
 */
#include "movements/windows/Form22B.h"

#include "movements/reintegration.h"
#include "movements/windows/apparence.h"
#include "movements/windows/grille_eleves.h"
#include "platform/msgbox.h"
#include "platform/number_text.h"
#include "platform/program_name.h"
#include "platform/windows/colours.h"
#include "platform/windows/fonts.h"
#include "platform/windows/grid.h"
#include "platform/windows/input_box.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/shape.h"
#include "platform/windows/twips.h"
#include "shared/etat.h"
#include "shared/messages.h"
#include "shared/windows/entry_boxes.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

using namespace mouvements;
using platform::MsgBox;
namespace mb = platform::mb;

namespace {

using habillage::fondFenetre;
const QColor fondPanneau(250, 240, 220);

// Lengths in twips.
constexpr int marge = 240;
constexpr int hautEntetes = 1200;
constexpr int hautGrille = 4800;

// Grid1's columns, from left to right: Label1(label) heads each.
const ColonneGrille colonnes[6] = {{10, "N°", 540},        {9, "Nom", 2100},    {8, "Prénom", 2100},
                                   {11, "Né(e) le", 1200}, {7, "Classe", 1100}, {5, "N° d'inscr", 1080}};

// The pictures at the top right and the words of their hover caption.
struct Image {
    const char* source;
    const char* legende;
    const char* legendeAr;
};
const Image images[2] = {{"reintegrer", " Réintégrer ", " استـرجـاع "}, {"fermer", " Quitter ", " مـغادرة "}};

}  // namespace

Form22B::Form22B(QWidget* parent) : platform::Form(QStringLiteral("Form22B"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setColours(this, QColor(), fondFenetre);
    // The window is as wide as the grid plus a margin on each side, and as tall as the 1200-twip
    // top band, the heading row, the grid and a margin.
    const int largeur = largeur_grille(colonnes) + 2 * marge;
    setFixedSize(platform::twipsSize(largeur, hautEntetes + hautEntete + hautGrille + marge));

    Label3_0 = legende(QStringLiteral("Label3_0"), u8("Réintégration"), twipsRect(marge, 150, 3600, 600), this);
    Label3_0->setAlignment(Qt::AlignCenter);
    Label3_0->setFrameShape(QFrame::Box);
    Label3_0->setFont(police(QStringLiteral("Comic Sans MS"), 15.75, true));
    setColours(Label3_0, rougeFonce, creme);

    auto* survol = new platform::HoverGroup(this);
    for (int i = 0; i < 2; ++i) {
        Image3[size_t(i)] =
            platform::makePictureButton(QStringLiteral("Image3_%1").arg(i), u8(images[i].source),
                                        twipsRect(largeur - marge - 600 - (1 - i) * 840, 120, 600, 600), this);
        survol->add(Image3[size_t(i)]);
        // Each picture's hover shows the caption for its own index. Leaving the group hides the
        // shared caption.
        connect(Image3[size_t(i)], &PictureButton::hovered, this, [this, i] { legendes_survol(i, true); });
    }
    connect(survol, &platform::HoverGroup::cleared, this, [this] { legendes_survol(0, false); });
    connect(Image3[0], &PictureButton::clicked, this, &Form22B::ouvre_panneau);
    connect(Image3[1], &PictureButton::clicked, this, &Form22B::unload);
    // One caption label serves both pictures; legendes_survol moves it under whichever is hovered.
    Label1_0 = legende(QStringLiteral("Label1_0"), QString(), twipsRect(0, 750, 1400, 300), this);
    Label1_0->setAlignment(Qt::AlignCenter);
    Label1_0->setFrameShape(QFrame::Box);
    setColours(Label1_0, rougeFonce, creme);
    Label1_0->setAutoFillBackground(true);
    Label1_0->hide();

    Grid1 = place_grille_eleves(this, QStringLiteral("Grid1"), QStringLiteral("Label1"), colonnes,
                                QPoint(marge, hautEntetes), hautGrille)
                .grille;
    connect(Grid1, &Grid::rowChanged, this, &Form22B::montre_ligne);
    connect(Grid1, &Grid::dblClick, this, &Form22B::ouvre_panneau);

    // The panel is built after the grid because it is centred on the grid's geometry.
    construit_panneau();

    // Loading.
    setWindowTitle(QStringLiteral(" "));
    platform::centre_fenetre(this);
    prepare_grille();
    charge_liste_reintegration();
}

Form22B::~Form22B() = default;

void Form22B::construit_panneau()
{
    // Over the middle of the grid, inside a red frame.
    const QRect grille = Grid1->geometry();
    const QSize taille = platform::twipsSize(5400, 3780);
    // The panel is 5400 × 3780 twips, centred on the grid. Shape1 is 6 pixels larger on every
    // side, so its red border surrounds the panel.
    const QRect place(grille.center() - QPoint(taille.width() / 2, taille.height() / 2), taille);
    Shape1 = new platform::Shape(QStringLiteral("Shape1"), platform::Shape::Rectangle, this, Qt::red, 3);
    Shape1->setGeometry(place.adjusted(-6, -6, 6, 6));
    SSPanel1 = new QFrame(this);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    SSPanel1->setGeometry(place);
    SSPanel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    SSPanel1->setLineWidth(2);
    SSPanel1->setAutoFillBackground(true);
    setColours(SSPanel1, QColor(), fondPanneau);

    QLabel* titre =
        legende(QStringLiteral("Label3_1"), u8("Réintégrer l'élève"), twipsRect(120, 90, 5160, 360), SSPanel1);
    titre->setAlignment(Qt::AlignCenter);
    titre->setFont(police(QStringLiteral("Comic Sans MS"), 12, true));
    setColours(titre, rougeFonce);

    const struct {
        int libelle;
        const char* texte;
        int valeur;
        QLabel** cible;
    } lignes[3] = {{2, "Nom", 6, &Label1_6}, {1, "Prénom", 4, &Label1_4}, {3, "Né(e) le", 12, &Label1_12}};
    int y = 600;
    for (const auto& l : lignes) {
        legende(QStringLiteral("Label1_%1").arg(l.libelle), u8(l.texte), twipsRect(240, y, 1200, 315), SSPanel1);
        QLabel* valeur =
            legende(QStringLiteral("Label1_%1").arg(l.valeur), QString(), twipsRect(1500, y, 3600, 315), SSPanel1);
        valeur->setFrameShape(QFrame::Panel);
        valeur->setFrameShadow(QFrame::Sunken);
        valeur->setAutoFillBackground(true);
        setColours(valeur, Qt::black, Qt::white);
        *l.cible = valeur;
        y += 405;
    }

    SSFrame1_0 = new QGroupBox(u8("N° d'inscription"), SSPanel1);
    SSFrame1_0->setObjectName(QStringLiteral("SSFrame1_0"));
    SSFrame1_0->setGeometry(twipsRect(240, 1860, 4920, 1080));
    SSFrame1_0->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
    // The group makes the two options exclusive, with ids 0 (original number) and 1 (new number).
    auto* groupe = new QButtonGroup(this);
    const char* options[2] = {"D'origine", "Nouveau"};
    for (int i = 0; i < 2; ++i) {
        SSOption1[size_t(i)] = new QRadioButton(u8(options[i]), SSFrame1_0);
        SSOption1[size_t(i)]->setObjectName(QStringLiteral("SSOption1_%1").arg(i));
        SSOption1[size_t(i)]->setGeometry(twipsRect(240, 300 + i * 390, 1500, 330));
        groupe->addButton(SSOption1[size_t(i)], i);
        connect(SSOption1[size_t(i)], &QRadioButton::clicked, this, &Form22B::choix_numero);
    }
    // Label1_14 shows the original registration number, taken from the grid's last column. Text1
    // takes a new number of at most 5 digits.
    Label1_14 = legende(QStringLiteral("Label1_14"), QString(), twipsRect(1860, 300, 1500, 330), SSFrame1_0);
    Text1 = new platform::InputBox(QStringLiteral("Text1"), SSFrame1_0);
    Text1->setGeometry(twipsRect(1860, 660, 1500, 360));
    Text1->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
    makeDigitBox(Text1);
    limitTyping(Text1, 5);

    const char* actions[2] = {"valider", "annuler"};
    const char* aides[2] = {"Réintégrer", "Annuler"};
    auto* survol = new platform::HoverGroup(SSPanel1);
    for (int i = 0; i < 2; ++i) {
        Image1[size_t(i)] =
            platform::makePictureButton(QStringLiteral("Image1_%1").arg(i), u8(actions[i]),
                                        twipsRect(1800 + i * 1200, 3000, 600, 600), SSPanel1, u8(aides[i]));
        survol->add(Image1[size_t(i)]);
    }
    // The number is checked before anything is written; a missing new number stops here with its
    // box.
    connect(Image1[0], &PictureButton::clicked, this, [this] {
        if (CTRL_Numero())
            reintegre_eleve();
    });
    connect(Image1[1], &PictureButton::clicked, this, &Form22B::ferme_panneau);

    // The panel and its frame start hidden until ouvre_panneau.
    SSPanel1->hide();
    Shape1->hide();
}

void Form22B::prepare_grille()
{
    prepare_colonnes(Grid1, colonnes);
}

void Form22B::legendes_survol(int image, bool montre)
{
    if (!montre) {
        Label1_0->hide();
        return;
    }
    // The caption's language follows etat().langue, read at each hover.
    Label1_0->setText(u8(etat().langue == 1 ? images[image].legendeAr : images[image].legende));
    // Under the pictures, its left edge a little left of the picture's.
    const QRect place = Image3[size_t(image)]->geometry();
    Label1_0->move(place.x() - twipsToPixels(240), place.bottom() + 1 + twipsToPixels(30));
    // A caption that would pass the right edge is pulled back to end 2 pixels inside the window.
    if (Label1_0->geometry().right() >= width())
        Label1_0->move(width() - Label1_0->width() - 2, Label1_0->y());
    Label1_0->show();
    // Raised so the caption draws over the grid and the other controls.
    Label1_0->raise();
}

void Form22B::charge_liste_reintegration()
{
    // The grid is emptied first, so after a failed query it stays empty and numero_propose_ keeps
    // its previous value.
    vide_grille(Grid1, 6);
    const platform::Result<ListeReintegration> liste = liste_reintegration(etat().base_annee);
    if (!liste.ok()) {
        MsgBox(texte_erreur(liste.error()), mb::Critical, platform::programName());
        return;
    }
    // The proposed new number is kept for montre_ligne, which puts it in Text1 on each row change.
    numero_propose_ = liste.value().numero_propose;
    remplit_grille(Grid1, liste.value().lignes, 6);
    // Shows the current row at once. On an empty list there is no row and the labels keep their
    // text.
    montre_ligne();
}

int Form22B::ligne_courante() const
{
    return Grid1->currentKey().isNull() ? -1 : Grid1->row();
}

QList<qint32> Form22B::cles() const
{
    return platform::keysAs<qint32>(Grid1->keys());
}

void Form22B::montre_ligne()
{
    const int ligne = ligne_courante();
    if (ligne < 0)
        return;
    // Grid columns 1, 2, 3 and 5 hold the last name, the first name, the birth date and the
    // registration number, in the order of colonnes.
    Label1_6->setText(Grid1->text(ligne, 1));
    Label1_4->setText(Grid1->text(ligne, 2));
    Label1_12->setText(Grid1->text(ligne, 3));
    Label1_14->setText(Grid1->text(ligne, 5));
    // Text1 is reset to the proposed number whenever the row changes, discarding anything typed
    // for the previous pupil.
    Text1->setText(platform::Str(numero_propose_));
}

void Form22B::ouvre_panneau()
{
    if (ligne_courante() < 0)
        return;
    // Each opening starts with the original number chosen, and choix_numero hides Text1. The grid
    // is disabled so the row cannot change while the panel is open.
    SSOption1[0]->setChecked(true);
    choix_numero();
    Image3[0]->hide();
    Grid1->setEnabled(false);
    Shape1->show();
    SSPanel1->show();
    SSPanel1->raise();
}

void Form22B::ferme_panneau()
{
    // Undoes ouvre_panneau.
    Image3[0]->show();
    Grid1->setEnabled(true);
    SSPanel1->hide();
    Shape1->hide();
}

void Form22B::choix_numero()
{
    // Text1 is shown only while "new number" is chosen.
    Text1->setVisible(SSOption1[1]->isChecked());
}

bool Form22B::CTRL_Numero()
{
    // A blank or all-space entry counts as missing, but only when a new number is chosen.
    if (SSOption1[1]->isChecked() && Text1->text().trimmed().isEmpty()) {
        numero_omis().montre();
        return false;
    }
    return true;
}

void Form22B::reintegre_eleve()
{
    const int ligne = ligne_courante();
    if (ligne < 0)
        return;
    std::optional<qint32> nouveau;
    if (SSOption1[1]->isChecked())
        nouveau = qint32(platform::Val(Text1->text()));
    const IssueReintegration issue = reintegre(etat().base_annee, Grid1->currentKey().toInt(), nouveau);
    // The result's box is shown whether or not the reinstatement happened. Only a success goes on
    // to reload.
    issue.boite.montre();
    if (!issue.fait)
        return;
    // Fewer than 2 keys before the reload means the reinstated pupil was the last row, so the
    // window closes instead of showing an empty list.
    if (Grid1->keys().size() < 2) {
        unload();
        return;
    }
    // The list reloads first, then the panel closes and the grid becomes usable again.
    charge_liste_reintegration();
    ferme_panneau();
}

void Form22B::desktopClose()
{
    unload();
}
