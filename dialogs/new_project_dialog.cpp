/*
 * Offers templates by category and turns the chosen one into the values the caller needs, with a
 * separate routine that copies a project template's folder. Selecting a tree item runs FillList,
 * which ends in OnListSelection; there NewProjectValues::SelectTemplate reads the files beside the
 * template, and UpdateData(FALSE) carries the result to the controls. The flag m_filling marks the
 * times when code changes the controls, and handlers that test it return at once. OnOK goes the
 * other way: controls to values, then OkEnabled, then Confirm. CreateProjectFromTemplate is not
 * called by the dialog and expects the target that Confirm has accepted.
 */
#include "dialogs/new_project_dialog.h"

#include <wx/button.h>
#include <wx/html/htmlwin.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <system_error>

#include "controls/link_controls.h"
#include "dialogs/dialog_values.h"
#include "dialogs/new_project_list.h"
#include "document/template_picture.h"
#include "properties/images/picture_preview.h"
#include "properties/images/prop_file_entry.h"
#include "files/file_location.h"
#include "files/file_tree.h"
#include "files/gallery_entry.h"
#include "files/temp_files.h"
#include "files/template_info.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_convert.h"

namespace fs = std::filesystem;

namespace {

constexpr int kProjectFolders = 9;  // the working folder of project files
// Used twice: as the least side of the preview control, and as the size handed to
// RenderTemplatePicture for the pictures that become thumbnails.
constexpr int kPreviewSize = 160;
// The side of a template's cell in the list.
constexpr int kItemSize = 128;

// A rendered picture fitted into a box, keeping its proportions.
wxImage FittedPicture(const STemplatePicture& picture, const wxSize& box) {
  // An invalid image stands for "no picture". The tests also keep zero out of the divisions below.
  if (picture.width <= 0 || picture.height <= 0 || box.x <= 0 || box.y <= 0) return wxImage();
  wxImage image(picture.width, picture.height);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      // Rows follow each other without padding, and the low 24 bits hold red, green, blue:
      // 0xFF8000 gives 255, 128, 0. The top byte is ignored.
      const uint32_t p = picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)];
      image.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
  // The smaller ratio makes both sides fit: 160 x 120 in a 128 x 128 box gives min(0.8, 1.07) =
  // 0.8, so 128 x 96. Smaller pictures are not enlarged, and a very thin one keeps at least 1
  // pixel per side.
  const double scale = std::min(double(box.x) / image.GetWidth(), double(box.y) / image.GetHeight());
  if (scale < 1)
    image.Rescale(std::max(1, int(image.GetWidth() * scale)), std::max(1, int(image.GetHeight() * scale)),
                  wxIMAGE_QUALITY_HIGH);
  return image;
}

bool IsFile(const CString& path) {
  // With an error code the test answers false for an unreadable path instead of throwing.
  std::error_code ec;
  return !path.IsEmpty() && fs::is_regular_file(fs::path(path.ToUtf8()), ec);
}

CString WithoutExtension(const CString& path) {
  // A dot counts only after the last slash: "/a/c.qmv" becomes "/a/c", while "/a.b/c" stays whole.
  const int slash = path.ReverseFind(u'/');
  const int dot = path.ReverseFind(u'.');
  return dot > slash ? path.Left(dot) : path;
}

// Keeps the final slash so that a file name can be appended directly. A path without a slash gives
// an empty folder.
CString FolderOf(const CString& path) {
  const int slash = path.ReverseFind(u'/');
  return slash >= 0 ? path.Left(slash + 1) : CString();
}

CString NameOf(const CString& path) {
  const CString base = WithoutExtension(path);
  const int slash = base.ReverseFind(u'/');
  return slash >= 0 ? base.Mid(slash + 1) : base;
}

// A value of a description file names a file beside the template.
CString Beside(const CString& templatePath, CString value) {
  // Description files may use backslashes: "media\a.swf" beside "/t/Quiz.qmv" becomes
  // "/t/media/a.swf". A value that starts with a slash is taken as a full path.
  value.Replace(u'\\', u'/');
  if (!value.IsEmpty() && value[0] == u'/') return value;
  return FolderOf(templatePath) + value;
}

// Takes its argument by value, so the caller's string keeps its case.
CString LowerCopy(CString s) {
  s.MakeLower();
  return s;
}

// The tree item's record: the category's tree, or the root's kind.
class CategoryData : public wxTreeItemData {
 public:
  // The tree control deletes this record along with its item; the folder is only borrowed and must
  // outlive the item.
  CategoryData(const CFileTree* tree, bool projects) : folder(tree), project(projects) {}
  const CFileTree* folder;
  bool project;
};

}  // namespace

// ---- values ------------------------------------------------------------------------------------

void NewProjectValues::Load() {
  createIn = GetWorkingFolder(kProjectFolders, true);
  showOnStartup = CMovieTemplateLocation().GetShowOnStartup();
}

std::vector<CString> NewProjectValues::ListTemplates(const CFileTree* category, bool projects) const {
  std::vector<CString> out;
  // No tree item selected arrives here as a null category and gives an empty list.
  if (!category) return out;
  for (const CFileSpec& f : category->GetFiles()) out.push_back(f.GetFullPath());
  if (projects) {
    for (const std::unique_ptr<CFileTree>& sub : category->GetSubFolders())
      for (const CFileSpec& f : sub->GetFiles()) out.push_back(f.GetFullPath());
  } else {
    // The comparison ignores case. The rotation moves the default to the front and keeps the order
    // of the others: A, B, C with C as default becomes C, A, B.
    const CString preferred = LowerCopy(CMovieTemplateLocation().GetDefaultFilePath());
    auto it = std::find_if(out.begin(), out.end(), [&](const CString& p) { return LowerCopy(p) == preferred; });
    if (!preferred.IsEmpty() && it != out.end()) std::rotate(out.begin(), it, it + 1);
  }
  return out;
}

// Clears what the previous template left, including a project name the user typed, then fills in
// three stages: names derived from the path, values from the description file, and fallbacks for
// files that don't exist. createIn and isProject are left alone.
void NewProjectValues::SelectTemplate(const CString& path) {
  templateSelected = !path.IsEmpty();
  projectName.Empty();
  previewPath.Empty();
  description.Empty();
  descriptionKind = kNoDescription;
  templatePath = path;
  openName.Empty();
  if (!templateSelected) {
    Update();
    return;
  }
  const CString base = WithoutExtension(path);
  openName = NameOf(path);
  CString project = openName;
  // Defaults share the template's base name: "/t/Quiz.qmv" looks for Quiz.swf, Quiz.htm and
  // Quiz.qpj in "/t/".
  CString preview = base + CString(u".swf");
  CString descriptionFile = base + CString(u".htm");
  CString text;
  int kind = kNoDescription;
  const CString infoPath = base + CString(u".qpj");
  if (IsFile(infoPath)) {
    // A key that is not found leaves its default in place.
    TemplateInfoFile info(infoPath);
    CString v;
    if (info.Lookup(CString(u"open"), v)) openName = v;
    if (info.Lookup(CString(u"project"), v)) project = v;
    if (info.Lookup(CString(u"preview"), v)) preview = Beside(path, v);
    if (info.Lookup(CString(u"description"), v)) descriptionFile = Beside(path, v);
    // Setting the kind here makes the search for a description file below be skipped, so inline
    // text wins over a file.
    if (info.Lookup(CString(u"descriptiontext"), v)) {
      text = v;
      kind = kPlainText;
    }
    // Looked up last, so it wins when both texts are given.
    if (info.Lookup(CString(u"descriptionhtml"), v)) {
      text = v;
      kind = kHtml;
    }
  }
  projectName = project;
  // The picture: the preview file, else the template with ".qmv", else the
  // picture the list shows for the template.
  if (!IsFile(preview)) preview = WithoutExtension(preview) + CString(u".qmv");
  if (!IsFile(preview)) {
    // A thumbnail path equal to the template's own path counts as having no picture.
    GalleryEntry entry(GalleryEntry::kKindAnimation, path, true);
    preview = entry.GetThumbnailPath() != path ? entry.GetThumbnailPath() : CString();
  }
  // After this previewPath is either an existing file or empty, which ShowPreview relies on.
  previewPath = IsFile(preview) ? preview : CString();
  // Tries the named file, then the same base name with .html, then .txt. Only a .txt ending is
  // shown as plain text; other files are taken as HTML.
  if (kind == kNoDescription) {
    CString file = descriptionFile;
    if (!IsFile(file)) file = WithoutExtension(descriptionFile) + CString(u".html");
    if (!IsFile(file)) file = WithoutExtension(descriptionFile) + CString(u".txt");
    if (IsFile(file)) {
      text = ReadTemplateText(file);
      kind = LowerCopy(file).Right(4) == CString(u".txt") ? kPlainText : kHtml;
    }
  }
  description = text;
  // Without text the kind drops back to none, so that neither description control is shown.
  descriptionKind = text.IsEmpty() ? kNoDescription : kind;
  Update();
}

void NewProjectValues::Update() {
  message.Empty();
  targetFolder.Empty();
  // Added only when missing, so repeated calls don't pile up slashes: "/work" and "Quiz" give
  // "/work/Quiz".
  if (!createIn.IsEmpty() && createIn[createIn.GetLength() - 1] != u'/') createIn += u'/';
  if (!createIn.IsEmpty() && !projectName.IsEmpty()) {
    targetFolder = createIn + projectName;
    message = FormatString(7863, targetFolder);
  }
}

bool NewProjectValues::OkEnabled(int selectedCount) const {
  // A movie needs just the one template; a project also needs a folder and a name.
  if (selectedCount != 1 || !templateSelected) return false;
  return !isProject || (!createIn.IsEmpty() && !projectName.IsEmpty());
}

bool NewProjectValues::Confirm() {
  Update();
  if (isProject) {
    // A typed name may end in slashes. They are cut so that the checks see the folder itself, but
    // a lone "/" is kept.
    CString target = targetFolder;
    while (target.GetLength() > 1 && target[target.GetLength() - 1] == u'/') target = target.Left(target.GetLength() - 1);
    const fs::path p(target.ToUtf8());
    std::error_code ec;
    if (fs::exists(p, ec)) {
      UINT refusal = 0;
      // The type is tested first because the write and emptiness tests below it are meant for a
      // folder. A target that doesn't exist yet passes without them.
      if (!fs::is_directory(p, ec)) refusal = 7400;
      else if (::access(p.c_str(), W_OK) != 0) refusal = 7670;
      else if (fs::directory_iterator(p, ec) != fs::directory_iterator()) refusal = 7232;
      if (refusal) {
        AfxMessageBox(LoadString(refusal), MB_OK | MB_ICONEXCLAMATION);
        return false;
      }
    }
  }
  CMovieTemplateLocation().SetShowOnStartup(showOnStartup);
  return true;
}

// Works in order: compare the paths, empty or create the target, copy, add write permission. The
// target's old contents are deleted here without a question, and a failure doesn't undo earlier
// steps, so false can leave the target emptied or partly filled.
bool CreateProjectFromTemplate(const CString& source, const CString& target, CString& error) {
  std::error_code ec;
  // Resolves links and ".." in the part that exists, so the target may still be missing. The
  // comparisons below need both paths in this form; an unresolvable one comes back empty and is
  // refused.
  const fs::path from = fs::weakly_canonical(fs::path(source.ToUtf8()), ec);
  const fs::path to = fs::weakly_canonical(fs::path(target.ToUtf8()), ec);
  // A copy into the template's own folder would never end, and the root
  // is never emptied.
  auto inside = [](const fs::path& child, const fs::path& parent) {
    // Compares whole path components, so "/a/bc" is not inside "/a/b". Equal paths count as
    // inside.
    auto c = child.begin(), p = parent.begin();
    for (; p != parent.end() && !p->empty(); ++p, ++c)
      if (c == child.end() || *c != *p) return false;
    return true;
  };
  // The last test covers a target that holds the template: emptying it would delete the source
  // before the copy.
  if (from.empty() || to.empty() || to == to.root_path() || inside(to, from) || inside(from, to)) {
    error = CString(u"Cannot create target folder");
    return false;
  }
  if (fs::exists(to, ec)) {
    // Only the contents go; the folder itself stays. Leaving at the first error keeps ec set for
    // the test after the loop.
    for (const fs::directory_entry& e : fs::directory_iterator(to, ec)) {
      fs::remove_all(e.path(), ec);
      if (ec) break;
    }
    if (ec) {
      error = CString(u"Deletion of the existing folder contents failed");
      return false;
    }
  } else if (!fs::create_directories(to, ec) || ec) {
    error = CString(u"Cannot create target folder");
    return false;
  }
  // The target exists by now, so the contents of the source land directly in it, not in a
  // subfolder. Links are copied as links.
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  if (ec) {
    error = CString(u"Could not copy the required files");
    return false;
  }
  // A template installed read-only gives a project the user can change.
  for (auto it = fs::recursive_directory_iterator(to, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (!it->is_symlink(ec)) fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ec);
  return true;
}

// ---- the dialog --------------------------------------------------------------------------------

CNewProjectDialog::CNewProjectDialog(int mode, wxWindow* parent) : CXDialog(kTemplateId, parent) {
  // Both trees are reloaded whatever the mode, before FillTree reads them.
  ReloadContentTree(EContentTree::kMovieTemplates);
  ReloadContentTree(EContentTree::kProjectTemplates);
  m_values.mode = mode;
  // In the combined mode this starts as false; FillList then sets it from the selected category.
  m_values.isProject = mode == NewProjectValues::kProjects;
  m_values.Load();
}

// Members, m_entries among them, are destroyed before the base class destroys the child windows,
// so the list would otherwise still point at deleted entries.
CNewProjectDialog::~CNewProjectDialog() {
  // The list shows the entries: it goes first.
  if (m_list) m_list->DeleteAllItems();
}

void CNewProjectDialog::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* columns = new wxBoxSizer(wxHORIZONTAL);
  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(new wxStaticText(this, wxID_ANY, "Category:"), 0, wxBOTTOM, 2);
  m_tree = new wxTreeCtrl(this, kIdTree, wxDefaultPosition, wxSize(200, 240),
                          wxTR_HAS_BUTTONS | wxTR_HIDE_ROOT | wxTR_SINGLE | wxTR_LINES_AT_ROOT);
  left->Add(m_tree, 1, wxEXPAND);
  // The selected template's preview file (its SWF movie, picture or the
  // template itself), read when it is chosen.
  m_preview = new CPicture(this, kIdPreview, true);
  m_preview->SetStatusTexts(true);
  m_preview->SetMinSize(wxSize(kPreviewSize, kPreviewSize));
  left->Add(m_preview, 0, wxTOP, 6);
  columns->Add(left, 0, wxEXPAND | wxALL, 6);

  auto* right = new wxBoxSizer(wxVERTICAL);
  right->Add(new wxStaticText(this, wxID_ANY, "Template:"), 0, wxBOTTOM, 2);
  m_list = new NewProjectDialogListCtrl(this, kIdList, wxDefaultPosition, wxSize(480, 260));
  m_list->SetItemSize(kItemSize);
  // A template's thumbnail is the picture its preview shows.
  m_list->SetPictureSource([this](const CString& path, const wxSize& box) {
    // Works on a copy, so finding another template's preview file doesn't disturb the current
    // selection or the typed name.
    NewProjectValues item = m_values;
    item.SelectTemplate(path);
    return FittedPicture(Picture(item.previewPath), box);
  });
  right->Add(m_list, 1, wxEXPAND);
  auto* grid = new wxFlexGridSizer(3, 4, 6);
  grid->AddGrowableCol(1);
  grid->Add(new wxStaticText(this, kIdNameLabel, "Project Name:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(new wxTextCtrl(this, kIdName), 1, wxEXPAND);
  grid->AddSpacer(1);
  grid->Add(new wxStaticText(this, kIdCreateInLabel, "Create In:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(new wxTextCtrl(this, kIdCreateIn, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY), 1,
            wxEXPAND);
  grid->Add(new wxButton(this, kIdBrowse, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT));
  right->Add(grid, 0, wxEXPAND | wxTOP, 6);
  right->Add(new wxStaticText(this, kIdMessage, wxString()), 0, wxEXPAND | wxTOP, 4);
  auto* plain = new wxStaticText(this, kIdDescription, wxString(), wxDefaultPosition, wxSize(-1, 110));
  right->Add(plain, 0, wxEXPAND | wxTOP, 4);
  m_html = new CHtmlCtrl(this, kIdHtml, wxDefaultPosition, wxSize(-1, 110));
  right->Add(m_html, 0, wxEXPAND | wxTOP, 4);
  columns->Add(right, 1, wxEXPAND | wxALL, 6);
  top->Add(columns, 1, wxEXPAND);

  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  bottom->Add(new CFlatCheckBox(this, kIdStartup, "Show this window on startup"), 0, wxALIGN_CENTER_VERTICAL);
  bottom->AddStretchSpacer();
  bottom->Add(MakeOkCancelRow(this));
  top->Add(bottom, 0, wxEXPAND | wxALL, 6);
  SetSizer(top);

  m_tree->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent&) { FillList(); });
  m_list->Bind(wxEVT_GALLERY_SELECTION, [this](wxCommandEvent&) { OnListSelection(); });
  // Double-click or Enter on a template has the effect of OK.
  m_list->Bind(wxEVT_GALLERY_ACTIVATE, [this](wxCommandEvent&) {
    // OnOK itself still insists on exactly one selected template.
    if (SelectedCount() > 0) OnOK();
  });
  // Templates keep their file names: no caption editing here.
  m_list->Bind(wxEVT_GALLERY_BEGIN_LABEL_EDIT, [](wxNotifyEvent& e) { e.Veto(); });
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    if (m_filling) return;
    auto* name = dynamic_cast<wxTextCtrl*>(FindWindow(kIdName));
    const CString typed = name ? FromWx(name->GetValue()) : CString();
    if (typed == m_values.projectName) return;
    m_values.projectName = typed;
    // Refreshes the target folder, the message and the OK button for the new name.
    UpdateData(FALSE);
  }, kIdName);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) {
    // Each toggle is stored at once.
    m_values.showOnStartup = e.IsChecked();
    CMovieTemplateLocation().SetShowOnStartup(m_values.showOnStartup);
  }, kIdStartup);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    const CString start = m_values.createIn.IsEmpty() ? GetWorkingFolder(kProjectFolders, true) : m_values.createIn;
    const CString chosen = Services().ChooseFolder(LoadString(7234), start);
    if (chosen.IsEmpty() || chosen == m_values.createIn) return;
    m_values.createIn = chosen;
    // Remembered at once, so the choice stays even when the dialog is cancelled.
    SetWorkingFolder(kProjectFolders, chosen);
    UpdateData(FALSE);
  }, kIdBrowse);
}

BOOL CNewProjectDialog::OnInitDialog() {
  // Indexed by mode; the clamp keeps an unknown mode inside the table.
  static const UINT kTitles[] = {7549, 7550, 7551};
  SetTitle(ToWx(LoadString(kTitles[std::clamp(m_values.mode, 0, 2)])));
  // Every control is placed first, shown; then the choices hide what the
  // chosen template does not use.
  const BOOL result = CXDialog::OnInitDialog();
  FillTree();
  // Selecting the first category in FillTree may already have filled the list through the tree's
  // event. FillList rebuilds everything, so a second run gives the same result.
  FillList();
  return result;
}

void CNewProjectDialog::FillTree() {
  m_tree->DeleteAllItems();
  const wxTreeItemId root = m_tree->AddRoot(wxString());
  auto add = [&](EContentTree kind, UINT title, int flags, bool projects) {
    CommonFileBaseTree& tree = GetContentTree(kind);
    const SFileTreeFill fill = tree.BuildTreeItems(false, flags, false);
    const wxTreeItemId top = m_tree->AppendItem(root, ToWx(LoadString(title)), -1, -1,
                                                new CategoryData(&tree, projects));
    // A std::function, because the lambda has to call itself for the children.
    std::function<void(const wxTreeItemId&, const std::vector<SFileTreeItem>&)> insert =
        [&](const wxTreeItemId& parent, const std::vector<SFileTreeItem>& items) {
          for (const SFileTreeItem& item : items) {
            const wxTreeItemId id =
                m_tree->AppendItem(parent, ToWx(item.text), -1, -1, new CategoryData(item.folder, projects));
            if (item.bold) m_tree->SetItemBold(id);
            insert(id, item.children);
            // Expanded after its children are in, since the tree control can't expand an item that
            // has none.
            if (item.expanded) m_tree->Expand(id);
          }
        };
    insert(top, fill.items);
    m_tree->Expand(top);
  };
  using T = CFileTree;
  // The combined mode passes both tests and shows movie templates first, then project templates.
  if (m_values.mode != NewProjectValues::kProjects)
    add(EContentTree::kMovieTemplates, 7528, T::kTreeExpanded | T::kTreeNoFiles | T::kTreeParentRecord, false);
  if (m_values.mode != NewProjectValues::kMovies)
    add(EContentTree::kProjectTemplates, 7624,
        T::kTreeExpanded | T::kTreeNoFiles | T::kTreeParentRecord | T::kTreeNoLeafFolders | T::kTreeNoFolderWithFiles,
        true);
  // The first category.
  wxTreeItemIdValue cookie;
  const wxTreeItemId first = m_tree->GetFirstChild(root, cookie);
  if (first.IsOk()) m_tree->SelectItem(first);
}

void CNewProjectDialog::FillList() {
  // Changing the list below can raise events; the flag keeps them from starting another fill or
  // handling a half-built list.
  if (m_filling || !m_list) return;
  m_filling = true;
  const wxTreeItemId selected = m_tree->GetSelection();
  auto* data = selected.IsOk() ? dynamic_cast<CategoryData*>(m_tree->GetItemData(selected)) : nullptr;
  m_values.isProject = m_values.mode == NewProjectValues::kProjects || (data && data->project);
  m_templates = m_values.ListTemplates(data ? data->folder : nullptr, m_values.isProject);
  // The list holds plain pointers to the entries, so it is emptied before they are deleted.
  m_list->DeleteAllItems();
  m_entries.clear();
  std::vector<CPropFileEntry*> shown;
  for (const CString& path : m_templates) {
    auto entry = std::make_unique<CPropFileEntry>(GalleryEntry::kKindAnimation, path);
    entry->SetCaption(NameOf(path));
    // The pointer stays valid after the move below, which passes on ownership but leaves the
    // object where it is.
    shown.push_back(entry.get());
    m_entries.push_back(std::move(entry));
  }
  m_list->FillList(shown);
  // Matches no row and not the "none" value -1, so row 0 of the new category counts as a new
  // selection even if row 0 was selected before.
  m_lastSelected = -2;
  if (!m_templates.empty()) m_list->SelectOnly(0);
  // Cleared first, because OnListSelection returns while it is set.
  m_filling = false;
  OnListSelection();
}

int CNewProjectDialog::SelectedCount() const {
  if (!m_list) return 0;
  int count = 0;
  for (int i = 0; i < m_list->GetItemCount(); ++i) count += m_list->IsItemSelected(i) ? 1 : 0;
  return count;
}

void CNewProjectDialog::OnListSelection() {
  if (m_filling) return;
  // Becomes the first selected row, or stays -1 without one.
  long index = -1;
  for (int i = 0; i < m_list->GetItemCount() && index < 0; ++i)
    if (m_list->IsItemSelected(i)) index = i;
  // A repeated event for the same row stops here; going on would reset a project name the user has
  // typed.
  if (index == m_lastSelected && index >= 0) return;
  m_lastSelected = int(index);
  m_values.SelectTemplate(index >= 0 && size_t(index) < m_templates.size() ? m_templates[size_t(index)] : CString());
  ShowPreview();
  UpdateData(FALSE);
}

const STemplatePicture& CNewProjectDialog::Picture(const CString& path) {
  auto it = m_pictures.find(path);
  if (it == m_pictures.end()) {
    // Whatever the rendering leaves is cached, even an empty picture, so a file without one isn't
    // tried again. References handed out stay valid because a std::map doesn't move its elements.
    STemplatePicture picture;
    RenderTemplatePicture(path, kPreviewSize, picture);
    it = m_pictures.emplace(path, std::move(picture)).first;
  }
  return it->second;
}

void CNewProjectDialog::ShowPreview() {
  if (m_values.previewPath.IsEmpty())
    m_preview->ClearPreview();
  else
    m_preview->ShowFile(m_values.previewPath);
}

void CNewProjectDialog::DoDataExchange(CDataExchange* pDX) {
  if (pDX->m_bSaveAndValidate) {
    if (auto* name = dynamic_cast<wxTextCtrl*>(FindWindow(kIdName))) m_values.projectName = FromWx(name->GetValue());
    if (auto* box = dynamic_cast<CFlatCheckBox*>(FindWindow(kIdStartup))) m_values.showOnStartup = box->GetValue();
    // Brings the target folder in line with the name just read, before OnOK checks the values.
    m_values.Update();
    CXDialog::DoDataExchange(pDX);
    return;
  }
  m_filling = true;
  m_values.Update();
  // Written only when it differs, so the caret stays put while the user types; ChangeValue raises
  // no text event.
  if (auto* name = dynamic_cast<wxTextCtrl*>(FindWindow(kIdName)); name && FromWx(name->GetValue()) != m_values.projectName)
    name->ChangeValue(ToWx(m_values.projectName));
  if (auto* in = dynamic_cast<wxTextCtrl*>(FindWindow(kIdCreateIn))) in->ChangeValue(ToWx(m_values.createIn));
  if (auto* box = dynamic_cast<CFlatCheckBox*>(FindWindow(kIdStartup))) box->SetValue(m_values.showOnStartup);
  if (wxWindow* msg = FindWindow(kIdMessage)) msg->SetLabel(ToWx(m_values.message));
  if (wxWindow* plain = FindWindow(kIdDescription))
    plain->SetLabel(m_values.descriptionKind == NewProjectValues::kPlainText ? ToWx(m_values.description) : wxString());
  if (m_values.descriptionKind == NewProjectValues::kHtml) m_html->SetHTML(m_values.description);
  ShowItem(kIdDescription, m_values.descriptionKind == NewProjectValues::kPlainText);
  ShowItem(kIdHtml, m_values.descriptionKind == NewProjectValues::kHtml);
  const bool project = m_values.isProject;
  // Movie templates hide the project fields; a project category without a selected template shows
  // them disabled.
  for (int id : {kIdCreateIn, kIdBrowse, kIdCreateInLabel, kIdNameLabel, kIdName}) {
    ShowItem(id, project);
    EnableItem(id, m_values.templateSelected);
  }
  ShowItem(kIdMessage, project && m_values.templateSelected);
  EnableItem(kIdMessage, m_values.templateSelected);
  EnableItem(kIdOk, m_values.OkEnabled(SelectedCount()));
  // Closes or opens the gaps left by the items just hidden or shown.
  Layout();
  // Clears the flag outright instead of restoring it, so this must not run while other code still
  // relies on it; FillList lets go of it before it gets here.
  m_filling = false;
  CXDialog::DoDataExchange(pDX);
}

void CNewProjectDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Checked again because a double-click or Enter in the list comes here without passing the OK
  // button.
  if (!m_values.OkEnabled(SelectedCount())) return;
  // When Confirm refuses the folder, the dialog stays open for another choice.
  if (m_values.Confirm()) EndDialog(IDOK);
}
