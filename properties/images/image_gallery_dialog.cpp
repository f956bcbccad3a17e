/*
 * Keeps the ordered entries of a file list property, shows them as thumbnails and writes what is
 * typed in the caption and comments boxes back to them. List items and m_entries share their
 * indexes, so adding, deleting and dropping change the vector first and then bring the list into
 * line. The boxes' texts are remembered as last loaded, and a difference at a change of selection
 * is typed text that belongs to the old selection. m_selectionLock keeps the dialog's own
 * selection changes out of OnSelectionChanged, and m_captionLock stops caption writes. The text of
 * the property's value is built from the entries once the dialog ends with OK.
 */
#include "properties/images/image_gallery_dialog.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "controls/prop_item.h"
#include "files/file_dialog.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "properties/images/gallery_list.h"
#include "properties/images/prop_file_entry.h"
#include "shell/framework/wx_convert.h"

namespace {

// Null when the control doesn't exist or isn't a text box, so callers test the result.
wxTextCtrl* TextBox(wxWindow* dialog, int id) { return dynamic_cast<wxTextCtrl*>(dialog->FindWindow(id)); }

// The caption box, comments box or neither that `w` is.
int BoxId(wxWindow* w) {
  // FindFocus may return null, for instance while another application has the focus; that counts
  // as neither box.
  const int id = w ? w->GetId() : 0;
  return id == ImageGalleryDialog::kIdCaption || id == ImageGalleryDialog::kIdComments ? id : 0;
}

}  // namespace

ImageGalleryDialog::ImageGalleryDialog(CProp* property, wxWindow* parent)
    : CXDialog(kTemplateId, parent), m_property(property) {
  // Only the entries are made here; the list is filled in OnInitDialog. Without a property, or
  // when it gives no entries, the gallery starts empty.
  std::vector<SFileListEntry> files;
  if (m_property && m_property->BuildGalleryEntries(files))
    for (const SFileListEntry& f : files)
      m_entries.push_back(std::make_unique<CPropFileEntry>(m_property->GetFileKind(), f.name, f.caption, f.comment));
}

ImageGalleryDialog::~ImageGalleryDialog() = default;

void ImageGalleryDialog::GetValueText(CString& text) const {
  std::vector<SFileListEntry> files;
  // Taken from the entries and not from the list, whose item texts may be shortened with "...".
  for (const auto& e : m_entries) files.push_back({e->GetCaption(), e->GetPath(), e->GetComments()});
  text = m_property ? m_property->MakeValueText(files) : FormatCaptionList(files);
}

// The entries live on the heap, so these pointers survive a reallocation of m_entries, but not the
// erasing of their entry.
std::vector<CPropFileEntry*> ImageGalleryDialog::EntryPointers() const {
  std::vector<CPropFileEntry*> out;
  for (const auto& e : m_entries) out.push_back(e.get());
  return out;
}

void ImageGalleryDialog::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  m_list = new ImageGalleryDialogListCtrl(this, kIdList, wxDefaultPosition, wxSize(560, 280));
  top->Add(m_list, 1, wxEXPAND | wxALL, 7);

  auto* grid = new wxFlexGridSizer(2, 6, 6);
  grid->AddGrowableCol(1);
  grid->AddGrowableRow(1);
  grid->Add(new wxStaticText(this, kIdCaptionLabel, "Caption"), 0, wxALIGN_CENTER_VERTICAL);
  auto* captionRow = new wxBoxSizer(wxHORIZONTAL);
  captionRow->Add(new wxTextCtrl(this, kIdCaption), 1, wxALIGN_CENTER_VERTICAL);
  captionRow->Add(new wxButton(this, kIdAdd, "Add...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0,
                  wxLEFT, 6);
  captionRow->Add(new wxButton(this, kIdDelete, "Delete", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0,
                  wxLEFT, 4);
  captionRow->Add(new wxButton(this, kIdDeleteAll, "Delete All", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT),
                  0, wxLEFT, 4);
  grid->Add(captionRow, 1, wxEXPAND);
  grid->Add(new wxStaticText(this, kIdCommentsLabel, "Comments"), 0, wxALIGN_TOP | wxTOP, 3);
  grid->Add(new wxTextCtrl(this, kIdComments, wxString(), wxDefaultPosition, wxSize(-1, 64), wxTE_MULTILINE), 1,
            wxEXPAND);
  top->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, 7);
  top->Add(new wxStaticText(this, kIdTip,
                            "Tip: Press Ctrl+Tab to apply change and advance to next image, Ctrl+Shift+Tab moves to "
                            "the previous image"),
           0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 7);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(this, kIdOk, "OK"), 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, kIdCancel, "Cancel"));
  top->Add(buttons, 0, wxEXPAND | wxALL, 7);
  SetSizer(top);

  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); }, kIdAdd);
  // The list's Delete key posts this command too.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, kIdDelete);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDeleteAll(); }, kIdDeleteAll);
  m_list->Bind(wxEVT_GALLERY_SELECTION, [this](wxCommandEvent&) { OnSelectionChanged(); });
  m_list->Bind(wxEVT_GALLERY_BEGIN_LABEL_EDIT, [this](wxNotifyEvent& e) {
    bool allow = true;
    OnBeginLabelEdit(e.GetInt(), allow);
    if (!allow) e.Veto();
  });
  m_list->Bind(wxEVT_GALLERY_END_LABEL_EDIT, [this](wxCommandEvent& e) {
    OnEndLabelEdit(e.GetInt(), FromWx(e.GetString()), e.GetExtraLong() != 0);
  });
  // A drag reports twice: the first event makes OnDrop remember the selection, the second moves
  // it.
  Bind(wxEVT_GALLERY_DROP, [this](wxCommandEvent& e) { OnDrop(e.GetInt(), e.GetExtraLong() != 0); });
  for (int id : {kIdCaption, kIdComments}) {
    wxWindow* box = FindWindow(id);
    box->Bind(wxEVT_KILL_FOCUS, [this, id](wxFocusEvent& e) {
      // The text control needs the focus events itself, so both handlers pass them on.
      e.Skip();
      // The focus has moved once the event is done.
      CallAfter([this, id] {
        if (id == kIdCaption)
          OnCaptionKillFocus();
        else
          OnCommentsKillFocus();
      });
    });
    box->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
      e.Skip();
      OnEditSetFocus();
    });
  }
  // The char hook comes before the focused control and the dialog's own key handling, which is
  // what lets OnCharHook take over Ctrl+Tab, Enter and Escape.
  Bind(wxEVT_CHAR_HOOK, &ImageGalleryDialog::OnCharHook, this);
}

BOOL ImageGalleryDialog::OnInitDialog() {
  const BOOL result = CXDialog::OnInitDialog();
  static constexpr std::pair<int, UINT> kTitles[] = {{14, 7629}, {15, 7649}, {16, 7636},
                                                     {17, 7628}, {18, 7648}, {19, 7645}};
  // Stays for every kind outside the table, including the 13 used when there is no property.
  UINT title = 7647;
  const int kind = m_property ? m_property->GetFileKind() : 13;
  for (const auto& [k, id] : kTitles)
    if (k == kind) title = id;
  SetTitle(ToWx(LoadString(title)));
  m_list->SetItemSize(128);
  m_list->FillList(EntryPointers());
  // FillList leaves nothing selected, so this load empties and disables both boxes; the second
  // call then reads the same texts back into the members.
  UpdateData(FALSE);
  UpdateData(TRUE);
  return result;
}

void ImageGalleryDialog::DoDataExchange(CDataExchange* pDX) {
  CXDialog::DoDataExchange(pDX);
  if (!pDX->m_bSaveAndValidate && m_list) {
    m_list->CollectSelection();
    std::vector<int> selection;
    // Indexes past the end of m_entries are dropped, as the entries are accessed with them below.
    // The selection is ascending, so with items 2 and 5 selected the boxes show the texts of item
    // 2.
    for (int i : m_list->GetSelection())
      if (i < int(m_entries.size())) selection.push_back(i);
    const bool any = !selection.empty();
    EnableItem(kIdDelete, any);
    EnableItem(kIdComments, any);
    EnableItem(kIdCaption, any);
    EnableItem(kIdDeleteAll, !m_entries.empty());
    m_caption = any ? m_entries[size_t(selection.front())]->GetCaption() : CString();
    m_comments = any ? m_entries[size_t(selection.front())]->GetComments() : CString();
    // The baseline for OnSelectionChanged: a box text equal to it was not typed by the user and
    // isn't written to any entry.
    m_loadedCaption = m_caption;
    m_loadedComments = m_comments;
    UpdateTip(wxWindow::FindFocus());
  }
  // ChangeValue sends no text event, unlike SetValue. It is skipped when the text already matches,
  // so the caret stays where it is.
  if (wxTextCtrl* caption = TextBox(this, kIdCaption)) {
    if (pDX->m_bSaveAndValidate)
      m_caption = FromWx(caption->GetValue());
    else if (FromWx(caption->GetValue()) != m_caption)
      caption->ChangeValue(ToWx(m_caption));
  }
  if (wxTextCtrl* comments = TextBox(this, kIdComments)) {
    if (pDX->m_bSaveAndValidate)
      m_comments = FromWx(comments->GetValue());
    else if (FromWx(comments->GetValue()) != m_comments)
      comments->ChangeValue(ToWx(m_comments));
  }
}

void ImageGalleryDialog::ReadBoxes() {
  if (wxTextCtrl* caption = TextBox(this, kIdCaption)) m_caption = FromWx(caption->GetValue());
  if (wxTextCtrl* comments = TextBox(this, kIdComments)) m_comments = FromWx(comments->GetValue());
}

void ImageGalleryDialog::UpdateTip(wxWindow* focused) {
  if (!m_list) return;
  m_list->CollectSelection();
  // The tip shows only when its keys would work: StepImage needs more than one item, exactly one
  // of them selected, and the focus in one of the boxes.
  const bool show = m_list->GetItemCount() > 1 && m_list->GetSelection().size() == 1 && BoxId(focused) != 0;
  if (wxWindow* tip = FindWindow(kIdTip)) tip->Show(show);
}

// ---- selection and the two boxes ------------------------------------------------------------

void ImageGalleryDialog::OnSelectionChanged() {
  if (m_selectionLock || !m_list) return;
  m_selectionLock = true;
  // Copied before CollectSelection overwrites the list's vector. If old is {2} and the new
  // selection is {5}, a caption typed for item 2 is stored there, and only then does UpdateData
  // load the texts of item 5.
  const std::vector<int> old = m_list->GetSelection();
  m_list->CollectSelection();
  if (old != m_list->GetSelection()) {
    // What was typed for the old selection goes to it before the boxes
    // show the new one.
    ReadBoxes();
    if (m_caption != m_loadedCaption) ApplyCaption(old, m_caption);
    if (m_comments != m_loadedComments) ApplyComments(old, m_comments);
  }
  UpdateData(FALSE);
  m_selectionLock = false;
}

void ImageGalleryDialog::ApplyCaption(const std::vector<int>& indexes, const CString& text) {
  if (m_captionLock) return;
  for (int i : indexes) {
    // The indexes can come from a selection collected earlier, so each is checked against the
    // entries of now.
    if (i < 0 || i >= int(m_entries.size())) continue;
    if (m_entries[size_t(i)]->GetCaption() != text) {
      m_entries[size_t(i)]->SetCaption(text);
      // The list keeps its own, possibly shortened text and has to be told of each new caption.
      m_list->SetFittedItemText(i, text);
    }
  }
}

// Needs no call to the list, which shows no comments, and doesn't look at m_captionLock.
void ImageGalleryDialog::ApplyComments(const std::vector<int>& indexes, const CString& text) {
  for (int i : indexes)
    if (i >= 0 && i < int(m_entries.size()) && m_entries[size_t(i)]->GetComments() != text)
      m_entries[size_t(i)]->SetComments(text);
}

void ImageGalleryDialog::OnCaptionKillFocus() {
  if (!m_list) return;
  ReadBoxes();
  m_list->CollectSelection();
  ApplyCaption(m_list->GetSelection(), m_caption);
  // Makes the stored text the new baseline, so that a later change of selection doesn't apply it
  // again.
  m_loadedCaption = m_caption;
  UpdateTip(wxWindow::FindFocus());
}

void ImageGalleryDialog::OnCommentsKillFocus() {
  if (!m_list) return;
  ReadBoxes();
  m_list->CollectSelection();
  ApplyComments(m_list->GetSelection(), m_comments);
  m_loadedComments = m_comments;
  UpdateTip(wxWindow::FindFocus());
}

void ImageGalleryDialog::OnEditSetFocus() {
  if (!m_list) return;
  m_list->CollectSelection();
  // No test of the focus as in UpdateTip, because only the two boxes send this event.
  if (wxWindow* tip = FindWindow(kIdTip)) tip->Show(m_list->GetItemCount() > 1 && m_list->GetSelection().size() == 1);
}

void ImageGalleryDialog::OnBeginLabelEdit(int index, bool& allow) {
  m_list->CollectSelection();
  // Editing in place needs exactly one selected item. The index is checked here because the entry
  // is read with it just below; a refusal becomes a veto in the handler bound in CreateControls.
  allow = m_list->GetSelection().size() == 1 && index >= 0 && index < int(m_entries.size());
  // The editor holds the whole caption, not the shortened one.
  if (allow && m_list->GetEditControl())
    m_list->GetEditControl()->ChangeValue(ToWx(m_entries[size_t(index)]->GetCaption()));
}

void ImageGalleryDialog::OnEndLabelEdit(int index, const CString& text, bool dropped) {
  // The lock is set while Escape ends the edit, so the editor's text doesn't reach the entry.
  if (m_captionLock || dropped) return;
  ReadBoxes();
  ApplyCaption({index}, text);
  // Reloads the boxes, so that the caption box shows the new caption when the edited item is the
  // one it stands for.
  UpdateData(FALSE);
}

// ---- keys -----------------------------------------------------------------------------------

bool ImageGalleryDialog::StepImage(bool forward, int boxId) {
  m_list->CollectSelection();
  const int count = m_list->GetItemCount();
  if (count <= 1 || m_list->GetSelection().size() != 1) return false;
  const int current = m_list->GetSelection().front();
  // Deselecting the current item reports a change. Without the lock OnSelectionChanged would load
  // the boxes for an empty selection halfway through the step.
  m_selectionLock = true;
  ReadBoxes();
  if (boxId == kIdCaption) {
    ApplyCaption({current}, m_caption);
    m_loadedCaption = m_caption;
  } else {
    ApplyComments({current}, m_comments);
    m_loadedComments = m_comments;
  }
  m_list->SetItemSelected(current, false);
  // The step wraps round: with four items, forward from 3 goes to 0 and back from 0 goes to 3.
  const int next = forward ? (current + 1 < count ? current + 1 : 0) : (current > 0 ? current - 1 : count - 1);
  m_selectionLock = false;
  // The lock must be off again by now, because the report of this selection is what loads the next
  // item's texts into the boxes.
  m_list->SelectOnly(next);
  m_list->EnsureItemVisible(next);
  if (wxTextCtrl* box = TextBox(this, boxId)) {
    // The focus stays in the same kind of box with its text selected, so typing replaces it and
    // the next Ctrl+Tab works at once.
    box->SetFocus();
    box->SelectAll();
  }
  return true;
}

void ImageGalleryDialog::OnCharHook(wxKeyEvent& e) {
  wxWindow* focus = wxWindow::FindFocus();
  const int key = e.GetKeyCode();
  wxTextCtrl* editor = m_list ? m_list->GetEditControl() : nullptr;
  // A step that was made ends the event here. When StepImage refuses, the key goes on to the
  // default handling at the end.
  if (key == WXK_TAB && e.ControlDown() && BoxId(focus) != 0 && StepImage(!e.ShiftDown(), BoxId(focus))) return;
  if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
    // Enter never closes the dialog: it moves from the caption to the
    // comments, makes a line in the comments and ends a caption edit.
    if (editor) {
      e.Skip();
      return;
    }
    if (BoxId(focus) == kIdComments) {
      e.Skip();
      return;
    }
    if (BoxId(focus) == kIdCaption)
      if (wxWindow* comments = FindWindow(kIdComments)) comments->SetFocus();
    // Returning without Skip is what keeps Enter from reaching the dialog's default handling.
    return;
  }
  if (key == WXK_ESCAPE) {
    // Escape drops a caption edit and never closes the dialog.
    if (editor) {
      // Ending the edit reports back to OnEndLabelEdit, and the lock makes sure that no caption is
      // written on the way.
      m_captionLock = true;
      m_list->EndLabelEdit(true);
      m_captionLock = false;
    }
    return;
  }
  e.Skip();
}

// ---- adding, deleting, reordering -----------------------------------------------------------

void ImageGalleryDialog::RefillList() {
  // The list holds plain pointers to the entries, so this has to follow any erasing before the
  // list can draw again. FillList drops the selection, and the lock keeps that from being treated
  // as the user's doing.
  m_selectionLock = true;
  m_list->FillList(EntryPointers());
  m_selectionLock = false;
}

void ImageGalleryDialog::OnAdd() {
  CString filter, title;
  int location = 0, fallback = 0;
  if (m_property)
    m_property->GetFileDialogSettings(filter, title, location, fallback);
  else
    filter = CString(u"All Files (*.*)|*.*||");
  CString folder = CFileDialogEx::LoadFileDialogLocation(location);
  // The fallback location is asked only when the first has no folder and the property names one.
  if (folder.IsEmpty() && fallback != 0) folder = CFileDialogEx::LoadFileDialogLocation(fallback);
  CFileDialogEx chooser(true, CString(), CString(), true, filter, 5, folder);
  chooser.SetLocationId(location);
  chooser.SetTitle(title);
  if (chooser.DoModal() == IDOK) {
    if (wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr) top->Update();
    // Done without the selection lock, so OnSelectionChanged can still store what was typed for
    // the old selection. Afterwards only the new files end up selected.
    for (int i = 0; i < m_list->GetItemCount(); ++i) m_list->SetItemSelected(i, false);
    m_list->SetFocus();
    wxBusyCursor wait;
    // From here on the boxes may hold texts of another selection; with the lock set ApplyCaption
    // cannot put them on an entry.
    m_captionLock = true;
    const int kind = m_property ? m_property->GetFileKind() : 13;
    for (const CString& path : chooser.GetPathNames()) {
      auto entry = std::make_unique<CPropFileEntry>(kind, path);
      // Files that cannot be used are left out without a word.
      if (!entry->IsUsable()) continue;
      m_selectionLock = true;
      // Both sides append, which keeps the list's indexes equal to those of m_entries. The pointer
      // is taken from back(), since `entry` is empty after the move.
      m_entries.push_back(std::move(entry));
      m_list->InsertEntry(m_entries.back().get(), true);
      m_selectionLock = false;
      // Paints at once, so each picture appears as it is added and not only when the loop is over.
      Update();
    }
    m_captionLock = false;
  }
  m_list->CollectSelection();
  UpdateData(FALSE);
  UpdateData(TRUE);
}

void ImageGalleryDialog::OnDelete() {
  m_list->CollectSelection();
  std::vector<int> selection = m_list->GetSelection();
  if (selection.empty()) return;
  // Sorting through reverse iterators gives descending order. With {1, 3}, erasing 3 first leaves
  // index 1 valid; erasing 1 first would shift the items, and index 3 would then hit the former
  // item 4.
  std::sort(selection.rbegin(), selection.rend());
  for (int i : selection)
    if (i >= 0 && i < int(m_entries.size())) m_entries.erase(m_entries.begin() + i);
  RefillList();
  UpdateData(TRUE);
  // Nothing is selected after the refill, so this load clears both boxes and disables them along
  // with Delete.
  UpdateData(FALSE);
}

void ImageGalleryDialog::OnDeleteAll() {
  if (AfxMessageBox(7682, MB_YESNO) != IDYES) return;
  m_entries.clear();
  RefillList();
  UpdateData(TRUE);
  UpdateData(FALSE);
}

void ImageGalleryDialog::OnDrop(int position, bool ended) {
  if (!ended) {
    // The start of a drag only records what is dragged, highest index first, for the erasing at
    // the end.
    m_list->CollectSelection();
    m_dragged = m_list->GetSelection();
    std::sort(m_dragged.rbegin(), m_dragged.rend());
    return;
  }
  int d = std::clamp(position, 0, int(m_entries.size()));
  std::vector<std::unique_ptr<CPropFileEntry>> moved;
  for (int i : m_dragged) {
    if (i < 0 || i >= int(m_entries.size())) continue;
    moved.push_back(std::move(m_entries[size_t(i)]));
    m_entries.erase(m_entries.begin() + i);
    // Each entry taken out before the drop position shifts it down by one. With A B C D E,
    // dragging B and D to 4 erases index 3 (d becomes 3), then 1 (d becomes 2), leaving A C E;
    // inserting at 2 gives A C B D E.
    if (i < d) --d;
  }
  // The entries were taken out from last to first, so this puts them back in their shown order.
  std::reverse(moved.begin(), moved.end());
  const int count = int(moved.size());
  m_entries.insert(m_entries.begin() + d, std::make_move_iterator(moved.begin()), std::make_move_iterator(moved.end()));
  // Cleared so that another end without a start would move nothing.
  m_dragged.clear();
  m_list->Freeze();
  RefillList();
  // The refill lost the selection, so the moved block is selected again at its new place. The lock
  // is off, and the reports let the boxes follow.
  for (int i = 0; i < m_list->GetItemCount(); ++i) m_list->SetItemSelected(i, i >= d && i < d + count);
  m_list->Thaw();
  if (count > 0) m_list->EnsureItemVisible(d);
  m_list->Refresh();
}

void InstallImageGalleryDialog() {
  SetFileListEditor([](CProp& item, wxWindow* parent, CString& valueText) {
    ImageGalleryDialog dialog(&item, parent);
    // `valueText` is written only after OK; any other end returns false and leaves the caller's
    // text as it was.
    if (dialog.DoModal() != IDOK) return false;
    dialog.GetValueText(valueText);
    return true;
  });
}
