/*
 * Account window for one agent: a banner with his details, grids for advances, repayments and
 * salaries with their totals, and the balance of repayments against advances. Two profiles share
 * the code: the editable one adds per-list new, modify and delete buttons plus print, the
 * read-only one drops them and raises the grids into their space. The constructor builds the
 * layout, takes the agent from the shared state, opens his account and fills all three grids. Each
 * action prepares the movement boxes, opens the registered dialog by name, saves what it returns,
 * then reloads that list and the balance; grid row keys carry each movement's Num, which corrige
 * and supprime read back.
 */
#include "accounts/windows/M_AGENTS.h"

#include "accounts/releve_agent.h"
#include "accounts/windows/apparence.h"
#include "data/garde.h"
#include "platform/msgbox.h"
#include "platform/number_text.h"
#include "platform/program_name.h"
#include "platform/window_registry.h"
#include "platform/windows/colours.h"
#include "platform/windows/fonts.h"
#include "platform/windows/grid.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/twips.h"
#include "shared/etat.h"
#include "shared/messages.h"

#include <QFrame>
#include <QLabel>

using namespace comptes;
using platform::Money;
using platform::MsgBox;
using platform::PictureButton;
using platform::twipsRect;
namespace mb = platform::mb;

namespace {

// Layout, in twips.
constexpr int largeurFenetre = 14520;
constexpr int hauteurFenetre = 7560;
constexpr int hautPanneaux = 1080;
constexpr int hauteurPanneaux = 6360;
constexpr int hautTitres = 120;
constexpr int hautBoutons = 540;
constexpr int hautEntetes = 1380;  // under the buttons
// In the read-only profile the headers move up into the space the buttons would take.
constexpr int hautEntetesSansBoutons = 540;
// Bottom of every grid; the height follows, e.g. 5160 - 1380 - 285 = 3495 twips under the buttons.
constexpr int basGrilles = 5160;
constexpr int hauteurLigne = 285;
constexpr int largeurDate = 1100;
constexpr int largeurMontant = 1400;
constexpr int marge = 300;  // the grid's frame and scroll bar
constexpr int gaucheRemboursements = 5580;

struct Bouton {
    int index;  // Image2(index), Label2(index)
    Liste liste;
    int action;  // 0 new, 1 correct, 2 delete
};
// Index 3 is left out here; construit_boutons gives it to the print button.
const Bouton boutons[9] = {
    {0, Liste::Avances, 0},        {1, Liste::Avances, 1},        {2, Liste::Avances, 2},
    {4, Liste::Remboursements, 0}, {5, Liste::Remboursements, 1}, {6, Liste::Remboursements, 2},
    {7, Liste::Salaires, 0},       {8, Liste::Salaires, 1},       {9, Liste::Salaires, 2},
};
const char* const legendesBoutons[3] = {"Nouveau", "Modifier", "Supprimer"};
const char* const imagesBoutons[3] = {"nouveau", "corriger", "supprimer"};

// The total under each grid: Label1(0), Label1(1), Label1(10).
int labelTotal(Liste liste)
{
    return liste == Liste::Avances ? 0 : liste == Liste::Remboursements ? 1 : 10;
}

// Index of a list into Grid1 and totaux_.
size_t k(Liste liste)
{
    return size_t(liste);
}

int largeurObjet(Liste liste)
{
    return liste == Liste::Salaires ? 900 : 1700;
}

int largeurGrille(Liste liste)
{
    // Advances and repayments: 1100 + 1400 + 1700 + 300 = 4500 twips; salaries: 3700.
    return largeurDate + largeurMontant + largeurObjet(liste) + marge;
}

QLabel* valeur_bandeau(const QString& nom, const QRect& place, QWidget* parent)
{
    QLabel* l = legende(nom, QString(), place, parent);
    l->setFrameShape(QFrame::Box);
    platform::setColours(l, bleuEntete, Qt::white);
    return l;
}

}  // namespace

const ProfilCompte& profil_compte()
{
    // Editable profile: the window name and read-only false.
    static const ProfilCompte p{"M_AGENTS", false};
    return p;
}

const ProfilCompte& profil_compte_lecture()
{
    // Read-only profile: construit_boutons is skipped and the grids sit higher.
    static const ProfilCompte p{"M_Ag_Bis", true};
    return p;
}

M_AGENTS::M_AGENTS(const ProfilCompte& profil, QWidget* parent)
    : platform::Form(QString::fromUtf8(profil.fenetre), parent), profil_(profil)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(platform::twipsSize(largeurFenetre, hauteurFenetre));
    platform::setColours(this, QColor(), fondFenetre);
    setMouseTracking(true);

    construit_bandeau();
    construit_panneaux();
    if (!profil_.lecture_seule)
        construit_boutons();

    // Loading.
    setWindowTitle(QStringLiteral(" "));
    platform::centre_fenetre(this);
    // The agent is read once from the shared state; later changes there do not reach this window.
    agent_ = etat().agent_courant;
    prepare_grilles_agent();
    // When opening fails the error has been shown and the grids stay empty.
    if (ouvre_compte_agent())
        affiche_agent();
    // The keys start in the first list that has rows, not on a picture.
    for (const Liste l : listes_compte) {
        // remplit_grille disables an empty grid, so the focus lands in the first list holding a
        // movement.
        if (Grid1[k(l)]->isEnabled()) {
            Grid1[k(l)]->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}

M_AGENTS::~M_AGENTS() = default;

// ---- Layout -----------------------------------------------------------------

void M_AGENTS::construit_bandeau()
{
    struct Champ {
        const char* titre;
        int valeur;  // Label1(valeur)
    };
    const Champ champs[6] = {{" Nom", 6},  {" Prénom", 7},  {" Téléphone", 8},
                             {" Mail", 9}, {" Statut", 23}, {" Localité", 24}};
    for (int i = 0; i < 6; ++i) {
        // Three fields per row, 4200 twips apart: field 4 ("Statut") is at 240 + 4200 = 4440, top
        // 180 + 420 = 600.
        const int gauche = 240 + (i % 3) * 4200;
        const int haut = 180 + (i / 3) * 420;
        QLabel* titre = legende(QStringLiteral("Label4_%1").arg(i), u8(champs[i].titre),
                                twipsRect(gauche, haut, 1080, 375), this);
        platform::setColours(titre, rougeFonce);
        Label1[champs[i].valeur] = valeur_bandeau(QStringLiteral("Label1_%1").arg(champs[i].valeur),
                                                  twipsRect(gauche + 1140, haut, 2880, 375), this);
    }
    Image1 = platform::makePictureButton(QStringLiteral("Image1"), QStringLiteral("fermer"),
                                         twipsRect(13560, 240, 600, 600), this, QStringLiteral("Quitter"));
    // Closing here asks nothing; no unsaved entry exists in this window.
    connect(Image1, &PictureButton::clicked, this, &M_AGENTS::unload);
    auto* survol = new platform::HoverGroup(this);
    survol->add(Image1);
}

void M_AGENTS::construit_panneaux()
{
    // Salaries go in the left panel; advances and repayments share the wider right panel.
    SSPanel2 = panneau(QStringLiteral("SSPanel2"), twipsRect(120, hautPanneaux, 3960, hauteurPanneaux), this);
    SSPanel1 = panneau(QStringLiteral("SSPanel1"), twipsRect(4200, hautPanneaux, 10200, hauteurPanneaux), this);

    const auto titre = [this](const QString& nom, const char* texte, int gauche) {
        QLabel* l = legende(nom, u8(texte), twipsRect(gauche, hautTitres, 4500, 360), SSPanel1, Qt::AlignCenter);
        l->setFont(platform::police(QStringLiteral("Comic Sans MS"), 11, true));
        platform::setColours(l, bleuEntete);
    };
    titre(QStringLiteral("Label3_0"), "Avances (Débit)", 120);
    titre(QStringLiteral("Label3_1"), "Remboursements  (Crédit)", gaucheRemboursements);
    construit_liste(Liste::Avances, SSPanel1, 120, "Objet");
    construit_liste(Liste::Remboursements, SSPanel1, gaucheRemboursements, "Objet");
    construit_liste(Liste::Salaires, SSPanel2, 120, "Période");

    Label1[5] = legende(QStringLiteral("Label1_5"), QStringLiteral("Solde"), twipsRect(3900, 5640, 2400, 300),
                        SSPanel1, Qt::AlignCenter);
    platform::setColours(Label1[5], Qt::red);
    Label1[2] = boite_valeur(QStringLiteral("Label1_2"), twipsRect(3900, 5940, 2400, 330), SSPanel1);
}

void M_AGENTS::construit_liste(Liste liste, QFrame* panneau, int gauche, const char* objet)
{
    const int haut = profil_.lecture_seule ? hautEntetesSansBoutons : hautEntetes;
    const int largeurs[3] = {largeurDate, largeurMontant, largeurObjet(liste)};
    const char* const titres[3] = {"Date", "Montant", objet};
    // The headers start 15 twips in to line up with the grid's cells inside its frame.
    int x = gauche + 15;
    for (int c = 0; c < 3; ++c) {
        entete(QStringLiteral("Label5_%1_%2").arg(int(liste)).arg(c), u8(titres[c]),
               twipsRect(x, haut, largeurs[c], 285), panneau);
        x += largeurs[c];
    }
    auto* g = new platform::Grid(QStringLiteral("Grid1_%1").arg(int(liste)), panneau);
    g->setGeometry(twipsRect(gauche, haut + 285, largeurGrille(liste), basGrilles - haut - 285));
    g->setFont(platform::police(QStringLiteral("MS Sans Serif"), 8.25, true));
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    g->setCols(3);
    g->setRowHeightTwips(hauteurLigne);
    // Every row change, by keys or mouse, goes through selectionne.
    connect(g, &platform::Grid::rowChanged, this, [this, liste] { selectionne(liste); });
    Grid1[k(liste)] = g;
    // The total sits under the Montant column.
    Label1[labelTotal(liste)] =
        boite_valeur(QStringLiteral("Label1_%1").arg(labelTotal(liste)),
                     twipsRect(gauche + 15 + largeurDate, basGrilles + 60, largeurMontant, 330), panneau);
}

void M_AGENTS::construit_boutons()
{
    auto* survol1 = new platform::HoverGroup(SSPanel1);
    auto* survol2 = new platform::HoverGroup(SSPanel2);
    // Each button in a slot of its own, the picture centred over its caption.
    const auto bouton = [&](int index, const QString& legendeTexte, const QString& image, QFrame* panneau,
                            int gauche, int largeur, int haut) {
        PictureButton* b =
            bouton_legende(QStringLiteral("Image2_%1").arg(index), QStringLiteral("Label2_%1").arg(index),
                           legendeTexte, image, twipsRect(gauche + (largeur - 480) / 2, haut, 480, 480),
                           twipsRect(gauche, haut + 510, largeur, 285), panneau);
        (panneau == SSPanel1 ? survol1 : survol2)->add(b);
        Image2[index] = b;
    };
    for (const Bouton& b : boutons) {
        QFrame* panneau = b.liste == Liste::Salaires ? SSPanel2 : SSPanel1;
        // Each list's width splits into three slots by action: for advances 4500 / 3 = 1500, so
        // the picture (480 wide) starts 510 into its slot; repayments' delete slot starts at 5580
        // + 2 × 1500 = 8580.
        const int largeur = largeurGrille(b.liste) / 3;
        const int gauche = (b.liste == Liste::Remboursements ? gaucheRemboursements : 120) + b.action * largeur;
        bouton(b.index, u8(legendesBoutons[b.action]), QString::fromUtf8(imagesBoutons[b.action]), panneau, gauche,
               largeur, hautBoutons);
        // b is captured by value, so each button keeps its own list and action.
        connect(Image2[b.index], &PictureButton::clicked, this, [this, b] {
            if (b.action == 0)
                nouveau(b.liste);
            else if (b.action == 1)
                corrige(b.liste);
            else
                supprime(b.liste);
        });
    }
    // Print stands alone in the right panel, between the two lists.
    bouton(3, QStringLiteral("Imprimer"), QStringLiteral("releve_agent"), SSPanel1, 4620, 960, 2400);
    connect(Image2[3], &PictureButton::clicked, this, &M_AGENTS::imprime);
}

// ---- Showing the account ---------------------------------------------------

void M_AGENTS::prepare_grilles_agent()
{
    for (const Liste l : listes_compte) {
        platform::Grid* g = Grid1[k(l)];
        g->setColWidth(0, largeurDate);
        g->setColWidth(1, largeurMontant);
        g->setColWidth(2, largeurObjet(l));
        g->setColAlignment(0, platform::Grid::Centre);
        g->setColAlignment(1, platform::Grid::Right);
        g->setColAlignment(2, platform::Grid::Centre);
    }
}

bool M_AGENTS::ouvre_compte_agent()
{
    const platform::Result<CompteAgent> c = ::ouvre_compte_agent(agent_);
    if (!c.ok()) {
        montre_erreur(c.error());
        // On failure the account is emptied and the agent counts as unknown, which disables the
        // buttons below.
        compte_ = {};
        agent_connu_ = false;
    } else {
        compte_ = c.value();
        agent_connu_ = compte_.agent.has_value();
    }
    // Nothing is written for an agent not on file, nor in an earlier year,
    // whose records are read-only; the statement prints all the same.
    const bool ecriture = agent_connu_ && !annee_anterieure_ouverte();
    // Every button but print; in the read-only profile Image2 is empty and nothing changes.
    for (auto& [index, b] : Image2) {
        if (index != 3) {
            b->setEnabled(ecriture);
            b->caption()->setEnabled(ecriture);
        }
    }
    // True even for an agent not on file; only a failed read gives false.
    return c.ok();
}

void M_AGENTS::affiche_agent()
{
    // Empty stays empty; other text gets one leading space like the name fields.
    const auto ou_rien = [](const QString& t) { return t.isEmpty() ? QString() : QLatin1Char(' ') + t; };
    // With no agent on file the banner stays blank, while the grids are still filled.
    if (const std::optional<Agent>& a = compte_.agent) {
        Label1[6]->setText(QLatin1Char(' ') + a->nom);
        Label1[7]->setText(QLatin1Char(' ') + a->prenom);
        Label1[8]->setText(ou_rien(a->tel));
        Label1[9]->setText(ou_rien(a->Mail));
        Label1[24]->setText(ou_rien(a->ville));
        Label1[23]->setText(texte_categorie(a->q));
    }
    for (const Liste l : listes_compte)
        remplit_grille(l, compte_.de(l));
    calcule_solde_agent();
}

void M_AGENTS::charge_grille_mouvements(Liste liste)
{
    const platform::Result<std::vector<Mouvement>> m = charge_mouvements(agent_, liste);
    if (!m.ok())
        montre_erreur(m.error());
    // On failure the grid is emptied, so an old list is not left showing.
    remplit_grille(liste, m.ok() ? m.value() : std::vector<Mouvement>());
}

void M_AGENTS::remplit_grille(Liste liste, const std::vector<Mouvement>& mouvements)
{
    platform::Grid* g = Grid1[k(liste)];
    g->clearContents();
    // At least ten rows so the grid looks full; beyond ten, one row is added per movement.
    g->setRows(10);
    int n = 0;
    for (const Mouvement& m : mouvements) {
        if (g->rows() <= n)
            g->setRows(n + 1);
        const QStringList cellules = cellules_mouvement(m);
        for (int c = 0; c < 3; ++c)
            g->setText(n, c, cellules.at(c));
        // The key is the movement's Num, read back by mouvement_choisi and counted by nombre.
        g->setKey(n, m.Num);
        ++n;
    }
    // Kept for calcule_solde_agent, which uses the advances and repayments totals.
    totaux_[k(liste)] = total_mouvements(mouvements);
    Label1[labelTotal(liste)]->setText(texte_total_agent(totaux_[k(liste)]));
    // An empty list disables its grid and clears its row, so ligne gives -1 and corrige and
    // supprime do nothing.
    if (n == 0) {
        g->setEnabled(false);
        g->clearRow();
        return;
    }
    g->setEnabled(true);
    g->setRow(0);
}

// A row below the last movement, however reached, gives its place to the
// last movement's row.
void M_AGENTS::selectionne(Liste liste)
{
    platform::Grid* g = Grid1[k(liste)];
    const int n = nombre(liste);
    // With 3 movements, a click on blank row 7 moves the highlight back to row 2.
    if (n > 0 && g->row() > n - 1)
        g->setRow(n - 1);
}

int M_AGENTS::nombre(Liste liste) const
{
    // Counts the grid's keys, which remplit_grille sets only on rows holding a movement, not the
    // blank rows.
    return int(Grid1[k(liste)]->keys().size());
}

QList<qint32> M_AGENTS::List1(Liste liste) const
{
    return platform::keysAs<qint32>(Grid1[k(liste)]->keys());
}

int M_AGENTS::ligne(Liste liste) const
{
    const platform::Grid* g = Grid1[k(liste)];
    // -1 when the current row carries no key: a blank row or an empty grid.
    return g->currentKey().isNull() ? -1 : g->row();
}

void M_AGENTS::calcule_solde_agent()
{
    // Repayments come first, then advances; the balance shows in red when below zero.
    const Money solde = ::calcule_solde_agent(totaux_[k(Liste::Remboursements)], totaux_[k(Liste::Avances)]);
    Label1[2]->setText(texte_total_agent(solde));
    platform::setColours(Label1[2], solde < Money() ? QColor(Qt::red) : QColor(Qt::black));
}

// ---- The actions --------------------------------------------------------------

void M_AGENTS::montre_erreur(const platform::Error& e)
{
    MsgBox(texte_erreur(e), mb::Critical, platform::programName());
}

void M_AGENTS::montre_reponse(const ReponseMouvement& r)
{
    switch (r.issue) {
    case IssueMouvement::Fait:
        return;
    case IssueMouvement::Refuse:
        MsgBox(r.refus, mb::Information, QStringLiteral("Attention"));
        return;
    case IssueMouvement::Altere:
        MsgBox(texte_mouvement_altere(), mb::Information, QStringLiteral("ATTENTION"));
        return;
    case IssueMouvement::Echec:
        // An earlier year gets its own message instead of the raw error.
        if (r.annee_anterieure)
            MsgBox(texte_annee_anterieure());
        else
            montre_erreur(r.erreur);
        return;
    }
}

bool M_AGENTS::saisit(Liste liste, const Mouvement* corrige)
{
    // The boxes are prepared before the dialog opens, so the dialog's charge reads them.
    prepare_cases_mouvement(liste, corrige);
    // By name, as every window opens another: the dialogs are registered windows.
    if (!platform::showWindow(liste == Liste::Salaires ? QStringLiteral("MVM_F2") : QStringLiteral("MVM_FOND")))
        return false;
    // False when the dialog was cancelled or its answer not accepted; nothing is saved then.
    return reponse_ok();
}

void M_AGENTS::recharge(Liste liste)
{
    charge_grille_mouvements(liste);
    // Salaries do not enter the balance, so only the other two lists recompute it.
    if (liste != Liste::Salaires)
        calcule_solde_agent();
}

void M_AGENTS::nouveau(Liste liste)
{
    if (!saisit(liste, nullptr))
        return;
    montre_reponse(enregistre_mouvement(liste, agent_, saisie_des_cases()));
    recharge(liste);
}

std::optional<Mouvement> M_AGENTS::mouvement_choisi(Liste liste)
{
    // The movement is read again by its key, so what is corrected or deleted is what the file
    // holds now.
    const qint32 n = Grid1[k(liste)]->currentKey().toInt();
    const platform::Result<std::optional<Mouvement>> m = retrouve_mouvement(liste, agent_, n);
    if (!m.ok()) {
        montre_erreur(m.error());
        return std::nullopt;
    }
    // A movement no longer found gives the warning and no movement, and the caller stops.
    if (!m.value())
        MsgBox(texte_mouvement_altere(), mb::Information, QStringLiteral("ATTENTION"));
    return m.value();
}

void M_AGENTS::corrige(Liste liste)
{
    if (ligne(liste) < 0)
        return;
    const std::optional<Mouvement> m = mouvement_choisi(liste);
    if (!m || !saisit(liste, &*m))
        return;
    // Passing m->Num makes the save replace that movement rather than add one.
    montre_reponse(enregistre_mouvement(liste, agent_, saisie_des_cases(), m->Num));
    recharge(liste);
}

void M_AGENTS::supprime(Liste liste)
{
    if (ligne(liste) < 0)
        return;
    // The row is shown counted from 1.
    if (MsgBox(QStringLiteral("Confirmer suppression de la ligne N° ") + platform::Str(ligne(liste) + 1),
               mb::YesNo | mb::Question, QStringLiteral("Confirmation")) != mb::Yes)
        return;
    const std::optional<Mouvement> m = mouvement_choisi(liste);
    if (!m)
        return;
    montre_reponse(supprime_mouvement_agent(liste, m->Num));
    recharge(liste);
}

void M_AGENTS::imprime()
{
    // An agent with salaries only has no statement.
    if (nombre(Liste::Avances) == 0 && nombre(Liste::Remboursements) == 0)
        return;
    // The statement prints what the window shows.
    ReleveAgent r;
    r.nom = Label1[6]->text();
    r.prenom = Label1[7]->text();
    r.tel = Label1[8]->text();
    r.ville = Label1[24]->text();
    r.avances = Label1[0]->text();
    r.remboursements = Label1[1]->text();
    r.solde = Label1[2]->text();
    // Only rows holding a movement are copied, not the blank rows.
    const auto lignes = [this](Liste liste) {
        QList<QStringList> l;
        for (int i = 0; i < nombre(liste); ++i)
            l.append({Grid1[k(liste)]->text(i, 0), Grid1[k(liste)]->text(i, 1), Grid1[k(liste)]->text(i, 2)});
        return l;
    };
    r.lignes_avances = lignes(Liste::Avances);
    r.lignes_remboursements = lignes(Liste::Remboursements);
    // Every failure has been told.
    (void)imprime_releve_agent(r);
}

void M_AGENTS::desktopClose()
{
    // The desktop's close leaves directly, as the exit picture does.
    unload();
}
