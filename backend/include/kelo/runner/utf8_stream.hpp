#pragma once

#include <string>
#include <string_view>

namespace kelo::runner {

//! Turns a child's output, arriving in pieces cut anywhere, into valid UTF-8 text as soon as it
//! arrives. A character split across two pieces is held back until its last byte comes; a byte
//! sequence that can never become valid is replaced by U+FFFD at once (one per maximal invalid
//! subpart), so a program writing in another encoding does not stall its own output.
class Utf8StreamDecoder {
 public:
  //! The text decodable so far, with `bytes` appended to what was held back.
  std::string Feed(std::string_view bytes);
  //! At the end of the stream: what is still held back, as replacement characters.
  std::string Finish();

 private:
  std::string pending_;
};

}  // namespace kelo::runner
