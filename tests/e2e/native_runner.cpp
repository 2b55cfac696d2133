// The native build: the registry is a folder tree under XDG_CONFIG_HOME, and
// the test host is the native recording program.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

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

// An advisory lock, as every native program takes its files.
class Lock final : public HeldFile {
 public:
  explicit Lock(const std::string& path)
      : descriptor_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    if (descriptor_ < 0 || ::flock(descriptor_, LOCK_EX) != 0) {
      throw std::runtime_error("can't lock " + path);
    }
  }
  ~Lock() override { ::close(descriptor_); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  int descriptor_;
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

  void SetSetupPathNotAString() override {
    SetSetupPath(std::nullopt);
    std::filesystem::create_directories(keyFolder_ + "/SetupPath");
  }

  std::string InstallTestHost(const std::string& folder) override {
    std::filesystem::copy_file(FORMSPLIT_TEST_HOST, folder + "/Pelk.Exe",
                               std::filesystem::copy_options::overwrite_existing);
    return folder + "/";
  }

  std::unique_ptr<HeldFile> Hold(const std::string& nativePath) override {
    return std::make_unique<Lock>(nativePath);
  }

  ToolRun Run(const std::vector<std::string>& arguments, const std::string& folder, Output output,
              const HostBehaviour& host) override {
    std::vector<std::string> command{FORMSPLIT_NATIVE_TOOL};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const std::map<std::string, std::string> environment{
        {"XDG_CONFIG_HOME", config_.Path()},
        {"FORMSPLIT_TEST_RECORD", host.recordFile},
        {"FORMSPLIT_TEST_STATUS", std::to_string(host.status)},
        {"FORMSPLIT_TEST_SIGNAL", host.signal != 0 ? std::to_string(host.signal) : ""},
    };
    const ProgramRun run = RunProgram(command, environment, folder, output);
    return {run.status, Normalized(run.terminal), run.terminal, run.standardOutput,
            run.standardError};
  }

 private:
  // The terminal turns each LF into CR LF; a clear is the home, erase-screen
  // and erase-scroll-back sequence.
  static std::string Normalized(const std::string& terminal) {
    return ReplaceAll(ReplaceAll(terminal, "\r\n", "\n"), "\x1b[H\x1b[2J\x1b[3J", "<clear>");
  }

  ScratchFolder config_;
  std::string keyFolder_;
};

}  // namespace

std::unique_ptr<ToolRunner> MakeNativeRunner() { return std::make_unique<NativeRunner>(); }

}  // namespace formsplit::e2e
