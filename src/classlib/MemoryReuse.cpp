/*
 * Raises two glibc malloc thresholds for the whole process; with other C libraries it does
 * nothing.
 */
#include "classlib/MemoryReuse.h"

#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace classlib {

void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
}

} // namespace classlib
