#pragma once

// The school years that INI lists, read from the control database for the
// windows that show them (the choice of an earlier year, the quick search).

#include "platform/error.h"

#include <QString>

#include <vector>

struct AnneeListee {
    int annee = 0;
    int nb_classes = 0;
    QString libelle;  // "2023 /  2024"
};

// The year as the lists show it: the year, " / ", the next year with its
// leading blank.
QString libelle_annee_liste(int annee);

// Every INI row, oldest first, with its label. The control database is opened
// in espace for the reading only.
platform::Result<std::vector<AnneeListee>> annees_listees();

// The last INI year minus the first: the closings made since the initial
// year (0 with the initial year alone, or none).
platform::Result<int> nombre_annees_cloturees();
