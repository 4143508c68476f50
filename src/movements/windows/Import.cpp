/*
 * Builds a fixed-size dialog with a title panel, a folder button and a file list, then fills the
 * list from dossier_depart_import() through change_dossier. Choosing another folder through the
 * folder chooser refills the list the same way. A double click or the validate picture stores the
 * chosen file's full path in the shared state's texte, sets retour to 0 and unloads; the cancel
 * picture and the desktop close set retour to 8 and unload. The caller learns the outcome only
 * from etat() once the window is gone.
 */
#include "movements/windows/Import.h"

#include "movements/import_eleves.h"
#include "movements/windows/apparence.h"
#include "platform/windows/colours.h"
#include "platform/windows/folder_chooser.h"
#include "platform/windows/fonts.h"
#include "platform/windows/list_box.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/twips.h"
#include "shared/etat.h"

#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

using platform::police;
using platform::setColours;
using platform::twipsRect;

namespace {

const QColor fond(192, 192, 192);
const QColor bleuFonce(0, 0, 128);

}  // namespace

Import::Import(QWidget* parent) : platform::Form(QStringLiteral("Import"), parent)
{
    // CustomizeWindowHint with only WindowTitleHint keeps the title bar but drops its system menu
    // and its minimise, maximise and close buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setColours(this, QColor(), fond);

    // The title on a panel over its dark shadow.
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    // Same size as SSPanel2 but 60 twips further right and down (300 against 240), so its dark
    // fill shows only as a shadow along the panel's lower and right edges; it is created first so
    // that the panel, a later sibling, is stacked above it.
    Label3->setGeometry(twipsRect(300, 300, 7200, 600));
    setColours(Label3, QColor(), QColor(64, 64, 64));
    Label3->setAutoFillBackground(true);
    SSPanel2 = new QFrame(this);
    SSPanel2->setObjectName(QStringLiteral("SSPanel2"));
    SSPanel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    SSPanel2->setGeometry(twipsRect(240, 240, 7200, 600));
    setColours(SSPanel2, Qt::white, bleuFonce);
    SSPanel2->setAutoFillBackground(true);
    QLabel* titre = mouvements::legende(QStringLiteral("SSPanel2_caption"),
                                        QStringLiteral("Importation des dossiers de WKORIM"),
                                        QRect(QPoint(0, 0), SSPanel2->size()), SSPanel2);
    titre->setAlignment(Qt::AlignCenter);
    titre->setFont(police(QStringLiteral("MS Sans Serif"), 12, true));
    setColours(titre, Qt::white);

    SSPanel3 = new QFrame(this);
    SSPanel3->setObjectName(QStringLiteral("SSPanel3"));
    SSPanel3->setFrameStyle(QFrame::Panel | QFrame::Raised);
    SSPanel3->setGeometry(twipsRect(240, 1080, 7200, 4560));
    Label4_0 = mouvements::legende(QStringLiteral("Label4_0"), QStringLiteral("Recherche du Fichier Source  -->"),
                                   twipsRect(240, 180, 6720, 360), SSPanel3);
    setColours(Label4_0, bleuFonce);

    // The folder: its path, and a click to choose another one.
    Dir1 = new QPushButton(SSPanel3);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setGeometry(twipsRect(240, 660, 3480, 540));
    Dir1->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    Dir1->setFont(police(QStringLiteral("MS Sans Serif"), 8.25));
    Dir1->setStyleSheet(QStringLiteral("text-align: left; padding-left: 4px"));
    // Keeps the folder button from becoming the default button that Enter presses.
    Dir1->setAutoDefault(false);
    connect(Dir1, &QPushButton::clicked, this, &Import::choisit_dossier);

    File1 = new platform::ListBox(QStringLiteral("File1"), SSPanel3);
    File1->setGeometry(twipsRect(3960, 660, 3000, 2760));
    File1->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
    // A double click in the list confirms exactly as Image1_0 does.
    connect(File1, &platform::ListBox::dblClick, this, &Import::confirme_choix);

    Image1_0 = platform::makePictureButton(QStringLiteral("Image1_0"), QStringLiteral("valider"),
                                           twipsRect(4560, 3600, 720, 720), SSPanel3,
                                           QStringLiteral("Importer ce fichier"));
    Image1_1 = platform::makePictureButton(QStringLiteral("Image1_1"), QStringLiteral("fermer"),
                                           twipsRect(5640, 3600, 720, 720), SSPanel3, QStringLiteral("Annuler"));
    connect(Image1_0, &platform::PictureButton::clicked, this, &Import::confirme_choix);
    connect(Image1_1, &platform::PictureButton::clicked, this, &Import::annule);
    auto* survol = new platform::HoverGroup(SSPanel3);
    survol->add(Image1_0);
    survol->add(Image1_1);

    setFixedSize(platform::twipsSize(7680, 5880));
    setWindowTitle(QStringLiteral(" "));
    // change_dossier must run after Dir1 has its geometry, because it elides the path to Dir1's
    // current width.
    platform::centre_fenetre(this);
    change_dossier(dossier_depart_import());
    File1->setFocus();
}

void Import::change_dossier(const QString& dossier)
{
    dossier_ = dossier;
    const QString montre = QDir::toNativeSeparators(dossier);
    Dir1->setToolTip(montre);
    // Room for the text is the button's width minus its icon and a 20 pixel margin; ElideMiddle
    // keeps the start and the end of the path and drops the middle, while the tooltip keeps the
    // whole path.
    const int largeur = Dir1->width() - Dir1->iconSize().width() - 20;
    Dir1->setText(Dir1->fontMetrics().elidedText(montre, Qt::ElideMiddle, largeur));
    // Cleared first so that files of two folders are never mixed; a folder with no matching file
    // leaves the list empty with nothing selected.
    File1->clear();
    File1->addItems(bases_importables(dossier));
    // The greatest name, the latest year, is chosen.
    if (File1->count() > 0)
        File1->setListIndex(File1->count() - 1);
}

void Import::choisit_dossier()
{
    // A cancelled chooser returns no value, and the folder and its list stay as they were.
    if (const std::optional<QString> choisi = platform::FolderChooser::choose(dossier_, {}, this))
        change_dossier(*choisi);
}

void Import::confirme_choix()
{
    const int i = File1->listIndex();
    // With an empty list or no row selected nothing is stored and the window stays open.
    if (File1->count() == 0 || i < 0)
        return;
    EtatPartage& e = etat();
    // The full path joins the folder to the item's text; retour 0 tells the caller that a file was
    // chosen.
    e.texte = QDir(dossier_).filePath(File1->item(i)->text());
    e.retour = 0;
    unload();
}

void Import::annule()
{
    // 8 is the cancel answer; texte is left as it was.
    etat().retour = 8;
    unload();
}

void Import::desktopClose()
{
    // The desktop's close is treated as a cancel.
    annule();
}
