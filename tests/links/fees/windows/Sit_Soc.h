#pragma once
#include "fees/recus.h"
