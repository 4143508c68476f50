#pragma once
#include "report/report_control.h"
