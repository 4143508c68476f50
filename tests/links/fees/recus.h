#pragma once
#include "print/impression.h"
