#pragma once

#include "frame/identite_ecole.h"
#include "platform/error.h"

#include <QString>
#include <QStringList>

#include <optional>

// Lays out a program folder: the files the program needs that are missing are
// written there. Report definitions are replaced only while they are still as
// shipped (their checksums are kept in Velmora.SUM): one the school changed
// stays, and is named in `gardes` the first time it is found changed.
// Databases and settings that exist are never touched, so the school's data
// survive every reinstall.
platform::Status dispose_dossier_programme(const QString& dossier, QStringList* gardes = nullptr);

// What became of the school's identity at an install.
enum class IssueIdentite {
    Aucune,        // none given, Velmora.cfg was there: untouched
    Exemple,       // none given, a new Velmora.cfg holds the sample lines
    Ecrite,        // the identity given is now in Velmora.cfg
    DejaInscrite,  // Velmora.cfg held it already
    Gardee,        // Velmora.cfg holds another identity of the school, kept
};

struct Disposition {
    // The school's identity given to the install, or the file that holds it
    // (lit_fichier_identite), read and checked before anything is laid out,
    // so that a wrong one leaves the folder as it was. It goes into a new
    // Velmora.cfg, or into one whose identity records are still as shipped;
    // one that holds the school's own lines keeps them, unless
    // `remplace_identite`. The passwords and the other records stay.
    QString fichier_identite;
    std::optional<IdentiteEcole> identite;
    bool remplace_identite = false;

    // Given back: the report files kept (as above), what became of the
    // identity, and whether the install should say it: a kept identity is
    // said once for each identity given, as kept report files are.
    QStringList gardes;
    IssueIdentite issue = IssueIdentite::Aucune;
    bool a_dire = false;
};
platform::Status dispose_dossier_programme(const QString& dossier, Disposition& disposition);
