#pragma once
#include "platform/error.h"
