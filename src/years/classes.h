#pragma once

// The classes of the open year: read one cycle with its counts, create,
// correct and delete a class, save the order of the cycles. Each write is one
// transaction; where the year's class count changes, the control database is
// attached so that INI.Nb_Classes moves with DIVISIONS or not at all.

#include "data/champs.h"
#include "platform/error.h"

#include <QList>
#include <QString>

#include <optional>

// The boxes of the class names hold what their fields hold.
constexpr int longueur_denom = champs::DIVISIONS::denom.largeur;
constexpr int longueur_long_denom = champs::DIVISIONS::long_denom.largeur;

struct ClasseLue {
    qint32 num = 0;
    QString denom;
    QString a_denom;
    std::optional<QString> long_denom;  // Null in files of older versions
    int cycle = 0;
    int nombre = 0;   // pupils on the roll, as the class keeps it
    int garcons = 0;  // boys on the roll, counted in EFFECTIF
};

// The classes of a cycle by ordre (equal ordre in the order they were made),
// with their boys on the roll.
platform::Result<QList<ClasseLue>> classes_du_cycle(int cycle);
// One class by its number; none when it is not there.
platform::Result<std::optional<ClasseLue>> lit_classe(qint32 num);

// Whether the class still has pupils on its roll: by its Nombre or by a pupil
// of EFFECTIF whose sortie is "-".
platform::Result<bool> classe_non_vide(qint32 num);

// A new class of `cycle` at place `ordre`, with Nombre 0 and a_denom = denom;
// INI.Nb_Classes of the newest year and nombre_classes become the number of
// classes. Names are trimmed; one still too long for its field is refused
// with its message (the window's boxes hold no more). Gives the new Num.
platform::Result<qint32> cree_classe(int cycle, const QString& denom, const QString& long_denom, int ordre);

// New names of a class (a_denom = denom); its cycle, place and counts stay.
platform::Status corrige_classe(qint32 num, const QString& denom, const QString& long_denom);

enum class Suppression { Faite, NonVide };
// Deletes a class that has no pupil on its roll, with INI.Nb_Classes and
// nombre_classes following. Pupils who left keep the class's number.
platform::Result<Suppression> supprime_division(qint32 num);

// ordre = 0, 1, 2 ... in the order of each list (one list a cycle); a number
// whose class is gone is passed over. All lists in one transaction.
platform::Status ecrit_ordres_classes(const QList<QList<qint32>>& cycles);
