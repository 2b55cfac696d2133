// The split's promise as a real XML parser (expat) sees it, with none of the
// tool's own reading of tags: what a batch may expect of its split, and
// whether the form files written keep that.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace formsplit::testing {

enum class Promise {
  // Well-formed, its root `nyomtatvanyok` (in any case) holding only pelk
  // blocks and forms, with white space, comments and processing
  // instructions between them; no element named like the root, a pelk
  // block or a form inside a form or a pelk block; no name with a namespace
  // prefix; no entity declared. The split ends normally, and each form file
  // is well-formed and holds the batch's form under the batch's header.
  kWholeForms,
  // The structure breaks: a form or pelk block as the document's element (no
  // root start), a tag of the six elements after the root's end, an end tag
  // of them whose start is not open, the root's end while a pelk block is
  // open, or such an element inside a form. The split stops before the host.
  kStop,
  // Anything else: the tool makes no promise the parser can check.
  kNone,
};

// What `batch` may expect; `why` tells the reason in a few words.
Promise PromiseOf(std::string_view batch, std::string& why);

// For a batch of Promise::kWholeForms: what is wrong with the form files its
// split wrote, in order, or nothing when they keep the promise.
std::string FaultOfForms(std::string_view batch, const std::vector<std::string>& forms);

}  // namespace formsplit::testing
