// The message box as an X display shows it, over a window smaller than the
// screen, as the first initialisation's boxes stand: what the screen shows of
// it, read whole and read window by window through the windows' colormaps as
// a screenshot reads it, is what the box draws. Under an Xvfb of its own.

#include "support/window_test.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace {

TEST(BoxOnScreen, TheScreenShowsWhatTheBoxDraws)
{
    const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
    if (xvfb.isEmpty())
        GTEST_SKIP() << "no Xvfb here (scripts/install-deps.sh test installs it)";
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    // The server says which display it took: none is chosen beside it.
    const QString numero = dossier.filePath(u"display"_s);
    QProcess serveur;
    serveur.start(u"sh"_s, {u"-c"_s, u"exec \"$0\" -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>\"$1\""_s,
                            xvfb, numero});
    ASSERT_TRUE(serveur.waitForStarted());
    QString affichage;
    for (int i = 0; i < 100 && affichage.isEmpty(); ++i) {
        QThread::msleep(50);
        QFile f(numero);
        if (f.open(QIODevice::ReadOnly))
            affichage = QString::fromLatin1(f.readAll()).trimmed();
    }
    ASSERT_FALSE(affichage.isEmpty()) << "Xvfb gave no display";

    QProcess boite;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, u":"_s + affichage);
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    boite.setProcessEnvironment(env);
    boite.setProcessChannelMode(QProcess::MergedChannels);
    boite.start(QStringLiteral(VELMORA_BOX_ON_SCREEN), {});
    ASSERT_TRUE(boite.waitForFinished(60000));
    const QString dit = QString::fromLocal8Bit(boite.readAll());
    EXPECT_EQ(boite.exitCode(), 0) << dit.toStdString();
    EXPECT_TRUE(dit.contains(u"screen 1.000, through the colormaps 1.000"_s)) << dit.toStdString();
    serveur.terminate();
    serveur.waitForFinished(5000);
}

}  // namespace
