#pragma once

// Clears the upper parts of the vector registers. The C library's string and memory routines for
// processors with 512-bit vectors work in registers 16 to 31 (which no vzeroupper clears) and
// leave them in use; while they are, some of those processors run every SSE instruction, and so
// the loops of an analysis, two to three times slower. Text and item code run before an analysis
// (the grids of a comparison between its tests) leaves them so. Nothing on other processors.
void ClearUpperVectorRegisters();
