#pragma once
// The general heap, set up once at the start of the game: a horde's containers (slot tables,
// crowd arrays, contact lists) span hundreds of megabytes, and with small pages a frame's walk
// over them misses the TLB at nearly every step.

namespace sg::heap {

// Asks for transparent huge pages on the heap that malloc grows into, before anything sizeable
// is allocated. Linux with glibc only; elsewhere, and under the address sanitizer, it does
// nothing. A heap that cannot grow or take the advice works as before, with small pages.
void preferHugePages();

} // namespace sg::heap
