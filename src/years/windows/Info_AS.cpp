/*
 * Builds a fixed-size information dialog: a raised panel covering the form, a red underlined
 * heading over a grey copy of itself, eight lines of body text, and two year labels taken from the
 * shared state (texte3, texte4). The year labels and the close picture sit in one hover group.
 * Clicking the picture and closing from the desktop both end in unload().
 */
#include "years/windows/Info_AS.h"

#include "platform/windows/colours.h"
#include "platform/windows/fonts.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/twips.h"
#include "shared/etat.h"

#include <QFrame>
#include <QLabel>

using platform::police;
using platform::twipsRect;

namespace {

// The one red used by the heading and by both year labels.
const QColor rouge(192, 0, 0);

}  // namespace

Info_AS::Info_AS(QWidget* parent) : platform::Form(QStringLiteral("Info_AS"), parent)
{
    setWindowTitle(QStringLiteral("Information"));
    // Customize with only the title hint keeps a title bar but shows no close, minimise or
    // maximise buttons on it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(platform::twipsSize(6600, 4500));
    const EtatPartage& e = etat();

    SSPanel1 = new QFrame(this);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    SSPanel1->setFrameShape(QFrame::Panel);
    SSPanel1->setFrameShadow(QFrame::Raised);
    // The size is fixed just above, so the panel fills the whole dialog from the start.
    SSPanel1->setGeometry(rect());
    SSPanel1->setMouseTracking(true);

    // Each body label is stored in Label1 under its number, so the loop below can fetch labels 10
    // and 11 and restyle them.
    const auto ligne = [this](int i, const QString& texte, const QRect& place) {
        auto* l = new QLabel(texte, SSPanel1);
        l->setObjectName(QStringLiteral("Label1_") + QString::number(i));
        l->setGeometry(place);
        l->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
        Label1[size_t(i)] = l;
        return l;
    };

    // The heading, red and underlined over its grey shadow.
    QLabel* ombre = ligne(1, QStringLiteral("Remarque importante"), twipsRect(1410, 330, 3600, 420));
    QFont titre = police(QStringLiteral("Comic Sans MS"), 12, true);
    titre.setUnderline(true);
    ombre->setFont(titre);
    ombre->setAlignment(Qt::AlignCenter);
    platform::setColours(ombre, QColor(160, 160, 160));
    QLabel* entete = ligne(0, QStringLiteral("Remarque importante"), twipsRect(1380, 300, 3600, 420));
    entete->setFont(titre);
    entete->setAlignment(Qt::AlignCenter);
    platform::setColours(entete, rouge);

    // Lines are laid out downward: each advances haut by pas (380 twips), and the first line
    // starts at 1020.
    const int gauche = 360;
    const int largeur = 5880;
    const int pas = 380;
    int haut = 1020;
    ligne(2, QStringLiteral("Un nouveau dossier pour l'année"), twipsRect(gauche, haut, 3600, 360));
    // texte3 finishes the first sentence on the same row, 3240 twips to the right and 30 twips
    // higher, in a taller box.
    ligne(11, e.texte3, twipsRect(gauche + 3240, haut - 30, 1500, 420));
    haut += pas;
    ligne(3, QStringLiteral("vient d'être installé avec la même carte et les"),
          twipsRect(gauche, haut, largeur, 360));
    haut += pas;
    ligne(4, QStringLiteral("mêmes effectifs que ceux de l'année scolaire "),
          twipsRect(gauche, haut, largeur, 360));
    haut += pas;
    ligne(10, e.texte4, twipsRect(2550, haut, 1500, 420));
    // The extra 60 twips set the second paragraph apart from the year line above it.
    haut += pas + 60;
    ligne(5, QStringLiteral("Il convient d'utiliser les fonctions 'Passages'"),
          twipsRect(gauche, haut, largeur, 360));
    haut += pas;
    ligne(6, QStringLiteral("et 'Radiations' pour réadapter les effectifs et"),
          twipsRect(gauche, haut, largeur, 360));
    haut += pas;
    ligne(7, QStringLiteral("la carte scolaire conformément à l'année"), twipsRect(gauche, haut, largeur, 360));
    haut += pas;
    ligne(8, QStringLiteral("considérée."), twipsRect(gauche, haut, largeur, 360));

    survol_ = new platform::HoverGroup(SSPanel1);
    // Both year labels get a larger red centred font. Mouse tracking lets the hover group see the
    // pointer, and a box frame is drawn only while the pointer is over a label.
    for (const int i : {10, 11}) {
        QLabel* annee = Label1[size_t(i)];
        annee->setAlignment(Qt::AlignCenter);
        annee->setFont(police(QStringLiteral("MS Sans Serif"), 12, true));
        platform::setColours(annee, rouge);
        annee->setMouseTracking(true);
        survol_->add(annee, [annee](bool on) { annee->setFrameShape(on ? QFrame::Box : QFrame::NoFrame); });
    }

    image1 = new platform::PictureButton(QStringLiteral("image1"), SSPanel1);
    image1->setGeometry(twipsRect(5640, 180, 720, 720));
    image1->setMargin(platform::twipsToPixels(60));
    image1->setSource(QStringLiteral("fermer"));
    image1->setToolTip(QStringLiteral("Fermer"));
    image1->setCursor(Qt::PointingHandCursor);
    survol_->add(image1);
    connect(image1, &platform::PictureButton::clicked, this, &Info_AS::unload);
    platform::centre_fenetre(this);
}

void Info_AS::desktopClose()
{
    unload();
}
