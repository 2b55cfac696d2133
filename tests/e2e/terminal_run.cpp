#include "e2e/terminal_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace formsplit::e2e {
namespace {

constexpr auto kTimeLimit = std::chrono::seconds(60);

// The pointers lead into `strings`, which must outlive them unchanged; the null at the end is what
// execv stops at.
std::vector<char*> CStrings(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The child's side: everything here runs between fork and exec.
[[noreturn]] void ExecInFolder(const std::vector<std::string>& command,
                               const std::map<std::string, std::string>& environment,
                               const std::string& folder, Output output,
                               const std::string& outputFile, int errorDescriptor) {
  if (::chdir(folder.c_str()) != 0) ::_exit(126);
  if (output == Output::kClosedPipe) {
    int pipe[2];
    if (::pipe(pipe) != 0 || ::dup2(pipe[1], STDOUT_FILENO) < 0) ::_exit(126);
    ::close(pipe[0]);
    ::close(pipe[1]);
  }
  if (!outputFile.empty()) {
    const int file = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file < 0 || ::dup2(file, STDOUT_FILENO) < 0) ::_exit(126);
    ::close(file);
  }
  if (errorDescriptor >= 0 && ::dup2(errorDescriptor, STDERR_FILENO) < 0) ::_exit(126);
  // Without a terminal means on none of the three: Wine makes a console of
  // its own on a standard input that is one, as the test command's is when a
  // person starts it.
  if (output == Output::kNoTerminal) {
    const int nothing = ::open("/dev/null", O_RDONLY);
    if (nothing < 0 || ::dup2(nothing, STDIN_FILENO) < 0) ::_exit(126);
    ::close(nothing);
  }
  for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
  std::vector<std::string> arguments = command;
  ::execv(arguments[0].c_str(), CStrings(arguments).data());
  ::_exit(127);
}

// A child killed by SIGKILL (9) gives 137, as a shell reports it.
int StatusOf(int waitStatus) {
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  return WEXITSTATUS(waitStatus);
}

void Type(int terminal, const std::string& keys) {
  if (::write(terminal, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
    throw std::runtime_error("typing on the terminal");
  }
}

// Sends the interruption once its file exists; true once it was sent.
bool Interrupt(const Interruption& interruption, pid_t child, int terminal) {
  // This is a look, not a wait: Drain calls again on its next round while the answer is false.
  if (::access(interruption.when.c_str(), F_OK) != 0) return false;
  if (interruption.signal != 0) {
    ::kill(child, interruption.signal);
  } else {
    Type(terminal, interruption.keys);
  }
  return true;
}

// Types the keys of an interruption that answers what the terminal shows,
// once it is shown, and again a tenth of a second after each time.
class Answer {
 public:
  explicit Answer(const Interruption& interruption) : interruption_(interruption) {}

  void Give(int terminal, const std::string& shown) {
    const auto now = std::chrono::steady_clock::now();
    // `shown` holds the output since the start, so a text once seen stays found and the keys are
    // repeated until Drain ends.
    if (interruption_.whenShown.empty() || now < next_ ||
        shown.find(interruption_.whenShown) == std::string::npos) {
      return;
    }
    Type(terminal, interruption_.keys);
    next_ = now + std::chrono::milliseconds(100);
  }

 private:
  // Only a reference: the interruption must outlive this object. Drain's default argument does, as
  // it lives until the call is over.
  const Interruption& interruption_;
  // Starts at the clock's epoch, so the first answer isn't held back.
  std::chrono::steady_clock::time_point next_;
};

// Collects what arrives on `descriptor` until it closes, the child is gone
// and the terminal is drained, or the time limit passes. The interruption,
// if any, goes to the child or to the terminal that `descriptor` then is.
std::string Drain(int descriptor, pid_t child, const Interruption& interruption = {}) {
  std::string received;
  const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
  char block[4096];
  // With no file to wait for, the interruption counts as sent, so Interrupt is never called.
  bool interrupted = interruption.when.empty();
  Answer answer(interruption);
  for (;;) {
    if (!interrupted) interrupted = Interrupt(interruption, child, descriptor);
    answer.Give(descriptor, received);
    pollfd ready{descriptor, POLLIN, 0};
    // A short wait while the file is still awaited, so that the interruption follows soon after it
    // appears; 100 ms otherwise keeps the answers and the time limit in view.
    const int waitMs = interrupted ? 100 : 5;
    const int events = ::poll(&ready, 1, waitMs);
    if (events > 0) {
      const ssize_t got = ::read(descriptor, block, sizeof block);
      if (got > 0) {
        received.append(block, static_cast<std::size_t>(got));
        continue;
      }
      if (got < 0 && errno == EINTR) continue;
      break;  // EIO once every holder of the terminal's other side is gone
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      // What came so far is kept; the caller's waitpid then collects the killed child, whose
      // status becomes 137.
      break;
    }
  }
  return received;
}

}  // namespace

ProgramRun RunProgram(const std::vector<std::string>& command,
                      const std::map<std::string, std::string>& environment,
                      const std::string& folder, Output output, const Interruption& interruption) {
  ProgramRun run;
  ScratchFolder capture;
  const bool toFile = output == Output::kFile || output == Output::kNoTerminal;
  // An empty path tells ExecInFolder to leave standard output alone, and the end of this function
  // that there is nothing to read.
  const std::string outputFile = toFile ? capture / "stdout" : "";
  if (output == Output::kNoTerminal) {
    int errorPipe[2];
    if (::pipe(errorPipe) != 0) throw std::runtime_error("pipe");
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(errorPipe[0]);
      ::setsid();  // no controlling terminal, so the console device can't be opened
      ExecInFolder(command, environment, folder, output, outputFile, errorPipe[1]);
    }
    ::close(errorPipe[1]);
    // End of file can come only because the parent has closed its own copy of the write end.
    // Draining comes before waiting, as a child blocked on a full pipe would never end.
    run.standardError = Drain(errorPipe[0], child);
    ::close(errorPipe[0]);
    int waitStatus = 0;
    ::waitpid(child, &waitStatus, 0);
    run.status = StatusOf(waitStatus);
  } else {
    int terminal = -1;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, &size);
    if (child < 0) throw std::runtime_error("forkpty");
    if (child == 0) ExecInFolder(command, environment, folder, output, outputFile, -1);
    run.terminal = Drain(terminal, child, interruption);
    // The terminal is closed after the wait: closing it earlier would hang up on a child still
    // running.
    int waitStatus = 0;
    ::waitpid(child, &waitStatus, 0);
    ::close(terminal);
    run.status = StatusOf(waitStatus);
  }
  if (!outputFile.empty()) run.standardOutput = ReadFile(outputFile);
  return run;
}

BackgroundProgram::BackgroundProgram(const std::vector<std::string>& command,
                                     const std::map<std::string, std::string>& environment) {
  int input[2];
  int output[2];
  // The copies that dup2 makes don't inherit O_CLOEXEC, so the program keeps its standard input
  // and output while the originals close at exec. Without the flag the child would hold the write
  // end of its own input and never see it close.
  if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe");
  }
  child_ = ::fork();
  if (child_ < 0) throw std::runtime_error("fork");
  if (child_ == 0) {
    if (::dup2(input[0], STDIN_FILENO) < 0 || ::dup2(output[1], STDOUT_FILENO) < 0) ::_exit(126);
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    std::vector<std::string> arguments = command;
    ::execv(arguments[0].c_str(), CStrings(arguments).data());
    ::_exit(127);
  }
  ::close(input[0]);
  ::close(output[1]);
  input_ = input[1];
  output_ = output[0];
}

BackgroundProgram::~BackgroundProgram() {
  ::close(input_);
  ::close(output_);
  // This wait has no time limit, so the program must end once its input closes.
  int waitStatus = 0;
  ::waitpid(child_, &waitStatus, 0);
}

std::string BackgroundProgram::ReadLine() {
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready{output_, POLLIN, 0};
    if (::poll(&ready, 1, 100) <= 0) continue;
    char next = 0;
    // One byte at a time, so nothing after the line end is taken from the next call.
    const ssize_t got = ::read(output_, &next, 1);
    if (got < 0 && errno == EINTR) continue;
    // A closed output ends the line as a line end does; an empty result may therefore be an empty
    // line or the end.
    if (got <= 0 || next == '\n') break;
    line += next;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace formsplit::e2e
