#pragma once

// The services every print and every class choice shares: the report header
// row of c_scol, the steps of a print around it, the lists of classes, the
// pupil picker and the weekday names.

#include "platform/error.h"
#include "platform/msgbox.h"
#include "platform/report_control.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

// Empties c_scol and writes one header row in the language of langue at the
// call: ch1 to ch4 the school header, ch5 to ch15 "-", ch16 to ch20 empty.
// tab_entete is opened again on the fresh row, so its first row is the header.
platform::Status remplit_entete();

// The classes of the year in the order of Cycle then ordre: the names as the
// interface shows them (a_denom in Arabic, a blank and denom in French) and
// the numbers with their leading blank, index for index. retour is left at the
// number of listed classes with pupils, minus one.
struct ListeClasses {
    QStringList noms;
    QStringList numeros;
};
platform::Result<ListeClasses> lit_liste_classes(bool seulement_avec_eleves);

// Fills two lists of texts.
platform::Status charge_liste_classes(QStringList& noms, QStringList& numeros, bool seulement_avec_eleves);

// Fills two lists (list or combo boxes, or anything with clear and addItem).
template <class Noms, class Numeros>
platform::Status charge_liste_classes(Noms& noms, Numeros& numeros, bool seulement_avec_eleves)
{
    noms.clear();
    numeros.clear();
    platform::Result<ListeClasses> liste = lit_liste_classes(seulement_avec_eleves);
    if (!liste.ok())
        return liste.status();
    for (qsizetype i = 0; i < liste.value().noms.size(); ++i) {
        noms.addItem(liste.value().noms.at(i));
        numeros.addItem(liste.value().numeros.at(i));
    }
    return {};
}

// The pupil chosen in the picker Form24A of the current class, 0 when the
// user cancelled. The picker's opener leaves the picker's answer (its Tag) in
// texte2 before it returns.
qint32 choisit_eleve();

// noms_jours 1 to 7 = "Dim" to "Sam", each 10 characters.
void remplit_jours();

// One print, as every print routine runs it.
struct DemandeEtat {
    QString fichier;  // the report file, in the program folder ("FList1.RPT")

    // The routine's own message when the file is missing; nothing is written then.
    QString message_absent;
    int style_absent = platform::mb::Information;
    QString titre_absent = QStringLiteral("Velmora");

    int langue_entete = 0;  // 1 Arabic, -1 French; 0 the interface language

    // Fields of the header row written after the header (ch5 on; a print in
    // Arabic may rewrite ch1 to ch4).
    QList<std::pair<QString, QString>> champs;

    // Reports that list rows: Recap2 is emptied and gets these rows, in order.
    bool remplit_recap2 = false;
    QList<QList<std::pair<QString, QVariant>>> lignes_recap2;

    QString formule;  // selection formula
    platform::ReportDestination destination = platform::ReportDestination::Window;
    QString fichier_pdf;  // for the File destination
};

// Whether the report file lies in the program folder (case ignored).
bool existe_etat(const QString& fichier);

// Tests the report file, writes the header in the language asked (langue is
// put back), the routine's fields and Recap2's rows, then runs the report on
// the year file. Every failure has been told to the user when it returns.
platform::Status imprime_etat(const DemandeEtat& demande);
