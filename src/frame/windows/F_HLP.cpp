/*
 * Builds a fixed presentation window: a shadowed title, a three-column grid whose middle column
 * holds twenty rows of French text from presentation(), and a close button. The window has no
 * control box, so a close from the desktop goes through desktopClose to the same unload as the
 * button.
 */
#include "frame/windows/F_HLP.h"

#include "platform/windows/colours.h"
#include "platform/windows/fonts.h"
#include "platform/windows/grid.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/twips.h"

#include <QHeaderView>
#include <QIcon>
#include <QLabel>

using platform::twipsRect;

namespace {

QString presentation(int ligne)
{
    // Provides 58 dashes for the rule in the top and bottom rows.
    const QString regle(58, QLatin1Char('-'));
    // Provides 58 spaces that push the last two rows toward the right inside the left-aligned
    // column.
    const QString aDroite(58, QLatin1Char(' '));
    switch (ligne) {
    // Rows 0 and 19 frame the text with the same rule.
    case 0:
    case 19:
        return regle;
    case 1:
        return QStringLiteral(
            "    'Velmora' est un logiciel de gestion conçu pour le suivi en temps réel "
            "du paiement");
    case 2:
        return QStringLiteral("des frais de scolarité.");
    case 3:
        // Rows 3, 7 and 11 are spacer lines of one to four spaces between paragraphs.
        return QStringLiteral(" ");
    case 4:
        return QStringLiteral("  Il répond à un souci d'efficacité dans la mesure où il permet la mise en");
    case 5:
        return QStringLiteral("place  progressive d'une base de  données des élèves au fur et à mesure");
    case 6:
        return QStringLiteral("des inscriptions avec un suivi instantané des règlements.");
    case 7:
        return QStringLiteral("    ");
    case 8:
        return QStringLiteral("  D'une utilisation simple et intuitive, il devient très vite un outil précieux");
    case 9:
        return QStringLiteral("dont  l'efficacité augmente  au fur et à mesure de son utilisation grâce à");
    case 10:
        return QStringLiteral("la possibilité de récapitulation des recouvrements par classe et par élève.");
    case 11:
        return QStringLiteral("   ");
    case 12:
        return QStringLiteral("   Parmi les fonctions qui complètent utilement le programme, citons :");
    case 13:
        return QStringLiteral("la Recherche rapide, l'Import des élèves de WKORIM, le Verrouillage");
    case 14:
        return QStringLiteral("(installation / modification de mots de  passe), Archivage et Importation");
    case 15:
        return QStringLiteral("(archivage de sécurité de la base de données).");
    case 16:
        return QString();
    case 17:
        return aDroite + QStringLiteral("Mars 2019");
    case 18:
        return aDroite + QStringLiteral("L'équipe Velmora");
    // Any row outside 0 to 19 comes back empty, like row 16.
    default:
        return QString();
    }
}

}  // namespace

F_HLP::F_HLP(QWidget* parent) : platform::Form(QStringLiteral("F_HLP"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(platform::twipsSize(10350, 8490));
    setWindowTitle(QStringLiteral(" "));
    // A 1×1 transparent pixmap serves as the icon, so the title bar shows none.
    QPixmap vide(1, 1);
    vide.fill(Qt::transparent);
    setWindowIcon(QIcon(vide));
    platform::setColours(this, QColor(), QColor(255, 224, 192));

    // Created before Label1_0 so that it lies beneath it. Placed 120 twips right and down on dark
    // grey, it forms the title's shadow.
    Label2_0 = new QLabel(this);
    Label2_0->setObjectName(QStringLiteral("Label2_0"));
    Label2_0->setGeometry(twipsRect(2948, 240, 4695, 495));
    platform::setColours(Label2_0, QColor(), QColor(64, 64, 64));

    Label1_0 = new QLabel(this);
    Label1_0->setObjectName(QStringLiteral("Label1_0"));
    Label1_0->setGeometry(twipsRect(2828, 120, 4695, 495));
    Label1_0->setAlignment(Qt::AlignCenter);
    Label1_0->setFrameShape(QFrame::Box);
    platform::setColours(Label1_0, QColor(255, 0, 0), Qt::white);
    Label1_0->setText(QStringLiteral("Présentation succincte"));
    Label1_0->setFont(platform::police(QStringLiteral("Comic Sans MS"), 12, true));

    Grid1 = new platform::Grid(QStringLiteral("Grid1"), this);
    Grid1->setGeometry(twipsRect(188, 840, 9975, 7575));
    Grid1->setSelectionMode(QAbstractItemView::NoSelection);
    Grid1->setFocusPolicy(Qt::NoFocus);
    Grid1->setShowGrid(false);
    // 20 rows of 360 twips take 7200 twips, inside the grid's 7575.
    Grid1->setRowHeightTwips(360);
    // The header's smallest section would widen the 70-twip column past the grid.
    Grid1->horizontalHeader()->setMinimumSectionSize(1);
    // Column 0 (470) is a left margin and column 2 (70) a right one around the 9050-twip text
    // column. The three add up to 9590 in the 9975-wide grid.
    Grid1->setCols(3);
    Grid1->setColWidth(0, 470);
    Grid1->setColWidth(1, 9050);
    Grid1->setColWidth(2, 70);
    Grid1->setColAlignment(1, platform::Grid::Left);
    Grid1->setRows(20);
    // Only column 1 gets text; the two margin columns stay empty.
    for (int ligne = 0; ligne < 20; ++ligne)
        Grid1->setText(ligne, 1, presentation(ligne));

    Image1_2 = new platform::PictureButton(QStringLiteral("Image1_2"), this);
    Image1_2->setGeometry(twipsRect(9735, 120, 495, 495));
    Image1_2->setSource(QStringLiteral("fermer"));
    Image1_2->setCursor(Qt::PointingHandCursor);
    Image1_2->setToolTip(QStringLiteral("Fermer"));
    // unload is the base form's close.
    connect(Image1_2, &platform::PictureButton::clicked, this, &F_HLP::unload);
    (new platform::HoverGroup(this))->add(Image1_2);

    platform::centre_fenetre(this);
}

void F_HLP::desktopClose()
{
    // Takes the same path as a click on Image1_2.
    unload();
}
