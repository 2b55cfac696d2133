#include "splitting/line_router.h"

#include <utility>

#include "report/io_error.h"
#include "splitting/tag_search.h"

namespace formsplit {
namespace {

constexpr std::string_view kRootEndLine = "</nyomtatvanyok>";

bool IsBlank(std::string_view piece) {
  return piece.find_first_not_of(" \t") == std::string_view::npos;
}

// A piece with no form open has no file to go to: the write fails as a write
// to a file that is not open.
[[noreturn]] void RaiseNoFormOpen(FailureCause cause, std::string_view piece) {
  RunError error = io_error::Failure(io_error::kFileNotOpen, cause);
  error.Context().KeepText(piece);
  throw error;
}

}  // namespace

LineRouter::LineRouter(FileSystem& files, LineWriter& list, FileNames names)
    : files_(files), list_(list), names_(std::move(names)) {}

void LineRouter::ProcessLine(std::string_view line) {
  // Empty lines vanish everywhere, inside forms too.
  while (!line.empty()) {
    const std::optional<TagMatch> tag = FindFirstTag(line);
    if (!tag) {
      if (!skipping_) PassLine(line);
      return;
    }
    std::size_t headLength = tag->position + tag->length;
    if (tag->kind == TagKind::kStart && tag->element == TagElement::kRoot) {
      // The root start tag may carry attributes: its piece runs to its '>'.
      const std::size_t close = line.find('>', headLength);
      if (close != std::string_view::npos) headLength = close + 1;
    }
    const std::string_view head = line.substr(0, headLength);
    line.remove_prefix(headLength);

    switch (tag->element) {
      case TagElement::kRoot:
        if (tag->kind == TagKind::kStart) {
          AddHeaderLine(head);
        } else {
          skipping_ = true;
        }
        break;
      case TagElement::kPelk:
        collectingHeader_ = false;
        skipping_ = tag->kind == TagKind::kStart;
        break;
      case TagElement::kForm:
        collectingHeader_ = false;
        if (tag->kind == TagKind::kStart) {
          OpenForm(head);
        } else {
          CloseForm(head);
        }
        break;
    }
  }
}

void LineRouter::AddHeaderLine(std::string_view line) {
  if (headerCount_ == kHeaderLines) collectingHeader_ = false;
  if (!collectingHeader_) return;
  header_[headerCount_++] = line;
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
  CloseFormFile();
  const std::string name = names_.Form(++formCounter_);
  form_.emplace(files_.CreateForWriting(name));
  list_.WriteLine(name);
  for (std::size_t i = 0; i < headerCount_; ++i) form_->WriteLine(header_[i]);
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

void LineRouter::Finish() { CloseFormFile(); }

}  // namespace formsplit
