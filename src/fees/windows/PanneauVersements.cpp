#include "fees/windows/PanneauVersements.h"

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

#include <QCheckBox>
#include <QEvent>
#include <QLabel>

using platform::Money;
using platform::MsgBox;
using platform::police;
using platform::twipsRect;
using namespace controles;
namespace mb = platform::mb;

namespace {

struct Colonne {
    int entete;  // Label1(entete) above the column
    Legende titre;
    int largeur;
    int alignement;
};
const Colonne colonnes[4] = {
    {22, {"Reçu", "وصـل"}, 720, platform::Grid::Centre},
    {14, {"Date", "تاريخ"}, 1100, platform::Grid::Centre},
    {15, {"Montant", "مبلغ"}, 1130, platform::Grid::Right},
    {33, {"Objet", "ملاحظة"}, 1300, platform::Grid::Left},
};

// The picture buttons, left to right: Image3(index) with Label3(index).
struct Bouton {
    int index;
    Legende legende;  // none: the profile's
    const char* image;
};
const Bouton boutons[5] = {
    {2, {nullptr, nullptr}, "nouveau"},      {3, {nullptr, nullptr}, "corriger"},
    {4, {"Supprimer", "حـذف"}, "supprimer"}, {6, {"Imprimer", "طـباعـة"}, "imprimer"},
    {5, {"Quitter", "مـغادرة"}, "fermer"},
};

// Labels of the panel and of the entry: Label1(index).
struct Libelle {
    int index;
    Legende texte;
};
const Libelle libelles[] = {
    {2, {"Nom", "اللـقـب"}}, {6, {"Prénom", "الإســم"}}, {19, {"Reçu N°", "رقم الوصل"}},
    {17, {"Date", "تاريخ"}}, {18, {"Montant", "مبلغ"}},  {32, {"Objet", "ملاحظة"}},
};

const char* const mois[12] = {"Inscr.", "Sept.", "Oct.", "Nov.", "Déc.", "Janv.",
                              "Fév.",   "Mars",  "Avr.", "Mai",  "Juin", "Juil."};

// Layout, in twips, inside the panel.
constexpr int gauche = 240;
constexpr int hautEntetes = 1080;
constexpr int hautGrille = 1365;
constexpr int hauteurGrille = 3300;
constexpr int cadre = 15;
constexpr int barreDefilement = 270;
constexpr int gaucheDroite = 5040;  // the entry and the marks
constexpr int hautBoutons = 5160;

QString u8(const char* t)
{
    return QString::fromUtf8(t);
}

}  // namespace

PanneauVersements::PanneauVersements(const ProfilPanneau& profil, HotePanneau hote, const QRect& place,
                                     QWidget* parent)
    : QFrame(parent), profil_(profil), hote_(std::move(hote)), moteur_(etat().base_annee, profil.sorte)
{
    setObjectName(QStringLiteral("SSPanel1"));
    setGeometry(place);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(3);
    setAutoFillBackground(true);
    platform::setColours(this, QColor(), fondPanneau);
    construit();
    construit_saisie();
    if (profil_.echeances)
        construit_echeances();
    for (const Libelle& l : libelles)
        Label1[l.index]->setText(l.texte.texte(false));
    // Beside this panel, which it disables while it is open.
    SSPanel6 = new PanneauRecu(
        profil_.recu(), [this](bool arabe) { return source_recu(arabe); }, [this] { setEnabled(true); },
        QRect(place.topLeft() + platform::twipsRect(2040, 360, 6495, 4560).topLeft(),
              platform::twipsSize(6495, 4560)),
        parent);
    SSPanel6->charge();
    hide();
}

void PanneauVersements::construit()
{
    const QFont gras = police(QStringLiteral("MS Sans Serif"), 8.25, true);
    const QFont valeur = police(QStringLiteral("MS Sans Serif"), 9.75, true);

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
    nom(2, 12, gauche, 900, 3420);
    nom(6, 13, gaucheDroite, 1080, 3420);

    int largeurGrille = 2 * cadre + barreDefilement;
    for (const Colonne& c : colonnes)
        largeurGrille += c.largeur;
    Label1[11] = etiquette(QStringLiteral("Label1_11"), profil_.detail.texte(false),
                           twipsRect(gauche, 630, largeurGrille, 360), this);
    Label1[11]->setAlignment(Qt::AlignCenter);
    Label1[11]->setFrameShape(QFrame::Box);
    Label1[11]->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
    platform::setColours(Label1[11], rougeFonce, creme);

    int x = gauche + cadre;
    for (const Colonne& c : colonnes) {
        Label1[c.entete] = entete(QStringLiteral("Label1_%1").arg(c.entete), c.titre.texte(false),
                                  twipsRect(x, hautEntetes, c.largeur, 285), this);
        x += c.largeur;
    }
    Grid2 = new platform::Grid(QStringLiteral("Grid2"), this);
    Grid2->setGeometry(twipsRect(gauche, hautGrille, largeurGrille, hauteurGrille));
    Grid2->setFont(valeur);
    Grid2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grid2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Grid2->setCols(4);
    Grid2->setRowHeightTwips(300);
    Grid2->setRows(1);
    for (int c = 0; c < 4; ++c) {
        Grid2->setColWidth(c, colonnes[c].largeur);
        Grid2->setColAlignment(c, colonnes[c].alignement);
    }
    connect(Grid2, &platform::Grid::click, this, &PanneauVersements::clic_ligne);
    connect(Grid2, &platform::Grid::dblClick, this, &PanneauVersements::double_clic_ligne);
    Grid2->installEventFilter(this);
    Label1[16] = boite_valeur(QStringLiteral("Label1_16"),
                              twipsRect(gauche + cadre + colonnes[0].largeur + colonnes[1].largeur,
                                        hautGrille + hauteurGrille + 60, colonnes[2].largeur, 315),
                              this);

    auto* survol = new platform::HoverGroup(this);
    int gaucheBouton = gauche;
    for (const Bouton& b : boutons) {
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

void PanneauVersements::construit_saisie()
{
    SSPanel2 = panneau(QStringLiteral("SSPanel2"), twipsRect(gaucheDroite, 630, 5280, 2700), this);
    const QFont gras = police(QStringLiteral("MS Sans Serif"), 8.25, true);
    const QFont boite = police(QStringLiteral("MS Sans Serif"), 9.75, true);

    Label1[20] = etiquette(QStringLiteral("Label1_20"), u8(profil_.titre_nouveau.fr),
                           twipsRect(240, 150, 4800, 390), SSPanel2);
    Label1[20]->setAlignment(Qt::AlignCenter);
    Label1[20]->setFrameShape(QFrame::Box);
    Label1[20]->setFont(police(QStringLiteral("MS Sans Serif"), 12, true));
    platform::setColours(Label1[20], rougeFonce, creme);

    const int hauts[4] = {720, 1170, 1620, 2070};
    const int titres[4] = {19, 17, 18, 32};
    for (int i = 0; i < 4; ++i) {
        Label1[titres[i]] = etiquette(QStringLiteral("Label1_%1").arg(titres[i]), QString(),
                                      twipsRect(240, hauts[i] + 15, 1260, 315), SSPanel2);
        Label1[titres[i]]->setFont(gras);
    }
    const controles::BoitesSaisie saisie =
        controles::boites_saisie(SSPanel2, QStringLiteral("Label1_21"), QStringLiteral("Text1"), hauts, boite);
    Label1[21] = saisie.numero;
    Text1 = saisie.boites;
    connect(Text1[2], &platform::InputBox::enterPressed, this, [this] {
        if (profil_.entree_enregistre)
            ok();
    });

    auto* survol = new platform::HoverGroup(SSPanel2);
    Image3[0] = bouton_image(QStringLiteral("Image3_0"), "valider", twipsRect(3600, 660, 540, 540), SSPanel2);
    Image3[0]->setToolTip(QStringLiteral("OK"));
    Image3[1] = bouton_image(QStringLiteral("Image3_1"), "fermer", twipsRect(4440, 660, 540, 540), SSPanel2);
    Image3[1]->setToolTip(QStringLiteral("Annuler"));
    for (int i : {0, 1})
        survol->add(Image3[i]);
    connect(Image3[0], &platform::PictureButton::clicked, this, &PanneauVersements::ok);
    connect(Image3[1], &platform::PictureButton::clicked, this, &PanneauVersements::annule);
    SSPanel2->hide();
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
        const int rang = (k - 1) / 6;
        c->setGeometry(twipsRect(gaucheDroite + 120 + ((k - 1) % 6) * 860, 3900 + rang * 390, 860, 330));
        // July's mark is kept and written, but not shown.
        c->setVisible(k != 12);
        Check2[size_t(k)] = c;
    }
}

void PanneauVersements::legendes_arabes()
{
    if (etat().langue != 1)
        return;
    const QFont gras = police(QStringLiteral("MS Sans Serif"), 8.25, true);
    for (const Libelle& l : libelles) {
        Label1[l.index]->setText(l.texte.texte(true));
        platform::ajuste_police(Label1[l.index], gras);
    }
    Label1[11]->setText(profil_.detail.texte(true));
    platform::ajuste_police(Label1[11], police(QStringLiteral("MS Sans Serif"), 9.75, true));
    for (const Colonne& c : colonnes)
        Label1[c.entete]->setText(c.titre.texte(true));
    for (const Bouton& b : boutons) {
        const Legende& l = b.index == 2 ? profil_.nouveau : b.index == 3 ? profil_.corriger : b.legende;
        Image3[b.index]->caption()->setText(l.texte(true));
        platform::ajuste_police(Image3[b.index]->caption(), police(QStringLiteral("MS Sans Serif"), 12, true));
    }
    SSPanel6->legendes_arabes();
}

bool PanneauVersements::titres_arabes() const
{
    const int langue = etat().langue;
    return profil_.titres_arabes_sauf_francais ? langue != -1 : langue == 1;
}

// ---- Loading ------------------------------------------------------------

void PanneauVersements::charge_versements(qint32 eleve, const QString& nom, const QString& prenom)
{
    eleve_ = eleve;
    Label1[12]->setText(nom);
    Label1[13]->setText(prenom);
    SSPanel2->hide();

    Grid2->setRows(1);
    for (int c = 0; c < 4; ++c)
        Grid2->setText(0, c, QString());
    Label1[16]->clear();
    List4_.clear();
    lignes_.clear();
    ligne_versement_ = 0;

    if (profil_.echeances) {
        chargees_ = {};
        for (int k = 1; k <= 12; ++k)
            Check2[size_t(k)]->setChecked(false);
        platform::Result<Echeances> marques = lit_echeances(etat().base_annee, eleve);
        if (marques.ok())
            chargees_ = marques.value();
        else
            signale(marques.error());
        for (int k = 1; k <= 12; ++k)
            Check2[size_t(k)]->setChecked(chargees_[size_t(k - 1)] == 1);
    }

    platform::Result<VersementsEleve> lus =
        versements_montres(etat().base_annee, profil_.sorte, eleve, QString::fromUtf8(profil_.format));
    if (!lus.ok()) {
        signale(lus.error());
        Grid2->setSelectionMode(QAbstractItemView::NoSelection);
        return;
    }
    lignes_ = std::move(lus.value().lignes);
    for (size_t i = 0; i < lignes_.size(); ++i) {
        if (Grid2->rows() < int(i) + 1)
            Grid2->setRows(int(i) + 1);
        for (int c = 0; c < 4; ++c) {
            Grid2->setText(int(i), c, lignes_[i].cellules.value(c));
            ajuste_cellule(Grid2, int(i), c);
        }
        List4_.append(lignes_[i].versement.Num_recu);
    }
    Grid2->setSelectionMode(lignes_.empty() ? QAbstractItemView::NoSelection : QAbstractItemView::SingleSelection);
    if (lignes_.empty())
        return;
    const Money total = lus.value().total;
    Label1[16]->setText(total > Money() ? texte_versement(total, QString::fromUtf8(profil_.format)) : QString());
    // A total in the millions with its hundredths is wider than the box.
    platform::ajuste_police(Label1[16], police(QStringLiteral("MS Sans Serif"), 9.75, true));
    ligne_versement_ = profil_.derniere_ligne ? int(lignes_.size()) - 1 : 0;
    Grid2->setRow(ligne_versement_);
}

void PanneauVersements::ouvre()
{
    SSPanel2->hide();
    show();
    raise();
}

bool PanneauVersements::saisie_ouverte() const
{
    return isVisible() && SSPanel2->isVisible();
}

void PanneauVersements::clic_ligne()
{
    const int r = Grid2->row();
    if (List4_.isEmpty()) {
        Grid2->clearSelection();
        return;
    }
    if (r < 0 || r >= List4_.size())
        return;
    Grid2->setRow(r);
    ligne_versement_ = r;
}

void PanneauVersements::double_clic_ligne()
{
    clic_ligne();
    if (profil_.double_clic_corrige)
        saisie_correction();
    else
        nouvelle_saisie();
}

bool PanneauVersements::eventFilter(QObject* watched, QEvent* event)
{
    // A row reached with the keys is chosen as by a click.
    if (watched == Grid2 && event->type() == QEvent::KeyRelease && Grid2->row() >= 0 &&
        Grid2->row() != ligne_versement_)
        clic_ligne();
    return QFrame::eventFilter(watched, event);
}

// ---- The entry ----------------------------------------------------------

void PanneauVersements::nouvelle_saisie()
{
    platform::Result<QString> numero = moteur_.numero_suivant();
    if (!numero.ok()) {
        signale(numero.error());
        return;
    }
    Label1[21]->setText(numero.value());
    Text1[0]->setText(platform::today().toString(QStringLiteral("dd/MM/yyyy")));
    Text1[1]->clear();
    Text1[2]->clear();
    Label1[20]->setText(profil_.titre_nouveau.texte(titres_arabes()));
    SSPanel2->show();
    SSPanel2->raise();
    nouveau_versement_ = true;
}

void PanneauVersements::saisie_correction()
{
    if (List4_.isEmpty() || ligne_versement_ < 0 || size_t(ligne_versement_) >= lignes_.size())
        return;
    Label1[20]->setText(profil_.titre_correction.texte(titres_arabes()));
    const Versement& v = lignes_[size_t(ligne_versement_)].versement;
    Label1[21]->setText(Grid2->text(ligne_versement_, 0));
    Text1[0]->setText(Grid2->text(ligne_versement_, 1));
    // The stored amount and object as the boxes hold them: the grouped cell
    // would not fit the amount box, and the object's leading blank would cut
    // its last letter off a full object.
    Text1[1]->setText(texte_saisi(v.montant));
    Text1[2]->setText(v.Objet.trimmed());
    SSPanel2->show();
    SSPanel2->raise();
    nouveau_versement_ = false;
}

void PanneauVersements::ok()
{
    enregistre_versement();
    // The marks ticked meanwhile go with the payment: closing would drop them.
    if (etat().retour != 8 && sauve_echeances())
        ferme();
}

void PanneauVersements::annule()
{
    SSPanel2->hide();
}

void PanneauVersements::enregistre_versement()
{
    EtatPartage& e = etat();
    e.retour = 1;
    const SaisieVersement saisie{Label1[21]->text(), Text1[0]->text(), Text1[1]->text(), Text1[2]->text()};
    ReponseVersement r = moteur_.controle(saisie);
    if (r.fait() && nouveau_versement_) {
        // What the window shows is read again before a new row, outside the write.
        if (hote_.recharge && !hote_.recharge()) {
            e.retour = 8;
            return;
        }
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
        MsgBox(texte_introuvable());
        SSPanel2->hide();
        return;
    case Issue::Echec:
        // Nothing was written; what was typed stays for another try.
        signale(r.erreur);
        e.retour = 8;
        return;
    case Issue::Fait:
        break;
    }
    if (hote_.montre_eleve) {
        platform::Result<std::optional<Money>> somme = somme_versements(e.base_annee, profil_.sorte, eleve_);
        if (somme.ok())
            hote_.montre_eleve(eleve_, somme.value());
    }
    if (hote_.montre_classe)
        hote_.montre_classe();
    boite(profil_.enregistre, profil_.style_enregistre);
    SSPanel2->hide();
}

void PanneauVersements::supprime_versement()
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
        // Its rows are out of date: closed, as after a deletion.
        MsgBox(texte_introuvable());
        ferme();
        return;
    case Issue::Echec:
        signale(r.erreur);
        return;
    case Issue::Fait:
        break;
    }
    if (hote_.montre_classe)
        hote_.montre_classe();
    boite(profil_.supprime, profil_.style_supprime);
    if (hote_.montre_eleve) {
        platform::Result<std::optional<Money>> somme = somme_versements(etat().base_annee, profil_.sorte, eleve_);
        hote_.montre_eleve(eleve_, somme.ok() ? somme.value() : std::nullopt);
    }
    if (sauve_echeances())
        ferme();
}

void PanneauVersements::quitte()
{
    if (!sauve_echeances())
        return;
    ferme();
}

bool PanneauVersements::sauve_echeances()
{
    if (!profil_.echeances || eleve_ == 0)
        return true;
    Echeances cochees{};
    for (int k = 1; k <= 12; ++k)
        cochees[size_t(k - 1)] = Check2[size_t(k)]->isChecked() ? 1 : 0;
    platform::Result<bool> s = ::sauve_echeances(etat().base_annee, eleve_, chargees_, cochees);
    if (!s.ok()) {
        // The ticks stay, to be stored again or undone.
        signale(s.error());
        return false;
    }
    chargees_ = cochees;
    return true;
}

void PanneauVersements::imprime()
{
    if (List4_.isEmpty())
        return;
    setEnabled(false);
    SSPanel6->ouvre();
}

SourceRecu PanneauVersements::source_recu(bool arabe) const
{
    SourceRecu s;
    const int r = ligne_versement_;
    s.recu = Grid2->text(r, 0);
    s.date = Grid2->text(r, 1);
    s.montant = Grid2->text(r, 2);
    if (profil_.sorte == Sorte::Avance) {
        const int y = etat().annee_courante;
        s.objet =
            QStringLiteral("Avance sur ") + QString::number(y + 1) + QLatin1Char('_') + QString::number(y + 2);
    } else {
        s.objet = Grid2->text(r, 3);
    }
    s.nom = Label1.at(12)->text();
    s.prenom = Label1.at(13)->text();
    if (hote_.recu)
        hote_.recu(s, arabe);
    return s;
}

void PanneauVersements::ferme()
{
    SSPanel2->hide();
    hide();
    if (hote_.ferme)
        hote_.ferme();
}

// ---- Boxes --------------------------------------------------------------

void PanneauVersements::montre_refus(const ReponseVersement& r)
{
    // The earlier-year refusal as the menus show it.
    if (r.annee_anterieure)
        MsgBox(r.refus);
    else
        MsgBox(r.refus, profil_.refus.style, profil_.refus.titre ? u8(profil_.refus.titre) : QString());
}

void PanneauVersements::boite(const char* texte, const StyleBoite& style)
{
    MsgBox(u8(texte), style.style, style.titre ? u8(style.titre) : QString());
}

void PanneauVersements::signale(const platform::Error& erreur)
{
    MsgBox(texte_erreur(erreur), mb::Critical, platform::programName());
}
