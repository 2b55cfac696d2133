// Arbitrary bytes as a batch, through the whole split on in-memory files. A
// batch in UTF-16 must be refused before any file is made. For any other
// input the run must end normally or with one of the split's own stops,
// and what it wrote must be form files of the promised shape, named in order
// by the list, whose lines are the batch's own, in the batch's order; a run
// that ends normally wrote only whole forms. A real XML parser, with none of
// the tool's reading of tags, says what the batch may expect: a well-formed
// batch of forms must split into well-formed form files that hold its forms
// under its header, and a batch whose structure breaks must stop. And bytes
// that reach the split in small reads, or lines that reach the router in
// small parts, with a small hold, must give what the same hold gives with
// whole lines.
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

#include "splitting/file_names.h"
#include "support/routed_batch.h"
#include "support/split_run.h"
#include "support/xml_oracle.h"

namespace {

using formsplit::FailureCause;
using formsplit::testing::Promise;
using formsplit::testing::RouteBatch;
using formsplit::testing::RoutedBatch;
using formsplit::testing::SplitRun;
using Lines = std::vector<std::string_view>;

void Require(bool holds, const std::string& what) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", what.c_str());
  std::abort();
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

// A whole form file ends with the root's end tag, as the batch spells the
// root's name.
bool EndsWithTheRootEnd(const Lines& form) {
  return !form.empty() && form.back().starts_with("</") && form.back().ends_with(">") &&
         form.back().size() == std::string_view("</nyomtatvanyok>").size();
}

// A form file is the header lines, the form's lines, and, when it is whole,
// the root's end line. The lines that came from the batch, header lines once
// and then every form's, are returned in file order.
bool SplitsIntoPieces(const std::vector<Lines>& forms, std::size_t headerLines, Lines& pieces) {
  const auto header = static_cast<std::ptrdiff_t>(headerLines);
  pieces.assign(forms.front().begin(), forms.front().begin() + header);
  for (const Lines& form : forms) {
    const std::size_t end = form.size() - (EndsWithTheRootEnd(form) ? 1 : 0);
    if (end <= headerLines) return false;
    if (!std::equal(pieces.begin(), pieces.begin() + header, form.begin())) return false;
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
    Require(!run.listPath || EndsWithTheRootEnd(forms.back()),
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

// What a real XML parser makes of the batch, against what the split did.
void CheckAgainstTheParser(std::string_view batch, const SplitRun& run) {
  std::string why;
  const Promise promise = formsplit::testing::PromiseOf(ReadPart(batch), why);
  if (promise == Promise::kStop) {
    Require(!run.listPath, "the structure breaks (" + why + "), yet the split ended normally");
  }
  if (promise != Promise::kWholeForms) return;
  Require(run.listPath.has_value(),
          "a well-formed batch of forms stopped: " + run.error.value_or("?"));
  std::vector<std::string> forms;
  const std::map<std::string, std::string> written = run.Written();
  for (std::uint64_t form = 1; written.count(formsplit::FileNames("b.xml").Form(form)); ++form) {
    forms.push_back(written.at(formsplit::FileNames("b.xml").Form(form)));
  }
  const std::string fault = formsplit::testing::FaultOfForms(ReadPart(batch), forms);
  Require(fault.empty(), "the forms of a well-formed batch: " + fault);
}

// A batch in UTF-16 is refused before any file is made.
bool StartsAsUtf16(std::string_view batch) {
  return batch.starts_with("\xFF\xFE") || batch.starts_with("\xFE\xFF");
}

}  // namespace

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
  CheckAgainstTheParser(batch, whole);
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
