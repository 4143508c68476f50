#pragma once

// The school's identity lines, in French and Arabic, that the print tests
// find again in the report headers.

#include "shared/etat.h"

#include <QString>

inline void identite_ecole()
{
    using namespace Qt::StringLiterals;
    EtatPartage& e = etat();
    e.region = u"Centre"_s;
    e.nom_ecole = u"École Les Oliviers"_s;
    e.nom_ecole2 = u"Rue des Écoles"_s;
    e.region_ar = u"الوسط"_s;
    e.nom_ecole_ar = u"مدرسة الزيتون"_s;
    e.nom_ecole2_ar = u"شارع المدارس"_s;
}
