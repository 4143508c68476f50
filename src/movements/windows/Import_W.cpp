#include "movements/windows/Import_W.h"

#include "data/divisions.h"
#include "movements/import_eleves.h"
#include "movements/transfert.h"
#include "movements/windows/Fleche.h"
#include "movements/windows/PanneauSelection.h"
#include "platform/msgbox.h"
#include "platform/program_name.h"
#include "platform/seams.h"
#include "platform/windows/colours.h"
#include "platform/windows/fonts.h"
#include "platform/windows/input_box.h"
#include "platform/windows/list_box.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/twips.h"
#include "shared/etat.h"
#include "shared/key_filters.h"
#include "shared/messages.h"
#include "shared/windows/Form23.h"
#include "shared/windows/entry_boxes.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

using platform::MsgBox;
using platform::police;
using platform::setColours;
using platform::twipsRect;
namespace mb = platform::mb;

namespace {

// The old colours are BGR: &H00C0FFFF& light yellow, &H000080FF& orange.
const QColor jauneClair(0xFF, 0xFF, 0xC0);
const QColor orange(0xFF, 0x80, 0x00);
const QColor fond(214, 228, 240);
const QColor rougeFonce(128, 0, 0);

// Layout, in twips: the title, the date, the arrow, then the panel.
constexpr int marge = 120;
constexpr int largeurListe = 1500;
constexpr int ecart = 90;
constexpr int hautDate = 960;
constexpr int hautFleche = 1500;
constexpr int hautPanneau = 2160;

}  // namespace

Import_W::Import_W(std::shared_ptr<const BaseSoeur> base, QWidget* parent)
    : platform::Form(QStringLiteral("Import_W"), parent), base_(std::move(base))
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setColours(this, QColor(), fond);

    const int gauchePanneau = marge + largeurListe + ecart;
    panneau_ = new PanneauSelection(profil_import(), std::make_unique<SourceSoeur>(base_), this);
    panneau_->move(platform::twipsPoint(gauchePanneau, hautPanneau));
    const QRect grilles = panneau_->place_grille_choisis().united(panneau_->place_grille_restants());
    const QRect liste = panneau_->place_liste().translated(panneau_->pos());
    const int largeur = platform::twipsToPixels(gauchePanneau + marge) + panneau_->width();
    const int basPanneau = panneau_->y() + panneau_->height();

    // The title over its shadow, and the quit picture at the top right.
    Label3_3 = new QLabel(this);
    Label3_3->setObjectName(QStringLiteral("Label3_3"));
    Label1 = new QLabel(QStringLiteral("Import à partir de WKORIM"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(police(QStringLiteral("Comic Sans MS"), 18, true));
    const QRect titre(largeur / 2 - platform::twipsToPixels(2700), platform::twipsToPixels(150),
                      platform::twipsToPixels(5400), platform::twipsToPixels(600));
    Label1->setGeometry(titre);
    platform::ajuste_police(Label1, Label1->font());
    Label3_3->setGeometry(titre.translated(platform::twipsToPixels(75), platform::twipsToPixels(75)));
    setColours(Label1, rougeFonce, Qt::white);
    setColours(Label3_3, QColor(), QColor(64, 64, 64));
    Label1->setAutoFillBackground(true);
    Label3_3->setAutoFillBackground(true);
    Label1->raise();
    Image1 = platform::makePictureButton(
        QStringLiteral("Image1"), QStringLiteral("fermer"),
        QRect(largeur - platform::twipsToPixels(marge + 600), platform::twipsToPixels(150),
              platform::twipsToPixels(600), platform::twipsToPixels(600)),
        this, QStringLiteral("Quitter"));
    connect(Image1, &platform::PictureButton::clicked, this, &Import_W::unload);
    auto* survol = new platform::HoverGroup(this);
    survol->add(Image1);

    // The entry date of the imported pupils, above the panel.
    Label2_0 = new QLabel(QStringLiteral("En date du"), this);
    Label2_0->setObjectName(QStringLiteral("Label2_0"));
    Label2_0->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
    Label2_0->setGeometry(QRect(largeur / 2 - platform::twipsToPixels(1800), platform::twipsToPixels(hautDate),
                                platform::twipsToPixels(1500), platform::twipsToPixels(375)));
    Label2_0->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Text1 = new platform::InputBox(QStringLiteral("Text1"), this);
    Text1->setGeometry(QRect(Label2_0->geometry().right() + platform::twipsToPixels(120), Label2_0->y(),
                             platform::twipsToPixels(1560), platform::twipsToPixels(375)));
    Text1->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
    Text1->setAlignment(Qt::AlignCenter);
    makeDateBox(Text1);

    // The destination list at the left edge of the panel, level with the origin list.
    Label3_1 = new QLabel(QStringLiteral("Vers"), this);
    Label3_1->setObjectName(QStringLiteral("Label3_1"));
    Label3_1->setGeometry(twipsRect(marge, hautPanneau, largeurListe, 285));
    Label3_1->setAlignment(Qt::AlignCenter);
    Label3_1->setFrameShape(QFrame::Box);
    Label3_1->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
    setColours(Label3_1, rougeFonce, QColor(255, 255, 225));
    Label3_1->setAutoFillBackground(true);
    combo1 = new platform::ListBox(QStringLiteral("combo1"), this);
    combo1->setGeometry(QRect(platform::twipsToPixels(marge), liste.y(), liste.width(), liste.height()));
    combo1->setFont(panneau_->liste_origine()->font());
    connect(combo1, &platform::ListBox::click, this, &Import_W::clic_destination);

    // The dashed arrow, from above the origin list to above the destination list.
    const int depart = liste.center().x();
    const int arrivee = combo1->geometry().center().x();
    new Fleche(QStringLiteral("Fleche"),
               QRect(arrivee - 10, platform::twipsToPixels(hautFleche), depart - arrivee + 20,
                     panneau_->y() - platform::twipsToPixels(hautFleche) - 2),
               this, true);

    // The action under the grids, on a panel whose colour says whether it is ready.
    SSPanel2 = new QFrame(this);
    SSPanel2->setObjectName(QStringLiteral("SSPanel2"));
    SSPanel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    SSPanel2->setLineWidth(2);
    SSPanel2->setGeometry(QRect(panneau_->x() + grilles.x(), basPanneau + platform::twipsToPixels(150),
                                grilles.width(), platform::twipsToPixels(780)));
    SSPanel2->setAutoFillBackground(true);
    Avance3 = new QPushButton(QStringLiteral("Procéder à l'importation"), SSPanel2);
    Avance3->setObjectName(QStringLiteral("Avance_3"));
    Avance3->setAutoDefault(false);
    Avance3->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
    const QSize bouton = platform::twipsSize(3600, 480);
    Avance3->setGeometry(QRect(
        QPoint((SSPanel2->width() - bouton.width()) / 2, (SSPanel2->height() - bouton.height()) / 2), bouton));
    connect(Avance3, &QPushButton::clicked, this, &Import_W::procede);
    setFixedSize(largeur, SSPanel2->geometry().bottom() + 1 + platform::twipsToPixels(150));

    panneau_->definit_regle_action([this] { regle_action(); });

    // Opening, in the old order.
    setWindowTitle(QStringLiteral(" "));
    platform::centre_fenetre(this);
    panneau_->prepare_grilles();
    Text1->setText(platform::today().toString(QStringLiteral("dd/MM/yyyy")));
    panneau_->charge_liste_classes();
    charge_liste_classes_Destination();
    Avance3->setEnabled(false);
    setColours(SSPanel2, QColor(), jauneClair);
}

Import_W::~Import_W() = default;

void Import_W::ouvre()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    platform::Result<std::shared_ptr<const BaseSoeur>> base = BaseSoeur::lit(etat().fichier_import);
    QApplication::restoreOverrideCursor();
    if (!base.ok()) {
        MsgBox(base.error().description, mb::Critical, platform::programName());
        return;
    }
    platform::showModal(new Import_W(base.value()));
}

void Import_W::charge_liste_classes_Destination()
{
    combo1->clear();
    List5.clear();
    const platform::Result<std::vector<Division>> classes = liste_divisions(etat().base_annee);
    if (!classes.ok()) {
        MsgBox(texte_erreur(classes.error()), mb::Exclamation, platform::programName());
        return;
    }
    // denom as stored, in both languages.
    for (const Division& d : classes.value()) {
        combo1->addItem(d.denom);
        List5.push_back(d.Num);
    }
}

void Import_W::clic_destination()
{
    const int i = combo1->listIndex();
    classe_destination_ = i >= 0 && size_t(i) < List5.size() ? List5[size_t(i)] : 0;
    regle_action();
}

void Import_W::regle_action()
{
    const bool pret = panneau_->nombre_choisis() > 0 && combo1->listIndex() >= 0;
    Avance3->setEnabled(pret);
    setColours(SSPanel2, QColor(), pret ? orange : jauneClair);
}

void Import_W::procede()
{
    // A date of 10 characters that is a real date: it is stored as the entry date.
    const QString date = Text1->text().trimmed();
    if (date.size() != 10 || !date_acceptee(date)) {
        MsgBox(QStringLiteral("Date d'entrée incorrecte"), mb::Critical, QStringLiteral("ATTENTION"));
        return;
    }
    // Positions in the lists of two databases say nothing: no test of the same class.
    if (const std::optional<QString> refus =
            refus_transfert(combo1->listIndex() >= 0, false, panneau_->nombre_choisis())) {
        MsgBox(*refus, mb::Exclamation, QStringLiteral("ATTENTION"));
        return;
    }
    // Every chosen pupil is taken and checked before the question, so that
    // nothing is written when one cannot be.
    QList<Eleve> eleves;
    for (const qint32 cle : panneau_->cles_choisies()) {
        const EleveSoeur* s = base_->eleve(cle);
        const platform::Result<Eleve> e =
            s ? convertit_eleve(*s) : platform::Result<Eleve>(eleve_introuvable(cle));
        if (!e.ok()) {
            MsgBox(e.error().description, mb::Exclamation, QStringLiteral("ATTENTION"));
            return;
        }
        eleves.append(e.value());
    }
    if (confirme(texte_transfert(panneau_->nombre_choisis(), panneau_->nom_origine(), combo1->listText())) != 1)
        return;
    importe(eleves);
}

void Import_W::importe(const QList<Eleve>& eleves)
{
    const platform::Result<QList<qint32>> nums =
        importe_eleves(etat().base_annee, classe_destination_, Text1->text().trimmed(), eleves);
    if (!nums.ok()) {
        // Rolled back: the window keeps the choice, for another try or to leave.
        MsgBox(texte_erreur(nums.error()), mb::Exclamation, platform::programName());
        return;
    }
    for (const qint32 n : nums.value())
        suit_ajout_eleve(n);
    MsgBox(transfert_effectue(), mb::Information, platform::programName());
    // The first class of both lists, its pupils loaded, nothing chosen; the date stays.
    panneau_->choisit_origine(0);
    combo1->setListIndex(0);
}

void Import_W::desktopClose()
{
    unload();
}
