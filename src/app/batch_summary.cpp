#include "app/batch_summary.h"

#include <string_view>

#include "app/messages.h"
#include "platform/cp852.h"

namespace formsplit {
namespace {

using messages::batches::Text;

const Text& SummaryOf(Ending ending) {
  switch (ending) {
    case Ending::kNotXml: return messages::batches::kNotXml;
    case Ending::kHostNotFound:
    case Ending::kHostNotStarted: return messages::batches::kHostNotRun;
    case Ending::kHostEnded: return messages::batches::kHostEnded;
    case Ending::kErrorStop: return messages::batches::kErrorStop;
    case Ending::kUsageShown:  // never a batch's end
    case Ending::kInterrupted: return messages::batches::kInterrupted;
  }
  return messages::batches::kInterrupted;
}

bool HostRan(Ending ending) { return ending == Ending::kHostEnded; }

// A hint's first line that leads into the text quoted on the next ends in a
// colon; alone in the summary it ends its sentence.
std::string AsSentence(std::string line) {
  if (!line.empty() && line.back() == ':') line.back() = '.';
  return line;
}

// The rows after a line's first are indented, so each batch's line stands
// apart.
constexpr std::string_view kRowIndent = "  ";

// `line` in rows narrower than `width`: a row that would be as wide as the
// console's would leave the cursor on the next row and the line end an
// empty row after it. Each row ends before the last space that lets it fit;
// a word with no such space is cut at the row's end. A console with no room
// for a row, or of a width not known (0), gets the line whole.
void AppendRows(std::string_view line, std::size_t width, std::vector<std::string>& rows) {
  const std::size_t fits = width > 1 ? width - 1 : line.size();
  const std::string_view indent = fits > 2 * kRowIndent.size() ? kRowIndent : "";
  std::string_view lead;
  while (line.size() > fits - lead.size()) {
    const std::size_t room = fits - lead.size();
    const std::size_t space = line.rfind(' ', room);
    const bool wordFits = space != std::string_view::npos && space > 0;
    rows.push_back(std::string(lead).append(line.substr(0, wordFits ? space : room)));
    line.remove_prefix(wordFits ? space + 1 : room);
    lead = indent;
  }
  rows.push_back(std::string(lead).append(line));
}

}  // namespace

std::string TurnLine(std::size_t index, std::size_t count, const std::string& batch) {
  messages::batches::Values values;
  values.index = std::to_string(index + 1);
  values.count = std::to_string(count);
  values.batch = Cp852FromUtf8(batch);
  return messages::batches::kTurn.Fill(values);
}

std::vector<std::string> SummaryLines(const std::vector<std::string>& batches,
                                      const std::vector<BatchEnd>& ends, std::size_t width) {
  std::vector<std::string> lines{std::string(messages::batches::kSummary)};
  for (std::size_t i = 0; i < batches.size(); ++i) {
    messages::batches::Values values;
    values.batch = Cp852FromUtf8(batches[i]);
    const Text* text = &messages::batches::kNotStarted;
    if (i < ends.size()) {
      const BatchEnd& end = ends[i];
      text = &SummaryOf(end.ending);
      values.forms = std::to_string(end.forms);
      if (end.status) values.status = std::to_string(*end.status);
      values.reason = AsSentence(end.reason);
    }
    // Rows are measured as the console shows them, each control character
    // of a name as its code, eight columns for one.
    AppendRows(ControlsAsCodes(text->Fill(values)), width, lines);
  }
  return lines;
}

RunEnd EndOfAll(const std::vector<BatchEnd>& ends) {
  RunEnd all{Ending::kHostEnded, 0};
  for (const BatchEnd& end : ends) {
    if (!HostRan(end.ending) && HostRan(all.ending)) all.ending = end.ending;
    if (all.status == 0) all.status = end.status;
  }
  return all;
}

}  // namespace formsplit
