/*
 * Moves the export settings between the movie and the panel's controls through one exchange, used
 * in both directions. A refresh reads the movie, refills the menus and then sets the controls; an
 * edit saves the controls, applies them to the movie and refreshes. Both do nothing until the
 * controls exist, and the fill flags keep a refresh from being taken for an edit.
 */
#include "publish/export_panel_window.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "document/dorvo_doc.h"
#include "publish/export_sheet.h"
#include "shell/framework/wx_convert.h"

void CExportPanel::OnCreatePanel() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* caption = new wxStaticText(this, wxID_ANY, "Export settings for:");
  top->Add(caption, 0, wxLEFT | wxRIGHT | wxTOP, 6);
  AddPageControls(this, m_values.Controls(), top, m_windows, [this](int id, EPageEvent event) { OnControl(id, event); });
  // The target's name in bold under the caption.
  for (wxWindow* w : m_windows[CExportPanelValues::kTarget]) w->SetFont(w->GetFont().Bold());
  top->AddSpacer(6);
  top->SetMinSize(wxSize(230, 230));
  SetSizer(top);
  // Mode 0 means that object mode is off, so the first refresh leaves the menus as just built
  // unless object mode is on.
  m_menuMode = 0;
}

void CExportPanel::FillMenus() {
  const int mode = m_values.IsObjectMode() ? 1 : 0;
  if (mode == m_menuMode) return;
  m_menuMode = mode;
  for (const SPageControl& c : m_values.Controls()) {
    if (c.kind != EPageControl::kMenu) continue;
    auto* choice = dynamic_cast<wxChoice*>(FindWindow(c.id));
    if (!choice) continue;
    choice->Clear();
    for (const CString& item : c.items) choice->Append(ToWx(item));
  }
}

void CExportPanel::RefreshPanel() {
  if (m_windows.empty() || m_refreshing) return;
  m_refreshing = true;
  PanelFillGuard guard(m_bFilling);
  m_values.Read(GetMovie() ? GetMovie()->GetDocObj() : nullptr);
  // The menus need the mode's items before the exchange sets their values, since Clear also drops
  // the selection.
  FillMenus();
  CWindowExchange dx(*this, m_windows, true);
  m_values.Exchange(dx);
  Layout();
  m_refreshing = false;
}

void CExportPanel::ApplyChanges(bool recordUndo) {
  if (m_windows.empty() || m_bFilling) return;
  CWindowExchange dx(*this, m_windows, true);
  dx.saving = true;
  m_values.Exchange(dx);
  m_values.Apply(GetMovie() ? GetMovie()->GetDocObj() : nullptr, recordUndo);
}

void CExportPanel::OnControl(int id, EPageEvent event) {
  if (m_bFilling || m_refreshing) return;
  if (id == CExportPanelValues::kMovieSettings) {
    if (CDorvoDoc* doc = GetMovie(); doc && m_values.HasMovie()) RunExportSettings(doc, this, -1);
    return;
  }
  // Typing is not yet an edit: leaving the field or Enter is.
  if (event == EPageEvent::kChanged) return;
  ApplyChanges(true);
  // Reads the movie back, so that the controls show what it now holds.
  RefreshPanel();
}
