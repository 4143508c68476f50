/*
 * Implements the open year's pupil source, plus the helpers that turn a source's rows into grid
 * cells. SourceAnnee::classes turns the shared class list's parallel numeros and noms into
 * ClasseSource pairs. eleves reads only pupils whose sortie is '-', those still on the roll.
 * cellules_eleve picks Arabic or Latin names and formats the registration number through
 * texte_numero and sur_une_ligne.
 */
#include "movements/source_eleves.h"

#include "platform/number_text.h"
#include "shared/etat.h"
#include "shared/listes.h"

using platform::Result;

Result<std::vector<ClasseSource>> SourceAnnee::classes()
{
    Result<ListeClasses> liste = lit_liste_classes(seulement_avec_eleves_);
    if (!liste.ok())
        return liste.error();
    std::vector<ClasseSource> classes;
    classes.reserve(size_t(liste.value().noms.size()));
    // numeros and noms are parallel: entry i of numeros is the key, as text read by Val, of the
    // class named by entry i of noms.
    for (qsizetype i = 0; i < liste.value().noms.size(); ++i)
        classes.push_back({qint32(platform::Val(liste.value().numeros.at(i))), liste.value().noms.at(i)});
    return classes;
}

Result<std::vector<EleveSource>> SourceAnnee::eleves(qint32 classe)
{
    // Num settles pupils of equal matricule, so the order never changes from one load to the next.
    Result<platform::Recordset> r =
        etat().base_annee.openQuery(QStringLiteral("SELECT Num, nom, prenom, a_Nom, a_Prenom, insc FROM EFFECTIF "
                                                   "WHERE classe = ? AND sortie = '-' ORDER BY matricule, Num"),
                                    {classe});
    if (!r.ok())
        return r.error();
    std::vector<EleveSource> eleves;
    eleves.reserve(size_t(r.value().recordCount()));
    for (platform::Recordset& q = r.value(); !q.eof(); q.moveNext())
        eleves.push_back({qint32(q.value(0).toLongLong()), q.value(1).toString(), q.value(2).toString(),
                          q.value(3).toString(), q.value(4).toString(), q.value(5)});
    return eleves;
}

QString texte_numero(const QVariant& v)
{
    if (v.isNull())
        return {};
    // Integers of any width go through toLongLong and Str. A Double keeps Str's double form. A
    // text, or any other type, falls back to toString as stored.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return platform::Str(v.toLongLong());
    case QMetaType::Double:
        return platform::Str(v.toDouble());
    default:
        return v.toString();
    }
}

QString sur_une_ligne(QString nom)
{
    for (QChar& c : nom) {
        // Each control character becomes one blank rather than being removed, so words split over
        // two lines stay apart; trimmed then drops blanks only at the ends.
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return nom.trimmed();
}

CellulesEleve cellules_eleve(const EleveSource& e, bool interface_arabe)
{
    // For example, a nom of " X " trims to one letter, so that pupil shows his Arabic names even
    // in the French interface.
    const bool arabe = interface_arabe || e.nom.trimmed().size() < 2;
    return {sur_une_ligne(arabe ? e.a_Prenom : e.prenom), sur_une_ligne(arabe ? e.a_Nom : e.nom),
            texte_numero(e.insc)};
}
