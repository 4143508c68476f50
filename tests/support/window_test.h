#pragma once

// What a window test's source names, said once: the window probe, the modal
// window script, the message boxes and their answer codes, and the string
// literals (u"..."_s). For test sources only.

#include "platform/msgbox.h"
#include "support/modal_script.h"
#include "support/velmora_test.h"

using testsupport::MessageBoxes;
using testsupport::ModalScript;
using testsupport::WindowProbe;
namespace mb = platform::mb;
using namespace Qt::StringLiterals;
