// The hand-off to the host program once the batch is split.
#pragma once

#include <cstdint>
#include <memory>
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

// The host as looked for: its executable, or, when it is not there, how the
// hand-off ended.
struct FoundHost {
  std::string executable;  // empty when the host was not found
  HostRun notFound;        // then, the account of it

  bool Found() const { return !executable.empty(); }
};

// The hand-off's steps, which the run takes one by one, reading the requests
// to end before each: none of them refuses for a request on its own.

// Finds the host through the registry value "SetupPath" of the key
// "Software\Pelk6". A host not found is told of on the console, with why. A
// registry value that can't be read raises a RunError.
FoundHost FindHost(Console& console, Registry& registry, HostProcesses& processes);

// Takes the user's turn at the host, saying so when it has to wait for
// another run's host to end. Nothing when a request to end cut the wait
// short.
std::unique_ptr<HostTurn> TakeTurn(HostTurns& turns, Console& console);

// Tells the user that the tool goes on once the host is quit, runs the host
// on the list file and waits for it, telling `observer` what it should hear
// while the host works. `heading`, unless empty, is a line the console shows
// again after each time it is cleared: the batch's name in a run of several.
// A host that would not start is told of on the console, with why.
HostRun RunHost(const std::string& executable, const std::string& listPath,
                std::string_view heading, Console& console, HostProcesses& processes,
                HostWaitObserver& observer);

}  // namespace formsplit
