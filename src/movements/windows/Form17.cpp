/*
 * Builds and runs the strike-off window: a top panel with the title, the exit date and the quit
 * picture, over a two-page tab widget. Page 0 holds the selection panel, the reason box, the
 * strike-off action and the dossier option. Page 1 holds the grid of pupils who left and the
 * deletion controls. The window's size is derived from both pages once they are built. The option
 * is kept only in the visibility of Label2_2, and mode_suppression_ gates every control and path
 * that deletes. Each page is reloaded after the moves or deletions that change it.
 */
#include "movements/windows/Form17.h"

#include "data/champs.h"
#include "frame/connexion_annee.h"
#include "movements/radiation.h"
#include "movements/windows/PanneauSelection.h"
#include "movements/windows/apparence.h"
#include "movements/windows/grille_eleves.h"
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
#include "shared/windows/Form23.h"
#include "shared/windows/entry_boxes.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

using namespace mouvements;
using platform::MsgBox;
namespace mb = platform::mb;

namespace {

const QColor fondFenetre(224, 232, 240);
const QColor fondPanneau(200, 214, 230);
const QColor bleuOption(0, 0, 160);

// Lengths in twips, turned into pixels by twipsToPixels or twipsRect wherever they are placed.
constexpr int marge = 120;
constexpr int hautPanneau = 900;
constexpr int hautGrille = 4800;

// Page 1's grid, from left to right: Label2(label) heads each column. The
// birth place holds twenty letters, as the names do.
const ColonneGrille colonnesRadies[8] = {
    {25, "Date de sortie", 1380}, {10, "N° Isnsc", 750}, {9, "Classe", 1000}, {7, "à", 1200},
    {6, "Né(e) le", 1380},        {5, "Prénom", 1200},   {4, "Nom", 1200},    {11, "N°", 450},
};

// A centred label with an object name and a fixed geometry; callers add the frame, font and
// colours.
QLabel* etiquette(const QString& nom, const QString& texte, const QRect& place, QWidget* parent)
{
    auto* l = new QLabel(texte, parent);
    l->setObjectName(nom);
    l->setGeometry(place);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// An input box holding at most `longueur` characters, in the bold 9.75 font shared by the date and
// the reason.
platform::InputBox* boite(const QString& nom, const QRect& place, int longueur, QWidget* parent)
{
    auto* b = new platform::InputBox(nom, parent);
    b->setGeometry(place);
    b->setMaxLength(longueur);
    b->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
    return b;
}

// The pointer as the user expects it while a box waits for him.
template <class F>
auto sans_sablier(F&& f)
{
    QApplication::restoreOverrideCursor();
    auto r = f();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return r;
}

}  // namespace

Form17::Form17(QWidget* parent) : platform::Form(QStringLiteral("Form17"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setColours(this, QColor(), fondFenetre);
    // Read once here; nothing later changes it, so the deletion controls stay shown or hidden for
    // the window's whole life.
    mode_suppression_ = etat().retour == 1;

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setFont(police(QStringLiteral("Comic Sans MS"), 9.75, true));
    auto* eleves = new QWidget;
    eleves->setObjectName(QStringLiteral("SSTab1_0"));
    auto* radies = new QWidget;
    radies->setObjectName(QStringLiteral("SSTab1_1"));
    // Both pages are filled before anything is sized, because the tab size below is derived from
    // their children's rectangles.
    construit_page_eleves(eleves);
    construit_page_radies(radies);
    SSTab1->addTab(eleves, u8("Elèves scolarisés"));
    SSTab1->addTab(radies, u8("Elèves radiés"));
    // The page is the union of both pages' children plus one margin on each side (2 × 120 twips).
    // The tab widget adds the tab bar's height and 4 pixels, and the window a further margin on
    // each side.
    const QSize page = eleves->childrenRect().united(radies->childrenRect()).size() +
                       QSize(twipsToPixels(2 * marge), twipsToPixels(2 * marge));
    const QSize onglets(page.width() + 4, page.height() + SSTab1->tabBar()->sizeHint().height() + 4);
    const int largeur = onglets.width() + twipsToPixels(2 * marge);
    // The top panel is created only now, so it can take the width derived from the tabs. Image3
    // then moves from its provisional x of 0 to 720 twips left of the right edge.
    construit_haut();
    SSPanel1->setGeometry(0, 0, largeur, twipsToPixels(hautPanneau));
    Image3->move(largeur - twipsToPixels(marge + 600), twipsToPixels(150));
    SSTab1->setGeometry(QRect(QPoint(twipsToPixels(marge), SSPanel1->height() + twipsToPixels(marge)), onglets));
    // The height runs to the tab widget's bottom edge plus one margin.
    setFixedSize(largeur, SSTab1->geometry().bottom() + 1 + twipsToPixels(marge));

    // Every label of the array switches the dossier option, the panel's headings included.
    Label2.append(panneau_->entetes_colonnes());
    for (QLabel* l : std::as_const(Label2))
        l->installEventFilter(this);

    auto* survol = new platform::HoverGroup(SSPanel1);
    survol->watch(eleves);
    survol->add(Image2);
    survol->add(Image3);
    survol->add(Command3D1_1);
    auto* survolRadies = new platform::HoverGroup(radies);
    survolRadies->add(Image5);
    // Label6 starts hidden and appears on the first hover over Image5; nothing shown here hides it
    // again.
    connect(Image5, &PictureButton::hovered, Label6, &QWidget::show);

    // Loading, in the old order.
    setWindowTitle(QStringLiteral(" "));
    platform::centre_fenetre(this);
    // Outside deletion mode, Image2, Label2_1 and Image5 are hidden. Label2_2 is hidden in both
    // modes, so the option starts as "keep dossiers" and supprime_dossiers() starts false.
    Image2->setVisible(mode_suppression_);
    Label2_1->setVisible(mode_suppression_);
    Label2_2->hide();
    Image5->setVisible(mode_suppression_);
    SSTab1->setCurrentIndex(0);
    // Today's date, written dd/MM/yyyy, as the default exit date.
    Text1->setText(platform::today().toString(QStringLiteral("dd/MM/yyyy")));
    // The panel's class list comes first, then both grids are prepared, and only then is page 1
    // filled from the database.
    panneau_->charge_liste_classes();
    panneau_->prepare_grilles();
    prepare_grille_radies();
    charge_liste_radies();
}

Form17::~Form17() = default;

// ---- Layout -----------------------------------------------------------------

void Form17::construit_haut()
{
    SSPanel1 = new QFrame(this);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    SSPanel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    SSPanel1->setLineWidth(2);
    SSPanel1->setAutoFillBackground(true);
    setColours(SSPanel1, QColor(), fondPanneau);

    Label3 = etiquette(QStringLiteral("Label3"), QStringLiteral("Radiations"), twipsRect(240, 150, 3000, 600),
                       SSPanel1);
    Label3->setFrameShape(QFrame::Box);
    Label3->setFont(police(QStringLiteral("Comic Sans MS"), 15.75, true));
    setColours(Label3, rougeFonce, creme);

    QLabel* date = etiquette(QStringLiteral("Label2_0"), QStringLiteral("Date     "),
                             twipsRect(4200, 270, 900, 345), SSPanel1);
    date->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    date->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
    Label2.prepend(date);
    Text1 = boite(QStringLiteral("Text1"), twipsRect(5160, 255, 1500, 375), 10, SSPanel1);
    Text1->setAlignment(Qt::AlignCenter);
    makeDateBox(Text1);

    Image3 = platform::makePictureButton(QStringLiteral("Image3"), QStringLiteral("fermer"),
                                         twipsRect(0, 150, 600, 600), SSPanel1, QStringLiteral("Quitter"));
    connect(Image3, &PictureButton::clicked, this, &Form17::unload);
}

void Form17::construit_page_eleves(QWidget* page)
{
    panneau_ = new PanneauSelection(profil_radiation(), std::make_unique<SourceAnnee>(true), page);
    panneau_->move(platform::twipsPoint(marge, marge));
    // The panel gives its grids' rectangles in its own coordinates; translating them by its
    // position places them in the page's coordinates, where the controls below are laid out.
    const QRect choisis = panneau_->place_grille_choisis().translated(panneau_->pos());
    const QRect restants = panneau_->place_grille_restants().translated(panneau_->pos());
    // bas is one margin below the panel's bottom edge. The action picture, the reason heading,
    // Image2 and the option labels all start at this height.
    const int bas = panneau_->geometry().bottom() + 1 + twipsToPixels(marge);
    const int cote = twipsToPixels(660);

    // Under the chosen pupils: the reason, and the action at its left.
    const int gaucheMotif = choisis.x() + cote + twipsToPixels(marge);
    QLabel* motif =
        etiquette(QStringLiteral("Label2_8"), u8("سـبـب  الـفـصـل"),
                  QRect(gaucheMotif, bas, choisis.right() + 1 - gaucheMotif, twipsToPixels(hautEntete)), page);
    motif->setFrameShape(QFrame::Box);
    motif->setFont(police(QStringLiteral("Arabic Transparent"), 9.75, true));
    setColours(motif, Qt::white, bleuEntete);
    Label2.append(motif);
    Text4 = boite(QStringLiteral("Text4"),
                  QRect(gaucheMotif, motif->geometry().bottom() + 1, motif->width(), twipsToPixels(375)),
                  champs::EFFECTIF::motif_sortie.largeur, page);
    Text4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Command3D1_1 =
        platform::makePictureButton(QStringLiteral("Command3D1_1"), QStringLiteral("radier"),
                                    QRect(choisis.x(), bas, cote, cote), page, u8("Radier les élèves choisis"));
    connect(Command3D1_1, &PictureButton::clicked, this, &Form17::action);

    // Under the class's pupils: the dossier option, two labels at one place.
    Image2 = platform::makePictureButton(QStringLiteral("Image2"), QStringLiteral("option_dossiers"),
                                         QRect(restants.x(), bas, cote, cote), page, u8("Changer d'option"));
    connect(Image2, &PictureButton::clicked, this, &Form17::bascule_option);
    // The option labels span from one margin past Image2 to the right edge of the class's-pupils
    // grid.
    const QRect option(restants.x() + cote + twipsToPixels(marge), bas,
                       restants.right() + 1 - restants.x() - cote - twipsToPixels(marge), cote);
    // Both labels share one rectangle; whichever is shown is the current option, and
    // supprime_dossiers reads it from Label2_2.
    Label2_1 = etiquette(QStringLiteral("Label2_1"), u8("Avec conservation des dossiers"), option, page);
    Label2_2 = etiquette(QStringLiteral("Label2_2"), u8("Avec suppression des dossiers"), option, page);
    for (QLabel* l : {Label2_1, Label2_2}) {
        // Two lines where one does not hold the words.
        l->setWordWrap(true);
        l->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
        l->setFrameShape(QFrame::Box);
        l->setCursor(Qt::PointingHandCursor);
        Label2.append(l);
    }
    setColours(Label2_1, bleuOption, creme);
    setColours(Label2_2, rougeFonce, creme);
}

void Form17::construit_page_radies(QWidget* page)
{
    // 120 + 660 + 120 = 900 twips: one margin, the column of Image5, and another margin before the
    // grid.
    const int gaucheGrille = marge + 660 + marge;
    const GrilleEleves g = place_grille_eleves(page, QStringLiteral("Grid1"), QStringLiteral("Label2"),
                                               colonnesRadies, QPoint(gaucheGrille, marge), hautGrille);
    Label2.append(g.entetes);
    Grid1 = g.grille;
    // A double click on a row goes the same way as a click on Image5, with the same mode and row
    // checks.
    connect(Grid1, &Grid::dblClick, this, &Form17::supprime_dossier_courant);

    Image5 = platform::makePictureButton(QStringLiteral("Image5"), QStringLiteral("supprimer"),
                                         twipsRect(marge, marge + hautEntete + 1200, 660, 660), page);
    connect(Image5, &PictureButton::clicked, this, &Form17::supprime_dossier_courant);
    Label6 = etiquette(QStringLiteral("Label6"), u8("Supprimer ce dossier"),
                       twipsRect(0, marge + hautEntete + 1200 + 700, gaucheGrille - 30, 600), page);
    Label6->setWordWrap(true);
    Label6->setFont(police(QStringLiteral("MS Sans Serif"), 8.25, true));
    setColours(Label6, rougeFonce, QColor());
    Label6->hide();

    SSCommand1 = new QPushButton(u8("Supprimer tous les dossiers des élèves radiés"), page);
    SSCommand1->setObjectName(QStringLiteral("SSCommand1"));
    SSCommand1->setAutoDefault(false);
    SSCommand1->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
    const int largeurBouton = 5400;
    // The button is centred under the grid. With a grid 8560 twips wide, its left edge is 900 +
    // (8560 − 5400) / 2 = 2480 twips.
    SSCommand1->setGeometry(twipsRect(gaucheGrille + (largeur_grille(colonnesRadies) - largeurBouton) / 2,
                                      marge + hautEntete + hautGrille + 180, largeurBouton, 480));
    connect(SSCommand1, &QPushButton::clicked, this, &Form17::supprime_dossiers_radies);
}

void Form17::prepare_grille_radies()
{
    prepare_colonnes(Grid1, colonnesRadies);
}

// ---- Page 0: the strike-off ----------------------------------------------------

bool Form17::supprime_dossiers() const
{
    // isHidden reads the widget's own hide flag rather than its effective visibility, so the
    // answer holds even while the window or page 0 is not shown.
    return !Label2_2->isHidden();
}

void Form17::bascule_option()
{
    // The option is offered only in the mode that deletes.
    if (!mode_suppression_)
        return;
    // Swaps which of the two labels shows. A click while "keep" shows makes Label2_2 show, and
    // supprime_dossiers() then returns true.
    const bool supprimer = !supprime_dossiers();
    Label2_2->setVisible(supprimer);
    Label2_1->setVisible(!supprimer);
}

bool Form17::eventFilter(QObject* watched, QEvent* event)
{
    // A left-button release toggles only when it lands inside a label of Label2. Releasing after
    // dragging off the label does nothing. The event is always passed on, never consumed.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        auto* l = qobject_cast<QLabel*>(watched);
        if (l && Label2.contains(l) && l->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
            bascule_option();
    }
    return platform::Form::eventFilter(watched, event);
}

void Form17::action()
{
    // The checks run in order and each one stops the action: the exit date first (focus goes back
    // to Text1), then an empty choice, then the deletion checks, which run only when the dossiers
    // are to be deleted.
    if (const std::optional<Boite> refus = refus_date_sortie(Text1->text())) {
        refus->montre();
        Text1->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (panneau_->nombre_choisis() == 0) {
        aucun_eleve_choisi().montre();
        return;
    }
    if (supprime_dossiers() && !controle_suppressions())
        return;
    radie_eleves();
}

bool Form17::controle_suppressions()
{
    // Every chosen pupil is checked, each refusal with its own box.
    bool tous = true;
    // The loop never stops early, so each refused pupil gets its own box. One refusal among
    // several chosen pupils is enough to return false.
    for (const qint32 num : panneau_->cles_choisies()) {
        if (!CTRL_Suppression(num))
            tous = false;
    }
    return tous;
}

bool Form17::CTRL_Suppression(qint32 num)
{
    // Three outcomes: a database error shows a critical box, a refusal shows its own box, and in
    // both cases the result is false. An empty optional means the dossier may be deleted.
    const platform::Result<std::optional<Boite>> refus = refus_suppression(etat().base_annee, num);
    if (!refus.ok()) {
        MsgBox(texte_erreur(refus.error()), mb::Critical, platform::programName());
        return false;
    }
    if (refus.value()) {
        refus.value()->montre();
        return false;
    }
    return true;
}

void Form17::radie_eleves()
{
    const bool supprimer = supprime_dossiers();
    // The strike-off goes ahead only when confirme returns 1. The text states the count and
    // whether the dossiers go.
    if (confirme(texte_radiation(panneau_->nombre_choisis(), supprimer)) != 1)
        return;
    // The global qualifier calls the free function rather than this member of the same name, which
    // would recurse.
    const platform::Result<int> radies =
        ::radie_eleves(etat().base_annee, panneau_->cles_choisies(), Text1->text(), Text4->text(), supprimer);
    if (!radies.ok()) {
        // Rolled back: nobody is struck off and the choice stays.
        MsgBox(texte_erreur(radies.error()), mb::Critical, platform::programName());
        return;
    }
    MsgBox(radiation_effectuee(radies.value()), mb::Information, platform::programName());
    // After a success, the current class's pupils reload, so the struck-off pupils leave the
    // panel, and page 1 reloads to list them.
    panneau_->charge_eleves_classe();
    charge_liste_radies();
}

// ---- Page 1: the pupils who left ---------------------------------------------

void Form17::charge_liste_radies()
{
    // The grid is emptied and SSCommand1 hidden before each load. A failed query or an empty list
    // leaves the grid disabled and the button hidden.
    Grid1->clearRow();
    vide_grille(Grid1, 8);
    SSCommand1->hide();
    const platform::Result<std::vector<LigneRadie>> lignes = liste_radies(etat().base_annee);
    if (!lignes.ok())
        MsgBox(texte_erreur(lignes.error()), mb::Critical, platform::programName());
    if (!lignes.ok() || lignes.value().empty()) {
        Grid1->setEnabled(false);
        return;
    }
    // The bulk-delete button shows only when there are rows and the window is in deletion mode.
    SSCommand1->setVisible(mode_suppression_);
    Grid1->setEnabled(true);
    remplit_grille(Grid1, lignes.value(), 8);
}

int Form17::ligne_radie() const
{
    // -1 when the grid has no current key, for example when it is empty. Otherwise the highlighted
    // row's index.
    return Grid1->currentKey().isNull() ? -1 : Grid1->row();
}

QList<qint32> Form17::cles_radies() const
{
    return platform::keysAs<qint32>(Grid1->keys());
}

void Form17::supprime_dossier_courant()
{
    // The deletion needs a row that names a pupil.
    const int ligne = ligne_radie();
    // Outside deletion mode, or with no pupil's row selected, nothing happens.
    if (!mode_suppression_ || ligne < 0)
        return;
    const qint32 num = Grid1->currentKey().toInt();
    if (!CTRL_Suppression(num))
        return;
    // The confirmation names the row 1-based, so index 0 reads as row 1.
    if (MsgBox(texte_suppression_dossier(ligne + 1), mb::Question | mb::YesNo, QStringLiteral("ATTENTION")) !=
        mb::Yes)
        return;
    if (const platform::Status s = supprime_eleve(num); s.ok())
        MsgBox(dossier_supprime(), mb::Critical, platform::programName());
    else
        MsgBox(texte_erreur(s.error()), mb::Critical, platform::programName());
    // The list reloads whether the deletion succeeded or failed.
    charge_liste_radies();
}

void Form17::supprime_dossiers_radies()
{
    // The keys are read once, before any deletion, so the loop walks the rows as they stood when
    // the button was clicked.
    const QList<qint32> cles = cles_radies();
    if (cles.isEmpty())
        return;
    if (MsgBox(texte_suppression_dossiers(int(cles.size())), mb::Question | mb::YesNo,
               QStringLiteral("ATTENTION")) != mb::Yes)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int supprimes = 0;
    // A refused pupil is skipped and not counted. With keys a to e, where b is refused and the
    // deletion of d fails, the loop stops at d and reports 2 (a and c).
    for (const qint32 num : cles) {
        if (!sans_sablier([&] { return CTRL_Suppression(num); }))
            continue;
        const platform::Status s = supprime_eleve(num);
        if (!s.ok()) {
            // The walk stops at the first failure; the count says what went before it.
            sans_sablier([&] { return MsgBox(texte_erreur(s.error()), mb::Critical, platform::programName()); });
            break;
        }
        ++supprimes;
    }
    QApplication::restoreOverrideCursor();
    MsgBox(dossiers_supprimes(supprimes), mb::Information, platform::programName());
    charge_liste_radies();
    // The button is hidden even when rows remain after the reload, which would otherwise have
    // shown it in deletion mode.
    SSCommand1->hide();
}

void Form17::desktopClose()
{
    unload();
}
