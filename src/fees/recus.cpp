/*
 * Chooses a receipt's report file by language and number of copies, and fills that report's fields
 * from what the receipt panel shows. It then prints the receipt through imprime_etat, after
 * recording the chosen file name in the shared state.
 */
#include "fees/recus.h"

#include "shared/etat.h"

QString fichier_recu(bool arabe, bool deux_exemplaires)
{
    // Arabic uses REC_AVEC for two copies and RCP_DBL for one; French uses RCP_F2 and RCP_F1.
    if (arabe)
        return deux_exemplaires ? QStringLiteral("REC_AVEC.RPT") : QStringLiteral("RCP_DBL.RPT");
    return deux_exemplaires ? QStringLiteral("RCP_F2.RPT") : QStringLiteral("RCP_F1.RPT");
}

QString message_recu_absent(const QString& fichier)
{
    return QStringLiteral("Fichier ") + fichier + QStringLiteral(" introuvable");
}

QString date_signature_imprimee(const QString& date)
{
    const QString d = date.trimmed();
    // The date is trimmed before the length test, so " 02/10/2023 " still prints as a date.
    return d.size() == 10 ? d : QStringLiteral(".......................");
}

DemandeEtat demande_recu(const QString& fichier, const SourceRecu& s, int langue_entete)
{
    DemandeEtat d;
    d.fichier = fichier;
    d.langue_entete = langue_entete;
    d.message_absent = message_recu_absent(fichier);
    d.style_absent = platform::mb::OKOnly | platform::mb::Question;
    d.titre_absent = QStringLiteral("ATTENTION");
    d.champs = {
        {5, s.recu},
        {6, s.nom.trimmed()},
        {7, s.prenom.trimmed()},
        {8, s.date.trimmed()},
        {9, s.montant.trimmed()},
        {10, s.classe.trimmed()},
        {11, s.classe2.trimmed()},
        {12, date_signature_imprimee(s.date_signature)},
        {13, s.qualite.trimmed()},
        {14, s.signataire.trimmed()},
        {16, s.observation1.trimmed()},
        {17, s.observation2.trimmed()},
    };
    // Field 15 is set only when an object is given; otherwise the header's default is left as it
    // is.
    if (s.objet)
        d.champs.append({15, s.objet->trimmed()});
    // Slashes become dashes, so "Reçu" with receipt " 12" on "02/10/2023" gives "Reçu 12 du
    // 02-10-2023".
    d.nom_document = s.document + QLatin1Char(' ') + s.recu.trimmed() + QStringLiteral(" du ") +
                     s.date.trimmed().replace(QLatin1Char('/'), QLatin1Char('-'));
    return d;
}

platform::Status imprime_recu(bool arabe, bool deux_exemplaires, const SourceRecu& source, int langue_entete)
{
    const QString fichier = fichier_recu(arabe, deux_exemplaires);
    // Kept even when the file is missing: the name was chosen.
    etat().dernier_etat = fichier;
    return imprime_etat(demande_recu(fichier, source, langue_entete));
}
