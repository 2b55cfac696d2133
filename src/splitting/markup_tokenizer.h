// The batch's bytes read as XML's pieces of markup, streaming: the tags of
// the batch's six elements whole, everything else as stretches of content
// with what kind of markup they hold, and the batch's line ends between them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "splitting/byte_buffer.h"
#include "splitting/line_reader.h"

namespace formsplit {

// The three elements whose tags steer the split: the root, the pelk block and
// a form.
enum class TagElement { kRoot, kPelk, kForm };
constexpr std::size_t kTagElements = 3;

// A start tag, an end tag, or an empty-element tag (`<pelk/>`), which is its
// element's start and end at once.
enum class TagKind { kStart, kEnd, kEmpty };

// What content holds, as far as the structure tells its pieces apart; each
// kind is stronger than the one before it, and a stretch of content is of the
// strongest kind it holds.
enum class Markup {
  kAside,     // blanks, comments and processing instructions: they carry no data
  kText,      // other character data, a CDATA section, a document type
              // declaration, another element's start or empty-element tag
  kStrayEnd,  // another element's end tag
};
constexpr std::size_t kMarkups = 3;

// The most of one tag of the six elements that is held while its end is
// awaited; a real one is a few dozen bytes. One longer stops the batch.
constexpr std::size_t kTagLimit = kBlockSize;

enum class TokenKind {
  kContent,          // a stretch of content on one line
  kElementTag,       // a whole tag of one of the six elements
  kLineEnd,          // the end of one of the batch's lines
  kTagPastItsLimit,  // a tag of the six elements that grew past kTagLimit, as far as it came
};

struct Token {
  TokenKind kind = TokenKind::kContent;
  // The content, or the whole tag with its line ends as '\n'; valid until the
  // next call of the tokenizer.
  std::string_view text = {};
  std::uint64_t line = 1;  // the batch's line it begins on, from 1

  // Content: the strongest markup it holds, where that begins in `text`, and
  // the strongest markup before it.
  Markup markup = Markup::kAside;
  std::size_t markupAt = 0;
  Markup markupBefore = Markup::kAside;
  bool endsLine = false;  // content or a tag: the line ends after it, with no markup open

  // An element's tag: which, and its name as the batch spells it.
  TagKind tagKind = TagKind::kStart;
  TagElement element = TagElement::kRoot;
  std::string_view name = {};

  // A line end: whether a piece of markup (a comment, another element's
  // tag, …) goes on past it.
  bool insideMarkup = false;
};

// Tags are found by their names whatever their case, by the ASCII rule. Tag
// names inside a comment, a CDATA section, a processing instruction or a
// document type declaration are never tags, nor are they in a quoted value
// of a tag of the six elements, which may hold '>' too. Since XML allows no
// '<' in an attribute value, another element's tag is read only as far as
// its name. Only a tag of the six elements is held until it is whole, up to
// kTagLimit bytes; everything else is given as it comes, so memory never
// follows the length of a line. The tokens given depend only on the batch's
// bytes and their lines, never on how the lines came in parts.
class MarkupTokenizer {
 public:
  // The next part of a line, which must stay valid until Next gives false.
  void Feed(const LinePart& part);

  // The next token of what was fed; false once all of it is given.
  bool Next(Token& token) {
    // Most parts are lines of content given whole by one token.
    if (!heldGiven_ && in_ == In::kText) {
      if (rest_.empty() && (lineEndGiven_ || !endsLine_)) return false;
      if (!rest_.empty()) {
        ScanContent(token);
        if (!token.text.empty()) return true;
      }
    }
    return NextOfWhatIsLeft(token);
  }

  // Takes `line`, a whole line fed with nothing open before it, when it is
  // one token of content, of character data and other elements' tags alone,
  // which it need not be told apart; false, and nothing taken, otherwise.
  bool TakeLineOfContent(std::string_view line);

  // At the batch's end: what is still held, unfinished markup, as content;
  // false when nothing is.
  bool Finish(Token& token);

  // The line being read, from 1.
  std::uint64_t Line() const { return line_; }

 private:
  // Where the bytes fed are: what they continue decides how the next ones
  // are read.
  enum class In {
    kText,         // character data
    kOpening,      // a '<' whose markup the next bytes tell
    kComment,      // up to "-->"
    kCdata,        // up to "]]>"
    kInstruction,  // a processing instruction, up to "?>"
    kDeclaration,  // a document type declaration, with its internal subset
    kElementTag,   // a tag of the six elements, held
  };

  // A line is counted when its next one begins, so that a token and all its
  // routing, a failed write too, are told by the line it is on.
  void StartPart(bool endsLine) {
    line_ += lineEnded_ ? 1 : 0;
    lineEnded_ = endsLine;
  }
  bool NextOfWhatIsLeft(Token& token);
  bool EndLine(Token& token);
  // Tells the opening held from an earlier part with the bytes now in view.
  bool TellHeldOpening(Token& token);
  // Reads what the '<' at the start of `fromAngle` opens and, when the bytes
  // in view tell it, goes into that markup.
  std::size_t Open(std::string_view fromAngle, bool complete);
  // Opens what held_ holds, of which `heldBefore` bytes came from earlier
  // parts; gives how many of its bytes the opening takes, none when it can't
  // tell yet.
  std::size_t OpenHeld(std::size_t heldBefore, bool complete);
  bool GiveHeld(Token& token);
  void ScanContent(Token& token);
  // Reads on in the markup open at `at` of rest_; gives where it ends, or
  // the end of rest_ when it goes on.
  std::size_t ReadOn(std::size_t at);
  std::size_t FindClosing(std::size_t at, char repeated, std::size_t times);
  // The end of the tag at rest_'s start, its quoted values passed over.
  std::size_t FindTagEnd(std::size_t at);
  std::size_t FindDeclarationEnd(std::string_view text, std::size_t at);
  // Whether `c` opens, or goes on opening, a comment or an instruction in
  // the internal subset.
  bool OpensSubsetMarkup(char c);
  bool GiveElementTag(Token& token);
  static void Strengthen(Token& token, Markup markup, std::size_t at) {
    if (markup <= token.markup) return;
    token.markupBefore = token.markup;
    token.markup = markup;
    token.markupAt = at;
  }
  // Strengthens to text when character data between `from` and `to` of
  // rest_ holds more than blanks.
  void StrengthenIfText(Token& token, std::size_t from, std::size_t to) const;
  // Gives the tag held as one past kTagLimit, when it is.
  bool PastTheLimit(Token& token);
  // The markup that the construct read counts as; none in character data.
  std::optional<Markup> MarkupOfConstruct() const;

  In in_ = In::kText;
  std::string_view rest_;
  bool endsLine_ = false;
  bool lineEndGiven_ = true;
  std::uint64_t line_ = 1;
  bool lineEnded_ = false;  // the last part fed ended its line

  std::string held_;            // an opening not yet told, or an element's tag not yet whole
  std::uint64_t heldLine_ = 1;  // where it began
  bool heldGiven_ = false;      // the held tag was given and is to be let go
  bool heldEnd_ = false;        // the held tag is an end tag
  TagElement heldElement_ = TagElement::kRoot;
  std::size_t heldNameEnd_ = 0;    // where its name ends in it
  Markup opened_ = Markup::kText;  // what the markup last opened counts as

  // What the bytes before rest_ leave open in the markup read.
  char quote_ = 0;          // the quote of an attribute value or literal
  std::size_t closer_ = 0;  // how many bytes of its closing sequence they end with
  int depth_ = 0;           // brackets open in a document type declaration
  // Where a document type declaration's internal subset is: among its
  // declarations, or in a comment or an instruction, and how much of "<!--"
  // or "<?" the last bytes matched.
  enum class Subset { kDeclarations, kComment, kInstruction };
  Subset subset_ = Subset::kDeclarations;
  std::size_t subsetOpened_ = 0;
};

}  // namespace formsplit
