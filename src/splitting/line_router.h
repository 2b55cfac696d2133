// The heart of the split: routes each line of a batch, cut at its tags, into
// the header table, into a form file, or nowhere.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "splitting/file_names.h"
#include "splitting/line_writer.h"

namespace formsplit {

constexpr std::size_t kHeaderLines = 5;

// The header table: the lines before the forms, repeated at the top of every
// form file.
using HeaderTable = std::array<std::string, kHeaderLines>;

// Form files are named as FileNames::Form says, numbered from 1; each is also
// named, as one line, in the list file. Every
// form file gets the header lines, the form's own lines, and a closing
// "</nyomtatvanyok>".
class LineRouter {
 public:
  LineRouter(FileSystem& files, LineWriter& list, FileNames names);

  // Routes one line of the batch. A line that holds several tags is cut at
  // them, and each piece goes on as a line of its own.
  void ProcessLine(std::string_view line);

  // At the end of the batch: a form still open is closed as it stands, so
  // that no byte of it is lost and no lock stays on it.
  void Finish();

  // The form files written and closed so far.
  std::uint64_t FormsWritten() const { return form_ ? formCounter_ - 1 : formCounter_; }

 private:
  void AddHeaderLine(std::string_view line);
  void PassLine(std::string_view line);
  void OpenForm(std::string_view piece);
  void CloseForm(std::string_view piece);
  void CloseFormFile();

  FileSystem& files_;
  LineWriter& list_;
  const FileNames names_;

  bool collectingHeader_ = true;
  bool skipping_ = false;
  std::size_t headerCount_ = 0;
  HeaderTable header_;
  std::uint64_t formCounter_ = 0;
  std::optional<LineWriter> form_;
};

}  // namespace formsplit
