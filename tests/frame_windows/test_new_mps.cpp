// The password change window, opened from the registry as the menu opens it.

#include "frame/verrou.h"
#include "frame/verrou_fixture.h"
#include "frame/windows/New_MPS.h"
#include "frame/windows/fenetres_verrou.h"
#include "platform/files.h"
#include "support/window_test.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QTabWidget>

using platform::mb::Critical;
using platform::mb::Information;
using platform::mb::OK;

namespace {

// Object name of box i on a level's tab; for example, boite(2, 3) gives "Text2_3", which change()
// fills with the confirmation on level 2.
QString boite(int niveau, int i)
{
    return u"Text%1_%2"_s.arg(niveau).arg(i);
}

// change() saves with picture 2 on level 1 and picture 5 on level 2; the tests leave the window
// without saving by clicking picture 3 from the level 1 tab and picture 4 from the level 2 tab.
QString image(int i)
{
    return u"Image1_%1"_s.arg(i);
}

// The tests expect the same caption on the pairs 4/3, 5/2 and 6/1, so each caption appears twice
// in opposite numbering.
QString legende(const WindowProbe& f, int i)
{
    return f.text(u"Label1_%1"_s.arg(i));
}

// Fills the three boxes of a level's tab and saves: with Enter in the
// confirmation box, or with the tab's save button.
void change(WindowProbe& f, int niveau, const QString& actuel, const QString& nouveau, const QString& confirmation,
            bool parBouton = false)
{
    // The tab index is the level minus one, so level 2 selects tab 1 before its boxes are filled.
    f.clickTab(u"SSTab1"_s, niveau - 1);
    // The array order follows the boxes: textes[i - 1] puts the current password in box 1, the new
    // one in box 2 and the confirmation in box 3.
    const QString textes[3] = {actuel, nouveau, confirmation};
    for (int i = 1; i <= 3; ++i)
        f.fill(boite(niveau, i), textes[i - 1]);
    // Enter is sent to box 3, the confirmation box, which triggers the save the same way the
    // level's picture button does.
    if (parBouton)
        f.click(image(niveau == 1 ? 2 : 5));
    else
        f.key(boite(niveau, 3), Qt::Key_Return);
}

}  // namespace

// Every test opens the window through ouvre() and ends with the window closed by its own driver.
class NewMpsTest : public VerrouTest {
protected:
    void SetUp() override
    {
        VerrouTest::SetUp();
        // This registration lets showWindow find "New_MPS" by name, which is how ouvre() opens the
        // window.
        enregistre_fenetres_verrou();
    }

    // Queues the driver for "New_MPS", then opens the window. The driver must leave the window,
    // either by saving successfully, by closing it or by failing three checks in a row, for
    // ouvre() to continue.
    void ouvre(ModalScript::ProbeDriver driver)
    {
        ModalScript::expect(QStringLiteral("New_MPS"), std::move(driver));
        EXPECT_TRUE(platform::showWindow(QStringLiteral("New_MPS")));
        // Pending deletions are run here, so the closed window is gone before the shared texts are
        // checked.
        testsupport::flushDeletes();
        // Nothing typed stays in the shared texts.
        for (const QString* t : {&etat().texte, &etat().texte3, &etat().texte4, &etat().texte5})
            EXPECT_EQ(*t, QString());
    }

    // Texts of every message box shown so far, in order, so a whole run of replies can be compared
    // with a single list.
    QStringList messages() const
    {
        QStringList textes;
        for (const auto& b : MessageBoxes::shown())
            textes.append(b.text);
        return textes;
    }
};

// This test only inspects the window and closes it with picture 3, so no message box may appear.
TEST_F(NewMpsTest, OpensOnLevel1WithItsBoxesLabelsAndKeys)
{
    ouvre([](WindowProbe& f) {
        EXPECT_EQ(f.text(u"New_MPS"_s), u"Mot d'accès"_s);
        // The title bar has no close button, so the user leaves only through the window's own
        // buttons; ClosingWritesNothing sends a close event to cover the desktop case.
        EXPECT_FALSE(f.window()->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        auto* onglets = f.find<QTabWidget>(u"SSTab1"_s);
        EXPECT_EQ(onglets->count(), 2);
        EXPECT_EQ(onglets->tabText(0), u"Niveau 1"_s);
        EXPECT_EQ(onglets->tabText(1), u"Niveau 2"_s);
        EXPECT_EQ(onglets->currentIndex(), 0);
        EXPECT_EQ(f.focused(), boite(1, 1));
        for (const int i : {4, 3})
            EXPECT_EQ(legende(f, i), u"Mot actuel"_s);
        for (const int i : {5, 2})
            EXPECT_EQ(legende(f, i), u"Nouveau"_s);
        for (const int i : {6, 1})
            EXPECT_EQ(legende(f, i), u"Confirmation"_s);
        // Both levels use masked boxes that take at most 8 characters.
        for (const int niveau : {1, 2}) {
            for (int i = 1; i <= 3; ++i) {
                EXPECT_EQ(f.find<QLineEdit>(boite(niveau, i))->echoMode(), QLineEdit::Password);
                EXPECT_EQ(f.find<QLineEdit>(boite(niveau, i))->maxLength(), 8);
            }
        }

        // Down and Enter go forward, Up goes back; Up in the first box and
        // Down in the last one stay.
        const struct {
            // Each case gives the box focused before the key, the key pressed and the box expected
            // to hold the focus afterwards.
            int depuis;
            Qt::Key touche;
            int vers;
        } cas[] = {{1, Qt::Key_Up, 1},
                   {1, Qt::Key_Down, 2},
                   {2, Qt::Key_Return, 3},
                   {3, Qt::Key_Down, 3},
                   {3, Qt::Key_Up, 2}};
        // Each case sets the focus on its starting box first, so a case does not depend on where
        // the previous one left the focus.
        for (const auto& c : cas) {
            f.focus(boite(1, c.depuis));
            f.key(boite(1, c.depuis), c.touche);
            EXPECT_EQ(f.focused(), boite(1, c.vers)) << c.depuis << " key " << c.touche;
        }

        // The mouse over a picture button draws its border; over the tabs, it goes.
        f.hover(image(2));
        // Hovering picture 3 after picture 2 leaves both bordered, so moving from one picture
        // button to another does not clear the first border; only the tab page clears them.
        f.hover(image(3));
        EXPECT_TRUE(f.bordered(image(2)));
        EXPECT_TRUE(f.bordered(image(3)));
        f.hover(onglets->currentWidget());
        EXPECT_FALSE(f.bordered(image(2)));
        EXPECT_FALSE(f.bordered(image(3)));

        // Picture 3 closes the window without saving, so no message box is expected afterwards.
        f.click(image(3));
    });
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}

// With language 1 the captions change, but the tab title stays "Niveau 2"; picture 4 then closes
// the window from the level 2 tab.
TEST_F(NewMpsTest, ArabicLabelsKeepFrenchTabTitles)
{
    // The language is set before ouvre(), so the window picks it up when it is built.
    etat().langue = 1;
    ouvre([](WindowProbe& f) {
        for (const int i : {4, 3})
            EXPECT_EQ(legende(f, i), QStringLiteral("الكلمة  الحالية"));
        for (const int i : {5, 2})
            EXPECT_EQ(legende(f, i), QStringLiteral("الكلمة الجديدة"));
        for (const int i : {6, 1})
            EXPECT_EQ(legende(f, i), QStringLiteral("تأكيد  الإختيار"));
        EXPECT_EQ(f.find<QTabWidget>(u"SSTab1"_s)->tabText(1), u"Niveau 2"_s);
        f.clickTab(u"SSTab1"_s, 1);
        f.click(image(4));
    });
}

// Level 2 has no stored password, so an empty current password is accepted. The confirmation "
// TRESOR" matches the new "tresor", so the match ignores case and the leading space.
TEST_F(NewMpsTest, AFirstLevel2PasswordIsStoredHashedAndGuardsAtOnce)
{
    // One OK is queued for the single success box that the save shows.
    MessageBoxes::answer(OK);
    ouvre([](WindowProbe& f) { change(f, 2, QString(), QStringLiteral("tresor"), QStringLiteral(" TRESOR")); });
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Sauvegarde effectuée avec succès")});
    EXPECT_EQ(MessageBoxes::shown()[0].icon, Information);

    // The file keeps no clear "TRESOR". The record read back is a hash that still accepts the
    // lowercase "tresor".
    EXPECT_FALSE(contient_en_clair(QStringLiteral("TRESOR")));
    const QString stocke = relu(2);
    EXPECT_TRUE(est_empreinte(stocke));
    EXPECT_TRUE(mot_passe_accepte(stocke, QStringLiteral("tresor")));
    EXPECT_EQ(record(1)[0], 0);  // level 1 untouched

    // Without a restart, the next guarded command asks it.
    ModalScript::expect(QStringLiteral("Form_v2"), [](WindowProbe& f) {
        f.type(u"Text1"_s, u"Tresor"_s);
        f.key(u"Text1"_s, Qt::Key_Return);
    });
    // garde_niveau2 succeeds as soon as the Form_v2 prompt gets "Tresor", so the new password
    // guards right away with no restart.
    EXPECT_TRUE(garde_niveau2());
}

TEST_F(NewMpsTest, RefusedChecksAndTheirCount)
{
    // Level 1 is locked with the hash of "ROSE". Five OK answers are queued, one for each refusal
    // box the driver triggers.
    verrouille(1, texte_mot_passe(QStringLiteral("ROSE")));
    // This byte snapshot shows later that no refused attempt wrote to the file.
    const QByteArray avant = readFile(QStringLiteral("Velmora.cfg"));
    for (int i = 0; i < 5; ++i)
        MessageBoxes::answer(OK);
    ouvre([](WindowProbe& f) {
        auto* fenetre = static_cast<New_MPS*>(f.window());
        change(f, 1, QStringLiteral("lys"), QStringLiteral("A"), QStringLiteral("A"));
        change(f, 1, QStringLiteral("tulipe"), QStringLiteral("A"), QStringLiteral("A"), true);
        // Two wrong current passwords, one saved by Enter and one by the button, both add to the
        // same counter.
        EXPECT_EQ(fenetre->controles_negatifs(), 2);
        // A right current password with a wrong confirmation counts 1.
        change(f, 1, QStringLiteral("rose"), QStringLiteral("A"), QStringLiteral("B"));
        // The counter goes from 2 to 1, so a right current password sets it to 1 instead of adding
        // a third failure.
        EXPECT_EQ(fenetre->controles_negatifs(), 1);
        EXPECT_TRUE(f.window()->isVisible());
        change(f, 1, QStringLiteral("x"), QStringLiteral("A"), QStringLiteral("A"));
        // The window stays open at two failures in a row; only the empty attempt that follows,
        // which counts as the third, closes it.
        EXPECT_TRUE(f.window()->isVisible());
        EXPECT_EQ(fenetre->controles_negatifs(), 2);
        // The third failure in a row closes the window without a further word.
        change(f, 1, QString(), QStringLiteral("A"), QStringLiteral("A"));
    });
    const QString negatif = QStringLiteral("Contrôle négatif");
    const QString discordant = QStringLiteral("Confirmation non concordante");
    // Five attempts give five boxes; the last "Contrôle négatif" comes from the closing failure
    // and is followed by no further box.
    EXPECT_EQ(messages(), (QStringList{negatif, negatif, discordant, negatif, negatif}));
    for (const auto& b : MessageBoxes::shown()) {
        EXPECT_EQ(b.icon, Critical);
        EXPECT_EQ(b.title, QStringLiteral("ATTENTION"));
    }
    // None of the refusals changed the file, byte for byte.
    EXPECT_EQ(readFile(QStringLiteral("Velmora.cfg")), avant);
}

// " Rose " matches the stored "ROSE" despite its spaces and case. An empty new password with an
// empty confirmation clears the level's record and its copy in memory.
TEST_F(NewMpsTest, AnEmptyNewPasswordRemovesTheLock)
{
    verrouille(1, texte_mot_passe(QStringLiteral("ROSE")));
    MessageBoxes::answer(OK);
    ouvre([](WindowProbe& f) { change(f, 1, QStringLiteral(" Rose "), QString(), QString(), true); });
    EXPECT_EQ(record(1)[0], 0);
    EXPECT_EQ(etat().mot_passe1, QString());
    EXPECT_FALSE(niveau_verrouille(1));
}

// The level 2 record holds the clear text "VIEUX", which "vieux" still opens. After the change,
// neither the old text nor the new one appears in clear, and the memory copy equals the hash in
// the file.
TEST_F(NewMpsTest, AnOldClearRecordIsAcceptedAndReplacedByAHash)
{
    verrouille(2, QStringLiteral("VIEUX"));
    ASSERT_TRUE(contient_en_clair(QStringLiteral("VIEUX")));
    MessageBoxes::answer(OK);
    ouvre([](WindowProbe& f) {
        change(f, 2, QStringLiteral("vieux"), QStringLiteral("neuf"), QStringLiteral("NEUF"));
    });
    EXPECT_FALSE(contient_en_clair(QStringLiteral("VIEUX")));
    EXPECT_FALSE(contient_en_clair(QStringLiteral("NEUF")));
    EXPECT_TRUE(mot_passe_accepte(relu(2), QStringLiteral("neuf")));
    EXPECT_EQ(etat().mot_passe2, relu(2));

    // The hash in memory opens the next change as well.
    MessageBoxes::answer(OK);
    // The second change compares "NEUF" with the hash kept in memory, and its empty new password
    // clears the record.
    ouvre([](WindowProbe& f) { change(f, 2, QStringLiteral("NEUF"), QString(), QString()); });
    EXPECT_EQ(record(2)[0], 0);
}

TEST_F(NewMpsTest, AFailedWriteKeepsTheWindowAndTheOldFile)
{
    verrouille(1, texte_mot_passe(QStringLiteral("ROSE")));
    const QByteArray avant = readFile(QStringLiteral("Velmora.cfg"));
    MessageBoxes::answer(OK);
    ouvre([](WindowProbe& f) {
        {
            // While this object lives, every write fails with DiskFull and every other file
            // operation runs normally.
            platform::ScopedFaultInjector disquePlein(
                [](platform::FileOp op, const QString&) -> std::optional<platform::Error> {
                    if (op == platform::FileOp::Write)
                        return platform::makeError(platform::err::DiskFull);
                    return std::nullopt;
                });
            // The save is done inside the braces, so the fault ends before picture 3 closes the
            // window.
            change(f, 1, QStringLiteral("rose"), QStringLiteral("lys"), QStringLiteral("lys"));
        }
        EXPECT_TRUE(f.window()->isVisible());
        // A failed write is not counted as a refused check, so the counter stays 0.
        EXPECT_EQ(static_cast<New_MPS*>(f.window())->controles_negatifs(), 0);
        f.click(image(3));
    });
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_EQ(MessageBoxes::shown()[0].icon, Critical);
    EXPECT_EQ(readFile(QStringLiteral("Velmora.cfg")), avant);
    // The memory copy still accepts "rose", so the failed write left the old password in effect.
    EXPECT_TRUE(mot_passe_accepte(etat().mot_passe1, QStringLiteral("rose")));
}

TEST_F(NewMpsTest, ClosingWritesNothing)
{
    const QByteArray avant = readFile(QStringLiteral("Velmora.cfg"));
    // The first pass closes with picture 4 and the second with a close event from the desktop;
    // neither one may save the typed "b".
    for (const bool bureau : {false, true}) {
        ouvre([bureau](WindowProbe& f) {
            f.clickTab(u"SSTab1"_s, 1);
            f.type(boite(2, 2), u"b"_s);
            f.type(boite(2, 3), u"b"_s);
            if (bureau) {
                // Sending a QCloseEvent directly stands in for closing from the desktop, since the
                // window shows no close button.
                QCloseEvent event;
                QApplication::sendEvent(f.window(), &event);
            } else {
                f.click(image(4));
            }
        });
    }
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
    EXPECT_EQ(readFile(QStringLiteral("Velmora.cfg")), avant);
    // Level 2 is still unlocked after both passes, so nothing typed was stored.
    EXPECT_FALSE(niveau_verrouille(2));
}
