// A small disk for the tests of a disk that fills up.
#pragma once

#include <sys/mount.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>

namespace formsplit::e2e {

// A small disk: a tmpfs mounted on a folder while the object lives.
class SmallDisk {
 public:
  SmallDisk(const std::string& folder, std::size_t bytes) : folder_(folder) {
    std::filesystem::create_directory(folder);
    const std::string size = "size=" + std::to_string(bytes);
    if (::mount("formsplit-test", folder.c_str(), "tmpfs", 0, size.c_str()) != 0) {
      whyNot_ = "can't mount a small tmpfs to fill up (" + std::string(std::strerror(errno)) +
                "; the test needs root)";
    }
  }
  ~SmallDisk() {
    if (whyNot_.empty()) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  // Empty when the disk is there.
  const std::string& WhyNot() const { return whyNot_; }

 private:
  std::string folder_;
  std::string whyNot_;
};

}  // namespace formsplit::e2e
