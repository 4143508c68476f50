/*
 * Reads the year's classes from DIVISIONS into two parallel lists, one of names and one of
 * numbers, and asks the picker window for a pupil. It also fills the weekday names.
 * lit_liste_classes is the only reader of the table; charge_liste_classes and the template in the
 * header copy its result. Everything goes through the shared state etat(): langue chooses the name
 * column, retour receives the pupil count, and texte2 carries the picker's answer.
 */
#include "shared/listes.h"

#include "platform/number_text.h"
#include "platform/window_registry.h"
#include "shared/etat.h"

#include <limits>

using platform::Result;
using platform::Status;

Result<ListeClasses> lit_liste_classes(bool seulement_avec_eleves)
{
    EtatPartage& e = etat();
    // Starting at -1 leaves retour at the count of classes with pupils minus one, so three such
    // classes leave 2. A failed query returns with retour still at -1.
    e.retour = -1;
    // Num only settles classes of equal Cycle and ordre, so the order never
    // changes from one opening to the next.
    const QString sql = seulement_avec_eleves ? QStringLiteral(
                                                    "select denom, a_denom, num, ordre, nombre from DIVISIONS "
                                                    "where nombre > ? order by cycle, ordre, num")
                                              : QStringLiteral(
                                                    "select denom, a_denom, num, ordre, nombre from DIVISIONS "
                                                    "order by cycle, ordre, num");
    // The bound 0 fills "nombre > ?", which keeps only classes with at least one pupil. The
    // unfiltered query takes no parameter.
    Result<platform::Recordset> r =
        e.base_annee.openQuery(sql, seulement_avec_eleves ? QVariantList{0} : QVariantList{});
    if (!r.ok())
        return r.error();
    ListeClasses liste;
    platform::Recordset& q = r.value();
    for (q.moveFirst(); !q.eof(); q.moveNext()) {
        liste.numeros.append(platform::Str(q.value(QStringLiteral("num")).toLongLong()));
        if (e.langue == 1)
            liste.noms.append(q.value(QStringLiteral("a_denom")).toString());
        else
            liste.noms.append(QLatin1Char(' ') + q.value(QStringLiteral("denom")).toString());
        // The count ignores the filter, so an unfiltered listing still counts only the classes
        // that have pupils.
        if (q.value(QStringLiteral("nombre")).toLongLong() > 0)
            ++e.retour;
    }
    return liste;
}

Status charge_liste_classes(QStringList& noms, QStringList& numeros, bool seulement_avec_eleves)
{
    // The lists are cleared before the read, so a failed read leaves them empty rather than
    // holding an earlier listing.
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
    // Clearing texte2 first keeps an earlier answer from being taken as this picker's answer.
    e.texte2.clear();
    platform::showWindow(QStringLiteral("Form24A"));
    const double n = platform::Val(e.texte2);
    // An answer that is negative or beyond the qint32 range comes back as 0, the cancel value,
    // instead of overflowing the cast. For example, 3000000000 gives 0.
    if (n < 0 || n > std::numeric_limits<qint32>::max())
        return 0;
    return qint32(n);
}

void remplit_jours()
{
    static const char* const jours[] = {"Dim", "Lun", "Mar", "Mer", "Jeu", "Ven", "Sam"};
    // The i + 1 puts "Dim" at index 1 and "Sam" at 7, and leaves index 0 untouched.
    for (int i = 0; i < 7; ++i)
        etat().noms_jours[i + 1] = texte_fixe(QString::fromLatin1(jours[i]), 10);
}
