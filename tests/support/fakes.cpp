/*
 * Serves the fake registry's keys: opening looks the path up in the test's map, and the key object
 * handed out reads its values from that same map and keeps its path listed as open until it is
 * destroyed.
 */
#include "support/fakes.h"

#include <algorithm>

namespace formsplit::testing {
namespace {

class FakeKey final : public RegistryKey {
 public:
  FakeKey(FakeRegistry& registry, std::string path) : registry_(registry), path_(std::move(path)) {
    registry_.openKeys.push_back(path_);
  }
  ~FakeKey() override {
    auto& open = registry_.openKeys;
    // Erases a single entry, so a path opened twice stays listed until both keys are gone.
    open.erase(std::find(open.begin(), open.end(), path_));
  }

  std::string ReadString(const std::string& valueName) override {
    const auto& values = registry_.keys.at(path_);
    const auto value = values.find(valueName);
    if (value == values.end() || !value->second) throw InvalidRegistryDataType(valueName);
    return *value->second;
  }

 private:
  FakeRegistry& registry_;
  std::string path_;
};

}  // namespace

std::unique_ptr<RegistryKey> FakeRegistry::OpenCurrentUserKey(const std::string& path) {
  if (keys.count(path) == 0) return nullptr;
  return std::make_unique<FakeKey>(*this, path);
}

}  // namespace formsplit::testing
