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

// Fills one list or combo box of the window kit, each entry carrying its
// class's Num as its key: the numbers' list beside the names is the kit's.
template <class Liste>
platform::Status charge_liste_classes(Liste& liste, bool seulement_avec_eleves)
{
    liste.clear();
    platform::Result<ListeClasses> lues = lit_liste_classes(seulement_avec_eleves);
    if (!lues.ok())
        return lues.status();
    for (qsizetype i = 0; i < lues.value().noms.size(); ++i)
        liste.addItem(lues.value().noms.at(i), lues.value().numeros.at(i).trimmed().toInt());
    return {};
}

// The pupil chosen in the picker Form24A of the current class, 0 when the
// user cancelled. The picker's opener leaves the picker's answer (its Tag) in
// texte2 before it returns.
qint32 choisit_eleve();

// noms_jours 1 to 7 = "Dim" to "Sam", each 10 characters.
void remplit_jours();
