// The level-2 guard, the check of the password change and the save of a
// password into Velmora.cfg.

#include "frame/verrou.h"
#include "frame/verrou_fixture.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "shared/noms_fichiers.h"

using platform::mb::Critical;
using platform::mb::Information;
using platform::mb::OK;
using testsupport::MessageBoxes;

TEST_F(VerrouTest, GuardAsksTheLevel2PasswordOnlyWhenOneIsSet)
{
    // The lambda registered under Form_v2 runs whenever the guard shows the prompt. It counts the
    // calls in demandes, keeps the level it finds in etat().retour, and writes reponse back as the
    // prompt's result.
    int demandes = 0;
    int reponse = 1;
    int niveau_demande = 0;
    platform::registerWindow(QStringLiteral("Form_v2"), [&] {
        ++demandes;
        niveau_demande = etat().retour;
        etat().retour = reponse;
    });

    // A level-1 lock does not guard the commands.
    verrouille(1, texte_mot_passe(QStringLiteral("UN")));
    // A level-1 lock is set but the lambda never runs, so the guard only looks at the level-2
    // password.
    EXPECT_TRUE(garde_niveau2());
    EXPECT_EQ(demandes, 0);

    verrouille(2, texte_mot_passe(QStringLiteral("DEUX")));
    // With a level-2 password the guard shows the prompt once, passing 2 in retour, and the answer
    // 1 lets the command through.
    EXPECT_TRUE(garde_niveau2());
    EXPECT_EQ(demandes, 1);
    EXPECT_EQ(niveau_demande, 2);

    // A prompt that leaves 8 in retour makes the guard refuse; 8 is also what three failed tries
    // leave in the Form_v2 tests.
    reponse = 8;
    EXPECT_FALSE(garde_niveau2());
    EXPECT_EQ(demandes, 2);

    // An empty stored text at level 2 counts as no lock, so the count stays at 2.
    verrouille(2, QString());
    EXPECT_TRUE(garde_niveau2());
    EXPECT_EQ(demandes, 2);
}

// No window is registered under Form_v2 in this test, so the guard cannot prompt; it shows one box
// and keeps the command shut.
TEST_F(VerrouTest, GuardKeepsTheCommandShutWhenThePromptIsMissing)
{
    verrouille(2, texte_mot_passe(QStringLiteral("DEUX")));
    MessageBoxes::answer(OK);
    EXPECT_FALSE(garde_niveau2());
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_EQ(MessageBoxes::shown()[0].text, QStringLiteral("Fonction non disponible"));
}

TEST_F(VerrouTest, CheckOfThePasswordChange)
{
    // A hash of "abc" that is matched by a typed "ABC" below, so the check ignores case.
    const QString empreinte = texte_mot_passe(QStringLiteral("abc"));
    // stocke goes to texte, actuel to texte3, nouveau to texte4 and confirmation to texte5; avant
    // is the failure count passed in, and apres is what that count must hold afterwards.
    struct Cas {
        const char* nom;
        QString stocke, actuel, nouveau, confirmation;
        int avant;
        bool accepte;
        int apres;
        QString message;
    };
    const QString aucun;
    const QString negatif = QStringLiteral("Contrôle négatif");
    const QString discordant = QStringLiteral("Confirmation non concordante");
    const Cas cas[] = {
        {"first password over no lock", aucun, aucun, QStringLiteral("NEUF"), QStringLiteral("NEUF"), 2, true, 0,
         aucun},
        {"no lock, something typed", aucun, QStringLiteral("X"), aucun, aucun, 0, false, 1, negatif},
        {"hash, right", empreinte, QStringLiteral("ABC"), QStringLiteral("N"), QStringLiteral("N"), 1, true, 0,
         aucun},
        {"hash, wrong", empreinte, QStringLiteral("ABD"), QStringLiteral("N"), QStringLiteral("N"), 1, false, 2,
         negatif},
        {"hash, empty box", empreinte, aucun, aucun, aucun, 0, false, 1, negatif},
        {"old clear text, right", QStringLiteral("ABC"), QStringLiteral("ABC"), aucun, aucun, 0, true, 0, aucun},
        {"old clear text, wrong", QStringLiteral("ABC"), QStringLiteral("AB"), aucun, aucun, 0, false, 1, negatif},
        // A right current password starts the count again: the mismatch counts 1.
        {"mismatch after two failures", empreinte, QStringLiteral("ABC"), QStringLiteral("N1"),
         QStringLiteral("N2"), 2, false, 1, discordant},
    };
    // Example row "hash, wrong": the count goes in at 1, "ABD" fails against the hash, one
    // "Contrôle négatif" box is shown and the count comes out at 2. "first password over no lock"
    // goes in at 2 and comes out at 0.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        MessageBoxes::reset();
        // An answer is queued only for the rows that expect a box, and the other rows check that
        // none was shown.
        if (!c.message.isEmpty())
            MessageBoxes::answer(OK);
        etat().texte = c.stocke;
        etat().texte3 = c.actuel;
        etat().texte4 = c.nouveau;
        etat().texte5 = c.confirmation;
        // CTRL_Mot_Passe updates this counter through its argument, which is why the test compares
        // it afterwards.
        int controles = c.avant;
        EXPECT_EQ(CTRL_Mot_Passe(controles), c.accepte);
        EXPECT_EQ(controles, c.apres);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(MessageBoxes::shown().isEmpty());
        } else {
            ASSERT_EQ(MessageBoxes::shown().size(), 1);
            EXPECT_EQ(MessageBoxes::shown()[0].text, c.message);
            EXPECT_EQ(MessageBoxes::shown()[0].icon, Critical);
            EXPECT_EQ(MessageBoxes::shown()[0].title, QStringLiteral("ATTENTION"));
        }
    }
}

TEST_F(VerrouTest, SaveStoresAHashThatANewStartAccepts)
{
    // The file as set up, kept so that records 1 to 10 can be compared after the save.
    const QByteArray avant = readFile(QStringLiteral("Velmora.cfg"));
    etat().texte5 = QStringLiteral("SESAME");
    MessageBoxes::answer(OK);
    // The text in texte5 is what gets saved for the level passed in.
    ASSERT_TRUE(sauve_mot_passe(2));
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_EQ(MessageBoxes::shown()[0].text, QStringLiteral("Sauvegarde effectuée avec succès"));
    EXPECT_EQ(MessageBoxes::shown()[0].icon, Information);
    EXPECT_EQ(MessageBoxes::shown()[0].title, QStringLiteral("Velmora"));

    // The file holds neither the clear bytes of the password nor the old scrambling that the
    // fixture rebuilds from facteur.
    EXPECT_FALSE(contient_en_clair(QStringLiteral("SESAME")));
    const QString stocke = relu(2);
    EXPECT_TRUE(est_empreinte(stocke));
    // The first element of the record holds the stored text's length.
    EXPECT_EQ(record(2)[0], stocke.size());
    // The saved hash accepts the password in lower case with surrounding blanks, but not a shorter
    // one.
    EXPECT_TRUE(mot_passe_accepte(stocke, QStringLiteral(" sesame ")));
    EXPECT_FALSE(mot_passe_accepte(stocke, QStringLiteral("SESAM")));
    // The memory copy follows the file: the next guarded command asks.
    EXPECT_EQ(etat().mot_passe2, stocke);
    // Index 10 of config_brute is record 11, the level-2 record, since the fixture maps a level n
    // to index n + 8.
    EXPECT_EQ(etat().config_brute[10], record(2));
    EXPECT_TRUE(niveau_verrouille(2));
    EXPECT_FALSE(niveau_verrouille(1));

    // Only record 11 changed; the file keeps its 902 bytes.
    const QByteArray apres = readFile(QStringLiteral("Velmora.cfg"));
    // 11 records of 82 bytes make 902, and the first 10 × 82 = 820 bytes cover records 1 to 10,
    // which must be unchanged.
    ASSERT_EQ(apres.size(), 902);
    EXPECT_EQ(apres.left(10 * 82), avant.left(10 * 82));
}

TEST_F(VerrouTest, AnEmptyPasswordRemovesTheLock)
{
    verrouille(1, texte_mot_passe(QStringLiteral("VIEUX")));
    ASSERT_TRUE(niveau_verrouille(1));
    etat().texte5.clear();
    MessageBoxes::answer(OK);
    ASSERT_TRUE(sauve_mot_passe(1));
    // An empty texte5 writes a length of 0, and the level stops counting as locked, both in the
    // file and in mot_passe1.
    EXPECT_EQ(record(1)[0], 0);
    EXPECT_EQ(etat().mot_passe1, QString());
    EXPECT_FALSE(niveau_verrouille(1));
}

TEST_F(VerrouTest, AReadOnlyFileIsMadeWritableFirst)
{
    // The save must clear the read-only attribute before it writes; afterwards only Archive is
    // set.
    ASSERT_TRUE(platform::Files::setAttributes(cfg(), platform::attr::ReadOnly).ok());
    etat().texte5 = QStringLiteral("CLE");
    MessageBoxes::answer(OK);
    ASSERT_TRUE(sauve_mot_passe(1));
    EXPECT_TRUE(mot_passe_accepte(relu(1), QStringLiteral("cle")));
    EXPECT_EQ(platform::Files::attributes(cfg()).value(), platform::attr::Archive);
}

TEST_F(VerrouTest, AFailedWriteLeavesFileAndMemoryAsTheyWere)
{
    // A clear-text password, so the check below can compare mot_passe2 with it exactly.
    verrouille(2, QStringLiteral("ANCIEN"));
    const QByteArray avant = readFile(QStringLiteral("Velmora.cfg"));
    const EnregistrementConfig brut = etat().config_brute[10];
    // Each error number is tried in turn with a fresh injector and a reset box list.
    const int numeros[] = {platform::err::DiskFull, platform::err::PermissionDenied};
    for (const int numero : numeros) {
        SCOPED_TRACE(numero);
        MessageBoxes::reset();
        // Only writes fail; reads still succeed, so the save gets as far as its write.
        platform::ScopedFaultInjector panne(
            [&](platform::FileOp op, const QString&) -> std::optional<platform::Error> {
                if (op == platform::FileOp::Write)
                    return platform::makeError(numero);
                return std::nullopt;
            });
        etat().texte5 = QStringLiteral("NOUVEAU");
        MessageBoxes::answer(OK);
        EXPECT_FALSE(sauve_mot_passe(2));
        ASSERT_EQ(MessageBoxes::shown().size(), 1);
        EXPECT_EQ(MessageBoxes::shown()[0].icon, Critical);
        EXPECT_EQ(MessageBoxes::shown()[0].title, QStringLiteral("ATTENTION"));
        // The box shows the error number and then the file name.
        EXPECT_TRUE(MessageBoxes::shown()[0].text.contains(
            QStringLiteral("Erreur N°  ") + QString::number(numero) + QStringLiteral("\nVelmora.cfg : ")));
        // A refused write leaves the bytes on disk, the raw record in memory and the memory
        // password all as they were.
        EXPECT_EQ(readFile(QStringLiteral("Velmora.cfg")), avant);
        EXPECT_EQ(etat().config_brute[10], brut);
        EXPECT_EQ(etat().mot_passe2, QStringLiteral("ANCIEN"));
    }
}

TEST_F(VerrouTest, AMissingKeyFileWritesNothing)
{
    // Without the key file the save stops before touching Velmora.cfg, and the box names
    // Velmora.key.
    ASSERT_TRUE(platform::Files::remove(path(noms_fichiers::cle())).ok());
    const QByteArray avant = readFile(QStringLiteral("Velmora.cfg"));
    etat().texte5 = QStringLiteral("NOUVEAU");
    MessageBoxes::answer(OK);
    EXPECT_FALSE(sauve_mot_passe(1));
    ASSERT_EQ(MessageBoxes::shown().size(), 1);
    EXPECT_EQ(MessageBoxes::shown()[0].icon, Critical);
    EXPECT_TRUE(MessageBoxes::shown()[0].text.contains(QStringLiteral("\nVelmora.key : ")));
    EXPECT_EQ(readFile(QStringLiteral("Velmora.cfg")), avant);
    EXPECT_FALSE(niveau_verrouille(1));
}
