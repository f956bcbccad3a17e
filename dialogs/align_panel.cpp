/*
 * Builds the whole panel from one table, kButtons: rows, tooltips, pictures and commands all go by
 * a button's place in it. OnCreatePanel makes the controls in table order and ends with
 * RefreshPanel, which brings the align settings and each command's enabled state from the movie
 * into them. A click goes through RunAlign to the document command and then back to RefreshPanel.
 * The two choices write static settings of CDocObj instead, and RefreshPanel reads these back.
 * m_buttons runs parallel to kButtons, so entry i of one belongs to entry i of the other.
 */
#include "dialogs/align_panel.h"

#include <wx/bmpbuttn.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"

namespace {

// A button's picture is not stored here: DrawIcon works it out from the entry's place in kButtons,
// so moving an entry changes its picture too.
struct AlignButton {
  UINT command;
  const char* text;
};

// Four rows: align, distribute, space, same size.
const AlignButton kButtons[] = {
    {doccmd::kAlignLeft, "Align Left"},
    {doccmd::kAlignHCenter, "Align Horizontal Center"},
    {doccmd::kAlignRight, "Align Right"},
    {doccmd::kAlignHReference, "Align Horizontal Reference Point"},
    {doccmd::kAlignTop, "Align Top"},
    {doccmd::kAlignVCenter, "Align Vertical Center"},
    {doccmd::kAlignBottom, "Align Bottom"},
    {doccmd::kAlignVReference, "Align Vertical Reference Point"},
    {doccmd::kDistributeLeft, "Distribute Left"},
    {doccmd::kDistributeHCenter, "Distribute Horizontal Center"},
    {doccmd::kDistributeRight, "Distribute Right"},
    {doccmd::kDistributeHReference, "Distribute Horizontal Reference Point"},
    {doccmd::kDistributeTop, "Distribute Top"},
    {doccmd::kDistributeVCenter, "Distribute Vertical Center"},
    {doccmd::kDistributeBottom, "Distribute Bottom"},
    {doccmd::kDistributeVReference, "Distribute Vertical Reference Point"},
    {doccmd::kSpaceHorizontally, "Space Horizontally"},
    {doccmd::kSpaceVertically, "Space Vertically"},
    {doccmd::kSpaceBoth, "Space Both"},
    {doccmd::kSameWidth, "Same Width"},
    {doccmd::kSameHeight, "Same Height"},
    {doccmd::kSameSize, "Same Size"},
};
// Row r holds the entries from kRowStarts[r] up to but not including kRowStarts[r + 1], so row 2
// is 16 to 18. The fifth number only closes the last row and must equal the number of entries in
// kButtons.
constexpr int kRowStarts[] = {0, 8, 16, 19, 22};
const char* const kRowTitles[] = {"Align", "Distribute", "Space", "Match size"};

// A 16 x 16 picture of what a button does: bars that line up on a mark.
// Horizontal pictures are drawn as they are; vertical ones are the same
// picture with x and y swapped.
wxBitmap DrawIcon(size_t index) {
  wxBitmap bmp(16, 16);
  wxMemoryDC dc(bmp);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  // The entries that work along y: 4 to 7 align, 12 to 15 distribute, 17 spaces vertically and 20
  // makes heights equal. These are places in kButtons and must change with the table.
  const bool vertical = (index >= 4 && index < 8) || (index >= 12 && index < 16) || index == 17 || index == 20;
  auto rect = [&](int x, int y, int w, int h) {
    // Width and height swap along with x and y. For Align Top, rect(2, 9, 6, 4) draws a bar 4 wide
    // and 6 high at (9, 2), hanging just below the mark at y = 1.
    if (vertical) dc.DrawRectangle(y, x, h, w);
    else dc.DrawRectangle(x, y, w, h);
  };
  auto line = [&](int x0, int y0, int x1, int y1) {
    if (vertical) dc.DrawLine(y0, x0, y1, x1);
    else dc.DrawLine(x0, y0, x1, y1);
  };
  dc.SetPen(*wxBLACK_PEN);
  dc.SetBrush(wxBrush(wxColour(90, 120, 200)));
  if (index < 8) {
    // Align: a mark and two bars of different lengths against it.
    const int where = int(index % 4);  // 0 start, 1 centre, 2 end, 3 reference point
    const int mark = where == 0 ? 1 : where == 2 ? 14 : 8;
    auto bar = [&](int y, int len) {
      // The bar begins right after the mark, ends right before it or is centred on it: a bar of
      // length 6 starts at 2, 8 or 5.
      const int x = where == 0 ? 2 : where == 2 ? 14 - len : 8 - len / 2;
      rect(x, y, len, 4);
    };
    bar(2, 11);
    bar(9, 6);
    line(mark, 0, mark, 16);
    // The reference point picture is otherwise the same as the centre one; this small box on the
    // mark tells them apart.
    if (where == 3) rect(mark - 1, 7, 3, 3);
  } else if (index < 16) {
    // Distribute: three bars whose edges or centres are evenly apart.
    const int where = int(index % 4);
    for (int i = 0; i < 3; ++i) {
      const int at = 2 + i * 5;
      // The ticks stand at 2, 7 and 12. For centre and reference point the bar moves 1 to the
      // left, so the bar of the tick at 7 covers 6 to 8 with its middle on the tick.
      rect(at - (where == 1 || where == 3 ? 1 : where == 2 ? 3 : 0), 3 + (i % 2) * 3, 3, 8);
      line(at, 0, at, 2);
    }
  } else if (index < 19) {
    // Space: three bars with equal gaps between them.
    const int kind = int(index - 16);  // horizontal, vertical, both
    if (kind == 2) {
      dc.DrawRectangle(1, 1, 5, 5);
      dc.DrawRectangle(10, 5, 5, 5);
      dc.DrawRectangle(5, 10, 5, 5);
    } else {
      // The bars cover 0 to 2, 6 to 9 and 13 to 15: different widths, but both gaps are 3 pixels.
      rect(0, 4, 3, 8);
      rect(6, 2, 4, 12);
      rect(13, 5, 3, 6);
    }
  } else {
    // Same size: two boxes of equal width, height or both.
    const int kind = int(index - 19);  // width, height, size
    if (kind == 2) {
      dc.DrawRectangle(1, 1, 6, 6);
      dc.DrawRectangle(8, 8, 6, 6);
    } else {
      rect(2, 1, 12, 5);
      rect(2, 9, 12, 6);
    }
  }
  // A bitmap has to be taken out of the memory DC before it is used elsewhere, so this comes
  // before the return.
  dc.SelectObject(wxNullBitmap);
  return bmp;
}

}  // namespace

const std::vector<UINT>& CAlignPage::Commands() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const std::vector<UINT> commands = [] {
    std::vector<UINT> v;
    for (const AlignButton& b : kButtons) v.push_back(b.command);
    return v;
  }();
  return commands;
}

const char* CAlignPage::CommandText(UINT command) {
  for (const AlignButton& b : kButtons)
    if (b.command == command) return b.text;
  // An unknown command gives an empty text, not a null pointer.
  return "";
}

wxWindow* CAlignPage::GetButton(UINT command) const {
  // Looping over m_buttons rather than the table makes this return null before OnCreatePanel has
  // run, when there are no buttons yet.
  for (size_t i = 0; i < m_buttons.size(); ++i)
    if (kButtons[i].command == command) return m_buttons[i];
  return nullptr;
}

void CAlignPage::OnCreatePanel() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  for (int row = 0; row < 4; ++row) {
    top->Add(new wxStaticText(this, wxID_ANY, kRowTitles[row]), 0, wxLEFT | wxTOP, 4);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (int i = kRowStarts[row]; i < kRowStarts[row + 1]; ++i) {
      const AlignButton& b = kButtons[i];
      auto* button = new wxBitmapButton(this, wxID_ANY, DrawIcon(size_t(i)));
      button->SetToolTip(b.text);
      // The handler keeps its own copy of the command, so one lambda serves all the buttons.
      button->Bind(wxEVT_BUTTON, [this, c = b.command](wxCommandEvent&) { RunAlign(c); });
      m_buttons.push_back(button);
      buttons->Add(button, 0, wxRIGHT, 2);
    }
    top->Add(buttons, 0, wxLEFT | wxTOP, 4);
  }
  auto* to = new wxBoxSizer(wxHORIZONTAL);
  to->Add(new wxStaticText(this, wxID_ANY, "Align to:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  m_alignTo = new wxChoice(this, kIdAlignTo);
  // The index in this list is itself the value passed to SetAlignTo and given back by GetAlignTo,
  // so the order of the texts must not change on its own.
  for (const char* s : {"All Selected", "Last Selected", "Parent", "Stage"}) m_alignTo->Append(s);
  m_alignTo->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    if (m_bFilling || !GetMovie()) return;
    const int chosen = m_alignTo->GetSelection();
    // The same choice again writes nothing.
    if (chosen != wxNOT_FOUND && chosen != CDocObj::GetAlignTo()) CDocObj::SetAlignTo(chosen);
    RefreshPanel();
  });
  to->Add(m_alignTo, 1);
  top->Add(to, 0, wxEXPAND | wxALL, 6);
  auto* by = new wxBoxSizer(wxHORIZONTAL);
  by->Add(new wxStaticText(this, wxID_ANY, "Size by:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  m_sizeBy = new wxChoice(this, kIdSizeBy);
  for (const char* s : {"Scaling", "Resizing"}) m_sizeBy->Append(s);
  m_sizeBy->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    if (m_bFilling || !GetMovie()) return;
    const int chosen = m_sizeBy->GetSelection();
    // No selection (-1) fails both tests, so only the two known values reach the cast.
    if (chosen == CDocObj::kSizeByScaling || chosen == CDocObj::kSizeByResizing)
      CDocObj::SetAlignBy(CDocObj::SizeBy(chosen));
    RefreshPanel();
  });
  by->Add(m_sizeBy, 1);
  top->Add(by, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
  SetSizer(top);
  RefreshPanel();
}

void CAlignPage::RefreshPanel() {
  // Both choices are made late in OnCreatePanel; a call before that has nothing to fill.
  if (!m_alignTo || !m_sizeBy) return;
  // The guard is given the flag on which both choice handlers return at once, so that filling the
  // panel is not taken for the user's pick.
  PanelFillGuard guard(m_bFilling);
  CDorvoDoc* doc = GetMovie();
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  // Without a movie the buttons keep their last state.
  if (!root) return;
  m_alignTo->SetSelection(CDocObj::GetAlignTo());
  m_sizeBy->SetSelection(CDocObj::GetAlignBy());
  for (size_t i = 0; i < m_buttons.size(); ++i) m_buttons[i]->Enable(doccmd::IsDocumentCommandEnabled(*root, kButtons[i].command));
}

void CAlignPage::RunAlign(UINT command) {
  CDorvoDoc* doc = GetMovie();
  // Checked again at the click, since the buttons keep their last state without a movie and may
  // look enabled when nothing can run.
  if (!doc || !doc->GetDocObj() || !doc->GetDocObj()->CanTransformSelection()) return;
  doccmd::RunDocumentCommand(*doc, command);
  RefreshPanel();
}
