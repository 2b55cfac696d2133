// The structure of a batch as one table: for each part of the batch the
// router can be in, what a tag-free piece does there, what each of the six
// tags does, and whether the batch may end there. The router streams the
// batch's text; every decision about where a piece goes or why the batch
// stops is read from here.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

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
  BatchPart next;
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

constexpr TagRule Move(BatchPart next) { return {TagStep::kMove, next}; }
// The part a stop names is the one it stopped in: nothing follows a stop.
constexpr TagRule Stop(BatchPart here, FailureCause cause) {
  return {TagStep::kStop, here, cause, io_error::kInvalidInput};
}
// A form end tag has no form to end: the write fails as one to a file that
// is not open.
constexpr TagRule NoFormToEnd(BatchPart here) {
  return {TagStep::kStop, here, FailureCause::kFormEndOutsideForm, io_error::kFileNotOpen};
}

using enum BatchPart;
using enum FailureCause;

// clang-format off
inline constexpr std::array<PartRules, kBatchParts> kTable{{
  // part, tag-free text,
  //   root start, pelk start, form start,
  //   root end, pelk end, form end,
  //   at the batch's end
  {kBeforeRoot, TextRule::kHeaderLine,
    {{{TagStep::kHeaderLine, kHeader}, Stop(kBeforeRoot, kTagBeforeRoot), Stop(kBeforeRoot, kTagBeforeRoot),
      Stop(kBeforeRoot, kTagBeforeRoot), Stop(kBeforeRoot, kTagBeforeRoot), NoFormToEnd(kBeforeRoot)}},
    kBatchEndsWithoutRootEnd},
  {kHeader, TextRule::kHeaderLine,
    {{Stop(kHeader, kSecondRootStart), Move(kInPelk), {TagStep::kOpenForm, kInForm},
      Move(kAfterRootEnd), Move(kBetweenForms), NoFormToEnd(kHeader)}},
    kBatchEndsWithoutRootEnd},
  {kBetweenForms, TextRule::kStopUnlessBlank,
    {{Stop(kBetweenForms, kSecondRootStart), Move(kInPelk), {TagStep::kOpenForm, kInForm},
      Move(kAfterRootEnd), Move(kBetweenForms), NoFormToEnd(kBetweenForms)}},
    kBatchEndsWithoutRootEnd},
  {kInForm, TextRule::kIntoForm,
    {{Stop(kInForm, kRootTagInsideForm), Stop(kInForm, kPelkTagInsideForm), Stop(kInForm, kFormStartInsideForm),
      Stop(kInForm, kRootTagInsideForm), Stop(kInForm, kPelkTagInsideForm), {TagStep::kCloseForm, kBetweenForms}}},
    kBatchEndsInsideForm},
  {kInPelk, TextRule::kDropped,
    {{Stop(kInPelk, kSecondRootStart), Move(kInPelk), Stop(kInPelk, kFormInsidePelk),
      Stop(kInPelk, kRootEndInsidePelk), Move(kBetweenForms), NoFormToEnd(kInPelk)}},
    kBatchEndsWithoutRootEnd},
  {kAfterRootEnd, TextRule::kDropped,
    {{Stop(kAfterRootEnd, kSecondRootStart), Stop(kAfterRootEnd, kTagAfterRootEnd),
      Stop(kAfterRootEnd, kTagAfterRootEnd), Stop(kAfterRootEnd, kTagAfterRootEnd),
      Stop(kAfterRootEnd, kTagAfterRootEnd), Stop(kAfterRootEnd, kTagAfterRootEnd)}},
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

// Each row stands at its part's place, and a stop leaves the part as it is.
static_assert([] {
  for (std::size_t i = 0; i < kBatchParts; ++i) {
    const PartRules& row = structure::kTable[i];
    if (static_cast<std::size_t>(row.part) != i) return false;
    for (const TagRule& rule : row.tags) {
      if (rule.step == TagStep::kStop && (rule.next != row.part || rule.errorNumber == 0)) {
        return false;
      }
    }
  }
  return true;
}());

}  // namespace formsplit
