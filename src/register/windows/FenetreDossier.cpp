/*
 * Builds and drives the parts shared by the two dossier windows: a fixed-size peach dialog, the
 * top bar of captioned pictures, the main panel SSPanel1 and its hover group, the payment area,
 * the advance labels and the parents' panel. The building methods have an order. construit_panneau
 * comes first, because the others place controls in SSPanel1 or use its hover group.
 * bouton_informations must precede place_informations, which adds Image1[0] to the parents' hover
 * group. montre_eleve dereferences fiche_, infos_ and the advance labels, so all of them must be
 * in place before a pupil is shown.
 */
#include "register/windows/FenetreDossier.h"

#include "register/dossier.h"
#include "register/windows/ChampsEleve.h"
#include "register/windows/InformationsEleve.h"
#include "register/windows/apparence.h"
#include "shared/etat.h"
#include "shared/windows/panneau_versements.h"

#include <QFrame>
#include <QLabel>

using namespace registre;

namespace {

const QColor peche(255, 224, 192);
const QColor fondPanneau(255, 240, 222);
const QColor rougeFonce(128, 0, 0);

}  // namespace

FenetreDossier::FenetreDossier(const QString& nom, QSize taille, QWidget* parent) : platform::Form(nom, parent)
{
    // Only a title bar is kept, with no system buttons, so the window closes only through its own
    // controls.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(platform::twipsSize(taille.width(), taille.height()));
    setColours(this, QColor(), peche);
}

FenetreDossier::~FenetreDossier() = default;

PictureButton* FenetreDossier::bouton_barre(int index, const char* image, const char* aide, const char* legende,
                                            int gauche, int retrait, platform::HoverGroup* survol)
{
    // The picture is 615 twips square, 60 from the top. Its caption spans 1245 twips from
    // `gauche`, 705 down. A retrait of 315 centres the picture over the caption, since 315 + 615 +
    // 315 = 1245.
    PictureButton* b = platform::makePictureButton(QStringLiteral("Image3_%1").arg(index), u8(image),
                                                   twipsRect(gauche + retrait, 60, 615, 615), this, u8(aide));
    QLabel* l = b->addCaption(QStringLiteral("Label4_%1").arg(index), u8(legende));
    l->setGeometry(twipsRect(gauche, 705, 1245, 330));
    l->setAlignment(Qt::AlignCenter);
    l->setCursor(Qt::PointingHandCursor);
    l->setFont(police(QStringLiteral("Comic Sans MS"), 9.75, true));
    b->setHighlightColours(jauneClair, rougeFonce);
    survol->add(b);
    // index must be below 7, the size of Image3. The slot is what ouvre_informations and
    // montre_barre walk.
    Image3[size_t(index)] = b;
    return b;
}

void FenetreDossier::construit_panneau(const QRect& place)
{
    SSPanel1 = new QFrame(this);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    SSPanel1->setGeometry(twipsRect(place));
    SSPanel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    SSPanel1->setLineWidth(2);
    setColours(SSPanel1, QColor(), fondPanneau);
    // The hover group is owned by the panel. Later parts add their pictures to it, so this must
    // run before them.
    survolPrincipal_ = new platform::HoverGroup(SSPanel1);
}

void FenetreDossier::place_versements(const QRect& place, const CrochetsDossier& crochets, ProfilVolet profil)
{
    auto* zone = new QWidget(SSPanel1);
    zone->setObjectName(QStringLiteral("ZoneVersements"));
    zone->setGeometry(twipsRect(place));
    // The program sets the panel the fees build; without one the area stays empty.
    if (const FabriqueVersements& fabrique = panneau_versements())
        versements_ = fabrique(PlaceVersements{zone, this, survolPrincipal_}, crochets, profil);
}

PictureButton* FenetreDossier::bouton_informations(const QRect& image, const QRect& legende,
                                                   Qt::Alignment alignement)
{
    Image1[0] =
        platform::makePictureButton(QStringLiteral("Image1_0"), QStringLiteral("plus_info"), twipsRect(image),
                                    SSPanel1, QStringLiteral("Parents, adresses et observations"));
    QLabel* l = Image1[0]->addCaption(QStringLiteral("Label5"), QStringLiteral("Plus d'info"));
    l->setGeometry(twipsRect(legende));
    l->setAlignment(alignement);
    l->setCursor(Qt::PointingHandCursor);
    l->setFont(police(QStringLiteral("Comic Sans MS"), 9.75, true));
    return Image1[0];
}

void FenetreDossier::construit_avance(const QRect& ligne, Qt::Alignment alignement, const QRect& montant)
{
    // The advance line starts empty; montre_eleve writes it with ligne_avance.
    Label1[10] = makeCaption(QStringLiteral("Label1_10"), QString(), SSPanel1, twipsRect(ligne), alignement);
    Label1[12] = makeCaption(QStringLiteral("Label1_12"), QString(), SSPanel1, twipsRect(montant),
                             Qt::AlignRight | Qt::AlignVCenter);
    Label1[12]->setFrameShape(QFrame::Box);
    setColours(Label1[12], rougeFonce, jauneClair);
}

void FenetreDossier::place_informations(const ProfilInformations& profil)
{
    infos_ = new InformationsEleve(profil, this);
    SSPanel3 = infos_->panneau();
    Image1[1] = infos_->fermeture();
    survolPrincipal_->add(Image1[1]);
    auto* survol = new platform::HoverGroup(SSPanel3);
    // Image1[0] must already exist, so bouton_informations comes first.
    survol->add(Image1[0]);
    survol->add(Image1[1]);
}

void FenetreDossier::charge()
{
    setWindowTitle(QStringLiteral(" "));
    platform::centre_fenetre(this);
    if (etat().annee_ouverte == 0)
        SSPanel1->setEnabled(false);
    if (versements_)
        versements_->prepare_grille_versements();
}

void FenetreDossier::montre_eleve(qint32 num, const FicheEleve& f, int langue)
{
    EtatPartage& e = etat();
    Label3[0]->setText(f.denom);
    Label3[2]->setText(f.a_denom);
    fiche_->montre(f);
    // The shared current pupil is set before the payments load for the same number.
    e.eleve_courant = num;
    if (versements_)
        versements_->charge_versements(num);
    Label1[10]->setText(ligne_avance(e.annee_courante, langue));
    Label1[10]->setFont(captionFont());
    Label1[12]->setText(f.avance);
    infos_->montre(f);
}

void FenetreDossier::ouvre_informations()
{
    SSPanel3->show();
    SSPanel3->raise();
    SSPanel1->setEnabled(false);
    for (PictureButton* b : Image3) {
        if (b) {
            b->hide();
            b->caption()->hide();
        }
    }
}

void FenetreDossier::montre_barre(int premier)
{
    for (int i = 0; i < int(Image3.size()); ++i) {
        if (PictureButton* b = Image3[size_t(i)]) {
            // With premier = 2, Image3[0] and Image3[1] and their captions are hidden and the rest
            // are shown. Empty slots are skipped.
            b->setVisible(i >= premier);
            b->caption()->setVisible(i >= premier);
        }
    }
    // This re-enables the panel that ouvre_informations disabled, but only while a year is open.
    SSPanel1->setEnabled(etat().annee_ouverte != 0);
}
