// The message box as an X display shows it, over a window smaller than the
// screen, as the first initialisation's boxes stand: what the screen shows of
// it, read whole and read window by window through the windows' colormaps as
// a screenshot reads it, is what the box draws. Under an Xvfb of its own.

#include "support/window_test.h"
#include "support/x_display.h"

#include <QProcess>

namespace {

TEST(BoxOnScreen, TheScreenShowsWhatTheBoxDraws)
{
    testsupport::XDisplay affichage;
    if (affichage.name().isEmpty())
        GTEST_SKIP() << affichage.missing().toStdString();

    QProcess boite;
    boite.setProcessEnvironment(affichage.environment());
    boite.setProcessChannelMode(QProcess::MergedChannels);
    boite.start(QStringLiteral(VELMORA_BOX_ON_SCREEN), {});
    ASSERT_TRUE(boite.waitForFinished(60000));
    const QString dit = QString::fromLocal8Bit(boite.readAll());
    EXPECT_EQ(boite.exitCode(), 0) << dit.toStdString();
    EXPECT_TRUE(dit.contains(u"screen 1.000, through the colormaps 1.000"_s)) << dit.toStdString();
}

}  // namespace
