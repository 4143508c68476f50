/*
 * Edits one class's pupils one at a time, over a list of pupil Nums built before the window
 * exists: the whole class, or one pupil when eleve_courant names him. affiche_eleve reads the
 * pupil at position_ into the identity half, the payment panel, the instalment marks and the
 * parents' panel, then keeps a snapshot of the boxes. Every move first runs valide, which compares
 * what is typed with that snapshot and saves through valide_dossier. The payment panel's hooks
 * reload the list around the pupil shown and hide or restore the bar. liste_, position_, sorte_,
 * instantane_ and fiche_absente_ carry the state between these calls.
 */
#include "register/windows/maj.h"

#include "platform/msgbox.h"
#include "platform/number_text.h"
#include "platform/program_name.h"
#include "platform/window_registry.h"
#include "platform/windows/colours.h"
#include "platform/windows/fonts.h"
#include "platform/windows/input_box.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/twips.h"
#include "register/windows/ChampsEleve.h"
#include "register/windows/InformationsEleve.h"
#include "register/windows/apparence.h"
#include "register/windows/profils.h"
#include "shared/etat.h"
#include "shared/key_filters.h"
#include "shared/listes.h"
#include "shared/messages.h"
#include "shared/windows/entry_boxes.h"
#include "shared/windows/panneau_versements.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>

using namespace registre;
using platform::MsgBox;
namespace mb = platform::mb;

namespace {

const QColor rougeFonce(128, 0, 0);
const QColor bleuFonce(0, 0, 128);

// legendeAr replaces legende only when the interface is Arabic (langue 1).
struct Bouton {
    const char* legende;
    const char* legendeAr;
    const char* image;
    const char* aide;
};

// The navigation bar, Image3(0) to Image3(6) with Label4(0) to Label4(6).
const Bouton barre[7] = {
    {"Début", "الأول", "nav_premier", "Premier élève"},
    {"Précédent", "الأسبق", "nav_precedent", "Élève précédent"},
    {"Suivant", "الموالي", "nav_suivant", "Élève suivant"},
    {"Dernier", "الأخير", "nav_dernier", "Dernier élève"},
    {"Recherche", "بحث", "nav_recherche", "Chercher un élève de la classe"},
    {"Convocation", "إستدعاء", "convocation", "Convocation des parents"},
    {"Quiiter", "مغادرة", "fermer", "Quitter"},
};

// Image3(i) stands at 2760 + i * 1275 twips; Image3(6), Quit, at 10410.
constexpr int gaucheBarre = 2760;
constexpr int pasBarre = 1275;

// The instalment marks, ech1 to ech12.
const char* const echeances[12] = {" Inscr.", "Sept.", "Oct.", "Nov.", "Déc.", "Janv.",
                                   "Fév.",    "Mars",  "Avr.", "Mai",  "Juin", "Juil."};

// Bold font of the given size, MS Sans Serif unless another face is named.
void ajuste(QLabel* l, double points, const QString& nom = QStringLiteral("MS Sans Serif"))
{
    l->setFont(police(nom, points, true));
}

}  // namespace

// ---- Opening -----------------------------------------------------------------

std::optional<maj::Ouverture> maj::ouverture()
{
    EtatPartage& e = etat();
    // Shows the message and returns an empty optional, so ouvre never builds the window.
    const auto refus = [](const QString& texte) {
        MsgBox(texte, mb::OKOnly);
        return std::optional<Ouverture>();
    };
    const platform::Result<bool> eleves = annee_a_des_dossiers();
    if (!eleves.ok())
        return refus(texte_erreur(eleves.error()));
    if (!eleves.value())
        return refus(QStringLiteral("Classe vide ! ! !"));
    Ouverture o;
    // A pupil already named (eleve_courant >= 0) gives a one-pupil list; Q_classe passes -1 to
    // browse the class.
    o.seul = e.eleve_courant >= 0;
    const platform::Result<std::vector<qint32>> liste =
        liste_dossiers(o.seul ? SorteListe::Seul : SorteListe::Classe, e.classe_courante);
    if (!liste.ok())
        return refus(texte_erreur(liste.error()));
    // Neither caller hands over an empty class: said as the empty year is.
    if (liste.value().empty())
        return refus(QStringLiteral("Classe vide ! ! !"));
    o.liste = liste.value();
    if (o.seul) {
        const auto it = std::find(o.liste.begin(), o.liste.end(), e.eleve_courant);
        // Never another pupil than the one asked for.
        if (it == o.liste.end())
            return refus(QStringLiteral("Élève introuvable dans sa classe"));
        // Index of the asked pupil in the list; a class list starts at 0.
        o.position = std::size_t(it - o.liste.begin());
    }
    return o;
}

void maj::ouvre()
{
    if (std::optional<Ouverture> o = ouverture())
        platform::showModal(new maj(std::move(*o)));
}

maj::maj(Ouverture o, QWidget* parent)
    : FenetreDossier(QStringLiteral("maj"), {11760, 7755}, parent),
      liste_(std::move(o.liste)),
      position_(o.position),
      sorte_(o.seul ? SorteListe::Seul : SorteListe::Classe),
      seul_(o.seul)
{
    construit_navigation();
    construit_principal();
    construit_parents();
    chaine_boites();

    // Loading. An earlier year is read only: nothing of the main panel answers.
    charge();
    // One-pupil mode hides first, previous, next, last and search with their captions; Convocation
    // and Quit stay.
    if (seul_) {
        for (int i = 0; i <= 4; ++i) {
            Image3[size_t(i)]->hide();
            Image3[size_t(i)]->caption()->hide();
        }
    }
    affiche_eleve();
    legendes_arabes();
    fiche_->boite(Champ::Nom)->setFocus(Qt::OtherFocusReason);
}

maj::~maj() = default;

// ---- Layout ------------------------------------------------------------------

void maj::construit_navigation()
{
    // Top left, one under the other: denom, a_denom, the position, whose
    // frame ends above the main panel.
    etiquettes_classe(this, Label3, {60, 780, 420});

    auto* survol = new platform::HoverGroup(this);
    // Each picture's click hands its index, 0 to 6, to navigation.
    for (int i = 0; i < 7; ++i) {
        const Bouton& b = barre[i];
        PictureButton* image =
            bouton_barre(i, b.image, b.aide, b.legende, gaucheBarre + i * pasBarre, 330, survol);
        connect(image, &PictureButton::clicked, this, [this, i] { navigation(i); });
    }
}

void maj::construit_principal()
{
    construit_panneau({120, 1140, 11520, 6495});

    const auto label = [&](int i, const char* texte, const QRect& place,
                           Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter) {
        Label1[size_t(i)] = makeCaption(QStringLiteral("Label1_%1").arg(i), u8(texte), SSPanel1, place, a);
        return Label1[size_t(i)];
    };

    // Left half: the pupil's identity.
    fiche_ = new ChampsEleve(fiche_dossier(), SSPanel1);
    // The copy picture lights with the main panel's other pictures.
    survolPrincipal_->add(fiche_->copie());

    const auto cadre = [&](const QRect& place) {
        auto* f = new QFrame(SSPanel1);
        f->setGeometry(place);
        f->setFrameStyle(QFrame::Box | QFrame::Sunken);
        return f;
    };

    // Right half: the payment half above, the dossier's own below it.
    const CrochetsDossier crochets{[this] { recharge_eleve_courant(); }, [this] { cache_navigation(); },
                                   [this] { affiche_navigation(); }};
    place_versements({6000, 60, 5400, 3540}, crochets, ProfilVolet::Dossier);
    // Only when place_versements built the panel: its validate and close pictures reach navigation
    // as actions 7 and 8.
    if (versements_) {
        connect(versements_->validation(), &PictureButton::clicked, this, [this] { navigation(7); });
        connect(versements_->fermeture(), &PictureButton::clicked, this, [this] { navigation(8); });
    }

    bouton_informations({6000, 3720, 540, 540}, {6570, 3750, 1380, 390}, Qt::AlignCenter);
    Label5 = Image1[0]->caption();
    Image1[0]->setHighlightColours(jauneClair, rougeFonce);
    // Over the label only the label lights.
    connect(Image1[0], &PictureButton::hovered, Image1[0], [this](bool surLegende) {
        if (surLegende)
            Image1[0]->setBorder(false);
    });
    survolPrincipal_->add(Image1[0]);
    connect(Image1[0], &PictureButton::clicked, this, &maj::ouvre_parents);

    construit_avance({7980, 3780, 2460, 330}, Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter,
                     {10440, 3780, 960, 330});

    label(34, "Echéances réglées", twipsRect(6000, 4380, 5400, 330), Qt::AlignCenter);
    setColours(Label1[34], bleuFonce);
    QFrame* marques = cadre(twipsRect(6000, 4710, 5400, 1110));
    for (int i = 1; i <= 12; ++i) {
        auto* c = new QCheckBox(u8(echeances[i - 1]), marques);
        c->setObjectName(QStringLiteral("Check2_%1").arg(i));
        const int k = i - 1;
        // Two rows of six: k % 6 gives the column, k / 6 the row. Check2(8), "Mars", has k 7 and
        // lands at 990, 570.
        c->setGeometry(twipsRect(120 + (k % 6) * 870, 120 + (k / 6) * 450, 870, 360));
        c->setFont(police(QStringLiteral("MS Sans Serif"), 8.25, true));
        // Index 0 of Check2 stays empty, so Check2(i) matches the stored mark ech[i - 1].
        Check2[size_t(i)] = c;
    }
    // "Juil." was never shown.
    Check2[12]->hide();
}

void maj::construit_parents()
{
    // Not read-only, so each parents' box takes typing up to its field's length.
    static const ProfilInformations profil{{6120, 1140, 5520, 6495}, 5280, 780, 480, 360, 1620, 2880, 1620, false};
    place_informations(profil);
    connect(Image1[1], &PictureButton::clicked, this, &maj::ferme_parents);
    // Text3 are aliases of the panel's boxes, used for focus chaining and the telephone copy.
    for (int i = 0; i < 8; ++i)
        Text3[size_t(i)] = infos_->boite(i);
    Text3_8 = infos_->observations();
}

void maj::chaine_boites()
{
    // Links a box's signal to giving focus to another box, as a Tab would.
    const auto va = [this](InputBox* de, void (InputBox::*signal)(), QWidget* vers) {
        connect(de, signal, this, [vers] { vers->setFocus(Qt::TabFocusReason); });
    };
    // From the first telephone on to the second; the second stays.
    for (int i = 0; i <= 6; ++i) {
        // Enter and Down go from Text3(i) to Text3(i + 1) for i 0 to 6; Up, below, goes back for i
        // 1 to 7.
        va(Text3[size_t(i)], &InputBox::enterPressed, Text3[size_t(i) + 1]);
        va(Text3[size_t(i)], &InputBox::downPressed, Text3[size_t(i) + 1]);
    }
    for (int i = 1; i <= 7; ++i)
        va(Text3[size_t(i)], &InputBox::upPressed, Text3[size_t(i) - 1]);

    // The main panel's telephone is the parents' first one.
    connect(fiche_->boite(Champ::Telephone), &QLineEdit::textChanged, this,
            [this](const QString& t) { Text3[6]->setText(t); });

    // The filter handles Up in the observations and selection on entering a parents' box.
    for (InputBox* b : Text3)
        b->installEventFilter(this);
    Text3_8->installEventFilter(this);

    const auto b = [this](Champ c) { return fiche_->boite(c); };
    // Tab order of the identity half; setTabOrder chains each widget to the next.
    QWidget* ordre[] = {b(Champ::Numero),    b(Champ::Entree),    b(Champ::Nom),     b(Champ::Prenom),
                        b(Champ::Lieu),      b(Champ::ANom),      b(Champ::APrenom), b(Champ::ALieu),
                        b(Champ::Naissance), b(Champ::Telephone), fiche_->sexe(0),   fiche_->sexe(1),
                        fiche_->statut(0),   fiche_->statut(1),   fiche_->statut(2)};
    for (std::size_t i = 1; i < std::size(ordre); ++i)
        setTabOrder(ordre[i - 1], ordre[i]);
}

bool maj::eventFilter(QObject* watched, QEvent* event)
{
    // Up with no modifier in the first paragraph of the observations returns to the second
    // telephone. The key is consumed, so the editor does not act on it.
    if (watched == Text3_8 && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Up && k->modifiers() == Qt::NoModifier &&
            Text3_8->textCursor().block() == Text3_8->document()->firstBlock()) {
            Text3[7]->setFocus(Qt::TabFocusReason);
            return true;
        }
    } else if (auto* b = qobject_cast<InputBox*>(watched); b && event->type() == QEvent::FocusIn) {
        // Entering a parents' box selects its first 30 characters.
        QTimer::singleShot(0, b, [b] { b->setSelection(0, std::min<int>(30, int(b->text().size()))); });
    }
    // Every event goes on to the base filter, the handled focus-in included.
    return platform::Form::eventFilter(watched, event);
}

void maj::legendes_arabes()
{
    // The payment and identity halves get their call in either language; only the bar, Label5 and
    // the parents' panel depend on langue here.
    if (versements_)
        versements_->legendes_arabes();
    fiche_->legendes_arabes();
    if (etat().langue != 1)
        return;
    for (int i = 0; i < 7; ++i) {
        QLabel* legende = Image3[size_t(i)]->caption();
        legende->setText(u8(barre[i].legendeAr));
        ajuste(legende, 12);
    }
    Label5->setText(u8("المزيد"));
    ajuste(Label5, 14);
    infos_->legendes_arabes();
}

// ---- Showing a pupil ----------------------------------------------------------

void maj::affiche_eleve()
{
    EtatPartage& e = etat();
    if (liste_.empty())
        return;
    // Keeps position_ inside the list. Position 5 in a 3-pupil list becomes 2, shown as "3 / 3".
    position_ = std::min(position_, liste_.size() - 1);
    const qint32 num = liste_[position_];
    Label3[1]->setText(platform::Str(qint64(position_) + 1) + QStringLiteral(" / ") +
                       platform::Str(qint64(liste_.size())));
    place_tables_sur(num);
    const platform::Result<std::optional<FicheEleve>> lue = lit_fiche_eleve(num);
    if (!lue.ok())
        MsgBox(texte_erreur(lue.error()), mb::Critical, platform::programName());
    // A failed or empty read shows blank fields. fiche_absente_ then makes valide leave this pupil
    // untouched.
    const FicheEleve f = lue.ok() && lue.value() ? *lue.value() : FicheEleve{};
    fiche_absente_ = !lue.ok() || !lue.value();

    montre_eleve(num, f, e.langue);
    // The main telephone takes the parents' first telephone as shown.
    fiche_->boite(Champ::Telephone)->setText(Text3[6]->text());
    for (int i = 1; i <= 12; ++i)
        Check2[size_t(i)]->setChecked(f.ech[size_t(i) - 1] == 1);
    // The snapshot that valide compares against; it is taken after every box is filled.
    instantane_ = saisie_tapee().instantane();
}

SaisieDossier maj::saisie_tapee() const
{
    SaisieDossier s;
    fiche_->lit(s);
    infos_->lit(s);
    // A checked instalment is stored as 1, an unchecked one as 0.
    for (int i = 1; i <= 12; ++i)
        s.ech[size_t(i) - 1] = Check2[size_t(i)]->isChecked() ? 1 : 0;
    return s;
}

// ---- Check, save and navigation -------------------------------------------------

IssueDossier maj::valide()
{
    if (fiche_absente_ || liste_.empty())
        return IssueDossier::Inchange;
    SaisieDossier saisie = saisie_tapee();
    // Checks and saves for the Num shown. The snapshot lets valide_dossier tell what was changed.
    const ResultatDossier r = valide_dossier(liste_[position_], saisie, instantane_);
    // valide_dossier can ask for the birth date box to be emptied.
    if (r.naissance_videe)
        fiche_->boite(Champ::Naissance)->clear();
    if (r.message)
        MsgBox(r.message->texte, r.message->style, r.message->titre);
    // Saved: what the boxes hold is now what is stored.
    if (r.issue == IssueDossier::Enregistre)
        instantane_ = saisie.instantane();
    return r.issue;
}

// Actions 0 to 6 come from the bar's pictures; 7 and 8 come from the payment panel's validate and
// close.
void maj::navigation(int action)
{
    if (action >= 0 && action < 7)
        Image3[size_t(action)]->setHighlighted(false);
    const auto va = [this](std::size_t position) {
        position_ = position;
        affiche_eleve();
    };
    switch (action) {
    case 0:
    case 3: {
        // A failed save keeps the pupil and what was typed on screen.
        if (valide() == IssueDossier::Echec)
            return;
        va(action == 0 ? 0 : liste_.size() - 1);
        return;
    }
    case 1:
    case 2: {
        const IssueDossier issue = valide();
        // Refused entry date or number: the pupil stays on screen for correction.
        if (issue == IssueDossier::RefusMarque || issue == IssueDossier::Echec)
            return;
        // At the list's ends nothing moves: Previous at position 0, or Next on the last pupil,
        // only clears the dashes.
        const bool bout = action == 1 ? position_ == 0 : position_ + 1 >= liste_.size();
        if (bout) {
            fiche_->efface_tirets();
            return;
        }
        va(action == 1 ? position_ - 1 : position_ + 1);
        return;
    }
    case 4:
        recherche();
        return;
    case 5:
        // The letter reads eleve_courant, which is the pupil shown; nothing is checked or saved.
        platform::showWindow(QStringLiteral("Form23A"));
        return;
    case 6:
        // After a failed save the user is asked; No, the default button, keeps the window open.
        if (valide() == IssueDossier::Echec &&
            MsgBox(QStringLiteral(
                       "Les modifications de ce dossier n'ont pas été enregistrées.\nQuitter quand même ?"),
                   mb::YesNo | mb::Question | mb::DefaultButton2, platform::programName()) != mb::Yes)
            return;
        unload();
        return;
    case 7:
        // When the save leaves etat().retour at 8, the entry panel stays open; otherwise it closes
        // as action 8 does.
        versements_->enregistre_versement();
        if (etat().retour == 8)
            return;
        [[fallthrough]];
    case 8:
        versements_->panneau_saisie()->hide();
        affiche_navigation();
        return;
    default:
        return;
    }
}

void maj::recherche()
{
    EtatPartage& e = etat();
    // A failed save keeps the pupil and what was typed; the search is not opened.
    if (valide() == IssueDossier::Echec)
        return;
    e.eleve_courant = choisit_eleve();
    const qint32 choisi = e.eleve_courant;
    // 0 means nothing was chosen, and the pupil shown is displayed again.
    if (choisi != 0) {
        auto it = std::find(liste_.begin(), liste_.end(), choisi);
        if (it != liste_.end()) {
            position_ = std::size_t(it - liste_.begin());
        } else {
            // A pupil who left: the class's every pupil with a dossier, in their stored order.
            const platform::Result<std::vector<qint32>> presents =
                liste_dossiers(SorteListe::Presents, e.classe_courante);
            // A failed read shows the error and keeps the current list and position.
            if (!presents.ok()) {
                MsgBox(texte_erreur(presents.error()), mb::Critical, platform::programName());
            } else if (const auto p = std::find(presents.value().begin(), presents.value().end(), choisi);
                       p != presents.value().end()) {
                // Found among the present pupils: the window now browses that list, and sorte_
                // records it for later reloads.
                position_ = std::size_t(p - presents.value().begin());
                liste_ = presents.value();
                sorte_ = SorteListe::Presents;
            }
        }
    }
    // A pupil found in neither list leaves position_ as it was, so the same pupil is shown again.
    affiche_eleve();
}

void maj::recharge_eleve_courant()
{
    // Reads the class roll first, then the list kind being browsed. The first list holding the
    // pupil shown becomes liste_. A failed read or a miss moves on to the next, and two misses
    // leave the list unchanged.
    if (liste_.empty())
        return;
    const qint32 num = liste_[position_];
    const qint32 classe = etat().classe_courante;
    // The class's roll, as the payments want it; a pupil not on it (one who
    // left, found by the search) keeps the list the window browsed: a payment
    // always goes to the pupil shown.
    for (const SorteListe sorte : {SorteListe::Classe, sorte_}) {
        const platform::Result<std::vector<qint32>> l = liste_dossiers(sorte, classe);
        if (!l.ok())
            continue;
        const auto it = std::find(l.value().begin(), l.value().end(), num);
        if (it == l.value().end())
            continue;
        position_ = std::size_t(it - l.value().begin());
        liste_ = l.value();
        sorte_ = sorte;
        break;
    }
    // Places the tables on the pupil shown whether or not a list was found.
    place_tables_sur(num);
}

void maj::cache_navigation()
{
    // Hides pictures 0 to 5 and disables the main panel while a payment is typed; Quit, Image3(6),
    // stays.
    for (int i = 0; i <= 5; ++i) {
        Image3[size_t(i)]->hide();
        Image3[size_t(i)]->caption()->hide();
    }
    SSPanel1->setEnabled(false);
}

void maj::affiche_navigation()
{
    // An earlier year keeps the main panel disabled for the window's life.
    montre_barre(seul_ ? 5 : 0);
}

// ---- Panels and the copy of the names ------------------------------------------

void maj::ouvre_parents()
{
    ouvre_informations();
    // Opening the panel puts the cursor in the father's name.
    Text3[0]->setFocus(Qt::OtherFocusReason);
}

void maj::ferme_parents()
{
    SSPanel3->hide();
    // Brings edits of the parents' first telephone back to the main panel; the textChanged link
    // copies the other way.
    fiche_->boite(Champ::Telephone)->setText(Text3[6]->text());
    affiche_navigation();
}

void maj::desktopClose()
{
    // Takes the Quit path: save first, then ask if the save failed.
    navigation(6);
}
