#include "splitting/markup_tokenizer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>

#include "splitting/ascii_case.h"

namespace formsplit {
namespace {

// The longest of the six elements' names, `nyomtatvanyok`.
constexpr std::size_t kLongestName = 13;

constexpr std::string_view kCommentOpener = "<!--";
constexpr std::string_view kCdataOpener = "<![CDATA[";

// What a '<' opens.
enum class Opens {
  kUnknown,  // the bytes in view can't tell yet
  kNothing,  // a '<' that opens no markup: text
  kComment,
  kCdata,
  kInstruction,
  kDeclaration,
  kOtherStart,
  kOtherEnd,
  kElementStart,
  kElementEnd,
};

struct Opening {
  Opens what = Opens::kUnknown;
  std::size_t length = 0;  // the bytes the opening itself takes
  TagElement element = TagElement::kRoot;
};

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

constexpr bool StartsName(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || c == '_' || c == ':' ||
         byte >= 0x80;
}

// The bytes that may start another element's name, by byte: the six
// elements' names start with N or P.
constexpr std::array<bool, 256> kOtherNameStarts = [] {
  std::array<bool, 256> starts{};
  for (std::size_t byte = 0; byte < starts.size(); ++byte) {
    const char c = static_cast<char>(byte);
    starts[byte] = StartsName(c) && UpperAscii(c) != 'N' && UpperAscii(c) != 'P';
  }
  return starts;
}();

// The bytes that end a name, by byte: a blank, '/', '>', and those no name
// holds.
constexpr std::array<bool, 256> kEndsName = [] {
  std::array<bool, 256> ends{};
  for (const char c : std::string_view(" \t/>='\"<")) ends[static_cast<unsigned char>(c)] = true;
  return ends;
}();

// What a name that starts at `start` of `text` is, read in one pass against
// the longest of the six elements' names its first letter allows: N, then
// YOMTATVANY is a form's and OK after it the root's; P, then ELK, the pelk
// block's. Nothing when the bytes in view can't tell yet.
struct ReadName {
  bool decided = false;
  std::optional<TagElement> element = std::nullopt;
  std::size_t end = 0;  // where an element's name ends
};

ReadName NameAt(std::string_view text, std::size_t start, bool complete) {
  if (start == text.size()) return {complete};
  // A byte with 0x20 set is its ASCII letter's lower case, and no other
  // byte is that letter then.
  constexpr char kLowerCase = 0x20;
  const char first = static_cast<char>(text[start] | kLowerCase);
  const std::string_view longest = first == 'n' ? "nyomtatvanyok" : first == 'p' ? "pelk" : "";
  const std::size_t most = std::min(longest.size(), text.size() - start);
  std::size_t matched = 0;
  while (matched < most &&
         static_cast<char>(text[start + matched] | kLowerCase) == longest[matched]) {
    ++matched;
  }
  const std::size_t end = start + matched;
  if (end == text.size() && !complete) return {};
  // The name goes on past what matched: another element's.
  if (end < text.size() && !kEndsName[static_cast<unsigned char>(text[end])]) return {true};
  std::optional<TagElement> element;
  if (first == 'p' && matched == 4) element = TagElement::kPelk;
  if (first == 'n' && matched == 11) element = TagElement::kForm;
  if (first == 'n' && matched == 13) element = TagElement::kRoot;
  return {true, element, end};
}

// `text` starts with a prefix of `opener`: whether it holds it whole, or
// could yet.
Opening ByOpener(std::string_view text, bool complete, std::string_view opener, Opens what) {
  if (text.size() >= opener.size()) return {what, opener.size()};
  return complete ? Opening{Opens::kDeclaration, 2} : Opening{};
}

// A start or end tag, by its name: one of the six elements', or another's.
// Of another element's tag only its '<' or "</" is taken: what follows is
// read as the content it is part of, since no attribute value holds '<'.
Opening ByName(std::string_view text, bool complete, bool end) {
  const std::size_t start = end ? 2 : 1;
  const ReadName name = NameAt(text, start, complete);
  if (!name.decided) return {};
  if (name.element) {
    return {end ? Opens::kElementEnd : Opens::kElementStart, name.end, *name.element};
  }
  return {end ? Opens::kOtherEnd : Opens::kOtherStart, start};
}

// What the '<' that `text` starts with opens; `complete` when nothing
// follows `text` on its line.
Opening ReadOpening(std::string_view text, bool complete) {
  if (text.size() < 2) return complete ? Opening{Opens::kNothing, 1} : Opening{};
  switch (text[1]) {
    case '!':
      if (kCommentOpener.starts_with(text.substr(0, kCommentOpener.size()))) {
        return ByOpener(text, complete, kCommentOpener, Opens::kComment);
      }
      if (kCdataOpener.starts_with(text.substr(0, kCdataOpener.size()))) {
        return ByOpener(text, complete, kCdataOpener, Opens::kCdata);
      }
      return {Opens::kDeclaration, 2};
    case '?': return {Opens::kInstruction, 2};
    case '/': return ByName(text, complete, true);
    default:
      return StartsName(text[1]) ? ByName(text, complete, false) : Opening{Opens::kNothing, 1};
  }
}

// Where the next '<' at or after `at` is, or `size`. A few bytes, as those
// that end a line after its last tag, are looked at one by one: a call costs
// more.
std::size_t NextAngle(const char* data, std::size_t at, std::size_t size) {
  constexpr std::size_t kFew = 16;
  if (at == size || data[at] == '<') return at;
  if (size - at < kFew) {
    while (at < size && data[at] != '<') ++at;
    return at;
  }
  const void* found = std::memchr(data + at, '<', size - at);
  return found ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : size;
}

// What the markup a '<' opens counts as.
Markup MarkupOf(Opens what) {
  switch (what) {
    case Opens::kComment:
    case Opens::kInstruction: return Markup::kAside;
    case Opens::kOtherEnd: return Markup::kStrayEnd;
    default: return Markup::kText;
  }
}

}  // namespace

void MarkupTokenizer::Feed(const LinePart& part) {
  StartPart(part.endsLine);
  rest_ = part.text;
  endsLine_ = part.endsLine;
  lineEndGiven_ = false;
}

bool MarkupTokenizer::NextOfWhatIsLeft(Token& token) {
  if (std::exchange(heldGiven_, false)) held_.clear();
  while (true) {
    if (rest_.empty()) return EndLine(token);
    if (in_ == In::kOpening) {
      if (TellHeldOpening(token)) return true;
    } else if (in_ == In::kElementTag) {
      if (GiveElementTag(token)) return true;
    } else {
      ScanContent(token);
      if (!token.text.empty()) return true;
    }
  }
}

bool MarkupTokenizer::TakeLineOfContent(std::string_view line) {
  // Only a line that begins a line with nothing held or open before it.
  if (in_ != In::kText || !lineEndGiven_ || heldGiven_ || line.empty()) return false;
  const char* const data = line.data();
  const std::size_t size = line.size();
  for (std::size_t at = 0; (at = NextAngle(data, at, size)) < size;) {
    const std::size_t name = at + (at + 1 < size && data[at + 1] == '/' ? 2 : 1);
    if (name >= size || !kOtherNameStarts[static_cast<unsigned char>(data[name])]) return false;
    at = name + 1;
  }
  StartPart(true);
  return true;
}

bool MarkupTokenizer::Finish(Token& token) {
  if (std::exchange(heldGiven_, false)) held_.clear();
  if (held_.empty()) return false;
  in_ = In::kText;
  token = Token{.text = held_, .line = heldLine_, .markup = Markup::kText};
  heldGiven_ = true;
  return true;
}

bool MarkupTokenizer::EndLine(Token& token) {
  if (!endsLine_ || lineEndGiven_) return false;
  if (in_ == In::kOpening) {
    // Nothing more comes on this line: the opening held is told now.
    OpenHeld(held_.size(), true);
    if (in_ != In::kElementTag) return GiveHeld(token);
  }
  lineEndGiven_ = true;
  if (in_ == In::kElementTag) {
    // A tag goes on over its lines whole: its line ends are its own.
    held_ += '\n';
    return PastTheLimit(token);
  }
  // A line end breaks every closing sequence that was under way.
  closer_ = 0;
  subsetOpened_ = 0;
  token = Token{.kind = TokenKind::kLineEnd, .line = line_, .insideMarkup = in_ != In::kText};
  return true;
}

bool MarkupTokenizer::TellHeldOpening(Token& token) {
  const std::size_t heldBefore = held_.size();
  const std::size_t take = std::min(rest_.size(), kCdataOpener.size() + kLongestName);
  held_.append(rest_.substr(0, take));
  const std::size_t used = OpenHeld(heldBefore, endsLine_ && take == rest_.size());
  if (used == 0) {
    rest_ = {};
    return false;
  }
  rest_.remove_prefix(used - heldBefore);
  return in_ != In::kElementTag && GiveHeld(token);
}

std::size_t MarkupTokenizer::OpenHeld(std::size_t heldBefore, bool complete) {
  const std::size_t length = Open(held_, complete);
  if (length == 0) return 0;
  const std::size_t used = std::max(length, heldBefore);
  held_.resize(used);
  // What was held past a declaration's "<!", the '[' of "<![CDAT", is part
  // of the declaration; it can't end it.
  if (in_ == In::kDeclaration) FindDeclarationEnd(held_, length);
  return used;
}

std::size_t MarkupTokenizer::Open(std::string_view fromAngle, bool complete) {
  const Opening opening = ReadOpening(fromAngle, complete);
  opened_ = MarkupOf(opening.what);
  closer_ = 0;
  quote_ = 0;
  depth_ = 0;
  subset_ = Subset::kDeclarations;
  subsetOpened_ = 0;
  switch (opening.what) {
    case Opens::kUnknown: in_ = In::kOpening; break;
    case Opens::kNothing:
    case Opens::kOtherStart:
    case Opens::kOtherEnd: in_ = In::kText; break;
    case Opens::kComment: in_ = In::kComment; break;
    case Opens::kCdata: in_ = In::kCdata; break;
    case Opens::kInstruction: in_ = In::kInstruction; break;
    case Opens::kDeclaration: in_ = In::kDeclaration; break;
    case Opens::kElementStart:
    case Opens::kElementEnd:
      in_ = In::kElementTag;
      heldEnd_ = opening.what == Opens::kElementEnd;
      heldElement_ = opening.element;
      heldNameEnd_ = opening.length;
      heldLine_ = line_;
      break;
  }
  return opening.length;
}

bool MarkupTokenizer::GiveHeld(Token& token) {
  token = Token{.text = held_, .line = heldLine_, .markup = opened_};
  heldGiven_ = true;
  return true;
}

void MarkupTokenizer::ScanContent(Token& token) {
  // Most lines are one stretch of content: only what that needs is set.
  token.kind = TokenKind::kContent;
  token.line = line_;
  token.markup = Markup::kAside;
  token.markupAt = 0;
  token.markupBefore = Markup::kAside;
  token.endsLine = false;
  if (in_ != In::kText) Strengthen(token, *MarkupOfConstruct(), 0);
  const char* const data = rest_.data();
  const std::size_t size = rest_.size();
  std::size_t at = 0;
  while (at < size) {
    if (in_ != In::kText) {
      at = ReadOn(at);
      continue;
    }
    // Character data needs no look at its bytes but for the next '<', once
    // the stretch is known to hold text.
    const std::size_t angle = NextAngle(data, at, size);
    if (angle > at && token.markup == Markup::kAside) StrengthenIfText(token, at, angle);
    if (angle == size) break;
    // Most markup is another element's tag, told by its name's first byte.
    const bool end = angle + 1 < size && data[angle + 1] == '/';
    const std::size_t name = angle + (end ? 2 : 1);
    if (name < size && kOtherNameStarts[static_cast<unsigned char>(data[name])]) {
      Strengthen(token, end ? Markup::kStrayEnd : Markup::kText, angle);
      at = name + 1;
      continue;
    }
    const std::size_t length = Open(rest_.substr(angle), endsLine_);
    if (length == 0) {
      // The next part tells what this '<' opens.
      held_.assign(rest_.substr(angle));
      heldLine_ = line_;
      token.text = rest_.substr(0, angle);
      rest_ = {};
      return;
    }
    if (in_ == In::kElementTag) {
      token.text = rest_.substr(0, angle);
      rest_.remove_prefix(angle);
      return;
    }
    Strengthen(token, opened_, angle);
    at = angle + length;
  }
  token.text = rest_;
  rest_ = {};
  if (endsLine_ && in_ == In::kText) {
    // Its line ends with it, and nothing is open across the line end.
    token.endsLine = true;
    lineEndGiven_ = true;
  }
}

void MarkupTokenizer::StrengthenIfText(Token& token, std::size_t from, std::size_t to) const {
  const char* const data = rest_.data();
  const char* text = std::find_if_not(data + from, data + to, IsBlank);
  if (text != data + to) Strengthen(token, Markup::kText, static_cast<std::size_t>(text - data));
}

std::size_t MarkupTokenizer::ReadOn(std::size_t at) {
  std::size_t end = std::string_view::npos;
  switch (in_) {
    case In::kComment: end = FindClosing(at, '-', 2); break;
    case In::kCdata: end = FindClosing(at, ']', 2); break;
    case In::kInstruction: end = FindClosing(at, '?', 1); break;
    default: end = FindDeclarationEnd(rest_, at); break;
  }
  if (end == std::string_view::npos) return rest_.size();
  in_ = In::kText;
  return end;
}

std::size_t MarkupTokenizer::FindClosing(std::size_t at, char repeated, std::size_t times) {
  const char* const data = rest_.data();
  const std::size_t size = rest_.size();
  // How many `repeated` bytes stand right before `end`, those that ended the
  // bytes before rest_ counted in when the run reaches back to `at`.
  const auto runBefore = [&](std::size_t end) {
    std::size_t start = end;
    while (start > at && data[start - 1] == repeated) --start;
    return end - start + (start == at ? closer_ : 0);
  };
  while (true) {
    const void* found = std::memchr(data + at, '>', size - at);
    if (found == nullptr) {
      closer_ = runBefore(size);
      return std::string_view::npos;
    }
    const auto close = static_cast<std::size_t>(static_cast<const char*>(found) - data);
    const std::size_t run = runBefore(close);
    closer_ = 0;
    if (run >= times) return close + 1;
    at = close + 1;
  }
}

std::size_t MarkupTokenizer::FindTagEnd(std::size_t at) {
  const char* const data = rest_.data();
  const std::size_t size = rest_.size();
  for (; at < size; ++at) {
    if (quote_ != 0) {
      // An attribute value may hold '>' and tag names alike.
      const void* end = std::memchr(data + at, quote_, size - at);
      if (end == nullptr) return std::string_view::npos;
      at = static_cast<std::size_t>(static_cast<const char*>(end) - data);
      quote_ = 0;
      continue;
    }
    const char c = data[at];
    if (c == '>') return at + 1;
    if (c == '"' || c == '\'') quote_ = c;
  }
  return std::string_view::npos;
}

std::size_t MarkupTokenizer::FindDeclarationEnd(std::string_view text, std::size_t at) {
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (subset_ != Subset::kDeclarations) {
      // A comment or an instruction of the internal subset may hold quotes,
      // brackets and '>'.
      const bool comment = subset_ == Subset::kComment;
      if (c == '>' && closer_ >= (comment ? 2 : 1)) subset_ = Subset::kDeclarations;
      closer_ = c == (comment ? '-' : '?') ? closer_ + 1 : 0;
      continue;
    }
    if (quote_ != 0) {
      if (c == quote_) quote_ = 0;
      continue;
    }
    if (OpensSubsetMarkup(c)) continue;
    if (c == '"' || c == '\'') {
      quote_ = c;
    } else if (c == '[') {
      ++depth_;
    } else if (c == ']') {
      --depth_;
    } else if (c == '>' && depth_ <= 0) {
      return at + 1;
    }
  }
  return std::string_view::npos;
}

bool MarkupTokenizer::OpensSubsetMarkup(char c) {
  const Subset opens = subsetOpened_ == 1 && c == '?' ? Subset::kInstruction
                       : subsetOpened_ + 1 == kCommentOpener.size() && c == '-'
                           ? Subset::kComment
                           : Subset::kDeclarations;
  if (opens != Subset::kDeclarations) {
    subset_ = opens;
    subsetOpened_ = 0;
    closer_ = 0;
    return true;
  }
  if (c == kCommentOpener[subsetOpened_]) {
    ++subsetOpened_;
    return true;
  }
  subsetOpened_ = c == '<' ? 1 : 0;
  return false;
}

bool MarkupTokenizer::GiveElementTag(Token& token) {
  // A tag that begins in view is read on from its name; one held, from
  // where its held bytes end.
  const std::size_t end = FindTagEnd(held_.empty() ? heldNameEnd_ : 0);
  if (end == std::string_view::npos) {
    held_.append(rest_);
    rest_ = {};
    return PastTheLimit(token);
  }
  in_ = In::kText;
  std::string_view whole = rest_.substr(0, end);
  rest_.remove_prefix(end);
  if (!held_.empty()) {
    held_.append(whole);
    whole = held_;
    heldGiven_ = true;
    if (PastTheLimit(token)) return true;
  }
  const std::size_t nameStart = heldEnd_ ? 2 : 1;
  TagKind kind = TagKind::kEnd;
  if (!heldEnd_) kind = whole.ends_with("/>") ? TagKind::kEmpty : TagKind::kStart;
  token = Token{.kind = TokenKind::kElementTag,
                .text = whole,
                .line = heldLine_,
                .tagKind = kind,
                .element = heldElement_,
                .name = whole.substr(nameStart, heldNameEnd_ - nameStart)};
  // A tag that ends its line, as most do, ends it.
  token.endsLine = rest_.empty() && endsLine_;
  lineEndGiven_ = lineEndGiven_ || token.endsLine;
  return true;
}

bool MarkupTokenizer::PastTheLimit(Token& token) {
  if (held_.size() <= kTagLimit) return false;
  token = Token{.kind = TokenKind::kTagPastItsLimit, .text = held_, .line = heldLine_};
  return true;
}

std::optional<Markup> MarkupTokenizer::MarkupOfConstruct() const {
  switch (in_) {
    case In::kComment:
    case In::kInstruction: return Markup::kAside;
    case In::kCdata:
    case In::kDeclaration: return Markup::kText;
    default: return std::nullopt;
  }
}

}  // namespace formsplit
