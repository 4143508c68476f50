/*
 * The window that archives the year's data or imports an archive over it. Two panels share one
 * place, and mode_, which is 0 when etat().retour was 0 on entry, shows only one of them. Each
 * panel has a folder button, a list of the archives found in that folder, a delete button and a
 * label that shows the chosen copy. The arrays that hold these widgets are indexed by panel: 0 is
 * the import panel and 1 is the archive panel. change_dossier stores a folder and refills its list
 * through liste_archives, and choosing a row fills the detail label. Archiving hands the
 * destination folder and the date to archive_base; importing hands the chosen file and its date to
 * restaure_archive. Either way the window then unloads.
 */
#include "years/windows/F_Arch2.h"

#include "platform/msgbox.h"
#include "platform/program_name.h"
#include "platform/seams.h"
#include "platform/windows/colours.h"
#include "platform/windows/folder_chooser.h"
#include "platform/windows/fonts.h"
#include "platform/windows/list_box.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/shape.h"
#include "platform/windows/twips.h"
#include "shared/etat.h"
#include "shared/messages.h"
#include "years/archives.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

using platform::makeCaption;
using platform::police;
using platform::twipsRect;
namespace mb = platform::mb;

namespace {

const QColor blanc(255, 255, 255);
const QColor rouge(192, 0, 0);
const QColor sombre(64, 64, 64);
// What an archive's entry holds beside its file, the key the kit gives it:
// the date the messages name, and what the copy holds.
constexpr int roleEntree = Qt::UserRole + 1;
constexpr int roleContenu = Qt::UserRole + 2;

// A panel frame, raised unless told otherwise. Mouse tracking is on, so the panel receives mouse
// moves even with no button pressed.
QFrame* panneau(const QString& nom, QWidget* parent, const QRect& place, QFrame::Shadow ombre = QFrame::Raised)
{
    auto* p = new QFrame(parent);
    p->setObjectName(nom);
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(ombre);
    p->setGeometry(place);
    p->setMouseTracking(true);
    return p;
}

QPushButton* bouton(const QString& nom, const QString& texte, QWidget* parent, const QRect& place)
{
    auto* b = new QPushButton(texte, parent);
    b->setObjectName(nom);
    b->setGeometry(place);
    b->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
    b->setAutoDefault(false);
    return b;
}

// The hourglass of the copies.
void sablier(bool actif)
{
    // Qt stacks override cursors, so each call with true must be matched by one with false, or the
    // hourglass stays.
    if (actif)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

}  // namespace

F_Arch2::F_Arch2(QWidget* parent) : platform::Form(QStringLiteral("F_Arch2"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(platform::twipsSize(9600, 6960));
    setMouseTracking(true);
    EtatPartage& e = etat();
    // Any non-zero retour opens the window in import mode.
    mode_ = e.retour == 0 ? 0 : 1;
    setWindowTitle(mode_ == 0 ? QStringLiteral("  Archiver la base de données ")
                              : QStringLiteral("  Importer une base de données"));

    // The title and its shadow, set slightly lower and to the right behind it.
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(twipsRect(1860, 300, 5880, 720));
    platform::setColours(Label3, sombre, sombre);
    Label3->setAutoFillBackground(true);
    SSPanel1 = panneau(QStringLiteral("SSPanel1"), this, twipsRect(1740, 180, 5880, 720));
    SSPanel1->setAutoFillBackground(true);
    auto* titre = new QLabel(QStringLiteral("Données  'Velmora'"), SSPanel1);
    titre->setObjectName(QStringLiteral("SSPanel1_caption"));
    // The caption fills the whole title panel; legendes_arabes later finds it by this object name.
    titre->setGeometry(SSPanel1->rect());
    titre->setAlignment(Qt::AlignCenter);
    titre->setFont(police(QStringLiteral("Comic Sans MS"), 18, true));

    survol_ = new platform::HoverGroup(this);
    Image1 = platform::makePictureButton(QStringLiteral("Image1"), QStringLiteral("fermer"),
                                         twipsRect(8640, 180, 720, 720), this, QStringLiteral("Fermer"));
    // The close picture joins the hover group, and clicking it unloads the window directly.
    survol_->add(Image1);
    connect(Image1, &platform::PictureButton::clicked, this, &F_Arch2::unload);

    // Both panels take this same rectangle; only the one for mode_ is made visible.
    const QRect place = twipsRect(180, 1140, 9240, 5640);

    // Archive panel: the date, the button and the earlier archives on the left, the destination on the right.
    SSPanel3 = panneau(QStringLiteral("SSPanel3"), this, place);
    Label1 = makeCaption(QStringLiteral("Label1"), QStringLiteral(" Sauvegarde en date du"), SSPanel3,
                         twipsRect(240, 300, 2400, 360));
    Text1 = new QLineEdit(SSPanel3);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(twipsRect(2700, 240, 1560, 420));
    Text1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Text1->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
    Text1->setMaxLength(10);
    Text1->setReadOnly(true);
    // SSCommand1 holds the archive button at 0, the import button at 2, and the delete buttons of
    // lists 0 and 1 at 4 and 5.
    SSCommand1[0] = bouton(QStringLiteral("SSCommand1_0"), QStringLiteral("Archiver dans >>>>>"), SSPanel3,
                           twipsRect(240, 900, 4020, 480));
    SSPanel5 = panneau(QStringLiteral("SSPanel5"), SSPanel3, twipsRect(240, 1560, 4020, 3840), QFrame::Sunken);
    Label4[6] = makeCaption(QStringLiteral("Label4_6"), QStringLiteral("Archivages antérieurs"), SSPanel5,
                            twipsRect(120, 120, 3780, 360), Qt::AlignCenter);
    SSPanel2[1] =
        panneau(QStringLiteral("SSPanel2_1"), SSPanel3, twipsRect(4560, 240, 4440, 5160), QFrame::Sunken);
    Label4[1] = makeCaption(QStringLiteral("Label4_1"), QStringLiteral("Destination"), SSPanel2[1],
                            twipsRect(120, 120, 4200, 420), Qt::AlignCenter);
    Label4[1]->setFrameShape(QFrame::Box);
    Label4[3] = makeCaption(QStringLiteral("Label4_3"), QStringLiteral("Dossier"), SSPanel2[1],
                            twipsRect(120, 780, 4200, 360));

    // Import panel: the source on the left; the reminder, the archives and the buttons on the right.
    SSPanel4 = panneau(QStringLiteral("SSPanel4"), this, place);
    Label4[0] = makeCaption(QStringLiteral("Label4_0"), QStringLiteral("Source"), SSPanel4,
                            twipsRect(240, 240, 4020, 420), Qt::AlignCenter);
    Label4[0]->setFrameShape(QFrame::Box);
    Label4[5] = makeCaption(QStringLiteral("Label4_5"), QStringLiteral("Dossier"), SSPanel4,
                            twipsRect(240, 900, 4020, 360));
    Shape1 = new platform::Shape(QStringLiteral("Shape1"), platform::Shape::Rectangle, SSPanel4, rouge);
    Shape1->setGeometry(twipsRect(4500, 180, 4560, 5280));
    Label5[0] = makeCaption(QStringLiteral("Label5_0"), QStringLiteral("***  R A P P E L ***"), SSPanel4,
                            twipsRect(4680, 360, 4200, 360), Qt::AlignCenter);
    platform::setColours(Label5[0], blanc, rouge);
    Label5[0]->setAutoFillBackground(true);
    // A reminder in two lines rather than one shrunk to fit.
    Label5[1] = new QLabel(
        QStringLiteral("  Les données que vous allez importer vont écraser les données actuelles."), SSPanel4);
    Label5[1]->setObjectName(QStringLiteral("Label5_1"));
    Label5[1]->setGeometry(twipsRect(4680, 780, 4200, 720));
    Label5[1]->setAlignment(Qt::AlignCenter);
    Label5[1]->setWordWrap(true);
    Label5[1]->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
    platform::setColours(Label5[1], rouge);
    Label2 = makeCaption(QStringLiteral("Label2"), QStringLiteral("Archivages existants"), SSPanel4,
                         twipsRect(4680, 1620, 3360, 360), Qt::AlignCenter);
    SSCommand1[2] = bouton(QStringLiteral("SSCommand1_2"), QStringLiteral("Importer"), SSPanel4,
                           twipsRect(4680, 4800, 3360, 480));

    // The lists of both panels: the dates shown, the file names behind them, the delete button.
    const struct {
        QWidget* parent;
        const char* liste;
        QRect place;
        int supprime;
        QRect bouton;
    } listes[2] = {
        {SSPanel4, "List1", twipsRect(4680, 2040, 3360, 2580), 4, twipsRect(8160, 2040, 720, 720)},
        {SSPanel5, "List21", twipsRect(120, 540, 3000, 3120), 5, twipsRect(3180, 540, 720, 720)},
    };
    // Here i is the panel index used throughout: entry 0 is in the import panel, and entry 1 is in
    // the archive panel's earlier-archives frame. supprime gives the SSCommand1 slot of its delete
    // button.
    for (int i = 0; i < 2; ++i) {
        auto* l = new platform::ListBox(QString::fromLatin1(listes[i].liste), listes[i].parent);
        l->setGeometry(listes[i].place);
        // The narrower list of the archive panel keeps a date and a year whole beside its scroll bar.
        l->setFont(police(QStringLiteral("MS Sans Serif"), i == 0 ? 12 : 11, true));
        listes_[size_t(i)] = l;
        const int k = listes[i].supprime;
        auto* b = new QPushButton(listes[i].parent);
        b->setObjectName(QStringLiteral("SSCommand1_") + QString::number(k));
        b->setGeometry(listes[i].bouton);
        b->setIcon(QIcon(platform::picture(QStringLiteral("supprimer"), listes[i].bouton.size() * 2)));
        b->setIconSize(listes[i].bouton.size() - QSize(12, 12));
        b->setToolTip(QStringLiteral("Supprimer l'archivage choisi"));
        b->setAutoDefault(false);
        SSCommand1[size_t(k)] = b;
        // Each lambda captures i, so the same slots serve both lists.
        connect(b, &QPushButton::clicked, this, [this, i] { supprime(i); });

        // Below the folder: what the chosen copy is and holds.
        auto* detail = new QLabel(i == 0 ? static_cast<QWidget*>(SSPanel4) : SSPanel2[1]);
        detail->setObjectName(QStringLiteral("Label6_") + QString::number(i));
        detail->setGeometry(i == 0 ? twipsRect(240, 2040, 4020, 3360) : twipsRect(120, 1920, 4200, 3120));
        detail->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        detail->setWordWrap(true);
        detail->setFont(police(QStringLiteral("MS Sans Serif"), 9.75));
        Label6[size_t(i)] = detail;
        connect(l, &platform::ListBox::rowChosen, this, [this, i] { montre_copie(i); });

        // The folder buttons start with no text; change_dossier fills in the folder.
        auto* d = bouton(QStringLiteral("Dir1_") + QString::number(i), QString(),
                         i == 0 ? static_cast<QWidget*>(SSPanel4) : SSPanel2[1],
                         i == 0 ? twipsRect(240, 1320, 4020, 540) : twipsRect(120, 1200, 4200, 540));
        d->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
        d->setFont(police(QStringLiteral("MS Sans Serif"), 8.25));
        d->setStyleSheet(QStringLiteral("text-align: left; padding-left: 4px"));
        Dir1[size_t(i)] = d;
        connect(d, &QPushButton::clicked, this, [this, i] { choisit_dossier(i); });
    }
    connect(SSCommand1[0], &QPushButton::clicked, this, &F_Arch2::archive_click);
    connect(SSCommand1[2], &QPushButton::clicked, this, &F_Arch2::importe_click);
    for (QWidget* w : {static_cast<QWidget*>(SSPanel3), static_cast<QWidget*>(SSPanel4)})
        survol_->watch(w);

    SSPanel3->setVisible(mode_ == 0);
    SSPanel4->setVisible(mode_ != 0);
    // dd/MM/yyyy gives exactly 10 characters, the length archive_click requires; the box is
    // read-only.
    Text1->setText(platform::today().toString(QStringLiteral("dd/MM/yyyy")));
    // Both panels start in the program's archives folder, the import panel first.
    change_dossier(0, dossier_archives());
    change_dossier(1, dossier_archives());
    if (e.langue == 1)
        legendes_arabes();
    if (mode_ == 0)
        SSCommand1[0]->setFocus();
    else
        listes_[0]->setFocus();
    platform::centre_fenetre(this);
}

// The folder is stored before the list is read, because liste_archives reads dossier_. The tooltip
// shows the full native path.
void F_Arch2::change_dossier(int panneau, const QString& dossier)
{
    dossier_[size_t(panneau)] = dossier;
    QPushButton* d = Dir1[size_t(panneau)];
    const QString montre = QDir::toNativeSeparators(dossier);
    d->setToolTip(montre);
    // The text gets the button's width less the icon and 20 pixels, and is cut in the middle. For
    // example, a 280-pixel button with a 16-pixel icon leaves 244 pixels.
    const int largeur = d->width() - d->iconSize().width() - 20;
    d->setText(d->fontMetrics().elidedText(montre, Qt::ElideMiddle, largeur));
    liste_archives(panneau);
}

void F_Arch2::choisit_dossier(int panneau)
{
    platform::FolderChooserTexts textes;
    if (etat().langue == 1) {
        textes.title = QStringLiteral("اختيار الـمـلـف");
        textes.path = QStringLiteral("الـمـلـف");
        textes.ok = QStringLiteral("مـوافـق");
        textes.cancel = QStringLiteral("إلـغـاء");
        textes.rightToLeft = true;
    }
    // The chooser opens at the panel's current folder; on cancel it returns nothing, and the
    // folder and the list stay as they were.
    const std::optional<QString> choisi = platform::FolderChooser::choose(dossier_[size_t(panneau)], textes, this);
    if (choisi)
        change_dossier(panneau, *choisi);
}

void F_Arch2::liste_archives(int panneau)
{
    platform::ListBox* liste = listes_[size_t(panneau)];
    QPushButton* supprime = SSCommand1[panneau == 0 ? 4 : 5];
    // The list is cleared first, so a folder that cannot be read leaves an empty list after the
    // message.
    liste->clear();
    const platform::Result<ListeArchives> lues = ::liste_archives(dossier_[size_t(panneau)]);
    if (!lues.ok())
        platform::MsgBox(texte_erreur_archive(lues.error()), mb::Critical, QStringLiteral("ATTENTION"));
    else {
        // Each line shows the date and the school year, and what a copy that
        // is no archive is, and carries its file; the messages name the date.
        for (qsizetype i = 0; i < lues.value().lignes.size(); ++i) {
            // The four lists of ListeArchives are read in step at the same index. The item's key
            // is the file name trimmed, which chemin_archive joins to the folder; the detail keeps
            // the file name as read, on its own line, above what the copy holds.
            liste->addItem(lues.value().lignes.at(i), lues.value().fichiers.at(i).trimmed());
            QListWidgetItem* item = liste->item(liste->count() - 1);
            item->setData(roleEntree, lues.value().entrees.at(i));
            item->setData(roleContenu,
                          lues.value().fichiers.at(i) + QLatin1Char('\n') + lues.value().contenus.at(i));
        }
    }
    // With no rows, the delete button is hidden and montre_copie finds no current item, so the
    // detail is cleared.
    if (liste->count() == 0) {
        supprime->hide();
        montre_copie(panneau);
        return;
    }
    // The newest date is chosen.
    listes_[size_t(panneau)]->setListIndex(liste->count() - 1);
    supprime->show();
}

void F_Arch2::montre_copie(int panneau)
{
    const QListWidgetItem* choisie = listes_[size_t(panneau)]->currentItem();
    // With no current item, the detail shows nothing.
    Label6[size_t(panneau)]->setText(choisie ? choisie->data(roleContenu).toString() : QString());
}

QString F_Arch2::chemin_archive(int panneau) const
{
    // A null key means no row is chosen; the empty path it gives is how supprime and importe_click
    // tell that no archive is chosen.
    const QVariant fichier = listes_[size_t(panneau)]->currentKey();
    return fichier.isNull() ? QString() : QDir(dossier_[size_t(panneau)]).filePath(fichier.toString());
}

void F_Arch2::supprime(int panneau)
{
    platform::ListBox* liste = listes_[size_t(panneau)];
    const QString chemin = chemin_archive(panneau);
    if (chemin.isEmpty())
        return;
    // The last argument is true only for the import panel. The list is read again only when the
    // deletion is done; otherwise it keeps its rows.
    if (supprime_archive(chemin, liste->currentItem()->data(roleEntree).toString(), panneau == 0) ==
        IssueArchive::Faite)
        liste_archives(panneau);
}

void F_Arch2::archive_click()
{
    EtatPartage& e = etat();
    // The date goes into the shared state before archiving. Only its length is checked, since the
    // box is read-only and holds today's date.
    e.texte = Text1->text().trimmed();
    if (e.texte.size() != 10) {
        platform::MsgBox(QStringLiteral("Format de date incorrect"), mb::Information, QStringLiteral("ATTENTION"));
        return;
    }
    // The window unloads after archive_base whatever the archiving returns; archive_base gets the
    // hourglass function to show its wait.
    archive_base(dossier_[1], e.texte, sablier);
    unload();
}

void F_Arch2::importe_click()
{
    platform::ListBox* liste = listes_[0];
    const QString chemin = chemin_archive(0);
    // With nothing chosen, the message is shown and the window stays open for another choice.
    if (chemin.isEmpty()) {
        platform::MsgBox(QStringLiteral("Selection omise"), mb::Critical, platform::programName());
        return;
    }
    // The date stored in the chosen row goes to restaure_archive with the path, and the window
    // closes after the restoration.
    restaure_archive(chemin, liste->currentItem()->data(roleEntree).toString(), sablier);
    unload();
}

void F_Arch2::legendes_arabes()
{
    // Each Arabic caption also takes a 12-point bold font in place of the panel's own.
    const auto arabe = [](QLabel* l, const QString& texte) {
        l->setText(texte);
        l->setFont(police(QStringLiteral("MS Sans Serif"), 12, true));
    };
    arabe(SSPanel1->findChild<QLabel*>(QStringLiteral("SSPanel1_caption")), QStringLiteral("'Velmora' مـعـطـيات"));
    arabe(Label4[1], QStringLiteral("الـموقع المقصود"));
    arabe(Label4[3], QStringLiteral("الـمـلـف"));
    arabe(Label4[5], QStringLiteral("الـمـلـف"));
    arabe(Label4[0], QStringLiteral("الـموقع الأصلي"));
    arabe(Label1, QStringLiteral("تخزين معطيات التاريخ"));
    arabe(Label2, QStringLiteral("استرجاع معطيات التاريخ"));
    // Absolute: right to left text takes a plain right for its leading side.
    for (QLabel* l : {Label4[3], Label4[5], Label1})
        l->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    setWindowTitle(mode_ == 0 ? QStringLiteral("  تخزين قاعدة الـمـعطـيات  ")
                              : QStringLiteral("  استرجاع قاعدة الـمـعـطيات   "));
}

void F_Arch2::desktopClose()
{
    unload();
}
