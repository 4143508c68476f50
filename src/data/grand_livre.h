#pragma once

// The one ledger of the year's running totals. A pupil's total_versem and
// total_avance, a class's total_versem and total_avance and its Nombre change
// only here: the writers of payments and pupils call it, the closing resets
// through it, the opening recounts and the repair recomputes through it.
//
// Every operation works on the database it is given, inside the caller's
// transaction when there is one (each is itself atomic), in whole hundredths.
// A class total is the sum of its pupils' totals, struck-off pupils included;
// Nombre counts the class's pupils on the roll (sortie "-").

#include "database/database.h"
#include "platform/money.h"

#include <QString>
#include <QStringList>

#include <vector>

// Fee payments (Frais_Scol, total_versem) or advances towards the next year
// (F_Avances, total_avance): one shape, one logic.
enum class Sorte { Frais, Avance };
QString table_versements(Sorte sorte);
QString champ_total(Sorte sorte);

// A payment or an advance of `eleve` added (d = its amount), corrected (d =
// new amount - old) or deleted (d = - its amount): the pupil's total and his
// class's total move by d. A pupil not on file is refused; a class that no
// longer exists has no total to move.
platform::Status reporte(platform::Database& base, Sorte sorte, qint32 eleve, platform::Money d);

// The pupil's row as just stored (inscribed, imported, moved into a class, back
// on the roll): his class counts him in Nombre when he is on the roll, and his
// totals in its totals.
platform::Status compte_eleve(platform::Database& base, qint32 eleve);
// `n` new pupils on the roll of `classe`, just stored with totals of 0 (an
// inscription, an import): the class counts them in Nombre, once for all of
// them, and its totals stay. A class not on file is refused.
platform::Status compte_nouveaux(platform::Database& base, qint32 classe, int n);
// The pupil's row as it stands before it is deleted, moved out of its class or
// struck off: his class stops counting him. Nombre never goes below 0.
platform::Status decompte_eleve(platform::Database& base, qint32 eleve);

// The closing's new year: the payments and advances emptied, every pupil's and
// every class's totals 0 (Nombre stays).
platform::Status remet_totaux_a_zero(platform::Database& base);

// The upkeep, which writes only what differs from the rows: Nombre of every
// class from its pupils on the roll; every class's totals from its pupils;
// every pupil's totals from his payments and advances. recalcule_tout runs the
// three, pupils first (the repair).
platform::Status recompte_nombres(platform::Database& base);
platform::Status recalcule_classes(platform::Database& base);
platform::Status recalcule_eleves(platform::Database& base);
platform::Status recalcule_tout(platform::Database& base);

// The running totals this ledger keeps in `table` (EFFECTIF, DIVISIONS; none
// elsewhere): figures made from other rows, which a comparison of two copies
// of a year leaves out, since they follow the rows they are made from.
QStringList totaux_courants(const QString& table);

// One total that differs from the sum of its rows.
struct Ecart {
    enum class Regle {
        VersementsEleve,   // a pupil's total_versem against his Frais_Scol rows
        AvancesEleve,      // a pupil's total_avance against his F_Avances rows
        VersementsClasse,  // a class's total_versem against its pupils'
        AvancesClasse,     // a class's total_avance against its pupils'
        Nombre,            // a class's Nombre against its pupils on the roll
    };
    Regle regle;
    qint64 num = 0;   // the pupil's or the class's Num
    QString stocke;   // as stored
    QString attendu;  // the sum of the rows

    // In words: the rule, the row, the value and the sum.
    QString texte() const;
};

// Every total that is not the sum of its rows, pupils first then classes, each
// in Num order; empty when the year is consistent. The reliability harness,
// the repair and the tests use this one check.
platform::Result<std::vector<Ecart>> verifie_totaux(platform::Database& base);
