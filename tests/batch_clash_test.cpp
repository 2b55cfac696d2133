// The files a run is given and what their splits write, kept apart.
#include "splitting/batch_clash.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "splitting/batch_structure.h"

namespace formsplit {
namespace {

bool ByteForByte(std::string_view one, std::string_view other) { return one == other; }

// Windows' comparison as far as these names go: ASCII letters without
// regard to case (its comparison of every letter is tested under Wine).
bool WithoutCase(std::string_view one, std::string_view other) {
  // Checked first, so that `other[at]` below stays in range.
  if (one.size() != other.size()) return false;
  for (std::size_t at = 0; at < one.size(); ++at) {
    // std::toupper is defined only for EOF and the values of an unsigned char, so a char that may
    // be negative is cast first.
    if (std::toupper(static_cast<unsigned char>(one[at])) !=
        std::toupper(static_cast<unsigned char>(other[at]))) {
      return false;
    }
  }
  return true;
}

// Both differ from 0, which Given keeps for a folder that can't be looked up.
constexpr std::uint64_t kFolder = 1;
constexpr std::uint64_t kOtherFolder = 2;

// One file of a case; the defaults let `{"a.xml"}` stand for an existing file of its own in
// kFolder.
struct Given {
  std::string name;
  std::uint64_t folder = kFolder;  // 0: the folder can't be looked up
  std::uint64_t file = 0;          // its index; 0: one of its own, or none where there is no size
  // The rows lean on this default: it must hold at least two forms, since a0002 is expected to
  // clash in one, and fewer than 10001, since stems a and a1 are expected to stay apart in
  // another.
  std::optional<std::uint64_t> size = 1000;
};

std::vector<GivenFile> Files(const std::vector<Given>& given) {
  std::vector<GivenFile> files;
  // Starts well above the indexes the cases give by hand, such as 7, so that a file numbered here
  // is never taken for one of those.
  std::uint64_t next = 100;
  for (const Given& each : given) {
    // The last value says whether the file is split: its name ends in ".xml" in any case, so
    // a0001.Xml counts as a batch too, while a.Txt doesn't. The length is compared first because
    // the subtraction would wrap round for a shorter name.
    GivenFile file{
        {each.name, std::nullopt, std::nullopt, each.size},
        each.name.size() >= 4 && WithoutCase(each.name.substr(each.name.size() - 4), ".xml")};
    // The first number is 0 for folders and 1 for files, so that a folder and a file never share
    // an identity.
    if (each.folder != 0) file.place.folder = FileIdentity{0, each.folder};
    // A file with neither an index nor a size gets no identity, as for a missing file or a pipe;
    // the row with one missing name twice can then clash by folder and name alone.
    if (each.file != 0 || each.size)
      file.place.file = FileIdentity{1, each.file ? each.file : next++};
    files.push_back(file);
  }
  return files;
}

// Bytes enough to hold `forms` forms, and one byte fewer.
std::uint64_t Holding(std::uint64_t forms) { return forms * kFewestBytesOfAForm; }

// In a kWritesOver clash `first` is the batch that writes and `second` the file written over,
// whatever their order: with a0001.Xml given before a.xml the row expects 1, 0. The other two
// kinds expect the lower index first. `written` is the second file's name, or for kWriteTheSame
// the name both would write.
TEST(BatchClash, EachKindAndWhatIsApart) {
  const struct {
    const char* name;
    // Forms are numbered with at least four digits and no further padding, so stems can meet: form
    // 10001 of a and form 1 of a1 are both a10001.Xml. Form 1 of a01 is a010001.Xml, which a never
    // writes, as 010001 has a leading zero. Twenty nines exceed 18446744073709551615, the most 64
    // bits hold.
    std::vector<Given> given;
    // The comparison alone can change the kind: a.xml and A.XML are one file without case, while
    // a.xml and a.XML byte for byte are two batches that share the list a.Txt.
    NameComparison sameName;
    std::optional<Clash> clash;  // nothing: the files are apart
  } cases[] = {
      {"an earlier run's form file among the batches",
       {{"a.xml"}, {"a0001.Xml"}},
       ByteForByte,
       Clash{ClashKind::kWritesOver, 0, 1, "a0001.Xml"}},
      {"the same, given first",
       {{"a0001.Xml"}, {"a.xml"}},
       ByteForByte,
       Clash{ClashKind::kWritesOver, 1, 0, "a0001.Xml"}},
      {"a form file differing in case, without case",
       {{"a.xml"}, {"A0002.xml"}},
       WithoutCase,
       Clash{ClashKind::kWritesOver, 0, 1, "A0002.xml"}},
      {"a form file differing in case, byte for byte",
       {{"a.xml"}, {"A0002.xml"}},
       ByteForByte,
       std::nullopt},
      {"a form past what the batch can hold",
       {{"a.xml", kFolder, 0, Holding(2) - 1}, {"a0002.Xml"}},
       ByteForByte,
       std::nullopt},
      {"a form the batch can just hold",
       {{"a.xml", kFolder, 0, Holding(2)}, {"a0002.Xml"}},
       ByteForByte,
       Clash{ClashKind::kWritesOver, 0, 1, "a0002.Xml"}},
      {"no such form: five digits with a leading zero, form 0",
       {{"a.xml"}, {"a00001.Xml"}, {"a0000.Xml"}},
       ByteForByte,
       std::nullopt},
      {"the list written over",
       {{"a.xml"}, {"a.Txt"}},
       ByteForByte,
       Clash{ClashKind::kWritesOver, 0, 1, "a.Txt"}},
      {"a stem ending in digits reaches its own first form",
       {{"a1.xml"}, {"a10001.Xml"}},
       ByteForByte,
       Clash{ClashKind::kWritesOver, 0, 1, "a10001.Xml"}},
      {"in another folder", {{"a.xml"}, {"a0001.Xml", kOtherFolder}}, ByteForByte, std::nullopt},
      {"a folder that can't be looked up",
       {{"a.xml", 0}, {"a0001.Xml", 0}},
       ByteForByte,
       std::nullopt},
      {"one file by two spellings of its folder",
       {{"a.xml", kFolder, 7}, {"a.xml", kFolder, 7}},
       ByteForByte,
       Clash{ClashKind::kGivenTwice, 0, 1, "a.xml"}},
      {"one file through a link",
       {{"a.xml", kFolder, 7}, {"b.xml", kOtherFolder, 7}},
       ByteForByte,
       Clash{ClashKind::kGivenTwice, 0, 1, "b.xml"}},
      {"one missing name twice",
       {{"a.xml", kFolder, 0, std::nullopt}, {"a.xml", kFolder, 0, std::nullopt}},
       ByteForByte,
       Clash{ClashKind::kGivenTwice, 0, 1, "a.xml"}},
      {"names differing in case, without case",
       {{"a.xml"}, {"A.XML"}},
       WithoutCase,
       Clash{ClashKind::kGivenTwice, 0, 1, "A.XML"}},
      {"names differing in case, byte for byte: one list",
       {{"a.xml"}, {"a.XML"}},
       ByteForByte,
       Clash{ClashKind::kWriteTheSame, 0, 1, "a.Txt"}},
      {"small batches of stems a and a1",
       {{"a.xml"}, {"a1.xml"}, {"a2.xml"}},
       ByteForByte,
       std::nullopt},
      {"a batch of stem a that could hold 10001 forms, beside a1",
       {{"a.xml", kFolder, 0, Holding(10001)}, {"a1.xml"}},
       ByteForByte,
       Clash{ClashKind::kWriteTheSame, 0, 1, "a10001.Xml"}},
      {"one byte short of it",
       {{"a1.xml"}, {"a.xml", kFolder, 0, Holding(10001) - 1}},
       ByteForByte,
       std::nullopt},
      {"a pipe, whose size is unknown, beside a12",
       {{"a12.xml"}, {"a.xml", kFolder, 0, std::nullopt}},
       ByteForByte,
       Clash{ClashKind::kWriteTheSame, 0, 1, "a120001.Xml"}},
      {"a stem and digits with a leading zero never meet",
       {{"a.xml", kFolder, 0, std::nullopt}, {"a01.xml"}},
       ByteForByte,
       std::nullopt},
      {"a form name past the counter",
       {{"a.xml", kFolder, 0, std::nullopt}, {"a99999999999999999999.Xml"}},
       ByteForByte,
       std::nullopt},
      {"a file that is not split writes nothing",
       {{"a0001.Xml"}, {"a.txt"}},
       ByteForByte,
       std::nullopt},
  };
  for (const auto& c : cases) {
    // The rows share the checks below, so a failure needs the row's name to tell which one it was.
    SCOPED_TRACE(c.name);
    const std::vector<GivenFile> files = Files(c.given);
    const std::optional<Clash> clash = FindClash(files, c.sameName);
    // Stops the test on a mismatch, so past this line both hold a clash or neither does, and the
    // one check of `clash` covers reading `c.clash` as well.
    ASSERT_EQ(clash.has_value(), c.clash.has_value());
    if (!clash) continue;
    EXPECT_EQ(clash->kind, c.clash->kind);
    EXPECT_EQ(clash->first, c.clash->first);
    EXPECT_EQ(clash->second, c.clash->second);
    EXPECT_EQ(clash->written, c.clash->written);
  }
}

}  // namespace
}  // namespace formsplit
