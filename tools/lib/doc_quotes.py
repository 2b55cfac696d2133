"""The console lines that the documents quote, and the situations they quote
them in; tools/doc-messages and tools/doc-situations read the documents
through it.

The tool's texts are the u8"..."_cp852 literals of src/app/messages.h and
src/handoff/messages.h, one console line each; a "{slot}" in a text stands
for anything, and a text of slots and signs alone (the batch's own text,
"{text}") is no text to match. A quote may leave part of a line out with "…"
(or " ..." at its end), which stands for anything too. Runs of blanks count as
one blank.

A quoted console line is recognised, in the English documents, by a
Hungarian letter (á é í ó ö ő ú ü ű, either case) or the words "Pelk 2006 "
in it, and is:
- in README.md and doc/manual.md: a code span (`...`, also across a line
  break), unless it is a command (it starts with "formsplit") or a single
  word with a '.', '/' or '\\' in it (a file name); and each line of a code
  block fenced without a language or as "text" or "console", where a line
  indented by two spaces more than the one before it goes on that line, as
  the console's rows do;
- in the Hungarian guide (packaging/windows/OLVASSEL.txt.in): a text in
  double quotes, also across line breaks, that ends as a sentence does
  (".", "!", ":" or "…"), unless it is a line of the error report
  ("EINOUTERROR : ..."); and each line of a block indented by four spaces
  or more, under a line that ends with ":" or reads "vagy", that ends as a
  sentence does and has a Hungarian letter or "Pelk 2006 " in it, where a
  line indented by two spaces more than the block goes on the line above it,
  as the console's rows do.

Each quote is said in a situation, which a marker names above it: in the
Markdown documents an HTML comment, in the guide a line of its own that the
package leaves out:

    <!-- situation: ID status STATUS -->
    @@helyzet: ID status STATUS

STATUS is the exit status the text gives for the situation: a number,
"interrupted" (ended by a request to end, as each platform ends such a run)
or "host" (the host's own status).
A situation that can't be staged by the tests says why instead:

    <!-- situation: ID unstaged: REASON -->

A marker holds for the quotes below it, up to the next marker or the end of
its section (a heading; in the guide a title underlined with "-" or "=").
"""
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
MESSAGE_HEADERS = ["src/app/messages.h", "src/handoff/messages.h"]
MARKDOWN_DOCUMENTS = ["README.md", "doc/manual.md", "packaging/windows/README.release.md.in"]
GUIDE = "packaging/windows/OLVASSEL.txt.in"

# A Hungarian letter, or the host's name as the texts give it.
HUNGARIAN = re.compile("[áéíóöőúüűÁÉÍÓÖŐÚÜŰ]|Pelk 2006 ")
# An error report's line ("EINOUTERROR : File not open"), which is no text
# of messages.h.
REPORT_LINE = re.compile(r"^E[A-Z]+ : ")
# A text of the tool: adjacent u8 literals, the last one with the suffix.
MESSAGE = re.compile(r'((?:u8"(?:[^"\\]|\\.)*"\s*)*u8"(?:[^"\\]|\\.)*")_cp852')
LITERAL = re.compile(r'u8"((?:[^"\\]|\\.)*)"')
SLOT = re.compile(r"\{[a-z]+\}")
OMISSION = re.compile(r"…| \.\.\.$")
FENCE = re.compile(r"^( *)(`{3,}|~{3,})\s*(\S*)")
CODE_SPAN = re.compile(r"(`+)(.+?)\1", re.S)
QUOTED = re.compile(r'"([^"]+)"')
SENTENCE_END = re.compile(r"(\.|!|:|…)$")

MARKER_BODY = r"([a-z0-9-]+)(?: status (-?\d+|interrupted|host))?(?: unstaged: (.+?))?"
MARKDOWN_MARKER = re.compile(r"<!-- situation: " + MARKER_BODY + r" -->")
GUIDE_MARKER = re.compile(r"^@@helyzet: " + MARKER_BODY + r"[ \t]*$", re.M)
# Anything that looks meant as a marker, well formed or not.
MARKDOWN_MARKER_LIKE = re.compile(r"<!-- *situation\b.*?-->")
GUIDE_MARKER_LIKE = re.compile(r"^@@.*$", re.M)
MARKDOWN_HEADING = re.compile(r"^#{1,6} ", re.M)
GUIDE_TITLE_UNDERLINE = re.compile(r"^(-{3,}|={3,})$", re.M)

ANY = None  # the wildcard in a pattern: a list of characters and ANYs


def normalized(text):
    return " ".join(text.split())


def tool_texts():
    """Each console line of the tool, as written with its slots."""
    texts = []
    for header in MESSAGE_HEADERS:
        source = (ROOT / header).read_text(encoding="utf-8")
        for match in MESSAGE.finditer(source):
            pieces = LITERAL.findall(match.group(1))
            text = "".join(pieces).replace('\\"', '"').replace("\\\\", "\\")
            texts.append(normalized(text))
    return texts


def matchable(texts):
    """The texts a quote may be: a text of slots alone, such as the line that
    shows the batch's own text, could stand for any quote."""
    return [text for text in texts if re.search(r"[^\W\d_]", SLOT.sub("", text))]


def pattern(text, wildcard):
    """TEXT as characters, with each match of WILDCARD made an ANY."""
    result, at = [], 0
    for match in wildcard.finditer(text):
        result += list(text[at:match.start()]) + [ANY]
        at = match.end()
    return tuple(result + list(text[at:]))


# How a place of a quote lines up with a text of the tool.
FIXED, IN_SLOT, OMITTED, OMITTED_IN_SLOT = range(4)


def overlap(a, b):
    """Whether some line matches both patterns. The pairs of places in them
    still to try are kept in a list, not on the call stack, so that a quote of
    any length is checked."""
    seen, todo = set(), [(0, 0)]
    while todo:
        i, j = todo.pop()
        if (i, j) in seen:
            continue
        seen.add((i, j))
        if i == len(a) and j == len(b):
            return True
        if i < len(a) and a[i] is ANY:
            todo += [(i + 1, j)] + ([(i, j + 1)] if j < len(b) else [])
        if j < len(b) and b[j] is ANY:
            todo += [(i, j + 1)] + ([(i + 1, j)] if i < len(a) else [])
        if i < len(a) and j < len(b) and a[i] is not ANY and a[i] == b[j]:
            todo.append((i + 1, j + 1))
    return False


def alignment(a, b):
    """The way a line matches both patterns that keeps most characters of A
    as B has them, as (place of A, how it lines up with B: FIXED, IN_SLOT, or
    where A has a wildcard OMITTED or OMITTED_IN_SLOT), in order; None when no
    line matches both."""
    impossible = -1
    # best[i][j]: the most FIXED places in a match of a[i:] with b[j:].
    best = [[impossible] * (len(b) + 2) for _ in range(len(a) + 2)]
    move = [[None] * (len(b) + 1) for _ in range(len(a) + 1)]
    best[len(a)][len(b)] = 0
    for i in range(len(a), -1, -1):
        for j in range(len(b), -1, -1):
            if i == len(a) and j == len(b):
                continue
            in_slot = j < len(b) and b[j] is ANY
            options = []
            if i < len(a) and j < len(b) and a[i] is not ANY and a[i] == b[j]:
                options.append((best[i + 1][j + 1] + 1, (i + 1, j + 1), FIXED))
            if i < len(a) and a[i] is ANY:
                options.append((best[i + 1][j], (i + 1, j), OMITTED_IN_SLOT if in_slot else OMITTED))
                if j < len(b):
                    options.append((best[i][j + 1], (i, j + 1), None))
            if in_slot:
                options.append((best[i][j + 1], (i, j + 1), None))
                if i < len(a):
                    options.append((best[i + 1][j], (i + 1, j), IN_SLOT))
            options = [option for option in options if option[0] - (option[2] == FIXED) > impossible]
            if options:
                score, to, how = max(options, key=lambda option: option[0])
                best[i][j], move[i][j] = score, (to, how)
    if best[0][0] == impossible:
        return None
    steps, at = [], (0, 0)
    while at != (len(a), len(b)):
        to, how = move[at[0]][at[1]]
        if how is not None:
            steps.append((at[0], how))
        at = to
    return steps


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def markdown_quotes(text):
    """(line, quote) of each console line the Markdown TEXT quotes."""
    quotes, prose, in_block, block_indent, console = [], [], False, 0, False
    previous = None  # the last console line of the block: [line, text, indent]
    for number, line in enumerate(text.split("\n"), 1):
        fence = FENCE.match(line)
        if fence and not in_block:
            in_block, block_indent = True, len(fence.group(1))
            console, previous = fence.group(3) in ("", "text", "console"), None
            prose.append("")
            continue
        if fence and in_block:
            in_block = False
            prose.append("")
            continue
        if not in_block:
            prose.append(line)
            continue
        prose.append("")
        if not console:
            continue
        content = line[block_indent:] if line[:block_indent].strip() == "" else line
        indent = len(content) - len(content.lstrip(" "))
        if previous and content.strip() and indent == previous[2] + 2:
            previous[1] += " " + content.strip()
            continue
        previous = [number, content.strip(), indent]
        quotes.append(previous)
    quotes = [(number, quote) for number, quote, _ in quotes if HUNGARIAN.search(quote)]
    joined = "\n".join(prose)
    for match in CODE_SPAN.finditer(joined):
        span = normalized(match.group(2))
        if not HUNGARIAN.search(span) or span.startswith("formsplit"):
            continue
        if " " not in span and re.search(r"[./\\]", span):
            continue
        if len(span) < 3:
            continue
        quotes.append((line_of(joined, match.start()), span))
    return sorted(quotes)


def guide_quotes(text):
    """(line, quote) of each console line the Hungarian guide quotes."""
    quotes = []
    for match in QUOTED.finditer(text):
        quote = normalized(match.group(1))
        if SENTENCE_END.search(quote) and not REPORT_LINE.match(quote):
            quotes.append((line_of(text, match.start()), quote))
    lines = text.split("\n")

    def indent_of(line):
        return len(line) - len(line.lstrip(" "))

    number = 0
    while number < len(lines):
        line = lines[number]
        indent = indent_of(line)
        above = lines[number - 1].strip() if number else ""
        if line.strip() and indent >= 4 and (above.endswith(":") or above == "vagy"):
            # Each line at the block's indent is a console line; one indented
            # by two more goes on the line above it, as a row of the window.
            block = []
            while number < len(lines) and lines[number].strip() and indent_of(lines[number]) in (
                    indent, indent + 2):
                if indent_of(lines[number]) == indent or not block:
                    block.append([number + 1, lines[number].strip()])
                else:
                    block[-1][1] += " " + lines[number].strip()
                number += 1
            for line_number, quote in block:
                quote = normalized(quote)
                if HUNGARIAN.search(quote) and SENTENCE_END.search(quote):
                    quotes.append((line_number, quote))
            continue
        number += 1
    return sorted(quotes)


def documents():
    """(name, text) of each document that quotes the console, as it stands."""
    names = MARKDOWN_DOCUMENTS + [GUIDE]
    return [(name, (ROOT / name).read_text(encoding="utf-8-sig"))
            for name in names if (ROOT / name).exists()]


def quotes_of(name, text):
    return guide_quotes(text) if name == GUIDE else markdown_quotes(text)


class Marker:
    """A situation named in a document: its id, the status its text gives or
    why it can't be staged, and where the marker stands."""

    def __init__(self, name, line, match):
        self.document, self.line = name, line
        self.id, self.status, self.unstaged = match.group(1), match.group(2), match.group(3)


def markers_and_ends(name, text):
    """The well-formed markers of a document, the lines where its sections
    end, and the lines of anything that looks meant as a marker but is not
    one."""
    guide = name == GUIDE
    marker, marker_like = (GUIDE_MARKER, GUIDE_MARKER_LIKE) if guide else (MARKDOWN_MARKER,
                                                                          MARKDOWN_MARKER_LIKE)
    markers = [Marker(name, line_of(text, m.start()), m) for m in marker.finditer(text)]
    good = {m.line for m in markers}
    malformed = [line_of(text, m.start()) for m in marker_like.finditer(text)
                 if line_of(text, m.start()) not in good or not marker.search(m.group(0))]
    if guide:
        ends = [line_of(text, m.start()) - 1 for m in GUIDE_TITLE_UNDERLINE.finditer(text)]
    else:
        ends = [line_of(text, m.start()) for m in MARKDOWN_HEADING.finditer(text)]
    return markers, sorted(ends), malformed


def situations_of(name, text):
    """Each marker of the document with the quotes it holds for, in their
    order, and the quotes that no marker holds for; and the lines of
    malformed markers."""
    markers, ends, malformed = markers_and_ends(name, text)
    held = {id(m): [] for m in markers}
    orphans = []
    for line, quote in quotes_of(name, text):
        above = [m for m in markers if m.line <= line]
        holder = above[-1] if above else None
        if holder and any(holder.line < end <= line for end in ends):
            holder = None
        if holder:
            held[id(holder)].append((line, quote))
        else:
            orphans.append((line, quote))
    return [(m, held[id(m)]) for m in markers], orphans, malformed


def placeholder_pattern(quote, texts, patterns=None):
    """The quote as the console must show it: each part of it that stands in
    a slot of the tool's text (a name, a number) is a wildcard, unless that
    part is itself a text of the tool, which is then read the same way; each
    omission is a wildcard too. None when the quote is no text of the tool."""
    if patterns is None:
        texts = matchable(texts)
        patterns = [pattern(text, SLOT) for text in texts]
    quoted = pattern(quote, OMISSION)
    # The text that holds most of the quote as it stands: an omission lets a
    # quote match a text of little more than a slot, too.
    alignments = [alignment(quoted, text) for text in patterns if overlap(quoted, text)]
    alignments.sort(key=lambda steps: -sum(how == FIXED for _, how in steps))
    for steps in alignments[:1]:
        result, run = [], []

        def flush():
            if run:
                inner = "".join("…" if piece is ANY else piece for piece in run)
                nested = None
                if inner.strip() and len(inner) < len(quote):
                    nested = placeholder_pattern(inner, texts, patterns)
                result.extend(nested if nested is not None else [ANY])
                run.clear()

        for place, how in steps:
            if how == FIXED:
                flush()
                result.append(quoted[place])
            elif how == OMITTED and not run:
                result.append(ANY)
            else:
                run.append(quoted[place])
        flush()
        collapsed = []
        for piece in result:
            if not (piece is ANY and collapsed and collapsed[-1] is ANY):
                collapsed.append(piece)
        return collapsed
    return None
