#include "platform/posix/configuration_folder.h"

#include <cstdlib>

namespace formsplit {

std::string ConfigurationFolder() {
  // A relative $XDG_CONFIG_HOME would name another folder from every working
  // folder, so runs started in two folders would take two turns and read two
  // registries; such a value counts as not set.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && *config == '/') return config;
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return {};
  return std::string(home) + "/.config";
}

}  // namespace formsplit
