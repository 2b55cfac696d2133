// The registry on POSIX is a folder tree: HKEY_CURRENT_USER is
// $XDG_CONFIG_HOME/registry/HKEY_CURRENT_USER ($HOME/.config when that is not
// set), a key is a folder below it and a string value a regular file in the
// key's folder, whose bytes are the string but for one closing LF or CR LF.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/posix/configuration_folder.h"
#include "platform/posix/descriptor.h"
#include "platform/posix/regular_file.h"
#include "platform/registry.h"

namespace formsplit {
namespace {

std::string CurrentUserFolder() {
  const std::string configuration = ConfigurationFolder();
  if (configuration.empty()) return {};
  return configuration + "/registry/HKEY_CURRENT_USER";
}

// "Software\Pelk6" as a folder path.
std::string FolderPath(std::string keyPath) {
  for (char& c : keyPath) {
    if (c == '\\') c = '/';
  }
  return keyPath;
}

std::string WithoutClosingLineEnd(std::string text) {
  if (!text.empty() && text.back() == '\n') {
    text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
  }
  return text;
}

class FolderKey final : public RegistryKey {
 public:
  explicit FolderKey(UniqueDescriptor folder) : folder_(std::move(folder)) {}

  std::string ReadString(const std::string& valueName) override {
    // A pipe or a device as the value is no string either.
    const RegularFileOpening value = OpenRegularFile(folder_.get(), valueName.c_str(), O_RDONLY);
    if (value.otherThanRegular || value.error == ENOENT || value.error == ENOTDIR) {
      throw InvalidRegistryDataType(valueName);
    }
    if (!value.file) throw FailedToGetData(valueName);
    std::string text;
    char block[4096];
    for (;;) {
      const ssize_t got = ::read(value.file.get(), block, sizeof block);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) throw FailedToGetData(valueName);
      if (got == 0) break;
      text.append(block, static_cast<std::size_t>(got));
    }
    return WithoutClosingLineEnd(std::move(text));
  }

 private:
  UniqueDescriptor folder_;
};

class FolderRegistry final : public Registry {
 public:
  std::unique_ptr<RegistryKey> OpenCurrentUserKey(const std::string& path) override {
    const std::string root = CurrentUserFolder();
    if (root.empty()) return nullptr;
    const std::string folder = root + "/" + FolderPath(path);
    UniqueDescriptor key(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!key) return nullptr;
    return std::make_unique<FolderKey>(std::move(key));
  }
};

}  // namespace

Registry& RealRegistry() {
  static FolderRegistry registry;
  return registry;
}

}  // namespace formsplit
