// The console on POSIX is the terminal: standard output when it is one,
// otherwise the process's controlling terminal. Terminals here speak UTF-8.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "platform/console.h"
#include "platform/cp852.h"
#include "platform/posix/descriptor.h"

namespace formsplit {
namespace {

class Terminal final : public Console {
 public:
  // `owned` holds the descriptor when this console opened it itself; standard
  // output's descriptor belongs to the process.
  Terminal(int descriptor, UniqueDescriptor owned)
      : descriptor_(descriptor), owned_(std::move(owned)) {}

  // A message that can't be shown is no reason to stop the run.
  void WriteLine(std::string_view cp852Text) override {
    // The terminal's own line discipline turns LF into its line end.
    WriteAll(descriptor_, Utf8FromCp852(ControlsAsCodes(cp852Text)) + "\n");
  }

  void RewriteLine(std::string_view cp852Text) override {
    // Back to the line's start, erase to its end, then the text.
    WriteAll(descriptor_, "\r\x1b[K" + Utf8FromCp852(ControlsAsCodes(cp852Text)));
  }

  void Clear() override {
    // Home, erase the screen, erase the scroll-back.
    WriteAll(descriptor_, "\x1b[H\x1b[2J\x1b[3J");
  }

  std::size_t Width() override {
    winsize size{};
    return ::ioctl(descriptor_, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
  }

 private:
  int descriptor_;
  UniqueDescriptor owned_;
};

}  // namespace

ConsoleLookup OpenConsole() {
  int descriptor = STDOUT_FILENO;
  UniqueDescriptor owned;
  if (::isatty(descriptor) == 0) {
    owned = UniqueDescriptor(::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (!owned) return {nullptr, "No way to get the console handle"};
    descriptor = owned.get();
  }
  winsize size{};
  if (::ioctl(descriptor, TIOCGWINSZ, &size) != 0) {
    return {nullptr, "No way to get console screen buffer info"};
  }
  return {std::make_unique<Terminal>(descriptor, std::move(owned)), ""};
}

}  // namespace formsplit
