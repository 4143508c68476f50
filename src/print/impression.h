#pragma once

// The report header row of c_scol and the steps every print routine takes
// around it: the report file's test, the header in the print's language, the
// routine's own fields, the rows of Recap2, the run on the year file.

#include "data/rapports.h"
#include "platform/error.h"
#include "platform/msgbox.h"
#include "platform/program_name.h"
#include "report/report_control.h"

#include <QList>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

// Empties c_scol and writes one header row in the language of langue at the
// call: ch1 to ch4 the school header, ch5 to ch15 "-", ch16 to ch20 empty.
// Lines the school left empty in that language print empty.
// tab_entete is opened again on the fresh row, so its first row is the header.
platform::Status remplit_entete();

// One print, as every print routine runs it.
struct DemandeEtat {
    QString fichier;  // the report file, in the program folder ("FList1.RPT")

    // The routine's own message when the file is missing; nothing is written then.
    QString message_absent;
    int style_absent = platform::mb::Information;
    QString titre_absent = platform::programName();

    // The header's language where the routine sets its own (the letter, the
    // fees window's Arabic receipt): 1 Arabic, -1 French; 0 the interface's.
    int langue_entete = 0;

    // Fields of the header row written over the header, by number (5 for ch5;
    // a print in Arabic may rewrite 1 to 4).
    QList<std::pair<int, QString>> champs;

    // Reports that list rows: Recap2 is emptied and gets these rows, in order;
    // or, when it has rows, those of the source, made as they are written.
    bool remplit_recap2 = false;
    std::vector<LigneRecap2> lignes_recap2;
    SourceRecap2 source_recap2;

    QString formule;  // selection formula
    platform::ReportDestination destination = platform::ReportDestination::Window;
    QString fichier_pdf;   // for the File destination
    QString nom_document;  // what its PDF is proposed as; the report file's name when empty
};

// The header row of that print: written as remplit_entete writes it, in the
// language the print asks or else the interface's (langue is put back), then
// the print's own fields.
platform::Status remplit_entete(const DemandeEtat& demande);

// Whether the report file lies in the program folder (case ignored).
bool existe_etat(const QString& fichier);

// Recap2 emptied and given the print's rows (lignes_recap2, or source_recap2
// when it has rows), in one transaction.
platform::Status ecrit_recap2(platform::Database& base, const DemandeEtat& demande);

// Tests the report file, writes the header in the language asked, else in the
// interface's (langue is put back), with the routine's fields, and Recap2's
// rows, then runs the report on the year file. Every failure has been told to the user when it returns.
// `source` and `ligne` are where the print routine asked it.
platform::Status imprime_etat(const DemandeEtat& demande, const char* source = __builtin_FILE(),
                              int ligne = __builtin_LINE());

// Every report run from now on, with the source file and line of the print
// routine that asked it, is handed to `suivi` until it is set back to
// nothing: the sweep of the program's print routines knows so which it ran.
using SuiviImpressions = std::function<void(const QString& source, int ligne, const QString& fichier)>;
void suit_impressions(SuiviImpressions suivi);
