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

// A tag that would make the split drop the text of forms: the batch is not
// one the tool can split as it stands.
[[noreturn]] void RaiseMisplacedTag(FailureCause cause, std::string_view piece) {
  Raise(io_error::Failure(io_error::kInvalidInput, cause), piece);
}

// Of a tag other than a form's end inside a form.
FailureCause TagInsideFormCause(TagElement element) {
  switch (element) {
    case TagElement::kRoot: return FailureCause::kRootTagInsideForm;
    case TagElement::kPelk: return FailureCause::kPelkTagInsideForm;
    case TagElement::kForm: return FailureCause::kFormStartInsideForm;
  }
  return FailureCause::kUnknown;
}

}  // namespace

LineRouter::LineRouter(Folder& folder, LineWriter& list, FileNames names, std::size_t pieceHold)
    : folder_(folder), list_(list), names_(std::move(names)), pieceHold_(pieceHold) {}

void LineRouter::RouteWholeLine(std::string_view line) {
  // Most lines hold no tag: they take the short way.
  const std::optional<TagMatch> tag = FindFirstTag(line);
  if (tag) {
    RoutePieces(line, true, tag->position, 0);
  } else if (!line.empty() && skipping_ == Skip::kNone) {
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
  if (collectingHeader_) CheckHeaderSize(held_.size());
}

std::size_t LineRouter::RoutePieces(std::string_view text, bool endsLine, std::size_t tagFree,
                                    std::size_t noClose) {
  // Empty lines vanish everywhere, inside forms too.
  std::size_t at = 0;
  while (true) {
    std::string_view rest = text.substr(at);
    std::optional<TagMatch> found = FindFirstTag(rest.substr(tagFree));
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
    std::size_t headLength = tag.position + tag.length;
    if (tag.kind == TagKind::kStart && tag.element == TagElement::kRoot) {
      // The root start tag may carry attributes: its piece runs to its '>'.
      // Past the header that piece is dropped, and its '>' is looked for no
      // further than a hold.
      const std::size_t reach =
          collectingHeader_ ? std::string_view::npos : headLength + pieceHold_;
      const std::size_t close =
          rest.substr(0, reach).find('>', std::max(headLength, std::exchange(noClose, 0)));
      if (close != std::string_view::npos) {
        headLength = close + 1;
      } else if (!endsLine && rest.size() < reach) {
        // The '>' may be yet to come.
        heldTagFree_ = tag.position;
        heldNoClose_ = rest.size();
        return at;
      }
    }
    RouteTag(tag, rest.substr(0, headLength));
    at += headLength;
  }
}

std::size_t LineRouter::SendOn(std::string_view text, std::size_t limit) {
  std::size_t sent = 0;
  while (limit - sent >= pieceHold_) {
    if (sentTo_ == Destination::kNone) {
      const Destination destination = TextDestination();
      if (destination == Destination::kHold) return sent;
      sentTo_ = destination;
    }
    const std::string_view hold = text.substr(sent, pieceHold_);
    if (sentTo_ == Destination::kForm) form_->WriteText(hold);
    if (sentTo_ == Destination::kOutside && !IsBlank(hold)) {
      RaiseNoFormOpen(FailureCause::kLongTextOutsideForm, hold);
    }
    sent += pieceHold_;
  }
  return sent;
}

// Where a tag-free piece would go, as PassLine routes it.
LineRouter::Destination LineRouter::TextDestination() {
  if (skipping_ != Skip::kNone) return Destination::kDrop;
  if (collectingHeader_) return Destination::kHold;
  return form_ ? Destination::kForm : Destination::kOutside;
}

void LineRouter::EndPiece(std::string_view piece) {
  if (sentTo_ != Destination::kNone) {
    if (std::exchange(sentTo_, Destination::kNone) == Destination::kDrop) return;
  } else if (piece.empty()) {
    return;
  }
  if (skipping_ == Skip::kNone) PassLine(piece);
}

void LineRouter::RouteTag(const TagMatch& tag, std::string_view head) {
  const std::string_view text = head.substr(0, tag.position);
  const bool textInForm = std::exchange(sentTo_, Destination::kNone) == Destination::kForm;
  if (form_ && (tag.element != TagElement::kForm || tag.kind == TagKind::kStart)) {
    // Inside a form only its end tag may stand: the root's and the pelk
    // block's tags would drop its text, and a form start shows that its end
    // is missing. The text before the tag stays in the form, which is
    // written out as it stands; no host is to take it for a whole form.
    if (textInForm || !text.empty()) form_->WriteLine(text);
    RaiseTagInsideForm(tag, head.substr(tag.position));
  }
  if (tag.element == TagElement::kRoot) rootEnded_ = tag.kind == TagKind::kEnd;
  if (tag.element == TagElement::kForm) {
    RouteFormTag(tag, head);
  } else if (tag.kind == TagKind::kStart && tag.element == TagElement::kRoot && collectingHeader_) {
    AddHeaderLine(head);
  } else {
    // Text before any other tag is a tag-free piece of its own, so text
    // outside a form is never dropped without a word.
    if (!text.empty() && skipping_ == Skip::kNone) PassLine(text);
    RouteBatchTag(tag);
  }
}

void LineRouter::RaiseTagInsideForm(const TagMatch& tag, std::string_view piece) const {
  RunError error = io_error::Failure(io_error::kInvalidInput, TagInsideFormCause(tag.element));
  error.Context().formLine = formLine_;
  Raise(std::move(error), piece);
}

void LineRouter::RouteFormTag(const TagMatch& tag, std::string_view head) {
  collectingHeader_ = false;
  if (tag.kind == TagKind::kEnd) {
    CloseForm(head);
    return;
  }
  // Tag-free text is dropped inside the pelk block and past the root end: a
  // form there would lose its text.
  if (skipping_ != Skip::kNone) {
    RaiseMisplacedTag(
        skipping_ == Skip::kPelk ? FailureCause::kFormInsidePelk : FailureCause::kFormAfterRootEnd,
        head);
  }
  OpenForm(head);
}

void LineRouter::RouteBatchTag(const TagMatch& tag) {
  if (tag.element == TagElement::kRoot) {
    if (tag.kind == TagKind::kEnd) skipping_ = Skip::kAfterRootEnd;
    return;
  }
  collectingHeader_ = false;
  skipping_ = tag.kind == TagKind::kStart ? Skip::kPelk : Skip::kNone;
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

void LineRouter::PassLine(std::string_view line) {
  if (collectingHeader_) {
    AddHeaderLine(line);
    return;
  }
  if (!form_) {
    // Blanks between elements carry nothing; any other text outside a form
    // has no file to go to.
    if (IsBlank(line)) return;
    RaiseNoFormOpen(FailureCause::kTextOutsideForm, line);
  }
  form_->WriteLine(line);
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
  if (!form_) RaiseNoFormOpen(FailureCause::kFormEndOutsideForm, piece);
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
  if (form_) {
    // Written out as it stands, so that no byte of it is lost and no lock
    // stays on it.
    CloseFormFile();
    RunError error = io_error::Failure(io_error::kInvalidInput, FailureCause::kBatchEndsInsideForm);
    error.Context().formLine = formLine_;
    throw error;
  }
  // Every form is whole, but the forms after them may be missing.
  if (!rootEnded_) {
    throw io_error::Failure(io_error::kInvalidInput, FailureCause::kBatchEndsWithoutRootEnd);
  }
}

}  // namespace formsplit
