// The hand-off to the host program once the batch is cut.
#pragma once

#include <string>

#include "handoff/host_process.h"
#include "handoff/registry.h"
#include "splitter/platform/console.h"

namespace formsplit {

// The exit status when the host's install folder is not recorded or the host
// is not there.
constexpr int kHostNotFoundStatus = 2;

// Finds the host through the registry value "SetupPath" of the key
// "Software\Pelk6", tells the user that the tool goes on once the host is
// quit, runs the host on the list file and waits for it. Gives the tool's exit
// status: the host's, 2 when the host can't be found, 0 when it would not
// start. A registry value that can't be read raises a RunError.
int LaunchHost(const std::string& listPath, Console& console, Registry& registry,
               HostProcesses& processes);

}  // namespace formsplit
