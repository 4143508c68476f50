#pragma once
#include "database/database.h"
