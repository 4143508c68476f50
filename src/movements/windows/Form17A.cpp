/*
 * Builds the transfer window from FenetrePassage's parts, in the order the base class needs: the
 * panel, then the title, then the arrow, the destination list and the action. It fills the
 * destination list with the panel's classes and starts in the "not ready" state. procede checks
 * the choice and asks for confirmation, then transfere moves the pupils and, on success, calls
 * recommence for the next transfer.
 */
#include "movements/windows/Form17A.h"

#include "movements/transfert.h"
#include "movements/windows/PanneauSelection.h"
#include "platform/msgbox.h"
#include "platform/program_name.h"
#include "platform/windows/fonts.h"
#include "platform/windows/list_box.h"
#include "shared/etat.h"
#include "shared/windows/Form23.h"

#include <QLabel>
#include <QPushButton>

using platform::MsgBox;
namespace mb = platform::mb;

namespace {

// Layout, in twips: the title, the arrow, then the panel.
constexpr int hautFleche = 900;
constexpr int hautPanneau = 1560;

}  // namespace

Form17A::Form17A(QWidget* parent) : FenetrePassage(QStringLiteral("Form17A"), QColor(255, 224, 192), parent)
{
    // The panel is placed 1560 twips down, below the title and the 900-twip arrow band.
    place_panneau(new PanneauSelection(profil_transfert(), std::make_unique<SourceAnnee>(false), this),
                  hautPanneau);
    construit_titre(QStringLiteral("Passages"), 3600);
    construit_bas(hautFleche, false, QStringLiteral("Procéder au transfert"));

    // Loading, in the old order.
    if (etat().langue == 1)
        legendes_arabes();
    // The destination list is filled only when the panel's class list loads. It takes the same
    // classes, keyed by their numbers, and the origin list's layout direction.
    if (panneau_->charge_liste_classes()) {
        for (const ClasseSource& c : panneau_->classes())
            combo1->addItem(c.nom, c.num);
        combo1->setLayoutDirection(panneau_->liste_origine()->layoutDirection());
    }
    attend_choix();
}

Form17A::~Form17A() = default;

void Form17A::legendes_arabes()
{
    Label1->setText(QString::fromUtf8("الإنــتــقـال"));
    Label1->setFont(platform::police(QStringLiteral("Arabic Transparent"), 18, true));
    Label3_1->setText(QString::fromUtf8("القسم المقصود"));
    Avance3->setText(QString::fromUtf8("الـشـروع في الإنـتـقال"));
    panneau_->legendes_arabes();
}

void Form17A::procede()
{
    const QVariant destination = combo1->currentKey();
    // refus_transfert is given whether a destination is selected, whether it equals the origin and
    // how many pupils are chosen. Any returned text is shown and stops the transfer.
    if (const std::optional<QString> refus =
            refus_transfert(!destination.isNull(), panneau_->liste_origine()->currentKey() == destination,
                            panneau_->nombre_choisis())) {
        MsgBox(*refus, mb::Exclamation, QStringLiteral("ATTENTION"));
        return;
    }
    if (confirme(texte_transfert(panneau_->nombre_choisis(), panneau_->nom_origine(), combo1->listText())) != 1)
        return;
    transfere();
}

void Form17A::transfere()
{
    // The destination comes from classe_destination(), the value FenetrePassage keeps for the
    // destination list's selection.
    if (!transfere_eleves(etat().base_annee, panneau_->cles_choisies(), classe_destination()).ok()) {
        // Rolled back: the window keeps the choice, for another try or to leave.
        MsgBox(transfert_annule(), mb::Critical, platform::programName());
        return;
    }
    MsgBox(transfert_effectue(), mb::Information, platform::programName());
    // The first class as origin, with its pupils, and as destination.
    recommence();
}
