// The heart of the split: routes each token of a batch's markup into the
// header, into a form file, or nowhere, as the batch's structure says.
#pragma once

#include <array>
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
#include "splitting/markup_tokenizer.h"

namespace formsplit {

// The most text the router keeps before the first form: the header lines with
// their line ends and the piece of a line not yet routed. A real header is a
// few hundred bytes; past this the batch is taken for one that is not a batch
// of forms.
constexpr std::size_t kHeaderLimit = std::size_t{32} * 1024 * 1024;

// How much of a piece of a line outside a form is held while it is not yet
// known whether a form start on its line takes it into the form. Text that
// runs on past this can't go with that form: it stops the run as text
// outside a form.
constexpr std::size_t kPieceHold = kBlockSize;

// Form files are named as FileNames::Form says, numbered from 1, and created
// in the folder given; each is also named, as one line, in the list file.
// Every form file gets the header (every line before the first form or pelk
// tag), the form's own lines, and the root's end tag spelled as the batch
// spells the root's name. Where each token goes, and which tokens stop the
// batch, is read from the batch's structure (batch_structure.h): only a batch
// with one root around all its forms is split whole. A form cut short is
// written out as it stands before the run stops, so that no byte of it is
// lost and no host takes it for a whole form.
//
// The lines written are the batch's own, each cut after every tag of the six
// elements, empty lines dropped. A form's content is written as it comes;
// outside a form, what a line holds is kept until its line ends or a tag of
// the six elements shows where it goes, but never more than `pieceHold`
// bytes of it, and the header, which every form repeats, up to
// `kHeaderLimit`. So memory stays within a few blocks whatever the length of
// the form's lines.
class LineRouter {
 public:
  LineRouter(Folder& folder, LineWriter& list, FileNames names, std::size_t pieceHold = kPieceHold);

  // Routes the next part of a line of the batch.
  void ProcessLinePart(const LinePart& part) {
    // Most lines are a form's, of content that its other elements' tags and
    // text make: one token, which goes into the form as it stands.
    if (formContentGoesIn_ && part.endsLine && tokens_.TakeLineOfContent(part.text)) {
      form_->WriteLine(part.text);
      return;
    }
    tokens_.Feed(part);
    while (tokens_.Next(token_)) Route(token_);
  }

  // At the batch's end: raises unless the batch may end where it is; a
  // form still open is closed as it stands first.
  void Finish();

  // The number of the line being routed, or of the last one, counted from 1
  // over every line routed, as an editor numbers them.
  std::uint64_t LineNumber() const { return tokens_.Line(); }

  // The form files written and closed so far.
  std::uint64_t FormsWritten() const { return form_ ? formCounter_ - 1 : formCounter_; }

 private:
  void Route(const Token& token);
  void RouteContent(const Token& token);
  void RouteTag(const Token& tag);
  void EndLine(bool insideMarkup);
  void Hold(std::string_view text, Markup markup, std::uint64_t line, Step step);
  void LetGo(std::string_view text, Markup markup);
  // What the line holds so far is a piece of its own: it goes where its
  // cell says.
  void EndPiece();
  void ClearHeld();
  // Stops the batch at a token, what its line held before it routed first.
  [[noreturn]] void StopAt(const Stop& stop, std::string_view text, std::uint64_t line);
  [[noreturn]] void Raise(const Stop& stop, std::string_view text, std::uint64_t line) const;
  void RememberStart(const Token& tag);
  void MoveTo(BatchPart next);
  void AddHeaderLines(std::string_view held, std::string_view tag = {});
  void CheckHeaderSize(std::size_t more) const;
  // Form text within one line, and text whose lines are parted by '\n'.
  void WriteIntoForm(std::string_view text) {
    if (text.empty()) return;
    form_->WriteText(text);
    formLineBegun_ = true;
  }
  void WriteLinesIntoForm(std::string_view lines);
  void EndFormLine();
  void OpenForm(std::string_view tag, std::uint64_t line);
  void CloseForm();
  void CloseFormFile();

  Folder& folder_;
  LineWriter& list_;
  const FileNames names_;
  const std::size_t pieceHold_;

  MarkupTokenizer tokens_;
  Token token_;
  BatchPart part_ = BatchPart::kBeforeRoot;
  std::string header_;  // the header lines, each with its line end

  // What the current line holds outside a form that is not routed yet, its
  // lines within a piece of markup parted by '\n'.
  std::string held_;
  Markup heldMarkup_ = Markup::kAside;  // the strongest markup in it
  std::uint64_t heldLine_ = 1;          // where it began
  bool heldLetGo_ = false;              // it grew past the hold, and is let go as it comes
  bool heldTorn_ = false;               // more than blanks of it was let go

  // Each element's start tag's name, as the batch spells it, which its end
  // tag must match.
  std::array<std::string, kTagElements> startNames_;
  std::string rootEndLine_;  // the line that ends each form file

  std::uint64_t formCounter_ = 0;
  std::optional<LineWriter> form_;
  std::uint64_t formLine_ = 0;  // where the open form began
  bool formLineBegun_ = false;  // the open form's line has text
  // Whether the part routed in holds content of every kind into the open
  // form, as the structure says of a form.
  bool formContentGoesIn_ = false;
};

}  // namespace formsplit
