// What the end-to-end suite needs of a platform: how to run the built tool,
// record a host in the registry, and install the recording test host. One
// adapter per platform; the cases are the same for all.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/terminal_run.h"

namespace formsplit::e2e {

struct ToolOutcome {
  int status = -1;
  std::string console;        // the console's text: lines end in "\n", a clear is "<clear>"
  std::string terminalBytes;  // every byte that reached the terminal, as it came
  std::string report;         // standard output (the error report goes there)
  std::string standardError;
};

// Settings for the recording test host: see record_host.cpp.
struct HostBehaviour {
  std::string recordFile;  // native path
  int status = 0;
  int signal = 0;
  std::string commandLineFile;  // native path; a Windows host writes its raw command line there
  std::string waitFor;  // native path; the host records "waiting", then waits until it exists
  bool handlesRequests =
      false;  // while it waits, the host handles requests to end and records them
};

// A file that another program holds open for its own use, until the object
// goes.
class HeldFile {
 public:
  virtual ~HeldFile() = default;
};

class ToolRunner {
 public:
  virtual ~ToolRunner() = default;

  // The path by which the tool names a native path.
  virtual std::string ToolPath(const std::string& nativePath) const = 0;

  // Records "SetupPath" under the host's registry key; nullopt leaves the key
  // out altogether.
  virtual void SetSetupPath(const std::optional<std::string>& folder) = 0;
  // Makes the host's registry key, without "SetupPath" in it.
  virtual void SetKeyWithoutSetupPath() = 0;
  // Makes "SetupPath" present but not a string.
  virtual void SetSetupPathNotAString() = 0;
  // Makes "SetupPath" a pipe that no program writes to; false where the
  // platform's registry has no such thing.
  virtual bool SetSetupPathToPipe() = 0;

  // Puts the recording host into `folder` as "Pelk.Exe" and gives the
  // "SetupPath" value that names its folder.
  virtual std::string InstallTestHost(const std::string& folder) = 0;

  // Has another program of the tool's platform hold the file, as a user's
  // other program would (the file is made empty when it is missing); the
  // tool can't open it while it is held.
  virtual std::unique_ptr<HeldFile> HoldFile(const std::string& nativePath) = 0;

  virtual ToolOutcome Run(const std::vector<std::string>& arguments, const std::string& folder,
                          Output output, const HostBehaviour& host,
                          const Interruption& interruption) = 0;

  // Variables the tool's runs get in their environment besides the runner's
  // own.
  std::map<std::string, std::string> toolEnvironment;
  // Windows only: the tool is started as Explorer starts it, by the test
  // launcher explorer.exe, though in the console the test reads.
  bool startedFromExplorer = false;
};

// The adapters this build can run; each is skipped when its tool isn't built.
std::unique_ptr<ToolRunner> MakeRunner(const std::string& platform);

// The platform a case runs on names it: "native" or "windows", which the
// suite's labels select by.
inline std::string PlatformName(const ::testing::TestParamInfo<std::string>& platform) {
  return platform.param;
}

}  // namespace formsplit::e2e
