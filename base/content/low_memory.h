// What code that allocates large blocks does when memory runs out: the
// handler the movie object model installs (SetLowMemoryHandler in
// object_stream.h) empties the image caches.
#pragma once

// Runs the low-memory handler when one is set.
void RunLowMemoryHandler();
