#include "support.h"

#include "frame/mot_passe.h"
#include "frame/secrets.h"
#include "platform/msgbox.h"
#include "platform/program_folder.h"
#include "platform/seams.h"
#include "platform/window_registry.h"
#include "shared/etat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace fuzz {
namespace {

QTemporaryDir* dossierTemporaire = nullptr;

// A fixed, valid installation key: the readers of Velmora.cfg decode with it.
const Secrets cle{QStringLiteral("01300132013401360138014001420144"), 7};

}  // namespace

void prepare()
{
    static int argc = 1;
    static char nom[] = "velmora-fuzz";
    static char* argv[] = {nom, nullptr};
    static QCoreApplication* application = new QCoreApplication(argc, argv);
    (void)application;

    // /dev/shm keeps the many small writes off the disk.
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    dossierTemporaire = new QTemporaryDir(base + QStringLiteral("/velmora-fuzz-XXXXXX"));
    if (!dossierTemporaire->isValid())
        faute(QStringLiteral("pas de dossier temporaire"));
    platform::setProgramFolder(dossierTemporaire->path());
    // Archives to restore are read from there.
    if (!QDir(dossierTemporaire->path()).mkdir(QStringLiteral("ARCHIVES")))
        faute(QStringLiteral("dossier ARCHIVES non créé"));
    platform::setToday(QDate(2024, 3, 15));
    platform::setMessageBoxPresenter([](const platform::MessageBoxRequest& r) { return r.answers().first(); });
    platform::setEndHandler([](int code) { throw platform::ProgramEnded{code}; });
    platform::setBeepSound({});
    platform::setPrinterCheck([] { return true; });
    // The level-1 prompt: the stored password is checked against a typed text,
    // then the user is let in.
    platform::registerWindow(QStringLiteral("Form_v2"), [] {
        EtatPartage& e = etat();
        (void)mot_passe_accepte(e.mot_passe1, QStringLiteral("ABC"));
        e.retour = 1;
    });
    if (!ecrit_secrets(dossierTemporaire->path(), cle).ok())
        faute(QStringLiteral("clé d'installation non écrite"));
}

void lit_fichier(const char* nom, const uint8_t* data, size_t size, const std::function<void()>& lecture)
{
    reinitialise_etat();
    const QString chemin = QDir(dossier()).filePath(QString::fromLatin1(nom));
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        faute(QStringLiteral("écriture impossible : ") + chemin);
    f.close();
    try {
        lecture();
    } catch (const platform::ProgramEnded&) {
        // A refused file may end the program; that is an answer, not a fault.
    }
}

QString texte(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

void faute(const QString& quoi)
{
    std::fprintf(stderr, "propriété violée : %s\n", quoi.toUtf8().constData());
    std::abort();
}

QString dossier()
{
    return dossierTemporaire->path();
}

}  // namespace fuzz
