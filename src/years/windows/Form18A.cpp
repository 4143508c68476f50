/*
 * Shows the school years in a list, each item keyed by its year, and keeps each year's class count
 * in List2. Loading preselects the last item. The open button rebuilds the chosen AnneeListee from
 * the selection and tells ouvre_annee_choisie whether it is the last item. The window closes only
 * when the opening succeeds.
 */
#include "years/windows/Form18A.h"

#include "platform/msgbox.h"
#include "platform/seams.h"
#include "platform/windows/fonts.h"
#include "platform/windows/list_box.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/twips.h"
#include "shared/etat.h"
#include "shared/messages.h"
#include "years/autre_annee.h"
#include "years/windows/bouton_image.h"

#include <QLabel>

using platform::police;
using platform::twipsRect;

Form18A::Form18A(QWidget* parent) : platform::Form(QStringLiteral("Form18A"), parent)
{
    setWindowTitle(QStringLiteral(" "));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(platform::twipsSize(3960, 4560));
    setMouseTracking(true);
    const EtatPartage& e = etat();

    // Language 1 gets the Arabic caption and a different font.
    Label1 = new QLabel(e.langue == 1 ? QStringLiteral(" السـنـة  الدراسـية ") : QStringLiteral("Année Scolaire"),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(360, 240, 3240, 480));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFrameShape(QFrame::Box);
    Label1->setFont(
        police(e.langue == 1 ? QStringLiteral("MS Sans Serif") : QStringLiteral("Comic Sans MS"), 12, true));

    List1 = new platform::ListBox(QStringLiteral("List1"), this);
    List1->setGeometry(twipsRect(360, 840, 3240, 2280));
    List1->setFont(police(QStringLiteral("MS Sans Serif"), 12, true));

    platform::Result<std::vector<AnneeListee>> annees = annees_listees();
    // On a read error the message is shown and the list stays empty.
    if (!annees.ok()) {
        platform::MsgBox(texte_erreur(annees.error()), platform::mb::Critical,
                         QStringLiteral("***  Velmora  ***"));
    } else {
        for (const AnneeListee& a : annees.value()) {
            List1->addItem(a.libelle, a.annee);
            // Keyed by year, so a repeated year keeps the last count read.
            List2[a.annee] = a.nb_classes;
        }
    }
    // With no years nothing is selected, and opening only beeps.
    if (List1->count() > 0)
        List1->setListIndex(List1->count() - 1);

    survol_ = new platform::HoverGroup(this);
    const struct {
        const char* image;
        const char* aide;
        int gauche;
    } boutons[2] = {{"ouvrir_annee", "Ouvrir l'année choisie", 600}, {"fermer", "Fermer", 2640}};
    for (int i = 0; i < 2; ++i)
        Image1[size_t(i)] = bouton_image(QStringLiteral("Image1_") + QString::number(i), boutons[i].image,
                                         boutons[i].aide, boutons[i].gauche, 3360, 720, 60, survol_, this);
    connect(Image1[0], &platform::PictureButton::clicked, this, &Form18A::active_annee_choisie);
    connect(Image1[1], &platform::PictureButton::clicked, this, &Form18A::unload);
    platform::centre_fenetre(this);
}

void Form18A::active_annee_choisie()
{
    const QVariant annee = List1->currentKey();
    if (annee.isNull()) {
        platform::beep();
        return;
    }
    AnneeListee choisie;
    choisie.libelle = List1->listText();
    choisie.annee = annee.toInt();
    // A year absent from the map is added with count 0, as std::map::operator[] does.
    choisie.nb_classes = List2[choisie.annee];
    // True when the chosen key equals the last item's key. A false return keeps the window open.
    if (ouvre_annee_choisie(choisie, List1->key(List1->count() - 1) == annee))
        unload();
}

void Form18A::desktopClose()
{
    unload();
}
