// Arbitrary bytes as a batch, through the whole split on in-memory files. For
// any input the run must end normally or with "File not open" or "Invalid
// input", and what it wrote must be form files of the promised shape, named in
// order by the list, whose text is the batch's own text, unchanged and in the
// batch's order; a run that ends normally wrote only whole forms. How the run
// ends, and how many forms it began, must be what a plain walk over the
// batch's whole lines by the batch's structure table gives. And lines that
// reach the router in small parts, with a small hold, must give what the same
// hold gives with whole lines.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "splitting/batch_structure.h"
#include "splitting/file_names.h"
#include "splitting/line_router.h"
#include "splitting/tag_search.h"
#include "support/routed_batch.h"
#include "support/split_run.h"

namespace {

using formsplit::BatchPart;
using formsplit::FailureCause;
using formsplit::TagStep;
using formsplit::TextRule;

using formsplit::testing::RouteBatch;
using formsplit::testing::RoutedBatch;
using formsplit::testing::SplitRun;
using Lines = std::vector<std::string_view>;

constexpr std::string_view kRootEndLine = "</nyomtatvanyok>";

void Require(bool holds, const std::string& what) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", what.c_str());
  std::abort();
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view lowerSuffix) {
  if (text.size() < lowerSuffix.size()) return false;
  const std::string_view tail = text.substr(text.size() - lowerSuffix.size());
  return std::equal(tail.begin(), tail.end(), lowerSuffix.begin(), [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  });
}

// A written file as lines: every line ends in CR LF, holds no CR or LF of its
// own, and is not empty (empty lines vanish).
Lines WrittenLines(std::string_view contents, const std::string& name) {
  Lines lines;
  while (!contents.empty()) {
    const std::size_t end = contents.find("\r\n");
    Require(end != std::string_view::npos, name + " does not end in CR LF");
    const std::string_view line = contents.substr(0, end);
    Require(!line.empty(), name + " has an empty line");
    Require(line.find_first_of("\r\n") == std::string_view::npos, name + " has a line end inside");
    lines.push_back(line);
    contents.remove_prefix(end + 2);
  }
  return lines;
}

// The batch as far as it is read: a Ctrl-Z at the start of a line ends it.
std::string_view ReadPart(std::string_view batch) {
  for (std::size_t at = batch.find('\x1a'); at != std::string_view::npos;
       at = batch.find('\x1a', at + 1)) {
    if (at == 0 || batch[at - 1] == '\r' || batch[at - 1] == '\n') return batch.substr(0, at);
  }
  return batch;
}

// A form file is the header lines, the opening piece (ending in the form's
// start tag), the form's pieces, and, when a form end tag closed it, the
// closing piece (ending in that tag) and the root's end line. The pieces
// that came from the batch, header lines once and then every form's, are
// returned in file order.
bool SplitsIntoPieces(const std::vector<Lines>& forms, std::size_t headerLines, Lines& pieces) {
  const auto header = static_cast<std::ptrdiff_t>(headerLines);
  if (forms.front().size() <= headerLines) return false;
  pieces.assign(forms.front().begin(), forms.front().begin() + header);
  for (const Lines& form : forms) {
    if (form.size() <= headerLines) return false;
    if (!std::equal(pieces.begin(), pieces.begin() + header, form.begin())) return false;
    if (!EndsWithIgnoringCase(form[headerLines], "<nyomtatvany>")) return false;
    const bool whole = form.back() == kRootEndLine;
    const std::size_t end = form.size() - (whole ? 1 : 0);
    if (whole && end < headerLines + 2) return false;  // no closing piece
    for (std::size_t i = headerLines + 1; i < end; ++i) {
      // Only a closing piece ends in the form's end tag, and only the last.
      if (EndsWithIgnoringCase(form[i], "</nyomtatvany>") != (whole && i == end - 1)) return false;
    }
    pieces.insert(pieces.end(), form.begin() + header,
                  form.begin() + static_cast<std::ptrdiff_t>(end));
  }
  return true;
}

// Each piece is a stretch of one line of the batch, and each comes after the
// one before it.
bool InBatchOrder(std::string_view batch, const Lines& pieces) {
  std::size_t from = 0;
  for (const std::string_view piece : pieces) {
    const std::size_t at = batch.find(piece, from);
    if (at == std::string_view::npos) return false;
    from = at + piece.size();
  }
  return true;
}

// How a run ends, as far as the structure decides it: why it stops, and how
// many forms it began.
struct Ending {
  std::optional<FailureCause> cause;
  std::size_t formsBegun = 0;
  bool operator==(const Ending&) const = default;
};

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

// The batch's lines as the line reader gives them: CR LF, CR and LF each end
// one.
std::vector<std::string_view> WholeLines(std::string_view batch) {
  std::vector<std::string_view> lines;
  while (!batch.empty()) {
    const std::size_t end = batch.find_first_of("\r\n");
    lines.push_back(batch.substr(0, end));
    if (end == std::string_view::npos) break;
    const std::size_t next = batch.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
    batch.remove_prefix(next);
  }
  return lines;
}

// The text outside any form that stops the run: any but blanks; before a form
// start only what the router can't hold for it, the whole holds at its start.
bool TextStops(BatchPart part, std::string_view text, bool beforeFormStart) {
  if (formsplit::RulesOf(part).text != TextRule::kStopUnlessBlank) return false;
  if (beforeFormStart) text = text.substr(0, text.size() - text.size() % formsplit::kPieceHold);
  return !IsBlank(text);
}

// Walks the batch line by line through the structure table, with none of the
// router's streaming.
Ending WalkByTheTable(std::string_view batch) {
  BatchPart part = BatchPart::kBeforeRoot;
  Ending ending;
  for (std::string_view rest : WholeLines(ReadPart(batch))) {
    while (!rest.empty()) {
      const std::optional<formsplit::TagMatch> tag = formsplit::FindFirstTag(rest, true);
      if (!tag) {
        if (TextStops(part, rest, false)) ending.cause = FailureCause::kTextOutsideForm;
        if (ending.cause) return ending;
        break;
      }
      const formsplit::TagRule& rule = formsplit::RuleOf(part, tag->kind, tag->element);
      const std::string_view text = rest.substr(0, tag->position);
      if (TextStops(part, text, rule.step == TagStep::kOpenForm)) {
        ending.cause = FailureCause::kTextOutsideForm;
        return ending;
      }
      if (rule.step == TagStep::kStop) {
        ending.cause = rule.cause;
        return ending;
      }
      if (rule.step == TagStep::kOpenForm) ++ending.formsBegun;
      std::size_t headEnd = tag->position + tag->length;
      // A root start that makes a header line takes in what runs to its '>'.
      const std::size_t close = rest.find('>', headEnd);
      if (rule.step == TagStep::kHeaderLine && close != std::string_view::npos) headEnd = close + 1;
      part = rule.next;
      rest.remove_prefix(headEnd);
    }
  }
  ending.cause = formsplit::RulesOf(part).atBatchEnd;
  return ending;
}

void CheckRun(std::string_view batch, const SplitRun& run) {
  Require(run.listPath == "b.Txt" || run.error == "EINOUTERROR : File not open" ||
              run.error == "EINOUTERROR : Invalid input",
          "ended with " + run.error.value_or("list " + run.listPath.value_or("?")));
  Require(run.files.open.empty(), "a file is left open");

  const std::map<std::string, std::string> written = run.Written();
  const auto list = written.find("b.Txt");
  Require(list != written.end(), "no list");
  const Lines names = WrittenLines(list->second, "the list");
  Require(names.size() + 1 == written.size(), "the list does not name every form file");
  std::vector<Lines> forms;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string name = formsplit::FileNames("b.xml").Form(i + 1);
    Require(names[i] == name, "list line " + std::to_string(i + 1) + " is not " + name);
    Require(written.count(name) == 1, name + " is missing");
    forms.push_back(WrittenLines(written.at(name), name));
    // A list handed on names only whole forms.
    Require(!run.listPath || (!forms.back().empty() && forms.back().back() == kRootEndLine),
            name + " is cut short, yet the split ended normally");
  }
  if (forms.empty()) return;

  // How many header lines there are is not known from outside; one count
  // must fit every form file and the batch.
  Lines pieces;
  for (std::size_t headerLines = 0; headerLines < forms.front().size(); ++headerLines) {
    if (SplitsIntoPieces(forms, headerLines, pieces) && InBatchOrder(ReadPart(batch), pieces)) {
      return;
    }
  }
  Require(false, "the form files are not the batch's pieces in order under one header");
}

}  // namespace

// A batch in UTF-16 is refused before any file is made.
bool StartsAsUtf16(std::string_view batch) {
  return batch.starts_with("\xFF\xFE") || batch.starts_with("\xFE\xFF");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string batch(reinterpret_cast<const char*>(data), size);
  SplitRun whole;
  whole.Run("b.xml", batch);
  if (StartsAsUtf16(batch)) {
    Require(whole.cause == FailureCause::kBatchInUtf16 && whole.Written().empty(),
            "a batch in UTF-16 was split");
    return 0;
  }
  CheckRun(batch, whole);
  // Text outside a form is one fault, whether or not it was too long to hold.
  std::optional<FailureCause> cause = whole.cause;
  if (cause == FailureCause::kLongTextOutsideForm) cause = FailureCause::kTextOutsideForm;
  const std::size_t formsNamed = WrittenLines(whole.Written().at("b.Txt"), "the list").size();
  Require((Ending{cause, formsNamed} == WalkByTheTable(batch)),
          "the run ends otherwise than the structure table says");
  // The same bytes handed out a few at a time must be split the same way.
  SplitRun piecemeal;
  piecemeal.files.SetReadSize(1 + size % 7);
  piecemeal.Run("b.xml", batch);
  Require(piecemeal.listPath == whole.listPath && piecemeal.error == whole.error,
          "small reads end the run differently");
  Require(piecemeal.Written() == whole.Written(), "small reads give other files");

  const std::size_t hold = 1 + size % 29;
  const RoutedBatch wholeLines = RouteBatch(batch, size + 1, hold);
  const RoutedBatch inParts = RouteBatch(batch, 1 + size % 5, hold);
  Require(inParts.error == wholeLines.error, "lines in parts end the run differently");
  Require(inParts.written == wholeLines.written, "lines in parts give other files");
  return 0;
}
