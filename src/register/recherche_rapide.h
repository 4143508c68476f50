#pragma once

// The quick search: pupils of the open year found by the beginning of their
// surname and first name and by their birth date, as the search window's grid
// shows them.

#include "database/database.h"
#include "platform/error.h"

#include <QString>
#include <QStringList>

#include <vector>

struct CriteresRecherche {
    QString nom, prenom, naiss;  // trimmed; empty when not given

    bool vides() const { return nom.isEmpty() && prenom.isEmpty() && naiss.isEmpty(); }
};

// The three boxes' texts trimmed.
CriteresRecherche criteres_tapes(const QString& nom, const QString& prenom, const QString& naiss);

// One pupil found: the cells of his grid row and what the dossier windows are
// handed.
struct EleveTrouve {
    QStringList cellules;  // N°, Nom, Prénom, Né(e) le, A, Classe, Règlem., Avances, Radié le
    qint32 num = 0;
    qint32 classe = 0;  // -1 for a pupil who left
};

// The pupils of `base` that answer the criteria, by surname and first name.
platform::Result<std::vector<EleveTrouve>> cherche_eleves(platform::Database& base, const CriteresRecherche& c);
