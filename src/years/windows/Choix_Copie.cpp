/*
 * The window that asks which copy to restore: the question on top, a list with one line per copy
 * as ligne_copie writes it, and two picture buttons with captions under them. Restoring, by the
 * first button or by a double click in the list, records the chosen row in choisie_ and unloads
 * the window. Leaving, by the second button or by a close from the desktop, unloads it with
 * choisie_ still empty. choisit_copie builds the window without a parent, shows it modally and
 * reads the choice back through a QPointer, so a window already deleted yields no choice.
 */
#include "years/windows/Choix_Copie.h"

#include "platform/seams.h"
#include "platform/windows/fonts.h"
#include "platform/windows/list_box.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/twips.h"
#include "years/windows/bouton_image.h"

#include <QLabel>
#include <QPointer>

using platform::police;
using platform::twipsRect;

Choix_Copie::Choix_Copie(const QString& question, const std::vector<CopieAnnee>& copies, QWidget* parent)
    : platform::Form(QStringLiteral("Choix_Copie"), parent)
{
    setWindowTitle(QStringLiteral("***  Velmora  ***"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(platform::twipsSize(9600, 6000));
    setMouseTracking(true);

    Label1 = new QLabel(question, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(240, 180, 9120, 1800));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label1->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));

    List1 = new platform::ListBox(QStringLiteral("List1"), this);
    List1->setGeometry(twipsRect(240, 2100, 9120, 2520));
    List1->setFont(police(QStringLiteral("MS Sans Serif"), 9.75));
    List1->setWordWrap(true);
    for (const CopieAnnee& c : copies)
        List1->addItem(ligne_copie(c));
    // The first row starts chosen, so Restaurer works without a click; with no copies nothing is
    // chosen, and Restaurer only beeps.
    if (List1->count() > 0)
        List1->setCurrentRow(0);

    survol_ = new platform::HoverGroup(this);
    const struct {
        const char* image;
        const char* aide;
        const char* legende;
        int gauche;
    } boutons[2] = {{"ouvrir_annee", "Restaurer la copie choisie", "Restaurer", 2400},
                    {"fermer", "Quitter sans restaurer", "Quitter", 6480}};
    // Each entry gives the picture, its tooltip, its caption and its left edge in twips; the top,
    // size and the rest of the placement are shared by both buttons.
    for (int i = 0; i < 2; ++i) {
        Image1[size_t(i)] = bouton_image(QStringLiteral("Image1_") + QString::number(i), boutons[i].image,
                                         boutons[i].aide, boutons[i].gauche, 4800, 600, 45, survol_, this);
        // Which picture restores and which leaves, said under each.
        QLabel* legende = Image1[size_t(i)]->addCaption(QStringLiteral("Label2_") + QString::number(i),
                                                        QString::fromUtf8(boutons[i].legende));
        // The caption starts 480 twips left of its button's left edge and spans 1560 twips, below
        // the buttons.
        legende->setGeometry(twipsRect(boutons[i].gauche - 480, 5460, 1560, 300));
        legende->setAlignment(Qt::AlignCenter);
        legende->setCursor(Qt::PointingHandCursor);
    }
    // Both the Restaurer picture and a double click in the list go through restaure, so both take
    // the same empty-list check.
    connect(Image1[0], &platform::PictureButton::clicked, this, &Choix_Copie::restaure);
    connect(List1, &platform::ListBox::dblClick, this, &Choix_Copie::restaure);
    connect(Image1[1], &platform::PictureButton::clicked, this, &Choix_Copie::unload);
    platform::centre_fenetre(this);
}

void Choix_Copie::restaure()
{
    // listIndex is negative when no row is chosen, for example when the list is empty; the window
    // then stays open.
    const int ligne = List1->listIndex();
    if (ligne < 0) {
        platform::beep();
        return;
    }
    // The row index is also the index into the copies vector the window was built from, since the
    // list holds exactly one line per copy, in the same order.
    choisie_ = size_t(ligne);
    unload();
}

void Choix_Copie::desktopClose()
{
    unload();
}

std::optional<size_t> choisit_copie(const QString& question, const std::vector<CopieAnnee>& copies)
{
    QPointer<Choix_Copie> fenetre = new Choix_Copie(question, copies);
    platform::showModal(fenetre);
    // An unloaded window is deleted only when the event loop next runs.
    return fenetre ? fenetre->choisie() : std::nullopt;
}
