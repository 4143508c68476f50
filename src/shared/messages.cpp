/*
 * Builds the French message texts: error lines in two forms, a count with its singular or plural
 * noun, and receipt numbers folded into runs.
 */
#include "shared/messages.h"

#include "platform/number_text.h"

#include <QStringList>

QString texte_erreur(const platform::Error& erreur)
{
    return QStringLiteral("Erreur N° ") + platform::Str(erreur.number) + QLatin1Char('\n') + erreur.description;
}

QString texte_erreur_archive(const platform::Error& erreur)
{
    return QStringLiteral("Erreur n° ") + platform::Str(erreur.number) + QLatin1Char('\r') + erreur.description;
}

QString pluriel(qint64 n, const char* un, const char* plusieurs)
{
    // Only n > 1 takes the plural, so both 0 and 1 take the singular: "0 élève".
    return QStringLiteral("%1 ").arg(n) + QString::fromUtf8(n > 1 ? plusieurs : un);
}

QString plages(const QList<qint64>& nombres)
{
    QStringList parts;
    for (qsizetype i = 0; i < nombres.size();) {
        qsizetype j = i;
        // The run grows while each next number is one more than the last. For example, 5, 11874,
        // 11875 gives "5, 11874 à 11875", and a repeated number such as 3, 3 ends the run: "3, 3".
        while (j + 1 < nombres.size() && nombres.at(j + 1) == nombres.at(j) + 1)
            ++j;
        parts.append(j == i ? QString::number(nombres.at(i))
                            : QStringLiteral("%1 à %2").arg(nombres.at(i)).arg(nombres.at(j)));
        i = j + 1;
    }
    if (parts.size() > 8)
        parts = parts.mid(0, 8) << QStringLiteral("…");
    return parts.join(QStringLiteral(", "));
}

QString numeros_recus(const QList<qint64>& nombres)
{
    // The singular is used only for exactly one number, so a single run of several numbers still
    // reads "reçus".
    return (nombres.size() == 1 ? QStringLiteral("reçu n° ") : QStringLiteral("reçus n° ")) + plages(nombres);
}
