// The structure of a batch as one table: for each part of the batch the
// router can be in, what each kind of token does there, and whether the batch
// may end there. The tokenizer reads the batch's markup; every decision about
// where a token goes or why the batch stops is read from here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "report/failure_context.h"
#include "report/io_error.h"
#include "splitting/markup_tokenizer.h"

namespace formsplit {

// The parts of a batch, in the order a whole batch passes through them: the
// lines before the root start tag, the header after it (both repeated at the
// top of every form file), then pelk blocks and forms, then whatever follows
// the root end tag.
enum class BatchPart { kBeforeRoot, kHeader, kBetweenForms, kInForm, kInPelk, kAfterRootEnd };
constexpr std::size_t kBatchParts = 6;

// What a token does.
enum class Step {
  // Content, and what its line holds before it, is held until its line
  // ends: then it is a header line of its own. A form start on its line takes
  // it into the form as the form's opening piece; a root start tag makes one
  // header line of it and the tag.
  kHeaderLine,
  // Held as a header line is; a form start on its line takes it into the
  // form. Where none comes, it stops the batch as its cell says, or is left
  // out when its cell has no stop.
  kForAForm,
  kIntoForm,   // written into the open form as it comes
  kDropped,    // the pelk block's content, and what follows the root end
  kOpenForm,   // the tag, with what its line holds before it, opens a form file
  kCloseForm,  // the tag ends the open form's line and its form file
  kWholeForm,  // an empty-element form: opens a form file and ends it
  kMove,       // only the part changes; what its line holds before it is a piece of its own
  kStop,       // the batch is not one the tool can split as it stands
};

// Why a batch stops, and how the stop is told.
struct Stop {
  FailureCause cause;
  int errorNumber;  // the report's number: its second line
  // Whether the hint names the line where the stop struck; a stop at the
  // batch's end has none.
  bool namesLine = true;
};

struct Rule {
  Step step;
  BatchPart next =
      BatchPart::kBeforeRoot;  // the part after a tag; content leaves the part as it is
  std::optional<Stop> stop = std::nullopt;  // for kStop, and for kForAForm where it can stop
};

// The columns: content by its markup (Markup), then each element's start,
// end and empty-element tags (TagKind by TagElement).
constexpr std::size_t kColumns = kMarkups + 3 * kTagElements;

constexpr std::size_t ContentColumn(Markup markup) { return static_cast<std::size_t>(markup); }

constexpr std::size_t TagColumn(TagKind kind, TagElement element) {
  return kMarkups + kTagElements * static_cast<std::size_t>(kind) +
         static_cast<std::size_t>(element);
}

struct PartRules {
  BatchPart part;
  std::array<Rule, kColumns> cells;
  // Why a batch that ends here stops; nothing when it may end here.
  std::optional<Stop> atBatchEnd;
};

namespace structure {

using enum BatchPart;
using enum FailureCause;

constexpr Stop Invalid(FailureCause cause) { return {cause, io_error::kInvalidInput}; }
// A piece with no form to go to fails as a write to a file that is not open.
constexpr Stop NotOpen(FailureCause cause) { return {cause, io_error::kFileNotOpen}; }
constexpr Stop AtTheEnd(FailureCause cause) { return {cause, io_error::kInvalidInput, false}; }

constexpr Rule kHeaderPiece{Step::kHeaderLine};
constexpr Rule kLeftOutUnlessForAForm{Step::kForAForm};
constexpr Rule kTextUnlessForAForm{Step::kForAForm, {}, NotOpen(kTextOutsideForm)};
constexpr Rule kInto{Step::kIntoForm};
constexpr Rule kNone{Step::kDropped};
constexpr Rule kOpen{Step::kOpenForm, kInForm};
constexpr Rule kClose{Step::kCloseForm, kBetweenForms};
constexpr Rule kWhole{Step::kWholeForm, kBetweenForms};
constexpr Rule kNoFormToEnd{Step::kStop, {}, NotOpen(kFormEndOutsideForm)};
constexpr Rule RootInto(BatchPart next) { return {Step::kHeaderLine, next}; }
constexpr Rule Move(BatchPart next) { return {Step::kMove, next}; }
constexpr Rule Stops(FailureCause cause) { return {Step::kStop, {}, Invalid(cause)}; }

// clang-format off
inline constexpr std::array<PartRules, kBatchParts> kTable{{
  // part,
  //   blanks, comments and instructions; other text; another element's end tag,
  //   root start, pelk start, form start,
  //   root end, pelk end, form end,
  //   root empty, pelk empty, form empty,
  //   at the batch's end
  {kBeforeRoot,
    {{kHeaderPiece, kHeaderPiece, kHeaderPiece,
      RootInto(kHeader), Stops(kTagBeforeRoot), Stops(kTagBeforeRoot),
      Stops(kTagBeforeRoot), Stops(kTagBeforeRoot), kNoFormToEnd,
      RootInto(kAfterRootEnd), Stops(kTagBeforeRoot), Stops(kTagBeforeRoot)}},
    AtTheEnd(kBatchEndsWithoutRootEnd)},
  {kHeader,
    {{kHeaderPiece, kHeaderPiece, kHeaderPiece,
      Stops(kSecondRootStart), Move(kInPelk), kOpen,
      Move(kAfterRootEnd), Stops(kPelkEndOutsidePelk), kNoFormToEnd,
      Stops(kSecondRootStart), Move(kBetweenForms), kWhole}},
    AtTheEnd(kBatchEndsWithoutRootEnd)},
  {kBetweenForms,
    {{kLeftOutUnlessForAForm, kTextUnlessForAForm, Stops(kStrayEndTag),
      Stops(kSecondRootStart), Move(kInPelk), kOpen,
      Move(kAfterRootEnd), Stops(kPelkEndOutsidePelk), kNoFormToEnd,
      Stops(kSecondRootStart), Move(kBetweenForms), kWhole}},
    AtTheEnd(kBatchEndsWithoutRootEnd)},
  {kInForm,
    {{kInto, kInto, kInto,
      Stops(kRootTagInsideForm), Stops(kPelkTagInsideForm), Stops(kFormStartInsideForm),
      Stops(kRootTagInsideForm), Stops(kPelkTagInsideForm), kClose,
      Stops(kRootTagInsideForm), Stops(kPelkTagInsideForm), Stops(kFormStartInsideForm)}},
    AtTheEnd(kBatchEndsInsideForm)},
  {kInPelk,
    {{kNone, kNone, kNone,
      Stops(kSecondRootStart), Move(kInPelk), Stops(kFormInsidePelk),
      Stops(kRootEndInsidePelk), Move(kBetweenForms), kNoFormToEnd,
      Stops(kSecondRootStart), Move(kInPelk), Stops(kFormInsidePelk)}},
    AtTheEnd(kBatchEndsWithoutRootEnd)},
  {kAfterRootEnd,
    {{kNone, kNone, kNone,
      Stops(kSecondRootStart), Stops(kTagAfterRootEnd), Stops(kTagAfterRootEnd),
      Stops(kTagAfterRootEnd), Stops(kTagAfterRootEnd), Stops(kTagAfterRootEnd),
      Stops(kSecondRootStart), Stops(kTagAfterRootEnd), Stops(kTagAfterRootEnd)}},
    std::nullopt},
}};
// clang-format on

// Stops that hold in every part. A piece held for a form that grows past
// what is held for it can't go with that form, and stops when it holds more
// than blanks, comments and instructions, or when a form start then comes on
// its line:
inline constexpr Stop kPastTheHold = NotOpen(kLongTextOutsideForm);
// an end tag spelled in another case than its element's start tag ends
// nothing; and a tag of the six elements can't be held past its limit.
inline constexpr Stop kEndUnlikeItsStart = Invalid(kEndTagUnlikeItsStart);
inline constexpr Stop kTagPastItsLimit = Invalid(kTagTooLong);

}  // namespace structure

// The rules of one part of the batch.
constexpr const PartRules& RulesOf(BatchPart part) {
  return structure::kTable[static_cast<std::size_t>(part)];
}

constexpr const Rule& RuleOf(BatchPart part, Markup markup) {
  return RulesOf(part).cells[ContentColumn(markup)];
}

constexpr const Rule& RuleOf(BatchPart part, TagKind kind, TagElement element) {
  return RulesOf(part).cells[TagColumn(kind, element)];
}

// Each row stands at its part's place, and each stop, and only a stop, is
// told.
static_assert([] {
  for (std::size_t i = 0; i < kBatchParts; ++i) {
    if (static_cast<std::size_t>(structure::kTable[i].part) != i) return false;
    for (const Rule& rule : structure::kTable[i].cells) {
      if ((rule.step == Step::kStop) != rule.stop.has_value() && rule.step != Step::kForAForm) {
        return false;
      }
    }
  }
  return true;
}());

// The fewest bytes a form can take in a batch: its empty-element tag,
// `<nyomtatvany/>`, which is a form of its own. A batch of `size` bytes holds
// at most size / kFewestBytesOfAForm forms.
inline constexpr std::uint64_t kFewestBytesOfAForm = std::string_view("<nyomtatvany/>").size();

}  // namespace formsplit
