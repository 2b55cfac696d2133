// Only an exact conversion will do: WC_NO_BEST_FIT_CHARS keeps
// WideCharToMultiByte from putting a look-alike ('o' for 'ő') where the code
// page lacks a character, and the used-default flag tells that it did lack
// one.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/host_names.h"
#include "platform/win32/wide_text.h"
#include "report/io_error.h"

namespace formsplit {
namespace {

// The text in the ANSI code page, when the code page writes every character
// of it exactly.
std::optional<std::string> ExactlyInAnsi(std::wstring_view text) {
  if (text.empty()) return std::string();
  // A UTF-8 code page writes every character, and takes neither the flag nor
  // the default; only a lone surrogate fails it.
  const bool utf8 = GetACP() == CP_UTF8;
  const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  BOOL* const noteDefault = utf8 ? nullptr : &usedDefault;
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(CP_ACP, flags, text.data(), size, nullptr, 0, nullptr, noteDefault);
  if (length == 0 || usedDefault) return std::nullopt;
  std::string ansi(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, flags, text.data(), size, ansi.data(), length, nullptr, nullptr);
  return ansi;
}

// The first character of the text that the ANSI code page can't write
// exactly, in UTF-8.
std::string FirstCharacterNotInAnsi(std::wstring_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = IS_HIGH_SURROGATE(text[at]) && at + 1 < text.size() ? 2 : 1;
    const std::wstring_view character = text.substr(at, length);
    if (!ExactlyInAnsi(character)) return Utf8FromWide(character);
    at += length;
  }
  return {};
}

[[noreturn]] void RaiseHostCantRead(std::wstring_view text) {
  RunError error = io_error::Failure(io_error::kInvalidFilename, FailureCause::kNameHostCantRead);
  error.Context().KeepText(FirstCharacterNotInAnsi(text));
  throw error;
}

// The folder's short form; nothing where it can't be had, as for a folder
// that is not there.
std::optional<std::wstring> ShortForm(const std::wstring& folder) {
  const DWORD needed = GetShortPathNameW(folder.c_str(), nullptr, 0);
  if (needed == 0) return std::nullopt;
  std::wstring shortForm(needed, L'\0');
  const DWORD length = GetShortPathNameW(folder.c_str(), shortForm.data(), needed);
  if (length == 0 || length >= needed) return std::nullopt;
  shortForm.resize(length);
  return shortForm;
}

std::string HostFolder(const std::wstring& folder) {
  if (std::optional<std::string> exact = ExactlyInAnsi(folder)) return *exact;
  if (const std::optional<std::wstring> shortForm = ShortForm(folder)) {
    if (std::optional<std::string> exact = ExactlyInAnsi(*shortForm)) return *exact;
  }
  RaiseHostCantRead(folder);
}

// How much of a name is its folder: up to its last separator, or to the
// drive of a name such as "C:all.xml".
std::size_t FolderLength(std::wstring_view name) {
  const std::size_t last = name.find_last_of(L"\\/:");
  return last == std::wstring_view::npos ? 0 : last + 1;
}

}  // namespace

std::string HostNameOfNewFile(const std::string& name) {
  const std::wstring wide = WideFromUtf8(name);
  const std::size_t folderLength = FolderLength(wide);
  const std::wstring_view own = std::wstring_view(wide).substr(folderLength);
  const std::optional<std::string> ownName = ExactlyInAnsi(own);
  if (!ownName) RaiseHostCantRead(own);
  return HostFolder(wide.substr(0, folderLength)) + *ownName;
}

}  // namespace formsplit
