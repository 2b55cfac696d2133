// The console window that Explorer opens for a run closes as soon as the
// program ends, so a message the run ended with would be gone before anyone
// could read it. Started from Explorer, a run that ended without the host
// keeps the window open until a key is pressed.
#pragma once

#include <string_view>

#include "app/run_driver.h"
#include "platform/console.h"
#include "platform/explorer_start.h"

namespace formsplit {

// Once a run that Explorer started has ended as `end` says without the host
// having run, writes an empty line and the prompt and waits for a key. Once
// the host has run, the person has seen the outcome in the host itself; a
// request to end closes the window on purpose. The parent process is looked
// up only for the ends that call for it, so no other run pays for it.
void KeepWindowUntilRead(Ending end, ExplorerStart& start, Console& console);

}  // namespace formsplit
