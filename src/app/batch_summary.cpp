#include "app/batch_summary.h"

#include "app/messages.h"
#include "platform/cp852.h"

namespace formsplit {
namespace {

using messages::batches::Text;

const Text& SummaryOf(Ending ending) {
  switch (ending) {
    case Ending::kNotXml: return messages::batches::kNotXml;
    case Ending::kHostNotFound: return messages::batches::kHostNotFound;
    case Ending::kHostNotStarted: return messages::batches::kHostNotStarted;
    case Ending::kHostEnded: return messages::batches::kHostEnded;
    case Ending::kErrorStop: return messages::batches::kErrorStop;
    case Ending::kUsageShown:  // never a batch's end
    case Ending::kInterrupted: return messages::batches::kInterrupted;
  }
  return messages::batches::kInterrupted;
}

bool HostRan(Ending ending) { return ending == Ending::kHostEnded; }

}  // namespace

std::string TurnLine(std::size_t index, std::size_t count, const std::string& batch) {
  return messages::batches::kTurn.Fill(
      {std::to_string(index + 1), std::to_string(count), Cp852FromUtf8(batch), "", ""});
}

std::vector<std::string> SummaryLines(const std::vector<std::string>& batches,
                                      const std::vector<BatchEnd>& ends) {
  std::vector<std::string> lines{std::string(messages::batches::kSummary)};
  for (std::size_t i = 0; i < batches.size(); ++i) {
    const Text& text = i < ends.size() ? SummaryOf(ends[i].ending) : messages::batches::kNotStarted;
    const bool ended = i < ends.size();
    lines.push_back(
        text.Fill({"", "", Cp852FromUtf8(batches[i]), ended ? std::to_string(ends[i].forms) : "",
                   ended && ends[i].status ? std::to_string(*ends[i].status) : ""}));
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
