// The password prompt, opened through the registry as the start-up and the
// guarded commands open it.

#include "frame/verrou.h"
#include "frame/verrou_fixture.h"
#include "frame/windows/Form_v2.h"
#include "frame/windows/fenetres_verrou.h"
#include "support/window_test.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>

namespace {

// Types into the password box and validates with Enter, or with the picture button.
void essaie(WindowProbe& f, const QString& mot, bool parBouton = false)
{
    // fill replaces the box's whole text instead of typing into it.
    f.fill(u"Text1"_s, mot);
    if (parBouton)
        f.click(u"SSCommand1"_s);
    else
        f.key(u"Text1"_s, Qt::Key_Return);
}

// Sends a close event straight to the window, as the desktop close button would.
void fermeParLeBureau(WindowProbe& f)
{
    QCloseEvent event;
    QApplication::sendEvent(f.window(), &event);
}

}  // namespace

// The lock windows are registered on top of the lock fixture, so that Form_v2 opens from the
// registry.
class FormV2Test : public VerrouTest {
protected:
    void SetUp() override
    {
        VerrouTest::SetUp();
        enregistre_fenetres_verrou();
    }

    // Shows the prompt at this level as its callers do; retour once it unloaded.
    int demande(int niveau, ModalScript::ProbeDriver driver)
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
    demande(2, [](WindowProbe& f) {
        EXPECT_EQ(f.text(u"Form_v2"_s), u" "_s);
        EXPECT_FALSE(f.window()->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        EXPECT_EQ(f.text(u"Label1"_s), u"Mot d'accès"_s);
        EXPECT_EQ(f.text(u"Label2"_s), u"Niveau   2"_s);
        EXPECT_EQ(f.find<QLineEdit>(u"Text1"_s)->echoMode(), QLineEdit::Password);
        EXPECT_EQ(f.focused(), u"Text1"_s);
        // Nine typed characters leave eight, so the box stops at eight.
        f.type(u"Text1"_s, u"secretXYZ"_s);
        EXPECT_EQ(f.text(u"Text1"_s), u"secretXY"_s);
        // A pasted password longer than the box is refused whole.
        f.fill(u"Text1"_s, QString());
        // A paste longer than eight characters is refused whole rather than cut, but a paste of
        // exactly eight goes in.
        f.paste(u"Text1"_s, u"secretXYZ\n"_s);
        EXPECT_EQ(f.text(u"Text1"_s), QString());
        f.paste(u"Text1"_s, u"secretXY\n"_s);
        EXPECT_EQ(f.text(u"Text1"_s), u"secretXY"_s);
        essaie(f, QStringLiteral("secret"));
    });
}

TEST_F(FormV2Test, ArabicTitleAndFrenchLevel)
{
    etat().langue = 1;
    verrouille(1, texte_mot_passe(QStringLiteral("A")));
    EXPECT_EQ(demande(1,
                      [](WindowProbe& f) {
                          EXPECT_EQ(f.text(u"Label1"_s), u"كلمة  السر"_s);
                          EXPECT_EQ(f.text(u"Label2"_s), u"Niveau   1"_s);
                          essaie(f, QStringLiteral("a"));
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
                // Level 2 validates with the picture button and level 1 with Enter, so every
                // stored form and typed variant goes through both.
                EXPECT_EQ(demande(niveau, [&](WindowProbe& f) { essaie(f, tape, niveau == 2); }), 1);
                EXPECT_EQ(etat().texte, QString());  // the stored text is not left behind
            }
        }
    }
}

TEST_F(FormV2Test, TwoWrongTriesLeaveTheTextAndTheWindowThenTheThirdCounts)
{
    verrouille(2, texte_mot_passe(QStringLiteral("SOLEIL")));
    EXPECT_EQ(demande(2,
                      [](WindowProbe& f) {
                          // A wrong try keeps the window open with its text, and sets retour to 8
                          // until a later try succeeds.
                          f.type(u"Text1"_s, u"lune"_s);
                          f.key(u"Text1"_s, Qt::Key_Return);
                          EXPECT_TRUE(f.window()->isVisible());
                          EXPECT_EQ(f.text(u"Text1"_s), u"lune"_s);
                          EXPECT_EQ(etat().retour, 8);
                          // An empty box still counts as a failed try, bringing the count to 2.
                          essaie(f, QString());  // an empty box is a try too
                          EXPECT_TRUE(f.window()->isVisible());
                          EXPECT_EQ(static_cast<Form_v2*>(f.window())->essais(), 2);
                          // The third try is the right one, so retour goes back to 1.
                          essaie(f, QStringLiteral("soleil"), true);
                      }),
              1);
}

TEST_F(FormV2Test, ThreeWrongTriesAtLevel2CancelTheCommand)
{
    verrouille(2, texte_mot_passe(QStringLiteral("SOLEIL")));
    EXPECT_EQ(demande(2,
                      [](WindowProbe& f) {
                          // Three failures in a row at level 2 close the prompt with 8 and show no
                          // box.
                          essaie(f, QStringLiteral("lune"));
                          essaie(f, QString());
                          essaie(f, QStringLiteral("soleil!"));
                      }),
              8);
    EXPECT_TRUE(testsupport::MessageBoxes::shown().isEmpty());
}

TEST_F(FormV2Test, ThreeWrongTriesAtLevel1EndTheProgram)
{
    verrouille(1, texte_mot_passe(QStringLiteral("SOLEIL")));
    ModalScript::expect(QStringLiteral("Form_v2"), [](WindowProbe& f) {
        essaie(f, QStringLiteral("lune"));
        essaie(f, QStringLiteral("mars"));
        EXPECT_TRUE(f.window()->isVisible());
        essaie(f, QString());
        // Reached only if the third refusal at level 1 did not end the program.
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
                      [](WindowProbe& f) {
                          // Two desktop closes count as two failures but leave the window open,
                          // and a right third try is still accepted.
                          fermeParLeBureau(f);
                          fermeParLeBureau(f);
                          EXPECT_TRUE(f.window()->isVisible());
                          essaie(f, QStringLiteral("soleil"));
                      }),
              1);
    EXPECT_EQ(demande(2,
                      [](WindowProbe& f) {
                          // Three closes alone use up the tries: the result is 8 at level 2, and
                          // at level 1 the program ends.
                          for (int i = 0; i < 3; ++i)
                              fermeParLeBureau(f);
                      }),
              8);

    verrouille(1, texte_mot_passe(QStringLiteral("SOLEIL")));
    ModalScript::expect(QStringLiteral("Form_v2"), [](WindowProbe& f) {
        for (int i = 0; i < 3; ++i)
            fermeParLeBureau(f);
    });
    etat().retour = 1;
    EXPECT_PROGRAM_END(platform::showWindow(QStringLiteral("Form_v2")));
    testsupport::flushDeletes();
}

TEST_F(FormV2Test, TheGuardGoesThroughThePrompt)
{
    // With no level-2 lock the guard passes without opening the prompt, so the script counts only
    // two prompts in all.
    EXPECT_TRUE(garde_niveau2());  // no lock: no prompt
    verrouille(2, texte_mot_passe(QStringLiteral("CLE2")));
    ModalScript::expect(QStringLiteral("Form_v2"), [](WindowProbe& f) { essaie(f, QStringLiteral("cle2")); });
    EXPECT_TRUE(garde_niveau2());
    ModalScript::expect(QStringLiteral("Form_v2"), [](WindowProbe& f) {
        for (int i = 0; i < 3; ++i)
            essaie(f, QStringLiteral("cle1"));
    });
    // Three wrong tries leave 8 in retour, so the guard refuses the command.
    EXPECT_FALSE(garde_niveau2());
    EXPECT_EQ(ModalScript::shown().size(), 2);
}
