// Feeds arbitrary chunk sequences through the console's framer and every handler.
//
// Input, read as a sequence of commands; each starts with a control byte c:
//   c & 0x80       the connection changed first (the partial message is dropped)
//   c & 0x0F == 0  a raw chunk: one length byte (two with c & 0x40, up to a whole chunk),
//                  then that many bytes as they stand
//   otherwise      one well-framed message: code picked by c, a word-count byte n, n words,
//                  fed in two chunks cut at a position taken from the next byte

#include "fuzz/serverinput.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Every input starts from the initial tables and link flags, so runs are reproducible.
    static ChunkTarget target;
    FuzzInput in{data, size};
    restoreTables(*target.tables, *target.initial, target.feed(in));
    return 0;
}
