#include "handoff/host_launcher.h"

#include <memory>

#include "handoff/messages.h"

namespace formsplit {
namespace {

// The host's install folder as recorded, or empty when it is not.
std::string ReadHostFolder(Registry& registry) {
  // The key closes when it goes out of scope, also when the read fails.
  const std::unique_ptr<RegistryKey> key = registry.OpenCurrentUserKey("Software\\Pelk6");
  return key ? key->ReadString("SetupPath") : std::string();
}

}  // namespace

int LaunchHost(const std::string& listPath, Console& console, Registry& registry,
               HostProcesses& processes) {
  const std::string folder = ReadHostFolder(registry);
  if (folder.empty()) return kHostNotFoundStatus;
  // The folder is recorded with its closing separator.
  const std::string executable = folder + "Pelk.Exe";
  if (!processes.Exists(executable)) return kHostNotFoundStatus;

  console.Clear();
  console.WriteLine("");
  console.WriteLine("");
  console.WriteLine(messages::kQuitHostToContinue);
  console.WriteLine("");
  const std::optional<std::uint32_t> exitCode = processes.RunAndWait(executable, listPath);
  console.Clear();
  // A host that never started left no exit code behind.
  return exitCode ? ExitStatusFromHostCode(*exitCode) : 0;
}

}  // namespace formsplit
