/*
 * Builds the header row of c_scol and runs one print. entete fills a LigneEntete from the shared
 * state's school lines in the language of langue, then lays the routine's numbered fields over it.
 * ecrit writes that row through ecrit_entete and opens tab_entete again on it. imprime_etat tests
 * the report file, writes the header and, if asked, Recap2's rows, then sets up a ReportControl
 * from the DemandeEtat and runs it. Before the run it hands the caller's source and line to the
 * tracking hook. A failed header or Recap2 write is shown in a critical box, then returned.
 */
#include "print/impression.h"
#include "platform/program_name.h"

#include "platform/files.h"
#include "platform/program_folder.h"
#include "shared/etat.h"
#include "shared/messages.h"

#include <QDir>

using platform::Result;
using platform::Status;

namespace {

// The header in the language of langue, ch5 to ch15 "-", then the routine's fields.
Result<LigneEntete> entete(const QList<std::pair<int, QString>>& champs)
{
    EtatPartage& e = etat();
    LigneEntete ligne;
    // The loop uses the shared e.compteur as its index, so the loop leaves it at 15; ch[0] to
    // ch[14] become "-", and ch[15] to ch[19] keep whatever LigneEntete starts with.
    for (e.compteur = 0; e.compteur <= 14; ++e.compteur)
        ligne.ch[size_t(e.compteur)] = QStringLiteral("-");
    // The school year as two numbers, for example annee_courante 10 gives "10_11".
    const QString annees =
        QString::number(e.annee_courante) + QLatin1Char('_') + QString::number(e.annee_courante + 1);
    if (e.langue == 1) {
        ligne.ch[0] = QLatin1Char('(') + e.region_ar + QLatin1Char(')');
        ligne.ch[1] = e.nom_ecole_ar;
        ligne.ch[2] = e.nom_ecole2_ar;
        ligne.ch[3] = QStringLiteral("الـسـنـة : ") + annees;
    } else {
        ligne.ch[0] = QLatin1Char('(') + e.region + QLatin1Char(')');
        ligne.ch[1] = e.nom_ecole;
        ligne.ch[2] = e.nom_ecole2;
        ligne.ch[3] = QStringLiteral("Année : ") + annees;
    }
    for (const auto& [numero, valeur] : champs) {
        // Field numbers count from 1 (5 is ch[4]). A number outside 1 to 20 fails the whole header
        // before anything is written. With a number given twice, the later value wins.
        if (numero < 1 || numero > 20)
            return platform::makeError(platform::err::ItemNotFound,
                                       QStringLiteral("Champ inconnu dans c_scol : ch") + QString::number(numero));
        ligne.ch[size_t(numero - 1)] = valeur;
    }
    return ligne;
}

Status ecrit(const QList<std::pair<int, QString>>& champs)
{
    EtatPartage& e = etat();
    e.texte2 = QStringLiteral("Delete * from C_scol");
    Result<LigneEntete> ligne = entete(champs);
    if (!ligne.ok())
        return ligne.status();
    if (Status s = ecrit_entete(e.base_annee, ligne.value()); !s.ok())
        return s;
    // A table recordset keeps the keys it read: the deleted row would still
    // be its first one.
    Result<platform::Recordset> table = e.base_annee.openTable(QStringLiteral("c_scol"));
    if (!table.ok())
        return table.status();
    e.tab_entete = table.value();
    e.tab_entete.moveFirst();
    return {};
}

// A function-local static: one hook for the whole program, empty until suit_impressions sets it.
SuiviImpressions& suivi_impressions()
{
    static SuiviImpressions suivi;
    return suivi;
}

// Shows the error's text under the program's name, then returns the same status so a caller can
// show it and return in one step.
Status dit_echec(const Status& s)
{
    platform::MsgBox(texte_erreur(s.error()), platform::mb::Critical, platform::programName());
    return s;
}

}  // namespace

Status remplit_entete()
{
    return ecrit({});
}

Status remplit_entete(const DemandeEtat& demande)
{
    EtatPartage& e = etat();
    // langue is saved in the shared langue_sauvee and put back after ecrit, whether ecrit
    // succeeded or not; a langue_entete of 0 keeps the interface's language.
    e.langue_sauvee = e.langue;
    if (demande.langue_entete != 0)
        e.langue = demande.langue_entete;
    const Status s = ecrit(demande.champs);
    e.langue = e.langue_sauvee;
    return s;
}

bool existe_etat(const QString& fichier)
{
    // An empty name counts as absent without a look at the disk.
    return !fichier.isEmpty() && platform::Files::exists(QDir(platform::programFolder()).filePath(fichier));
}

Status ecrit_recap2(platform::Database& base, const DemandeEtat& demande)
{
    // The source wins as soon as its nombre is above 0; otherwise the listed rows are written,
    // even when there are none.
    return demande.source_recap2.nombre > 0 ? remplit_recap2(base, demande.source_recap2)
                                            : remplit_recap2(base, demande.lignes_recap2);
}

void suit_impressions(SuiviImpressions suivi)
{
    suivi_impressions() = std::move(suivi);
}

Status imprime_etat(const DemandeEtat& demande, const char* source, int ligne)
{
    EtatPartage& e = etat();
    // A missing file is not reported through dit_echec: the routine's own message is shown only
    // when it gave one, and nothing is written.
    if (!existe_etat(demande.fichier)) {
        if (!demande.message_absent.isEmpty())
            platform::MsgBox(demande.message_absent, demande.style_absent, demande.titre_absent);
        return platform::makeError(platform::rpterr::FileNotFound,
                                   QStringLiteral("Fichier d'état introuvable : ") + demande.fichier);
    }

    if (const Status s = remplit_entete(demande); !s.ok())
        return dit_echec(s);
    if (demande.remplit_recap2) {
        if (Status r = ecrit_recap2(e.base_annee, demande); !r.ok())
            return dit_echec(r);
    }

    platform::ReportControl report;
    report.setReportFileName(platform::programFolder() + QLatin1Char('\\') + demande.fichier);
    report.setDataFiles(0, e.fichier_annee);
    report.setWorkspace(e.espace);
    report.setSelectionFormula(demande.formule);
    report.setDestination(demande.destination);
    report.setPrintFileName(demande.fichier_pdf);
    report.setDocumentName(demande.nom_document);
    // The hook is told before the run, so a print whose run fails is still counted.
    if (suivi_impressions())
        suivi_impressions()(QString::fromUtf8(source), ligne, demande.fichier);
    return report.run();
}
