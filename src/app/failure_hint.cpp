#include "app/failure_hint.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "app/messages.h"
#include "platform/cp852.h"
#include "report/io_error.h"
#include "splitting/batch_structure.h"
#include "splitting/line_router.h"
#include "splitting/markup_tokenizer.h"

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

using Hint = std::vector<std::string>;

Hint Fill(const messages::hint::Text& pattern, const Slots& slots) { return {pattern.Fill(slots)}; }

Hint Fill(std::span<const messages::hint::Text> patterns, const Slots& slots) {
  Hint lines;
  for (const messages::hint::Text& pattern : patterns) lines.push_back(pattern.Fill(slots));
  return lines;
}

// A failed operation told by its number alone: on a named file, or not.
Hint ByTheNumber(const FailureContext& context, const Slots& slots) {
  using namespace messages::hint;
  if (context.fileName.empty()) {
    if (context.ioErrorNumber) return Fill(kFailure, slots);
    return {std::string(kUnexpectedFailure)};
  }
  switch (context.ioErrorNumber.value_or(0)) {
    case io_error::kFileNotFound: return Fill(kFileNotFound, slots);
    case io_error::kInvalidFilename: return Fill(kFolderNotFound, slots);
    case io_error::kAccessDenied: return Fill(kNoAccess, slots);
    case io_error::kDiskFull: return Fill(kDiskFull, slots);
    default: return Fill(kFileFailure, slots);
  }
}

// What the platform saw on the named file; without a name, the number is
// all there is to tell.
template <const auto& kText>
Hint AboutTheFile(const FailureContext& context, const Slots& slots) {
  if (context.fileName.empty()) return ByTheNumber(context, slots);
  return Fill(kText, slots);
}

Hint HeldByAnotherProgram(const FailureContext& context, const Slots& slots) {
  using namespace messages::hint;
  Hint hint = AboutTheFile<kHeldByAnotherProgram>(context, slots);
  // The tool writes only its list and form files, which a host started on
  // an earlier run's list may still have open.
  if (!context.fileName.empty() && context.fileUse == FileUse::kWriting) {
    hint.emplace_back(kMaybeHeldByHost);
  }
  return hint;
}

Hint NoPermission(const FailureContext& context, const Slots& slots) {
  using namespace messages::hint;
  if (context.fileUse == FileUse::kReading) return AboutTheFile<kNoRightToRead>(context, slots);
  return AboutTheFile<kNoRightToWrite>(context, slots);
}

template <const auto& kText>
Hint AboutTheBatch(const FailureContext& context, const Slots& slots) {
  return Fill(kText, ForBatch(slots, context));
}

// A character of a name that can't be written where it is to go, and where
// to rename it.
template <const auto& kText>
Hint AboutACharacterToRename(const FailureContext& context, const Slots& slots) {
  Hint hint = Fill(kText, ForCharacter(slots, context));
  hint.emplace_back(messages::hint::kRenameWhereItStands);
  return hint;
}

template <const auto& kText>
Hint AboutAWrittenName(const FailureContext& context, const Slots& slots) {
  return Fill(kText, ForWrittenName(slots, context));
}

template <const auto& kText>
Hint AsItIs(const FailureContext&, const Slots& slots) {
  return Fill(kText, slots);
}

Hint LongTextOutsideForm(const FailureContext& context, const Slots& slots) {
  using namespace messages::hint;
  static_assert(kPieceHold == std::size_t{64} * 1024, "the hint names the hold");
  Hint hint = AboutTheBatch<kTextOutsideForm>(context, slots);
  hint.emplace_back(kLongTextBeforeForm);
  return hint;
}

Hint TagTooLong(const FailureContext& context, const Slots& slots) {
  static_assert(kTagLimit == std::size_t{64} * 1024, "the hint names the limit");
  return AboutTheBatch<messages::hint::kTagTooLong>(context, slots);
}

// The hint of each cause, and whether its text names the batch's line itself;
// a row a cause, at the cause's place.
struct HintRow {
  FailureCause cause;
  Hint (*tell)(const FailureContext&, const Slots&);
  bool namesLine = false;
};

using Cause = FailureCause;
using namespace messages::hint;
constexpr bool kNamesLine = true;

constexpr std::array<HintRow, kFailureCauses> kHints{{
    {Cause::kUnknown, ByTheNumber},
    {Cause::kHeldByAnotherProgram, HeldByAnotherProgram},
    {Cause::kNoPermission, NoPermission},
    {Cause::kReadOnly, AboutTheFile<kReadOnlyFile>},
    {Cause::kHidden, AboutTheFile<kHiddenFile>},
    {Cause::kSystemFile, AboutTheFile<kSystemFile>},
    {Cause::kFolderAtName, AboutTheFile<kFolderAtName>},
    {Cause::kNotOrdinaryFile, AboutTheFile<kNotOrdinaryFile>},
    {Cause::kLinkAtName, AboutTheFile<kLinkAtName>},
    {Cause::kNameTooLong, AboutTheFile<kNameTooLong>},
    {Cause::kFolderMoved, AsItIs<kFolderMoved>},
    {Cause::kBatchOfTheRun, AboutTheFile<kBatchOfTheRun>},
    {Cause::kBatchGivenTwice, AsItIs<kBatchGivenTwice>},
    {Cause::kBatchWritesOverGiven, AsItIs<kBatchWritesOverGiven>},
    {Cause::kBatchesWriteOneFile, AboutAWrittenName<kBatchesWriteOneFile>},
    {Cause::kTextOutsideForm, AboutTheBatch<kTextOutsideForm>, kNamesLine},
    {Cause::kLongTextOutsideForm, LongTextOutsideForm, kNamesLine},
    {Cause::kFormEndOutsideForm, AboutTheBatch<kFormEndOutsideForm>, kNamesLine},
    {Cause::kPelkEndOutsidePelk, AboutTheBatch<kPelkEndOutsidePelk>, kNamesLine},
    {Cause::kStrayEndTag, AboutTheBatch<kStrayEndTag>, kNamesLine},
    {Cause::kEndTagUnlikeItsStart, AboutTheBatch<kEndTagUnlikeItsStart>, kNamesLine},
    {Cause::kRootTagInsideForm, AboutTheBatch<kRootTagInsideForm>, kNamesLine},
    {Cause::kPelkTagInsideForm, AboutTheBatch<kPelkTagInsideForm>, kNamesLine},
    {Cause::kTagBeforeRoot, AboutTheBatch<kTagBeforeRoot>, kNamesLine},
    {Cause::kSecondRootStart, AboutTheBatch<kSecondRootStart>, kNamesLine},
    {Cause::kTagAfterRootEnd, AboutTheBatch<kTagAfterRootEnd>, kNamesLine},
    {Cause::kRootEndInsidePelk, AboutTheBatch<kRootEndInsidePelk>, kNamesLine},
    {Cause::kFormInsidePelk, AboutTheBatch<kFormInsidePelk>, kNamesLine},
    {Cause::kFormStartInsideForm, AboutTheBatch<kFormStartInsideForm>, kNamesLine},
    {Cause::kBatchEndsInsideForm, AboutTheBatch<kBatchEndsInsideForm>},
    {Cause::kBatchEndsWithoutRootEnd, AboutTheBatch<kBatchEndsWithoutRootEnd>},
    {Cause::kBatchInUtf16, AsItIs<kBatchInUtf16>},
    {Cause::kHeaderTooLong, AboutTheBatch<kHeaderTooLong>},
    {Cause::kTagTooLong, TagTooLong, kNamesLine},
    {Cause::kNameHostCantRead, AboutACharacterToRename<kNameHostCantRead>},
    {Cause::kNameListCantHold, AboutACharacterToRename<kNameListCantHold>},
    {Cause::kRegistryValueNotAString, AsItIs<kRegistryValueNotAString>},
    {Cause::kRegistryValueUnreadable, AsItIs<kRegistryValueUnreadable>},
    {Cause::kTurnFolderCantServe, AsItIs<kTurnFolderCantServe>},
    {Cause::kTurnFileCantServe, AsItIs<kTurnFileCantServe>},
}};

constexpr const HintRow& HintOf(FailureCause cause) {
  return kHints[static_cast<std::size_t>(cause)];
}

// Every cause has its row, at its place.
static_assert([] {
  for (std::size_t i = 0; i < kHints.size(); ++i) {
    if (static_cast<std::size_t>(kHints[i].cause) != i) return false;
  }
  return true;
}());

// A stop of the batch's structure names its line exactly when its hint does.
constexpr bool ToldAlike(const Stop& stop) {
  return HintOf(stop.cause).namesLine == stop.namesLine;
}
static_assert([] {
  for (const PartRules& part : structure::kTable) {
    if (part.atBatchEnd && !ToldAlike(*part.atBatchEnd)) return false;
    for (const Rule& rule : part.cells) {
      if (rule.stop && !ToldAlike(*rule.stop)) return false;
    }
  }
  return ToldAlike(structure::kPastTheHold) && ToldAlike(structure::kEndUnlikeItsStart) &&
         ToldAlike(structure::kTagPastItsLimit);
}());

}  // namespace

std::vector<std::string> FailureHint(const RunError& error) {
  const FailureContext& context = error.Context();
  const Slots slots = SlotsFor(context);
  std::vector<std::string> hint = HintOf(context.cause).tell(context, slots);
  if (context.batchLine && !HintOf(context.cause).namesLine) {
    hint.push_back(messages::hint::kWhereInBatch.Fill(ForBatch(slots, context)));
  }
  return hint;
}

}  // namespace formsplit
