/*
 * Prepares the tables that reports read, and runs a print. remplit_entete rewrites the single
 * header row of c_scol in the current language. ecrit_champs then overwrites named fields of that
 * same row, and remplit_recap2 replaces the rows of Recap2 within one transaction. imprime_etat
 * calls these three in that order, then runs a ReportControl on the year file. The class list, the
 * pupil picker and the weekday names give back their results through the shared state from etat(),
 * in retour, texte2 and noms_jours.
 */
#include "shared/entete.h"

#include "platform/files.h"
#include "platform/number_text.h"
#include "platform/program_folder.h"
#include "platform/window_registry.h"
#include "shared/etat.h"
#include "shared/messages.h"

#include <QDir>

using platform::Result;
using platform::Status;

Status remplit_entete()
{
    EtatPartage& e = etat();
    // texte2 is left holding this statement's text after the call.
    e.texte2 = QStringLiteral("Delete * from C_scol");
    if (Status s = e.base_annee.execute(QStringLiteral("DELETE FROM c_scol")); !s.ok())
        return s;
    // A table recordset keeps the keys it read: the deleted row would still
    // be its first one.
    Result<platform::Recordset> table = e.base_annee.openTable(QStringLiteral("c_scol"));
    if (!table.ok())
        return table.status();
    // Kept in the shared tab_entete so that ecrit_champs can later edit the same row without
    // reopening the table.
    e.tab_entete = table.value();
    platform::Recordset& t = e.tab_entete;

    if (Status s = t.addNew(); !s.ok())
        return s;
    // Fields 0 to 14 get "-". The loop uses the shared compteur as its counter, which is left at
    // 15 afterwards.
    for (e.compteur = 0; e.compteur <= 14; ++e.compteur)
        t.setValue(t.fieldName(e.compteur), QStringLiteral("-"));
    if (Status s = t.update(); !s.ok())
        return s;

    // Moves back onto the row just added and reopens it for edit, so ch1 to ch4 can be overwritten
    // with the school header.
    t.moveFirst();
    if (Status s = t.edit(); !s.ok())
        return s;
    // For example, with annee_courante = 2024 this gives "2024_2025".
    const QString annees =
        QString::number(e.annee_courante) + QLatin1Char('_') + QString::number(e.annee_courante + 1);
    // Only langue 1 writes the Arabic names; any other value, 0 included, writes the French ones.
    if (e.langue == 1) {
        t.setValue(QStringLiteral("ch1"), QLatin1Char('(') + e.region_ar + QLatin1Char(')'));
        t.setValue(QStringLiteral("ch2"), e.nom_ecole_ar);
        t.setValue(QStringLiteral("ch3"), e.nom_ecole2_ar);
        t.setValue(QStringLiteral("ch4"), QStringLiteral("الـسـنـة : ") + annees);
    } else {
        t.setValue(QStringLiteral("ch1"), QLatin1Char('(') + e.region + QLatin1Char(')'));
        t.setValue(QStringLiteral("ch2"), e.nom_ecole);
        t.setValue(QStringLiteral("ch3"), e.nom_ecole2);
        t.setValue(QStringLiteral("ch4"), QStringLiteral("Année : ") + annees);
    }
    return t.update();
}

Result<ListeClasses> lit_liste_classes(bool seulement_avec_eleves)
{
    EtatPartage& e = etat();
    // retour starts at −1 and goes up once for each class with pupils: three such classes leave it
    // at 2, and none leave it at −1.
    e.retour = -1;
    // Num only settles classes of equal Cycle and ordre, so the order never
    // changes from one opening to the next.
    const QString sql = seulement_avec_eleves ? QStringLiteral(
                                                    "select denom, a_denom, num, ordre, nombre from DIVISIONS "
                                                    "where nombre > ? order by cycle, ordre, num")
                                              : QStringLiteral(
                                                    "select denom, a_denom, num, ordre, nombre from DIVISIONS "
                                                    "order by cycle, ordre, num");
    // Only the filtered query has a placeholder, so only it gets the bound 0.
    Result<platform::Recordset> r =
        e.base_annee.openQuery(sql, seulement_avec_eleves ? QVariantList{0} : QVariantList{});
    if (!r.ok())
        return r.error();
    ListeClasses liste;
    platform::Recordset& q = r.value();
    for (q.moveFirst(); !q.eof(); q.moveNext()) {
        liste.numeros.append(platform::Str(q.value(QStringLiteral("num")).toLongLong()));
        // noms and numeros grow together, one entry per row, so index i names and numbers the same
        // class.
        if (e.langue == 1)
            liste.noms.append(q.value(QStringLiteral("a_denom")).toString());
        else
            liste.noms.append(QLatin1Char(' ') + q.value(QStringLiteral("denom")).toString());
        if (q.value(QStringLiteral("nombre")).toLongLong() > 0)
            ++e.retour;
    }
    return liste;
}

Status charge_liste_classes(QStringList& noms, QStringList& numeros, bool seulement_avec_eleves)
{
    // Both lists are cleared first, so on a failed query the caller is left with empty lists
    // rather than old ones.
    noms.clear();
    numeros.clear();
    Result<ListeClasses> liste = lit_liste_classes(seulement_avec_eleves);
    if (!liste.ok())
        return liste.status();
    noms = liste.value().noms;
    numeros = liste.value().numeros;
    return {};
}

qint32 choisit_eleve()
{
    EtatPartage& e = etat();
    // Cleared before the picker opens, so an answer left over from an earlier pick is not read
    // back.
    e.texte2.clear();
    platform::showWindow(QStringLiteral("Form24A"));
    const double n = platform::Val(e.texte2);
    // Negative values, or values beyond the range of qint32, give 0, which stands for no pupil.
    // The cast then drops any fraction: 12.7 gives 12.
    if (n < 0 || n > std::numeric_limits<qint32>::max())
        return 0;
    return qint32(n);
}

void remplit_jours()
{
    static const char* const jours[] = {"Dim", "Lun", "Mar", "Mer", "Jeu", "Ven", "Sam"};
    // Fills elements 1 to 7, Sunday first. Element 0 is not touched, and each name is padded with
    // blanks to 10 characters.
    for (int i = 0; i < 7; ++i)
        etat().noms_jours[i + 1] = texte_fixe(QString::fromLatin1(jours[i]), 10);
}

bool existe_etat(const QString& fichier)
{
    // An empty name is rejected before any lookup on disk.
    return !fichier.isEmpty() && platform::Files::exists(QDir(platform::programFolder()).filePath(fichier));
}

namespace {

Status ecrit_champs(const QList<std::pair<QString, QString>>& champs)
{
    // With no fields to write, the header row is not even opened for edit.
    if (champs.isEmpty())
        return {};
    platform::Recordset& t = etat().tab_entete;
    t.moveFirst();
    if (Status s = t.edit(); !s.ok())
        return s;
    for (const auto& [champ, valeur] : champs) {
        // Each name is checked before its value is set. An unknown one cancels the whole edit, so
        // the fields set before it in the list are not saved either.
        if (t.fieldIndex(champ) < 0) {
            t.cancelUpdate();
            return platform::makeError(platform::err::ItemNotFound,
                                       QStringLiteral("Champ inconnu dans c_scol : ") + champ);
        }
        t.setValue(champ, valeur);
    }
    return t.update();
}

Status remplit_recap2(const QList<QList<std::pair<QString, QVariant>>>& lignes)
{
    platform::Database& base = etat().base_annee;
    // The real column names are read first, so each given name is matched without regard to case
    // and written with the table's own spelling.
    Result<QStringList> champs = base.fieldNames(QStringLiteral("Recap2"));
    if (!champs.ok())
        return champs.status();
    // One transaction: a list of many rows is one write to the disk, and a
    // failure leaves the previous print's rows.
    Result<platform::Transaction> t = base.begin();
    if (!t.ok())
        return t.status();
    if (Status s = base.execute(QStringLiteral("DELETE FROM Recap2")); !s.ok())
        return s;
    for (const auto& ligne : lignes) {
        QStringList colonnes;
        QVariantList valeurs;
        for (const auto& [champ, valeur] : ligne) {
            QString colonne;
            for (const QString& c : std::as_const(champs.value())) {
                // The loop does not stop at the first match; if two columns differ only in case,
                // the last one wins.
                if (c.compare(champ, Qt::CaseInsensitive) == 0)
                    colonne = c;
            }
            if (colonne.isEmpty())
                return platform::makeError(platform::err::ItemNotFound,
                                           QStringLiteral("Champ inconnu dans Recap2 : ") + champ);
            // The name is quoted: a row {("nom", x), ("moy", 12)} against columns Nom and MOY
            // gives INSERT INTO Recap2 ("Nom","MOY") VALUES (?,?).
            colonnes.append(QLatin1Char('"') + colonne + QLatin1Char('"'));
            valeurs.append(valeur);
        }
        // A row with no pairs still adds one row, filled with the column defaults.
        const QString sql = colonnes.isEmpty()
                                ? QStringLiteral("INSERT INTO Recap2 DEFAULT VALUES")
                                : QStringLiteral("INSERT INTO Recap2 (") + colonnes.join(QLatin1Char(',')) +
                                      QStringLiteral(") VALUES (") +
                                      QStringList(colonnes.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                                      QLatin1Char(')');
        if (Status s = base.execute(sql, valeurs); !s.ok())
            return s;
    }
    return t.value().commit();
}

Status dit_echec(const Status& s)
{
    // Returns the same status after the message, so a caller can show the failure and return it in
    // one statement.
    platform::MsgBox(texte_erreur(s.error()), platform::mb::Critical, QStringLiteral("Velmora"));
    return s;
}

}  // namespace

Status imprime_etat(const DemandeEtat& demande)
{
    EtatPartage& e = etat();
    // A missing report file returns an error before any table is touched. The routine's own
    // message, if it has one, is the only one shown; dit_echec is not called.
    if (!existe_etat(demande.fichier)) {
        if (!demande.message_absent.isEmpty())
            platform::MsgBox(demande.message_absent, demande.style_absent, demande.titre_absent);
        return platform::makeError(platform::rpterr::FileNotFound,
                                   QStringLiteral("Fichier d'état introuvable : ") + demande.fichier);
    }

    e.langue_sauvee = e.langue;
    if (demande.langue_entete != 0)
        e.langue = demande.langue_entete;
    const Status entete = remplit_entete();
    // The interface language is put back before the result is tested, so a failed header still
    // restores it.
    e.langue = e.langue_sauvee;
    if (!entete.ok())
        return dit_echec(entete);
    if (Status s = ecrit_champs(demande.champs); !s.ok())
        return dit_echec(s);
    if (demande.remplit_recap2) {
        if (Status s = remplit_recap2(demande.lignes_recap2); !s.ok())
            return dit_echec(s);
    }

    platform::ReportControl report;
    // The path is joined with a backslash, the Windows separator.
    report.setReportFileName(platform::programFolder() + QLatin1Char('\\') + demande.fichier);
    // Data file 0 is the open year file, which holds c_scol and Recap2, both just written.
    report.setDataFiles(0, e.fichier_annee);
    report.setWorkspace(e.espace);
    report.setSelectionFormula(demande.formule);
    report.setDestination(demande.destination);
    report.setPrintFileName(demande.fichier_pdf);
    // A failure of the run itself is returned without a message here.
    return report.run();
}
