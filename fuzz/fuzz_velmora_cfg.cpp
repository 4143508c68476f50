// Velmora.cfg: the configuration records, the level-1 lock and the identity lines.
#include "support.h"

#include "frame/configuration.h"

VELMORA_FUZZ_FICHIER("Velmora.cfg", [] { (void)charge_configuration(); })
