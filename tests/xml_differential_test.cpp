// The split checked by a real XML parser over batches that a real XML
// serializer wrote (tests/xml/write_batches.py, run while building): each
// well-formed batch gives well-formed forms, each holding the batch's form
// under the batch's header, and each batch whose structure breaks stops.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "splitting/file_names.h"
#include "support/split_run.h"
#include "support/xml_oracle.h"

namespace formsplit {
namespace {

using testing::Promise;

std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

TEST(XmlDifferential, SerializedBatchesGiveWholeFormsOrStop) {
  const std::filesystem::path folder = FORMSPLIT_SERIALIZED_BATCHES;
  std::istringstream names(Contents(folder / "written"));
  int batches = 0;
  for (std::string name; std::getline(names, name); ++batches) {
    SCOPED_TRACE(name);
    const std::string batch = Contents(folder / (name + ".xml"));
    std::string why;
    const Promise promise = testing::PromiseOf(batch, why);
    ASSERT_EQ(promise, name.starts_with("whole-") ? Promise::kWholeForms : Promise::kStop) << why;
    testing::SplitRun run;
    run.Run("b.xml", batch);
    if (promise == Promise::kStop) {
      EXPECT_TRUE(run.error.has_value()) << "the split of a broken batch ended normally";
      continue;
    }
    ASSERT_FALSE(run.error) << *run.error;
    std::vector<std::string> forms;
    for (std::uint64_t form = 1; run.files.files.count(FileNames("b.xml").Form(form)); ++form) {
      forms.push_back(run.files.files.at(FileNames("b.xml").Form(form)));
    }
    EXPECT_EQ(testing::FaultOfForms(batch, forms), "");
  }
  EXPECT_GE(batches, 10);
}

}  // namespace
}  // namespace formsplit
