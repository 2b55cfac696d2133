#include "support/xml_oracle.h"

#include <expat.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "platform/cp852.h"
#include "splitting/line_router.h"
#include "splitting/markup_tokenizer.h"

namespace formsplit::testing {
namespace {

constexpr std::array<std::string_view, 3> kElementNames{"nyomtatvanyok", "pelk", "nyomtatvany"};

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool IsElementName(std::string_view name) {
  return std::find(kElementNames.begin(), kElementNames.end(), Lower(name)) != kElementNames.end();
}

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// One thing the parser reports, as far as the split must keep it.
struct Event {
  enum class Kind { kStart, kEnd, kText, kComment, kInstruction };
  Kind kind;
  std::string name;  // an element's, or an instruction's target
  std::string data;  // text, a comment, an instruction's data, or a start tag's attributes
  bool operator==(const Event&) const = default;
};
using Events = std::vector<Event>;

struct Parse {
  bool wellFormed = false;
  XML_Error error = XML_ERROR_NONE;
  std::size_t errorAt = 0;
  std::vector<std::string> open;  // the elements open where the parse ended
  std::string documentElement;
  bool declaresEntity = false;
  Events events;
};

Parse& Of(void* data) { return *static_cast<Parse*>(data); }

// The split writes a line end after each tag and drops empty lines, and the
// parser folds a line end in an attribute value into a blank: text is
// compared without its line ends, an attribute value with each run of blanks
// as one.
std::string WithoutLineEnds(std::string text) {
  std::erase(text, '\n');
  return text;
}

std::string BlanksFolded(std::string_view value) {
  std::string folded;
  for (const char c : value) {
    const bool blank = c == ' ' || c == '\t' || c == '\n';
    if (!blank || folded.empty() || folded.back() != ' ') folded += blank ? ' ' : c;
  }
  return folded;
}

void OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  Parse& parse = Of(data);
  if (parse.documentElement.empty()) parse.documentElement = name;
  parse.open.emplace_back(name);
  std::string list;
  for (const XML_Char** at = attributes; *at != nullptr; at += 2) {
    list.append(at[0]).append("=").append(BlanksFolded(at[1])).append("\n");
  }
  parse.events.push_back({Event::Kind::kStart, name, list});
}

void OnEnd(void* data, const XML_Char* name) {
  Parse& parse = Of(data);
  parse.open.pop_back();
  parse.events.push_back({Event::Kind::kEnd, name, ""});
}

void OnText(void* data, const XML_Char* text, int length) {
  Events& events = Of(data).events;
  const std::string piece = WithoutLineEnds(std::string(text, static_cast<std::size_t>(length)));
  if (piece.empty()) return;
  if (events.empty() || events.back().kind != Event::Kind::kText) {
    events.push_back({Event::Kind::kText, "", ""});
  }
  events.back().data += piece;
}

void OnComment(void* data, const XML_Char* text) {
  Of(data).events.push_back({Event::Kind::kComment, "", WithoutLineEnds(text)});
}

void OnInstruction(void* data, const XML_Char* target, const XML_Char* text) {
  Of(data).events.push_back({Event::Kind::kInstruction, target, WithoutLineEnds(text)});
}

void OnEntity(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
              const XML_Char*, const XML_Char*, const XML_Char*) {
  Of(data).declaresEntity = true;
}

// The batch's own code page, which expat does not know by itself, from the
// tool's own table.
int OnUnknownEncoding(void*, const XML_Char* name, XML_Encoding* info) {
  if (Lower(name) != "ibm852") return XML_STATUS_ERROR;
  for (int byte = 0; byte < 256; ++byte) {
    info->map[byte] = static_cast<int>(UnicodeFromCp852(static_cast<unsigned char>(byte)));
  }
  info->data = nullptr;
  info->convert = nullptr;
  info->release = nullptr;
  return XML_STATUS_OK;
}

Parse ParseXml(std::string_view bytes) {
  Parse parse;
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetUserData(parser, &parse);
  XML_SetUnknownEncodingHandler(parser, OnUnknownEncoding, nullptr);
  XML_SetElementHandler(parser, OnStart, OnEnd);
  XML_SetCharacterDataHandler(parser, OnText);
  XML_SetCommentHandler(parser, OnComment);
  XML_SetProcessingInstructionHandler(parser, OnInstruction);
  XML_SetEntityDeclHandler(parser, OnEntity);
  parse.wellFormed =
      XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE) == XML_STATUS_OK;
  if (!parse.wellFormed) {
    parse.error = XML_GetErrorCode(parser);
    parse.errorAt = static_cast<std::size_t>(XML_GetCurrentByteIndex(parser));
  }
  XML_ParserFree(parser);
  return parse;
}

// A child of the root: an element with all it holds, or one piece of text, a
// comment or an instruction.
struct Item {
  bool element;
  Events events;
};

struct Document {
  Events prolog;  // before the root
  Event root;
  std::vector<Item> items;
};

Document Structure(const Events& events) {
  Document document;
  auto at = events.begin();
  for (; at != events.end() && at->kind != Event::Kind::kStart; ++at) {
    document.prolog.push_back(*at);
  }
  if (at == events.end()) return document;
  document.root = *at++;
  int depth = 0;
  for (; at != events.end(); ++at) {
    if (depth == 0 && at->kind == Event::Kind::kEnd) break;
    // Blanks between the root's children carry nothing.
    if (depth == 0 && at->kind == Event::Kind::kText && IsBlank(at->data)) continue;
    if (depth == 0) document.items.push_back({at->kind == Event::Kind::kStart, {}});
    document.items.back().events.push_back(*at);
    if (at->kind == Event::Kind::kStart) ++depth;
    if (at->kind == Event::Kind::kEnd) --depth;
  }
  return document;
}

// The name of the tag that starts at `at`, if one does.
std::string TagNameAt(std::string_view bytes, std::size_t at, bool end) {
  const std::string_view opening = end ? "</" : "<";
  if (bytes.substr(at, opening.size()) != opening) return "";
  const std::size_t name = at + opening.size();
  const std::size_t nameEnd = std::min(bytes.find_first_of(" \t\r\n/>", name), bytes.size());
  return std::string(bytes.substr(name, nameEnd - name));
}

// A batch the parser refuses: whether the structure breaks where it stops.
Promise PromiseOfRefused(std::string_view batch, const Parse& parse, std::string& why) {
  if (Lower(parse.documentElement) != kElementNames[0]) return Promise::kNone;
  if (parse.error == XML_ERROR_JUNK_AFTER_DOC_ELEMENT &&
      (IsElementName(TagNameAt(batch, parse.errorAt, false)) ||
       IsElementName(TagNameAt(batch, parse.errorAt, true)))) {
    why = "a tag after the root end";
    return Promise::kStop;
  }
  // expat tells a mismatched end tag by where its name begins.
  const std::size_t at = parse.errorAt >= 2 ? parse.errorAt - 2 : parse.errorAt;
  const std::string end = TagNameAt(batch, at, true);
  if (parse.error != XML_ERROR_TAG_MISMATCH || !IsElementName(end)) return Promise::kNone;
  if (std::find(parse.open.begin(), parse.open.end(), end) == parse.open.end()) {
    why = "an end tag without its start";
    return Promise::kStop;
  }
  if (Lower(end) == kElementNames[0] && Lower(parse.open.back()) == kElementNames[1]) {
    why = "a pelk block open at the root end";
    return Promise::kStop;
  }
  return Promise::kNone;
}

// A pelk block or a form of a well-formed batch.
Promise PromiseOfElement(const Item& item, std::string& why) {
  const std::string name = Lower(item.events.front().name);
  if (name != kElementNames[1] && name != kElementNames[2]) {
    why = "another element between forms";
    return Promise::kNone;
  }
  // A tag that long is past the tool's limit.
  if (item.events.front().data.size() > kTagLimit / 2) return Promise::kNone;
  Promise promise = Promise::kWholeForms;
  for (auto event = item.events.begin() + 1; event != item.events.end(); ++event) {
    if (event->kind != Event::Kind::kStart || !IsElementName(event->name)) continue;
    if (name == kElementNames[2] || Lower(event->name) != kElementNames[1]) {
      why = "the batch's element " + event->name + " inside " + name;
      return Promise::kStop;
    }
    why = "a pelk element inside a pelk block";
    promise = Promise::kNone;
  }
  return promise;
}

}  // namespace

Promise PromiseOf(std::string_view batch, std::string& why) {
  const Parse parse = ParseXml(batch);
  const std::string element = Lower(parse.documentElement);
  if (parse.declaresEntity) {
    why = "an entity is declared";
    return Promise::kNone;
  }
  if (element == kElementNames[1] || element == kElementNames[2]) {
    why = "no root start: the document's element is " + element;
    return Promise::kStop;
  }
  if (!parse.wellFormed) return PromiseOfRefused(batch, parse, why);
  if (element != kElementNames[0]) return Promise::kNone;
  for (const Event& event : parse.events) {
    if (event.kind == Event::Kind::kStart && event.name.find(':') != std::string::npos) {
      why = "a name with a namespace prefix";
      return Promise::kNone;
    }
  }
  Promise promise = Promise::kWholeForms;
  for (const Item& item : Structure(parse.events).items) {
    const Event& first = item.events.front();
    if (!item.element) {
      if (first.kind == Event::Kind::kText || first.data.size() > kPieceHold / 2) {
        why = "text between forms, or a comment past the hold";
        promise = Promise::kNone;
      }
      continue;
    }
    const Promise ofElement = PromiseOfElement(item, why);
    if (ofElement == Promise::kStop) return Promise::kStop;
    if (ofElement == Promise::kNone) promise = Promise::kNone;
  }
  return promise;
}

std::string FaultOfForms(std::string_view batch, const std::vector<std::string>& forms) {
  const Document document = Structure(ParseXml(batch).events);
  std::vector<const Item*> batchForms;
  // The comments and instructions among the root's children, which a form
  // file may hold before its form: those of the header, and one that stood
  // before the form's start on its line.
  Events misc;
  for (const Item& item : document.items) {
    if (!item.element) misc.push_back(item.events.front());
    if (item.element && Lower(item.events.front().name) == kElementNames[2]) {
      batchForms.push_back(&item);
    }
  }
  if (forms.size() != batchForms.size()) {
    return std::to_string(forms.size()) + " form files for " + std::to_string(batchForms.size()) +
           " forms";
  }
  for (std::size_t i = 0; i < forms.size(); ++i) {
    const std::string which = "form file " + std::to_string(i + 1);
    const Parse parse = ParseXml(forms[i]);
    if (!parse.wellFormed) {
      return which + " is not well-formed: " + XML_ErrorString(parse.error) + " at byte " +
             std::to_string(parse.errorAt);
    }
    const Document form = Structure(parse.events);
    if (form.prolog != document.prolog) return which + ": another prolog";
    if (!(form.root == document.root)) return which + ": another root";
    std::size_t elements = 0;
    for (const Item& item : form.items) {
      const Event& first = item.events.front();
      if (item.element) {
        ++elements;
        if (item.events != batchForms[i]->events) return which + ": another form";
      } else if (first.kind == Event::Kind::kText) {
        return which + ": text beside the form";
      } else if (elements > 0 || std::find(misc.begin(), misc.end(), first) == misc.end()) {
        return which + ": a comment or instruction of its own";
      }
    }
    if (elements != 1) return which + ": " + std::to_string(elements) + " elements in the root";
  }
  return "";
}

}  // namespace formsplit::testing
