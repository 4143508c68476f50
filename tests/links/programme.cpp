#include "fees/windows/Sit_Soc.h"
#include "report/windows/report_preview.h"
#include "years/windows/Form2.h"
