// The password change window, opened from the registry as the menu opens it.

#include "frame/verrou.h"
#include "frame/verrou_fixture.h"
#include "frame/windows/New_MPS.h"
#include "frame/windows/fenetres_verrou.h"
#include "platform/files.h"
#include "platform/windows/input_box.h"
#include "platform/windows/picture_button.h"
#include "support/modal_script.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTest>

using platform::InputBox;
using platform::PictureButton;
using platform::mb::Critical;
using platform::mb::Information;
using platform::mb::OK;
using testsupport::MessageBoxes;
using testsupport::ModalScript;

namespace {

InputBox* boite(QWidget* w, int niveau, int i)
{
    return w->findChild<InputBox*>(QStringLiteral("Text%1_%2").arg(niveau).arg(i));
}

PictureButton* image(QWidget* w, int i)
{
    return w->findChild<PictureButton*>(QStringLiteral("Image1_") + QString::number(i));
}

QString legende(QWidget* w, int i)
{
    return w->findChild<QLabel*>(QStringLiteral("Label1_") + QString::number(i))->text();
}

// Fills the three boxes of a level's tab and saves: with Enter in the
// confirmation box, or with the tab's save button.
void change(QWidget* w, int niveau, const QString& actuel, const QString& nouveau, const QString& confirmation,
            bool parBouton = false)
{
    w->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(niveau - 1);
    const QString textes[3] = {actuel, nouveau, confirmation};
    for (int i = 1; i <= 3; ++i) {
        boite(w, niveau, i)->clear();
        QTest::keyClicks(boite(w, niveau, i), textes[i - 1]);
    }
    if (parBouton)
        QTest::mouseClick(image(w, niveau == 1 ? 2 : 5), Qt::LeftButton);
    else
        QTest::keyClick(boite(w, niveau, 3), Qt::Key_Return);
}

void survole(QWidget* cible)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), cible->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(cible, &move);
}

}  // namespace

class NewMpsTest : public VerrouTest {
protected:
    void SetUp() override
    {
        VerrouTest::SetUp();
        enregistre_fenetres_verrou();
    }

    void ouvre(ModalScript::Driver driver)
    {
        ModalScript::expect(QStringLiteral("New_MPS"), std::move(driver));
        EXPECT_TRUE(platform::showWindow(QStringLiteral("New_MPS")));
        testsupport::flushDeletes();
        // Nothing typed stays in the shared texts.
        for (const QString* t : {&etat().texte, &etat().texte3, &etat().texte4, &etat().texte5})
            EXPECT_EQ(*t, QString());
    }

    QStringList messages() const
    {
        QStringList textes;
        for (const auto& b : MessageBoxes::shown())
            textes.append(b.text);
        return textes;
    }
};

TEST_F(NewMpsTest, OpensOnLevel1WithItsBoxesLabelsAndKeys)
{
    ouvre([](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Mot d'accès"));
        EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        auto* onglets = w->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
        ASSERT_TRUE(onglets);
        EXPECT_EQ(onglets->count(), 2);
        EXPECT_EQ(onglets->tabText(0), QStringLiteral("Niveau 1"));
        EXPECT_EQ(onglets->tabText(1), QStringLiteral("Niveau 2"));
        EXPECT_EQ(onglets->currentIndex(), 0);
        EXPECT_EQ(QApplication::focusWidget(), boite(w, 1, 1));
        for (const int i : {4, 3})
            EXPECT_EQ(legende(w, i), QStringLiteral("Mot actuel"));
        for (const int i : {5, 2})
            EXPECT_EQ(legende(w, i), QStringLiteral("Nouveau"));
        for (const int i : {6, 1})
            EXPECT_EQ(legende(w, i), QStringLiteral("Confirmation"));
        for (const int niveau : {1, 2}) {
            for (int i = 1; i <= 3; ++i) {
                EXPECT_EQ(boite(w, niveau, i)->echoMode(), QLineEdit::Password);
                EXPECT_EQ(boite(w, niveau, i)->maxLength(), 8);
            }
        }

        // Down and Enter go forward, Up goes back; Up in the first box and
        // Down in the last one stay.
        InputBox* b1 = boite(w, 1, 1);
        InputBox* b2 = boite(w, 1, 2);
        InputBox* b3 = boite(w, 1, 3);
        QTest::keyClick(b1, Qt::Key_Up);
        EXPECT_EQ(QApplication::focusWidget(), b1);
        QTest::keyClick(b1, Qt::Key_Down);
        EXPECT_EQ(QApplication::focusWidget(), b2);
        QTest::keyClick(b2, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), b3);
        QTest::keyClick(b3, Qt::Key_Down);
        EXPECT_EQ(QApplication::focusWidget(), b3);
        QTest::keyClick(b3, Qt::Key_Up);
        EXPECT_EQ(QApplication::focusWidget(), b2);

        // The mouse over a picture button draws its border; over the tabs, it goes.
        survole(image(w, 2));
        survole(image(w, 3));
        EXPECT_TRUE(image(w, 2)->isHighlighted());
        EXPECT_TRUE(image(w, 3)->isHighlighted());
        survole(onglets->currentWidget());
        EXPECT_FALSE(image(w, 2)->isHighlighted());
        EXPECT_FALSE(image(w, 3)->isHighlighted());

        QTest::mouseClick(image(w, 3), Qt::LeftButton);
    });
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
}

TEST_F(NewMpsTest, ArabicLabelsKeepFrenchTabTitles)
{
    etat().langue = 1;
    ouvre([](QWidget* w) {
        for (const int i : {4, 3})
            EXPECT_EQ(legende(w, i), QStringLiteral("الكلمة  الحالية"));
        for (const int i : {5, 2})
            EXPECT_EQ(legende(w, i), QStringLiteral("الكلمة الجديدة"));
        for (const int i : {6, 1})
            EXPECT_EQ(legende(w, i), QStringLiteral("تأكيد  الإختيار"));
        EXPECT_EQ(w->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->tabText(1), QStringLiteral("Niveau 2"));
        QTest::mouseClick(image(w, 4), Qt::LeftButton);
    });
}

TEST_F(NewMpsTest, AFirstLevel2PasswordIsStoredHashedAndGuardsAtOnce)
{
    MessageBoxes::answer(OK);
    ouvre([](QWidget* w) { change(w, 2, QString(), QStringLiteral("tresor"), QStringLiteral(" TRESOR")); });
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Sauvegarde effectuée avec succès")});
    EXPECT_EQ(MessageBoxes::shown()[0].icon, Information);

    EXPECT_FALSE(contient_en_clair(QStringLiteral("TRESOR")));
    const QString stocke = relu(2);
    EXPECT_TRUE(est_empreinte(stocke));
    EXPECT_TRUE(mot_passe_accepte(stocke, QStringLiteral("tresor")));
    EXPECT_EQ(record(1)[0], 0);  // level 1 untouched

    // Without a restart, the next guarded command asks it.
    ModalScript::expect(QStringLiteral("Form_v2"), [](QWidget* w) {
        QTest::keyClicks(w->findChild<InputBox*>(QStringLiteral("Text1")), QStringLiteral("Tresor"));
        QTest::keyClick(w->findChild<InputBox*>(QStringLiteral("Text1")), Qt::Key_Return);
    });
    EXPECT_TRUE(garde_niveau2());
}

TEST_F(NewMpsTest, RefusedChecksAndTheirCount)
{
    verrouille(1, texte_mot_passe(QStringLiteral("ROSE")));
    const QByteArray avant = readFile(QStringLiteral("Velmora.cfg"));
    for (int i = 0; i < 5; ++i)
        MessageBoxes::answer(OK);
    ouvre([](QWidget* w) {
        auto* f = static_cast<New_MPS*>(w);
        change(w, 1, QStringLiteral("lys"), QStringLiteral("A"), QStringLiteral("A"));
        change(w, 1, QStringLiteral("tulipe"), QStringLiteral("A"), QStringLiteral("A"), true);
        EXPECT_EQ(f->controles_negatifs(), 2);
        // A right current password with a wrong confirmation counts 1.
        change(w, 1, QStringLiteral("rose"), QStringLiteral("A"), QStringLiteral("B"));
        EXPECT_EQ(f->controles_negatifs(), 1);
        EXPECT_TRUE(w->isVisible());
        change(w, 1, QStringLiteral("x"), QStringLiteral("A"), QStringLiteral("A"));
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(f->controles_negatifs(), 2);
        // The third failure in a row closes the window without a further word.
        change(w, 1, QString(), QStringLiteral("A"), QStringLiteral("A"));
    });
    const QString negatif = QStringLiteral("Contrôle négatif");
    const QString discordant = QStringLiteral("Confirmation non concordante");
    EXPECT_EQ(messages(), (QStringList{negatif, negatif, discordant, negatif, negatif}));
    for (const auto& b : MessageBoxes::shown()) {
        EXPECT_EQ(b.icon, Critical);
        EXPECT_EQ(b.title, QStringLiteral("ATTENTION"));
    }
    EXPECT_EQ(readFile(QStringLiteral("Velmora.cfg")), avant);
}

TEST_F(NewMpsTest, AnEmptyNewPasswordRemovesTheLock)
{
    verrouille(1, texte_mot_passe(QStringLiteral("ROSE")));
    MessageBoxes::answer(OK);
    ouvre([](QWidget* w) { change(w, 1, QStringLiteral(" Rose "), QString(), QString(), true); });
    EXPECT_EQ(record(1)[0], 0);
    EXPECT_EQ(etat().mot_passe1, QString());
    EXPECT_FALSE(niveau_verrouille(1));
}

TEST_F(NewMpsTest, AnOldClearRecordIsAcceptedAndReplacedByAHash)
{
    verrouille(2, QStringLiteral("VIEUX"));
    ASSERT_TRUE(contient_en_clair(QStringLiteral("VIEUX")));
    MessageBoxes::answer(OK);
    ouvre(
        [](QWidget* w) { change(w, 2, QStringLiteral("vieux"), QStringLiteral("neuf"), QStringLiteral("NEUF")); });
    EXPECT_FALSE(contient_en_clair(QStringLiteral("VIEUX")));
    EXPECT_FALSE(contient_en_clair(QStringLiteral("NEUF")));
    EXPECT_TRUE(mot_passe_accepte(relu(2), QStringLiteral("neuf")));
    EXPECT_EQ(etat().mot_passe2, relu(2));

    // The hash in memory opens the next change as well.
    MessageBoxes::answer(OK);
    ouvre([](QWidget* w) { change(w, 2, QStringLiteral("NEUF"), QString(), QString()); });
    EXPECT_EQ(record(2)[0], 0);
}

TEST_F(NewMpsTest, AFailedWriteKeepsTheWindowAndTheOldFile)
{
    verrouille(1, texte_mot_passe(QStringLiteral("ROSE")));
    const QByteArray avant = readFile(QStringLiteral("Velmora.cfg"));
    MessageBoxes::answer(OK);
    ouvre([](QWidget* w) {
        {
            platform::ScopedFaultInjector disquePlein(
                [](platform::FileOp op, const QString&) -> std::optional<platform::Error> {
                    if (op == platform::FileOp::Write)
                        return platform::makeError(platform::err::DiskFull);
                    return std::nullopt;
                });
            change(w, 1, QStringLiteral("rose"), QStringLiteral("lys"), QStringLiteral("lys"));
        }
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(static_cast<New_MPS*>(w)->controles_negatifs(), 0);
        QTest::mouseClick(image(w, 3), Qt::LeftButton);
    });
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_EQ(MessageBoxes::shown()[0].icon, Critical);
    EXPECT_EQ(readFile(QStringLiteral("Velmora.cfg")), avant);
    EXPECT_TRUE(mot_passe_accepte(etat().mot_passe1, QStringLiteral("rose")));
}

TEST_F(NewMpsTest, ClosingWritesNothing)
{
    const QByteArray avant = readFile(QStringLiteral("Velmora.cfg"));
    for (const bool bureau : {false, true}) {
        ouvre([bureau](QWidget* w) {
            QTest::keyClicks(boite(w, 2, 2), QStringLiteral("b"));
            QTest::keyClicks(boite(w, 2, 3), QStringLiteral("b"));
            if (bureau) {
                QCloseEvent event;
                QApplication::sendEvent(w, &event);
            } else {
                QTest::mouseClick(image(w, 4), Qt::LeftButton);
            }
        });
    }
    EXPECT_TRUE(MessageBoxes::shown().isEmpty());
    EXPECT_EQ(readFile(QStringLiteral("Velmora.cfg")), avant);
    EXPECT_FALSE(niveau_verrouille(2));
}
