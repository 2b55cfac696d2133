// The console on POSIX is the terminal: standard output when it is one,
// otherwise the process's controlling terminal. Terminals here speak UTF-8.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "splitter/platform/console.h"
#include "splitter/platform/cp852.h"

namespace formsplit {
namespace {

class Terminal final : public Console {
 public:
  Terminal(int descriptor, bool owned) : descriptor_(descriptor), owned_(owned) {}
  ~Terminal() override {
    if (owned_) ::close(descriptor_);
  }

  void WriteLine(std::string_view cp852Text) override {
    // The terminal's own line discipline turns LF into its line end.
    Send(Utf8FromCp852(cp852Text) + "\n");
  }

  void Clear() override {
    // Home, erase the screen, erase the scroll-back.
    Send("\x1b[H\x1b[2J\x1b[3J");
  }

 private:
  // A message that can't be shown is no reason to stop the run.
  void Send(const std::string& bytes) const {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t put = ::write(descriptor_, bytes.data() + sent, bytes.size() - sent);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return;
      sent += static_cast<std::size_t>(put);
    }
  }

  int descriptor_;
  bool owned_;
};

}  // namespace

// Names here are in UTF-8, as the terminal is.
std::string Cp852FromFileName(std::string_view name) { return Cp852FromUtf8(name); }

ConsoleLookup OpenConsole() {
  int descriptor = STDOUT_FILENO;
  bool owned = false;
  if (::isatty(descriptor) == 0) {
    descriptor = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return {nullptr, "No way to get the console handle"};
    owned = true;
  }
  auto console = std::make_unique<Terminal>(descriptor, owned);
  winsize size{};
  if (::ioctl(descriptor, TIOCGWINSZ, &size) != 0) {
    return {nullptr, "No way to get console screen buffer info"};
  }
  return {std::move(console), ""};
}

}  // namespace formsplit
