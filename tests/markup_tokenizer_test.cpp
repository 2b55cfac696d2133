// The batch's markup read as XML reads it, whatever the parts its lines come
// in.
#include "splitting/markup_tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace formsplit {
namespace {

// The tokens as one text: content as [markup@where "text"], the content
// tokens of one stretch taken together; a tag as {kind element "name" line
// "text"}; a line end as '|', or "|~" inside markup.
class Rendering {
 public:
  void Add(const Token& token) {
    // Closes the pending stretch first, so its bracket stands before this token. Content tokens
    // leave it open, which joins the pieces a cut makes and gives every cutting the same text.
    if (token.kind != TokenKind::kContent) EndContent();
    switch (token.kind) {
      case TokenKind::kContent:
        AddContent(token);
        if (token.endsLine) {
          EndContent();
          text_ += "|";
        }
        return;
      case TokenKind::kElementTag:
        AddTag(token);
        if (token.endsLine) text_ += "|";
        return;
      case TokenKind::kLineEnd: text_ += token.insideMarkup ? "|~" : "|"; return;
      case TokenKind::kTagPastItsLimit:
        text_.append("{past its limit ").append(std::to_string(token.line)).append(" \"");
        return;
    }
  }

  std::string Text() {
    EndContent();
    return text_;
  }

 private:
  void AddContent(const Token& token) {
    // The highest kind of markup names the whole stretch, and an equal kind later on leaves the
    // first one's place. The place is counted from the stretch's start, so it must be taken before
    // the text is appended: in " <b a='>'>x</b >" the end tag is at 11, however the line is cut.
    if (!open_ || token.markup > markup_) {
      markup_ = token.markup;
      at_ = content_.size() + token.markupAt;
    }
    open_ = true;
    content_ += token.text;
  }

  void AddTag(const Token& token) {
    // Both arrays are indexed by the enumerators' numbers, so they must keep the order of
    // TagKind's and the element's declarations.
    static constexpr const char* kKinds[] = {"start", "end", "empty"};
    static constexpr const char* kElements[] = {"root", "pelk", "form"};
    text_.append("{").append(kKinds[static_cast<int>(token.tagKind)]).append(" ");
    text_.append(kElements[static_cast<int>(token.element)]).append(" \"").append(token.name);
    text_.append("\" ").append(std::to_string(token.line)).append(" \"").append(token.text);
    text_.append("\"}");
  }

  void EndContent() {
    // Called before every token that is not content, so with no stretch open it must add nothing.
    if (!open_) return;
    static constexpr const char* kMarkups[] = {"aside", "text", "end"};
    text_.append("[").append(kMarkups[static_cast<int>(markup_)]);
    if (markup_ != Markup::kAside) text_.append("@").append(std::to_string(at_));
    text_.append(" \"").append(content_).append("\"]");
    // Enough to make the next content token set the markup and its place anew; neither needs a
    // reset here.
    open_ = false;
    content_.clear();
  }

  std::string text_;
  bool open_ = false;
  std::string content_;
  Markup markup_ = Markup::kAside;
  std::size_t at_ = 0;
};

// The batch's lines (parted by '\n') fed in parts cut at each of `cuts`,
// offsets into the batch, then the batch's end.
std::string Tokenize(std::string_view batch, const std::vector<std::size_t>& cuts) {
  MarkupTokenizer tokenizer;
  Rendering rendering;
  Token token;
  // Takes every token a part yields before the next part is fed.
  const auto feed = [&](std::string_view text, bool endsLine) {
    tokenizer.Feed(LinePart{text, endsLine});
    while (tokenizer.Next(token)) rendering.Add(token);
  };
  std::size_t at = 0;
  std::size_t cut = 0;
  while (at < batch.size()) {
    // Without a further '\n' the line runs to the batch's end and is still fed as ended, so
    // "<pelk/>" renders with a closing '|'. A final '\n' adds no empty line, as the loop stops
    // there.
    const std::size_t lineEnd = std::min(batch.find('\n', at), batch.size());
    while (cut < cuts.size() && cuts[cut] <= at) ++cut;
    // Only cuts strictly inside the line part it: one at its '\n' or at its first byte changes
    // nothing. They must ascend, and a repeated one would feed an empty part.
    for (; cut < cuts.size() && cuts[cut] < lineEnd; ++cut) {
      feed(batch.substr(at, cuts[cut] - at), false);
      at = cuts[cut];
    }
    feed(batch.substr(at, lineEnd - at), true);
    at = lineEnd + 1;
  }
  // A tag still open at the batch's end comes out only here, as content.
  if (tokenizer.Finish(token)) rendering.Add(token);
  return rendering.Text();
}

struct MarkupCase {
  const char* name;
  std::string_view batch;
  std::string_view tokens;
};

// Offsets count from the start of the stretch on its own line: in the second line of the comment
// case, " --->x", the comment closes at 4 and the text is at 5. A tag's line is the one it begins
// on.
const MarkupCase kMarkupCases[] = {
    {"start_tag_with_attributes_over_lines_and_a_quoted_close",
     "<nyomtatvanyok a='>' \n  b=\"<pelk>\">x",
     "{start root \"nyomtatvanyok\" 1 \"<nyomtatvanyok a='>' \n  b=\"<pelk>\">\"}[text@0 \"x\"]|"},
    {"end_tag_with_blanks_and_a_line_end_before_its_close", "</Nyomtatvany \n\t>\n",
     "{end form \"Nyomtatvany\" 1 \"</Nyomtatvany \n\t>\"}|"},
    {"empty_element_tags", "<pelk/><nyomtatvany a=\"/\"/><NYOMTATVANYOK/>",
     "{empty pelk \"pelk\" 1 \"<pelk/>\"}{empty form \"nyomtatvany\" 1 \"<nyomtatvany "
     "a=\"/\"/>\"}{empty root \"NYOMTATVANYOK\" 1 \"<NYOMTATVANYOK/>\"}|"},
    {"tag_names_in_a_comment_are_not_tags", " <!-- <nyomtatvany> -- >\n --->x<pelk>",
     "[aside \" <!-- <nyomtatvany> -- >\"]|~[text@5 \" --->x\"]{start pelk \"pelk\" 2 "
     "\"<pelk>\"}|"},
    {"comments_and_instructions_are_aside", "<!--a-->\t<?pi <pelk> ? >?>\n",
     "[aside \"<!--a-->\t<?pi <pelk> ? >?>\"]|"},
    {"tag_names_in_cdata_are_not_tags", "<![CDATA[</nyomtatvany>]]]>]]><nyomtatvany>",
     "[text@0 \"<![CDATA[</nyomtatvany>]]]>]]>\"]{start form \"nyomtatvany\" 1 "
     "\"<nyomtatvany>\"}|"},
    {"doctype_with_its_internal_subset",
     "<!DOCTYPE nyomtatvanyok [\n<!ELEMENT nyomtatvany ANY>\n<!-- ] > ' -->\n<?pi ' "
     "]>?>\n<!ATTLIST pelk a "
     "CDATA \"]>\">\n]><nyomtatvanyok>",
     "[text@0 \"<!DOCTYPE nyomtatvanyok [\"]|~[text@0 \"<!ELEMENT nyomtatvany ANY>\"]|~[text@0 "
     "\"<!-- ] > ' -->\"]|~[text@0 \"<?pi ' ]>?>\"]|~[text@0 \"<!ATTLIST pelk a CDATA "
     "\"]>\">\"]|~[text@0 \"]>\"]{start "
     "root \"nyomtatvanyok\" 6 \"<nyomtatvanyok>\"}|"},
    {"other_elements_tags_and_text", "  \t\n <b a='>'>x</b >\n</b>",
     "[aside \"  \t\"]|[end@11 \" <b a='>'>x</b >\"]|[end@0 \"</b>\"]|"},
    {"names_that_begin_like_the_elements_are_other_elements",
     "<nyomtatvanyok_szama/><pelkx></nyomtatvanyokx><nyomtatvany:a/>",
     "[end@29 \"<nyomtatvanyok_szama/><pelkx></nyomtatvanyokx><nyomtatvany:a/>\"]|"},
    {"a_declaration_that_begins_like_cdata", "<![CD [>]]>x\n", "[text@0 \"<![CD [>]]>x\"]|"},
    {"a_less_than_that_opens_nothing_is_text", "a < b <\n<",
     "[text@0 \"a < b <\"]|[text@0 \"<\"]|"},
    {"a_tag_the_batch_ends_in_is_content", "x\n</nyomtatvanyok\n  ",
     "[text@0 \"x\"]|[text@0 \"</nyomtatvanyok\n  \n\"]"},
};

TEST(MarkupTokenizer, EachKindOfMarkupCutAtEveryOffset) {
  for (const MarkupCase& c : kMarkupCases) {
    EXPECT_EQ(Tokenize(c.batch, {}), c.tokens) << c.name << ", whole lines";
    std::vector<std::size_t> everyByte;
    // Starts at 1, since a cut at 0 parts nothing.
    for (std::size_t cut = 1; cut < c.batch.size(); ++cut) {
      EXPECT_EQ(Tokenize(c.batch, {cut}), c.tokens) << c.name << ", cut at " << cut;
      everyByte.push_back(cut);
    }
    EXPECT_EQ(Tokenize(c.batch, everyByte), c.tokens) << c.name << ", a byte at a time";
  }
}

TEST(MarkupTokenizer, ATagPastItsLimitIsGivenAsSuch) {
  // The markup around the filler takes 16 + 2 characters, so this tag is kTagLimit - 2 long and
  // must still come out as a tag. The cut at 10 falls inside its name.
  const std::string whole = "\n<nyomtatvany a='" + std::string(kTagLimit - 20, 'x') + "'>";
  EXPECT_NE(Tokenize(whole, {10, 20000}).find("{start form"), std::string::npos);
  const std::string tag = "\n<nyomtatvany a='" + std::string(kTagLimit, 'x') + "'>";
  // Compared only up to the opening quote, 1 + 16 + 1 + 2 = 20 characters; the rendering never
  // closes that quote.
  EXPECT_EQ(Tokenize(tag, {1000}).substr(0, 20), "|{past its limit 2 \"");
}

}  // namespace
}  // namespace formsplit
