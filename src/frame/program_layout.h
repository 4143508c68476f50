#pragma once

#include "platform/error.h"

#include <QString>
#include <QStringList>

// Lays out a program folder: the files the program needs that are missing are
// written there. Report definitions are replaced only while they are still as
// shipped (their checksums are kept in Velmora.SUM): one the school changed
// stays, and is named in `gardes` the first time it is found changed.
// Databases and settings that exist are never touched, so the school's data
// survive every reinstall.
platform::Status dispose_dossier_programme(const QString& dossier, QStringList* gardes = nullptr);
