/*
 * Base window for moving pupils between classes. It lays out a title, a destination list, an arrow
 * and an action button around a PanneauSelection handed to it through place_panneau. Order of
 * calls matters: place_panneau must come first, since largeur and every construit_ method read
 * panneau_; then construit_titre, then construit_bas, which builds the destination list before the
 * arrow because the arrow aims at combo1's centre. regle_action enables the action button, and
 * turns its panel orange, only when pupils are chosen and the current destination entry has a key.
 */
#include "movements/windows/FenetrePassage.h"

#include "movements/windows/Fleche.h"
#include "movements/windows/PanneauSelection.h"
#include "movements/windows/apparence.h"
#include "platform/windows/list_box.h"
#include "platform/windows/picture_button.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

using namespace mouvements;

namespace {

// The old colours are BGR: &H00C0FFFF& light yellow, &H000080FF& orange.
const QColor jauneClair(0xFF, 0xFF, 0xC0);
const QColor orange(0xFF, 0x80, 0x00);

// Layout, in twips.
constexpr int marge = 120;
constexpr int largeurListe = 1500;
constexpr int ecart = 90;

}  // namespace

FenetrePassage::FenetrePassage(const QString& nom, const QColor& fond, QWidget* parent)
    : platform::Form(nom, parent)
{
    // A title bar without the system buttons; closing from the desktop goes through desktopClose.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setColours(this, QColor(), fond);
}

FenetrePassage::~FenetrePassage() = default;

int FenetrePassage::largeur() const
{
    // The margins, destination column and gap come to 120 + 1500 + 90 + 120 = 1830 twips,
    // converted to pixels before the panel's width in pixels is added.
    return twipsToPixels(marge + largeurListe + ecart + marge) + panneau_->width();
}

void FenetrePassage::place_panneau(PanneauSelection* panneau, int haut)
{
    panneau_ = panneau;
    hautPanneau_ = haut;
    // The panel starts 1710 twips from the left edge, just right of the destination column and its
    // gap.
    panneau_->move(platform::twipsPoint(marge + largeurListe + ecart, haut));
}

void FenetrePassage::construit_titre(const QString& texte, int largeurTitre)
{
    // Over its shadow, and the quit picture at the top right.
    Label3_3 = new QLabel(this);
    Label3_3->setObjectName(QStringLiteral("Label3_3"));
    Label1 = new QLabel(texte, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(police(QStringLiteral("Comic Sans MS"), 18, true));
    // Centred on the window: for a title 4000 twips wide, its left edge is the window's middle
    // minus 2000 twips. The shadow copy sits 75 twips lower and to the right.
    const QRect titre(largeur() / 2 - twipsToPixels(largeurTitre / 2), twipsToPixels(150),
                      twipsToPixels(largeurTitre), twipsToPixels(600));
    Label1->setGeometry(titre);
    Label3_3->setGeometry(titre.translated(twipsToPixels(75), twipsToPixels(75)));
    setColours(Label1, rougeFonce, Qt::white);
    setColours(Label3_3, QColor(), QColor(64, 64, 64));
    Label1->raise();
    Image1 = platform::makePictureButton(
        QStringLiteral("Image1"), QStringLiteral("fermer"),
        QRect(largeur() - twipsToPixels(marge + 600), twipsToPixels(150), twipsToPixels(600), twipsToPixels(600)),
        this, QStringLiteral("Quitter"));
    // The quit picture closes the window the same way desktopClose does.
    connect(Image1, &platform::PictureButton::clicked, this, &FenetrePassage::unload);
    auto* survol = new platform::HoverGroup(this);
    survol->add(Image1);
}

void FenetrePassage::construit_destination()
{
    // At the left edge of the panel, level with the origin list.
    const QRect liste = panneau_->place_liste().translated(panneau_->pos());
    Label3_1 = new QLabel(QStringLiteral("Vers"), this);
    Label3_1->setObjectName(QStringLiteral("Label3_1"));
    Label3_1->setGeometry(twipsRect(marge, hautPanneau_, largeurListe, 285));
    Label3_1->setAlignment(Qt::AlignCenter);
    Label3_1->setFrameShape(QFrame::Box);
    Label3_1->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
    setColours(Label3_1, rougeFonce, creme);
    combo1 = new platform::ListBox(QStringLiteral("combo1"), this);
    combo1->setGeometry(QRect(twipsToPixels(marge), liste.y(), liste.width(), liste.height()));
    combo1->setFont(panneau_->liste_origine()->font());
    connect(combo1, &platform::ListBox::rowChosen, this, &FenetrePassage::clic_destination);
}

void FenetrePassage::construit_fleche(int haut, bool pointillee)
{
    // From above the origin list to above the destination list.
    const int depart = panneau_->place_liste().translated(panneau_->pos()).center().x();
    const int arrivee = combo1->geometry().center().x();
    // The width depart - arrivee + 20 leaves 10 pixels on either side of the two centres. The
    // panel lies right of combo1, so depart is the larger. The height stops 2 pixels above the
    // panel's top.
    new Fleche(
        QStringLiteral("Fleche"),
        QRect(arrivee - 10, twipsToPixels(haut), depart - arrivee + 20, panneau_->y() - twipsToPixels(haut) - 2),
        this, pointillee);
}

void FenetrePassage::construit_action(const QString& texte)
{
    // The action panel spans both grids together and sits 150 twips below the selection panel.
    const QRect grilles = panneau_->place_grille_choisis().united(panneau_->place_grille_restants());
    SSPanel2 = new QFrame(this);
    SSPanel2->setObjectName(QStringLiteral("SSPanel2"));
    SSPanel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    SSPanel2->setLineWidth(2);
    SSPanel2->setGeometry(QRect(panneau_->x() + grilles.x(),
                                panneau_->y() + panneau_->height() + twipsToPixels(150), grilles.width(),
                                twipsToPixels(780)));
    Avance3 = new QPushButton(texte, SSPanel2);
    Avance3->setObjectName(QStringLiteral("Avance_3"));
    Avance3->setAutoDefault(false);
    Avance3->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
    const QSize bouton = platform::twipsSize(3600, 480);
    Avance3->setGeometry(QRect(
        QPoint((SSPanel2->width() - bouton.width()) / 2, (SSPanel2->height() - bouton.height()) / 2), bouton));
    connect(Avance3, &QPushButton::clicked, this, [this] { procede(); });
    // The window's height ends 150 twips below the action panel, so this must be built after the
    // other parts.
    setFixedSize(largeur(), SSPanel2->geometry().bottom() + 1 + twipsToPixels(150));
    // Gives the panel a callback, so its own changes re-run the same rule the destination click
    // uses.
    panneau_->definit_regle_action([this] { regle_action(); });
}

void FenetrePassage::construit_bas(int hautFleche, bool pointillee, const QString& action)
{
    construit_destination();
    construit_fleche(hautFleche, pointillee);
    construit_action(action);
    setWindowTitle(QStringLiteral(" "));
    platform::centre_fenetre(this);
    panneau_->prepare_grilles();
}

void FenetrePassage::clic_destination()
{
    // The entry's class, which it carries: no list kept beside the entries.
    classe_destination_ = combo1->currentKey().toInt();
    regle_action();
}

void FenetrePassage::regle_action()
{
    const bool pret = panneau_->nombre_choisis() > 0 && !combo1->currentKey().isNull();
    Avance3->setEnabled(pret);
    setColours(SSPanel2, QColor(), pret ? orange : jauneClair);
}

void FenetrePassage::attend_choix()
{
    // Disables the action whatever is chosen, until regle_action runs again.
    Avance3->setEnabled(false);
    setColours(SSPanel2, QColor(), jauneClair);
}

void FenetrePassage::recommence()
{
    // Puts both the origin and destination lists back on their first entry.
    panneau_->choisit_origine(0);
    combo1->setListIndex(0);
}

void FenetrePassage::desktopClose()
{
    unload();
}
