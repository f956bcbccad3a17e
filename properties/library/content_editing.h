// Deleting library content and movie objects from the trees: scenes,
// library symbols and their linked instances, shared colours, gradients,
// stroke styles and fonts with the objects that use them, events and
// effects. One call is one undo entry named after the first deleted entry.
// The questions go through the message service: deleting scenes is
// confirmed once, and for content still in use the user chooses between
// deleting its users and giving each user its own copy.
#pragma once

#include <vector>

class CDorvoDoc;
class CDorvoObj;

namespace content_edit {

// Deletes the entries (nested ones are dropped: an entry inside another
// goes with it). False when nothing was deleted: an empty list, no
// document, nothing deletable, or Cancel before the first deletion.
bool DeleteContent(CDorvoDoc* doc, std::vector<CDorvoObj*> entries);

}  // namespace content_edit
