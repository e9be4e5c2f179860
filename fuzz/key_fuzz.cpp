// The terminal's bytes decoded into keys: never more consumed than was given, a complete read
// consumes everything, and the keys of a read that stops short, followed by those of what it
// left once nothing more came, are the keys of the whole read.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_check.h"
#include "qx/terminal/key_bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const unsigned char> bytes(data, size);
  for (const bool utf8 : {true, false}) {
    const qx::terminal::KeyBytes partial = qx::terminal::DecodeBytes(bytes, false, utf8);
    QX_FUZZ_CHECK(partial.used <= size);
    const qx::terminal::KeyBytes whole = qx::terminal::DecodeBytes(bytes, true, utf8);
    QX_FUZZ_CHECK(whole.used == size);
    const qx::terminal::KeyBytes rest =
        qx::terminal::DecodeBytes(bytes.subspan(partial.used), true, utf8);
    QX_FUZZ_CHECK(rest.used == size - partial.used);
    std::vector<qx::terminal::KeyPress> both = partial.keys;
    both.insert(both.end(), rest.keys.begin(), rest.keys.end());
    QX_FUZZ_CHECK(both == whole.keys);
  }
  return 0;
}
