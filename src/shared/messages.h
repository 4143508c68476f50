#pragma once

#include "platform/error.h"

#include <QList>
#include <QString>

// "Erreur N° ", the number with its leading blank, a line feed and the description.
QString texte_erreur(const platform::Error& erreur);
// The archive window's form: "Erreur n° ", the number, a carriage return and the description.
QString texte_erreur_archive(const platform::Error& erreur);

// A count and its noun: "1 élève", "66 élèves" (`un` and `plusieurs` in UTF-8).
QString pluriel(qint64 n, const char* un, const char* plusieurs);
// Numbers in ascending order as runs: "5, 11874 à 11978" (eight runs at most, then "…").
QString plages(const QList<qint64>& nombres);
// Receipt numbers as the messages name them: "reçu n° 39", "reçus n° 5, 11874 à 11978".
QString numeros_recus(const QList<qint64>& nombres);
