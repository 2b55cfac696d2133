// The hand-off to the host program once the batch is split.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "platform/console.h"
#include "platform/host_process.h"
#include "platform/host_turn.h"
#include "platform/registry.h"

namespace formsplit {

// The host's install folder is not recorded, or the host is not there.
struct HostNotFound {
  std::string whyNotRun;  // the console line that said why, in code page 852
};

// The host was found but would not start.
struct HostNotStarted {
  std::string whyNotRun;  // the console line that said why, in code page 852
};

// The host ran and ended.
struct HostEnded {
  std::uint32_t exitCode;
};

// How the hand-off went.
using HostRun = std::variant<HostNotFound, HostNotStarted, HostEnded>;

// The host as looked for: its executable, or, when it is not there, the
// account of it.
struct FoundHost {
  std::string executable;  // empty when the host was not found
  HostNotFound notFound;   // then, the account of it

  bool Found() const { return !executable.empty(); }
};

// The hand-off's steps, which the run takes one by one, reading the requests
// to end before each. A wait that a request cuts short throws
// RunInterrupted (platform/cancel_signals.h); the run decides the rest.

// Finds the host through the registry value "SetupPath" of the key
// "Software\Pelk6". A host not found is told of on the console, with why. A
// registry value that can't be read raises a RunError.
FoundHost FindHost(Console& console, Registry& registry, HostProcesses& processes);

// Takes the user's turn at the host, saying so when it has to wait for
// another run's host to end.
std::unique_ptr<HostTurn> TakeTurn(HostTurns& turns, Console& console);

// Tells the user that the tool goes on once the host is quit, then runs the
// host on the list file and waits for it. The notice comes first, as its
// write may block (a terminal stopped with Ctrl+S): `watch` is asked just
// before the host starts, and a request to end recorded by then, while the
// notice was written say, keeps it from starting and throws RunInterrupted,
// with the notice left on the console. `heading`, unless empty, is a line the
// console shows again after each time it is cleared: the batch's name in a
// run of several. A host that would not start is told of on the console,
// with why.
HostRun RunHost(const std::string& executable, const std::string& listPath,
                std::string_view heading, Console& console, HostProcesses& processes,
                HostRunWatch& watch);

}  // namespace formsplit
