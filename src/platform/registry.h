// The current user's registry, read only: where the host's install folder is
// recorded.
#pragma once

#include <memory>
#include <string>

#include "report/run_error.h"

namespace formsplit {

class RegistryKey {
 public:
  virtual ~RegistryKey() = default;  // Closes the key.

  // A string value's text. A missing value or one that is not a string raises
  // InvalidRegistryDataType; one whose data can't be read, FailedToGetData.
  virtual std::string ReadString(const std::string& valueName) = 0;
};

class Registry {
 public:
  virtual ~Registry() = default;

  // Opens a key under HKEY_CURRENT_USER for reading only, never creating it;
  // nullptr when it is missing or can't be opened.
  virtual std::unique_ptr<RegistryKey> OpenCurrentUserKey(const std::string& path) = 0;
};

// The platform's real registry.
Registry& RealRegistry();

RunError InvalidRegistryDataType(const std::string& valueName);
RunError FailedToGetData(const std::string& valueName);

}  // namespace formsplit
