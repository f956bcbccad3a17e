// The heap under large edits. An edit of a crowded movie (grouping or
// undoing ten thousand shapes) allocates tens of megabytes of small model
// objects at once; touching each fresh 4 KB page costs a page fault, and
// those faults were most of such a step. Once prepared, the heap grows in
// large steps, keeps what it has grown to, and its new space is given
// transparent huge pages (one fault per 2 MB). Memory advice only: nothing
// the program computes changes.
#pragma once

namespace heap_pages {

// Call before work that may allocate much (the start of a document's
// command or undo step); cheap when nothing changed since the last call.
void PrepareForLargeEdit();

}  // namespace heap_pages
