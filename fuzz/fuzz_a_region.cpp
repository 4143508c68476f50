// A_Region.TXT: the directorate.
#include "support.h"

#include "frame/configuration.h"

VELMORA_FUZZ_FICHIER("A_Region.TXT", [] { (void)lit_region(); })
