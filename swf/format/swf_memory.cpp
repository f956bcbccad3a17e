/*
 * Raises CMemoryException from one out-of-line function, so callers need just its declaration.
 */
#include "swf/format/swf_memory.h"

#include "platform/exceptions.h"

void ThrowSwfMemoryException() { throw CMemoryException(); }
