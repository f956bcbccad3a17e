#include "upload/ui/dir_list_ctrl.h"

#include <wx/artprov.h>
#include <wx/imaglist.h>
#include <wx/utils.h>

#include "upload/engine.h"

namespace upwinch::ui {

namespace {

enum { kImageFolder = 0, kImageFile = 1 };

}  // namespace

CDirListCtrl::CDirListCtrl(wxWindow* parent, int id)
    : wxListCtrl(parent, id, wxDefaultPosition, wxSize(560, 200),
                 wxLC_REPORT | wxLC_VIRTUAL | wxBORDER_SUNKEN) {
  m_images = new wxImageList(16, 16, true, 2);
  m_images->Add(wxArtProvider::GetBitmap(wxART_FOLDER, wxART_LIST, wxSize(16, 16)));
  m_images->Add(wxArtProvider::GetBitmap(wxART_NORMAL_FILE, wxART_LIST, wxSize(16, 16)));
  SetImageList(m_images, wxIMAGE_LIST_SMALL);
  Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& e) { OpenRow(e.GetIndex()); });
  Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_BACK) GoUp();
    e.Skip();
  });
}

CDirListCtrl::~CDirListCtrl() {
  SetImageList(nullptr, wxIMAGE_LIST_SMALL);
  delete m_images;
}

bool CDirListCtrl::Navigate(const CString* target) {
  CString path = target ? *target : m_current;
  path.Replace(u'\\', u'/');
  if (path.IsEmpty() || !m_engine) {
    if (path.IsEmpty()) return false;
  }
  wxBusyCursor wait;
  std::vector<DirListEntry> entries;
  if (m_engine) {
    ListRemoteFolder(*m_engine, path, entries);
  } else {
    entries.push_back({kStatusRowMarker, 0, 0, u"<" + LoadStr(58) + u">"});
  }
  m_entries = std::move(entries);
  SetItemCount(long(m_entries.size()));
  Refresh();
  m_current = path;
  if (m_pathWindow) m_pathWindow->ChangeValue(Wx(m_current));
  Enable(m_entries.size() > 1 || (!m_entries.empty() && !m_entries[0].IsStatus()));
  Show();
  return true;
}

bool CDirListCtrl::OpenRow(long row) {
  if (row < 0 || row >= long(m_entries.size())) return false;
  const DirListEntry& e = m_entries[size_t(row)];
  if (!e.IsFolder()) return false;
  CString target = JoinRemotePath(m_current, e.name);
  Navigate(&target);
  return true;
}

bool CDirListCtrl::GoUp() {
  CString target = JoinRemotePath(m_current, u"..");
  return Navigate(&target);
}

wxString CDirListCtrl::OnGetItemText(long item, long column) const {
  if (item < 0 || item >= long(m_entries.size())) return wxString();
  const DirListEntry& e = m_entries[size_t(item)];
  if ((e.IsParent() || e.IsStatus()) && column != 0) return wxString();
  switch (column) {
    case 0: return Wx(e.name);
    case 1: return Wx(DirSizeText(e));
    case 2: return Wx(DirTypeText(e));
    case 3: return Wx(DirDateText(e));
    case 4: return Wx(DirTimeText(e));
    case 5: return Wx(DirAttributeText(e));
    default: return wxString();
  }
}

int CDirListCtrl::OnGetItemImage(long item) const {
  if (item < 0 || item >= long(m_entries.size())) return -1;
  const DirListEntry& e = m_entries[size_t(item)];
  if (e.IsStatus()) return -1;
  return e.IsFolder() ? kImageFolder : kImageFile;
}

}  // namespace upwinch::ui
