/*
 * Manages the classes of the open year in three tabs, one grid per cycle, with boys, girls and
 * total labels under each grid. Each cycle's grid is loaded from the store, and rows carry class
 * numbers as keys. The edit panel creates or corrects a class in the visible cycle.
 * classe_corrigee_ and ligne_corrigee_ are set when the panel opens for correction and read when
 * it is saved. The arrows swap rows and mark the cycle in ordre_modifie; only marked cycles'
 * orders are written, on leaving.
 */
#include "years/windows/Form2.h"
#include "platform/program_name.h"

#include "platform/msgbox.h"
#include "platform/seams.h"
#include "platform/windows/colours.h"
#include "platform/windows/fonts.h"
#include "platform/windows/grid.h"
#include "platform/windows/input_box.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/shape.h"
#include "platform/windows/twips.h"
#include "shared/etat.h"
#include "shared/messages.h"
#include "shared/windows/habillage.h"
#include "years/classes.h"

#include <QFrame>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

using platform::MsgBox;
using platform::police;
using platform::setColours;
using platform::twipsRect;
namespace mb = platform::mb;

namespace {

// The three ints only give the count labels their Label1_ object names.
struct Cycle {
    const char* fr;
    const char* ar;
    int total, garcons, filles;  // Label1 indexes of the counts
};

// Entry 0 is blank so cycle numbers 1 to 3 index the table directly.
const Cycle cycles[4] = {
    {"", "", 0, 0, 0},
    {"Primaire + Présco", "الـتـعـلـيم الإبـتـدائي", 35, 36, 37},
    {"Ens. Moyen", "الـتـعـلـيم الـمـتـوسط", 24, 25, 26},
    {"Ens. Second. + Autre", "الـتـعـلـيم الـثانـوي", 14, 18, 19},
};

struct Colonne {
    const char* titre;
    int largeur;
    int alignement;
};

// Widths add to 570 + 1070 + 2110 + 710 + 3 × 580 = 6200 twips, the grid width before its scroll
// bar.
const Colonne colonnes[7] = {
    {"N°", 570, platform::Grid::Centre},
    {"Classe", 1070, platform::Grid::Left},
    {"Nom de Section", 2110, platform::Grid::Left},
    {"Cycle", 710, platform::Grid::Centre},
    {"M.", 580, platform::Grid::Centre},
    {"F.", 580, platform::Grid::Centre},
    {"Ens", 580, platform::Grid::Centre},
};

struct Bouton {
    int index;  // Image3(index), Label2(index)
    const char* legende;
    const char* legendeAr;
    const char* image;
    int gauche;
};

// Left to right: Nouveau, Corriger, Supprimer, Quitter.
const Bouton boutons[4] = {
    {1, "Nouveau", "جـديـد", "nouveau", 3360},
    {0, "Corriger", "مـراجـعـة", "corriger", 4920},
    {2, "Supprimer", "حـذف", "supprimer", 6480},
    {3, "Quitter", "مـغادرة", "fermer", 8040},
};

constexpr int largeurGrille = 6200 + 300;  // the columns, the frame and a scroll bar
constexpr int gaucheGrille = 840;

using habillage::u8;

platform::PictureButton* bouton_image(const QString& nom, const char* source, const QRect& place, QWidget* parent)
{
    return platform::makePictureButton(nom, u8(source), place, parent);
}

// A zero count shows as blank.
QString nombre_ou_vide(int n)
{
    return n > 0 ? QString::number(n) : QString();
}

// Adds a leading space; 0 gives an empty string.
QString compte_ou_vide(int n)
{
    return n >= 1 ? QLatin1Char(' ') + QString::number(n) : QString();
}

const QColor fondFenetre(236, 240, 246);
const QColor rougeFonce(150, 0, 0);

}  // namespace

Form2::Form2(QWidget* parent) : platform::Form(QStringLiteral("Form2"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(platform::twipsSize(9600, 8025));
    setWindowTitle(QStringLiteral(" "));
    setColours(this, QColor(), fondFenetre);

    // Drawn 120 twips right of and below Label3 and created first, so it sits behind Label3 as a
    // dark shadow.
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setGeometry(twipsRect(360, 360, 2640, 615));
    setColours(Label4, Qt::black, QColor(64, 64, 64));
    Label3 = new QLabel(QStringLiteral("Classes"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(twipsRect(240, 240, 2640, 615));
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setFrameShape(QFrame::Box);
    Label3->setFont(police(QStringLiteral("Comic Sans MS"), 14.25, true));
    setColours(Label3, rougeFonce, QColor(255, 255, 225));

    auto* survol = new platform::HoverGroup(this);
    for (const Bouton& b : boutons) {
        Image3[b.index] = bouton_image(QStringLiteral("Image3_%1").arg(b.index), b.image,
                                       twipsRect(b.gauche, 150, 615, 615), this);
        QLabel* legende = Image3[b.index]->addCaption(QStringLiteral("Label2_%1").arg(b.index), u8(b.legende));
        // 1335 twips wide starting 360 left of the 615-wide button: its centre is at gauche +
        // 307.5, the same as the button's.
        legende->setGeometry(twipsRect(b.gauche - 360, 810, 1335, 330));
        legende->setAlignment(Qt::AlignCenter);
        legende->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
        Image3[b.index]->setHighlightColours(QColor(255, 255, 192), rougeFonce);
        survol->add(Image3[b.index]);
    }
    connect(Image3[1], &platform::PictureButton::clicked, this, &Form2::ouvre_creation);
    connect(Image3[0], &platform::PictureButton::clicked, this, &Form2::ouvre_correction);
    connect(Image3[2], &platform::PictureButton::clicked, this, &Form2::supprime_classe);
    connect(Image3[3], &platform::PictureButton::clicked, this, &Form2::quitte);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setGeometry(twipsRect(240, 1320, 8280, 6480));
    SSTab1->setFont(police(QStringLiteral("Comic Sans MS"), 12, true));
    const QFont entetes = police(QStringLiteral("MS Sans Serif"), 8.25, true);
    for (int c = 1; c <= 3; ++c) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("SSTab1_%1").arg(c - 1));
        // Starts 15 twips inside the grid's left edge, so each header lines up over its column.
        int gauche = gaucheGrille + 15;
        for (int col = 0; col < 7; ++col) {
            auto* titre = new QLabel(u8(colonnes[col].titre), page);
            titre->setObjectName(QStringLiteral("Titre_%1_%2").arg(c).arg(col));
            titre->setGeometry(twipsRect(gauche, 120, colonnes[col].largeur, 285));
            titre->setAlignment(Qt::AlignCenter);
            titre->setFrameShape(QFrame::Box);
            titre->setFont(entetes);
            setColours(titre, Qt::white, QColor(40, 70, 120));
            gauche += colonnes[col].largeur;
        }
        Grid1[c] = new platform::Grid(QStringLiteral("Grid1_%1").arg(c), page);
        Grid1[c]->setGeometry(twipsRect(gaucheGrille, 420, largeurGrille, 4500));
        Grid1[c]->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
        Grid1[c]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        Grid1[c]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        Grid1[c]->setCols(7);
        Grid1[c]->setRowHeightTwips(300);
        Grid1[c]->setRows(1);
        // The blank row of an empty cycle is no class: it stays unlit.
        connect(Grid1[c], &platform::Grid::rowChosen, this, [this, c](int r) {
            if (r >= 0)
                clic_grille(c);
        });
        connect(Grid1[c], &platform::Grid::dblClick, this, [this, c] { double_clic_grille(c); });

        const std::array<int, 3> indexes = {cycles[c].total, cycles[c].garcons, cycles[c].filles};
        // Column numbers the three counts sit under: total under Ens (6), boys under M. (4), girls
        // under F. (5).
        const std::array<int, 3> sousColonnes = {6, 4, 5};
        for (int k = 0; k < 3; ++k) {
            int x = gaucheGrille + 15;
            // For example the total's x is 855 + (570 + 1070 + 2110 + 710 + 580 + 580) = 6475.
            for (int col = 0; col < sousColonnes[k]; ++col)
                x += colonnes[col].largeur;
            comptes[c][k] = new QLabel(page);
            comptes[c][k]->setObjectName(QStringLiteral("Label1_%1").arg(indexes[k]));
            comptes[c][k]->setGeometry(twipsRect(x, 5040, colonnes[sousColonnes[k]].largeur, 315));
            comptes[c][k]->setAlignment(Qt::AlignCenter);
            comptes[c][k]->setFrameShape(QFrame::Box);
            comptes[c][k]->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
            setColours(comptes[c][k], rougeFonce, QColor(255, 255, 225));
        }
        SSTab1->addTab(page, u8(cycles[c].fr));
    }

    Image1[1] = bouton_image(QStringLiteral("Image1_1"), "fleche_bas", twipsRect(8700, 3120, 600, 600), this);
    Image1[1]->setToolTip(QStringLiteral("Descendre"));
    Image1[2] = bouton_image(QStringLiteral("Image1_2"), "fleche_haut", twipsRect(8700, 3960, 600, 600), this);
    Image1[2]->setToolTip(QStringLiteral("Monter"));
    survol->add(Image1[1]);
    survol->add(Image1[2]);
    connect(Image1[1], &platform::PictureButton::clicked, this, &Form2::descend_classe);
    connect(Image1[2], &platform::PictureButton::clicked, this, &Form2::monte_classe);

    // The edit panel, over the middle of the tabs.
    SSPanel1 = new QFrame(this);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    SSPanel1->setGeometry(twipsRect(1560, 3120, 6480, 2640));
    SSPanel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    SSPanel1->setLineWidth(3);
    setColours(SSPanel1, QColor(), QColor(222, 230, 240));
    Shape1 = new platform::Shape(QStringLiteral("Shape1"), platform::Shape::Rectangle, SSPanel1);
    Shape1->setGeometry(twipsRect(90, 90, 6300, 2460));

    Label1_15 = new QLabel(SSPanel1);
    Label1_15->setObjectName(QStringLiteral("Label1_15"));
    Label1_15->setGeometry(twipsRect(360, 240, 3840, 420));
    Label1_15->setAlignment(Qt::AlignCenter);
    Label1_15->setFrameShape(QFrame::Box);
    Label1_15->setFont(police(QStringLiteral("Comic Sans MS"), 12, true));
    setColours(Label1_15, rougeFonce, QColor(255, 255, 225));

    auto* survolPanneau = new platform::HoverGroup(SSPanel1);
    Image1[0] = bouton_image(QStringLiteral("Image1_0"), "enregistrer", twipsRect(4680, 180, 600, 540), SSPanel1);
    Image1[0]->setToolTip(QStringLiteral("Enregistrer"));
    Image1[3] = bouton_image(QStringLiteral("Image1_3"), "fermer", twipsRect(5520, 180, 600, 540), SSPanel1);
    Image1[3]->setToolTip(QStringLiteral("Annuler"));
    survolPanneau->add(Image1[0]);
    survolPanneau->add(Image1[3]);
    connect(Image1[0], &platform::PictureButton::clicked, this, &Form2::valide_saisie);
    connect(Image1[3], &platform::PictureButton::clicked, this, &Form2::annule_saisie);

    const QFont saisie = police(QStringLiteral("MS Sans Serif"), 9.75, true);
    const auto ligne = [&](const QString& nomLabel, const QString& legende, const QString& nomBoite, int haut,
                           int largeur, int longueur) {
        auto* label = new QLabel(legende, SSPanel1);
        label->setObjectName(nomLabel);
        label->setGeometry(twipsRect(360, haut, 1920, 375));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFont(saisie);
        auto* boite = new platform::InputBox(nomBoite, SSPanel1);
        boite->setGeometry(twipsRect(2400, haut, largeur, 375));
        boite->setMaxLength(longueur);
        boite->setFont(saisie);
        // Any text change sets the flag, including setText from charge_classe.
        connect(boite, &QLineEdit::textChanged, this, [this] { saisie_modifiee = 1; });
        return std::pair{label, boite};
    };
    Text1 = ligne(QStringLiteral("Label1_4"), QStringLiteral("Classe"), QStringLiteral("Text1"), 1020, 1560,
                  longueur_denom)
                .second;
    Text4 = ligne(QStringLiteral("Label1_12"), QStringLiteral("Nom de Section"), QStringLiteral("Text4"), 1620,
                  3720, longueur_long_denom)
                .second;
    // The Arabic name box is built but kept hidden.
    auto [label3, text2] =
        ligne(QStringLiteral("Label1_3"), u8("الـقـسـم"), QStringLiteral("Text2"), 2100, 1560, longueur_denom);
    Text2 = text2;
    label3->hide();
    Text2->hide();
    // Enter or Down in the class box move focus to the section box.
    connect(Text1, &platform::InputBox::enterPressed, this, [this] { Text4->setFocus(Qt::TabFocusReason); });
    connect(Text1, &platform::InputBox::downPressed, this, [this] { Text4->setFocus(Qt::TabFocusReason); });
    SSPanel1->hide();

    // Opening.
    platform::centre_fenetre(this);
    // With no open year, only Quitter and the grids stay visible.
    if (etat().annee_ouverte == 0) {
        for (int i : {0, 1, 2}) {
            Image3[i]->hide();
            Image3[i]->caption()->hide();
        }
        Image1[1]->hide();
        Image1[2]->hide();
    }
    prepare_grilles_classes();
    // No cycle starts out with a changed order.
    ordre_modifie = {};
    for (int c = 3; c >= 1; --c)
        charge_cycle(c);
    SSTab1->setCurrentIndex(0);
    // Connected after the first tab is set, so that setting does not call change_onglet.
    connect(SSTab1, &QTabWidget::currentChanged, this, &Form2::change_onglet);
    // The keys move through the classes at once; Enter on a picture button
    // acts only once Tab has reached it.
    Grid1[1]->setFocus(Qt::OtherFocusReason);
    legendes_arabes();
}

Form2::~Form2() = default;

void Form2::prepare_grilles_classes()
{
    for (int c = 1; c <= 3; ++c) {
        for (int col = 0; col < 7; ++col) {
            Grid1[c]->setColWidth(col, colonnes[col].largeur);
            Grid1[c]->setColAlignment(col, colonnes[col].alignement);
        }
    }
}

void Form2::legendes_arabes()
{
    if (etat().langue != 1)
        return;
    QFont taille12 = police(QStringLiteral("MS Sans Serif"), 12, true);
    for (const Bouton& b : boutons) {
        QLabel* legende = Image3[b.index]->caption();
        legende->setText(u8(b.legendeAr));
        legende->setFont(taille12);
    }
    Label3->setFont(police(QStringLiteral("MS Sans Serif"), 14.25, true));
    Label3->setText(u8("الأقــسـام"));
    SSTab1->setFont(police(QStringLiteral("MS Sans Serif"), 12, true));
    for (int c = 1; c <= 3; ++c)
        SSTab1->setTabText(c - 1, u8(cycles[c].ar));
}

int Form2::cycle_visible() const
{
    return SSTab1->currentIndex() + 1;
}

void Form2::charge_cycle(int c)
{
    platform::Grid* g = Grid1[c];
    // Back to one blank, unselectable row; on a read error or an empty cycle it stays that way.
    g->clearContents();
    g->setRows(1);
    g->clearRow();
    // An empty cycle has no row to highlight.
    g->setSelectionMode(QAbstractItemView::NoSelection);

    const platform::Result<QList<ClasseLue>> lues = classes_du_cycle(c);
    if (!lues.ok()) {
        MsgBox(texte_erreur(lues.error()), mb::Critical, platform::programName());
        return;
    }
    if (lues.value().isEmpty())
        return;

    g->setSelectionMode(QAbstractItemView::SingleSelection);
    int total = 0;
    int garcons = 0;
    int k = 0;
    // Row k − 1 shows number k. Girls are the total minus boys: nombre 30 with 18 boys shows M 18,
    // F 12, Ens 30.
    for (const ClasseLue& classe : lues.value()) {
        ++k;
        if (g->rows() < k)
            g->setRows(k);
        const int r = k - 1;
        g->setKey(r, classe.num);
        g->setText(r, 0, QString::number(k));
        g->setText(r, 1, QLatin1Char(' ') + classe.denom);
        // With no long name, the Arabic name fills the section column.
        g->setText(r, 2, classe.long_denom.value_or(classe.a_denom) + QLatin1Char(' '));
        g->setText(r, 3, QLatin1Char(' ') + QString::number(classe.cycle));
        g->setText(r, 4, nombre_ou_vide(classe.garcons));
        g->setText(r, 5, nombre_ou_vide(classe.nombre - classe.garcons));
        g->setText(r, 6, nombre_ou_vide(classe.nombre));
        total += classe.nombre;
        garcons += classe.garcons;
    }
    g->setRow(0);
    selectionne_classe(c);
    // The total always shows, even 0; boys and girls are blank at 0.
    comptes[c][0]->setText(QLatin1Char(' ') + QString::number(total));
    comptes[c][1]->setText(compte_ou_vide(garcons));
    comptes[c][2]->setText(compte_ou_vide(total - garcons));
}

void Form2::selectionne_classe(int c)
{
    platform::Grid* g = Grid1[c];
    // With no keys there is no class to select.
    if (g->keys().isEmpty())
        return;
    // No current class falls back to row 0; otherwise the current row is set again.
    if (g->currentKey().isNull())
        g->setRow(0);
    else
        g->setRow(g->row());
}

qint32 Form2::classe_en_cours() const
{
    // 0 means no class, and every caller that gets 0 stops there.
    return Grid1[cycle_visible()]->currentKey().toInt();
}

void Form2::clic_grille(int c)
{
    if (Grid1[c]->keys().isEmpty()) {
        Grid1[c]->clearRow();
        return;
    }
    selectionne_classe(c);
}

void Form2::double_clic_grille(int c)
{
    clic_grille(c);
    // Opens correction only while Corriger is shown and the panel is closed, so a double click
    // does nothing with no open year.
    if (!Image3[0]->isHidden() && SSPanel1->isHidden())
        ouvre_correction();
}

void Form2::change_onglet()
{
    selectionne_classe(cycle_visible());
}

// ---- Edit panel -------------------------------------------------------------

void Form2::efface_saisie_classe()
{
    Text4->clear();
    Text2->clear();
    Text1->clear();
}

void Form2::cache_boutons_classes()
{
    for (int i = 0; i < 4; ++i) {
        Image3[i]->hide();
        Image3[i]->caption()->hide();
    }
    Image1[1]->hide();
    Image1[2]->hide();
    // Locks the grid and the tab bar so the visible cycle and row cannot change while the panel is
    // open, since saving reads both.
    Grid1[cycle_visible()]->setEnabled(false);
    SSTab1->tabBar()->setEnabled(false);
}

void Form2::affiche_boutons_classes()
{
    for (int i = 0; i < 4; ++i) {
        Image3[i]->show();
        Image3[i]->caption()->show();
    }
    Image1[1]->show();
    Image1[2]->show();
    Grid1[cycle_visible()]->setEnabled(true);
    SSTab1->tabBar()->setEnabled(true);
}

void Form2::charge_classe(qint32 num)
{
    const platform::Result<std::optional<ClasseLue>> lue = lit_classe(num);
    // On failure or a missing class the boxes stay empty, as ouvre_correction cleared them first.
    if (!lue.ok() || !lue.value()) {
        platform::beep();
        return;
    }
    const ClasseLue& classe = *lue.value();
    Text1->setText(classe.denom);
    Text2->setText(classe.a_denom);
    Text4->setText(classe.long_denom.value_or(QString()));
}

void Form2::ouvre_correction()
{
    classe_corrigee_ = classe_en_cours();
    if (classe_corrigee_ == 0)
        return;
    ligne_corrigee_ = Grid1[cycle_visible()]->row();
    efface_saisie_classe();
    charge_classe(classe_corrigee_);
    creation_classe = false;
    cache_boutons_classes();
    // Reset after charge_classe, whose setText calls set the flag to 1.
    saisie_modifiee = 0;
    Label1_15->setText(etat().langue == 1 ? u8("مـراجـعـة") : QStringLiteral("Correction"));
    SSPanel1->show();
    SSPanel1->raise();
}

void Form2::ouvre_creation()
{
    cache_boutons_classes();
    creation_classe = true;
    efface_saisie_classe();
    saisie_modifiee = 0;
    Label1_15->setText(etat().langue == 1 ? u8("قـسم جـديد") : QStringLiteral("Nouvelle classe"));
    SSPanel1->show();
    SSPanel1->raise();
    Text1->setFocus(Qt::OtherFocusReason);
}

int Form2::enregistre_classe()
{
    // Returns 1 when the panel may close, 2 when it must stay. Nothing typed counts as saved
    // without a write.
    if (saisie_modifiee == 0)
        return 1;
    if (Text1->text().trimmed().isEmpty() || Text4->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Saisie incomplète"), mb::Information, platform::programName());
        return 2;
    }
    Text2->setText(Text1->text());
    const QString court = Text1->text().trimmed();
    const QString section = Text4->text().trimmed();
    const int c = cycle_visible();
    platform::Grid* g = Grid1[c];

    int r = ligne_corrigee_;
    if (creation_classe) {
        // The grid shows the class once it is stored, never before.
        const int classes = int(g->keys().size());
        const platform::Result<qint32> cree = cree_classe(c, court, section, classes + 1);
        if (!cree.ok()) {
            MsgBox(texte_erreur(cree.error()), mb::Critical, platform::programName());
            return 2;
        }
        if (classes > 0)
            g->setRows(g->rows() + 1);
        r = g->rows() - 1;
        g->setKey(r, cree.value());
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setText(r, 0, QLatin1Char(' ') + QString::number(r + 1));
        for (int col : {3, 4, 5})
            g->setText(r, col, QString());
        // A new class starts with no cycle or split, and a total of 0.
        g->setText(r, 6, QStringLiteral("0"));
        g->setRow(r);
        selectionne_classe(c);
    } else {
        // Correction writes to the row noted when the panel opened.
        const platform::Status s = corrige_classe(classe_corrigee_, court, section);
        if (!s.ok()) {
            MsgBox(texte_erreur(s.error()), mb::Critical, platform::programName());
            return 2;
        }
    }
    // Both branches refresh the name and section cells of row r.
    g->setText(r, 1, QLatin1Char(' ') + court);
    g->setText(r, 2, section + QLatin1Char(' '));
    saisie_modifiee = 0;
    return 1;
}

void Form2::valide_saisie()
{
    // The result also goes to the shared retour value.
    etat().retour = enregistre_classe();
    if (etat().retour != 1)
        return;
    SSPanel1->hide();
    affiche_boutons_classes();
}

void Form2::annule_saisie()
{
    // Nothing is written; the boxes are cleared the next time the panel opens.
    SSPanel1->hide();
    affiche_boutons_classes();
}

void Form2::supprime_classe()
{
    const int c = cycle_visible();
    const qint32 num = classe_en_cours();
    if (num == 0)
        return;
    const bool arabe = etat().langue == 1;
    const QString refus =
        arabe ? u8("حذف هذا القسم غير مسموح به") : QStringLiteral("Impossible de supprimer une classe non vide ");

    const platform::Result<bool> nonVide = classe_non_vide(num);
    if (!nonVide.ok()) {
        MsgBox(texte_erreur(nonVide.error()), mb::Critical, platform::programName());
        return;
    }
    // Checked before asking, and the deletion itself can still answer NonVide.
    if (nonVide.value()) {
        MsgBox(refus, mb::Critical, etat().titre_fenetre);
        return;
    }
    const QString question =
        arabe ? u8("تأكيد حذف  هدا  القسم") : QStringLiteral("Confirmer suppression de cette classe");
    // Only Yes goes on; No and Cancel both leave the class.
    if (MsgBox(question, mb::Question | mb::YesNoCancel, etat().titre_fenetre) != mb::Yes)
        return;

    const platform::Result<Suppression> faite = supprime_division(num);
    if (!faite.ok()) {
        MsgBox(texte_erreur(faite.error()), mb::Critical, platform::programName());
        return;
    }
    if (faite.value() == Suppression::NonVide) {
        MsgBox(refus, mb::Critical, etat().titre_fenetre);
        return;
    }
    // The reload renumbers the rows, and the last row is then selected.
    charge_cycle(c);
    Grid1[c]->setRow(Grid1[c]->rows() - 1);
    selectionne_classe(c);
    MsgBox(QStringLiteral("Classe  supprimée"), mb::Information, platform::programName());
}

// ---- Order ------------------------------------------------------------------

void Form2::descend_classe()
{
    const int c = cycle_visible();
    const int r = Grid1[c]->row();
    // Beeps on an empty cycle, with no row, or on the last row.
    if (Grid1[c]->keys().isEmpty() || r < 0 || r >= Grid1[c]->rows() - 1) {
        platform::beep();
        return;
    }
    echange_lignes(c, r, r + 1);
}

void Form2::monte_classe()
{
    const int c = cycle_visible();
    const int r = Grid1[c]->row();
    // Beeps on an empty cycle, with no row, or on the first row.
    if (Grid1[c]->keys().isEmpty() || r <= 0) {
        platform::beep();
        return;
    }
    echange_lignes(c, r, r - 1);
}

void Form2::echange_lignes(int c, int r, int s)
{
    platform::Grid* g = Grid1[c];
    // The classes change places with their rows: the keys move with the cells.
    const QVariant cle = g->key(r);
    g->setKey(r, g->key(s));
    g->setKey(s, cle);
    // Column 0's numbers stay in place; the other cells are trimmed, so the padding spaces added
    // at load are dropped.
    for (int col = 1; col < 7; ++col) {
        const QString a = g->text(r, col).trimmed();
        const QString b = g->text(s, col).trimmed();
        g->setText(r, col, b);
        g->setText(s, col, a);
    }
    // Marks this cycle so its new key order is written on leaving.
    ordre_modifie[c] = 1;
    g->setRow(s);
    selectionne_classe(c);
}

bool Form2::sauve_ordres_modifies()
{
    // One key list per changed cycle, in row order, with the cycles taken from 1 to 3.
    QList<QList<qint32>> ordres;
    for (int c = 1; c <= 3; ++c) {
        if (ordre_modifie[c] == 1)
            ordres.append(platform::keysAs<qint32>(Grid1[c]->keys()));
    }
    if (ordres.isEmpty())
        return true;
    const platform::Status s = ecrit_ordres_classes(ordres);
    if (!s.ok()) {
        // The window stays open with the order shown, so that it can be saved again.
        MsgBox(texte_erreur(s.error()), mb::Critical, platform::programName());
        return false;
    }
    // Cleared only after a successful write.
    ordre_modifie = {};
    return true;
}

void Form2::quitte()
{
    if (sauve_ordres_modifies())
        unload();
}

void Form2::desktopClose()
{
    // With the panel open, a desktop close cancels the entry instead of leaving.
    if (!SSPanel1->isHidden())
        annule_saisie();
    else
        quitte();
}
