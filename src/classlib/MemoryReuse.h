#pragma once

namespace classlib {

// Has the C library keep freed memory for the program's next allocations instead of handing it
// back to the system at once. Every analysis holds curves of its whole recording, tens of
// kilobytes to megabytes, and the views and comparisons make and free them by the hundred: with
// the library's defaults each such free at the top of the heap shrinks it, and the next
// allocation grows it again and faults its pages in afresh. Up to 64 MB freed stay for reuse;
// blocks below 32 MB come from the heap (the most the library's own adjustment would allow).
// Call once, first thing in the program.
void KeepFreedMemoryForReuse();

} // namespace classlib
