#include <windows.h>

#include <string>

#include "platform/registry.h"

namespace formsplit {
namespace {

bool IsString(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

class Win32Key final : public RegistryKey {
 public:
  explicit Win32Key(HKEY key) : key_(key) {}
  ~Win32Key() override { RegCloseKey(key_); }

  Win32Key(const Win32Key&) = delete;
  Win32Key& operator=(const Win32Key&) = delete;

  // The first query learns the type and size, the second fetches the bytes.
  // A REG_EXPAND_SZ value is taken as it is stored, its variables unexpanded.
  std::string ReadString(const std::string& valueName) override {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key_, valueName.c_str(), nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS ||
        !IsString(type)) {
      throw InvalidRegistryDataType(valueName);
    }
    if (size == 0) return {};
    std::string data(size, '\0');
    if (RegQueryValueExA(key_, valueName.c_str(), nullptr, nullptr,
                         reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS) {
      throw FailedToGetData(valueName);
    }
    // The last byte is the string's terminating zero.
    data.resize(size > 0 ? size - 1 : 0);
    return data;
  }

 private:
  HKEY key_;
};

class Win32Registry final : public Registry {
 public:
  std::unique_ptr<RegistryKey> OpenCurrentUserKey(const std::string& path) override {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
      return nullptr;
    }
    return std::make_unique<Win32Key>(key);
  }
};

}  // namespace

Registry& RealRegistry() {
  static Win32Registry registry;
  return registry;
}

}  // namespace formsplit
