#include "platform/win32/system_text.h"

#include <cctype>
#include <memory>

#include "platform/win32/wide_text.h"

namespace formsplit {
namespace {

struct LocalFreer {
  void operator()(wchar_t* text) const { LocalFree(text); }
};

std::string UnfilledText(DWORD error) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  const std::unique_ptr<wchar_t, LocalFreer> owner(buffer);
  return Utf8FromWide(std::wstring_view(buffer, length));
}

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

char EscapedCharacter(char c) {
  switch (c) {
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    default: return c;
  }
}

// The length of the insert at the start of `rest` (what follows a '%'): one
// or two digits, then an optional printf form between '!' marks. Zero when
// `rest` starts with no insert number from 1 up.
std::size_t InsertLength(std::string_view rest) {
  if (rest.empty() || !IsDigit(rest[0]) || rest[0] == '0') return 0;
  std::size_t length = rest.size() > 1 && IsDigit(rest[1]) ? 2 : 1;
  if (length < rest.size() && rest[length] == '!') {
    const std::size_t close = rest.find('!', length + 1);
    if (close != std::string_view::npos) length = close + 1;
  }
  return length;
}

// Whether or not the system has already turned the escapes into what they
// stand for, each is turned here: an insert into its text, "%0" ends the
// text, and a '%' before any other character stands for that character
// ("%%", "%.", "%!", "% ").
std::string FilledInserts(std::string_view text, std::string_view subject) {
  std::string filled;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '%' || at + 1 == text.size()) {
      filled += text[at];
      continue;
    }
    const std::string_view rest = text.substr(at + 1);
    if (rest[0] == '0') break;
    const std::size_t insert = InsertLength(rest);
    if (insert == 0) {
      filled += EscapedCharacter(rest[0]);
      ++at;
      continue;
    }
    if (rest[0] == '1' && (insert == 1 || !IsDigit(rest[1]))) filled += subject;
    at += insert;
  }
  return filled;
}

}  // namespace

std::string SystemText(DWORD error, std::string_view subject) {
  std::string text = FilledInserts(UnfilledText(error), subject);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

}  // namespace formsplit
