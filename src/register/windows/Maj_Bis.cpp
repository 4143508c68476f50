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

Maj_Bis::Maj_Bis(DossierLu dossier, QWidget* parent)
    : FenetreDossier(QStringLiteral("Maj_Bis"), {9600, 6990}, parent)
{
    construit_bandeau();
    construit_principal();
    construit_informations();

    // Loading. An earlier year: neither a payment row nor the information panel answers.
    charge();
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

    auto* survol = new platform::HoverGroup(this);
    for (const Bouton& b : boutons) {
        PictureButton* image = bouton_barre(b.index, b.image, b.aide, b.legende, b.gauche, 315, survol);
        connect(image, &PictureButton::clicked, this, [this, i = b.index] { action(i); });
    }
}

void Maj_Bis::construit_principal()
{
    construit_panneau(placePanneau);

    // Left half: the identity, shown and never changed.
    fiche_ = new ChampsEleve(fiche_dossier_lecture(), SSPanel1);
    fiche_->lecture_seule();

    // Right half: the payments as the dossier's payment panel lists them,
    // nothing more, then the advance.
    place_versements({gaucheVersements, 60, 5400, 3540}, {}, ProfilVolet::Lecture);
    construit_avance({gaucheVersements + 240, 3660, 3060, 330}, Qt::AlignRight | Qt::AlignVCenter,
                     {gaucheVersements + 3360, 3660, 1380, 330});

    bouton_informations({gaucheVersements + 240, 4260, 540, 540}, {gaucheVersements + 810, 4335, 1380, 390},
                        Qt::AlignLeft | Qt::AlignVCenter);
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
    place_informations(profil);
    connect(Image1[1], &PictureButton::clicked, this, &Maj_Bis::ferme_informations);
}

// ---- Display -------------------------------------------------------------------

void Maj_Bis::affiche_dossier(const DossierLu& d)
{
    const FicheEleve& f = d.fiche;
    Label3[1]->setText(platform::Str(d.rang) + QStringLiteral(" / ") + platform::Str(d.nombre));
    // The letter and the caller find the pupil and his class where this window leaves them.
    place_tables_sur(f.Num);
    Label1[14]->setText(date_radiation(f));
    // The advance's line in French whatever the interface's language.
    montre_eleve(f.Num, f, -1);
}

// ---- Panels and buttons ----------------------------------------------------------

void Maj_Bis::ferme_informations()
{
    SSPanel3->hide();
    montre_barre(0);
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
