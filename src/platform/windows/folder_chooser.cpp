/*
 * A modal folder picker: the path box shows the current folder, and the list below it shows that
 * folder's subfolders. Pressing Return in the box, or activating a list entry, calls goTo, which
 * cleans the path, writes it back into the box and refills the list. OK, or the dialog's own
 * accept, stores the cleaned box text in chosen_; Cancel, or closing the window, clears it, and
 * all of these unload the window. choose builds a chooser, shows it through showModal and reads
 * chosen_ behind a QPointer.
 */
#include "platform/windows/folder_chooser.h"

#include "platform/windows/fonts.h"
#include "platform/windows/twips.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace platform {
namespace {

const QString upward = QStringLiteral("..");

// Trims, then cleans: " /home/a/../b/ " becomes "/home/b". A one-character path such as "/" is
// never chopped.
QString cleaned(const QString& folder)
{
    QString path = QDir::cleanPath(folder.trimmed());
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

}  // namespace

FolderChooser::FolderChooser(const QString& start, const FolderChooserTexts& texts, QWidget* parent)
    : Form(formName(), parent)
{
    setWindowTitle(texts.title);
    setFixedSize(twipsSize(6600, 5400));
    setLayoutDirection(texts.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    const QFont f = police(QStringLiteral("MS Sans Serif"), 9.75, true);

    Label_ = new QLabel(texts.path, this);
    Label_->setObjectName(QStringLiteral("Label_Path"));
    Label_->setFont(f);
    Label_->setGeometry(twipsRect(180, 180, 6240, 300));

    Path = new QLineEdit(this);
    Path->setObjectName(QStringLiteral("Path"));
    Path->setGeometry(twipsRect(180, 510, 6240, 360));
    // Paths read left to right, even in a right-to-left window.
    Path->setLayoutDirection(Qt::LeftToRight);
    connect(Path, &QLineEdit::returnPressed, this, [this] { goTo(Path->text()); });

    Folders = new QListWidget(this);
    Folders->setObjectName(QStringLiteral("Folders"));
    Folders->setGeometry(twipsRect(180, 990, 6240, 3570));
    Folders->setLayoutDirection(Qt::LeftToRight);
    connect(Folders, &QListWidget::itemActivated, this, [this] { enter(); });

    Ok = new QPushButton(texts.ok, this);
    Ok->setObjectName(QStringLiteral("Ok"));
    Ok->setFont(f);
    Ok->setAutoDefault(false);
    Cancel = new QPushButton(texts.cancel, this);
    Cancel->setObjectName(QStringLiteral("Cancel"));
    Cancel->setFont(f);
    Cancel->setAutoDefault(false);
    // Right to left, the confirmation comes first in reading order.
    Ok->setGeometry(twipsRect(texts.rightToLeft ? 4860 : 3060, 4740, 1560, 420));
    Cancel->setGeometry(twipsRect(texts.rightToLeft ? 3060 : 4860, 4740, 1560, 420));
    connect(Ok, &QPushButton::clicked, this, &FolderChooser::accept);
    connect(Cancel, &QPushButton::clicked, this, &FolderChooser::cancel);

    goTo(start);
    centre_fenetre(this);
}

void FolderChooser::goTo(const QString& folder)
{
    const QString path = cleaned(folder);
    Path->setText(path);
    // The list is emptied first, so a path that is not a folder leaves it empty while the box
    // still shows that path.
    Folders->clear();
    const QFileInfo info(path);
    if (!info.isDir())
        return;
    const QIcon icon = style()->standardIcon(QStyle::SP_DirIcon);
    // A root has no parent, so it gets no ".." entry.
    if (!QDir(path).isRoot())
        Folders->addItem(new QListWidgetItem(style()->standardIcon(QStyle::SP_FileDialogToParent), upward));
    // No order is asked of QDir, so the names are sorted here ignoring case, giving "alpha",
    // "Beta", "gamma".
    QStringList names = QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString& name : std::as_const(names))
        Folders->addItem(new QListWidgetItem(icon, name));
}

void FolderChooser::enter()
{
    QListWidgetItem* item = Folders->currentItem();
    if (!item)
        return;
    const QString here = cleaned(Path->text());
    // The current folder is read from the box. ".." takes its parent, so "/home/b" gives "/home";
    // any other name is joined to it, so "/home" and "b" give "/home/b".
    goTo(item->text() == upward ? QFileInfo(here).path() : QDir(here).filePath(item->text()));
}

void FolderChooser::accept()
{
    // Takes the box's text as it stands once cleaned, whether or not it names a folder.
    chosen_ = cleaned(Path->text());
    unload();
}

void FolderChooser::cancel()
{
    chosen_.reset();
    unload();
}

void FolderChooser::desktopClose()
{
    // Closing the window through the desktop counts as Cancel, so chosen_ ends up empty.
    cancel();
}

std::optional<QString> FolderChooser::choose(const QString& start, const FolderChooserTexts& texts,
                                             QWidget* parent)
{
    QPointer<FolderChooser> chooser = new FolderChooser(start, texts, parent);
    showModal(chooser);
    // An unloaded window is deleted only when the event loop next runs.
    return chooser ? chooser->chosen() : std::nullopt;
}

}  // namespace platform
