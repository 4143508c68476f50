/*
 * Builds the print requests for a class's pupil lists: fichier_liste picks the report file from
 * the list kind and language, formule_liste the record filter, and ligne_classe the class line.
 * demande_liste_eleves gathers these with the header fields into a DemandeEtat, and
 * imprime_liste_eleves checks for a printer, records the file as the last report, then prints it.
 */
#include "register/listes_eleves.h"

#include "frame/connexion_annee.h"
#include "platform/msgbox.h"
#include "platform/number_text.h"
#include "platform/program_name.h"
#include "shared/etat.h"

namespace mb = platform::mb;

QString fichier_liste(GenreListe genre, bool arabe)
{
    // Genres are numbered from 1 in the file name: a genre whose value is 1 gives "FList2.RPT", or
    // "FList2_A.RPT" in Arabic.
    return QStringLiteral("FList%1%2.RPT").arg(int(genre) + 1).arg(arabe ? QStringLiteral("_A") : QString());
}

QString formule_liste(qint32 classe, ElevesListe eleves)
{
    const QString base = QStringLiteral("{Effectif.CLASSE} = ") + QString::number(classe);
    switch (eleves) {
    case ElevesListe::Scolarises:
        return base + QStringLiteral(" and {effectif.sortie} = '-'");
    case ElevesListe::Radies:
        // Struck off at least once: a reinstated pupil keeps his num_sortie and is still listed.
        return base + QStringLiteral(" and {effectif.num_sortie} > 0");
    case ElevesListe::Ensemble:
        break;
    }
    return base;
}

QString ligne_classe(const QString& classe, const QString& date)
{
    // A date that is not exactly 10 characters is printed as 15 dots.
    const QString jour = date.size() == 10 ? date : QString(15, QLatin1Char('.'));
    return QStringLiteral("Classe :  ") + platform::asField(classe) + QStringLiteral("  (à  la  date  du  ") +
           jour + QLatin1Char(')');
}

platform::Result<bool> classe_a_des_radies(qint32 classe)
{
    platform::Result<QVariant> r = etat().base_annee.scalar(
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM EFFECTIF WHERE classe = ? AND num_sortie > 0)"), {classe});
    if (!r.ok())
        return r.error();
    return r.value().toInt() != 0;
}

DemandeEtat demande_liste_eleves(const SaisieListe& s)
{
    const EtatPartage& e = etat();
    DemandeEtat d;
    d.fichier = fichier_liste(s.genre, s.arabe);
    d.message_absent = QStringLiteral("Fichier ") + d.fichier + QStringLiteral("  Absent");
    d.style_absent = mb::Information;
    d.titre_absent = platform::programName();
    // Fields 1 to 4 are set only for the Arabic report; the year reads like "2023_2024" for an
    // annee_courante of 2023. Fields 5 and 6 are set for both.
    if (s.arabe) {
        d.champs = {
            {1, QLatin1Char('(') + e.region_ar + QLatin1Char(')')},
            {2, e.nom_ecole_ar},
            {3, e.nom_ecole2_ar},
            {4, QStringLiteral("الـسـنـة الـدراسـية : ") + QString::number(e.annee_courante) + QLatin1Char('_') +
                    QString::number(e.annee_courante + 1)},
        };
    }
    d.champs.append({5, s.titre});
    d.champs.append({6, ligne_classe(s.ligne, s.date)});
    d.formule = formule_liste(s.classe, s.eleves);
    return d;
}

platform::Status imprime_liste_eleves(const SaisieListe& s)
{
    EtatPartage& e = etat();
    // With no printer the message is shown and an error is returned before dernier_etat is
    // touched.
    if (CTRL_Imprimante() == -1) {
        platform::MsgBox(QStringLiteral("Aucune imprimante installée"), mb::Information, e.titre_fenetre);
        return platform::makeError(platform::rpterr::Output, QStringLiteral("Aucune imprimante installée"));
    }
    const DemandeEtat d = demande_liste_eleves(s);
    // Recorded before printing, so it holds this file even if the print fails.
    e.dernier_etat = d.fichier;
    return imprime_etat(d);
}
