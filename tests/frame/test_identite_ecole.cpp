#include "frame/configuration.h"
#include "frame/identite_ecole.h"
#include "frame/mot_passe.h"
#include "frame/program_layout.h"
#include "frame/secrets.h"
#include "platform/files.h"
#include "platform/program_folder.h"
#include "platform/record_file.h"
#include "shared/etat.h"
#include "support/velmora_test.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

const IdentiteEcole ecole = {
    QStringLiteral("Ecole privée « Les Oliviers »"), QStringLiteral("Tizi Ouzou"), QStringLiteral("Tizi-Ouzou"),
    QStringLiteral("مدرسة الزيتون الخاصة"),          QStringLiteral("تيزي وزو"),   QStringLiteral("تيزي وزو"),
};

// What the program reads at its start, through its own reader.
IdentiteEcole lue_au_demarrage()
{
    reinitialise_etat();
    const platform::Status s = charge_configuration();
    EXPECT_TRUE(s.ok()) << s.description().toStdString();
    const EtatPartage& e = etat();
    return {e.nom_ecole, e.nom_ecole2, e.region, e.nom_ecole_ar, e.nom_ecole2_ar, e.region_ar};
}

class IdentiteInstallee : public testsupport::VelmoraTest {
protected:
    void TearDown() override
    {
        reinitialise_etat();
        VelmoraTest::TearDown();
    }

    // The identity file the school writes, outside the program folder.
    QString fichier(const QByteArray& contenu)
    {
        const QString chemin = QDir(ailleurs.path()).filePath(QStringLiteral("identity.txt"));
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenu);
        return chemin;
    }

    platform::Status installe(const QString& fichier_identite, bool remplace = false)
    {
        disposition = Disposition{};
        disposition.fichier_identite = fichier_identite;
        disposition.remplace_identite = remplace;
        return dispose_dossier_programme(platform::programFolder(), disposition);
    }

    static QByteArray configuration()
    {
        return platform::Files::read(platform::inProgramFolder(QStringLiteral("Velmora.cfg"))).value();
    }

    QTemporaryDir ailleurs;
    Disposition disposition;
};

// The six lines as a file, from line `premiere` (from 0) on.
QByteArray texte_de(const IdentiteEcole& identite, size_t premiere = 0)
{
    QByteArray texte;
    for (size_t k = premiere; k < identite.size(); ++k)
        texte += identite[k].toUtf8() + '\n';
    return texte;
}

struct Cas {
    const char* nom;
    QByteArray contenu;  // empty: no file at all
    std::optional<IdentiteEcole> attendue;
    QString refus;  // a part of the message when refused
};

// The identity files a school may give, each with what the install makes of it.
std::vector<Cas> cas_identite()
{
    const QString quarante = QStringLiteral("Ecole ") + QString(34, QLatin1Char('x'));
    IdentiteEcole longue = ecole;
    longue[1] = quarante;
    return {
        {"French and Arabic lines", texte_de(ecole), ecole, {}},
        // As text editors save: a byte-order mark, CR LF, a comment, blank lines at
        // the end, outer blanks, an "é" typed as "e" and its accent, a line of 40.
        {"an edited file",
         "\xEF\xBB\xBF# L'identit\xC3\xA9 de l'\xC3\xA9"
         "cole\r\n  Ecole priv"
         "e\xCC\x81"
         "e \xC2\xAB Les Oliviers \xC2\xBB\xC2\xA0 \r\n" +
             quarante.toUtf8() + "\r\n" + texte_de(ecole, 2).replace("\n", "\r\n") + "\r\n\n",
         longue,
         {}},
        {"a line too long", texte_de(ecole).replace("Tizi Ouzou", quarante.toUtf8() + "y"), std::nullopt,
         QStringLiteral("ligne 2 (nom de l'école, 2e ligne, en français) : 41 caractères")},
        {"a capital accented letter",
         texte_de(ecole).replace("Ecole",
                                 "\xC3\x89"
                                 "cole"),
         std::nullopt, QStringLiteral("ligne 1 (nom de l'école, 1re ligne, en français) : le caractère « É »")},
        {"a letter of no code page", texte_de(ecole).replace("تيزي", "\xE5\xAD\xA6"), std::nullopt,
         QStringLiteral("ligne 5 (nom de l'école, 2e ligne, en arabe) : le caractère « 学 »")},
        {"a tab", texte_de(ecole).replace("Tizi-Ouzou", "Tizi\tOuzou"), std::nullopt,
         QStringLiteral("ligne 3 (région, en français) : un caractère de contrôle")},
        {"five lines", texte_de(ecole, 1), std::nullopt, QStringLiteral("5 ligne(s) ; six sont attendues")},
        {"seven lines", texte_de(ecole) + "Alger\n", std::nullopt, QStringLiteral("7 ligne(s)")},
        {"Latin-1 text",
         "Ecole priv\xE9"
         "e\nA\nB\nC\nD\nE\n",
         std::nullopt, QStringLiteral("n'est pas un texte UTF-8")},
        {"no file", {}, std::nullopt, QStringLiteral("introuvable")},
        // Characters as typed: an emoji named whole by its code point, a line
        // of 40 counted in characters, not in UTF-16 halves.
        {"an emoji", texte_de(ecole).replace("Oliviers", "Oliviers \xF0\x9F\x8C\x9F"), std::nullopt,
         QStringLiteral("ligne 1 (nom de l'école, 1re ligne, en français) : le caractère « 🌟 » (U+1F31F) n'est "
                        "pas dans la page de code arabe")},
        {"an emoji in a line of 40",
         texte_de(ecole).replace("Tizi Ouzou", QString(39, QLatin1Char('x')).toUtf8() + "\xF0\x9F\x8C\x9F"),
         std::nullopt, QStringLiteral("ligne 2 (nom de l'école, 2e ligne, en français) : le caractère « 🌟 »")},
        {"a NUL byte", texte_de(ecole).replace("Tizi-Ouzou", QByteArray("Tizi\0Ouzou", 10)), std::nullopt,
         QStringLiteral("ligne 3 (région, en français) : un caractère de contrôle")},
    };
}

}  // namespace

// Each identity file, given to the install of a new folder and of a folder
// laid out earlier with the sample lines (and a password set since): taken
// whole, or refused with its line named, nothing laid out or changed.
TEST_F(IdentiteInstallee, GivenIdentitiesOnNewAndExistingFolders)
{
    int n = 0;
    for (const Cas& c : cas_identite()) {
        for (const bool existant : {false, true}) {
            SCOPED_TRACE(std::string(c.nom) + (existant ? ", existing folder" : ", new folder"));
            platform::setProgramFolder(QDir(folder()).filePath(QString::number(++n)));
            QByteArray avant(11 * 82, '\0');
            if (existant) {
                ASSERT_TRUE(dispose_dossier_programme(platform::programFolder()).ok());
                const int facteur = lit_secrets().value().facteur;
                ASSERT_TRUE(platform::writeRecord(platform::inProgramFolder(QStringLiteral("Velmora.cfg")), 11,
                                                  code_enregistrement(QStringLiteral("SECRET"), facteur))
                                .ok());
                avant = configuration();
            }
            const QString chemin = c.contenu.isEmpty()
                                       ? QDir(ailleurs.path()).filePath(QStringLiteral("absent.txt"))
                                       : fichier(c.contenu);

            const platform::Status s = installe(chemin);
            if (!c.attendue) {
                ASSERT_FALSE(s.ok());
                EXPECT_TRUE(s.description().contains(c.refus)) << s.description().toStdString();
                EXPECT_TRUE(s.description().contains(chemin)) << s.description().toStdString();
                if (existant)
                    EXPECT_EQ(configuration(), avant);
                else
                    EXPECT_FALSE(QFileInfo::exists(platform::programFolder()));
                continue;
            }
            ASSERT_TRUE(s.ok()) << s.description().toStdString();
            EXPECT_EQ(disposition.issue, IssueIdentite::Ecrite);
            EXPECT_EQ(lue_au_demarrage(), *c.attendue);
            const QByteArray apres = configuration();
            ASSERT_EQ(apres.size(), 11 * 82);
            // Records 1 and 8 to 11 as they were: the password set since stays.
            EXPECT_EQ(apres.left(82), avant.left(82));
            EXPECT_EQ(apres.mid(7 * 82), avant.mid(7 * 82));
        }
    }
}

// Written once: a later install keeps the school's lines, whether it is
// given none, the same, or other lines (said once), until it is asked to
// replace them.
TEST_F(IdentiteInstallee, TheSchoolsIdentityIsKeptOnLaterInstalls)
{
    ASSERT_TRUE(installe(fichier(texte_de(ecole))).ok());
    const QByteArray inscrite = configuration();

    ASSERT_TRUE(dispose_dossier_programme(folder()).ok());
    EXPECT_EQ(configuration(), inscrite);

    ASSERT_TRUE(installe(fichier(texte_de(ecole))).ok());
    EXPECT_EQ(disposition.issue, IssueIdentite::DejaInscrite);
    EXPECT_FALSE(disposition.a_dire);

    IdentiteEcole autre = ecole;
    autre[1] = QStringLiteral("Azazga");
    const QString fichier_autre = fichier(texte_de(autre));
    for (const bool a_dire : {true, false}) {
        ASSERT_TRUE(installe(fichier_autre).ok());
        EXPECT_EQ(disposition.issue, IssueIdentite::Gardee);
        EXPECT_EQ(disposition.a_dire, a_dire);
        EXPECT_EQ(configuration(), inscrite);
    }

    ASSERT_TRUE(installe(fichier_autre, true).ok());
    EXPECT_EQ(disposition.issue, IssueIdentite::Ecrite);
    EXPECT_EQ(lue_au_demarrage(), autre);
    // Said again when another identity is given and kept.
    ASSERT_TRUE(installe(fichier(texte_de(ecole))).ok());
    EXPECT_EQ(disposition.issue, IssueIdentite::Gardee);
    EXPECT_TRUE(disposition.a_dire);
}

// Without an identity the sample lines stay the default, and are said.
TEST_F(IdentiteInstallee, WithoutAnIdentityANewFolderGetsTheSample)
{
    ASSERT_TRUE(installe(QString()).ok());
    EXPECT_EQ(disposition.issue, IssueIdentite::Exemple);
    EXPECT_TRUE(disposition.a_dire);
    EXPECT_EQ(lue_au_demarrage(), identite_exemple());
    ASSERT_TRUE(installe(QString()).ok());
    EXPECT_EQ(disposition.issue, IssueIdentite::Aucune);
    EXPECT_FALSE(disposition.a_dire);
}

namespace {

QString source(const QString& chemin)
{
    return QDir(QStringLiteral(VELMORA_SOURCE_DIR)).filePath(chemin);
}

struct Reponse {
    int code = -1;
    QString erreurs;
};

Reponse lance(const QString& script, const QStringList& arguments, const QProcessEnvironment& env = {})
{
    QProcess p;
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    p.start(QStringLiteral("bash"), QStringList{script} + arguments);
    EXPECT_TRUE(p.waitForFinished(120000)) << script.toStdString();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardError()).trimmed()};
}

}  // namespace

// The install script checks the file before it installs or builds anything,
// with bash alone: it answers every case of the table and of the fuzz target's
// kept corpus as the installer's reader does, word for word.
TEST(IdentiteAvantConstruction, TheScriptsCheckAnswersAsTheReader)
{
    QTemporaryDir dir;
    QStringList fichiers;
    int n = 0;
    for (const Cas& c : cas_identite()) {
        const QString chemin = QDir(dir.path()).filePath(QString::number(++n) + QStringLiteral(".txt"));
        if (!c.contenu.isEmpty()) {
            QFile f(chemin);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.contenu);
        }
        fichiers.append(chemin);
    }
    QDirIterator corpus(source(QStringLiteral("fuzz/corpus/fuzz_identite")), QDir::Files);
    while (corpus.hasNext())
        fichiers.append(corpus.next());

    for (const QString& chemin : fichiers) {
        SCOPED_TRACE(chemin.toStdString());
        const platform::Result<IdentiteEcole> lue = lit_fichier_identite(chemin);
        const Reponse r = lance(source(QStringLiteral("scripts/check-identity.sh")), {chemin});
        EXPECT_EQ(r.code == 0, lue.ok()) << r.erreurs.toStdString();
        EXPECT_EQ(r.erreurs, lue.ok() ? QString() : lue.error().description);
    }
}

// A fresh clone given a wrong identity: scripts/run.sh refuses it, naming the
// line and the character, before any package, build or program folder.
TEST(IdentiteAvantConstruction, ARefusedIdentityStopsTheInstallBeforeAnything)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    ASSERT_TRUE(d.mkpath(QStringLiteral("clone/scripts")));
    QDirIterator scripts(source(QStringLiteral("scripts")), {QStringLiteral("*.sh")}, QDir::Files);
    while (scripts.hasNext()) {
        const QString script = scripts.next();
        ASSERT_TRUE(
            QFile::copy(script, d.filePath(QStringLiteral("clone/scripts/")) + QFileInfo(script).fileName()));
    }
    // The commands an install or a build would run, each saying it was called.
    ASSERT_TRUE(d.mkpath(QStringLiteral("bin")));
    for (const char* commande : {"apt-get", "sudo", "dpkg-query", "cmake", "ninja"}) {
        const QString chemin = d.filePath(QStringLiteral("bin/")) + QLatin1String(commande);
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho \"$0 $*\" >>\"" + d.filePath(QStringLiteral("appels")).toUtf8() + "\"\nexit 1\n");
        f.close();
        ASSERT_TRUE(f.setPermissions(f.permissions() | QFileDevice::ExeOwner));
    }
    const QString identite = d.filePath(QStringLiteral("identity.txt"));
    QFile f(identite);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texte_de(ecole).replace("Oliviers", "Oliviers \xF0\x9F\x8C\x9F"));
    f.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"),
               d.filePath(QStringLiteral("bin")) + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("VELMORA_HOME"), d.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("VELMORA_IDENTITY"), identite);
    const Reponse r = lance(d.filePath(QStringLiteral("clone/scripts/run.sh")), {}, env);

    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.erreurs.contains(
        QStringLiteral("ligne 1 (nom de l'école, 1re ligne, en français) : le caractère « 🌟 » (U+1F31F)")))
        << r.erreurs.toStdString();
    QFile appels(d.filePath(QStringLiteral("appels")));
    EXPECT_FALSE(appels.exists()) << (appels.open(QIODevice::ReadOnly) ? appels.readAll().toStdString() : "");
    EXPECT_FALSE(d.exists(QStringLiteral("clone/build")));
    EXPECT_FALSE(d.exists(QStringLiteral("home")));
}
