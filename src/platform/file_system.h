// The files a run reads and writes, as whole-byte streams. Every operation
// that fails raises a RunError with the I/O error number that fits the
// failure; none reports an error any other way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace formsplit {

// What the file system knows a file or a folder by, whatever path leads to
// it: natively its device and inode, on Windows its volume's serial number
// and its file index.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// Where a name leads, looked up without opening it for use, so that a file
// another program holds is looked up all the same.
struct FilePlace {
  std::string ownName;                 // the name's last part, without its folder
  std::optional<FileIdentity> folder;  // nothing when the folder can't be looked up
  std::optional<FileIdentity> file;    // nothing when nothing is there
  std::optional<std::uint64_t> size;   // a file on a disk's; nothing for a pipe or a device
};

// Keeps a file held after it was closed, for as long as this lives.
class FileHold {
 public:
  virtual ~FileHold() = default;
};

// An open file. It is held exclusively: while it is open no other program,
// and no second opening by this one, can use it.
class File {
 public:
  virtual ~File() = default;  // Closes the file if Close was not called, silently.

  // Reads up to `size` bytes; 0 only at the end of the file.
  virtual std::size_t Read(char* into, std::size_t size) = 0;
  // Writes all `size` bytes; storing fewer is "Disk Full".
  virtual void Write(const char* bytes, std::size_t size) = 0;
  // The file's size in bytes when it is a file on a disk; nothing for a pipe
  // or a device, whose size is known only once read to the end, or when the
  // system can't tell.
  virtual std::optional<std::uint64_t> Size() = 0;
  virtual void Close() = 0;
  // A hold that goes on keeping the file from every other opening, this
  // program's too, once it is closed, until the hold is destroyed. Only where
  // a held file can still be read by another program, such as the host: on
  // POSIX, whose locks bind only the programs that take one. Nothing on
  // Windows, where a file held would be held from the host as well.
  virtual std::unique_ptr<FileHold> HoldPastClose() = 0;
};

// A folder held from the moment it was opened: the files created through it
// go into that folder, whatever its path, or the path of a folder above it,
// leads to meanwhile.
class Folder {
 public:
  virtual ~Folder() = default;

  // `name` names a file of this folder as the name it was opened by does
  // (FileSystem::OpenFolderOf): the folder's path and the file's own name.
  // The file is created, or emptied if it exists; it is opened for writing
  // only. A file that another program holds is left as it was, and so is one
  // of the files the folder was to keep (OpenFolderOf), under whatever name.
  virtual std::unique_ptr<File> CreateForWriting(const std::string& name) = 0;
  // Whether the folder's path still leads to this folder, so that a program
  // given the names of its files by path finds these files.
  virtual bool StillAtItsPath() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The file must exist; it is opened for reading only.
  virtual std::unique_ptr<File> OpenForReading(const std::string& name) = 0;
  // The folder that holds, or is to hold, the file `name`, held from now on.
  // The rights to write into it and to search it are all it needs, as
  // creating its files does. A folder that is missing or can't be opened
  // raises the failure that creating `name` in it raises, here or when that
  // file is created. No file created through it is ever one of `kept`: a
  // file there by another name (a short name, a link) is refused as one
  // the run reads ("Access denied").
  virtual std::unique_ptr<Folder> OpenFolderOf(const std::string& name,
                                               std::vector<FileIdentity> kept) = 0;
  // Where `name` leads, and its folder; it raises nothing.
  virtual FilePlace PlaceOf(const std::string& name) = 0;
};

// Whether two names of files in one folder name the same file, as the
// platform's file system compares them: byte for byte natively, on Windows
// without regard to case, for every letter.
bool SameFileName(std::string_view one, std::string_view other);

// Whether the platform's file names compare without regard to case, so that
// "a.xml" and "A.XML" name one file.
bool NamesCompareWithoutCase();

// The characters that end a folder's name in a path; the first is the one
// the platform writes.
std::string_view FolderSeparators();

// The path of the file `name` in the folder `folder`, named with its closing
// separator or without: "C:\Pelk2006" and "C:\Pelk2006\" are one folder.
std::string PathInFolder(std::string_view folder, std::string_view name);

// The platform's real file system.
FileSystem& RealFileSystem();

}  // namespace formsplit
