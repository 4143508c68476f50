/*
 * Builds and drives one pupil's payments panel: the name labels, the receipt list, a row of
 * picture buttons and, when the profile asks for them, twelve month marks. The entry panel
 * SSPanel2 is created inside this panel, and the receipt panel SSPanel6 beside it. The window that
 * holds the panel fills it with charge_versements and shows it with ouvre. The buttons then lead
 * to the entry, the deletion, the print or Quitter, and each write passes through the entry panel.
 * The hooks in hote_ let the window refresh its own figures and learn that the panel closed. The
 * marks as loaded are kept in chargees_, and each of the three paths that call ferme first stores
 * the ticks through sauve_echeances.
 */
#include "fees/windows/PanneauVersements.h"

#include "fees/windows/ListeVersements.h"
#include "fees/windows/PanneauRecu.h"
#include "fees/windows/PanneauSaisie.h"
#include "fees/windows/controles.h"
#include "platform/msgbox.h"
#include "platform/program_name.h"
#include "platform/windows/colours.h"
#include "platform/windows/fonts.h"
#include "platform/windows/grid.h"
#include "platform/windows/input_box.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/twips.h"
#include "shared/etat.h"
#include "shared/messages.h"
#include "shared/windows/habillage.h"

#include <QCheckBox>
#include <QLabel>

using platform::Money;
using platform::MsgBox;
using platform::police;
using platform::twipsRect;
using namespace controles;
namespace mb = platform::mb;

namespace {

// The picture buttons, left to right: Image3(index) with Label3(index).
struct Bouton {
    // Also the key into Image3 and the suffix of the picture's and caption's object names; the
    // clicked connections in construit go by this index, not by position.
    int index;
    Legende legende;  // none: the profile's
    const char* image;
};
// The array order, not the index, gives the position: each button sits 2040 twips right of the one
// before, starting at gauche. Indexes 2 and 3 always take the profile's nouveau and corriger
// captions, whatever their legende holds.
const Bouton boutons[5] = {
    {2, {nullptr, nullptr}, "nouveau"},      {3, {nullptr, nullptr}, "corriger"},
    {4, {"Supprimer", "حـذف"}, "supprimer"}, {6, {"Imprimer", "طـباعـة"}, "imprimer"},
    {5, {"Quitter", "مـغادرة"}, "fermer"},
};

// The pupil's names: Label1(index).
const std::pair<int, Legende> noms[2] = {{2, {"Nom", "اللـقـب"}}, {6, {"Prénom", "الإســم"}}};

// Captions of Check2(1) to Check2(12) in that order: mois[k - 1] belongs to mark k.
const char* const mois[12] = {"Inscr.", "Sept.", "Oct.", "Nov.", "Déc.", "Janv.",
                              "Fév.",   "Mars",  "Avr.", "Mai",  "Juin", "Juil."};

// Layout, in twips, inside the panel.
constexpr int gauche = 240;
constexpr int gaucheDroite = 5040;  // the entry and the marks
constexpr int hautBoutons = 5160;

using habillage::u8;

}  // namespace

PanneauVersements::PanneauVersements(const ProfilPanneau& profil, HotePanneau hote, const QRect& place,
                                     QWidget* parent)
    : QFrame(parent), profil_(profil), hote_(std::move(hote))
{
    prepare_panneau(this, QStringLiteral("SSPanel1"), place);
    construit();
    // Created after the list and the buttons, so as a later sibling it is stacked over them when
    // shown.
    SSPanel2 = new PanneauSaisie(profil_, this);
    // Enter in the third box saves only for profiles with entree_enregistre; otherwise this
    // connection does nothing.
    connect(SSPanel2->boite(2), &platform::InputBox::enterPressed, this, [this] {
        if (profil_.entree_enregistre)
            ok();
    });
    connect(SSPanel2->ok(), &platform::PictureButton::clicked, this, &PanneauVersements::ok);
    // Cancel only hides the entry: nothing typed is written and etat().retour is not touched.
    connect(SSPanel2->annule(), &platform::PictureButton::clicked, SSPanel2, &QWidget::hide);
    // Without echeances no Check2 box exists; charge_versements and sauve_echeances both test
    // profil_.echeances before reading them.
    if (profil_.echeances)
        construit_echeances();
    // Beside this panel, which it disables while it is open.
    SSPanel6 = new PanneauRecu(
        profil_.recu(), [this](bool arabe) { return source_recu(arabe); }, [this] { setEnabled(true); },
        QRect(place.topLeft() + platform::twipsRect(2040, 360, 6495, 4560).topLeft(),
              platform::twipsSize(6495, 4560)),
        parent);
    SSPanel6->charge();
    // Stays hidden until the window calls ouvre.
    hide();
}

void PanneauVersements::construit()
{
    const QFont gras = police(QStringLiteral("MS Sans Serif"), 8.25, true);
    const QFont valeur = police(QStringLiteral("MS Sans Serif"), 9.75, true);

    // Places a caption label and a boxed value label side by side. The value starts 30 twips
    // higher and is 45 twips taller, so its frame encloses the caption's line.
    const auto nom = [&](int titre, int valeurIndex, int x, int largeurTitre, int largeurValeur) {
        Label1[titre] = etiquette(QStringLiteral("Label1_%1").arg(titre), QString(),
                                  twipsRect(x, 180, largeurTitre, 300), this);
        Label1[titre]->setFont(gras);
        Label1[valeurIndex] = etiquette(QStringLiteral("Label1_%1").arg(valeurIndex), QString(),
                                        twipsRect(x + largeurTitre, 150, largeurValeur, 345), this);
        Label1[valeurIndex]->setFrameShape(QFrame::Box);
        Label1[valeurIndex]->setFont(valeur);
        platform::setColours(Label1[valeurIndex], bleuEntete, creme);
    };
    // Worked: nom(2, 12, 240, 900, 3420) puts Label1(2) at x 240, 900 wide, and Label1(12) at x
    // 1140, 3420 wide.
    nom(2, 12, gauche, 900, 3420);
    nom(6, 13, gaucheDroite, 1080, 3420);
    // French captions here; legendes_arabes replaces them in Arabic mode.
    for (const auto& [index, texte] : noms)
        Label1[index]->setText(texte.texte(false));

    liste_ = new ListeVersements(profil_, this);
    connect(liste_, &ListeVersements::doubleClic, this, [this] {
        if (profil_.double_clic_corrige)
            saisie_correction();
        else
            nouvelle_saisie();
    });
    // As wide as the list, so the detail heading spans the grid's columns.
    Label1[11] = etiquette(QStringLiteral("Label1_11"), profil_.detail.texte(false),
                           twipsRect(gauche, 630, liste_->largeur_twips(), 360), this);
    Label1[11]->setAlignment(Qt::AlignCenter);
    Label1[11]->setFrameShape(QFrame::Box);
    Label1[11]->setFont(valeur);
    platform::setColours(Label1[11], rougeFonce, creme);

    auto* survol = new platform::HoverGroup(this);
    int gaucheBouton = gauche;
    for (const Bouton& b : boutons) {
        // legendes_arabes repeats this same choice, so the two must stay in step.
        const Legende& l = b.index == 2 ? profil_.nouveau : b.index == 3 ? profil_.corriger : b.legende;
        platform::PictureButton* p = bouton_image(QStringLiteral("Image3_%1").arg(b.index), b.image,
                                                  twipsRect(gaucheBouton + 660, hautBoutons, 480, 480), this);
        QLabel* legende = p->addCaption(QStringLiteral("Label3_%1").arg(b.index), l.texte(false));
        legende->setGeometry(twipsRect(gaucheBouton, hautBoutons + 510, 1800, 300));
        legende->setAlignment(Qt::AlignCenter);
        legende->setFont(gras);
        p->setHighlightColours(creme, rougeFonce);
        survol->add(p);
        Image3[b.index] = p;
        gaucheBouton += 2040;
    }
    connect(Image3[2], &platform::PictureButton::clicked, this, &PanneauVersements::nouvelle_saisie);
    connect(Image3[3], &platform::PictureButton::clicked, this, &PanneauVersements::saisie_correction);
    connect(Image3[4], &platform::PictureButton::clicked, this, &PanneauVersements::supprime_versement);
    connect(Image3[5], &platform::PictureButton::clicked, this, &PanneauVersements::quitte);
    connect(Image3[6], &platform::PictureButton::clicked, this, &PanneauVersements::imprime);
}

void PanneauVersements::construit_echeances()
{
    // The captions stay French in both languages.
    Label1[47] = etiquette(QStringLiteral("Label1_47"), QStringLiteral("Echéances réglées"),
                           twipsRect(gaucheDroite, 3540, 5280, 300), this);
    Label1[47]->setAlignment(Qt::AlignCenter);
    Label1[47]->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
    platform::setColours(Label1[47], bleuEntete);
    const QFont gras = police(QStringLiteral("MS Sans Serif"), 8.25, true);
    for (int k = 1; k <= 12; ++k) {
        auto* c = new QCheckBox(u8(mois[k - 1]), this);
        c->setObjectName(QStringLiteral("Check2_%1").arg(k));
        c->setFont(gras);
        // Two rows of six: k 7 gives rang 1, column 0, at x 5160, y 4290; k 12 gives column 5, at
        // x 5160 + 5 × 860 = 9460.
        const int rang = (k - 1) / 6;
        c->setGeometry(twipsRect(gaucheDroite + 120 + ((k - 1) % 6) * 860, 3900 + rang * 390, 860, 330));
        // July's mark is kept and written, but not shown.
        c->setVisible(k != 12);
        // Slot 0 stays null so that the index matches the month number.
        Check2[size_t(k)] = c;
    }
}

void PanneauVersements::legendes_arabes()
{
    // Only in Arabic mode (langue 1); otherwise the French captions from construction stay.
    if (etat().langue != 1)
        return;
    const QFont gras = police(QStringLiteral("MS Sans Serif"), 8.25, true);
    for (const auto& [index, texte] : noms) {
        Label1[index]->setText(texte.texte(true));
        Label1[index]->setFont(gras);
    }
    SSPanel2->legendes_arabes();
    Label1[11]->setText(profil_.detail.texte(true));
    Label1[11]->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
    liste_->legendes_arabes();
    for (const Bouton& b : boutons) {
        const Legende& l = b.index == 2 ? profil_.nouveau : b.index == 3 ? profil_.corriger : b.legende;
        Image3[b.index]->caption()->setText(l.texte(true));
        Image3[b.index]->caption()->setFont(police(QStringLiteral("MS Sans Serif"), 12, true));
    }
    SSPanel6->legendes_arabes();
}

// ---- Loading ------------------------------------------------------------

void PanneauVersements::charge_versements(qint32 eleve, const QString& nom, const QString& prenom)
{
    // Stored first: the writes, the sum shown after them and sauve_echeances all use it.
    eleve_ = eleve;
    Label1[12]->setText(nom);
    Label1[13]->setText(prenom);
    // An entry left open for the previous pupil is closed.
    SSPanel2->hide();

    if (profil_.echeances) {
        // Cleared before the read, so a failed read leaves every mark unticked and a cleared
        // baseline for the next save.
        chargees_ = {};
        for (int k = 1; k <= 12; ++k)
            Check2[size_t(k)]->setChecked(false);
        platform::Result<Echeances> marques = lit_echeances(etat().base_annee, eleve);
        if (marques.ok())
            chargees_ = marques.value();
        else
            signale(marques.error());
        // A mark is ticked only when its stored value is exactly 1.
        for (int k = 1; k <= 12; ++k)
            Check2[size_t(k)]->setChecked(chargees_[size_t(k - 1)] == 1);
    }
    liste_->charge(eleve);
}

void PanneauVersements::ouvre()
{
    // The panel always opens on the list, with the entry closed.
    SSPanel2->hide();
    show();
    raise();
}

int PanneauVersements::ligne_versement() const
{
    return liste_->ligne();
}

bool PanneauVersements::nouveau_versement() const
{
    return SSPanel2->nouveau();
}

QList<qint64> PanneauVersements::List4() const
{
    return liste_->List4();
}

bool PanneauVersements::saisie_ouverte() const
{
    // True only when both the panel and its entry are shown.
    return isVisible() && SSPanel2->isVisible();
}

// ---- The entry ----------------------------------------------------------

void PanneauVersements::nouvelle_saisie()
{
    // A receipt number that could not be read leaves the entry closed.
    if (SSPanel2->prepare_nouveau())
        SSPanel2->montre();
}

void PanneauVersements::saisie_correction()
{
    if (SSPanel2->prepare_correction(*liste_))
        SSPanel2->montre();
}

void PanneauVersements::ok()
{
    // Runs first: etat().retour 8, left by a refusal or a failure, keeps the panel open with the
    // boxes as typed.
    enregistre_versement();
    // The marks ticked meanwhile go with the payment: closing would drop them.
    if (etat().retour != 8 && sauve_echeances())
        ferme();
}

void PanneauVersements::enregistre_versement()
{
    // The callback runs only after a done write. The pupil's figure is refreshed only when his sum
    // can be read; the class's figure is refreshed either way.
    SSPanel2->enregistre(eleve_, hote_.recharge, [this] {
        if (hote_.montre_eleve) {
            platform::Result<std::optional<Money>> somme =
                somme_versements(etat().base_annee, profil_.sorte, eleve_);
            if (somme.ok())
                hote_.montre_eleve(eleve_, somme.value());
        }
        if (hote_.montre_classe)
            hote_.montre_classe();
    });
}

void PanneauVersements::supprime_versement()
{
    // The grid's current key is the receipt number; with no row chosen nothing is deleted.
    const QVariant recu = liste_->grille()->currentKey();
    if (recu.isNull())
        return;
    const std::optional<Issue> issue = SSPanel2->supprime(recu.toLongLong(), [this] {
        if (hote_.montre_classe)
            hote_.montre_classe();
    });
    // Unlike after a save, a sum that cannot be read still updates the pupil's figure, which is
    // then shown as none.
    if (issue == Issue::Fait && hote_.montre_eleve) {
        platform::Result<std::optional<Money>> somme = somme_versements(etat().base_annee, profil_.sorte, eleve_);
        hote_.montre_eleve(eleve_, somme.ok() ? somme.value() : std::nullopt);
    }
    // A row gone: its rows are out of date, closed as after a deletion; the
    // marks ticked meanwhile are stored first, as with a payment saved.
    if ((issue == Issue::Fait || issue == Issue::Introuvable) && sauve_echeances())
        ferme();
}

void PanneauVersements::quitte()
{
    // A failed save of the marks keeps the panel open, ticks intact.
    if (!sauve_echeances())
        return;
    ferme();
}

bool PanneauVersements::sauve_echeances()
{
    // With no marks in the profile or no pupil loaded there is nothing to store, and the close may
    // go on.
    if (!profil_.echeances || eleve_ == 0)
        return true;
    Echeances cochees{};
    for (int k = 1; k <= 12; ++k)
        cochees[size_t(k - 1)] = Check2[size_t(k)]->isChecked() ? 1 : 0;
    // Both the marks as loaded and the ticks are passed to the store.
    platform::Result<bool> s = ::sauve_echeances(etat().base_annee, eleve_, chargees_, cochees);
    if (!s.ok()) {
        // The ticks stay, to be stored again or undone.
        signale(s.error());
        return false;
    }
    // The stored ticks become the baseline, so a second Quitter compares against them.
    chargees_ = cochees;
    return true;
}

void PanneauVersements::imprime()
{
    // No receipt row chosen: no print.
    if (liste_->ligne() < 0)
        return;
    // Disabled until the receipt panel's close callback enables it again.
    setEnabled(false);
    SSPanel6->ouvre();
}

// Reads the list's current row when called, so the receipt follows the row chosen at print time.
SourceRecu PanneauVersements::source_recu(bool arabe) const
{
    SourceRecu s;
    s.recu = liste_->cellule(0);
    s.date = liste_->cellule(1);
    s.montant = liste_->cellule(2);
    if (profil_.sorte == Sorte::Avance) {
        const int y = etat().annee_courante;
        // The object is built from the year, not read from the row: with annee_courante y it reads
        // "Avance sur " followed by y + 1, an underscore and y + 2.
        s.objet =
            QStringLiteral("Avance sur ") + QString::number(y + 1) + QLatin1Char('_') + QString::number(y + 2);
    } else {
        s.objet = liste_->cellule(3);
    }
    s.nom = Label1.at(12)->text();
    s.prenom = Label1.at(13)->text();
    // Runs last, so the window can replace the names with its own and add the class.
    if (hote_.recu)
        hote_.recu(s, arabe);
    return s;
}

void PanneauVersements::ferme()
{
    // The entry is closed too; the hook lets the window make its main panel usable again.
    SSPanel2->hide();
    hide();
    if (hote_.ferme)
        hote_.ferme();
}

void PanneauVersements::signale(const platform::Error& erreur)
{
    // Each read or store error is shown as a critical box titled with the program's name.
    MsgBox(texte_erreur(erreur), mb::Critical, platform::programName());
}
