// The structure of a batch as one table: for each part of the batch the
// router can be in, what a tag-free piece does there, what each of the six
// tags does, and whether the batch may end there. The router streams the
// batch's text; every decision about where a piece goes or why the batch
// stops is read from here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "report/failure_context.h"
#include "report/io_error.h"
#include "splitting/tag_search.h"

namespace formsplit {

// The parts of a batch, in the order a whole batch passes through them: the
// lines before the root start tag, the header after it (both repeated at the
// top of every form file), then pelk blocks and forms, then whatever follows
// the root end tag.
enum class BatchPart { kBeforeRoot, kHeader, kBetweenForms, kInForm, kInPelk, kAfterRootEnd };
constexpr std::size_t kBatchParts = 6;

// What a tag-free piece does.
enum class TextRule {
  kHeaderLine,       // a header line of its own
  kIntoForm,         // a line of the open form
  kStopUnlessBlank,  // blanks carry nothing; other text has no form to go to
  kDropped,          // the pelk block's content, and what follows the root end
};

// What a tag does.
enum class TagStep {
  kHeaderLine,  // the piece up to the tag's '>' is a header line
  kOpenForm,    // the piece up to the tag opens a form file
  kCloseForm,   // the piece up to the tag ends the open form file
  kMove,        // only the part changes; the text before the tag is a piece of its own
  kStop,        // the batch is not one the tool can split as it stands
};

struct TagRule {
  TagStep step;
  BatchPart next = BatchPart::kBeforeRoot;      // the part after the tag; none follows a stop
  FailureCause cause = FailureCause::kUnknown;  // why a stop stops
  int errorNumber = 0;                          // the report's number for a stop
};

struct PartRules {
  BatchPart part;
  TextRule text;
  // Indexed by TagColumn: the root's, the pelk block's and a form's start
  // tags, then their end tags.
  std::array<TagRule, 6> tags;
  // Why a batch that ends here stops; nothing when it may end here.
  std::optional<FailureCause> atBatchEnd;
};

constexpr std::size_t TagColumn(TagKind kind, TagElement element) {
  return (kind == TagKind::kStart ? 0 : 3) + static_cast<std::size_t>(element);
}

namespace structure {

constexpr TagRule kRootIntoHeader{TagStep::kHeaderLine, BatchPart::kHeader};
constexpr TagRule kOpen{TagStep::kOpenForm, BatchPart::kInForm};
constexpr TagRule kClose{TagStep::kCloseForm, BatchPart::kBetweenForms};
constexpr TagRule Move(BatchPart next) { return {TagStep::kMove, next}; }
constexpr TagRule Stop(FailureCause cause) {
  return {TagStep::kStop, {}, cause, io_error::kInvalidInput};
}
// A form end tag with no form to end fails as a write to a file that is not
// open.
constexpr TagRule kNoFormToEnd{
    TagStep::kStop, {}, FailureCause::kFormEndOutsideForm, io_error::kFileNotOpen};

using enum BatchPart;
using enum FailureCause;

// clang-format off
inline constexpr std::array<PartRules, kBatchParts> kTable{{
  // part, tag-free text,
  //   root start, pelk start, form start,
  //   root end, pelk end, form end,
  //   at the batch's end
  {kBeforeRoot, TextRule::kHeaderLine,
    {{kRootIntoHeader, Stop(kTagBeforeRoot), Stop(kTagBeforeRoot),
      Stop(kTagBeforeRoot), Stop(kTagBeforeRoot), kNoFormToEnd}},
    kBatchEndsWithoutRootEnd},
  {kHeader, TextRule::kHeaderLine,
    {{Stop(kSecondRootStart), Move(kInPelk), kOpen,
      Move(kAfterRootEnd), Move(kBetweenForms), kNoFormToEnd}},
    kBatchEndsWithoutRootEnd},
  {kBetweenForms, TextRule::kStopUnlessBlank,
    {{Stop(kSecondRootStart), Move(kInPelk), kOpen,
      Move(kAfterRootEnd), Move(kBetweenForms), kNoFormToEnd}},
    kBatchEndsWithoutRootEnd},
  {kInForm, TextRule::kIntoForm,
    {{Stop(kRootTagInsideForm), Stop(kPelkTagInsideForm), Stop(kFormStartInsideForm),
      Stop(kRootTagInsideForm), Stop(kPelkTagInsideForm), kClose}},
    kBatchEndsInsideForm},
  {kInPelk, TextRule::kDropped,
    {{Stop(kSecondRootStart), Move(kInPelk), Stop(kFormInsidePelk),
      Stop(kRootEndInsidePelk), Move(kBetweenForms), kNoFormToEnd}},
    kBatchEndsWithoutRootEnd},
  {kAfterRootEnd, TextRule::kDropped,
    {{Stop(kSecondRootStart), Stop(kTagAfterRootEnd), Stop(kTagAfterRootEnd),
      Stop(kTagAfterRootEnd), Stop(kTagAfterRootEnd), Stop(kTagAfterRootEnd)}},
    std::nullopt},
}};
// clang-format on

}  // namespace structure

// The rules of one part of the batch.
constexpr const PartRules& RulesOf(BatchPart part) {
  return structure::kTable[static_cast<std::size_t>(part)];
}

constexpr const TagRule& RuleOf(BatchPart part, TagKind kind, TagElement element) {
  return RulesOf(part).tags[TagColumn(kind, element)];
}

// Each row stands at its part's place.
static_assert([] {
  for (std::size_t i = 0; i < kBatchParts; ++i) {
    if (static_cast<std::size_t>(structure::kTable[i].part) != i) return false;
  }
  return true;
}());

// The fewest bytes a form can take in a batch: its start tag and its end
// tag, each read only as written bare, so that `<nyomtatvany/>` is text, not
// a form. A batch of `size` bytes holds at most size / kFewestBytesOfAForm
// forms.
inline constexpr std::uint64_t kFewestBytesOfAForm =
    std::string_view("<nyomtatvany>").size() + std::string_view("</nyomtatvany>").size();

}  // namespace formsplit
