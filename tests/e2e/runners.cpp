/*
 * Picks a platform's adapter by its name; an unknown name gives null, as "windows" does without a
 * Windows build.
 */
#include "e2e/tool_runner.h"

namespace formsplit::e2e {

std::unique_ptr<ToolRunner> MakeNativeRunner();
std::unique_ptr<ToolRunner> MakeWineRunner();

std::unique_ptr<ToolRunner> MakeRunner(const std::string& platform) {
  if (platform == "native") return MakeNativeRunner();
  if (platform == "windows") return MakeWineRunner();
  return nullptr;
}

}  // namespace formsplit::e2e
