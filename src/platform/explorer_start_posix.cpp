// There is no Explorer on POSIX: a run is never started from it, so it never
// waits for a key.
#include "platform/explorer_start.h"

namespace formsplit {
namespace {

class NoExplorer final : public ExplorerStart {
 public:
  bool StartedFromExplorer() override { return false; }
  // Never asked for, as the program is never started from Explorer.
  void WaitForKeyPress() override {}
};

}  // namespace

ExplorerStart& RealExplorerStart() {
  static NoExplorer start;
  return start;
}

}  // namespace formsplit
