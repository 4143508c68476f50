// The print choice of the book: a small panel over the book, French in both
// languages, whose print picture runs the chosen print of accounts/
// impression_livre and whose close picture gives the book back.

#include "accounts/impression_livre.h"
#include "accounts/windows/FRecette.h"
#include "accounts/windows/apparence.h"
#include "platform/windows/colours.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/twips.h"

#include <QFrame>
#include <QLabel>
#include <QRadioButton>

using namespace comptes;
using platform::PictureButton;
using platform::twipsRect;

namespace {

const char* const choix[5] = {"Frais de scolarité", "Autres recettes", "Salaires", "Autres dépenses",
                              "Etat  Récapitulatif"};

}  // namespace

void FRecette::construit_impression()
{
    SSPanel2 = panneau(QStringLiteral("SSPanel2"), twipsRect(4080, 1800, 3720, 4320), this);
    // The heading with its black shadow to the lower right.
    QLabel* ombre =
        legende(QStringLiteral("Label1_72"), u8("Imprimer ..."), twipsRect(300, 180, 3240, 420), SSPanel2);
    ombre->setAlignment(Qt::AlignCenter);
    ombre->setFont(platform::police(QStringLiteral("Comic Sans MS"), 12, true));
    platform::setColours(ombre, Qt::black);
    QLabel* titre =
        legende(QStringLiteral("Label1_71"), u8("Imprimer ..."), twipsRect(270, 150, 3240, 420), SSPanel2);
    titre->setAlignment(Qt::AlignCenter);
    titre->setFont(platform::police(QStringLiteral("Comic Sans MS"), 12, true));
    platform::setColours(titre, rougeFonce);
    Label1[72] = ombre;
    Label1[71] = titre;

    for (int i = 0; i < 5; ++i) {
        auto* o = new QRadioButton(u8(choix[i]), SSPanel2);
        o->setObjectName(QStringLiteral("Option1_%1").arg(i));
        // The summary stands under a red line, apart from the four lists.
        const int haut = 780 + i * 420 + (i == 4 ? 240 : 0);
        o->setGeometry(twipsRect(420, haut, 3000, 330));
        o->setFont(texte_gras(9.75));
        // As wide as its caption: a click beside the caption chooses nothing.
        o->adjustSize();
        Option1[size_t(i)] = o;
    }
    auto* ligne = new QFrame(SSPanel2);
    ligne->setObjectName(QStringLiteral("Line2"));
    ligne->setGeometry(twipsRect(300, 780 + 4 * 420 + 60, 3120, 30));
    ligne->setAutoFillBackground(true);
    platform::setColours(ligne, QColor(), QColor(255, 0, 0));
    Option1[0]->setChecked(true);

    auto* survol = new platform::HoverGroup(SSPanel2);
    survol->watch(SSPanel2);
    const auto image = [&](int index, const char* source, int gauche) {
        PictureButton* b =
            platform::makePictureButton(QStringLiteral("Image3_%1").arg(index), QString::fromLatin1(source),
                                        twipsRect(gauche, 3480, 540, 540), SSPanel2);
        survol->add(b);
        Image3[index] = b;
    };
    image(0, "imprimer", 900);
    image(1, "fermer", 2280);
    connect(Image3[0], &PictureButton::clicked, this, &FRecette::imprime_choix);
    connect(Image3[1], &PictureButton::clicked, this, &FRecette::ferme_impression);
    SSPanel2->hide();
}

void FRecette::imprime()
{
    SSPanel2->show();
    SSPanel2->raise();
    SSPanel1->setEnabled(false);
}

void FRecette::imprime_choix()
{
    int option = 0;
    while (option < 4 && !Option1[size_t(option)]->isChecked())
        ++option;
    // A choice whose tab lists nothing prints nothing and says nothing.
    if (!choix_a_imprimer(livre_, option))
        return;
    const SourceLivre source{Label1[6]->text(), livre_};
    // Every failure has been told; the panel stays open after a print.
    switch (option) {
    case 0:
        (void)imprime_liste_recettes(source);
        break;
    case 4:
        (void)imprime_recapitulatif(source);
        break;
    default:
        (void)imprime_liste_onglet(source, option + 2);
        break;
    }
}

void FRecette::ferme_impression()
{
    SSPanel2->hide();
    SSPanel1->setEnabled(true);
}
