#include "app/failure_hint.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "app/messages.h"
#include "platform/cp852.h"
#include "report/io_error.h"
#include "splitting/line_router.h"

namespace formsplit {
namespace {

// Control characters in a name or a piece of the batch are the console's to
// show as their codes, as in every line it gets.
std::string ShownName(std::string_view name) { return Cp852FromUtf8(name); }

// The text in quotation marks, which show blanks at its ends; a text cut
// short is followed by an ellipsis. Its bytes are shown as they stand in the
// batch, whose encoding the tool does not know.
std::string Quoted(const FailureContext& context) {
  std::string quoted = '"' + context.text + '"';
  if (context.textCut) quoted += "...";
  return quoted;
}

std::string NumberOrNothing(const std::optional<std::uint64_t>& number) {
  return number ? std::to_string(*number) : "";
}

using Slots = messages::hint::Values;

// What fills each named place of a hint text.
Slots SlotsFor(const FailureContext& context) {
  return {.file = ShownName(context.fileName),
          .other = ShownName(context.otherFileName),
          .line = NumberOrNothing(context.batchLine),
          .start = NumberOrNothing(context.formLine),
          .text = Quoted(context),
          .number = context.ioErrorNumber ? std::to_string(*context.ioErrorNumber) : "",
          .key = context.registryKey,
          .value = context.registryValue};
}

// For a hint about a character of a name: {text} is that character as the
// console shows it, and its code when the console shows it as '?'.
Slots ForCharacter(Slots slots, const FailureContext& context) {
  slots.text = '"' + ShownName(context.text) + '"';
  const std::string codes = CodesOfCharactersLacking(context.text);
  if (!codes.empty()) slots.text += " (" + codes + ")";
  return slots;
}

// For a hint about a line of the batch: {file} is then the batch, not the
// file that was being operated on.
Slots ForBatch(Slots slots, const FailureContext& context) {
  slots.file = ShownName(context.batchName);
  return slots;
}

// For a hint about a file the tool would write: {text} is its name.
Slots ForWrittenName(Slots slots, const FailureContext& context) {
  slots.text = ShownName(context.text);
  return slots;
}

std::string Fill(const messages::hint::Text& pattern, const Slots& slots) {
  return pattern.Fill(slots);
}

std::vector<std::string> Fill(std::span<const messages::hint::Text> patterns, const Slots& slots) {
  std::vector<std::string> lines;
  for (const messages::hint::Text& pattern : patterns) lines.push_back(pattern.Fill(slots));
  return lines;
}

// A failed operation on a named file.
std::vector<std::string> FileFailure(const FailureContext& context, const Slots& slots) {
  using namespace messages::hint;
  switch (context.cause) {
    case FailureCause::kHeldByAnotherProgram:
      // The tool writes only its list and form files, which a host started
      // on an earlier run's list may still have open.
      if (context.fileUse == FileUse::kWriting) {
        return {Fill(kHeldByAnotherProgram, slots), std::string(kMaybeHeldByHost)};
      }
      return {Fill(kHeldByAnotherProgram, slots)};
    case FailureCause::kNoPermission:
      return {Fill(context.fileUse == FileUse::kReading ? kNoRightToRead : kNoRightToWrite, slots)};
    case FailureCause::kReadOnly: return {Fill(kReadOnlyFile, slots)};
    case FailureCause::kHidden: return {Fill(kHiddenFile, slots)};
    case FailureCause::kSystemFile: return {Fill(kSystemFile, slots)};
    case FailureCause::kFolderAtName: return {Fill(kFolderAtName, slots)};
    case FailureCause::kNotOrdinaryFile: return {Fill(kNotOrdinaryFile, slots)};
    case FailureCause::kLinkAtName: return {Fill(kLinkAtName, slots)};
    case FailureCause::kNameTooLong: return {Fill(kNameTooLong, slots)};
    case FailureCause::kBatchOfTheRun: return {Fill(kBatchOfTheRun, slots)};
    default: break;
  }
  switch (context.ioErrorNumber.value_or(0)) {
    case io_error::kFileNotFound: return {Fill(kFileNotFound, slots)};
    case io_error::kInvalidFilename: return {Fill(kFolderNotFound, slots)};
    case io_error::kAccessDenied: return {Fill(kNoAccess, slots)};
    case io_error::kDiskFull: return {Fill(kDiskFull, slots)};
    default: return {Fill(kFileFailure, slots)};
  }
}

std::vector<std::string> WhatFailed(const FailureContext& context, const Slots& slots) {
  using namespace messages::hint;
  switch (context.cause) {
    case FailureCause::kTextOutsideForm: return Fill(kTextOutsideForm, ForBatch(slots, context));
    case FailureCause::kLongTextOutsideForm: {
      static_assert(kPieceHold == std::size_t{64} * 1024, "the hint names the hold");
      std::vector<std::string> hint = Fill(kTextOutsideForm, ForBatch(slots, context));
      hint.emplace_back(kLongTextBeforeForm);
      return hint;
    }
    case FailureCause::kFormEndOutsideForm:
      return {Fill(kFormEndOutsideForm, ForBatch(slots, context))};
    case FailureCause::kRootTagInsideForm:
      return Fill(kRootTagInsideForm, ForBatch(slots, context));
    case FailureCause::kPelkTagInsideForm:
      return Fill(kPelkTagInsideForm, ForBatch(slots, context));
    case FailureCause::kTagBeforeRoot: return {Fill(kTagBeforeRoot, ForBatch(slots, context))};
    case FailureCause::kSecondRootStart: return {Fill(kSecondRootStart, ForBatch(slots, context))};
    case FailureCause::kTagAfterRootEnd: return {Fill(kTagAfterRootEnd, ForBatch(slots, context))};
    case FailureCause::kRootEndInsidePelk:
      return {Fill(kRootEndInsidePelk, ForBatch(slots, context))};
    case FailureCause::kFormInsidePelk: return {Fill(kFormInsidePelk, ForBatch(slots, context))};
    case FailureCause::kFormStartInsideForm:
      return {Fill(kFormStartInsideForm, ForBatch(slots, context))};
    case FailureCause::kBatchEndsInsideForm:
      return Fill(kBatchEndsInsideForm, ForBatch(slots, context));
    case FailureCause::kBatchEndsWithoutRootEnd:
      return Fill(kBatchEndsWithoutRootEnd, ForBatch(slots, context));
    case FailureCause::kFolderMoved: return Fill(kFolderMoved, slots);
    case FailureCause::kHeaderTooLong: return {Fill(kHeaderTooLong, ForBatch(slots, context))};
    case FailureCause::kBatchInUtf16: return Fill(kBatchInUtf16, slots);
    case FailureCause::kNameHostCantRead:
      return {Fill(kNameHostCantRead, ForCharacter(slots, context)),
              std::string(kRenameWhereItStands)};
    case FailureCause::kNameListCantHold:
      return {Fill(kNameListCantHold, ForCharacter(slots, context)),
              std::string(kRenameWhereItStands)};
    case FailureCause::kRegistryValueNotAString: return {Fill(kRegistryValueNotAString, slots)};
    case FailureCause::kRegistryValueUnreadable: return {Fill(kRegistryValueUnreadable, slots)};
    case FailureCause::kTurnFolderCantServe: return Fill(kTurnFolderCantServe, slots);
    case FailureCause::kTurnFileCantServe: return Fill(kTurnFileCantServe, slots);
    case FailureCause::kBatchGivenTwice: return Fill(kBatchGivenTwice, slots);
    case FailureCause::kBatchWritesOverGiven: return Fill(kBatchWritesOverGiven, slots);
    case FailureCause::kBatchesWriteOneFile:
      return Fill(kBatchesWriteOneFile, ForWrittenName(slots, context));
    default: break;
  }
  if (!context.fileName.empty()) return FileFailure(context, slots);
  if (context.ioErrorNumber) return {Fill(kFailure, slots)};
  return {std::string(kUnexpectedFailure)};
}

bool SaysWhichLine(FailureCause cause) {
  switch (cause) {
    case FailureCause::kTextOutsideForm:
    case FailureCause::kLongTextOutsideForm:
    case FailureCause::kFormEndOutsideForm:
    case FailureCause::kRootTagInsideForm:
    case FailureCause::kPelkTagInsideForm:
    case FailureCause::kTagBeforeRoot:
    case FailureCause::kSecondRootStart:
    case FailureCause::kTagAfterRootEnd:
    case FailureCause::kRootEndInsidePelk:
    case FailureCause::kFormInsidePelk:
    case FailureCause::kFormStartInsideForm: return true;
    default: return false;
  }
}

}  // namespace

std::vector<std::string> FailureHint(const RunError& error) {
  const FailureContext& context = error.Context();
  const Slots slots = SlotsFor(context);
  std::vector<std::string> hint = WhatFailed(context, slots);
  if (context.batchLine && !SaysWhichLine(context.cause)) {
    hint.push_back(Fill(messages::hint::kWhereInBatch, ForBatch(slots, context)));
  }
  return hint;
}

}  // namespace formsplit
