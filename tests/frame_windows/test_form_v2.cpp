// The password prompt, opened through the registry as the start-up and the
// guarded commands open it.

#include "frame/verrou.h"
#include "frame/verrou_fixture.h"
#include "frame/windows/Form_v2.h"
#include "frame/windows/fenetres_verrou.h"
#include "platform/windows/input_box.h"
#include "platform/windows/picture_button.h"
#include "support/modal_script.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QTest>

using platform::InputBox;
using platform::PictureButton;
using testsupport::ModalScript;

namespace {

InputBox* boite(QWidget* w)
{
    return w->findChild<InputBox*>(QStringLiteral("Text1"));
}

// Types into the password box and validates with Enter, or with the picture button.
void essaie(QWidget* w, const QString& mot, bool parBouton = false)
{
    InputBox* b = boite(w);
    b->clear();
    QTest::keyClicks(b, mot);
    if (parBouton)
        QTest::mouseClick(w->findChild<PictureButton*>(QStringLiteral("SSCommand1")), Qt::LeftButton);
    else
        QTest::keyClick(b, Qt::Key_Return);
}

void fermeParLeBureau(QWidget* w)
{
    QCloseEvent event;
    QApplication::sendEvent(w, &event);
}

}  // namespace

class FormV2Test : public VerrouTest {
protected:
    void SetUp() override
    {
        VerrouTest::SetUp();
        enregistre_fenetres_verrou();
    }

    // Shows the prompt at this level as its callers do; retour once it unloaded.
    int demande(int niveau, ModalScript::Driver driver)
    {
        ModalScript::expect(QStringLiteral("Form_v2"), std::move(driver));
        etat().retour = niveau;
        EXPECT_TRUE(platform::showWindow(QStringLiteral("Form_v2")));
        testsupport::flushDeletes();
        return etat().retour;
    }
};

TEST_F(FormV2Test, ShowsTheLevelAndAMaskedBoxOfEightCharacters)
{
    verrouille(2, texte_mot_passe(QStringLiteral("SECRET")));
    demande(2, [](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral(" "));
        EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Mot d'accès"));
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("Niveau   2"));
        InputBox* b = boite(w);
        EXPECT_EQ(b->echoMode(), QLineEdit::Password);
        EXPECT_EQ(QApplication::focusWidget(), b);
        QTest::keyClicks(b, QStringLiteral("secretXYZ"));
        EXPECT_EQ(b->text(), QStringLiteral("secretXY"));
        essaie(w, QStringLiteral("secret"));
    });
}

TEST_F(FormV2Test, ArabicTitleAndFrenchLevel)
{
    etat().langue = 1;
    verrouille(1, texte_mot_passe(QStringLiteral("A")));
    EXPECT_EQ(demande(1,
                      [](QWidget* w) {
                          EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
                                    QStringLiteral("كلمة  السر"));
                          EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("Label2"))->text(),
                                    QStringLiteral("Niveau   1"));
                          essaie(w, QStringLiteral("a"));
                      }),
              1);
}

TEST_F(FormV2Test, TheRightPasswordIsAcceptedWhateverItsCaseAndBlanks)
{
    const struct {
        const char* nom;
        QString stocke;
    } formes[] = {{"hash", texte_mot_passe(QStringLiteral("Lune"))}, {"old clear record", QStringLiteral("LUNE")}};
    const QString tapes[] = {QStringLiteral("LUNE"), QStringLiteral("lune"), QStringLiteral("  lUnE  ")};
    for (const auto& forme : formes) {
        for (const QString& tape : tapes) {
            SCOPED_TRACE(std::string(forme.nom) + " / \"" + tape.toStdString() + "\"");
            for (const int niveau : {1, 2}) {
                verrouille(niveau, forme.stocke);
                EXPECT_EQ(demande(niveau, [&](QWidget* w) { essaie(w, tape, niveau == 2); }), 1);
                EXPECT_EQ(etat().texte, QString());  // the stored text is not left behind
            }
        }
    }
}

TEST_F(FormV2Test, TwoWrongTriesLeaveTheTextAndTheWindowThenTheThirdCounts)
{
    verrouille(2, texte_mot_passe(QStringLiteral("SOLEIL")));
    EXPECT_EQ(demande(2,
                      [](QWidget* w) {
                          auto* f = static_cast<Form_v2*>(w);
                          QTest::keyClicks(boite(w), QStringLiteral("lune"));
                          QTest::keyClick(boite(w), Qt::Key_Return);
                          EXPECT_TRUE(w->isVisible());
                          EXPECT_EQ(boite(w)->text(), QStringLiteral("lune"));
                          EXPECT_EQ(etat().retour, 8);
                          essaie(w, QString());  // an empty box is a try too
                          EXPECT_TRUE(w->isVisible());
                          EXPECT_EQ(f->essais(), 2);
                          essaie(w, QStringLiteral("soleil"), true);
                      }),
              1);
}

TEST_F(FormV2Test, ThreeWrongTriesAtLevel2CancelTheCommand)
{
    verrouille(2, texte_mot_passe(QStringLiteral("SOLEIL")));
    EXPECT_EQ(demande(2,
                      [](QWidget* w) {
                          essaie(w, QStringLiteral("lune"));
                          essaie(w, QString());
                          essaie(w, QStringLiteral("soleil!"));
                      }),
              8);
    EXPECT_TRUE(testsupport::MessageBoxes::shown().isEmpty());
}

TEST_F(FormV2Test, ThreeWrongTriesAtLevel1EndTheProgram)
{
    verrouille(1, texte_mot_passe(QStringLiteral("SOLEIL")));
    ModalScript::expect(QStringLiteral("Form_v2"), [](QWidget* w) {
        essaie(w, QStringLiteral("lune"));
        essaie(w, QStringLiteral("mars"));
        EXPECT_TRUE(w->isVisible());
        essaie(w, QString());
        ADD_FAILURE() << "the program went on after the third refusal";
    });
    etat().retour = 1;
    EXPECT_PROGRAM_END(platform::showWindow(QStringLiteral("Form_v2")));
    testsupport::flushDeletes();
}

TEST_F(FormV2Test, ACloseFromTheDesktopCountsAsAFailedTry)
{
    verrouille(2, texte_mot_passe(QStringLiteral("SOLEIL")));
    EXPECT_EQ(demande(2,
                      [](QWidget* w) {
                          fermeParLeBureau(w);
                          fermeParLeBureau(w);
                          EXPECT_TRUE(w->isVisible());
                          essaie(w, QStringLiteral("soleil"));
                      }),
              1);
    EXPECT_EQ(demande(2,
                      [](QWidget* w) {
                          for (int i = 0; i < 3; ++i)
                              fermeParLeBureau(w);
                      }),
              8);

    verrouille(1, texte_mot_passe(QStringLiteral("SOLEIL")));
    ModalScript::expect(QStringLiteral("Form_v2"), [](QWidget* w) {
        for (int i = 0; i < 3; ++i)
            fermeParLeBureau(w);
    });
    etat().retour = 1;
    EXPECT_PROGRAM_END(platform::showWindow(QStringLiteral("Form_v2")));
    testsupport::flushDeletes();
}

TEST_F(FormV2Test, TheGuardGoesThroughThePrompt)
{
    EXPECT_TRUE(garde_niveau2());  // no lock: no prompt
    verrouille(2, texte_mot_passe(QStringLiteral("CLE2")));
    ModalScript::expect(QStringLiteral("Form_v2"), [](QWidget* w) { essaie(w, QStringLiteral("cle2")); });
    EXPECT_TRUE(garde_niveau2());
    ModalScript::expect(QStringLiteral("Form_v2"), [](QWidget* w) {
        for (int i = 0; i < 3; ++i)
            essaie(w, QStringLiteral("cle1"));
    });
    EXPECT_FALSE(garde_niveau2());
    EXPECT_EQ(ModalScript::shown().size(), 2);
}
