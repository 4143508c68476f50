/*
 * Lists the year's classes and opens the dossier window on the one chosen by double-click, Enter
 * or the open picture. ouvre_classe stores the choice in classe_courante and checks that the class
 * still has pupils. It then hides the picker, runs the maj window with eleve_courant at -1 so it
 * browses the whole class, and shows itself again afterwards. Quitting resets classe_courante to 0
 * before unloading.
 */
#include "register/windows/Q_classe.h"

#include "platform/msgbox.h"
#include "platform/number_text.h"
#include "platform/program_name.h"
#include "platform/window_registry.h"
#include "platform/windows/colours.h"
#include "platform/windows/fonts.h"
#include "platform/windows/list_box.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/twips.h"
#include "register/choix_classe.h"
#include "shared/etat.h"
#include "shared/listes.h"
#include "shared/messages.h"

#include <QLabel>

using platform::MsgBox;
using platform::PictureButton;
using platform::police;
using platform::twipsRect;
namespace mb = platform::mb;

Q_classe::Q_classe(QWidget* parent) : platform::Form(QStringLiteral("Q_classe"), parent)
{
    // Title bar only, with no close button, so the desktop's close reaches desktopClose.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(platform::twipsSize(2055, 5325));
    platform::setColours(this, QColor(), QColor(255, 224, 192));

    Label1 = new QLabel(QStringLiteral("Classe"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(60, 60, 1935, 495));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFrameShape(QFrame::Box);
    Label1->setFont(police(QStringLiteral("Comic Sans MS"), 12, true));
    platform::setColours(Label1, QColor(128, 0, 0), QColor(224, 255, 255));

    List1 = new platform::ListBox(QStringLiteral("List1"), this);
    List1->setGeometry(twipsRect(60, 615, 1935, 3900));
    List1->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
    // Enter in the list acts as a double-click, so both open the selected class.
    List1->setEnterDoubleClicks(true);
    connect(List1, &platform::ListBox::dblClick, this, &Q_classe::ouvre_classe);

    auto* survol = new platform::HoverGroup(this);
    // Each picture is placed on the bottom row at 4620 twips, joins the hover group and is kept in
    // Image1 by its index.
    const auto image = [&](int i, const QString& source, int gauche, const QString& aide) {
        PictureButton* b = platform::makePictureButton(QStringLiteral("Image1_%1").arg(i), source,
                                                       twipsRect(gauche, 4620, 615, 615), this, aide);
        survol->add(b);
        Image1[size_t(i)] = b;
    };
    image(1, QStringLiteral("ouvrir_dossier"), 60, QStringLiteral("Dossiers de la classe"));
    image(0, QStringLiteral("fermer"), 1380, QStringLiteral("Quitter"));
    connect(Image1[1], &PictureButton::clicked, this, &Q_classe::ouvre_classe);
    connect(Image1[0], &PictureButton::clicked, this, &Q_classe::quitte);

    // Loading.
    setWindowTitle(etat().titre_fenetre);
    platform::centre_fenetre(this);
    // Each entry carries its class's Num (the Part's List2).
    if (const platform::Status s = charge_liste_classes(*List1, true); !s.ok())
        MsgBox(texte_erreur(s.error()), mb::Critical, platform::programName());
    // In the Arabic interface (langue 1) the list reads right to left.
    if (etat().langue == 1)
        List1->setLayoutDirection(Qt::RightToLeft);
    // The first class is preselected so Enter opens it at once. An empty list leaves no selection,
    // and ouvre_classe then returns early.
    if (List1->count() > 0)
        List1->setListIndex(0);
    List1->setFocus(Qt::OtherFocusReason);
}

Q_classe::~Q_classe() = default;

void Q_classe::ouvre_classe()
{
    const QVariant classe = List1->currentKey();
    // No selected entry: nothing to open.
    if (classe.isNull())
        return;
    EtatPartage& e = etat();
    // Stored before the count so the dossier window opened below reads this class.
    e.classe_courante = classe.toInt();
    const platform::Result<int> inscrits = inscrits_de_classe(e.classe_courante);
    if (!inscrits.ok()) {
        MsgBox(texte_erreur(inscrits.error()), mb::Critical, platform::programName());
        return;
    }
    // A count of 0 shows the message in Arabic when langue is 1, otherwise in French, and the
    // picker stays as it is.
    if (inscrits.value() == 0) {
        // Nombre said otherwise: the count was out of date.
        MsgBox(e.langue == 1 ? QString::fromUtf8("قـسـم  فـارغ") : QStringLiteral("Classe vide ! ! !"),
               mb::Exclamation, e.titre_fenetre);
        return;
    }
    hide();
    // maj::ouverture takes eleve_courant >= 0 as a single pupil; -1 makes it browse the whole
    // class.
    e.eleve_courant = -1;
    platform::showWindow(QStringLiteral("maj"));
    // Back with the list and its selection as they were; the command that
    // opened the picker is still waiting for its unload.
    show();
    List1->setFocus(Qt::OtherFocusReason);
}

void Q_classe::quitte()
{
    // Leaving clears the chosen class before the window unloads.
    etat().classe_courante = 0;
    unload();
}

void Q_classe::desktopClose()
{
    quitte();
}
