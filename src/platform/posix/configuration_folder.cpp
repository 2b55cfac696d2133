#include "platform/posix/configuration_folder.h"

#include <cstdlib>

namespace formsplit {

std::string ConfigurationFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && *config != '\0') return config;
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return {};
  return std::string(home) + "/.config";
}

}  // namespace formsplit
