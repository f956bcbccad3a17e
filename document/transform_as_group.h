// The option "Options"/"TransformAsGroup": a multiple selection is scaled,
// turned and skewed as one group (on unless the user turned it off). The
// stage's frame around the selection, the Transform and Reshape panels and
// the stage menu all read and change this one value.
#pragma once

namespace transform_as_group {

// Read from the options once, then kept.
bool IsEnabled();
// Changes the value and stores the option.
void SetEnabled(bool on);

}  // namespace transform_as_group
