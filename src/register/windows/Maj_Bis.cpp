#include "register/windows/Maj_Bis.h"

#include "platform/msgbox.h"
#include "platform/number_text.h"
#include "platform/program_name.h"
#include "platform/window_registry.h"
#include "register/windows/ChampsEleve.h"
#include "register/windows/InformationsEleve.h"
#include "register/windows/apparence.h"
#include "register/windows/profils.h"
#include "shared/etat.h"
#include "shared/messages.h"
#include "shared/windows/panneau_versements.h"

#include <QFrame>
#include <QLabel>

using namespace registre;
using platform::MsgBox;
namespace mb = platform::mb;

namespace {

const QColor peche(255, 224, 192);
const QColor fondPanneau(255, 240, 222);
const QColor rougeFonce(128, 0, 0);

// The two picture buttons of the top band, Image3(5) and Image3(6).
struct Bouton {
    int index;
    const char* legende;
    const char* image;
    const char* aide;
    int gauche;
};
const Bouton boutons[2] = {
    {5, "Convocaton", "convocation", "Convocation des parents", 6600},
    {6, "Quitter", "fermer", "Quitter", 7920},
};
constexpr int largeurBouton = 1245;

// Where the main panel stands and where its right half, the payments, starts.
constexpr QRect placePanneau(120, 1140, 9360, 5730);
constexpr int gaucheVersements = 3930;

}  // namespace

// ---- Opening -----------------------------------------------------------------

std::optional<DossierLu> Maj_Bis::ouverture()
{
    const auto refus = [](const QString& texte, int style) {
        MsgBox(texte, style);
        return std::optional<DossierLu>();
    };
    const platform::Result<bool> eleves = annee_a_des_dossiers();
    if (!eleves.ok())
        return refus(texte_erreur(eleves.error()), mb::Critical);
    // Said before the window is built, so it never unloads while it loads.
    if (!eleves.value())
        return refus(QStringLiteral("Classe vide ! ! !"), mb::OKOnly);
    platform::Result<std::optional<DossierLu>> lu = lit_dossier_lecture(etat().eleve_courant);
    if (!lu.ok())
        return refus(texte_erreur(lu.error()), mb::Critical);
    // Never another pupil than the one asked for.
    if (!lu.value())
        return refus(QStringLiteral("Enregistrement introuvable"), mb::Exclamation);
    return std::move(lu.value());
}

void Maj_Bis::ouvre()
{
    if (std::optional<DossierLu> d = ouverture())
        platform::showModal(new Maj_Bis(std::move(*d)));
}

Maj_Bis::Maj_Bis(DossierLu dossier, QWidget* parent) : platform::Form(QStringLiteral("Maj_Bis"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(platform::twipsSize(9600, 6990));
    setColours(this, QColor(), peche);

    construit_bandeau();
    construit_principal();
    construit_informations();

    // Loading.
    setWindowTitle(QStringLiteral(" "));
    platform::centre_fenetre(this);
    // An earlier year: neither a payment row nor the information panel answers.
    if (etat().annee_ouverte == 0)
        SSPanel1->setEnabled(false);
    if (versements_)
        versements_->prepare_grille_versements();
    affiche_dossier(dossier);
}

Maj_Bis::~Maj_Bis() = default;

// ---- Layout ------------------------------------------------------------------

void Maj_Bis::construit_bandeau()
{
    // At the left edge, one under the other: denom, a_denom, the position.
    etiquettes_classe(this, Label3, {60, 720, 390});

    Label1[13] = makeCaption(QStringLiteral("Label1_13"), QStringLiteral("Elève radié le"), this,
                             twipsRect(2760, 390, 1620, 330), Qt::AlignRight | Qt::AlignVCenter);
    Label1[13]->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
    Label1[14] = makeCaption(QStringLiteral("Label1_14"), QString(), this, twipsRect(4440, 390, 1560, 330),
                             Qt::AlignCenter);
    Label1[14]->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
    Label1[14]->setFrameShape(QFrame::Box);
    setColours(Label1[14], rougeFonce, jauneClair);
    Label1[14]->setAutoFillBackground(true);

    auto* survol = new platform::HoverGroup(this);
    for (const Bouton& b : boutons) {
        PictureButton* image =
            platform::makePictureButton(QStringLiteral("Image3_%1").arg(b.index), u8(b.image),
                                        twipsRect(b.gauche + 315, 60, 615, 615), this, u8(b.aide));
        QLabel* legende = image->addCaption(QStringLiteral("Label4_%1").arg(b.index), u8(b.legende));
        legende->setGeometry(twipsRect(b.gauche, 705, largeurBouton, 330));
        legende->setAlignment(Qt::AlignCenter);
        legende->setCursor(Qt::PointingHandCursor);
        platform::ajuste_police(legende, police(QStringLiteral("Comic Sans MS"), 9.75, true));
        image->setHighlightColours(jauneClair, rougeFonce);
        survol->add(image);
        Image3[size_t(b.index)] = image;
        connect(image, &PictureButton::clicked, this, [this, i = b.index] { action(i); });
    }
}

void Maj_Bis::construit_principal()
{
    SSPanel1 = new QFrame(this);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    SSPanel1->setGeometry(twipsRect(placePanneau));
    SSPanel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    SSPanel1->setLineWidth(2);
    SSPanel1->setAutoFillBackground(true);
    setColours(SSPanel1, QColor(), fondPanneau);
    survolPrincipal_ = new platform::HoverGroup(SSPanel1);

    // Left half: the identity, shown and never changed.
    fiche_ = new ChampsEleve(fiche_dossier_lecture(), SSPanel1);
    fiche_->lecture_seule();

    // Right half: the payments as the dossier's payment panel lists them,
    // nothing more, then the advance.
    auto* zone = new QWidget(SSPanel1);
    zone->setObjectName(QStringLiteral("ZoneVersements"));
    zone->setGeometry(twipsRect(gaucheVersements, 60, 5400, 3540));
    if (const FabriqueVersements& fabrique = panneau_versements())
        versements_ = fabrique(PlaceVersements{zone, this, survolPrincipal_}, {}, ProfilVolet::Lecture);

    const auto label = [&](int i, const QRect& place, Qt::Alignment a) {
        Label1[size_t(i)] = makeCaption(QStringLiteral("Label1_%1").arg(i), QString(), SSPanel1, place, a);
        return Label1[size_t(i)];
    };
    label(10, twipsRect(gaucheVersements + 240, 3660, 3060, 330), Qt::AlignRight | Qt::AlignVCenter);
    label(12, twipsRect(gaucheVersements + 3360, 3660, 1380, 330), Qt::AlignRight | Qt::AlignVCenter);
    Label1[12]->setFrameShape(QFrame::Box);
    setColours(Label1[12], rougeFonce, jauneClair);
    Label1[12]->setAutoFillBackground(true);

    Image1[0] = platform::makePictureButton(QStringLiteral("Image1_0"), QStringLiteral("plus_info"),
                                            twipsRect(gaucheVersements + 240, 4260, 540, 540), SSPanel1,
                                            QStringLiteral("Parents, adresses et observations"));
    QLabel* plus = Image1[0]->addCaption(QStringLiteral("Label5"), QStringLiteral("Plus d'info"));
    plus->setGeometry(twipsRect(gaucheVersements + 810, 4335, 1380, 390));
    plus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    plus->setCursor(Qt::PointingHandCursor);
    platform::ajuste_police(plus, police(QStringLiteral("Comic Sans MS"), 9.75, true));
    survolPrincipal_->add(Image1[0]);
    connect(Image1[0], &PictureButton::clicked, this, &Maj_Bis::ouvre_informations);
}

void Maj_Bis::construit_informations()
{
    // Over the right half of the main panel; shown, never typed into.
    static const ProfilInformations profil{{placePanneau.left() + gaucheVersements, placePanneau.top(),
                                            placePanneau.width() - gaucheVersements, placePanneau.height()},
                                           5160,
                                           780,
                                           450,
                                           330,
                                           1500,
                                           2880,
                                           1140,
                                           true};
    infos_ = new InformationsEleve(profil, this);
    SSPanel3 = infos_->panneau();
    Image1[1] = infos_->fermeture();
    connect(Image1[1], &PictureButton::clicked, this, &Maj_Bis::ferme_informations);
    // Either panel puts out the borders of both pictures.
    survolPrincipal_->add(Image1[1]);
    auto* survol = new platform::HoverGroup(SSPanel3);
    survol->add(Image1[0]);
    survol->add(Image1[1]);
}

// ---- Display -------------------------------------------------------------------

void Maj_Bis::affiche_dossier(const DossierLu& d)
{
    EtatPartage& e = etat();
    const FicheEleve& f = d.fiche;
    Label3[1]->setText(platform::Str(d.rang) + QStringLiteral(" / ") + platform::Str(d.nombre));
    // The letter and the caller find the pupil and his class where this window leaves them.
    place_tables_sur(f.Num);
    Label3[0]->setText(f.denom);
    Label3[2]->setText(f.a_denom);
    Label1[14]->setText(date_radiation(f));
    fiche_->montre(f);
    e.eleve_courant = f.Num;
    if (versements_)
        versements_->charge_versements(f.Num);
    // French whatever the interface's language.
    Label1[10]->setText(ligne_avance(e.annee_courante, -1));
    platform::ajuste_police(Label1[10], captionFont());
    Label1[12]->setText(f.avance);
    infos_->montre(f);
}

// ---- Panels and buttons ----------------------------------------------------------

void Maj_Bis::affiche_boutons()
{
    for (const Bouton& b : boutons) {
        Image3[size_t(b.index)]->show();
        Image3[size_t(b.index)]->caption()->show();
    }
    SSPanel1->setEnabled(etat().annee_ouverte != 0);
}

void Maj_Bis::ouvre_informations()
{
    SSPanel3->show();
    SSPanel3->raise();
    SSPanel1->setEnabled(false);
    // Left only by closing the panel first.
    for (const Bouton& b : boutons) {
        Image3[size_t(b.index)]->hide();
        Image3[size_t(b.index)]->caption()->hide();
    }
}

void Maj_Bis::ferme_informations()
{
    SSPanel3->hide();
    affiche_boutons();
}

void Maj_Bis::action(int index)
{
    Image3[size_t(index)]->setHighlighted(false);
    if (index == 5) {
        // The letter reads eleve_courant, the pupil shown; nothing is refreshed after it.
        platform::showWindow(QStringLiteral("Form23A"));
        return;
    }
    unload();
}

void Maj_Bis::desktopClose()
{
    action(6);
}
