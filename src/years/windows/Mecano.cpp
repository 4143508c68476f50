/*
 * Lets the user pick one year file and repair it. The result goes to etat().retour: 0 after a
 * successful repair, 8 after a failed one or when the user leaves. The same file also registers
 * the years' windows under their names. The restoration entry chooses what to offer from the
 * retour value left earlier. The repair entry refuses to open a second window while one is already
 * open.
 */
#include "years/windows/Mecano.h"

#include "frame/demarrage.h"
#include "platform/wait_cursor.h"
#include "platform/window_registry.h"
#include "platform/windows/fonts.h"
#include "platform/windows/list_box.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/twips.h"
#include "shared/etat.h"
#include "years/archives.h"
#include "years/reparation.h"
#include "years/windows/Choix_Copie.h"
#include "years/windows/F_Arch2.h"
#include "years/windows/F_Init.h"
#include "years/windows/Form2.h"
#include "years/windows/fenetres_cycle_annees.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QStyle>

using platform::twipsRect;

Mecano::Mecano(QWidget* parent) : platform::Form(QStringLiteral("Mecano"), parent)
{
    setWindowTitle(QStringLiteral("Module de réparation"));
    setFixedSize(platform::twipsSize(4335, 4140));

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("SSPanel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setGeometry(rect());
    panel->setMouseTracking(true);

    auto* title = new QLabel(QStringLiteral("Réparer . . ."), panel);
    title->setObjectName(QStringLiteral("Label1"));
    title->setAlignment(Qt::AlignCenter);
    title->setFrameShape(QFrame::Box);
    title->setFont(platform::police(QStringLiteral("MS Sans Serif"), 12, true));
    title->setGeometry(twipsRect(240, 180, 3855, 480));

    File2 = new platform::ListBox(QStringLiteral("File2"), panel);
    File2->setGeometry(twipsRect(240, 840, 3855, 2040));
    // The list is filled once, at construction; it is not refreshed while the window is open.
    File2->addItems(fichiers_annees());

    auto* hover = new platform::HoverGroup(panel);
    repair_ = new platform::PictureButton(QStringLiteral("Image1_0"), panel);
    repair_->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    repair_->setToolTip(QStringLiteral("Réparer"));
    repair_->setGeometry(twipsRect(600, 3120, 720, 720));
    leave_ = new platform::PictureButton(QStringLiteral("Image1_1"), panel);
    leave_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    leave_->setToolTip(QStringLiteral("Quitter"));
    leave_->setGeometry(twipsRect(3000, 3120, 720, 720));
    hover->add(repair_);
    hover->add(leave_);

    // With no year file, leaving is the only way out; else the newest year is chosen.
    if (File2->count() == 0)
        repair_->hide();
    else
        File2->setListIndex(File2->count() - 1);

    connect(repair_, &platform::PictureButton::clicked, this, &Mecano::repare);
    connect(leave_, &platform::PictureButton::clicked, this, &Mecano::quitte);
    platform::centre_fenetre(this);
}

Mecano::~Mecano() = default;

void Mecano::repare()
{
    const QString choisi = File2->listText();
    // With nothing selected the window stays open and retour keeps its previous value.
    if (choisi.isEmpty())
        return;
    // A large year's repair takes seconds.
    const platform::WaitCursor attente;
    // A failed repair leaves the same 8 as leaving does, so the caller cannot tell the two apart.
    etat().retour = repare_base(choisi) ? 0 : 8;
    unload();
}

void Mecano::quitte()
{
    etat().retour = 8;
    unload();
}

void Mecano::desktopClose()
{
    quitte();
}

void enregistre_fenetres_annees()
{
    // The cycle windows are registered first, before the windows named below.
    enregistre_fenetres_cycle_annees();
    platform::registerWindow(QStringLiteral("F_Init"), [] { platform::showModal(new F_Init); });
    platform::registerWindow(QStringLiteral("F_Arch2"), [] { platform::showModal(new F_Arch2); });
    platform::registerWindow(QStringLiteral("Form2"), [] { platform::showModal(new Form2); });
    platform::registerWindow(fenetre_restauration(), [] {
        // A retour of 2 sends the user to the copies offered after a repair; any other value gives
        // the startup restoration offer.
        if (etat().retour == 2)
            propose_copies_apres_reparation(choisit_copie);
        else
            propose_restauration_demarrage(choisit_copie);
    });
    platform::registerWindow(QStringLiteral("Mecano"), [] {
        // Asked again while it is open (a reopening that failed during a repair): nothing opens.
        if (reparation_ouverte())
            return;
        // The flag is set before showModal is called. It is cleared by the destructor when the
        // lambda returns, even if an exception leaves it.
        struct Ouverte {
            Ouverte() { marque_reparation_ouverte(true); }
            ~Ouverte() { marque_reparation_ouverte(false); }
        } ouverte;
        platform::showModal(new Mecano);
    });
}
