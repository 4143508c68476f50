#pragma once

#include "platform/error.h"

#include <QString>

// "Erreur N° ", the number with its leading blank, a line feed and the description.
QString texte_erreur(const platform::Error& erreur);
// The archive window's form: "Erreur n° ", the number, a carriage return and the description.
QString texte_erreur_archive(const platform::Error& erreur);
