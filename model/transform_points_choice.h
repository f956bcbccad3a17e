// "Move the transformation and reference points together": the toggle of
// the Transform and Reshape panels. The user's last choice is kept while
// the program runs and shared by the panels and the stage: while it holds
// (and for an object whose two points stand together), a drag of the
// object's reference point on the stage takes its transformation point
// along, as Alt does.
#pragma once

bool& MoveTransformationPointsTogether();
