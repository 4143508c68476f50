#include "fees/windows/VersementsDossier.h"

#include "data/champs.h"
#include "fees/windows/PanneauRecu.h"
#include "fees/windows/controles.h"
#include "platform/msgbox.h"
#include "platform/program_name.h"
#include "platform/seams.h"
#include "platform/windows/colours.h"
#include "platform/windows/fonts.h"
#include "platform/windows/grid.h"
#include "platform/windows/input_box.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/twips.h"
#include "shared/etat.h"
#include "shared/messages.h"
#include "shared/windows/entry_boxes.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

using platform::Money;
using platform::MsgBox;
using platform::PictureButton;
using platform::police;
using platform::twipsRect;
using namespace controles;
namespace mb = platform::mb;

namespace {

QString u8(const char* t)
{
    return QString::fromUtf8(t);
}

struct Colonne {
    int label;
    Legende titre;
    int largeur;
    int alignement;
};
// Grid3: receipt number, date, amount, object.
const Colonne colonnes[4] = {{65, {"N°", "رقم"}, 720, platform::Grid::Centre},
                             {68, {"Date", "تاريخ"}, 1100, platform::Grid::Centre},
                             {67, {"Montant", "مبلغ"}, 1130, platform::Grid::Right},
                             {2, {"Objet", "ملاحظة"}, 1300, platform::Grid::Left}};

const char* const images[4] = {"nouveau", "corriger", "supprimer", "recu_imprimer"};
const Legende boutons_fixes[2] = {{"Supprimer", "حذف"}, {"Impr.", "طباعة"}};

// The entry panel's labels: Label1(index).
const std::pair<int, Legende> libelles[4] = {{19, {"Reçu N°", "رقـم"}},
                                             {17, {"Date", "تـاريـخ"}},
                                             {18, {"Montant", "مـبـلـغ"}},
                                             {32, {"Objet", "ملاحـظـة"}}};

constexpr int gaucheGrille = 240;

}  // namespace

VersementsDossier::VersementsDossier(const PlaceVersements& place, const CrochetsDossier& crochets)
    : profil_(panneau_dossier()),
      crochets_(crochets),
      fenetre_(place.fenetre),
      moteur_(etat().base_annee, profil_.sorte)
{
    QWidget* zone = place.zone;
    const QFont gras = police(QStringLiteral("MS Sans Serif"), 8.25, true);
    Label1[69] =
        etiquette(QStringLiteral("Label1_69"), profil_.detail.texte(false), twipsRect(0, 0, 5400, 390), zone);
    Label1[69]->setAlignment(Qt::AlignCenter);
    Label1[69]->setFont(police(QStringLiteral("Comic Sans MS"), 12, true));
    platform::setColours(Label1[69], QColor(128, 0, 0));

    for (int i = 0; i < 4; ++i) {
        const int gauche = 600 + i * 1200;
        PictureButton* b =
            bouton_image(QStringLiteral("Image9_%1").arg(i), images[i], twipsRect(gauche, 420, 480, 480), zone);
        const Legende& l = i == 0 ? profil_.nouveau : i == 1 ? profil_.corriger : boutons_fixes[i - 2];
        QLabel* legende = b->addCaption(QStringLiteral("Label2_%1").arg(i), l.texte(false));
        legende->setGeometry(twipsRect(gauche - 330, 930, 1140, 300));
        legende->setAlignment(Qt::AlignCenter);
        legende->setCursor(Qt::PointingHandCursor);
        platform::ajuste_police(legende, gras);
        if (place.survol_principal)
            place.survol_principal->add(b);
        Image9[size_t(i)] = b;
    }
    QObject::connect(Image9[0], &PictureButton::clicked, zone, [this] { nouvelle_saisie(); });
    QObject::connect(Image9[1], &PictureButton::clicked, zone, [this] { saisie_correction(); });
    QObject::connect(Image9[2], &PictureButton::clicked, zone, [this] { supprime_versement(); });
    QObject::connect(Image9[3], &PictureButton::clicked, zone, [this] { imprime(); });

    int x = gaucheGrille + 15;
    for (const Colonne& c : colonnes) {
        Label1[c.label] = entete(QStringLiteral("Label1_%1").arg(c.label), c.titre.texte(false),
                                 twipsRect(x, 1290, c.largeur, 285), zone);
        x += c.largeur;
    }
    Grid3 = new platform::Grid(QStringLiteral("Grid3"), zone);
    Grid3->setGeometry(twipsRect(gaucheGrille, 1575, 4250 + 300, 1530));
    Grid3->setFont(police(QStringLiteral("MS Sans Serif"), 8.25, false));
    Grid3->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grid3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Grid3->setCols(4);
    Grid3->setRowHeightTwips(285);
    Grid3->setRows(1);
    QObject::connect(Grid3, &platform::Grid::click, zone, [this] { clic_ligne(); });
    QObject::connect(Grid3, &platform::Grid::dblClick, zone, [this] {
        clic_ligne();
        saisie_correction();
    });
    Label1[66] = boite_valeur(QStringLiteral("Label1_66"),
                              twipsRect(gaucheGrille + 15 + 720 + 1100, 3135, 1130, 330), zone);

    // The entry panel, over the window; the dossier's navigation serves its two pictures.
    SSPanel2 = panneau(QStringLiteral("SSPanel2"), twipsRect(6120, 1200, 5400, 3480), fenetre_);
    // The entry's title and receipt number: the dossier's birthplace labels
    // hold indexes 20 and 21 already, so these take 50 and 51.
    Label1[20] = etiquette(QStringLiteral("Label1_50"), QString(), twipsRect(240, 150, 4920, 390), SSPanel2);
    Label1[20]->setAlignment(Qt::AlignCenter);
    Label1[20]->setFrameShape(QFrame::Box);
    Label1[20]->setFont(police(QStringLiteral("MS Sans Serif"), 12, true));
    platform::setColours(Label1[20], rougeFonce, creme);
    const int hauts[4] = {720, 1200, 1680, 2160};
    for (int i = 0; i < 4; ++i) {
        const auto& [index, texte] = libelles[i];
        Label1[index] = etiquette(QStringLiteral("Label1_%1").arg(index), texte.texte(false),
                                  twipsRect(240, hauts[i] + 15, 1260, 315), SSPanel2);
        Label1[index]->setFont(gras);
    }
    const QFont boite = police(QStringLiteral("MS Sans Serif"), 9.75, true);
    // Enter moves on from the date and the amount; in the object box it does
    // nothing: only the OK picture saves.
    const controles::BoitesSaisie saisie =
        controles::boites_saisie(SSPanel2, QStringLiteral("Label1_51"), QStringLiteral("Text11"), hauts, boite);
    Label1[21] = saisie.numero;
    Text11 = saisie.boites;
    Image3_7 = bouton_image(QStringLiteral("Image3_7"), "valider", twipsRect(3720, 690, 540, 540), SSPanel2);
    Image3_7->setToolTip(QStringLiteral("OK"));
    Image3_8 = bouton_image(QStringLiteral("Image3_8"), "fermer", twipsRect(4560, 690, 540, 540), SSPanel2);
    Image3_8->setToolTip(QStringLiteral("Annuler"));
    auto* survol = new platform::HoverGroup(SSPanel2);
    survol->add(Image3_7);
    survol->add(Image3_8);
    SSPanel2->hide();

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
    for (int c = 0; c < 4; ++c) {
        Grid3->setColWidth(c, colonnes[c].largeur);
        Grid3->setColAlignment(c, colonnes[c].alignement);
    }
}

void VersementsDossier::legendes_arabes()
{
    if (etat().langue != 1)
        return;
    const QFont arabe = police(QStringLiteral("MS Sans Serif"), 9.75, true);
    Label1[69]->setText(profil_.detail.texte(true));
    platform::ajuste_police(Label1[69], police(QStringLiteral("MS Sans Serif"), 14, true));
    for (int i = 0; i < 4; ++i) {
        const Legende& l = i == 0 ? profil_.nouveau : i == 1 ? profil_.corriger : boutons_fixes[i - 2];
        QLabel* c = Image9[size_t(i)]->caption();
        c->setText(l.texte(true));
        platform::ajuste_police(c, police(QStringLiteral("MS Sans Serif"), 12, true));
    }
    for (const Colonne& c : colonnes)
        Label1[c.label]->setText(c.titre.texte(true));
    for (const auto& [index, texte] : libelles) {
        Label1[index]->setText(texte.texte(true));
        platform::ajuste_police(Label1[index], arabe);
    }
    SSPanel6->legendes_arabes();
}

QWidget* VersementsDossier::panneau_saisie() const
{
    return SSPanel2;
}

// ---- The list -------------------------------------------------------------

void VersementsDossier::charge_versements(qint32 eleve)
{
    eleve_ = eleve;
    Grid3->setRows(1);
    for (int c = 0; c < 4; ++c)
        Grid3->setText(0, c, QString());
    Label1[66]->clear();
    Image9[3]->setEnabled(false);
    Image9[3]->caption()->setEnabled(false);
    List4_.clear();
    lignes_.clear();
    ligne_versement_ = 0;

    platform::Result<VersementsEleve> lus =
        versements_montres(etat().base_annee, profil_.sorte, eleve, QString::fromUtf8(profil_.format));
    if (!lus.ok()) {
        MsgBox(texte_erreur(lus.error()), mb::Critical, platform::programName());
        Grid3->setSelectionMode(QAbstractItemView::NoSelection);
        return;
    }
    lignes_ = std::move(lus.value().lignes);
    Grid3->setSelectionMode(lignes_.empty() ? QAbstractItemView::NoSelection : QAbstractItemView::SingleSelection);
    if (lignes_.empty())
        return;
    Grid3->setRows(int(lignes_.size()));
    for (size_t i = 0; i < lignes_.size(); ++i) {
        for (int c = 0; c < 4; ++c) {
            Grid3->setText(int(i), c, lignes_[i].cellules.value(c));
            ajuste_cellule(Grid3, int(i), c);
        }
        List4_.append(lignes_[i].versement.Num_recu);
    }
    const Money total = lus.value().total;
    if (total > Money())
        Label1[66]->setText(texte_versement(total, QString::fromUtf8(profil_.format)));
    platform::ajuste_police(Label1[66], police(QStringLiteral("MS Sans Serif"), 9.75, true));
    ligne_versement_ = int(lignes_.size()) - 1;
    Grid3->setRow(ligne_versement_);
    Image9[3]->setEnabled(true);
    Image9[3]->caption()->setEnabled(true);
}

void VersementsDossier::clic_ligne()
{
    const int r = Grid3->row();
    if (List4_.isEmpty()) {
        Grid3->clearSelection();
        return;
    }
    if (r < 0 || r >= List4_.size())
        return;
    Grid3->setRow(r);
    ligne_versement_ = r;
}

// ---- The entry --------------------------------------------------------------

void VersementsDossier::nouvelle_saisie()
{
    platform::Result<QString> numero = moteur_.numero_suivant();
    if (!numero.ok()) {
        MsgBox(texte_erreur(numero.error()), mb::Critical, platform::programName());
        return;
    }
    Label1[21]->setText(numero.value());
    Text11[0]->setText(platform::today().toString(QStringLiteral("dd/MM/yyyy")));
    Text11[1]->clear();
    Text11[2]->clear();
    Label1[20]->setText(profil_.titre_nouveau.texte(etat().langue != -1));
    nouveau_versement_ = true;
    if (crochets_.cache_navigation)
        crochets_.cache_navigation();
    SSPanel2->show();
    SSPanel2->raise();
    Text11[0]->setFocus(Qt::OtherFocusReason);
}

void VersementsDossier::saisie_correction()
{
    if (List4_.isEmpty() || ligne_versement_ < 0 || size_t(ligne_versement_) >= lignes_.size())
        return;
    const Versement& v = lignes_[size_t(ligne_versement_)].versement;
    Label1[20]->setText(profil_.titre_correction.texte(etat().langue != -1));
    Label1[21]->setText(Grid3->text(ligne_versement_, 0));
    Text11[0]->setText(Grid3->text(ligne_versement_, 1));
    // The stored amount and object as the boxes hold them: the formatted cell
    // would not fit the amount box, and the object's leading blank would cut
    // the last letter off a full object.
    Text11[1]->setText(texte_saisi(v.montant));
    Text11[2]->setText(v.Objet.trimmed());
    nouveau_versement_ = false;
    if (crochets_.cache_navigation)
        crochets_.cache_navigation();
    SSPanel2->show();
    SSPanel2->raise();
    Text11[0]->setFocus(Qt::OtherFocusReason);
}

void VersementsDossier::enregistre_versement()
{
    EtatPartage& e = etat();
    e.retour = 1;
    const SaisieVersement saisie{Label1[21]->text(), Text11[0]->text(), Text11[1]->text(), Text11[2]->text()};
    ReponseVersement r = moteur_.controle(saisie);
    if (r.fait() && nouveau_versement_) {
        // The dossier reads its pupil again outside the write; the row goes to
        // the pupil this panel shows, in his own class, whatever the list found.
        if (crochets_.recharge_eleve_courant)
            crochets_.recharge_eleve_courant();
        r = moteur_.nouveau(eleve_, saisie);
    } else if (r.fait()) {
        r = moteur_.corrige(saisie);
    }
    switch (r.issue) {
    case Issue::Refuse:
        montre_refus(r);
        e.retour = 8;
        return;
    case Issue::Introuvable:
        // The row or the pupil's class is gone: the panel closes, its list reloaded.
        MsgBox(texte_introuvable());
        charge_versements(eleve_);
        return;
    case Issue::Echec:
        // Nothing was written; what was typed stays for another try.
        MsgBox(texte_erreur(r.erreur), mb::Critical, platform::programName());
        e.retour = 8;
        return;
    case Issue::Fait:
        break;
    }
    MsgBox(u8(profil_.enregistre), profil_.style_enregistre.style);
    charge_versements(eleve_);
}

void VersementsDossier::supprime_versement()
{
    if (List4_.isEmpty() || ligne_versement_ < 0 || ligne_versement_ >= List4_.size())
        return;
    if (MsgBox(u8(profil_.confirme_suppression), mb::YesNo | mb::Question, QStringLiteral("Confirmation")) !=
        mb::Yes)
        return;
    const ReponseVersement r = moteur_.supprime(List4_.at(ligne_versement_));
    switch (r.issue) {
    case Issue::Refuse:
        montre_refus(r);
        return;
    case Issue::Introuvable:
        MsgBox(texte_introuvable());
        break;
    case Issue::Echec:
        MsgBox(texte_erreur(r.erreur), mb::Critical, platform::programName());
        return;
    case Issue::Fait:
        MsgBox(u8(profil_.supprime), profil_.style_supprime.style);
        break;
    }
    charge_versements(eleve_);
    SSPanel2->hide();
    if (crochets_.affiche_navigation)
        crochets_.affiche_navigation();
}

void VersementsDossier::montre_refus(const ReponseVersement& r)
{
    // The earlier-year refusal as the menus show it.
    if (r.annee_anterieure)
        MsgBox(r.refus);
    else
        MsgBox(r.refus, profil_.refus.style, u8(profil_.refus.titre));
}

// ---- Receipts -----------------------------------------------------------------

void VersementsDossier::imprime()
{
    if (List4_.isEmpty())
        return;
    if (crochets_.cache_navigation)
        crochets_.cache_navigation();
    SSPanel6->ouvre();
}

QString VersementsDossier::texte_dossier(const char* nom) const
{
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
    const int r = ligne_versement_;
    s.recu = Grid3->text(r, 0);
    s.date = Grid3->text(r, 1);
    s.montant = Grid3->text(r, 2);
    s.nom = texte_dossier(arabe ? "Text1_1" : "Text2_1");
    s.prenom = texte_dossier(arabe ? "Text1_2" : "Text2_2");
    s.classe = texte_dossier("Label3_0");
    s.classe2 = texte_dossier("Label3_2");
    return s;
}

void enregistre_versements_dossier()
{
    definit_panneau_versements([](const PlaceVersements& place, const CrochetsDossier& crochets) {
        return std::make_unique<VersementsDossier>(place, crochets);
    });
}
