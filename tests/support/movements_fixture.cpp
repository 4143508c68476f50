/*
 * Sets up a year test for the movement windows: SetUp registers their windows and sets the
 * language in the shared state. show opens the year before running a command that shows a window.
 * ready reads whether the window's action is available from a probe and checks that the panel
 * colour agrees with it.
 */
#include "support/movements_fixture.h"

#include "movements/windows/fenetres_mouvements.h"
#include "shared/etat.h"

namespace testsupport {

void MovementsWindowTest::SetUp()
{
    YearTest::SetUp();
    enregistre_fenetres_mouvements();
    etat().langue = -1;
}

void MovementsWindowTest::show(const QString& command, const QString& name, ModalScript::ProbeDriver driver)
{
    openYear();
    runCommand(command, name, std::move(driver));
}

void MovementsWindowTest::addClassesAndPupils()
{
    cp = addClass(QStringLiteral("CP"), QString::fromUtf8("تحضيري"), 1, 1);
    ce = addClass(QStringLiteral("CE"), QString::fromUtf8("إبتدائي"), 1, 2);
    // VIDE gets no pupils and its id is not kept, leaving one empty class in cycle 1.
    addClass(QStringLiteral("VIDE"), QString::fromUtf8("فارغ"), 1, 3);
    for (const char* nom : {"AMRANI", "BENALI", "CHERIF"})
        eleves.append(addPupil(cp, QString::fromLatin1(nom)));
    dali = addPupil(ce, QStringLiteral("DALI"));
}

bool MovementsWindowTest::ready(const WindowProbe& f)
{
    // The old colours are BGR: &H00C0FFFF& light yellow, &H000080FF& orange.
    const QColor jauneClair(0xFF, 0xFF, 0xC0);
    const QColor orange(0xFF, 0x80, 0x00);
    const bool actif = f.enabled(QStringLiteral("Avance_3"));
    // A colour that disagrees with the enabled state fails the test, but the enabled state is
    // still returned.
    EXPECT_EQ(f.backColour(QStringLiteral("SSPanel2")), actif ? orange : jauneClair);
    return actif;
}

}  // namespace testsupport
