/*
 * Gives the SWF code a single function that throws std::bad_alloc.
 */
#include "swf/swf_memory.h"

#include <new>

void ThrowSwfMemoryException() { throw std::bad_alloc(); }
