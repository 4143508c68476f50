#pragma once

#include "platform/error.h"

#include <QString>

// Lays out a program folder: the files the program needs that are missing are
// written there. Report definitions are refreshed; databases and settings that
// exist are never touched, so the school's data survive every reinstall.
platform::Status dispose_dossier_programme(const QString& dossier);
