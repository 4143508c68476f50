/*
 * Builds and drives the payment half of a pupil's dossier: a caption, the payments list, four
 * picture buttons with their captions, an entry panel and a receipt panel, all placed in the zone
 * and window the dossier hands over. The dossier drives it through the VoletVersements overrides,
 * with charge_versements choosing the pupil and enregistre_versement writing. It reaches back only
 * through the CrochetsDossier hooks, each called only when set. When the profile has no saisie,
 * construction stops after the list, so the buttons and both panels stay null; the methods that
 * use them test for null first or run only after such a test.
 */
#include "fees/windows/VersementsDossier.h"

#include "fees/windows/ListeVersements.h"
#include "fees/windows/PanneauRecu.h"
#include "fees/windows/PanneauSaisie.h"
#include "fees/windows/controles.h"
#include "platform/windows/colours.h"
#include "platform/windows/fonts.h"
#include "platform/windows/grid.h"
#include "platform/windows/input_box.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/twips.h"
#include "shared/etat.h"

#include <QLabel>
#include <QLineEdit>

using platform::PictureButton;
using platform::police;
using platform::twipsRect;
using namespace controles;

namespace {

// Picture for each button Image9(i), in button order.
const char* const images[4] = {"nouveau", "corriger", "supprimer", "recu_imprimer"};
// Caption pairs for buttons 2 and 3, from which Legende::texte picks by its flag; buttons 0 and 1
// take theirs from the profile.
const Legende boutons_fixes[2] = {{"Supprimer", "حذف"}, {"Impr.", "طباعة"}};

}  // namespace

VersementsDossier::VersementsDossier(const PlaceVersements& place, const CrochetsDossier& crochets,
                                     const ProfilPanneau& profil)
    : profil_(profil), crochets_(crochets), fenetre_(place.fenetre)
{
    QWidget* zone = place.zone;
    Label1_69 =
        etiquette(QStringLiteral("Label1_69"), profil_.detail.texte(false), twipsRect(0, 0, 5400, 390), zone);
    Label1_69->setAlignment(Qt::AlignCenter);
    Label1_69->setFont(police(QStringLiteral("Comic Sans MS"), 12, true));
    platform::setColours(Label1_69, QColor(128, 0, 0));
    // The list is built for both profiles; everything after the return below exists only when the
    // profile enters payments.
    liste_ = new ListeVersements(profil_, zone);
    // The read-only profile lists the payments and nothing more.
    if (!profil_.saisie)
        return;

    const QFont gras = police(QStringLiteral("MS Sans Serif"), 8.25, true);
    for (int i = 0; i < 4; ++i) {
        // Buttons start at 600 twips and sit 1200 apart. For i = 2, the left is 3000 and the
        // caption spans 2670 to 3810, so both are centred on 3240 under the 480-wide picture.
        const int gauche = 600 + i * 1200;
        PictureButton* b =
            bouton_image(QStringLiteral("Image9_%1").arg(i), images[i], twipsRect(gauche, 420, 480, 480), zone);
        // Index 0 and 1 use the profile's captions, and index 2 and 3 use the fixed pairs at i -
        // 2.
        const Legende& l = i == 0 ? profil_.nouveau : i == 1 ? profil_.corriger : boutons_fixes[i - 2];
        QLabel* legende = b->addCaption(QStringLiteral("Label2_%1").arg(i), l.texte(false));
        legende->setGeometry(twipsRect(gauche - 330, 930, 1140, 300));
        legende->setAlignment(Qt::AlignCenter);
        legende->setCursor(Qt::PointingHandCursor);
        legende->setFont(gras);
        // The button joins the window's hover group only when the place offers one.
        if (place.survol_principal)
            place.survol_principal->add(b);
        Image9[size_t(i)] = b;
    }
    QObject::connect(Image9[0], &PictureButton::clicked, zone, [this] { nouvelle_saisie(); });
    QObject::connect(Image9[1], &PictureButton::clicked, zone, [this] { saisie_correction(); });
    QObject::connect(Image9[2], &PictureButton::clicked, zone, [this] { supprime_versement(); });
    QObject::connect(Image9[3], &PictureButton::clicked, zone, [this] { imprime(); });
    // Double-clicking a payment row opens the correction, as the second button does.
    QObject::connect(liste_, &ListeVersements::doubleClic, zone, [this] { saisie_correction(); });

    // The entry panel, over the window; the dossier's navigation serves its
    // two pictures, and Enter in its object box saves nothing.
    SSPanel2 = new PanneauSaisie(profil_, fenetre_);

    // The receipt panel, over the window; its close picture gives the navigation back.
    SSPanel6 = new PanneauRecu(
        profil_.recu(), [this](bool arabe) { return source_recu(arabe); },
        [this] {
            if (crochets_.affiche_navigation)
                crochets_.affiche_navigation();
        },
        twipsRect(5160, 1200, 6495, 4560), fenetre_);
    SSPanel6->charge();
}

VersementsDossier::~VersementsDossier() = default;

void VersementsDossier::prepare_grille_versements()
{
    liste_->prepare_grille();
}

void VersementsDossier::legendes_arabes()
{
    // The read-only dossier shows its French captions whatever the language.
    if (etat().langue != 1 || !SSPanel2)
        return;
    Label1_69->setText(profil_.detail.texte(true));
    Label1_69->setFont(police(QStringLiteral("MS Sans Serif"), 14, true));
    for (int i = 0; i < 4; ++i) {
        const Legende& l = i == 0 ? profil_.nouveau : i == 1 ? profil_.corriger : boutons_fixes[i - 2];
        QLabel* c = Image9[size_t(i)]->caption();
        c->setText(l.texte(true));
        c->setFont(police(QStringLiteral("MS Sans Serif"), 12, true));
    }
    liste_->legendes_arabes();
    SSPanel2->legendes_arabes();
    SSPanel6->legendes_arabes();
}

QWidget* VersementsDossier::panneau_saisie() const
{
    return SSPanel2;
}

PictureButton* VersementsDossier::validation() const
{
    // Null in the read-only profile, where no entry panel exists; the same holds for fermeture.
    return SSPanel2 ? SSPanel2->ok() : nullptr;
}

PictureButton* VersementsDossier::fermeture() const
{
    return SSPanel2 ? SSPanel2->annule() : nullptr;
}

int VersementsDossier::ligne_versement() const
{
    return liste_->ligne();
}

QList<qint64> VersementsDossier::List4() const
{
    return liste_->List4();
}

// ---- The list -------------------------------------------------------------

void VersementsDossier::charge_versements(qint32 eleve)
{
    // Kept so that a later write, delete or receipt acts on this pupil.
    eleve_ = eleve;
    liste_->charge(eleve);
    // A receipt only for a pupil who has paid.
    if (Image9[3]) {
        Image9[3]->setEnabled(!liste_->vide());
        Image9[3]->caption()->setEnabled(!liste_->vide());
    }
}

// ---- The entry --------------------------------------------------------------

void VersementsDossier::ouvre_saisie()
{
    // Navigation is hidden while the entry panel shows. Focus goes to the panel's first box, so
    // typing starts there.
    if (crochets_.cache_navigation)
        crochets_.cache_navigation();
    SSPanel2->montre();
    SSPanel2->boite(0)->setFocus(Qt::OtherFocusReason);
}

void VersementsDossier::nouvelle_saisie()
{
    // The panel opens only when the preparation returns true.
    if (SSPanel2 && SSPanel2->prepare_nouveau())
        ouvre_saisie();
}

void VersementsDossier::saisie_correction()
{
    if (SSPanel2 && SSPanel2->prepare_correction(*liste_))
        ouvre_saisie();
}

void VersementsDossier::enregistre_versement()
{
    if (!SSPanel2)
        return;
    // The dossier reads its pupil again outside the write; the row goes to
    // the pupil this panel shows, in his own class, whatever the list found.
    const Issue issue = SSPanel2->enregistre(eleve_,
                                             [this] {
                                                 // The callback reports success even when no hook is
                                                 // set.
                                                 if (crochets_.recharge_eleve_courant)
                                                     crochets_.recharge_eleve_courant();
                                                 return true;
                                             },
                                             {});
    // Written, or the row or the pupil's class gone: the list as it now stands.
    if (issue == Issue::Fait || issue == Issue::Introuvable)
        charge_versements(eleve_);
}

void VersementsDossier::supprime_versement()
{
    // Key of the highlighted row; a null key stops here before any delete.
    const QVariant recu = liste_->grille()->currentKey();
    if (!SSPanel2 || recu.isNull())
        return;
    const std::optional<Issue> issue = SSPanel2->supprime(recu.toLongLong(), {});
    // An empty optional fails both tests as well, so nothing is reloaded then.
    if (issue != Issue::Fait && issue != Issue::Introuvable)
        return;
    charge_versements(eleve_);
    // After a delete, the list is reloaded, the entry panel is hidden and navigation is shown
    // again.
    SSPanel2->hide();
    if (crochets_.affiche_navigation)
        crochets_.affiche_navigation();
}

// ---- Receipts -----------------------------------------------------------------

void VersementsDossier::imprime()
{
    // A receipt needs a highlighted payment row; the panel then reads that row through
    // source_recu.
    if (!SSPanel6 || liste_->ligne() < 0)
        return;
    if (crochets_.cache_navigation)
        crochets_.cache_navigation();
    SSPanel6->ouvre();
}

QString VersementsDossier::texte_dossier(const char* nom) const
{
    // Searches by object name under the whole window, a line edit first and then a label; when
    // neither is found, it returns an empty string.
    if (const auto* b = fenetre_->findChild<QLineEdit*>(QString::fromLatin1(nom)))
        return b->text();
    if (const auto* l = fenetre_->findChild<QLabel*>(QString::fromLatin1(nom)))
        return l->text();
    return QString();
}

SourceRecu VersementsDossier::source_recu(bool arabe) const
{
    // The names and the class as the dossier shows them now, unsaved edits included.
    SourceRecu s;
    // Columns 0, 1 and 2 of the list supply the receipt, date and amount.
    s.recu = liste_->cellule(0);
    s.date = liste_->cellule(1);
    s.montant = liste_->cellule(2);
    // The Arabic receipt takes the names from the Text1 boxes and the French one from Text2; both
    // use the same two class labels.
    s.nom = texte_dossier(arabe ? "Text1_1" : "Text2_1");
    s.prenom = texte_dossier(arabe ? "Text1_2" : "Text2_2");
    s.classe = texte_dossier("Label3_0");
    s.classe2 = texte_dossier("Label3_2");
    return s;
}

void enregistre_versements_dossier()
{
    // ProfilVolet::Lecture selects the read-only profile; any other value selects the full one.
    definit_panneau_versements([](const PlaceVersements& place, const CrochetsDossier& crochets, ProfilVolet p) {
        return std::make_unique<VersementsDossier>(
            place, crochets, p == ProfilVolet::Lecture ? panneau_dossier_lecture() : panneau_dossier());
    });
}
