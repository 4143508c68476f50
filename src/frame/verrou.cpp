/*
 * Backs the two password locks with the shared state: the locks of levels 1 and 2 are the records
 * at indexes 9 and 10 of config_brute, which sauve_mot_passe writes as records 10 and 11 of the
 * configuration file. CTRL_Mot_Passe checks the typed texts held in that state, sauve_mot_passe
 * stores texte5, and efface_mots_tapes empties those texts.
 */
#include "frame/verrou.h"

#include "frame/configuration.h"
#include "frame/fichiers_programme.h"
#include "frame/mot_passe.h"
#include "frame/secrets.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/program_folder.h"
#include "platform/record_file.h"
#include "platform/window_registry.h"
#include "shared/etat.h"
#include "shared/messages.h"

using platform::MsgBox;
using platform::mb::Critical;

namespace {

void signale_echec(const platform::Error& erreur)
{
    MsgBox(QStringLiteral("Le mot d'accès n'a pas été enregistré.\n") + texte_erreur(erreur), Critical,
           QStringLiteral("ATTENTION"));
}

}  // namespace

bool niveau_verrouille(int niveau)
{
    if (niveau != 1 && niveau != 2)
        return false;
    // Level 1 reads index 9 and level 2 index 10: record n of the file is held at n - 1.
    return etat().config_brute[size_t(niveau) + 8][0] > 0;
}

bool garde_niveau2()
{
    if (!niveau_verrouille(2))
        return true;
    EtatPartage& e = etat();
    // retour is set before the window opens; the command is refused only when retour is 8 once the
    // window returns.
    e.retour = 2;
    // A lock that cannot be asked keeps the command shut.
    if (!platform::showWindow(QStringLiteral("Form_v2")))
        return false;
    return e.retour != 8;
}

bool CTRL_Mot_Passe(int& controles_negatifs)
{
    EtatPartage& e = etat();
    // The stored text may be a hash: it is compared through the lock, never as text.
    if (mot_passe_accepte(e.texte, e.texte3)) {
        // Reset before the confirmation is compared, so a right password with a mismatched
        // confirmation leaves the count at 1.
        controles_negatifs = 0;
        if (e.texte4 == e.texte5)
            return true;
        MsgBox(QStringLiteral("Confirmation non concordante"), Critical, QStringLiteral("ATTENTION"));
        ++controles_negatifs;
        return false;
    }
    MsgBox(QStringLiteral("Contrôle négatif"), Critical, QStringLiteral("ATTENTION"));
    ++controles_negatifs;
    return false;
}

bool sauve_mot_passe(int niveau)
{
    if (niveau != 1 && niveau != 2)
        return false;
    EtatPartage& e = etat();

    // What can fail without touching the file comes first: reading the secrets and coding the
    // record.
    const platform::Result<Secrets> secrets = lit_secrets();
    if (!secrets.ok()) {
        signale_echec(secrets.error());
        return false;
    }
    const QString stocke = texte_mot_passe(e.texte5);
    bool ok = false;
    const EnregistrementConfig enregistrement = code_enregistrement(stocke, secrets.value().facteur, &ok);
    if (!ok) {
        signale_echec(platform::makeError(platform::err::TypeMismatch));
        return false;
    }

    const QString chemin = fichier_configuration();
    if (platform::Files::exists(chemin)) {
        const platform::Result<int> attributs = platform::Files::attributes(chemin);
        // Any attribute besides Normal or Archive, such as read-only, is cleared before the write;
        // attributes that cannot be read are left as they are and the write is tried anyway.
        if (attributs.ok() && attributs.value() != platform::attr::Normal &&
            attributs.value() != platform::attr::Archive) {
            if (platform::Status s = platform::Files::setAttributes(chemin, platform::attr::Normal); !s.ok()) {
                signale_echec(erreur_fichier(chemin, s.error()));
                return false;
            }
        }
    }
    if (platform::Status s = platform::writeRecord(chemin, niveau + 9, enregistrement); !s.ok()) {
        signale_echec(erreur_fichier(chemin, s.error()));
        return false;
    }

    // Memory follows the file only after the record was written.
    e.enreg_config = enregistrement;
    e.config_brute[size_t(niveau) + 8] = enregistrement;
    (niveau == 1 ? e.mot_passe1 : e.mot_passe2) = stocke;
    MsgBox(QStringLiteral("Sauvegarde effectuée avec succès"), platform::mb::Information);
    return true;
}

void efface_mots_tapes()
{
    EtatPartage& e = etat();
    e.texte.clear();
    e.texte3.clear();
    e.texte4.clear();
    e.texte5.clear();
}
