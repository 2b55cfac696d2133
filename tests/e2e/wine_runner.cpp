// The Windows build, formsplit.exe, run under Wine from the build folder that
// FORMSPLIT_WINDOWS_BUILD names: paths are on Wine's drive Z:, the registry
// is Wine's own, set with its reg command, and the host is the mingw-built
// recording program. Every run of a test shares the build's Wine prefix, so
// the tests that use it take turns.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <regex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "e2e/file_lock.h"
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
// every row erased, once for the characters and once for the colours; a row
// rewritten in place as a return to its start, the new text and an erase to
// the end of the row, so it shows its last text.
std::string ConsoleText(std::string terminal) {
  terminal = std::regex_replace(terminal, std::regex("\x1b\\[\\?25[hl]"), "");
  const std::regex blankWindow(
      "(\x1b\\[H)?(\x1b\\[K\r\r\n)+\x1b\\[K(\x1b\\[H|\x1b\\[[0-9]+;[0-9]+H)");
  terminal = std::regex_replace(terminal, blankWindow, "<clear>");
  terminal = std::regex_replace(terminal, std::regex("(<clear>)+"), "<clear>");
  terminal = std::regex_replace(terminal, std::regex("\x1b\\[[0-9;]*[A-Za-z]"), "");
  terminal = std::regex_replace(terminal, std::regex("\r+\n"), "\n");
  return std::regex_replace(terminal, std::regex("[^\n]*\r"), "");
}

std::string WithoutEscapes(const std::string& terminal) {
  return std::regex_replace(terminal, std::regex("\x1b\\[[0-9;?]*[A-Za-z]"), "");
}

// A file held by the Windows helper hold_file.exe, which opens it with no
// sharing and keeps it until its standard input closes.
class HeldByWindowsProgram final : public HeldFile {
 public:
  HeldByWindowsProgram(const std::vector<std::string>& command,
                       const std::map<std::string, std::string>& environment)
      : program_(command, environment) {
    const std::string said = program_.ReadLine();
    if (said != "held") throw std::runtime_error("hold_file.exe did not hold the file: " + said);
  }

 private:
  BackgroundProgram program_;
};

// The names in a folder, each with its size and the time it was last written.
using FolderState =
    std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>>;

FolderState StateOf(const std::string& folder) {
  FolderState state;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::error_code noSize;
    state[entry.path().filename()] = {entry.file_size(noSize), entry.last_write_time()};
  }
  return state;
}

// Wine's loader has been seen, once in a long while and under load, to fail
// a start outright: a failing status, and not a byte written. formsplit.exe
// may end that way too, when it finds no host, but only after it has cut the
// batch in its folder; a request to end may cut it short before it writes,
// but is sent only once the file that calls for it exists. A failing run
// that wrote nothing, left its folder as it was and was sent no request
// never reached the tool.
bool WineFailedTheStart(const ProgramRun& run, const Interruption& interruption,
                        bool folderAsItWas) {
  const bool requestSent = !interruption.when.empty() && FileExists(interruption.when);
  return run.status != 0 && !requestSent && run.terminal.empty() && run.standardOutput.empty() &&
         run.standardError.empty() && folderAsItWas;
}

class WineRunner final : public ToolRunner {
 public:
  explicit WineRunner(const std::string& build)
      : build_(build),
        prefix_(build + "/wineprefix"),
        wine_(Variable("FORMSPLIT_WINE", "/usr/lib/wine/wine64")),
        turn_(prefix_ + "/formsplit-e2e.lock") {}
  // The prefix is shared with the Windows unit tests, which leave a host's
  // key alone.
  ~WineRunner() override { DeleteKey(); }

  WineRunner(const WineRunner&) = delete;
  WineRunner& operator=(const WineRunner&) = delete;

  std::string ToolPath(const std::string& nativePath) const override {
    std::string path = "Z:" + nativePath;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
  }

  void SetSetupPath(const std::optional<std::string>& folder) override {
    DeleteKey();
    if (folder) RegOrThrow({"add", kKey, "/v", "SetupPath", "/t", "REG_SZ", "/d", *folder, "/f"});
  }

  void SetKeyWithoutSetupPath() override {
    DeleteKey();
    RegOrThrow({"add", kKey, "/f"});
  }

  void SetSetupPathNotAString() override {
    DeleteKey();
    RegOrThrow({"add", kKey, "/v", "SetupPath", "/t", "REG_DWORD", "/d", "1", "/f"});
  }

  bool SetSetupPathToPipe() override { return false; }

  std::string InstallTestHost(const std::string& folder) override {
    std::filesystem::copy_file(build_ + "/tests/windows/record_host.exe", folder + "/Pelk.Exe",
                               std::filesystem::copy_options::overwrite_existing);
    return ToolPath(folder) + "\\";
  }

  std::unique_ptr<HeldFile> HoldFile(const std::string& nativePath) override {
    return std::make_unique<HeldByWindowsProgram>(
        std::vector<std::string>{wine_, build_ + "/tests/windows/hold_file.exe",
                                 ToolPath(nativePath)},
        WineEnvironment());
  }

  // A Windows program can't be ended by a signal; host.signal is not used.
  ToolOutcome Run(const std::vector<std::string>& arguments, const std::string& folder,
                  Output output, const HostBehaviour& host,
                  const Interruption& interruption) override {
    const std::string tool = build_ + "/formsplit.exe";
    std::vector<std::string> command{wine_, tool};
    std::map<std::string, std::string> environment = WineEnvironment();
    if (startedFromExplorer) {
      const std::string launcher = build_ + "/tests/windows/explorer.exe";
      command = {wine_, launcher, ToolPath(tool)};
      environment["FORMSPLIT_TEST_SHARED_CONSOLE"] = std::to_string(1);
    }
    command.insert(command.end(), arguments.begin(), arguments.end());
    environment.insert(toolEnvironment.begin(), toolEnvironment.end());
    environment["FORMSPLIT_TEST_RECORD"] = ToolPath(host.recordFile);
    environment["FORMSPLIT_TEST_STATUS"] = std::to_string(host.status);
    if (!host.commandLineFile.empty()) {
      environment["FORMSPLIT_TEST_COMMAND_LINE"] = ToolPath(host.commandLineFile);
    }
    if (!host.waitFor.empty()) environment["FORMSPLIT_TEST_WAIT_FOR"] = ToolPath(host.waitFor);
    if (host.handlesRequests) environment["FORMSPLIT_TEST_HANDLE_REQUESTS"] = std::to_string(1);
    const FolderState before = StateOf(folder);
    ProgramRun run = RunProgram(command, environment, folder, output, interruption);
    if (WineFailedTheStart(run, interruption, StateOf(folder) == before)) {
      std::cerr << "Wine ended formsplit.exe with status " << run.status
                << " before it wrote or made anything; starting it once more\n";
      run = RunProgram(command, environment, folder, output, interruption);
    }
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

  // Each reg command is tried once more when it fails, for a start that Wine
  // failed: deleting a key that is gone, or adding a value twice, does no
  // harm.
  void DeleteKey() {
    if (Reg({"delete", kKey, "/f"}) != 0) Reg({"delete", kKey, "/f"});
  }

  void RegOrThrow(const std::vector<std::string>& arguments) {
    if (Reg(arguments) != 0 && Reg(arguments) != 0) {
      throw std::runtime_error("wine reg " + arguments.front() + " failed");
    }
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
