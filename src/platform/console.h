// The console the tool talks to a person on. Its messages are code page 852
// text and reach the console even when standard output is redirected. Every
// line it is given shows its control characters as their codes
// (ControlsAsCodes in platform/cp852.h), so that no name or text of a batch
// in it can act on the console.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace formsplit {

class Console {
 public:
  virtual ~Console() = default;

  // Writes code page 852 text and a line end at the cursor.
  virtual void WriteLine(std::string_view cp852Text) = 0;
  // Shows code page 852 text in place of what the cursor's line holds, with
  // the cursor left after it: the next rewrite replaces it again, and a
  // WriteLine("") ends the line. The text must be narrower than Width(), or
  // it wraps and the next rewrite replaces only its last row.
  virtual void RewriteLine(std::string_view cp852Text) = 0;
  // How many characters a row of the console holds as it is shown now, or 0
  // when that can't be told. A window can be resized at any time.
  virtual std::size_t Width() = 0;
  // Blanks the whole screen buffer, not only the visible part, and puts the
  // cursor on the top-left cell.
  virtual void Clear() = 0;
};

// The process's console, or, when there is none, why not.
struct ConsoleLookup {
  std::unique_ptr<Console> console;
  std::string failure;  // "No way to get the console handle" and the like
};

// Looks the console up without changing anything on the screen: through
// standard output first, otherwise the console device itself.
ConsoleLookup OpenConsole();

}  // namespace formsplit
