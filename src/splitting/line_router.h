// The heart of the split: routes each line of a batch, cut at its tags, into
// the header, into a form file, or nowhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "splitting/batch_structure.h"
#include "splitting/file_names.h"
#include "splitting/line_reader.h"
#include "splitting/line_writer.h"
#include "splitting/tag_search.h"

namespace formsplit {

// The most text the router keeps before the first form: the header lines with
// their line ends and the piece of a line not yet routed. A real header is a
// few hundred bytes; past this the batch is taken for one that is not a batch
// of forms.
constexpr std::size_t kHeaderLimit = std::size_t{32} * 1024 * 1024;

// How much of a piece of a line is held while it is not yet known where the
// piece goes: its tag, or the end of its line, decides that. Outside a form,
// text that runs on past this before a form start on its line can't go with
// that form: it stops the run as text outside a form.
constexpr std::size_t kPieceHold = kBlockSize;

// Form files are named as FileNames::Form says, numbered from 1, and created
// in the folder given; each is also named, as one line, in the list file.
// Every form file gets the header (every line before the first form or pelk
// tag), the form's own lines, and a closing "</nyomtatvanyok>". Where each
// piece goes, and which tags stop the batch, is read from the batch's
// structure (batch_structure.h): only a batch with one root around all its
// forms is split whole. A form cut short is written out as it stands before
// the run stops, so that no byte of it is lost and no host takes it for a
// whole form.
//
// A line that holds several tags is cut at them, and each piece goes on as a
// line of its own. A line may arrive in parts: a piece is held until its tag
// or its line end shows where it goes, but never more than `pieceHold` bytes
// of it. Text beyond that takes the way of a tag-free piece as it arrives
// (into the open form, most of all); what such a piece's tag then does keeps
// that text where it went. Only the header, the text before the first form,
// is held whole, up to `kHeaderLimit` bytes, since every form repeats it. So
// memory stays within a few blocks whatever the length of the form's lines,
// and what is written depends only on the batch's bytes, never on how its
// lines were cut into parts.
class LineRouter {
 public:
  LineRouter(Folder& folder, LineWriter& list, FileNames names, std::size_t pieceHold = kPieceHold);

  // Routes the next part of a line of the batch.
  void ProcessLinePart(const LinePart& part) {
    // Most lines come whole, and nothing of the line before them is held.
    if (held_.empty() && part.endsLine) {
      RouteWholeLine(part.text);
    } else {
      ProcessHeldPart(part);
    }
    if (part.endsLine) ++line_;
  }

  // At the end of the batch: raises unless the batch may end where it is; a
  // form still open is closed as it stands first.
  void Finish();

  // The number of the line being routed, or of the next one, counted from 1
  // over every line routed, as an editor numbers them.
  std::uint64_t LineNumber() const { return line_; }

  // The form files written and closed so far.
  std::uint64_t FormsWritten() const { return form_ ? formCounter_ - 1 : formCounter_; }

 private:
  void RouteWholeLine(std::string_view line);
  void ProcessHeldPart(const LinePart& part);
  // Routes the pieces of `text` whose end is in view; gives how many bytes it
  // routed or sent on. No tag begins in its first `tagFree` bytes, and when
  // it starts with a root start tag, no '>' is in its first `noClose`.
  std::size_t RoutePieces(std::string_view text, bool endsLine, std::size_t tagFree,
                          std::size_t noClose);
  // Sends on whole holds of the text of the current piece that end by
  // `limit`; gives how many bytes it sent.
  std::size_t SendOn(std::string_view text, std::size_t limit);
  bool CollectingHeader() const { return RulesOf(part_).text == TextRule::kHeaderLine; }
  // The tag-free piece that ends a line, or the text before a tag that
  // leaves it a piece of its own.
  void EndPiece(std::string_view piece);
  // `head` is the piece's text still held and the tag, and for a root start
  // tag that makes a header line, what runs to its '>'.
  void RouteTag(const TagMatch& tag, const TagRule& rule, std::string_view head);
  [[noreturn]] void Stop(const TagRule& rule, std::string_view tag) const;
  void AddHeaderLine(std::string_view line);
  // Routes a tag-free piece as the part of the batch it is in says. Most
  // pieces are lines of a form: they take the short way.
  void PassLine(std::string_view line) {
    if (RulesOf(part_).text == TextRule::kIntoForm) {
      form_->WriteLine(line);
    } else {
      PassLineOutsideForm(line);
    }
  }
  void PassLineOutsideForm(std::string_view line);
  void OpenForm(std::string_view piece);
  void CloseForm(std::string_view piece);
  void CloseFormFile();
  void CheckHeaderSize(std::size_t more) const;

  Folder& folder_;
  LineWriter& list_;
  const FileNames names_;
  const std::size_t pieceHold_;

  BatchPart part_ = BatchPart::kBeforeRoot;
  std::uint64_t line_ = 1;
  std::uint64_t formLine_ = 0;  // where the open form began
  std::string header_;          // the header lines, each with its line end
  std::uint64_t formCounter_ = 0;
  std::optional<LineWriter> form_;
  std::string held_;             // the current line's text not yet routed
  std::size_t heldTagFree_ = 0;  // bytes at its start in which no tag begins
  std::size_t heldNoClose_ = 0;  // bytes at its start with no '>' closing a root start tag
  // How the text of the current piece that was sent on went, if any was.
  std::optional<TextRule> sentTo_;
};

}  // namespace formsplit
