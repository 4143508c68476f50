// The real message box, driven through its keys offscreen.

#include "platform/msgbox.h"
#include "platform/windows/desktop.h"
#include "platform/windows/modal.h"
#include "platform/windows/qt_language.h"
#include "platform/windows/style.h"
#include "support/reading_order.h"
#include "support/velmora_test.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace platform;
using namespace Qt::StringLiterals;

namespace {

struct SeenBox {
    QStringList buttons;  // left to right
    QString defaultButton;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool stillOpenAfterEscape = false;
};

class DesktopBoxTest : public testsupport::VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        installDesktopSeams();
    }
    void TearDown() override
    {
        testsupport::installSeams();
        VelmoraTest::TearDown();
    }

    // Shows the box and presses `key` once it is up; when Escape leaves it open,
    // Enter closes it.
    int show(int style, const QString& title, Qt::Key key, SeenBox& seen)
    {
        QTimer::singleShot(0, [&seen, key] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                ADD_FAILURE() << "no message box";
                return;
            }
            QList<QAbstractButton*> buttons = box->buttons();
            std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
            for (auto* b : buttons)
                seen.buttons.append(b->text());
            if (box->defaultButton())
                seen.defaultButton = box->defaultButton()->text();
            seen.title = box->windowTitle();
            seen.icon = box->icon();
            QTest::keyClick(box, key);
            if (key == Qt::Key_Escape && box->isVisible()) {
                seen.stillOpenAfterEscape = true;
                QTest::keyClick(box, Qt::Key_Return);
            }
        });
        return MsgBox(QStringLiteral("Texte"), style, title);
    }
};

struct BoxCase {
    int style;
    QStringList buttons;
    QString defaultButton;
    QMessageBox::Icon icon;
    int onEnter;
    int onEscape;  // 0: Escape does nothing
};

}  // namespace

TEST_F(DesktopBoxTest, ButtonsIconDefaultAndEscapeOfEveryStyle)
{
    const QString oui = QStringLiteral("Oui"), non = QStringLiteral("Non"), ok = QStringLiteral("OK"),
                  annuler = QStringLiteral("Annuler"), reessayer = QStringLiteral("Réessayer");
    const BoxCase cases[] = {
        {mb::OKOnly | mb::Information, {ok}, ok, QMessageBox::Information, mb::OK, mb::OK},
        {mb::OKCancel | mb::Critical, {ok, annuler}, ok, QMessageBox::Critical, mb::OK, mb::Cancel},
        {mb::AbortRetryIgnore | mb::Exclamation | mb::DefaultButton2,
         {QStringLiteral("Abandonner"), reessayer, QStringLiteral("Ignorer")},
         reessayer,
         QMessageBox::Warning,
         mb::Retry,
         0},
        {mb::YesNoCancel | mb::Question | mb::DefaultButton3,
         {oui, non, annuler},
         annuler,
         QMessageBox::Question,
         mb::Cancel,
         mb::Cancel},
        {mb::YesNo | mb::DefaultButton2, {oui, non}, non, QMessageBox::NoIcon, mb::No, mb::No},
        {mb::YesNo | mb::Question, {oui, non}, oui, QMessageBox::Question, mb::Yes, mb::No},
        {mb::RetryCancel, {reessayer, annuler}, reessayer, QMessageBox::NoIcon, mb::Retry, mb::Cancel},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.style);
        SeenBox seen;
        EXPECT_EQ(show(c.style, QString(), Qt::Key_Return, seen), c.onEnter);
        EXPECT_EQ(seen.buttons, c.buttons);
        EXPECT_EQ(seen.defaultButton, c.defaultButton);
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.title, QStringLiteral("Velmora"));

        SeenBox escaped;
        const int answer = show(c.style, QStringLiteral("Titre"), Qt::Key_Escape, escaped);
        EXPECT_EQ(escaped.title, QStringLiteral("Titre"));
        if (c.onEscape) {
            EXPECT_FALSE(escaped.stillOpenAfterEscape);
            EXPECT_EQ(answer, c.onEscape);
        } else {
            EXPECT_TRUE(escaped.stillOpenAfterEscape);
            EXPECT_EQ(answer, c.onEnter);
        }
    }
}

TEST_F(DesktopBoxTest, ButtonsSpeakTheInterfaceLanguage)
{
    bool arabe = false;
    setInterfaceLanguage([&] { return arabe; });
    SeenBox seen;
    EXPECT_EQ(show(mb::YesNoCancel | mb::Question, QString(), Qt::Key_Escape, seen), mb::Cancel);
    EXPECT_EQ(seen.buttons,
              (QStringList{QStringLiteral("Oui"), QStringLiteral("Non"), QStringLiteral("Annuler")}));
    arabe = true;
    SeenBox arabic;
    EXPECT_EQ(show(mb::YesNoCancel | mb::Question, QString(), Qt::Key_Escape, arabic), mb::Cancel);
    EXPECT_EQ(arabic.buttons, (QStringList{QStringLiteral("نعم"), QStringLiteral("لا"), QStringLiteral("إلغاء")}));
    SeenBox ok;
    EXPECT_EQ(show(mb::OKOnly, QString(), Qt::Key_Return, ok), mb::OK);
    EXPECT_EQ(ok.buttons, QStringList{QStringLiteral("موافق")});
    setInterfaceLanguage({});
}

// A box whose list would stand taller than its screen (forty pupils refused
// by the import, each named) lists it in an area that scrolls: the box, its
// question and its buttons stay on the screen, and Enter answers as before;
// a short box keeps its one text.
TEST_F(DesktopBoxTest, ATallBoxScrollsItsListAndKeepsItsQuestionAndButtonsOnScreen)
{
    QString liste = u"40 élèves ne peuvent pas être importés : un texte dépasse la largeur de son champ.\n"_s;
    for (int i = 0; i < 40; ++i)
        liste += u"\nN° %1  ABDELMOUMENE-WAHMANI-BENABDERRAHMANE MOHAMMED : nom (nom), 42 caractères sur 20"_s.arg(
            1000 + i);
    const QString question = u"Importer les 3 autres élèves choisis ?"_s;
    for (const bool longue : {true, false}) {
        SCOPED_TRACE(longue ? "tall" : "short");
        bool vu = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            const QRect ecran = box->screen()->availableGeometry();
            EXPECT_TRUE(ecran.contains(box->frameGeometry())) << box->height() << " in " << ecran.height();
            EXPECT_EQ(box->findChild<QScrollArea*>() != nullptr, longue);
            if (longue) {
                EXPECT_EQ(box->informativeText(), question);
                // Its lines wrap within the area that scrolls.
                const auto* defile = box->findChild<QScrollArea*>();
                EXPECT_LE(defile->widget()->width(), defile->viewport()->width());
                for (QAbstractButton* b : box->buttons())
                    EXPECT_TRUE(ecran.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())));
            }
            vu = true;
            QTest::keyClick(box, Qt::Key_Return);
        });
        EXPECT_EQ(MsgBox((longue ? liste : u"Un élève."_s) + u"\n\n"_s + question, mb::YesNo | mb::Exclamation,
                         u"ATTENTION"_s),
                  mb::Yes);
        EXPECT_TRUE(vu);
    }
}

// The program's style draws what the system's draws; a menu bar's overflow
// arrow, made when first drawn, is the system's arrow, in either direction.
TEST(ProgramStyle, DrawsTheSystemsPictures)
{
    const std::unique_ptr<QStyle> style(programStyle());
    QStyle* system = QApplication::style();
    for (const auto which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
          QStyle::SP_MessageBoxCritical, QStyle::SP_DialogOkButton}) {
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            QWidget widget;
            widget.setLayoutDirection(direction);
            const QIcon ours = style->standardIcon(which, nullptr, &widget);
            const QIcon theirs = system->standardIcon(which, nullptr, &widget);
            EXPECT_EQ(ours.isNull(), theirs.isNull()) << which;
            EXPECT_EQ(ours.pixmap(16).toImage(), theirs.pixmap(16).toImage()) << which << ' ' << direction;
        }
    }
    // It is the style the application has, the one a user asked for too.
    const QString had = QApplication::style()->name();
    QApplication::setStyle(QStringLiteral("Windows"));
    const std::unique_ptr<QStyle> asked(programStyle());
    auto* proxy = qobject_cast<QProxyStyle*>(asked.get());
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->baseStyle()->name(), QStringLiteral("windows"));
    QApplication::setStyle(had);
    // A menu bar's arrow outlives nothing it was made for.
    QIcon kept;
    {
        QWidget widget;
        kept = style->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, &widget);
    }
    EXPECT_FALSE(kept.pixmap(16).isNull());
}

// The program's style cuts a caption too long for its room short with "…"
// in the program's own windows, and leaves Qt's own dialogs as Qt draws them
// ("Nom de fichier :" and "Enregistrer" showed as "Nom de fichi…" and
// "Enregist…" in the PDF dialog).
TEST_F(DesktopBoxTest, TheStyleCutsShortInTheProgramsWindowsOnlyNeverInQtsDialogs)
{
    const QString longue = u"Règlement des frais de scolarité"_s;
    Form form(u"F_Essai"_s);
    QFileDialog fichier(&form, u"Exporter en PDF"_s);
    fichier.setOption(QFileDialog::DontUseNativeDialog);
    QDialog autre;  // a dialog no kit made: Qt's, as a colour or page dialog is
    QWidget principale;
    const struct {
        const char* where;
        QWidget* window;
        bool cut;
    } cases[] = {
        {"a Form", &form, true},
        {"the main window", &principale, true},
        {"Qt's file dialog over a Form", &fichier, false},
        {"a dialog the kit did not make", &autre, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        auto* label = new QLabel(longue, c.window);
        const QFont given = label->font();
        label->setGeometry(0, 0, label->sizeHint().width() / 2, label->sizeHint().height());
        QString drawn;
        for (const testsupport::DrawnLine& l : testsupport::drawnLines(label))
            drawn += l.glyphs;
        EXPECT_EQ(drawn.endsWith(u"…"_s), c.cut) << drawn.toStdString();
        // Nor does the kit make its texts smaller to fit.
        EXPECT_EQ(label->font() != given, c.cut);
        delete label;
    }

    // The program's message boxes are its own: they keep its reading order.
    bool vu = false;
    QTimer::singleShot(0, [&vu] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        vu = true;
        EXPECT_FALSE(inQtDialog(box->findChild<QLabel*>(u"qt_msgbox_label"_s)));
        QTest::keyClick(box, Qt::Key_Return);
    });
    MsgBox(u"Texte"_s, mb::OKOnly);
    EXPECT_TRUE(vu);
    EXPECT_TRUE(inQtDialog(fichier.findChild<QLabel*>()));
    EXPECT_FALSE(inQtDialog(&form));
}
