#include "splitting/line_router.h"

#include <algorithm>
#include <utility>

#include "report/io_error.h"

namespace formsplit {
namespace {

constexpr std::string_view kRootEndLine = "</nyomtatvanyok>";

bool IsBlank(std::string_view piece) {
  return piece.find_first_not_of(" \t") == std::string_view::npos;
}

[[noreturn]] void Raise(RunError error, std::string_view piece) {
  error.Context().KeepText(piece);
  throw error;
}

// A piece with no form open has no file to go to: the write fails as a write
// to a file that is not open.
[[noreturn]] void RaiseNoFormOpen(FailureCause cause, std::string_view piece) {
  Raise(io_error::Failure(io_error::kFileNotOpen, cause), piece);
}

}  // namespace

LineRouter::LineRouter(Folder& folder, LineWriter& list, FileNames names, std::size_t pieceHold)
    : folder_(folder), list_(list), names_(std::move(names)), pieceHold_(pieceHold) {}

void LineRouter::RouteWholeLine(std::string_view line) {
  // Most lines hold no tag: they take the short way.
  const std::optional<TagMatch> tag = FindFirstTag(line, true);
  if (tag) {
    RoutePieces(line, true, tag->position, 0);
  } else if (!line.empty()) {
    PassLine(line);
  }
}

void LineRouter::ProcessHeldPart(const LinePart& part) {
  if (held_.empty()) {
    const std::size_t routed = RoutePieces(part.text, part.endsLine, 0, 0);
    if (routed < part.text.size()) held_.assign(part.text.substr(routed));
  } else {
    held_.append(part.text);
    // What an earlier call learnt of the held text is not searched again.
    const std::size_t tagFree = std::exchange(heldTagFree_, 0);
    const std::size_t noClose = std::exchange(heldNoClose_, 0);
    held_.erase(0, RoutePieces(held_, part.endsLine, tagFree, noClose));
  }
  if (CollectingHeader()) CheckHeaderSize(held_.size());
}

std::size_t LineRouter::RoutePieces(std::string_view text, bool endsLine, std::size_t tagFree,
                                    std::size_t noClose) {
  // Empty lines vanish everywhere, inside forms too.
  std::size_t at = 0;
  while (true) {
    std::string_view rest = text.substr(at);
    std::optional<TagMatch> found = FindFirstTag(rest.substr(tagFree), endsLine);
    if (!found) {
      if (endsLine) {
        EndPiece(rest);
        return text.size();
      }
      // A tag may yet begin in the last bytes in view.
      const std::size_t tagFreeEnd = rest.size() - std::min(rest.size(), kLongestTag - 1);
      const std::size_t sent = SendOn(rest, tagFreeEnd);
      heldTagFree_ = tagFreeEnd - sent;
      return at + sent;
    }
    TagMatch tag = *found;
    tag.position += std::exchange(tagFree, 0);
    const std::size_t sent = tag.position < pieceHold_ ? 0 : SendOn(rest, tag.position);
    at += sent;
    rest.remove_prefix(sent);
    tag.position -= sent;
    if (!tag.decided) {
      // Whether the tag's name ends here is in the bytes yet to come.
      heldTagFree_ = tag.position;
      return at;
    }
    const TagRule& rule = RuleOf(part_, tag.kind, tag.element);
    std::size_t headLength = tag.position + tag.length;
    if (rule.step == TagStep::kHeaderLine) {
      // The root start tag may carry attributes: its header line runs to its
      // '>', or to the line's end.
      const std::size_t close = rest.find('>', std::max(headLength, std::exchange(noClose, 0)));
      if (close != std::string_view::npos) {
        headLength = close + 1;
      } else if (!endsLine) {
        heldTagFree_ = tag.position;
        heldNoClose_ = rest.size();
        return at;
      }
    }
    RouteTag(tag, rule, rest.substr(0, headLength));
    at += headLength;
  }
}

std::size_t LineRouter::SendOn(std::string_view text, std::size_t limit) {
  std::size_t sent = 0;
  while (limit - sent >= pieceHold_) {
    if (!sentTo_) {
      // The header is held whole, since every form repeats it.
      if (CollectingHeader()) return sent;
      sentTo_ = RulesOf(part_).text;
    }
    const std::string_view hold = text.substr(sent, pieceHold_);
    if (sentTo_ == TextRule::kIntoForm) form_->WriteText(hold);
    if (sentTo_ == TextRule::kStopUnlessBlank && !IsBlank(hold)) {
      RaiseNoFormOpen(FailureCause::kLongTextOutsideForm, hold);
    }
    sent += pieceHold_;
  }
  return sent;
}

void LineRouter::EndPiece(std::string_view piece) {
  // A piece whose text was sent on is ended even when nothing of it is left:
  // the line it began in a form is ended.
  if (std::exchange(sentTo_, std::nullopt) || !piece.empty()) PassLine(piece);
}

void LineRouter::RouteTag(const TagMatch& tag, const TagRule& rule, std::string_view head) {
  switch (rule.step) {
    case TagStep::kHeaderLine: AddHeaderLine(head); break;
    case TagStep::kOpenForm:
      // The text before a form start goes with it, as its opening piece.
      sentTo_.reset();
      OpenForm(head);
      break;
    case TagStep::kCloseForm:
      sentTo_.reset();
      CloseForm(head);
      break;
    case TagStep::kMove: EndPiece(head.substr(0, tag.position)); break;
    case TagStep::kStop:
      // The text before the tag goes where text goes here: into the form cut
      // short, most of all, which is written out as it stands.
      EndPiece(head.substr(0, tag.position));
      Stop(rule, head.substr(tag.position));
  }
  part_ = rule.next;
}

void LineRouter::Stop(const TagRule& rule, std::string_view tag) const {
  RunError error = io_error::Failure(rule.errorNumber, rule.cause);
  if (form_) error.Context().formLine = formLine_;
  Raise(std::move(error), tag);
}

void LineRouter::AddHeaderLine(std::string_view line) {
  CheckHeaderSize(line.size() + LineWriter::kLineEnd.size());
  header_.append(line).append(LineWriter::kLineEnd);
}

void LineRouter::CheckHeaderSize(std::size_t more) const {
  if (header_.size() + more <= kHeaderLimit) return;
  RunError error("EOUTOFMEMORY", "Out of memory");
  error.Context().cause = FailureCause::kHeaderTooLong;
  throw error;
}

void LineRouter::PassLineOutsideForm(std::string_view line) {
  switch (RulesOf(part_).text) {
    case TextRule::kHeaderLine: AddHeaderLine(line); return;
    case TextRule::kStopUnlessBlank:
      // Blanks between elements carry nothing; any other text outside a form
      // has no file to go to.
      if (!IsBlank(line)) RaiseNoFormOpen(FailureCause::kTextOutsideForm, line);
      return;
    case TextRule::kIntoForm: form_->WriteLine(line); return;
    case TextRule::kDropped: return;
  }
}

void LineRouter::OpenForm(std::string_view piece) {
  const std::string name = names_.Form(++formCounter_);
  form_.emplace(folder_.CreateForWriting(name));
  formLine_ = line_;
  if (names_.HostReadsAsWritten()) {
    list_.WriteLine(name);
  } else {
    list_.WriteLine(names_.HostForm(formCounter_));
  }
  form_->WriteText(header_);
  form_->WriteLine(piece);
}

void LineRouter::CloseForm(std::string_view piece) {
  form_->WriteLine(piece);
  form_->WriteLine(kRootEndLine);
  CloseFormFile();
}

void LineRouter::CloseFormFile() {
  if (!form_) return;
  form_->Close();
  form_.reset();
}

void LineRouter::Finish() {
  const std::optional<FailureCause> stop = RulesOf(part_).atBatchEnd;
  if (!stop) return;
  RunError error = io_error::Failure(io_error::kInvalidInput, *stop);
  if (form_) error.Context().formLine = formLine_;
  // Written out as it stands, so that no byte of it is lost and no lock
  // stays on it.
  CloseFormFile();
  throw error;
}

}  // namespace formsplit
