#include "handoff/host_launcher.h"

#include <memory>
#include <string>
#include <utility>

#include "handoff/messages.h"
#include "platform/cp852.h"
#include "platform/file_system.h"

namespace formsplit {
namespace {

constexpr char kHostKey[] = "Software\\Pelk6";

// The host's install folder as recorded, or empty when it is not. A value
// that can't be read names, as it travels up, the key it is in.
std::string ReadHostFolder(Registry& registry) {
  // The key closes when it goes out of scope, also when the read fails.
  const std::unique_ptr<RegistryKey> key = registry.OpenCurrentUserKey(kHostKey);
  if (!key) return {};
  try {
    return key->ReadString("SetupPath");
  } catch (RunError& error) {
    error.Context().registryKey = std::string("HKEY_CURRENT_USER\\") + kHostKey;
    throw;
  }
}

// Clears the console; the heading, if any, stays on it.
void ClearBelow(std::string_view heading, Console& console) {
  console.Clear();
  if (!heading.empty()) console.WriteLine(heading);
}

// Tells the console why the host did not run, and gives the run's account of it.
template <typename NotRun>
NotRun SayWhy(std::string_view whyNotRun, Console& console) {
  console.WriteLine(whyNotRun);
  return {std::string(whyNotRun)};
}

using NotRunText = handoff::messages::not_run::Values;

NotRunText SaidOf(const std::string& executable) {
  NotRunText said;
  said.executable = Cp852FromUtf8(executable);
  return said;
}

}  // namespace

FoundHost FindHost(Console& console, Registry& registry, HostProcesses& processes) {
  using namespace handoff::messages;
  const std::string folder = ReadHostFolder(registry);
  if (folder.empty()) return {{}, SayWhy<HostNotFound>(not_run::kNotRecorded, console)};
  // Installers record the folder with its closing separator or without.
  std::string executable = PathInFolder(folder, "Pelk.Exe");
  if (!processes.Exists(executable)) {
    return {{}, SayWhy<HostNotFound>(not_run::kNotInFolder.Fill(SaidOf(executable)), console)};
  }
  return {std::move(executable), {}};
}

std::unique_ptr<HostTurn> TakeTurn(HostTurns& turns, Console& console) {
  if (std::unique_ptr<HostTurn> turn = turns.TryTake()) return turn;
  console.WriteLine(handoff::messages::kWaitingForAnotherImport);
  return turns.Take();
}

HostRun RunHost(const std::string& executable, const std::string& listPath,
                std::string_view heading, Console& console, HostProcesses& processes,
                HostRunWatch& watch) {
  using namespace handoff::messages;
  ClearBelow(heading, console);
  console.WriteLine("");
  console.WriteLine("");
  console.WriteLine(kQuitHostToContinue);
  console.WriteLine("");
  const HostOutcome outcome = processes.RunAndWait(executable, listPath, watch);
  ClearBelow(heading, console);
  if (!outcome.exitCode) {
    NotRunText said = SaidOf(executable);
    said.code = std::to_string(outcome.startFailure.code);
    said.text = Cp852FromUtf8(outcome.startFailure.text);
    return SayWhy<HostNotStarted>(not_run::kWouldNotStart.Fill(said), console);
  }
  return HostEnded{*outcome.exitCode};
}

}  // namespace formsplit
