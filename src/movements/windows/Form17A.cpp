#include "movements/windows/Form17A.h"

#include "movements/transfert.h"
#include "movements/windows/Fleche.h"
#include "movements/windows/PanneauSelection.h"
#include "platform/msgbox.h"
#include "platform/program_name.h"
#include "platform/windows/colours.h"
#include "platform/windows/fonts.h"
#include "platform/windows/list_box.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/twips.h"
#include "shared/etat.h"
#include "shared/windows/Form23.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

using platform::MsgBox;
using platform::police;
using platform::setColours;
using platform::twipsRect;
namespace mb = platform::mb;

namespace {

// The old colours are BGR: &H00C0FFFF& light yellow, &H000080FF& orange.
const QColor jauneClair(0xFF, 0xFF, 0xC0);
const QColor orange(0xFF, 0x80, 0x00);
const QColor orangeClair(255, 224, 192);
const QColor rougeFonce(128, 0, 0);
const QColor bleuEntete(40, 70, 120);

// Layout, in twips.
constexpr int marge = 120;
constexpr int largeurListe = 1500;
constexpr int ecart = 90;
constexpr int hautPanneau = 1560;
constexpr int hautFleche = 900;

}  // namespace

Form17A::Form17A(QWidget* parent) : platform::Form(QStringLiteral("Form17A"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setColours(this, QColor(), orangeClair);

    const int gauchePanneau = marge + largeurListe + ecart;
    panneau_ = new PanneauSelection(profil_transfert(), std::make_unique<SourceAnnee>(false), this);
    panneau_->move(platform::twipsPoint(gauchePanneau, hautPanneau));
    const QRect grilles = panneau_->place_grille_choisis().united(panneau_->place_grille_restants());
    const QRect liste = panneau_->place_liste().translated(panneau_->pos());
    const int largeur = platform::twipsToPixels(gauchePanneau + marge) + panneau_->width();
    const int basPanneau = panneau_->y() + panneau_->height();

    // The title over its shadow, and the quit picture at the top right.
    Label3_3 = new QLabel(this);
    Label3_3->setObjectName(QStringLiteral("Label3_3"));
    Label1 = new QLabel(QStringLiteral("Passages"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(police(QStringLiteral("Comic Sans MS"), 18, true));
    const QRect titre(largeur / 2 - platform::twipsToPixels(1800), platform::twipsToPixels(150),
                      platform::twipsToPixels(3600), platform::twipsToPixels(600));
    Label1->setGeometry(titre);
    Label3_3->setGeometry(titre.translated(platform::twipsToPixels(75), platform::twipsToPixels(75)));
    setColours(Label1, rougeFonce, Qt::white);
    setColours(Label3_3, QColor(), QColor(64, 64, 64));
    Label1->raise();
    Image1 = platform::makePictureButton(
        QStringLiteral("Image1"), QStringLiteral("fermer"),
        QRect(largeur - platform::twipsToPixels(marge + 600), platform::twipsToPixels(150),
              platform::twipsToPixels(600), platform::twipsToPixels(600)),
        this, QStringLiteral("Quitter"));
    connect(Image1, &platform::PictureButton::clicked, this, &Form17A::unload);
    auto* survol = new platform::HoverGroup(this);
    survol->add(Image1);

    // The destination list at the left edge of the panel, level with the origin list.
    Label3_1 = new QLabel(QStringLiteral("Vers"), this);
    Label3_1->setObjectName(QStringLiteral("Label3_1"));
    Label3_1->setGeometry(twipsRect(marge, hautPanneau, largeurListe, 285));
    Label3_1->setAlignment(Qt::AlignCenter);
    Label3_1->setFrameShape(QFrame::Box);
    Label3_1->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
    setColours(Label3_1, rougeFonce, QColor(255, 255, 225));
    combo1 = new platform::ListBox(QStringLiteral("combo1"), this);
    combo1->setGeometry(QRect(platform::twipsToPixels(marge), liste.y(), liste.width(), liste.height()));
    combo1->setFont(panneau_->liste_origine()->font());
    connect(combo1, &platform::ListBox::click, this, &Form17A::clic_destination);

    // The arrow, from above the origin list to above the destination list.
    const int depart = liste.center().x();
    const int arrivee = combo1->geometry().center().x();
    new Fleche(QStringLiteral("Fleche"),
               QRect(arrivee - 10, platform::twipsToPixels(hautFleche), depart - arrivee + 20,
                     panneau_->y() - platform::twipsToPixels(hautFleche) - 2),
               this);

    // The action under the grids, on a panel whose colour says whether it is ready.
    SSPanel2 = new QFrame(this);
    SSPanel2->setObjectName(QStringLiteral("SSPanel2"));
    SSPanel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    SSPanel2->setLineWidth(2);
    SSPanel2->setGeometry(QRect(panneau_->x() + grilles.x(), basPanneau + platform::twipsToPixels(150),
                                grilles.width(), platform::twipsToPixels(780)));
    Avance3 = new QPushButton(QStringLiteral("Procéder au transfert"), SSPanel2);
    Avance3->setObjectName(QStringLiteral("Avance_3"));
    Avance3->setAutoDefault(false);
    Avance3->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
    const QSize bouton = platform::twipsSize(3600, 480);
    Avance3->setGeometry(QRect(
        QPoint((SSPanel2->width() - bouton.width()) / 2, (SSPanel2->height() - bouton.height()) / 2), bouton));
    connect(Avance3, &QPushButton::clicked, this, &Form17A::procede);
    setFixedSize(largeur, SSPanel2->geometry().bottom() + 1 + platform::twipsToPixels(150));

    panneau_->definit_regle_action([this] { regle_action(); });

    // Loading, in the old order.
    setWindowTitle(QStringLiteral(" "));
    platform::centre_fenetre(this);
    panneau_->prepare_grilles();
    if (etat().langue == 1)
        legendes_arabes();
    if (panneau_->charge_liste_classes()) {
        for (const ClasseSource& c : panneau_->classes())
            combo1->addItem(c.nom);
        combo1->setLayoutDirection(panneau_->liste_origine()->layoutDirection());
    }
    Avance3->setEnabled(false);
    setColours(SSPanel2, QColor(), jauneClair);
}

Form17A::~Form17A() = default;

void Form17A::legendes_arabes()
{
    Label1->setText(QString::fromUtf8("الإنــتــقـال"));
    platform::ajuste_police(Label1, police(QStringLiteral("Arabic Transparent"), 18, true));
    Label3_1->setText(QString::fromUtf8("القسم المقصود"));
    platform::ajuste_police(Label3_1, Label3_1->font());
    Avance3->setText(QString::fromUtf8("الـشـروع في الإنـتـقال"));
    panneau_->legendes_arabes();
}

void Form17A::clic_destination()
{
    const int i = combo1->listIndex();
    classe_destination_ =
        i >= 0 && size_t(i) < panneau_->classes().size() ? panneau_->classes()[size_t(i)].num : 0;
    regle_action();
}

void Form17A::regle_action()
{
    const bool pret = panneau_->nombre_choisis() > 0 && combo1->listIndex() >= 0;
    Avance3->setEnabled(pret);
    setColours(SSPanel2, QColor(), pret ? orange : jauneClair);
}

void Form17A::procede()
{
    const int destination = combo1->listIndex();
    if (const std::optional<QString> refus = refus_transfert(
            destination >= 0, panneau_->index_origine() == destination, panneau_->nombre_choisis())) {
        MsgBox(*refus, mb::Exclamation, QStringLiteral("ATTENTION"));
        return;
    }
    if (confirme(texte_transfert(panneau_->nombre_choisis(), panneau_->nom_origine(), combo1->listText())) != 1)
        return;
    transfere();
}

void Form17A::transfere()
{
    if (!transfere_eleves(etat().base_annee, panneau_->cles_choisies(), classe_destination_).ok()) {
        // Rolled back: the window keeps the choice, for another try or to leave.
        MsgBox(transfert_annule(), mb::Critical, platform::programName());
        return;
    }
    MsgBox(transfert_effectue(), mb::Information, platform::programName());
    // The first class as origin, with its pupils, and as destination.
    panneau_->choisit_origine(0);
    combo1->setListIndex(0);
}

void Form17A::desktopClose()
{
    unload();
}
