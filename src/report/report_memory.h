#pragma once

// A long print frees each page's rows and layouts as the next page is made.
// glibc gives the freed top of its heap back to the system at once and takes
// it again a page later; kept at hand, the print spends its time printing.

namespace platform {

// Called once at start: the allocator keeps up to 64 MB
// freed at the top of its heap, grows it 16 MB at a time and serves blocks
// up to 32 MB from it. Does nothing where the C library is not glibc.
void keepFreedMemoryForPrints();

}  // namespace platform
