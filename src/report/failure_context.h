// What a person at the console is told about a failure besides the report:
// which file, which line of the batch, which text. The layers an error passes
// on its way to the error stop fill in what each of them knows; the report
// itself never shows any of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace formsplit {

// What went wrong, where the I/O error number alone does not tell it.
enum class FailureCause {
  kUnknown,                  // the number, if any, is all there is
  kHeldByAnotherProgram,     // the platform saw another program's lock on the file
  kNoPermission,             // the platform refused the access itself
  kReadOnly,                 // the file to be written is marked read-only (Windows)
  kHidden,                   // the file to be written is marked hidden (Windows)
  kSystemFile,               // the file to be written is marked a system file (Windows)
  kFolderAtName,             // the name is a folder's, not a file's
  kNotOrdinaryFile,          // the name is a pipe or a device, not a file on a disk
  kLinkAtName,               // the name to be written is a link to a file of other names
  kNameTooLong,              // the name, or a part of it, is longer than the system allows
  kFolderMoved,              // the folder written in no longer lies at its path
  kBatchOfTheRun,            // the file to be written is one of the run's batches by another name
  kBatchGivenTwice,          // two files given are one file
  kBatchWritesOverGiven,     // a batch's split would write over another file given
  kBatchesWriteOneFile,      // the splits of two batches would write one file
  kTextOutsideForm,          // text after the header lines with no form open
  kLongTextOutsideForm,      // the same, too long to wait for a form start on its line
  kFormEndOutsideForm,       // a form end tag with no form open
  kPelkEndOutsidePelk,       // a pelk end tag with no pelk block open
  kStrayEndTag,              // another element's end tag between forms, where it ends nothing
  kEndTagUnlikeItsStart,     // an end tag spelled in another case than its start tag
  kRootTagInsideForm,        // a root start or end tag while a form is open
  kPelkTagInsideForm,        // a pelk start or end tag while a form is open
  kTagBeforeRoot,            // a tag other than a form's end before the root start tag
  kSecondRootStart,          // a root start tag after the first, outside a form
  kTagAfterRootEnd,          // a tag other than a root start after the root end tag
  kRootEndInsidePelk,        // the root end tag while the pelk block is open
  kFormInsidePelk,           // a form start tag inside the pelk block
  kFormStartInsideForm,      // a form start tag while a form is open
  kBatchEndsInsideForm,      // the batch ends while a form is open
  kBatchEndsWithoutRootEnd,  // the batch ends without its root end tag
  kBatchInUtf16,             // the batch starts with a UTF-16 byte-order mark
  kHeaderTooLong,            // the text before the first form passed its limit
  kTagTooLong,               // a tag of the batch's elements passed its limit
  kNameHostCantRead,         // the host can't be given a name: its code page lacks a character
  kNameListCantHold,         // a name holds a line end, which would cut its line of the list
  kRegistryValueNotAString,  // missing, or of another type
  kRegistryValueUnreadable,
  kTurnFolderCantServe,  // the turn's folder is not the user's own, closed to others
  kTurnFileCantServe,    // the turn at the host's lock file is not the user's own regular file
};
// How many causes there are: the last one's place, and one.
constexpr std::size_t kFailureCauses =
    static_cast<std::size_t>(FailureCause::kTurnFileCantServe) + 1;

// Which way the tool was using the file the failing operation was on.
enum class FileUse { kUnknown, kReading, kWriting };

struct FailureContext {
  // The most of a piece of text that is kept.
  static constexpr std::size_t kTextKept = 60;

  FailureCause cause = FailureCause::kUnknown;
  std::optional<int> ioErrorNumber;
  std::string fileName;       // the file operated on, as the tool named it
  std::string otherFileName;  // the second file where two clash, as the person gave it
  FileUse fileUse = FileUse::kUnknown;
  std::string batchName;                   // the batch, when a line of it was being routed
  std::optional<std::uint64_t> batchLine;  // that line's number, from 1
  std::optional<std::uint64_t> formLine;   // where the form left unfinished began
  std::string text;                        // the start of the text in question
  bool textCut = false;                    // the text went on past what is kept
  std::string registryKey;                 // the key, from its root
  std::string registryValue;

  void KeepText(std::string_view whole) {
    text = whole.substr(0, kTextKept);
    textCut = whole.size() > kTextKept;
  }
};

}  // namespace formsplit
