// A stand-in for the host program in end-to-end tests. It writes what it was
// given to the file named by FORMSPLIT_TEST_RECORD: each argument after its
// own name, one per line, then for every file named in the list file whether
// it could be taken for exclusive use ("free") or not ("held"). It exits with
// the status in FORMSPLIT_TEST_STATUS, or is killed by the signal in
// FORMSPLIT_TEST_SIGNAL. With FORMSPLIT_TEST_WAIT_FOR it records "waiting"
// last and waits until the file that names exists, a minute at most; with
// FORMSPLIT_TEST_HANDLE_REQUESTS too it handles SIGINT, SIGQUIT, SIGTERM and
// SIGHUP, recording
// "request N" for each signal N that comes while it waits. With
// FORMSPLIT_TEST_SIGNAL_TOOL it first sends that signal to the program that
// started it; with FORMSPLIT_TEST_RECORD_ACTIONS it records the actions it
// started with for the signals the tool handles ("actions INT=default ...")
// and whether any signal was blocked. It installs no handler otherwise, so
// that the actions it records are the ones it was given.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

volatile std::sig_atomic_t request = 0;

void NoteRequest(int signal) { request = signal; }

std::string ActionsAtStart() {
  std::string actions = "actions";
  const struct {
    int signal;
    const char* name;
  } signals[] = {{SIGINT, "INT"},   {SIGQUIT, "QUIT"}, {SIGTERM, "TERM"}, {SIGHUP, "HUP"},
                 {SIGPIPE, "PIPE"}, {SIGXFSZ, "XFSZ"}, {SIGCHLD, "CHLD"}};
  for (const auto& s : signals) {
    struct sigaction current {};
    ::sigaction(s.signal, nullptr, &current);
    actions += std::string(" ") + s.name + "=" +
               (current.sa_handler == SIG_IGN   ? "ignored"
                : current.sa_handler == SIG_DFL ? "default"
                                                : "handled");
  }
  sigset_t blocked;
  sigemptyset(&blocked);
  ::sigprocmask(SIG_BLOCK, nullptr, &blocked);
  bool any = false;
  for (int signal = 1; signal < NSIG; ++signal) any = any || sigismember(&blocked, signal) == 1;
  return actions + (any ? " some blocked" : " none blocked");
}

std::string LockState(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY);
  if (descriptor < 0) return "missing";
  const bool free = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
  ::close(descriptor);
  return free ? "free" : "held";
}

}  // namespace

int main(int argc, char** argv) {
  // Ready before the record, whose making tells a test that the host works.
  if (!Environment("FORMSPLIT_TEST_HANDLE_REQUESTS").empty()) {
    for (const int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) std::signal(signal, NoteRequest);
  }
  std::ofstream record(Environment("FORMSPLIT_TEST_RECORD"), std::ios::binary);
  if (!Environment("FORMSPLIT_TEST_RECORD_ACTIONS").empty()) record << ActionsAtStart() << '\n';
  for (int i = 1; i < argc; ++i) record << "arg " << argv[i] << '\n';
  const std::string groupImport = argc > 1 ? argv[1] : "";
  if (groupImport.rfind("-i@", 0) == 0) {
    std::ifstream list(groupImport.substr(3), std::ios::binary);
    for (std::string line; std::getline(list, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      record << LockState(line) << ' ' << line << '\n';
    }
  }
  const std::string waitFor = Environment("FORMSPLIT_TEST_WAIT_FOR");
  if (!waitFor.empty()) record << "waiting\n";
  record.close();
  if (const std::string signal = Environment("FORMSPLIT_TEST_SIGNAL_TOOL"); !signal.empty()) {
    ::kill(::getppid(), std::stoi(signal));
  }
  // A test gone wrong ends rather than hangs.
  for (int wait = 0; wait < 6000 && !waitFor.empty() && ::access(waitFor.c_str(), F_OK) != 0;
       ++wait) {
    if (request != 0) {
      std::ofstream(Environment("FORMSPLIT_TEST_RECORD"), std::ios::binary | std::ios::app)
          << "request " << request << '\n';
      request = 0;
    }
    ::usleep(10000);
  }
  if (const std::string signal = Environment("FORMSPLIT_TEST_SIGNAL"); !signal.empty()) {
    std::raise(std::stoi(signal));
  }
  return std::atoi(Environment("FORMSPLIT_TEST_STATUS").c_str());
}
