/*
 * Asks for the password of the level found in etat().retour and copies that level's stored
 * password into etat().texte for the comparison. compte_essai counts each try; acceptance or a
 * third refusal clears etat().texte, unloads the window and leaves the result in retour.
 */
#include "frame/windows/Form_v2.h"

#include "frame/mot_passe.h"
#include "platform/number_text.h"
#include "platform/seams.h"
#include "platform/windows/fonts.h"
#include "platform/windows/input_box.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/twips.h"
#include "shared/etat.h"

#include <QLabel>
#include <QStyle>

using platform::twipsRect;

Form_v2::Form_v2(QWidget* parent) : platform::Form(QStringLiteral("Form_v2"), parent)
{
    setWindowTitle(QStringLiteral(" "));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(platform::twipsSize(3900, 2280));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(120, 180, 3660, 420));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(platform::police(QStringLiteral("MS Sans Serif"), 12, true));

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(twipsRect(120, 660, 3660, 300));
    Label2->setAlignment(Qt::AlignCenter);

    Text1 = new platform::InputBox(QStringLiteral("Text1"), this);
    Text1->setGeometry(twipsRect(840, 1260, 1860, 360));
    Text1->setEchoMode(QLineEdit::Password);
    // The box accepts at most eight characters.
    Text1->setMaxLength(8);
    connect(Text1, &platform::InputBox::enterPressed, this, &Form_v2::valide);

    SSCommand1 = new platform::PictureButton(QStringLiteral("SSCommand1"), this);
    SSCommand1->setGeometry(twipsRect(2880, 1140, 600, 600));
    SSCommand1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    SSCommand1->setToolTip(QStringLiteral("Valider"));
    connect(SSCommand1, &platform::PictureButton::clicked, this, &Form_v2::valide);
    auto* survol = new platform::HoverGroup(this);
    survol->add(SSCommand1);

    EtatPartage& e = etat();
    // Read once: 1 takes mot_passe1, and any other value takes mot_passe2.
    niveau_ = e.retour;
    e.texte = niveau_ == 1 ? e.mot_passe1 : e.mot_passe2;
    Label2->setText(QStringLiteral("Niveau  ") + platform::Str(niveau_));
    essais_ = 0;
    Text1->clear();
    Label1->setText(e.langue == 1 ? QStringLiteral("كلمة  السر") : QStringLiteral("Mot d'accès"));
    platform::centre_fenetre(this);
}

void Form_v2::showEvent(QShowEvent* event)
{
    platform::Form::showEvent(event);
    // Runs after the base show, so the box holds the focus once the window is up.
    Text1->setFocus(Qt::OtherFocusReason);
}

void Form_v2::valide()
{
    // Both Enter in the box and the button come here.
    compte_essai(mot_passe_accepte(etat().texte, Text1->text()));
}

void Form_v2::desktopClose()
{
    compte_essai(false);
}

void Form_v2::compte_essai(bool accepte)
{
    EtatPartage& e = etat();
    e.retour = accepte ? 1 : 8;
    // Counts accepted and refused tries alike. A refusal at try 1 or 2 returns at once; three
    // refusals give essais_ 3 and retour 8 and close the window.
    ++essais_;
    if (e.retour == 8 && essais_ < 3)
        return;  // the typed text stays in the box, without a word
    // The stored password has no business in the shared texts once asked.
    e.texte.clear();
    unload();
    // Runs only after unload. A refusal at level 2 just closes the window with retour 8.
    if (e.retour == 8 && niveau_ == 1)
        platform::endProgram();
}
