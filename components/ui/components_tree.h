// The tree of component files shared by the Components panel and the "Add
// Components to Tool" dialog: the folders and movie files of the user's
// components folder and of the one installed with the program, and the
// preview picture of a file.
#pragma once

#include <vector>

#include <wx/gdicmn.h>
#include <wx/treebase.h>

#include "platform/cstring.h"

class CBrowserPreview;
class CXSplitPanes;
class wxTreeCtrl;
class wxWindow;

namespace components_tree {

// The browser's body: the tree above the preview in a splitter (ids 1357,
// 1352 and 1353). With `multiple` several items may be selected.
struct SBody {
  CXSplitPanes* splitter = nullptr;
  wxTreeCtrl* tree = nullptr;
  CBrowserPreview* preview = nullptr;
};
SBody CreateBody(wxWindow* parent, bool multiple, const wxSize& size);

// Empties the tree and lists the components folders in it (folders first,
// by name; folders without components are left out). Folders show a closed
// or an open folder, files their thumbnail (the ".png" beside them) or the
// picture of a component.
void Fill(wxTreeCtrl& tree);
// The file of a tree item; empty for a folder.
CString PathOf(const wxTreeCtrl& tree, const wxTreeItemId& item);
// The tree item of a file, or an invalid item.
wxTreeItemId Find(const wxTreeCtrl& tree, const CString& path);
// The files among the selected items, in the order the tree shows them.
std::vector<CString> SelectedFiles(const wxTreeCtrl& tree);
// What the preview shows of a tree item's component file: its thumbnail
// (the ".png" beside it), else the movie of the ".swf" beside it played,
// else the picture of a component; nothing for a folder or no item. The
// files are read the first time an item is shown and kept with it until
// the tree is filled again (a reload reads them anew).
enum class EPreview { kNothing, kThumbnail, kMovie, kComponentPicture };
EPreview ShowPreview(CBrowserPreview& preview, const wxTreeCtrl& tree, const wxTreeItemId& item);

// The split between the tree and the preview: a share of the height (0 top,
// 1 bottom, 0.9 at first), kept in the profile section `section` under
// "SplitPos" as a multiple of 16384 (a larger stored value is ignored).
double ReadSplitPosition(const CString& section);
void WriteSplitPosition(const CString& section, double position);
// Puts the sash at `position` of the splitter's height (the tree keeps 30
// pixels at least).
void ApplySplit(CXSplitPanes& splitter, double position);
// `position` follows the user's moves of the sash while the splitter lives.
void TrackSplit(CXSplitPanes& splitter, double& position);
// How the panel's split follows its height: the preview keeps its height
// and the tree takes the change, down to 30 pixels (then the preview gives
// way, and takes its height back as the panel grows again). While the
// splitter is not on the screen (the panel parked or being placed), and
// at its first height that shows both, the sash goes to `position`
// instead; a height too low to show both changes nothing. A sash the user
// drags sets the preview's height kept from then on; `position` follows
// the sash.
void KeepPreviewHeight(CXSplitPanes& splitter, double& position);
// How the dialog's split follows its height: half of a change goes to the
// tree and half to the preview; of an odd change, the extra pixel goes to
// the tree on every other resize the same way (growing and shrinking
// alternate apart, for every such dialog); `position` is recomputed from
// the sash's new place.
void ShareResizeHalfAndHalf(CXSplitPanes& splitter, double& position);

}  // namespace components_tree
