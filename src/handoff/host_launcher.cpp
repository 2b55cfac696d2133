#include "handoff/host_launcher.h"

#include <memory>

#include "handoff/messages.h"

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

std::unique_ptr<HostTurn> TakeTurn(HostTurns& turns, Console& console) {
  if (std::unique_ptr<HostTurn> turn = turns.TryTake()) return turn;
  console.WriteLine(handoff::messages::kWaitingForAnotherImport);
  return turns.Take();
}

}  // namespace

HostRun LaunchHost(const std::string& listPath, Console& console, Registry& registry,
                   HostProcesses& processes, HostTurns& turns, HostWaitObserver& observer) {
  const std::string folder = ReadHostFolder(registry);
  if (folder.empty()) return {};
  // The folder is recorded with its closing separator.
  const std::string executable = folder + "Pelk.Exe";
  if (!processes.Exists(executable)) return {};

  const std::unique_ptr<HostTurn> turn = TakeTurn(turns, console);
  console.Clear();
  console.WriteLine("");
  console.WriteLine("");
  console.WriteLine(handoff::messages::kQuitHostToContinue);
  console.WriteLine("");
  const std::optional<std::uint32_t> exitCode =
      processes.RunAndWait(executable, listPath, observer);
  console.Clear();
  return {true, exitCode};
}

}  // namespace formsplit
