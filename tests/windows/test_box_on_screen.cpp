// The message box as an X display shows it, over a window smaller than the
// screen, as the first initialisation's boxes stand: what the screen shows of
// it, read whole and read window by window through the windows' colormaps as
// a screenshot reads it, is what the box draws. Under an Xvfb of its own.

#include "support/window_test.h"
#include "support/x_display.h"

namespace {

TEST(BoxOnScreen, TheScreenShowsWhatTheBoxDraws)
{
    testsupport::XDisplay affichage;
    if (affichage.name().isEmpty())
        GTEST_SKIP() << affichage.missing().toStdString();

    const testsupport::XDisplay::Ran boite = affichage.run(QStringLiteral(VELMORA_BOX_ON_SCREEN));
    EXPECT_EQ(boite.exitCode, 0) << boite.said.toStdString();
    EXPECT_TRUE(boite.said.contains(u"screen 1.000, through the colormaps 1.000"_s)) << boite.said.toStdString();
}

}  // namespace
