#pragma once

// The receipt of one payment or advance: the report file by language and
// copies, the receipt fields of c_scol, and the print. One writer for every
// receipt panel (fees window, dossier, advances window).

#include "platform/error.h"
#include "print/impression.h"

#include <QString>

#include <optional>

// What a receipt panel reads at print time, as the window shows it.
struct SourceRecu {
    QString recu;     // the receipt-number cell, its leading blank kept
    QString date;     // the date cell, dd/mm/yyyy
    QString montant;  // the amount cell, formatted
    // ch15: the object cell, or another text; none leaves the header's "-".
    std::optional<QString> objet;
    QString nom, prenom;  // ch6, ch7
    QString classe;       // ch10
    QString classe2;      // ch11
    // The signer boxes: date, title, name, two observation lines.
    QString date_signature, qualite, signataire, observation1, observation2;
    // What the receipt is called, before its number and date ("Reçu 12 du
    // 02-10-2023"), where its PDF is proposed.
    QString document = QStringLiteral("Reçu");
};

// "RCP_F1.RPT", "RCP_F2.RPT" in French; "RCP_DBL.RPT", "REC_AVEC.RPT" in Arabic.
QString fichier_recu(bool arabe, bool deux_exemplaires);

// "Fichier RCP_F2.RPT introuvable".
QString message_recu_absent(const QString& fichier);

// The signing date as printed: a whole date (10 characters once trimmed),
// else the 23 dots.
QString date_signature_imprimee(const QString& date);

// The print of one receipt, ready for imprime_etat. Its header is in
// `langue_entete` (1 Arabic, -1 French), or the interface's for 0; its dates
// read day first in both languages, as every print's.
DemandeEtat demande_recu(const QString& fichier, const SourceRecu& source, int langue_entete = 0);

// Stores the file in dernier_etat first, then prints: a missing file is told
// with its own message ("ATTENTION", question icon) and writes nothing.
platform::Status imprime_recu(bool arabe, bool deux_exemplaires, const SourceRecu& source, int langue_entete = 0);
