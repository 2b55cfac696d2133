// The Windows build, formsplit.exe, run under Wine from the build folder that
// FORMSPLIT_WINDOWS_BUILD names: paths are on Wine's drive Z:, the registry
// is Wine's own, set with its reg command, and the host is the mingw-built
// recording program. Every run of a test shares the build's Wine prefix, so
// the tests that use it take turns.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>

#include "e2e/tool_runner.h"

namespace formsplit::e2e {
namespace {

constexpr char kKey[] = "HKCU\\Software\\Pelk6";

std::string Variable(const char* name, const std::string& otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : otherwise;
}

// Wine's console draws on the terminal with escape sequences of its own and
// writes no trailing blanks. A clear shows as a redraw of the window with
// every row erased, once for the characters and once for the colours.
std::string ConsoleText(std::string terminal) {
  terminal = std::regex_replace(terminal, std::regex("\x1b\\[\\?25[hl]"), "");
  const std::regex blankWindow(
      "(\x1b\\[H)?(\x1b\\[K\r\r\n)+\x1b\\[K(\x1b\\[H|\x1b\\[[0-9]+;[0-9]+H)");
  terminal = std::regex_replace(terminal, blankWindow, "<clear>");
  terminal = std::regex_replace(terminal, std::regex("(<clear>)+"), "<clear>");
  terminal = std::regex_replace(terminal, std::regex("\x1b\\[[0-9;]*[A-Za-z]"), "");
  return std::regex_replace(terminal, std::regex("\r+\n"), "\n");
}

std::string WithoutEscapes(const std::string& terminal) {
  return std::regex_replace(terminal, std::regex("\x1b\\[[0-9;?]*[A-Za-z]"), "");
}

// Locks a file for as long as it lives.
class FileLock {
 public:
  explicit FileLock(const std::string& path)
      : descriptor_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    if (descriptor_ < 0 || ::flock(descriptor_, LOCK_EX) != 0) {
      throw std::runtime_error("can't lock " + path);
    }
  }
  ~FileLock() { ::close(descriptor_); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int descriptor_;
};

// The recording host left running with the file open, as a host started on
// an earlier run's list may be: it says when it holds the file, and lets go
// once told to.
class HostHolding final : public HeldFile {
 public:
  HostHolding(const std::string& wine, const std::string& host, const std::string& file,
              std::map<std::string, std::string> environment,
              const std::function<std::string(const std::string&)>& toolPath)
      : holding_(signals_ / "holding"), release_(signals_ / "release") {
    environment["FORMSPLIT_TEST_HOLD"] = toolPath(file);
    environment["FORMSPLIT_TEST_HOLDING"] = toolPath(holding_);
    environment["FORMSPLIT_TEST_RELEASE"] = toolPath(release_);
    child_ = ::fork();
    if (child_ < 0) throw std::runtime_error("fork");
    if (child_ == 0) {
      const int nowhere = ::open("/dev/null", O_RDWR);
      for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        ::dup2(nowhere, descriptor);
      }
      for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
      ::execl(wine.c_str(), wine.c_str(), host.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    WaitUntilHeld();
  }
  ~HostHolding() override {
    WriteFile(release_, "");
    int status = 0;
    ::waitpid(child_, &status, 0);
  }
  HostHolding(const HostHolding&) = delete;
  HostHolding& operator=(const HostHolding&) = delete;

 private:
  void WaitUntilHeld() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!FileExists(holding_)) {
      int status = 0;
      if (::waitpid(child_, &status, WNOHANG) == child_) {
        throw std::runtime_error("the holding host ended early");
      }
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, &status, 0);
        throw std::runtime_error("the holding host never held the file");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  ScratchFolder signals_;
  std::string holding_;
  std::string release_;
  pid_t child_ = -1;
};

class WineRunner final : public ToolRunner {
 public:
  explicit WineRunner(const std::string& build)
      : build_(build),
        prefix_(build + "/wineprefix"),
        wine_(Variable("FORMSPLIT_WINE", "/usr/lib/wine/wine64")),
        turn_(prefix_ + "/formsplit-e2e.lock") {}
  // The prefix is shared with the Windows unit tests, which leave a host's
  // key alone.
  ~WineRunner() override { Reg({"delete", kKey, "/f"}); }

  WineRunner(const WineRunner&) = delete;
  WineRunner& operator=(const WineRunner&) = delete;

  std::string ToolPath(const std::string& nativePath) const override {
    std::string path = "Z:" + nativePath;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
  }

  void SetSetupPath(const std::optional<std::string>& folder) override {
    Reg({"delete", kKey, "/f"});
    if (folder) RegOrThrow({"add", kKey, "/v", "SetupPath", "/t", "REG_SZ", "/d", *folder, "/f"});
  }

  void SetSetupPathNotAString() override {
    Reg({"delete", kKey, "/f"});
    RegOrThrow({"add", kKey, "/v", "SetupPath", "/t", "REG_DWORD", "/d", "1", "/f"});
  }

  std::string InstallTestHost(const std::string& folder) override {
    std::filesystem::copy_file(build_ + "/tests/windows/record_host.exe", folder + "/Pelk.Exe",
                               std::filesystem::copy_options::overwrite_existing);
    return ToolPath(folder) + "\\";
  }

  std::unique_ptr<HeldFile> Hold(const std::string& nativePath) override {
    return std::make_unique<HostHolding>(
        wine_, build_ + "/tests/windows/record_host.exe", nativePath, WineEnvironment(),
        [this](const std::string& path) { return ToolPath(path); });
  }

  // A Windows program can't be ended by a signal; host.signal is not used.
  ToolRun Run(const std::vector<std::string>& arguments, const std::string& folder, Output output,
              const HostBehaviour& host) override {
    std::vector<std::string> command{wine_, build_ + "/formsplit.exe"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::map<std::string, std::string> environment = WineEnvironment();
    environment["FORMSPLIT_TEST_RECORD"] = ToolPath(host.recordFile);
    environment["FORMSPLIT_TEST_STATUS"] = std::to_string(host.status);
    if (!host.commandLineFile.empty()) {
      environment["FORMSPLIT_TEST_COMMAND_LINE"] = ToolPath(host.commandLineFile);
    }
    const ProgramRun run = RunProgram(command, environment, folder, output);
    // Standard error is in text mode: its line ends are CR LF.
    return {run.status, ConsoleText(run.terminal), WithoutEscapes(run.terminal), run.standardOutput,
            std::regex_replace(run.standardError, std::regex("\r\n"), "\n")};
  }

 private:
  std::map<std::string, std::string> WineEnvironment() const {
    return {{"WINEPREFIX", prefix_}, {"WINEDEBUG", "-all"}};
  }

  int Reg(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{wine_, "reg"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunProgram(command, WineEnvironment(), build_, Output::kNoTerminal).status;
  }

  void RegOrThrow(const std::vector<std::string>& arguments) {
    if (Reg(arguments) != 0) throw std::runtime_error("wine reg " + arguments.front() + " failed");
  }

  std::string build_;
  std::string prefix_;
  std::string wine_;
  FileLock turn_;
};

}  // namespace

// Nothing when no Windows build is named or it holds no formsplit.exe.
std::unique_ptr<ToolRunner> MakeWineRunner() {
  const std::string build = Variable("FORMSPLIT_WINDOWS_BUILD", "");
  if (build.empty() || !std::filesystem::exists(build + "/formsplit.exe")) return nullptr;
  return std::make_unique<WineRunner>(build);
}

}  // namespace formsplit::e2e
