/*
 * Builds the region window: three rows of a French label beside an Arabic option, a heading that
 * names the selected directorate in the current language, and a save button. A click on either
 * half of a row goes to choisit, which checks the option and rewrites the heading. Hovering either
 * half colours both through colore. enregistre_et_ferme writes choix(), whether reached from the
 * button or from the desktop's close.
 */
#include "frame/windows/Form_R.h"

#include "frame/configuration.h"
#include "frame/region.h"
#include "platform/windows/colours.h"
#include "platform/windows/fonts.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/twips.h"
#include "shared/etat.h"

#include <QFrame>
#include <QLabel>
#include <QRadioButton>

using platform::PictureButton;
using platform::police;
using platform::twipsRect;

namespace {

// Rows from the top: East, Centre, West; an option's value is its index plus 1.
const int ordreLignes[] = {0, 2, 1};
// Indexed by option, not by row: 0 is East, 1 West and 2 Centre, so West saves 2 and Centre saves
// 3.
const char* const legendesOptions[] = {"شــرق", "غــرب", "وســط"};
const char* const legendesLabels[] = {"Est ", "Ouest ", "Centre "};

}  // namespace

Form_R::Form_R(QWidget* parent) : platform::Form(QStringLiteral("Form_R"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(platform::twipsSize(5220, 2400));
    setWindowTitle(QStringLiteral(" "));

    SSPanel1 = new QFrame(this);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    // Uses rect() after setFixedSize, so the raised panel covers the whole window.
    SSPanel1->setGeometry(rect());
    SSPanel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    SSPanel1->setLineWidth(2);
    // The bare panel puts out the red of the options and the border of Image1.
    auto* survol = new platform::HoverGroup(SSPanel1);

    // Wider than the old heading, so that "Centre" and the Arabic names fit.
    Label2_0 = new QLabel(SSPanel1);
    Label2_0->setObjectName(QStringLiteral("Label2_0"));
    Label2_0->setGeometry(twipsRect(120, 180, 4125, 375));
    Label2_0->setAlignment(Qt::AlignCenter);
    platform::setColours(Label2_0, QColor(192, 0, 0), QColor(255, 255, 192));

    for (int ligne = 0; ligne < 3; ++ligne) {
        const int i = ordreLignes[ligne];
        // Row 1, for example, takes i = 2 (Centre) and sits at 840 + 480 = 1320. The rows end at
        // 1800 + 360 = 2160, under the 2400-twip window height.
        const int haut = 840 + ligne * 480;
        Label1[i] = new PictureButton(QStringLiteral("Label1_%1").arg(i), SSPanel1);
        Label1[i]->setText(QString::fromUtf8(legendesLabels[i]));
        Label1[i]->setGeometry(twipsRect(480, haut, 1800, 360));
        // Lit with its option, by the group below.
        Label1[i]->setHoverable(false);
        Label1[i]->setFocusPolicy(Qt::NoFocus);
        Label1[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Label1[i]->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
        // Radio buttons with the same parent exclude each other, so checking one in choisit
        // unchecks the other two.
        SSOption1[i] = new QRadioButton(QString::fromUtf8(legendesOptions[i]), SSPanel1);
        SSOption1[i]->setObjectName(QStringLiteral("SSOption1_%1").arg(i));
        SSOption1[i]->setGeometry(twipsRect(2400, haut, 1800, 360));
        SSOption1[i]->setFont(police(QStringLiteral("MS Sans Serif"), 12, true));
        for (QWidget* w : {static_cast<QWidget*>(Label1[i]), static_cast<QWidget*>(SSOption1[i])})
            survol->add(w, [this, i](bool rouge) { colore(i, rouge ? QColor(255, 0, 0) : QColor(Qt::black)); });
        connect(SSOption1[i], &QRadioButton::clicked, this, [this, i] { choisit(i); });
        connect(Label1[i], &PictureButton::clicked, this, [this, i] { choisit(i); });
        // Each row starts black, and the hover callback switches the pair to red and back.
        colore(i, Qt::black);
    }

    Image1 = new PictureButton(QStringLiteral("Image1"), SSPanel1);
    Image1->setGeometry(twipsRect(4365, 120, 735, 495));
    Image1->setSource(QStringLiteral("enregistrer"));
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setToolTip(QStringLiteral("Enregistrer et fermer"));
    survol->add(Image1);
    connect(Image1, &PictureButton::clicked, this, &Form_R::enregistre_et_ferme);

    platform::centre_fenetre(this);
    // A value outside 1 to 3 shows East, as the main window's label does.
    const int lu = lit_region();
    // For example, a saved 3 selects index 2, Centre, while a saved 0 or 7 selects East.
    choisit(lu >= 1 && lu <= 3 ? lu - 1 : 0);
}

// The first checked option wins. With none checked, it returns 1, East.
int Form_R::choix() const
{
    for (int i = 0; i < 3; ++i)
        if (SSOption1[i]->isChecked())
            return i + 1;
    return 1;
}

void Form_R::choisit(int index)
{
    SSOption1[index]->setChecked(true);
    // Arabic shows the option's own text; any other language shows the French label. The text is
    // trimmed, which drops the labels' trailing space.
    const QString suite =
        etat().langue == 1 ? SSOption1[index]->text().trimmed() : Label1[index]->text().trimmed();
    Label2_0->setText((etat().langue == 1 ? QStringLiteral(" مـديـريـة الـتربـية لـولايـة الـجـزائـر ")
                                          : QStringLiteral(" Direction de l'éducation d'Alger ")) +
                      suite);
    // The font is reset each time the heading text is rewritten.
    Label2_0->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
}

void Form_R::sauve_region()
{
    ::sauve_region(choix());
}

void Form_R::enregistre_et_ferme()
{
    // Saves whatever option is checked, then unloads.
    sauve_region();
    unload();
}

void Form_R::desktopClose()
{
    // The desktop's close cannot bypass the save.
    enregistre_et_ferme();
}

void Form_R::colore(int index, const QColor& couleur)
{
    // Puts the same colour on both halves of the row, so the row lights as one.
    platform::setColours(SSOption1[index], couleur);
    platform::setColours(Label1[index], couleur);
}
