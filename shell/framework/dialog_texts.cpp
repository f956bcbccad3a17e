#include "shell/framework/dialog_texts.h"

#include <wx/anybutton.h>
#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/ctrlsub.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textentry.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include "platform/resources.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/wx_convert.h"

namespace {

// Longer than any label a dialog lays out: the library's text is passed over.
constexpr int kLongestText = 2000;

bool Showable(const CString& text) {
  if (text.IsEmpty() || text.GetLength() > kLongestText) return false;
  for (char16_t c : text.view())
    if ((c < 0x20 && c != u'\n') || c == 0x7F) return false;
  return true;
}

// A control whose label is a text of the dialog: not one whose "label" is
// its value or its list (text fields, spin fields, choices, lists).
bool HasOwnLabel(wxWindow* w) {
  if (!dynamic_cast<wxControl*>(w)) return false;
  return !dynamic_cast<wxTextEntry*>(w) && !dynamic_cast<wxItemContainerImmutable*>(w);
}

// The id by which the library names a control the dialog gave an id. The
// toolkit's OK and Cancel stand for the dialogs' own (1 and 2), so a
// library names them alike in every dialog.
int DialogControlId(int wxId) {
  if (wxId == wxID_OK) return 1;
  if (wxId == wxID_CANCEL) return 2;
  const UINT command = CommandFromWxId(wxId);
  return command ? int(command) : wxId;
}

void ApplyToChildren(wxWindow* parent, UINT templateId, int& unnamed, bool& applied) {
  for (wxWindow* child : parent->GetChildren()) {
    if (child->IsTopLevel()) continue;
    if (HasOwnLabel(child)) {
      // A control the dialog gave no id has one of the toolkit's (negative):
      // the library names it by its place among those.
      // One the dialog gave by a command id went through the toolkit's
      // mapping: the library names it by the dialog's own id.
      const int id = child->GetId() > 0 ? DialogControlId(child->GetId()) : kUnnamedFirst + unnamed++;
      CString text;
      if (LookupDialogText(templateId, id, &text)) {
        child->SetLabel(ToWx(text));
        child->InvalidateBestSize();
        applied = true;
      }
    }
    // A tip the window gave a control itself (not the string table's, which
    // is the language's already) is named by the control's id after the
    // labels' ids.
    if (child->GetId() > 0 && child->GetToolTip()) {
      CString tip;
      if (LookupDialogText(templateId, kToolTipFirst + DialogControlId(child->GetId()), &tip)) {
        child->SetToolTip(ToWx(tip));
        applied = true;
      }
    }
    // A tabbed part names its tabs by its pages' ids.
    if (auto* book = dynamic_cast<wxBookCtrlBase*>(child)) {
      for (size_t i = 0; i < book->GetPageCount(); ++i) {
        wxWindow* page = book->GetPage(i);
        CString text;
        if (page && page->GetId() > 0 && LookupDialogText(templateId, DialogControlId(page->GetId()), &text)) {
          book->SetPageText(i, ToWx(text));
          applied = true;
        }
      }
    }
    // Panels inside a dialog hold controls of the dialog too.
    ApplyToChildren(child, templateId, unnamed, applied);
  }
}

}  // namespace

std::string DialogTextSection(UINT templateId) { return "dialog " + std::to_string(templateId); }

bool LookupDialogText(UINT templateId, int controlId, CString* text) {
  if (!templateId || controlId < 0) return false;
  CString found;
  if (!LookupLanguageString(DialogTextSection(templateId), UINT(controlId), &found) || !Showable(found)) return false;
  *text = found;
  return true;
}

bool ApplyDialogTexts(wxWindow* window, UINT templateId, void (*setCaption)(wxWindow*, const CString&)) {
  if (!window || !templateId) return false;
  CString caption;
  bool applied = false;
  if (setCaption && LookupDialogText(templateId, 0, &caption)) {
    setCaption(window, caption);
    applied = true;
  }
  int unnamed = 0;
  ApplyToChildren(window, templateId, unnamed, applied);
  return applied;
}

void ApplyDialogTexts(wxTopLevelWindow* dialog, UINT templateId, DialogCaption caption) {
  auto setTitle = [](wxWindow* w, const CString& text) {
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(w)) top->SetTitle(ToWx(text));
  };
  if (!ApplyDialogTexts(dialog, templateId, caption == DialogCaption::kFromLibrary ? +setTitle : nullptr)) return;
  // Longer texts need room: a dialog fitted to its controls is fitted
  // again; one that sets its own size keeps it, laid out anew.
  if (wxSizer* sizer = dialog->GetSizer()) {
    if (dialog->GetMinSize() != wxDefaultSize) sizer->SetSizeHints(dialog);
    else dialog->Layout();
  }
}
