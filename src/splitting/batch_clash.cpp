#include "splitting/batch_clash.h"

#include <charconv>
#include <cstdint>

#include "splitting/batch_structure.h"
#include "splitting/file_names.h"

namespace formsplit {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t TrailingDigits(std::string_view text) {
  std::size_t count = 0;
  while (count < text.size() && IsDigit(text[text.size() - 1 - count])) ++count;
  return count;
}

// The number the digits spell; nothing past what the form counter reaches.
std::optional<std::uint64_t> Number(std::string_view digits) {
  std::uint64_t number = 0;
  const std::from_chars_result read =
      std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (read.ec != std::errc()) return std::nullopt;
  return number;
}

// How the counter writes a form's number: exactly four digits, 0001 to 9999,
// or five or more with no leading zero.
bool IsFormNumbering(std::string_view digits) {
  if (digits.size() == kFewestFormDigits) return digits != "0000";
  return digits.size() > kFewestFormDigits && digits.front() != '0';
}

// The form number whose file the split of `stem` names `name`, if it names
// one. The stem may end in digits itself, so each split of the digits before
// the suffix is tried.
std::optional<std::uint64_t> FormNumberOf(std::string_view name, std::string_view stem,
                                          NameComparison sameName) {
  if (name.size() < kFormSuffix.size() ||
      !sameName(name.substr(name.size() - kFormSuffix.size()), kFormSuffix)) {
    return std::nullopt;
  }
  const std::string_view numbered = name.substr(0, name.size() - kFormSuffix.size());
  const std::size_t digitsAtEnd = TrailingDigits(numbered);
  for (std::size_t count = kFewestFormDigits; count <= digitsAtEnd; ++count) {
    const std::string_view digits = numbered.substr(numbered.size() - count);
    if (IsFormNumbering(digits) && sameName(numbered.substr(0, numbered.size() - count), stem)) {
      return Number(digits);
    }
  }
  return std::nullopt;
}

// The first form at which the form files of `shorter` are those of
// `longer`, if ever: where `longer` is `shorter` and digits that do not begin
// with a zero, form 0001 of `longer` is form DIGITS0001 of `shorter`.
std::optional<std::uint64_t> FirstSharedForm(std::string_view shorter, std::string_view longer,
                                             NameComparison sameName) {
  const std::size_t digitsAtEnd = TrailingDigits(longer);
  for (std::size_t count = 1; count <= digitsAtEnd; ++count) {
    const std::string_view digits = longer.substr(longer.size() - count);
    if (digits.front() != '0' && sameName(longer.substr(0, longer.size() - count), shorter)) {
      return Number(std::string(digits) + "0001");
    }
  }
  return std::nullopt;
}

bool CouldHold(const GivenFile& batch, std::optional<std::uint64_t> forms) {
  if (!forms) return false;
  return !batch.place.size || *forms <= *batch.place.size / kFewestBytesOfAForm;
}

bool InOneFolder(const GivenFile& one, const GivenFile& other) {
  return one.place.folder && other.place.folder && *one.place.folder == *other.place.folder;
}

std::string_view StemOf(const GivenFile& batch) { return Stem(batch.place.ownName); }

std::string ListOf(const GivenFile& batch) {
  return std::string(StemOf(batch)).append(kListSuffix);
}

std::string FirstForm(std::string_view stem) {
  return std::string(stem).append(kFewestFormDigits - 1, '0').append("1").append(kFormSuffix);
}

bool GivenTwice(const GivenFile& one, const GivenFile& other, NameComparison sameName) {
  if (one.place.file && other.place.file && *one.place.file == *other.place.file) return true;
  return InOneFolder(one, other) && sameName(one.place.ownName, other.place.ownName);
}

// Whether the split of `batch` writes the file `other`, as its list or as a
// form it could reach.
bool WritesOver(const GivenFile& batch, const GivenFile& other, NameComparison sameName) {
  if (!InOneFolder(batch, other)) return false;
  const std::string_view name = other.place.ownName;
  return sameName(name, ListOf(batch)) ||
         CouldHold(batch, FormNumberOf(name, StemOf(batch), sameName));
}

// The file both splits would write, if any: their list, where the stems are
// one, or the first form file the shorter stem's batch reaches that the
// longer's writes too.
std::optional<std::string> WrittenByBoth(const GivenFile& one, const GivenFile& other,
                                         NameComparison sameName) {
  if (!InOneFolder(one, other)) return std::nullopt;
  if (sameName(StemOf(one), StemOf(other))) return ListOf(one);
  const bool oneShorter = StemOf(one).size() < StemOf(other).size();
  const GivenFile& shorter = oneShorter ? one : other;
  const GivenFile& longer = oneShorter ? other : one;
  if (CouldHold(shorter, FirstSharedForm(StemOf(shorter), StemOf(longer), sameName))) {
    return FirstForm(StemOf(longer));
  }
  return std::nullopt;
}

}  // namespace

std::optional<Clash> FindClash(std::span<const GivenFile> given, NameComparison sameName) {
  for (std::size_t first = 0; first < given.size(); ++first) {
    for (std::size_t second = first + 1; second < given.size(); ++second) {
      if (GivenTwice(given[first], given[second], sameName)) {
        return Clash{ClashKind::kGivenTwice, first, second, given[second].place.ownName};
      }
    }
  }
  for (std::size_t batch = 0; batch < given.size(); ++batch) {
    if (!given[batch].split) continue;
    for (std::size_t other = 0; other < given.size(); ++other) {
      if (other != batch && WritesOver(given[batch], given[other], sameName)) {
        return Clash{ClashKind::kWritesOver, batch, other, given[other].place.ownName};
      }
    }
  }
  for (std::size_t first = 0; first < given.size(); ++first) {
    for (std::size_t second = first + 1; second < given.size(); ++second) {
      if (!given[first].split || !given[second].split) continue;
      if (std::optional<std::string> written =
              WrittenByBoth(given[first], given[second], sameName)) {
        return Clash{ClashKind::kWriteTheSame, first, second, std::move(*written)};
      }
    }
  }
  return std::nullopt;
}

}  // namespace formsplit
