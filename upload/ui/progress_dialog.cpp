#include "upload/ui/progress_dialog.h"

#include <wx/activityindicator.h>
#include <wx/gauge.h>

#include <algorithm>

#include "upload/engine.h"

namespace upwinch::ui {

CDlgProgress::CDlgProgress(CFTPEngine* engine)
    : wxDialog(nullptr, wxID_ANY, WxStr(1020), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxMAXIMIZE_BOX),
      m_engine(engine),
      m_timer(this) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  m_animation = new wxActivityIndicator(this, IDC_ANIMATION);
  top->Add(m_animation, 0, wxALIGN_CENTER | wxALL, 6);
  m_list = new wxListCtrl(this, IDC_PROGRESS_LIST, wxDefaultPosition, wxSize(540, 260), wxLC_REPORT | wxBORDER_SUNKEN);
  m_list->AppendColumn(WxStr(21), wxLIST_FORMAT_LEFT, 300);
  m_list->AppendColumn(WxStr(22), wxLIST_FORMAT_RIGHT, 65);
  m_list->AppendColumn(WxStr(24), wxLIST_FORMAT_CENTRE, 50);
  m_list->AppendColumn(WxStr(23), wxLIST_FORMAT_LEFT, 100);
  top->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, WxStr(1022)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  m_bar = new wxGauge(this, IDC_PROGRESS_BAR, 100);
  row->Add(m_bar, 1, wxALIGN_CENTER_VERTICAL);
  row->Add(new wxButton(this, wxID_CANCEL, WxStr(34)), 0, wxLEFT, 8);
  top->Add(row, 0, wxEXPAND | wxALL, 6);
  SetSizerAndFit(top);
  m_animation->Start();
  if (m_engine) m_generation = m_engine->RunGeneration();
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
    // Closing the window is a cancel; it goes when the run has ended.
    if (e.CanVeto() && !m_closed) {
      OnCancel();
      e.Veto();
    } else {
      e.Skip();
    }
  });
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Poll(); });
  m_timer.Start(100);
}

CDlgProgress::~CDlgProgress() { m_timer.Stop(); }

void CDlgProgress::SetTitleHost(const CString& host) { SetTitle(Wx(FormatId(1021, {host}))); }

void CDlgProgress::AddItem(const CString& name, long long size, int transferType) {
  CProgressItem item;
  item.name = name;
  item.size = size;
  item.transferType = transferType;
  m_items.push_back(item);
}

void CDlgProgress::FillList() {
  m_list->DeleteAllItems();
  m_totalBytes = 0;
  m_doneBytes = 0;
  for (size_t i = 0; i < m_items.size(); ++i) {
    CProgressItem& item = m_items[i];
    long row = m_list->InsertItem(long(i), Wx(item.name));
    m_list->SetItem(row, 1, Wx(FormatSize(item.size)));
    m_list->SetItem(row, 2, WxStr(item.transferType == 2 ? 51 : 52));
    m_list->SetItem(row, 3, WxStr(41));
    item.row = int(row);
    m_totalBytes += item.size;
    UpdateRow(int(i));
  }
}

int CDlgProgress::OnProgress(int position, long long value) {
  if (position < 0 || position >= int(m_items.size())) return -1;
  m_items[size_t(position)].status = value;
  UpdateRow(position);
  return 0;
}

void CDlgProgress::UpdateRow(int index) {
  CProgressItem& item = m_items[size_t(index)];
  wxString text;
  if (item.status == -1) {
    item.errors = 0;
    text = WxStr(41);
  } else if (item.status == -3 && item.errors + 1 < 3) {
    text = WxStr(44);
    m_doneBytes -= item.counted;
    item.counted = 0;
    ++item.errors;
  } else if (item.status == -2 || item.status == -3) {
    // Done, or failed for the third time: counted in full and off the list.
    text = WxStr(42);
    m_doneBytes = m_doneBytes - item.counted + item.size;
    item.counted = item.size;
    // A finished file leaves the list; the rows below move up.
    if (item.row >= 0) {
      m_list->DeleteItem(item.row);
      const int removed = item.row;
      item.row = -1;
      for (CProgressItem& other : m_items)
        if (other.row > removed) --other.row;
    }
  } else if (item.status >= 0) {
    m_doneBytes += item.status - item.counted;
    item.counted = item.status;
    long long percent = item.size > 0 ? item.status * 100 / item.size : 50;
    text = wxString::Format("%lld%%", percent);
  }
  if (item.row >= 0) m_list->SetItem(item.row, 3, text);
  int position = m_totalBytes > 0 ? int(m_doneBytes * 100 / m_totalBytes) : 0;
  m_bar->SetValue(std::clamp(position, 0, 100));
}

void CDlgProgress::OnCancel() {
  if (m_engine) m_engine->StopUpload();
  Poll();
}

bool CDlgProgress::Poll() {
  if (!m_engine || m_closed) return false;
  const bool active = m_engine->IsRunActive() && m_engine->RunGeneration() == m_generation;
  std::vector<ProgressEvent> events;
  m_engine->DrainProgress(events);
  for (const ProgressEvent& e : events) OnProgress(e.position, e.value);
  if (active) return true;
  m_closed = true;
  m_timer.Stop();
  m_animation->Stop();
  if (onRunClosed) onRunClosed();
  return false;
}

}  // namespace upwinch::ui
