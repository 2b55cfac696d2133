// The hand-off to the host program once the batch is split.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/host_process.h"
#include "platform/host_turn.h"
#include "platform/registry.h"

namespace formsplit {

// How the hand-off went.
struct HostRun {
  // The host's install folder is recorded and the host is there.
  bool found = false;
  // The host's exit code once it ran; nothing when it was not found or would
  // not start.
  std::optional<std::uint32_t> exitCode;
  // When it did not run, the console line that said why, in code page 852.
  std::string whyNotRun;
};

// Finds the host through the registry value "SetupPath" of the key
// "Software\Pelk6", takes the user's turn at the host (saying so when it
// has to wait for another run's host to end), tells the user that the tool
// goes on once the host is quit, runs the host on the list file and waits
// for it, telling `observer` what it should hear while the host works, and
// lets the turn go. `heading`, unless empty, is a line the console shows
// again after each time it is cleared: the batch's name in a run of several.
// A host that does not run is told of on the console, with why. A registry
// value that can't be read raises a RunError; a request to end recorded
// before the host starts, RunInterrupted.
HostRun LaunchHost(const std::string& listPath, std::string_view heading, Console& console,
                   Registry& registry, HostProcesses& processes, HostTurns& turns,
                   HostWaitObserver& observer);

}  // namespace formsplit
