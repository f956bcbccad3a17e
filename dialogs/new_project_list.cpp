#include "dialogs/new_project_list.h"

#include <wx/brush.h>
#include <wx/image.h>

#include "model/cached_options.h"
#include "platform/types.h"
#include "properties/images/prop_file_entry.h"

NewProjectDialogListCtrl::NewProjectDialogListCtrl(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : ImageGalleryDialogListCtrl(parent, id, pos, size) {
  // The dialog keeps the templates in their folder's order.
  SetReorderable(false);
}

wxBrush NewProjectDialogListCtrl::CreateBackgroundBrush() const {
  const COLORREF c = GetOptionBackgroundColor();
  return wxBrush(wxColour(GetRValue(c), GetGValue(c), GetBValue(c)));
}

CString NewProjectDialogListCtrl::GetToolTipText(CPropFileEntry* entry) {
  return entry ? entry->GetPath() : CString();
}

wxImage NewProjectDialogListCtrl::MakeThumbnailImage(CPropFileEntry* entry, const wxSize& box) {
  if (!entry) return wxImage();
  // A picture of its own (the project's "thumbnail", an image beside the
  // template) wins over the rendered preview.
  if (entry->HasOwnPicture()) {
    wxImage own = ImageGalleryDialogListCtrl::MakeThumbnailImage(entry, box);
    if (own.IsOk()) return own;
  }
  return m_source ? m_source(entry->GetPath(), box) : wxImage();
}
