#pragma once

// The services every class choice shares: the lists of classes, the pupil
// picker and the weekday names. (The report header and the print sequence,
// which write the year file, are their own: print/impression.h.)

#include "platform/error.h"

#include <QString>
#include <QStringList>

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
