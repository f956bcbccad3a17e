// The picture code behind the scripts' makeThumbnail: image files decoded
// by the program's own readers, scaled by area averaging and written as
// JPEG or PNG through a temporary file beside the target.
#pragma once

// Makes MakeThumbnail use it (the document installs it with its other
// services).
void InstallThumbnailImaging();
