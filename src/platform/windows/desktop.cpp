#include "platform/windows/desktop.h"

#include "platform/seams.h"
#include "platform/windows/qt_language.h"
#include "platform/windows/style.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace platform {
namespace {

QString buttonText(int answer)
{
    if (interfaceIsArabic()) {
        switch (answer) {
        case mb::OK:
            return QStringLiteral("موافق");
        case mb::Cancel:
            return QStringLiteral("إلغاء");
        case mb::Abort:
            return QStringLiteral("إنهاء");
        case mb::Retry:
            return QStringLiteral("إعادة المحاولة");
        case mb::Ignore:
            return QStringLiteral("تجاهل");
        case mb::Yes:
            return QStringLiteral("نعم");
        case mb::No:
            return QStringLiteral("لا");
        default:
            return QString();
        }
    }
    switch (answer) {
    case mb::OK:
        return QStringLiteral("OK");
    case mb::Cancel:
        return QStringLiteral("Annuler");
    case mb::Abort:
        return QStringLiteral("Abandonner");
    case mb::Retry:
        return QStringLiteral("Réessayer");
    case mb::Ignore:
        return QStringLiteral("Ignorer");
    case mb::Yes:
        return QStringLiteral("Oui");
    case mb::No:
        return QStringLiteral("Non");
    default:
        return QString();
    }
}

QMessageBox::Icon boxIcon(int icon)
{
    switch (icon) {
    case mb::Critical:
        return QMessageBox::Critical;
    case mb::Question:
        return QMessageBox::Question;
    case mb::Exclamation:
        return QMessageBox::Warning;
    case mb::Information:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Escape answers Cancel, else No; a box with a lone OK closes on it too.
int escapeAnswer(const QList<int>& answers)
{
    if (answers.contains(mb::Cancel))
        return mb::Cancel;
    if (answers.contains(mb::No))
        return mb::No;
    if (answers == QList<int>{mb::OK})
        return mb::OK;
    return 0;
}

// A box whose text would stand taller than its screen lists its text in an
// area that scrolls, with the last paragraph (the question) and the buttons
// under it, on the screen. How much of the screen the text may take.
constexpr double partDeLEcran = 0.6;

void fitsOnScreen(QMessageBox& box, const QString& text, QWidget* parent)
{
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!screen || !label)
        return;
    const QRect area = screen->availableGeometry();
    // The width a box gives its text: half the screen at most, 500 pixels
    // at most, less its icon's column.
    const int width = std::min(area.width() / 2, 500) - 60;
    const int room = int(area.height() * partDeLEcran);
    const QFontMetrics metrics(label->font());
    if (metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, text).height() <= room)
        return;
    const qsizetype cut = text.lastIndexOf(QStringLiteral("\n\n"));
    if (cut > 0) {
        box.setText(text.left(cut));
        box.setInformativeText(text.mid(cut + 2));
    }
    // Taken only now: an informative text makes the box lay itself out anew.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid || grid->indexOf(label) < 0)
        return;
    int row = 0, column = 0, rows = 1, columns = 1;
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
    grid->removeWidget(label);
    auto* defile = new QScrollArea(&box);
    defile->setObjectName(QStringLiteral("qt_msgbox_scroll"));
    defile->setFrameShape(QFrame::NoFrame);
    defile->setWidgetResizable(true);
    defile->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    label->setWordWrap(true);
    label->setMinimumWidth(0);
    label->setFixedWidth(width);
    defile->setWidget(label);
    defile->setFixedSize(width + defile->verticalScrollBar()->sizeHint().width(), room);
    grid->addWidget(defile, row, column, rows, columns);
}

}  // namespace

int presentMessageBox(const MessageBoxRequest& request)
{
    followInterfaceLanguage();
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    QMessageBox box(boxIcon(request.icon()), request.shownTitle(), request.text, QMessageBox::NoButton, parent);
    markProgramDialog(&box);
    box.setTextFormat(Qt::PlainText);
    // Drawn as a label draws a plain text, in reading order (the program's
    // style); links and selection have no use in a plain text.
    box.setTextInteractionFlags(Qt::NoTextInteraction);
    fitsOnScreen(box, request.text, parent);

    const QList<int> answers = request.answers();
    const int escape = escapeAnswer(answers);
    QList<QPushButton*> buttons;
    for (const int answer : answers) {
        // One role for all keeps the old order on every platform; the escape
        // button is named, never guessed from a role.
        QPushButton* button = box.addButton(buttonText(answer), QMessageBox::ActionRole);
        buttons.append(button);
        if (answer == escape)
            box.setEscapeButton(button);
    }
    const int defaultIndex = request.defaultButton() / 256;
    box.setDefaultButton(buttons.value(defaultIndex, buttons.first()));

    // The user answers with the usual pointer, over an hourglass or not.
    const bool attente = QApplication::overrideCursor() != nullptr;
    if (attente)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    if (attente)
        QApplication::restoreOverrideCursor();
    const int pressed = int(buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
    if (pressed >= 0)
        return answers.at(pressed);
    return escape ? escape : answers.value(defaultIndex, answers.first());
}

void installDesktopSeams()
{
    setMessageBoxPresenter(presentMessageBox);
    setBeepSound([] { QApplication::beep(); });
    setPrinterCheck([] { return !QPrinterInfo::defaultPrinterName().isEmpty(); });
}

}  // namespace platform
