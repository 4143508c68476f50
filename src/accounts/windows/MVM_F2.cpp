/*
 * Dialog for one salary movement, built on DialogueMouvement: it lays out the date and amount
 * boxes, the month list and the year box, then calls charge() and fills the month list and the
 * proposed period. The title and period are read after charge(), from mode_ and the movement's
 * date and object boxes. texte_objet rebuilds the object text from the chosen month's number and
 * the typed year.
 */
#include "accounts/windows/MVM_F2.h"

#include "accounts/compte_agent.h"
#include "accounts/saisie_mouvement.h"
#include "accounts/windows/apparence.h"
#include "platform/windows/colours.h"
#include "platform/windows/combo_box.h"
#include "platform/windows/input_box.h"
#include "platform/windows/twips.h"
#include "shared/windows/entry_boxes.h"

#include <QLabel>

using platform::twipsRect;

// 5400 × 3240 twips.
MVM_F2::MVM_F2(QWidget* parent) : DialogueMouvement(QStringLiteral("MVM_F2"), 5400, 3240, parent)
{
    Label2->setGeometry(twipsRect(240, 180, 2640, 375));
    Label3 = comptes::legende(QStringLiteral("Label3"), QStringLiteral("Salaire"), twipsRect(240, 555, 2640, 375),
                              SSPanel1, Qt::AlignCenter);
    Label3->setFont(comptes::texte_gras(12));
    platform::setColours(Label3, comptes::bleuEntete);
    place_images(3240, 240);
    legende_boite(0, "Date", twipsRect(480, 1200, 1200, 375));
    boite(1, twipsRect(1800, 1200, 1560, 375))->setAlignment(Qt::AlignCenter);
    legende_boite(2, "Montant", twipsRect(480, 1680, 1200, 375));
    boite(2, twipsRect(1800, 1680, 1920, 375))->setAlignment(Qt::AlignRight);
    legende_boite(4, "Mois", twipsRect(480, 2160, 2160, 300))->setAlignment(Qt::AlignCenter);
    legende_boite(1, "Année", twipsRect(2760, 2160, 1200, 300))->setAlignment(Qt::AlignCenter);
    Combo1 = new platform::ComboBox(QStringLiteral("Combo1"), SSPanel1);
    Combo1->setGeometry(twipsRect(480, 2460, 2160, 375));
    Combo1->setFont(comptes::texte_gras());
    boite(3, twipsRect(2760, 2460, 1200, 375))->setAlignment(Qt::AlignCenter);
    // The year box takes digits only, at most 4.
    makeDigitBox(Text1[3]);
    limitTyping(Text1[3], 4);
    // Enter and Down in the amount box pass over the month list, which the
    // mouse or Tab reaches.
    chaine_boites({Text1[2], Text1[3], Text1[1], Combo1});

    charge();
    // Mode 1 corrects an existing movement; any other mode is a new one.
    Label2->setText(mode_ == 1 ? QStringLiteral("Modifier") : QStringLiteral("Nouveau"));
    // Each month by its number.
    int mois = 0;
    for (const QString& m : mois_salaire())
        Combo1->addItem(m, ++mois);
    const Periode p = periode_proposee(mode_, case_mouvement(cases::date), case_mouvement(cases::objet));
    Text1[3]->setText(p.annee);
    Combo1->setCurrentKey(p.mois);
}

QString MVM_F2::texte_objet() const
{
    // The month is passed by its key, not by its shown name.
    return texte_periode({Combo1->currentKey().toInt(), Text1[3]->text()});
}
