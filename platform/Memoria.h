#pragma once

// The C library hands freed memory back to the system as soon as the top of the heap holds
// more than 128 KB free. Work that allocates and frees a few hundred kilobytes per item (a ZIP
// batch deflates each of its thousands of files with fresh compressor buffers) then spends
// most of its time growing the heap again and faulting its pages in. Called once at start,
// before any thread: the heap keeps up to 64 MB free at its top, and blocks under 4 MB come
// from the heap rather than from a mapping of their own (the compressor's 128 KB buffers).
void ajustaMemoriaDoProcesso();
