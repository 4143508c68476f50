#pragma once
#include "years/classes.h"
