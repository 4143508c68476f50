/*
 * Dialog for one advance or repayment movement, built on DialogueMouvement: date, amount and a
 * free object box are laid out, then charge() runs and the title is chosen from mode_ and sorte_;
 * texte_objet returns the object box as typed.
 */
#include "accounts/windows/MVM_FOND.h"

#include "accounts/windows/apparence.h"
#include "data/champs.h"
#include "platform/windows/input_box.h"
#include "platform/windows/twips.h"
#include "shared/windows/entry_boxes.h"

#include <QLabel>

using platform::twipsRect;

MVM_FOND::MVM_FOND(QWidget* parent) : DialogueMouvement(QStringLiteral("MVM_FOND"), 5400, 3600, parent)
{
    Label2->setGeometry(twipsRect(240, 180, 4920, 420));
    legende_boite(0, "Date", twipsRect(480, 840, 1200, 375));
    boite(1, twipsRect(1800, 840, 1560, 375))->setAlignment(Qt::AlignCenter);
    legende_boite(2, "Montant", twipsRect(480, 1320, 1200, 375));
    boite(2, twipsRect(1800, 1320, 1920, 375))->setAlignment(Qt::AlignRight);
    legende_boite(4, "Objet", twipsRect(480, 1800, 1200, 300));
    boite(3, twipsRect(480, 2100, 4440, 375));
    // The object box takes no more than the ref field holds.
    limitTyping(Text1[3], champs::Mouvements::ref.largeur);
    place_images(1800, 2700);
    chaine_boites({Text1[2], Text1[3], Text1[1]});

    charge();
    // sorte_ 0 is a receipt, any other value an expense; mode_ 1 is a correction.
    const char* titre = mode_ == 1 ? (sorte_ == 0 ? "MODIFICATION (Recette)" : "MODIFICATION (Dépense)")
                                   : (sorte_ == 0 ? "Nouvelle Recette" : "Nouvelle Dépense");
    Label2->setText(comptes::u8(titre));
}

QString MVM_FOND::texte_objet() const
{
    return Text1[3]->text();
}
