/*
 * Builds the fixed-size confirmation dialog: a question icon, the boxed question taken from texte,
 * and two buttons whose index becomes the answer in retour. confirme sets texte, shows the dialog
 * modally and reads retour afterwards. enregistre_confirmation lets other windows open it by name.
 * A close from the desktop goes through the same click handler as "Annuler".
 */
#include "shared/windows/Form23.h"

#include "platform/window_registry.h"
#include "platform/windows/fonts.h"
#include "platform/windows/twips.h"
#include "shared/etat.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

using platform::twipsRect;

Form23::Form23(QWidget* parent) : platform::Form(QStringLiteral("Form23"), parent)
{
    setWindowTitle(QStringLiteral(" "));
    // With only the title hint customised, the title bar shows no close, minimise or maximise
    // button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(platform::twipsSize(5970, 2475));

    // The window's picture, on the part the controls leave free.
    Image = new QLabel(this);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setGeometry(twipsRect(120, 120, 2160, 2160));
    Image->setAlignment(Qt::AlignCenter);
    Image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(platform::twipsToPixels(1200)));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(2400, 120, 3495, 1695));
    Label1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setMargin(platform::twipsToPixels(60));
    Label1->setFont(platform::police(QStringLiteral("MS Sans Serif"), 9.75));

    const EtatPartage& e = etat();
    const bool arabe = e.langue == 1;
    const QString legendes[2] = {arabe ? QStringLiteral("إلـغاء") : QStringLiteral("&Annuler"),
                                 arabe ? QStringLiteral("نـعـم") : QStringLiteral("&Oui")};
    // Index 0 ("Annuler") sits at 4440 and index 1 ("Oui") at 3240, so "Oui" lies to the left and
    // each button's index is the answer it gives.
    const int gauches[2] = {4440, 3240};
    for (int i = 0; i < 2; ++i) {
        SSCommand1[i] = new QPushButton(legendes[i], this);
        SSCommand1[i]->setObjectName(QStringLiteral("SSCommand1_") + QString::number(i));
        SSCommand1[i]->setGeometry(twipsRect(gauches[i], 1920, 1095, 495));
        // With autoDefault off, neither button becomes the default button that Enter presses.
        SSCommand1[i]->setAutoDefault(false);
        // Capturing i by value lets each button report its own index.
        connect(SSCommand1[i], &QPushButton::clicked, this, [this, i] { SSCommand1_Click(i); });
    }

    // The question is read once, at construction, so texte must be set before the dialog is built;
    // changing texte later does not update the label.
    Label1->setText(e.texte);
    platform::centre_fenetre(this);
}

void Form23::SSCommand1_Click(int index)
{
    // retour is stored before the unload, so the answer is in place when the caller resumes after
    // the modal show.
    etat().retour = index;
    unload();
}

void Form23::desktopClose()
{
    SSCommand1_Click(0);
}

void enregistre_confirmation()
{
    // The registered opener shows the same dialog, but the caller must read retour itself.
    platform::registerWindow(QStringLiteral("Form23"), [] { platform::showModal(new Form23); });
}

int confirme(const QString& question)
{
    etat().texte = question;
    platform::showModal(new Form23);
    return etat().retour;
}
