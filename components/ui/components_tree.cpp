#include "components/ui/components_tree.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include <wx/image.h>
#include <wx/splitter.h>
#include <wx/treectrl.h>

#include "files/file_location.h"
#include "imaging/image_files.h"
#include "platform/profile.h"
#include "properties/images/picture_preview.h"

namespace components_tree {

namespace {

constexpr int kMaxFolderDepth = 16;
constexpr int kPreviewWidth = 160, kPreviewHeight = 120;

// A tree item's data: the file it stands for.
class ItemPath : public wxTreeItemData {
 public:
  explicit ItemPath(const CString& path) : path(path) {}
  CString path;
};

bool IsComponentFile(const std::filesystem::path& p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".qmv";
}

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
    const wxTreeItemId item = tree.AppendItem(parent, wxString::FromUTF8(f.filename().string()));
    AddFolder(tree, item, CString(f.string().c_str()), depth + 1);
    // A folder without components is left out.
    if (!tree.ItemHasChildren(item)) tree.Delete(item);
  }
  for (const fs::path& f : files)
    tree.AppendItem(parent, wxString::FromUTF8(f.stem().string()), -1, -1, new ItemPath(CString(f.string().c_str())));
}

// Every item below `item`, depth first in the order shown.
void Walk(const wxTreeCtrl& tree, const wxTreeItemId& item, const std::function<void(const wxTreeItemId&)>& visit) {
  wxTreeItemIdValue cookie;
  for (wxTreeItemId c = tree.GetFirstChild(item, cookie); c.IsOk(); c = tree.GetNextChild(item, cookie)) {
    visit(c);
    Walk(tree, c, visit);
  }
}

}  // namespace

void Fill(wxTreeCtrl& tree) {
  tree.DeleteAllItems();
  const wxTreeItemId root = tree.AddRoot("Components");
  CComponentsLocation location;
  const CString active = location.GetActiveFolder(), builtIn = location.GetBuiltInFolder();
  AddFolder(tree, root, active, 0);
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
    if (!found.IsOk() && PathOf(tree, item) == path) found = item;
  });
  return found;
}

std::vector<CString> SelectedFiles(const wxTreeCtrl& tree) {
  std::vector<CString> out;
  if (!tree.GetRootItem().IsOk()) return out;
  Walk(tree, tree.GetRootItem(), [&](const wxTreeItemId& item) {
    const CString path = PathOf(tree, item);
    if (!path.IsEmpty() && tree.IsSelected(item)) out.push_back(path);
  });
  return out;
}

wxBitmap PreviewOf(const CString& path, bool& thumbnail) {
  thumbnail = false;
  SDecodedImage decoded;
  if (!path.IsEmpty() && DecodeThumbnailBeside(path.ToUtf8(), SImageLimits(), decoded)) {
    wxImage image = ImageOfDecoded(decoded);
    const double scale = std::min(double(kPreviewWidth) / image.GetWidth(), double(kPreviewHeight) / image.GetHeight());
    if (scale < 1)
      image.Rescale(std::max(1, int(image.GetWidth() * scale)), std::max(1, int(image.GetHeight() * scale)),
                    wxIMAGE_QUALITY_HIGH);
    thumbnail = true;
    return wxBitmap(image);
  }
  wxImage blank(kPreviewWidth, kPreviewHeight);
  blank.SetRGB(wxRect(0, 0, kPreviewWidth, kPreviewHeight), 255, 255, 255);
  return wxBitmap(blank);
}

double ReadSplitPosition(const CString& section) {
  const int stored = GetProfileInt(section, CString(u"SplitPos"), -1);
  return stored >= 0 && stored <= 16384 ? stored / 16384.0 : 0.9;
}

void WriteSplitPosition(const CString& section, double position) {
  WriteProfileInt(section, CString(u"SplitPos"), int(std::lround(std::clamp(position, 0.0, 1.0) * 16384)));
}

void ApplySplit(wxSplitterWindow& splitter, double position) {
  const int h = splitter.GetClientSize().y;
  if (h > 60) splitter.SetSashPosition(std::max(30, int(h * position)));
}

void TrackSplit(wxSplitterWindow& splitter, double& position) {
  splitter.Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, [&splitter, &position](wxSplitterEvent& e) {
    e.Skip();
    const int h = splitter.GetClientSize().y;
    if (h > 0) position = double(e.GetSashPosition()) / h;
  });
}

}  // namespace components_tree
