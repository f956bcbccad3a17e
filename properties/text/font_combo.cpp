/*
 * Keeps the list of font faces and shows it in an owner-drawn combo box, with recently picked
 * faces repeated above the sorted full list. FontComboModel holds the names; CFontCombo copies its
 * rows into m_items, which must match the control's rows one for one, since picking, painting and
 * the sample tip index it. A change to the model therefore needs Rebuild, and then SelectFace
 * where a row is to be selected. While the list is open, a repeating timer keeps the sample at the
 * current row.
 */
#include "properties/text/font_combo.h"

#include <algorithm>

#include <wx/dc.h>
#include <wx/settings.h>
#include <wx/vlbox.h>

#include "platform/system_fonts.h"
#include "properties/text/font_sample_tip.h"
#include "shell/framework/wx_convert.h"
#include "text/font_style.h"
#include "text/glyph_cache.h"

namespace {

const char16_t* const kDeviceNames[] = {u"_sans", u"_serif", u"_typewriter"};

bool SameFace(const CString& a, const CString& b) { return a.CompareNoCase(b) == 0; }

}  // namespace

// Keeps the first spelling of a name met twice, ignoring case, and skips names with a leading '@',
// which Windows gives to vertical-writing variants.
void FontComboModel::Fill(const std::vector<CString>& families,
                          const std::function<CString(const CString&)>& mapDevice) {
  m_faces.clear();
  for (const CString& f : families)
    if (!f.IsEmpty() && f[0] != u'@' && Find(f) < 0) m_faces.push_back({f, kFamily});
  // Collected apart from m_faces, so that Find sees only installed families here: a device name is
  // offered only if it maps to one of them.
  std::vector<Face> device;
  for (const char16_t* name : kDeviceNames)
    if (mapDevice && Find(mapDevice(CString(name))) >= 0) device.push_back({CString(name), kDeviceName});
  m_faces.insert(m_faces.end(), device.begin(), device.end());
  std::stable_sort(m_faces.begin(), m_faces.end(),
                   [](const Face& a, const Face& b) { return a.name.CompareNoCase(b.name) < 0; });
  // Items indexes m_faces with Find's result unchecked, so a recent name that is gone from the
  // list has to leave here.
  std::erase_if(m_recent, [this](const CString& r) { return Find(r) < 0; });
}

int FontComboModel::Find(const CString& face) const {
  for (size_t i = 0; i < m_faces.size(); ++i)
    if (SameFace(m_faces[i].name, face)) return int(i);
  return -1;
}

bool FontComboModel::Contains(const CString& face) const { return Find(face) >= 0; }

std::vector<FontComboModel::Face> FontComboModel::Items() const {
  std::vector<Face> items;
  items.reserve(m_recent.size() + m_faces.size());
  for (const CString& r : m_recent) items.push_back(m_faces[size_t(Find(r))]);
  items.insert(items.end(), m_faces.begin(), m_faces.end());
  return items;
}

void FontComboModel::AddToRecent(const CString& face) {
  const int i = Find(face);
  if (i < 0) return;
  // Takes the list's own spelling. Erasing before inserting moves a repeated pick to the front: B,
  // A becomes A, B when A is picked.
  const CString name = m_faces[size_t(i)].name;
  std::erase_if(m_recent, [&](const CString& r) { return SameFace(r, name); });
  m_recent.insert(m_recent.begin(), name);
  if (int(m_recent.size()) > kMaxRecent) m_recent.resize(kMaxRecent);
}

// Points into the full list, past the recent rows: with 2 recent faces, index 5 of the list is row
// 7. -1 means that neither face is listed.
int FontComboModel::IndexToSelect(const CString& face, const CString& defaultFace) const {
  int i = Find(face);
  if (i < 0) i = Find(defaultFace);
  return i < 0 ? -1 : int(m_recent.size()) + i;
}

CString FontComboModel::Commit(const CString& text, const CString& atFocus) const {
  const int i = Find(text);
  return i >= 0 ? m_faces[size_t(i)].name : atFocus;
}

CFontCombo::CFontCombo(wxWindow* parent, int id)
    : wxOwnerDrawnComboBox(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                           wxTE_PROCESS_ENTER) {
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
    m_atFocus = FromWx(GetValue());
    e.Skip();
  });
  // A pick from the list puts the face into the recent section; the host
  // sees the pick after that.
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& e) {
    const int sel = GetSelection();
    if (sel >= 0 && size_t(sel) < m_items.size()) {
      // A copy, because Rebuild replaces m_items; the rows may have moved too, so the face is
      // selected again by name.
      const CString face = m_items[size_t(sel)].name;
      m_model.AddToRecent(face);
      Rebuild();
      SelectFace(face);
    }
    e.Skip();
  });
  m_tipTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ShowSampleTip(); });
  Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& e) {
    m_tipTimer.Start(kSampleTipMs);
    e.Skip();
  });
  Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent& e) {
    m_tipTimer.Stop();
    if (m_tip) m_tip->Hide();
    e.Skip();
  });
  FillFontList();
}

// (The sample goes with the combo, as its child.)
CFontCombo::~CFontCombo() { m_tipTimer.Stop(); }

void CFontCombo::ShowSampleTip() {
  wxVListBoxComboPopup* list = GetVListBoxComboPopup();
  wxWindow* popup = GetPopupWindow();
  if (!list || !popup || !IsPopupShown()) return;
  // The row under the mouse or the keys (the popup's own GetSelection is
  // the value the combo holds).
  const int row = static_cast<wxVListBox*>(list)->GetSelection();
  if (row < 0 || size_t(row) >= m_items.size()) return;
  const wxRect rowRect = list->GetItemRect(size_t(row));
  if (rowRect.IsEmpty()) return;
  if (!m_tip) m_tip = new CTipWnd(this);
  const wxRect around = popup->GetScreenRect();
  const int bottom = list->ClientToScreen(rowRect.GetBottomLeft()).y + 1;
  // GetRight is the last column inside, hence the + 1: a popup 200 wide at x = 100 gives 95 and
  // 305, 5 pixels clear on both sides.
  m_tip->ShowSample(around.GetLeft() - 5, around.GetRight() + 1 + 5, bottom, m_items[size_t(row)].name, CString());
}

void CFontCombo::FillFontList() {
  m_model.Fill(GetInstalledFontFamilies(), [](const CString& name) { return MapDeviceFontName(name); });
  Rebuild();
}

void CFontCombo::Rebuild() {
  m_items = m_model.Items();
  wxArrayString names;
  for (const FontComboModel::Face& f : m_items) names.Add(ToWx(f.name));
  // Set empties the control, so the shown text is saved and put back; ChangeValue does that
  // without sending a text event.
  const wxString shown = GetValue();
  Set(names);
  ChangeValue(shown);
}

void CFontCombo::SelectFace(const CString& face) {
  if (face.IsEmpty()) {
    SetSelection(wxNOT_FOUND);
    ChangeValue("---");
    return;
  }
  // An unlisted face selects the default font's row; its bare name is shown only when the default
  // is not listed either.
  const int i = m_model.IndexToSelect(face, GetDefaultFontName());
  if (i >= 0 && i < int(GetCount())) SetSelection(i);
  else ChangeValue(ToWx(face));
}

// Unknown text falls back to what stood in the box when it got the focus; a known name typed in
// other letter case is replaced by the list's spelling.
CString CFontCombo::CommitSelection() {
  const CString face = m_model.Commit(FromWx(GetValue()), m_atFocus);
  if (FromWx(GetValue()) != face) SelectFace(face);
  return face;
}

void CFontCombo::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const {
  if (item < 0 || size_t(item) >= m_items.size()) {
    dc.DrawText("---", rect.x + 1, rect.y + 1);
    return;
  }
  const FontComboModel::Face& face = m_items[size_t(item)];
  const bool selected = (flags & wxODCB_PAINTING_SELECTED) != 0;
  dc.SetTextForeground(wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_WINDOWTEXT));
  const bool inList = (flags & wxODCB_PAINTING_CONTROL) == 0;
  int left = rect.x + 1;
  if (inList) {
    // Families carry a small type mark; device names none.
    if (face.kind == FontComboModel::kFamily) {
      dc.SetTextForeground(wxColour(120, 120, 120));
      dc.DrawText("T", rect.x + 3, rect.y + (rect.height - dc.GetCharHeight()) / 2);
      dc.SetTextForeground(
          wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_WINDOWTEXT));
    }
    left = rect.x + 17;
  }
  dc.DrawText(ToWx(face.name), left, rect.y + (rect.height - dc.GetCharHeight()) / 2);
  // A double line closes the recent section.
  if (inList && item == m_model.RecentCount() - 1) {
    // With no recent faces the test compares with -1, which no row has here.
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT)));
    dc.DrawLine(rect.x, rect.GetBottom() - 3, rect.GetRight(), rect.GetBottom() - 3);
    dc.DrawLine(rect.x, rect.GetBottom() - 1, rect.GetRight(), rect.GetBottom() - 1);
  }
}
