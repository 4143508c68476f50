// The confirmation dialog driven as the user meets it: the question shown,
// each button's answer in both languages, and the desktop's close.

#include "shared/etat.h"
#include "shared/windows/Form23.h"
#include "support/velmora_test.h"
#include "support/window_test.h"

#include <QLabel>

namespace {

// No members of its own: each test sets the shared state and scripts the dialog before calling
// confirme.
class Confirmation : public testsupport::VelmoraTest {};

TEST_F(Confirmation, EachButtonAnswersItsIndexInBothLanguages)
{
    // Each case pairs a langue with the button index to click and the captions that language must
    // show on both buttons.
    const struct {
        int langue;
        int index;
        QString oui, annuler;
    } cases[] = {
        {-1, 1, QStringLiteral("&Oui"), QStringLiteral("&Annuler")},
        {-1, 0, QStringLiteral("&Oui"), QStringLiteral("&Annuler")},
        {1, 1, QStringLiteral("نـعـم"), QStringLiteral("إلـغاء")},
        {1, 0, QStringLiteral("نـعـم"), QStringLiteral("إلـغاء")},
    };
    for (const auto& c : cases) {
        etat().langue = c.langue;
        // 42 is no button's index, so finding it inside the script shows retour was untouched
        // before the click.
        etat().retour = 42;
        ModalScript::expect(QStringLiteral("Form23"), [&](WindowProbe& f) {
            EXPECT_EQ(f.text(QStringLiteral("Form23")), QStringLiteral(" "));
            EXPECT_EQ(f.text(QStringLiteral("Label1")), QStringLiteral("Confirmer le transfert\nde 3 élèves ?"));
            EXPECT_EQ(f.text(QStringLiteral("SSCommand1_1")), c.oui);
            EXPECT_EQ(f.text(QStringLiteral("SSCommand1_0")), c.annuler);
            // Nothing is answered before a click.
            EXPECT_EQ(etat().retour, 42);
            f.click(QStringLiteral("SSCommand1_%1").arg(c.index));
        });
        // confirme returns the clicked index and also leaves it in etat().retour, which the next
        // line checks.
        EXPECT_EQ(confirme(QStringLiteral("Confirmer le transfert\nde 3 élèves ?")), c.index)
            << "langue " << c.langue << ", button " << c.index;
        EXPECT_EQ(etat().retour, c.index);
        testsupport::flushDeletes();
    }
}

TEST_F(Confirmation, ClosingFromTheDesktopCancels)
{
    // retour starts at 1, the Oui index, so a result of 0 shows that the desktop close itself
    // answered cancel.
    etat().retour = 1;
    ModalScript::expect(QStringLiteral("Form23"), [](WindowProbe& f) { EXPECT_TRUE(f.window()->close()); });
    EXPECT_EQ(confirme(QStringLiteral("Supprimer ?")), 0);
}

TEST_F(Confirmation, ALongQuestionShowsEveryLine)
{
    const QString courte = QStringLiteral("Supprimer ?");
    const QString longue = QString::fromUtf8(
        " \n   Transfert de  2 élève(s) demandé\n\n    de la classe   : قسم أولى\n\n"
        "               vers la classe : قسم ثانية");
    int taille_courte = 0;
    // The short question runs first, so taille_courte is set before the long one is compared: the
    // long one must still show whole, in a font no larger than the short one's.
    for (const QString& question : {courte, longue}) {
        ModalScript::expect(QStringLiteral("Form23"), [&](WindowProbe& f) {
            auto* l = f.find<QLabel>(QStringLiteral("Label1"));
            EXPECT_TRUE(f.showsWhole(QStringLiteral("Label1"))) << question.toStdString();
            if (question == courte)
                taille_courte = l->font().pixelSize();
            else
                EXPECT_LE(l->font().pixelSize(), taille_courte);
            f.click(QStringLiteral("SSCommand1_0"));
        });
        confirme(question);
        testsupport::flushDeletes();
    }
}

}  // namespace
