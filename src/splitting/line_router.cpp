#include "splitting/line_router.h"

#include <algorithm>
#include <utility>

#include "report/io_error.h"

namespace formsplit {
namespace {

// Blanks and the line ends of a held piece carry nothing.
bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t\n") == std::string_view::npos;
}

// Calls `line` with each line of `text`, whose lines are parted by '\n', and
// `end` between two of them.
template <typename Line, typename End>
void ForEachLine(std::string_view text, Line line, End end) {
  for (std::size_t next = text.find('\n'); next != std::string_view::npos; next = text.find('\n')) {
    line(text.substr(0, next));
    end();
    text.remove_prefix(next + 1);
  }
  line(text);
}

}  // namespace

LineRouter::LineRouter(Folder& folder, LineWriter& list, FileNames names, std::size_t pieceHold)
    : folder_(folder), list_(list), names_(std::move(names)), pieceHold_(pieceHold) {}

void LineRouter::Route(const Token& token) {
  switch (token.kind) {
    case TokenKind::kContent:
      if (token.endsLine && RuleOf(part_, token.markup).step == Step::kIntoForm) {
        // Most of a batch is lines of a form, each one token: one write.
        form_->WriteLine(token.text);
        formLineBegun_ = false;
        return;
      }
      RouteContent(token);
      if (token.endsLine) EndLine(false);
      return;
    case TokenKind::kElementTag:
      RouteTag(token);
      if (token.endsLine) EndLine(false);
      return;
    case TokenKind::kLineEnd: EndLine(token.insideMarkup); return;
    case TokenKind::kTagPastItsLimit: StopAt(structure::kTagPastItsLimit, token.text, token.line);
  }
}

void LineRouter::RouteContent(const Token& token) {
  const Rule& rule = RuleOf(part_, token.markup);
  switch (rule.step) {
    case Step::kIntoForm: WriteIntoForm(token.text); return;
    case Step::kHeaderLine:
    case Step::kForAForm: Hold(token.text, token.markup, token.line, rule.step); return;
    case Step::kStop: {
      // What comes before the markup that stops goes first, where it goes.
      const Rule& before = RuleOf(part_, token.markupBefore);
      if (token.markupAt > 0 && before.step != Step::kStop) {
        Hold(token.text.substr(0, token.markupAt), token.markupBefore, token.line, before.step);
      }
      StopAt(*rule.stop, token.text.substr(token.markupAt), token.line);
    }
    default: return;
  }
}

void LineRouter::RouteTag(const Token& tag) {
  const Rule& rule = RuleOf(part_, tag.tagKind, tag.element);
  if (rule.step == Step::kStop) StopAt(*rule.stop, tag.text, tag.line);
  if (tag.tagKind == TagKind::kEnd &&
      tag.name != startNames_[static_cast<std::size_t>(tag.element)]) {
    StopAt(structure::kEndUnlikeItsStart, tag.text, tag.line);
  }
  switch (rule.step) {
    case Step::kHeaderLine:
      AddHeaderLines(held_, tag.text);
      ClearHeld();
      break;
    case Step::kOpenForm: OpenForm(tag.text, tag.line); break;
    case Step::kWholeForm:
      OpenForm(tag.text, tag.line);
      CloseForm();
      break;
    case Step::kCloseForm:
      WriteLinesIntoForm(tag.text);
      CloseForm();
      break;
    default: EndPiece(); break;
  }
  RememberStart(tag);
  MoveTo(rule.next);
}

void LineRouter::MoveTo(BatchPart next) {
  part_ = next;
  const auto intoForm = [&](Markup markup) {
    return RuleOf(part_, markup).step == Step::kIntoForm;
  };
  formContentGoesIn_ =
      intoForm(Markup::kAside) && intoForm(Markup::kText) && intoForm(Markup::kStrayEnd);
}

void LineRouter::RememberStart(const Token& tag) {
  if (tag.tagKind == TagKind::kEnd) return;
  startNames_[static_cast<std::size_t>(tag.element)].assign(tag.name);
  if (tag.element == TagElement::kRoot) rootEndLine_ = "</" + std::string(tag.name) + ">";
}

void LineRouter::EndLine(bool insideMarkup) {
  switch (RuleOf(part_, Markup::kText).step) {
    case Step::kIntoForm: EndFormLine(); return;
    case Step::kHeaderLine:
    case Step::kForAForm:
      // A piece of markup that goes on holds the line's piece together with
      // the next line's.
      if (!insideMarkup) {
        EndPiece();
      } else if (!held_.empty()) {
        held_ += '\n';
      }
      return;
    default: return;
  }
}

void LineRouter::Hold(std::string_view text, Markup markup, std::uint64_t line, Step step) {
  if (heldLetGo_) {
    // The rest of a piece that was let go goes too.
    LetGo(text, markup);
    return;
  }
  if (held_.empty()) heldLine_ = line;
  held_.append(text);
  heldMarkup_ = std::max(heldMarkup_, markup);
  if (step == Step::kHeaderLine) {
    CheckHeaderSize(held_.size());
  } else if (held_.size() > pieceHold_) {
    heldLetGo_ = true;
    LetGo(held_, heldMarkup_);
    held_.clear();
    heldMarkup_ = Markup::kAside;
  }
}

void LineRouter::LetGo(std::string_view text, Markup markup) {
  if (RuleOf(part_, markup).stop) Raise(structure::kPastTheHold, text, heldLine_);
  // Blanks let go leave nothing out of a form that the line's form start
  // would take; a comment or an instruction would leave it cut.
  heldTorn_ = heldTorn_ || !IsBlank(text);
}

void LineRouter::EndPiece() {
  const Rule& rule = RuleOf(part_, heldMarkup_);
  if (rule.step == Step::kIntoForm) {
    EndFormLine();
    return;
  }
  if (!held_.empty()) {
    if (rule.step == Step::kHeaderLine) AddHeaderLines(held_);
    if (rule.step == Step::kForAForm && rule.stop) Raise(*rule.stop, held_, heldLine_);
  }
  ClearHeld();
}

void LineRouter::ClearHeld() {
  held_.clear();
  heldMarkup_ = Markup::kAside;
  heldLetGo_ = false;
  heldTorn_ = false;
}

void LineRouter::StopAt(const Stop& stop, std::string_view text, std::uint64_t line) {
  EndPiece();
  Raise(stop, text, line);
}

void LineRouter::Raise(const Stop& stop, std::string_view text, std::uint64_t line) const {
  RunError error = io_error::Failure(stop.errorNumber, stop.cause);
  if (form_) error.Context().formLine = formLine_;
  if (stop.namesLine) error.Context().batchLine = line;
  // The quote is one line of the console: a tag's line ends show as blanks.
  std::string quoted(text.substr(0, FailureContext::kTextKept + 1));
  std::replace(quoted.begin(), quoted.end(), '\n', ' ');
  error.Context().KeepText(quoted);
  throw error;
}

void LineRouter::AddHeaderLines(std::string_view held, std::string_view tag) {
  std::string lines(held);
  lines.append(tag);
  CheckHeaderSize(lines.size() + LineWriter::kLineEnd.size());
  ForEachLine(
      lines,
      [&](std::string_view line) {
        if (!line.empty()) header_.append(line).append(LineWriter::kLineEnd);
      },
      [] {});
}

void LineRouter::CheckHeaderSize(std::size_t more) const {
  if (header_.size() + more <= kHeaderLimit) return;
  RunError error("EOUTOFMEMORY", "Out of memory");
  error.Context().cause = FailureCause::kHeaderTooLong;
  throw error;
}

void LineRouter::WriteLinesIntoForm(std::string_view lines) {
  ForEachLine(
      lines, [&](std::string_view line) { WriteIntoForm(line); }, [&] { EndFormLine(); });
}

void LineRouter::EndFormLine() {
  if (std::exchange(formLineBegun_, false)) form_->EndLine();
}

void LineRouter::OpenForm(std::string_view tag, std::uint64_t line) {
  // What a line holds before a form start goes with it, as its opening
  // piece; of a piece let go, nothing does, and one that held more than
  // blanks can't.
  if (heldTorn_) Raise(structure::kPastTheHold, held_, heldLine_);
  const std::string name = names_.Form(++formCounter_);
  form_.emplace(folder_.CreateForWriting(name));
  formLine_ = line;
  if (names_.HostReadsAsWritten()) {
    list_.WriteLine(name);
  } else {
    list_.WriteLine(names_.HostForm(formCounter_));
  }
  form_->WriteText(header_);
  WriteLinesIntoForm(held_);
  ClearHeld();
  WriteLinesIntoForm(tag);
  EndFormLine();
}

void LineRouter::CloseForm() {
  EndFormLine();
  form_->WriteLine(rootEndLine_);
  CloseFormFile();
}

void LineRouter::CloseFormFile() {
  if (!form_) return;
  form_->Close();
  form_.reset();
}

void LineRouter::Finish() {
  // Markup the batch's end cut short is content where it stands, its lines
  // parted by '\n' as a held tag's are.
  if (tokens_.Finish(token_)) {
    if (RuleOf(part_, token_.markup).step == Step::kIntoForm) {
      WriteLinesIntoForm(token_.text);
    } else {
      RouteContent(token_);
    }
  }
  EndPiece();
  const std::optional<Stop>& stop = RulesOf(part_).atBatchEnd;
  if (!stop) return;
  RunError error = io_error::Failure(stop->errorNumber, stop->cause);
  if (form_) error.Context().formLine = formLine_;
  // Written out as it stands, so that no byte of it is lost and no lock
  // stays on it.
  CloseFormFile();
  throw error;
}

}  // namespace formsplit
