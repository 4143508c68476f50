// Dir_Data.TXT: the receipt signature block, read with the configuration.
#include "support.h"

#include "frame/configuration.h"

VELMORA_FUZZ_FICHIER("Dir_Data.TXT", [] { (void)charge_configuration(); })
