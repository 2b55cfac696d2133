// The native build: the registry is a folder tree under XDG_CONFIG_HOME, and
// the test host is the native recording program.
#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <string>

#include "e2e/file_lock.h"
#include "e2e/tool_runner.h"

namespace formsplit::e2e {
namespace {

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Files are held with the advisory lock the tool takes on every file it opens.
class LockedFile final : public HeldFile {
 public:
  explicit LockedFile(const std::string& path) : lock_(path) {}

 private:
  FileLock lock_;
};

class NativeRunner final : public ToolRunner {
 public:
  NativeRunner() : keyFolder_(config_ / "registry/HKEY_CURRENT_USER/Software/Pelk6") {}

  std::string ToolPath(const std::string& nativePath) const override { return nativePath; }

  void SetSetupPath(const std::optional<std::string>& folder) override {
    std::filesystem::remove_all(config_ / "registry");
    if (!folder) return;
    std::filesystem::create_directories(keyFolder_);
    WriteFile(keyFolder_ + "/SetupPath", *folder + "\n");
  }

  void SetKeyWithoutSetupPath() override {
    SetSetupPath(std::nullopt);
    std::filesystem::create_directories(keyFolder_);
  }

  void SetSetupPathNotAString() override {
    SetSetupPath(std::nullopt);
    std::filesystem::create_directories(keyFolder_ + "/SetupPath");
  }

  bool SetSetupPathToPipe() override {
    SetSetupPath(std::nullopt);
    std::filesystem::create_directories(keyFolder_);
    return ::mkfifo((keyFolder_ + "/SetupPath").c_str(), 0600) == 0;
  }

  std::string InstallTestHost(const std::string& folder) override {
    std::filesystem::copy_file(FORMSPLIT_TEST_HOST, folder + "/Pelk.Exe",
                               std::filesystem::copy_options::overwrite_existing);
    return folder + "/";
  }

  std::unique_ptr<HeldFile> HoldFile(const std::string& nativePath) override {
    return std::make_unique<LockedFile>(nativePath);
  }

  ToolOutcome Run(const std::vector<std::string>& arguments, const std::string& folder,
                  Output output, const HostBehaviour& host,
                  const Interruption& interruption) override {
    std::vector<std::string> command{FORMSPLIT_NATIVE_TOOL};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::map<std::string, std::string> environment{
        // The runs of one case share a registry and a turn at the host, and
        // only they.
        {"XDG_CONFIG_HOME", config_.Path()},
        {"FORMSPLIT_TEST_RECORD", host.recordFile},
        {"FORMSPLIT_TEST_STATUS", std::to_string(host.status)},
        {"FORMSPLIT_TEST_SIGNAL", host.signal != 0 ? std::to_string(host.signal) : ""},
        {"FORMSPLIT_TEST_WAIT_FOR", host.waitFor},
        {"FORMSPLIT_TEST_HANDLE_REQUESTS", host.handlesRequests ? "1" : ""},
    };
    // A case's own settings come before the runner's.
    for (const auto& [name, value] : toolEnvironment) environment[name] = value;
    const ProgramRun run = RunProgram(command, environment, folder, output, interruption);
    return {run.status, Normalized(run.terminal), run.terminal, run.standardOutput,
            run.standardError};
  }

 private:
  // The terminal turns each LF into CR LF; a clear is the home, erase-screen
  // and erase-scroll-back sequence; a line rewritten in place (CR and erase to
  // the end of the line) shows its last text.
  static std::string Normalized(const std::string& terminal) {
    const std::string lines = ReplaceAll(terminal, "\r\n", "\n");
    return ReplaceAll(std::regex_replace(lines, std::regex("[^\n]*\r\x1b\\[K"), ""),
                      "\x1b[H\x1b[2J\x1b[3J", "<clear>");
  }

  ScratchFolder config_;
  std::string keyFolder_;
};

}  // namespace

std::unique_ptr<ToolRunner> MakeNativeRunner() { return std::make_unique<NativeRunner>(); }

}  // namespace formsplit::e2e
