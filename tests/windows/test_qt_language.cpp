// Qt's own dialogs in the interface's language: the translations of Qt that
// the system holds, French or Arabic.

#include "platform/windows/qt_language.h"
#include "support/velmora_test.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

using namespace platform;

namespace {

// The captions of a dialog's buttons, without their shortcut marks.
QStringList captions(const QWidget& dialog)
{
    QStringList texts;
    for (const QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>()) {
        for (const QAbstractButton* b : box->buttons())
            texts.append(b->text().remove(QLatin1Char('&')));
    }
    texts.sort();
    return texts;
}

class QtLanguage : public testsupport::VelmoraTest {
protected:
    void TearDown() override
    {
        arabe = false;
        followInterfaceLanguage();
        setInterfaceLanguage({});
        VelmoraTest::TearDown();
    }
    bool arabe = false;
};

}  // namespace

TEST_F(QtLanguage, TheFileAndPrintDialogsSpeakFrenchOrArabic)
{
    setInterfaceLanguage([this] { return arabe; });
    const struct {
        bool arabe;
        QStringList fichier;  // the save dialog
        QStringList impression;
    } cases[] = {
        {false,
         {QStringLiteral("Annuler"), QStringLiteral("Enregistrer")},
         {QStringLiteral("Annuler"), QStringLiteral("Imprimer"), QStringLiteral("Options >>")}},
        {true,
         {QStringLiteral("ألغِ"), QStringLiteral("احفظ")},
         {QStringLiteral("ألغِ"), QStringLiteral("اطبع"), QStringLiteral("خيارات >>")}},
    };
    for (const auto& c : cases) {
        arabe = c.arabe;
        ASSERT_TRUE(followInterfaceLanguage()) << "Qt's translations are not installed";
        QFileDialog fichier(nullptr, QStringLiteral("Exporter en PDF"));
        fichier.setOption(QFileDialog::DontUseNativeDialog);
        fichier.setAcceptMode(QFileDialog::AcceptSave);
        EXPECT_EQ(captions(fichier), c.fichier) << c.arabe;
        QPrinter printer;
        QPrintDialog impression(&printer);
        EXPECT_EQ(captions(impression), c.impression) << c.arabe;
        // Our windows keep their own direction whatever the language.
        EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    }
}
