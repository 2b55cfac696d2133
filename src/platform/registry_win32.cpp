// The registry's strings are read in UTF-16 and held in UTF-8, as every name
// on Windows is: the host's folder is a file name.
#include <windows.h>

#include <string>

#include "platform/registry.h"
#include "platform/win32/wide_text.h"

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
    const std::wstring name = WideFromUtf8(valueName);
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key_, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        !IsString(type)) {
      throw InvalidRegistryDataType(valueName);
    }
    if (size == 0) return {};
    std::wstring data(size / sizeof(wchar_t), L'\0');
    if (RegQueryValueExW(key_, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()),
                         &size) != ERROR_SUCCESS) {
      throw FailedToGetData(valueName);
    }
    data.resize(size / sizeof(wchar_t));
    // A string is stored with its terminating zero, unless the program that
    // stored it left that out.
    if (!data.empty() && data.back() == L'\0') data.pop_back();
    return Utf8FromWide(data);
  }

 private:
  HKEY key_;
};

class Win32Registry final : public Registry {
 public:
  std::unique_ptr<RegistryKey> OpenCurrentUserKey(const std::string& path) override {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, WideFromUtf8(path).c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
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
