#include "frame/windows/Form_R.h"

#include "frame/configuration.h"
#include "frame/region.h"
#include "frame/windows/controles_cadre.h"
#include "platform/windows/twips.h"
#include "shared/etat.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>

using platform::twipsRect;

namespace {

// Rows from the top: East, Centre, West; an option's value is its index plus 1.
const int ordreLignes[] = {0, 2, 1};
const char* const legendesOptions[] = {"شــرق", "غــرب", "وســط"};
const char* const legendesLabels[] = {"Est ", "Ouest ", "Centre "};

void couleur_texte(QWidget* w, const QColor& couleur)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, couleur);
    p.setColor(QPalette::ButtonText, couleur);
    w->setPalette(p);
}

}  // namespace

Form_R::Form_R(QWidget* parent) : platform::Form(QStringLiteral("Form_R"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(platform::twipsSize(5220, 2400));
    setWindowTitle(QStringLiteral(" "));

    SSPanel1 = new QFrame(this);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    SSPanel1->setGeometry(rect());
    SSPanel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    SSPanel1->setLineWidth(2);
    SSPanel1->setMouseTracking(true);
    SSPanel1->installEventFilter(this);

    // Wider than the old heading, so that "Centre" and the Arabic names fit.
    Label2_0 = new QLabel(SSPanel1);
    Label2_0->setObjectName(QStringLiteral("Label2_0"));
    Label2_0->setGeometry(twipsRect(120, 180, 4125, 375));
    Label2_0->setAlignment(Qt::AlignCenter);
    Label2_0->setAutoFillBackground(true);
    QPalette titre = Label2_0->palette();
    titre.setColor(QPalette::WindowText, QColor(192, 0, 0));
    titre.setColor(QPalette::Window, QColor(255, 255, 192));
    Label2_0->setPalette(titre);

    for (int ligne = 0; ligne < 3; ++ligne) {
        const int i = ordreLignes[ligne];
        const int haut = 840 + ligne * 480;
        Label1[i] = new QLabel(QString::fromUtf8(legendesLabels[i]), SSPanel1);
        Label1[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        Label1[i]->setGeometry(twipsRect(480, haut, 1800, 360));
        Label1[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Label1[i]->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
        SSOption1[i] = new QRadioButton(QString::fromUtf8(legendesOptions[i]), SSPanel1);
        SSOption1[i]->setObjectName(QStringLiteral("SSOption1_%1").arg(i));
        SSOption1[i]->setGeometry(twipsRect(2400, haut, 1800, 360));
        SSOption1[i]->setFont(police(QStringLiteral("MS Sans Serif"), 12, true));
        for (QWidget* w : {static_cast<QWidget*>(Label1[i]), static_cast<QWidget*>(SSOption1[i])}) {
            w->setMouseTracking(true);
            w->installEventFilter(this);
        }
        connect(SSOption1[i], &QRadioButton::clicked, this, [this, i] { choisit(i); });
        colore(i, Qt::black);
    }

    Image1 = new ImageCadre(QStringLiteral("Image1"), SSPanel1);
    Image1->setGeometry(twipsRect(4365, 120, 735, 495));
    Image1->setSource(QStringLiteral("enregistrer"));
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setToolTip(QStringLiteral("Enregistrer et fermer"));
    Image1->installEventFilter(this);

    platform::centre_fenetre(this);
    // A value outside 1 to 3 shows East, as the main window's label does.
    const int lu = lit_region();
    choisit(lu >= 1 && lu <= 3 ? lu - 1 : 0);
}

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
    const QString suite =
        etat().langue == 1 ? SSOption1[index]->text().trimmed() : Label1[index]->text().trimmed();
    Label2_0->setText((etat().langue == 1 ? QStringLiteral(" مـديـريـة الـتربـية لـولايـة الـجـزائـر ")
                                          : QStringLiteral(" Direction de l'éducation d'Alger ")) +
                      suite);
    ajuste_police(Label2_0, police(QStringLiteral("MS Sans Serif"), 9.75, true));
}

void Form_R::sauve_region()
{
    ::sauve_region(choix());
}

void Form_R::enregistre_et_ferme()
{
    sauve_region();
    unload();
}

void Form_R::desktopClose()
{
    enregistre_et_ferme();
}

void Form_R::colore(int index, const QColor& couleur)
{
    couleur_texte(SSOption1[index], couleur);
    couleur_texte(Label1[index], couleur);
}

bool Form_R::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        if (watched == SSPanel1) {
            for (int i = 0; i < 3; ++i)
                colore(i, Qt::black);
            Image1->setBordure(false);
        } else if (watched == Image1) {
            Image1->setBordure(true);
        }
        for (int i = 0; i < 3; ++i) {
            if (watched == SSOption1[i] || watched == Label1[i]) {
                colore(i, QColor(255, 0, 0));
                // Passed on to the panel, the move would turn them black again.
                return static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton;
            }
        }
        if (watched == Image1)
            return true;
    } else if (event->type() == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == Image1) {
            enregistre_et_ferme();
            return true;
        }
        for (int i = 0; i < 3; ++i)
            if (watched == Label1[i])
                choisit(i);
    }
    return platform::Form::eventFilter(watched, event);
}
