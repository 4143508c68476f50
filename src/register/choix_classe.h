#pragma once

// The class picker's question before it opens a class's dossiers.

#include "platform/error.h"

// The pupils on the roll of the class, counted in EFFECTIF: a class whose
// Nombre is out of date may have none.
platform::Result<int> inscrits_de_classe(qint32 classe);
