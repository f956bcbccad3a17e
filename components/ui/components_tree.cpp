/*
 * Lists .qmv files in a tree above a preview pane, through free functions that work on widgets the
 * caller holds. Fill walks the folders and hangs an ItemPath on each file item; the lookups and
 * ShowPreview reach the file through that data, so folder items, which have none, count as no
 * file. ShowPreview stores what it decoded in the ItemPath, and the cache goes when the item goes.
 * The split functions treat the sash as a share of the height, and their handlers keep references
 * to the splitter and to the caller's `position`, which must outlive them.
 */
#include "components/ui/components_tree.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/settings.h>
#include <wx/treectrl.h>

#include "files/file_location.h"
#include "imaging/image_files.h"
#include "platform/profile.h"
#include "properties/images/browser_preview.h"
#include "properties/images/picture_preview.h"
#include "shell/framework/split_panes.h"

namespace components_tree {

namespace {

// The components folder itself is depth 0. The limit also ends the recursion when a directory link
// leads back to one of its parents.
constexpr int kMaxFolderDepth = 16;
constexpr int kPreviewWidth = 160, kPreviewHeight = 120;

// A tree item's data: the file it stands for, and what its preview
// showed, read the first time it was selected and kept until the tree is
// filled again.
class ItemPath : public wxTreeItemData {
 public:
  explicit ItemPath(const CString& path) : path(path) {}
  CString path;
  // Set before the files are read, so an item with neither thumbnail nor movie is not searched for
  // again at every selection.
  bool previewRead = false;
  wxImage thumbnail;
  // Filled only when no valid thumbnail was found.
  std::vector<uint8_t> movie;
};

bool IsComponentFile(const std::filesystem::path& p) {
  std::string ext = p.extension().string();
  // Taking the character as unsigned keeps tolower defined for bytes above 127, which a plain char
  // can hold as negative values.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".qmv";
}

// The thumbnail beside a component file, fitted into `w` x `h` (never
// enlarged); invalid without one.
wxImage ThumbnailOf(const CString& path, int w, int h) {
  SDecodedImage decoded;
  if (path.IsEmpty() || !DecodeThumbnailBeside(path.ToUtf8(), SImageLimits(), decoded)) return wxImage();
  wxImage image = ImageOfDecoded(decoded);
  if (!image.IsOk()) return image;
  // The smaller ratio makes both sides fit: 640 x 240 into 160 x 120 gives min(0.25, 0.5) = 0.25,
  // so 160 x 60.
  const double scale = std::min(double(w) / image.GetWidth(), double(h) / image.GetHeight());
  // The lower bound of one pixel matters for long, thin pictures: 1000 x 2 into 32 x 16 has the
  // scale 0.032, and its height of 0.064 would be cut to 0, which Rescale does not take.
  if (scale < 1)
    image.Rescale(std::max(1, int(image.GetWidth() * scale)), std::max(1, int(image.GetHeight() * scale)),
                  wxIMAGE_QUALITY_HIGH);
  return image;
}

// The tree's pictures are 32 x 16: a closed and an open folder, the
// picture of a component without a thumbnail, then one per thumbnail.
constexpr int kIconWidth = 32, kIconHeight = 16;
// These are indexes into the image list, so MakeImages has to add its pictures in this order.
enum { kClosedFolder, kOpenFolder, kComponent };

wxBitmap Icon(const std::function<void(wxDC&)>& draw) {
  wxBitmap bitmap(kIconWidth, kIconHeight);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
  dc.Clear();
  dc.SetPen(wxPen(wxColour(90, 90, 90)));
  draw(dc);
  // A bitmap has to leave the DC before it is used elsewhere, here by the image list.
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

// The caller owns the list returned; Fill passes it on to the tree.
wxImageList* MakeImages() {
  auto* list = new wxImageList(kIconWidth, kIconHeight, true, 3);
  auto folder = [](bool open) {
    return Icon([open](wxDC& dc) {
      dc.SetBrush(wxBrush(wxColour(232, 196, 96)));
      dc.DrawRectangle(1, 3, 7, 3);
      dc.DrawRectangle(1, 4, 14, 10);
      if (open) {
        dc.SetBrush(wxBrush(wxColour(250, 224, 140)));
        const wxPoint flap[] = {{3, 7}, {16, 7}, {14, 14}, {1, 14}};
        dc.DrawPolygon(4, flap);
      }
    });
  };
  list->Add(folder(false));
  list->Add(folder(true));
  // A box with its handles.
  list->Add(Icon([](wxDC& dc) {
    dc.SetBrush(wxBrush(wxColour(150, 180, 230)));
    dc.DrawRectangle(3, 3, 12, 10);
    dc.SetBrush(*wxWHITE_BRUSH);
    for (const wxPoint& p : {wxPoint(1, 1), wxPoint(13, 1), wxPoint(1, 11), wxPoint(13, 11)}) dc.DrawRectangle(p.x, p.y, 4, 4);
  }));
  return list;
}

// The picture of a file: its thumbnail on the window's colour, or the
// component picture.
int FileImage(wxImageList& list, const CString& path) {
  const wxImage thumbnail = ThumbnailOf(path, kIconWidth, kIconHeight);
  // Files without a thumbnail share this one entry, while each thumbnail adds an entry of its own
  // and returns its index.
  if (!thumbnail.IsOk()) return kComponent;
  return list.Add(Icon([&](wxDC& dc) {
    const wxBitmap b(thumbnail);
    // Centres the thumbnail: one 20 pixels wide starts at x = (32 - 20) / 2 = 6.
    dc.DrawBitmap(b, (kIconWidth - b.GetWidth()) / 2, (kIconHeight - b.GetHeight()) / 2);
  }));
}

// Collects the whole folder before adding items, because a directory iterator promises no order
// and the subfolders have to come first. Errors land in `ec` instead of being thrown: a folder
// that cannot be opened adds nothing, and a listing that breaks off keeps the entries read so far.
void AddFolder(wxTreeCtrl& tree, const wxTreeItemId& parent, const CString& folder, int depth) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path dir(folder.ToUtf8());
  if (depth > kMaxFolderDepth || !fs::is_directory(dir, ec)) return;
  std::vector<fs::path> folders, files;
  for (fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (it->is_directory(ec)) folders.push_back(it->path());
    else if (IsComponentFile(it->path())) files.push_back(it->path());
  }
  std::sort(folders.begin(), folders.end());
  std::sort(files.begin(), files.end());
  for (const fs::path& f : folders) {
    // The item is added before its contents are known, since the recursion needs it as a parent.
    // Nested folders without components disappear from the inside out as the calls return.
    const wxTreeItemId item = tree.AppendItem(parent, wxString::FromUTF8(f.filename().string()), kClosedFolder);
    tree.SetItemImage(item, kOpenFolder, wxTreeItemIcon_Expanded);
    AddFolder(tree, item, CString(f.string().c_str()), depth + 1);
    // A folder without components is left out.
    if (!tree.ItemHasChildren(item)) tree.Delete(item);
  }
  for (const fs::path& f : files) {
    const CString path(f.string().c_str());
    const int image = tree.GetImageList() ? FileImage(*tree.GetImageList(), path) : -1;
    // One index serves the normal and the selected state. The tree takes ownership of the ItemPath
    // and deletes it with the item.
    tree.AppendItem(parent, wxString::FromUTF8(f.stem().string()), image, image, new ItemPath(path));
  }
}

// Every item below `item`, depth first in the order shown.
void Walk(const wxTreeCtrl& tree, const wxTreeItemId& item, const std::function<void(const wxTreeItemId&)>& visit) {
  // The cookie marks the place among one item's children, so each level of the recursion needs its
  // own. `item` itself is not visited, which keeps the hidden root out.
  wxTreeItemIdValue cookie;
  for (wxTreeItemId c = tree.GetFirstChild(item, cookie); c.IsOk(); c = tree.GetNextChild(item, cookie)) {
    visit(c);
    Walk(tree, c, visit);
  }
}

}  // namespace

SBody CreateBody(wxWindow* parent, bool multiple, const wxSize& size) {
  SBody body;
  // The bar between them is eight pixels high.
  body.splitter = new CXSplitPanes(parent, 1353, 8, wxDefaultPosition, size);
  body.splitter->SetMinimumPaneSize(30);
  body.tree = new wxTreeCtrl(body.splitter, 1357, wxDefaultPosition, wxDefaultSize,
                             wxTR_HAS_BUTTONS | wxTR_HIDE_ROOT | wxTR_LINES_AT_ROOT | (multiple ? wxTR_MULTIPLE : wxTR_SINGLE));
  body.preview = new CBrowserPreview(body.splitter, 1352);
  // The splitter, not the preview's own size, limits how far it shrinks.
  body.preview->SetMinSize(wxSize(-1, body.splitter->GetMinimumPaneSize()));
  body.splitter->SplitHorizontally(body.tree, body.preview);
  // Labels are not edited in place.
  body.tree->Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, [](wxTreeEvent& e) { e.Veto(); });
  return body;
}

void Fill(wxTreeCtrl& tree) {
  tree.DeleteAllItems();
  // The tree owns this list and drops the one assigned before, so thumbnails of an earlier fill do
  // not pile up. It has to be in place before AddFolder, which adds each file's picture to it.
  tree.AssignImageList(MakeImages());
  const wxTreeItemId root = tree.AddRoot("Components");
  CComponentsLocation location;
  const CString active = location.GetActiveFolder(), builtIn = location.GetBuiltInFolder();
  AddFolder(tree, root, active, 0);
  // Both folders go directly under the hidden root, the active one first. When they are the same
  // folder, a second pass would list each file twice.
  if (!builtIn.IsEmpty() && builtIn != active) AddFolder(tree, root, builtIn, 0);
}

CString PathOf(const wxTreeCtrl& tree, const wxTreeItemId& item) {
  if (!item.IsOk()) return CString();
  auto* data = dynamic_cast<ItemPath*>(tree.GetItemData(item));
  return data ? data->path : CString();
}

wxTreeItemId Find(const wxTreeCtrl& tree, const CString& path) {
  wxTreeItemId found;
  if (path.IsEmpty() || !tree.GetRootItem().IsOk()) return found;
  Walk(tree, tree.GetRootItem(), [&](const wxTreeItemId& item) {
    // Walk cannot be stopped early, so later matches are ignored to keep the first one.
    if (!found.IsOk() && PathOf(tree, item) == path) found = item;
  });
  return found;
}

// Walks the whole tree instead of asking it for its selection, so the order does not depend on how
// the items were selected and both selection styles work alike.
std::vector<CString> SelectedFiles(const wxTreeCtrl& tree) {
  std::vector<CString> out;
  if (!tree.GetRootItem().IsOk()) return out;
  Walk(tree, tree.GetRootItem(), [&](const wxTreeItemId& item) {
    const CString path = PathOf(tree, item);
    if (!path.IsEmpty() && tree.IsSelected(item)) out.push_back(path);
  });
  return out;
}

EPreview ShowPreview(CBrowserPreview& preview, const wxTreeCtrl& tree, const wxTreeItemId& item) {
  auto* data = item.IsOk() ? dynamic_cast<ItemPath*>(tree.GetItemData(item)) : nullptr;
  if (!data || data->path.IsEmpty()) {
    preview.Clear();
    return EPreview::kNothing;
  }
  if (!data->previewRead) {
    data->previewRead = true;
    data->thumbnail = ThumbnailOf(data->path, kPreviewWidth, kPreviewHeight);
    if (!data->thumbnail.IsOk())
      data->movie = ReadPreviewSwf(std::filesystem::path(data->path.ToUtf8()).replace_extension(".swf"));
  }
  if (data->thumbnail.IsOk()) {
    preview.ShowImage(data->thumbnail);
    return EPreview::kThumbnail;
  }
  // The movie can be empty here; a false result leads on to the drawn box.
  if (preview.PlaySwf(data->movie)) return EPreview::kMovie;
  // A box with its handles.
  wxBitmap picture(kPreviewWidth, kPreviewHeight);
  {
    // The inner block ends the DC's life, which releases the bitmap before ConvertToImage reads
    // it.
    wxMemoryDC dc(picture);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    // With a 160 x 120 picture the box starts at (40, 32), which centres its 80 x 56 pixels. Each
    // handle is 7 x 7 and reaches three pixels to every side of its corner.
    const wxRect box(kPreviewWidth / 2 - 40, kPreviewHeight / 2 - 28, 80, 56);
    dc.SetPen(wxPen(wxColour(70, 90, 140)));
    dc.SetBrush(wxBrush(wxColour(200, 214, 240)));
    dc.DrawRectangle(box);
    dc.SetBrush(*wxWHITE_BRUSH);
    for (const wxPoint& p : {box.GetTopLeft(), box.GetTopRight(), box.GetBottomLeft(), box.GetBottomRight()})
      dc.DrawRectangle(p.x - 3, p.y - 3, 7, 7);
  }
  preview.ShowImage(picture.ConvertToImage());
  return EPreview::kComponentPicture;
}

// A missing entry reads as -1 and so gets the default like any value out of range. 8192 gives 0.5.
double ReadSplitPosition(const CString& section) {
  const int stored = GetProfileInt(section, CString(u"SplitPos"), -1);
  return stored >= 0 && stored <= 16384 ? stored / 16384.0 : 0.9;
}

// Rounds to the nearest step: 0.9 is stored as 14746 and reads back as about 0.90002.
void WriteSplitPosition(const CString& section, double position) {
  WriteProfileInt(section, CString(u"SplitPos"), int(std::lround(std::clamp(position, 0.0, 1.0) * 16384)));
}

// Leaves the sash alone at heights of 60 pixels or less. At 400 pixels, 0.9 puts it at 360.
void ApplySplit(CXSplitPanes& splitter, double position) {
  const int h = splitter.GetClientSize().y;
  if (h > 60) splitter.SetSashPosition(std::max(30, int(h * position)));
}

void TrackSplit(CXSplitPanes& splitter, double& position) {
  splitter.Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, [&splitter, &position](wxSplitterEvent& e) {
    e.Skip();
    const int h = splitter.GetClientSize().y;
    if (h > 0) position = double(e.GetSashPosition()) / h;
  });
}

// The tree keeps this height at least (pixels).
constexpr int kMinTree = 30;

void KeepPreviewHeight(CXSplitPanes& splitter, double& position) {
  // The sash stays where it is while the splitter sizes its panes; the
  // handler below moves it first.
  splitter.SetSashGravity(0.0);
  struct SState {
    int height = 0;    // the height of the last layout
    int preview = -1;  // the preview's height kept (none before the first layout)
  };
  // Both handlers share this state and own it together, so it lives as long as either of them is
  // bound.
  auto state = std::make_shared<SState>();
  splitter.Bind(wxEVT_SIZE, [&splitter, &position, state](wxSizeEvent& e) {
    e.Skip();
    const int h = e.GetSize().y, sashSize = splitter.GetSashSize();
    // Returning before anything is stored keeps the last usable layout, so the preview gets its
    // height back once there is room again.
    if (h <= 2 * kMinTree + sashSize || h == state->height) return;
    state->height = h;
    // The lowest sash position that leaves the preview its minimum. The max keeps it from falling
    // below kMinTree, as std::clamp is undefined when its bounds are reversed.
    const int lowest = std::max(kMinTree, h - sashSize - splitter.GetMinimumPaneSize());
    if (state->preview < 0 || !splitter.IsShownOnScreen()) {
      splitter.SetSashPosition(std::clamp(int(h * position), kMinTree, lowest));
      // The sash is read back because the splitter may have limited the position asked for.
      state->preview = h - splitter.GetSashPosition() - sashSize;
      return;
    }
    // With an 8 pixel sash and a preview of 100, a height of 500 puts the sash at 392. At 120 it
    // would be 12 and is raised to 30, leaving the preview 82; the kept 100 does not change, so
    // growing back to 500 gives 392 again.
    splitter.SetSashPosition(std::clamp(h - sashSize - state->preview, kMinTree, lowest));
    position = double(splitter.GetSashPosition()) / h;
  });
  splitter.Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, [&splitter, &position, state](wxSplitterEvent& e) {
    e.Skip();
    const int h = splitter.GetClientSize().y;
    // When a handler has vetoed the move, the sash does not go to the event's position, so nothing
    // is taken from it.
    if (h <= 2 * kMinTree + splitter.GetSashSize() || !e.IsAllowed()) return;
    // Makes a size event that repeats this height do nothing.
    state->height = h;
    state->preview = std::max(0, h - e.GetSashPosition() - splitter.GetSashSize());
    position = double(e.GetSashPosition()) / h;
  });
}

void ShareResizeHalfAndHalf(CXSplitPanes& splitter, double& position) {
  // The sash stays where it is while the splitter sizes its panes; the
  // handler below moves it first.
  splitter.SetSashGravity(0.0);
  // Starts at the present height, so the first size event counts only the change since this call.
  auto height = std::make_shared<int>(splitter.GetSize().y);
  splitter.Bind(wxEVT_SIZE, [&splitter, &position, height](wxSizeEvent& e) {
    e.Skip();
    const int h = e.GetSize().y, change = h - *height;
    if (h <= 0 || change == 0) return;
    *height = h;
    static bool extraOnGrowing = false, extraOnShrinking = false;
    // Division cuts toward zero, so the odd pixel is added with the sign of the change. Growing by
    // 5 twice gives the tree 2, then 3; shrinking by 5 twice takes 2, then 3.
    int tree = change / 2;
    if (change % 2 != 0) {
      bool& extra = change > 0 ? extraOnGrowing : extraOnShrinking;
      if (extra) tree += change > 0 ? 1 : -1;
      extra = !extra;
    }
    // Below 60 pixels h - 30 would be less than 30, so the max keeps the clamp's bounds in order.
    const int sash = std::clamp(splitter.GetSashPosition() + tree, 30, std::max(30, h - 30));
    splitter.SetSashPosition(sash);
    position = double(sash) / h;
  });
}

}  // namespace components_tree
