#pragma once

// The folder chooser that stands in for the old drive and folder lists: the
// folder's path in a box (typed, or reached by a double click in the list of
// its subfolders, ".." going up), chosen with "OK". Shown through showModal,
// so tests drive it like any modal window ("FolderChooser").

#include "platform/windows/modal.h"

#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace platform {

struct FolderChooserTexts {
    QString title = QStringLiteral("Choisir un dossier");
    QString path = QStringLiteral("Dossier :");
    QString ok = QStringLiteral("OK");
    QString cancel = QStringLiteral("Annuler");
    bool rightToLeft = false;
};

class FolderChooser : public Form {
    Q_OBJECT
public:
    FolderChooser(const QString& start, const FolderChooserTexts& texts, QWidget* parent = nullptr);

    // Its form name, under which the program registers it.
    static QString formName() { return QStringLiteral("FolderChooser"); }

    // The folder chosen, none when cancelled.
    const std::optional<QString>& chosen() const { return chosen_; }

    // Shows the chooser modally from `start`; the folder chosen (as typed,
    // without a trailing "/"), or none when cancelled.
    static std::optional<QString> choose(const QString& start, const FolderChooserTexts& texts = {},
                                         QWidget* parent = nullptr);

protected:
    void desktopClose() override;

private:
    void goTo(const QString& folder);
    void enter();
    // QDialog's own accept (Enter on the dialog) chooses the folder typed too.
    void accept() override;
    void cancel();

    QLabel* Label_ = nullptr;
    QLineEdit* Path = nullptr;
    QListWidget* Folders = nullptr;
    QPushButton* Ok = nullptr;
    QPushButton* Cancel = nullptr;
    std::optional<QString> chosen_;
};

}  // namespace platform
