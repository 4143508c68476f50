/*
 * Backs the inscription window: controle_inscription checks and prepares the typed
 * SaisieInscription, enregistre_inscription turns it into an Eleve added through ajoute_eleve, and
 * supprime_saisie removes a pupil just entered. controle_inscription is meant to run first, since
 * it writes the "-" birth date and the Arabic boxes that enregistre_inscription stores as given.
 * After a successful add or delete the shared recordsets of etat() are brought in line:
 * suit_ajout_eleve after an add, a reopen of tab_effectif and tab_presents after a delete.
 */
#include "register/inscription.h"

#include "data/eleves.h"
#include "platform/msgbox.h"
#include "platform/program_name.h"
#include "register/dossier.h"
#include "shared/etat.h"
#include "shared/key_filters.h"
#include "shared/messages.h"

using platform::Result;
using platform::Status;
namespace mb = platform::mb;

namespace {

const QString attention = QStringLiteral(" ATTENTION ");

// Reopens both tables so the deleted rows drop out of them; a table that fails to open keeps its
// previous recordset and no error is reported.
void suit_la_suppression()
{
    EtatPartage& e = etat();
    const std::pair<platform::Recordset*, const char*> tables[] = {{&e.tab_effectif, "EFFECTIF"},
                                                                   {&e.tab_presents, "PRESENTS"}};
    for (const auto& [table, nom] : tables) {
        Result<platform::Recordset> r = e.base_annee.openTable(QString::fromLatin1(nom));
        if (r.ok())
            *table = r.value();
    }
}

}  // namespace

Result<std::vector<Division>> classes_inscription()
{
    return liste_divisions(etat().base_annee);
}

Result<qint32> prochain_numero_inscription()
{
    return prochain_insc(etat().base_annee);
}

bool date_entree_valide(const QString& date)
{
    const QString t = date.trimmed();
    return t.size() == 10 && CTRL_Date(t) == 0;
}

// The first failing check returns its refusal with `s` left untouched; `s` is changed only once
// every check has passed.
std::optional<RefusSaisie> controle_inscription(SaisieInscription& s)
{
    if (s.nom.trimmed().isEmpty() || s.prenom.trimmed().isEmpty())
        return RefusSaisie{QStringLiteral("  Nom et Prénom requis    "), mb::Question, attention,
                           BoiteSaisie::Aucune, true};
    // A picture button takes no focus, so the date box's own check on leaving
    // may never have run: the date is checked here too.
    if (!date_entree_valide(s.entree))
        return RefusSaisie{QStringLiteral(" Date d'entrée incorrecte "), mb::Information, attention,
                           BoiteSaisie::Entree, false};
    const qsizetype longueur_naiss = s.naiss.trimmed().size();
    // Only an empty date or one of 10 characters passes.
    if (longueur_naiss != 0 && longueur_naiss != 10)
        return RefusSaisie{QStringLiteral("La date de naissance doit  être sur (4) quatre chiffres"),
                           mb::Information, platform::programName(), BoiteSaisie::Naissance, false};
    const std::optional<qint32> numero = numero_inscription(s.numero);
    if (!numero)
        return RefusSaisie{QStringLiteral(" N° d'inscription non précisé "), mb::Question, attention,
                           BoiteSaisie::Aucune, true};
    // The number's value, so that "00075" is 75.
    const Result<bool> pris = insc_pris(etat().base_annee, *numero);
    if (!pris.ok())
        return RefusSaisie{texte_erreur(pris.error()), mb::Critical, platform::programName(), BoiteSaisie::Aucune,
                           false};
    if (pris.value())
        return RefusSaisie{QStringLiteral(" Numéro répété "), mb::Question, attention, BoiteSaisie::Aucune, true};

    // An impossible birth date is not kept: no birth date ("-") is stored.
    if (CTRL_Date(s.naiss) == 1)
        s.naiss.clear();
    if (s.naiss.trimmed().isEmpty())
        s.naiss = QStringLiteral("-");
    // Each empty Arabic box takes its Latin twin, trimmed; a filled one is kept as typed.
    const std::pair<QString*, const QString*> arabes[] = {
        {&s.a_nom, &s.nom}, {&s.a_prenom, &s.prenom}, {&s.a_lieu, &s.lieu}};
    for (const auto& [arabe, latin] : arabes) {
        if (arabe->trimmed().isEmpty())
            *arabe = latin->trimmed();
    }
    return std::nullopt;
}

Result<qint32> enregistre_inscription(const SaisieInscription& s)
{
    // Parsed again from the box, so a call on an unchecked saisie with no number stores nothing.
    const std::optional<qint32> numero = numero_inscription(s.numero);
    if (!numero)
        return platform::makeError(platform::dberr::InvalidArgument,
                                   QStringLiteral(" N° d'inscription non précisé "));
    Eleve e;
    e.classe = s.classe;
    e.insc = e.matricule = *numero;
    // Names are stored trimmed, places, telephone and entry date as typed.
    e.a_Nom = s.a_nom.trimmed();
    e.a_Prenom = s.a_prenom.trimmed();
    e.a_lieu = s.a_lieu;
    e.nom = s.nom.trimmed();
    e.prenom = s.prenom.trimmed();
    e.lieu = s.lieu;
    e.naiss = s.naiss;
    e.telephone1 = s.telephone;
    // An unknown sexe becomes 2, while an unknown q becomes 1 here, where the dossier reads it as
    // 0.
    e.sexe = s.sexe == 1 ? 1 : 2;
    e.q = s.q >= 1 && s.q <= 3 ? s.q : 1;
    e.entree = s.entree;
    // The roll's marker: a new pupil is on the roll, which is what the class list and the
    // Scolarises list filter on.
    e.sortie = QStringLiteral("-");
    // The pupil's row, his PRESENTS row with the Num the insert gave, and his
    // class's count, in one transaction.
    const Result<qint32> num = ajoute_eleve(etat().base_annee, e);
    // The shared recordsets are updated only after a successful add; an error comes back
    // unchanged.
    if (num.ok())
        suit_ajout_eleve(num.value());
    return num;
}

Status supprime_saisie(qint32 num)
{
    const Status s = annule_inscription(etat().base_annee, num);
    if (s.ok())
        suit_la_suppression();
    return s;
}
