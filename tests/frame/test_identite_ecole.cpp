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
#include <QFile>
#include <QFileInfo>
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

}  // namespace

// Each identity file, given to the install of a new folder and of a folder
// laid out earlier with the sample lines (and a password set since): taken
// whole, or refused with its line named, nothing laid out or changed.
TEST_F(IdentiteInstallee, GivenIdentitiesOnNewAndExistingFolders)
{
    const QString quarante = QStringLiteral("Ecole ") + QString(34, QLatin1Char('x'));
    IdentiteEcole longue = ecole;
    longue[1] = quarante;
    struct Cas {
        const char* nom;
        QByteArray contenu;  // empty: no file at all
        std::optional<IdentiteEcole> attendue;
        QString refus;  // a part of the message when refused
    };
    const Cas cas[] = {
        {"French and Arabic lines", texte_de(ecole), ecole, {}},
        // As text editors save: a byte-order mark, CR LF, a comment, blank lines at
        // the end, outer blanks, an "é" typed as "e" and its accent, a line of 40.
        {"an edited file",
         "\xEF\xBB\xBF# L'identit\xC3\xA9 de l'\xC3\xA9"
         "cole\r\n  Ecole priv"
         "e\xCC\x81"
         "e \xC2\xAB Les Oliviers \xC2\xBB \r\n" +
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
    };
    int n = 0;
    for (const Cas& c : cas) {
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
