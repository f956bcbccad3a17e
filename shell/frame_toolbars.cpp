/*
 * Builds the dockable toolbars from a fixed table and keeps each one's window, place and
 * visibility in step. A bar is addressed by its index in that table, and Create must run before
 * the rest has bars to work on. Changes of place go through Place, which either notes the place or
 * has Make build a new window; Relayout then hides empty sides and saves. While m_loading is set,
 * or m_remember is not, Relayout saves nothing, so a batch of placements can be applied without
 * writing half of it to the settings.
 */
#include "shell/frame_toolbars.h"

#include <algorithm>

#include <wx/artprov.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/minifram.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>
#include <wx/wrapsizer.h>

#include "platform/profile.h"
#include "platform/resources.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/context_menu_ids.h"
#include "shell/framework/menu_texts.h"
#include "shell/toolbar_pictures.h"

namespace {

constexpr char16_t kToolbarSection[] = u"Settings\\Toolbars";
// The menu of a bar's right click: the sides, then a bar each.
enum : int { kBarMenuTop = 1, kBarMenuLeft, kBarMenuRight, kBarMenuBottom, kBarMenuFloat, kBarMenuBarFirst = 100 };

}  // namespace

// The row of a bar is its index everywhere else, and kInsert, kControl and kHidden are rows 0, 1
// and 11, so a row moved here must move there too. The table is static because each Bar keeps a
// pointer into it.
const std::vector<CFrameToolbars::SBarDef>& CFrameToolbars::Definitions() {
  static const std::vector<SBarDef> bars = {
      {9085, 9085, u"Insert", {33543, 33530, 33545, 33535, 33537, 0, 33515, 33521, 33512, 33508, 33519, 33517}},
      {9114, 9114, u"Control", {33956, 33951, 33952, 33949, 0, 33953, 33954, 34112, 33955, 33948}},
      {9074, 9074, u"Grouping", {33440, 33439, 33442, 33441, 0, 33447, 0, 33443, 33446, 33445, 33444, 33438}},
      {9058, 9058, u"Export", {33382, 33378, 33376, 0, 33374, 33377, 33381, 0, 33405, 33406, 33407}},
      {9031,
       9031,
       u"Common Commands",
       {57600, 57601, 57603, 0, 57635, 57634, 57637, 57632, 0, 57643, 57644, 0, 33543, 33530, 33545, 33535, 33537, 0,
        33956, 33951, 0, 33378, 0, 57669}},
      {9082, 9082, u"Library", {33513, 33520, 33511, 33507, 33518, 33516}},
      {9154,
       34118,
       u"Text",
       {33432, 33433, 33434, 33436, 33437, 33435, 0, 33448, 33452, 33450, 33454, 33455, 33456, 33449, 33453, 33451,
        33457, 33458, 33459, 0, 34027, 34017, 34023, 34024, 34026}},
      {9168, 34132, u"View", {34142, 34143, 0, 34134, 34139, 34136, 0, 34115}},
      {9014,
       34068,
       u"Alignment",
       {33572, 33562, 33582, 33559, 33586, 33563, 33561, 33560, 33569, 33567, 33570, 33564, 33571, 33568, 33566, 33565,
        33584, 33585, 33583, 33576, 33577, 33573}},
      {9163,
       34120,
       u"Transform/Reshape",
       {33599, 33598, 33597, 33594, 33595, 33596, 33593, 33592, 33591, 33589, 33590, 33587}},
      {9076, 34107, u"Guides", {33493, 33495, 33491, 33488, 34100, 34102, 34106, 34104}},
      {9078,
       0,
       u"Hidden",
       {33354, 33327, 33353, 33360, 33330, 33331, 33328, 33953, 33954, 33955, 33948, 57664, 33333, 33342, 57642, 33318,
        33344, 57604, 33392, 33401, 33358}},
  };
  return bars;
}

// The live state of one bar. Its address stays the same for as long as m_bars holds it, which the
// close handler of the floating window relies on.
struct CFrameToolbars::Bar {
  const SBarDef* def = nullptr;
  // The definition's commands less the hidden ones, with the separators tidied; 0 is still a
  // separator.
  std::vector<UINT> buttons;
  // Null until Make runs, and replaced each time the bar is made again, so a pointer to it must
  // not be kept across a change of place.
  wxToolBar* window = nullptr;
  // Set only while the bar floats and has been made; docking destroys it.
  wxMiniFrame* floating = nullptr;
  ESide side = ESide::kTop;
  bool shown = false;
  // The floating position last asked for; docking leaves it alone.
  int x = 10, y = 0;
};

CFrameToolbars::CFrameToolbars(wxFrame* frame, wxWindow* site, std::function<CString(UINT)> nameOf)
    : m_frame(frame), m_site(site), m_nameOf(std::move(nameOf)) {}

// The floating windows are destroyed here; a docked bar is a child of its side panel and goes with
// that.
CFrameToolbars::~CFrameToolbars() {
  for (auto& bar : m_bars)
    if (bar->floating) bar->floating->Destroy();
}

int CFrameToolbars::IndexOfToggle(UINT command) {
  const std::vector<SBarDef>& defs = Definitions();
  // A toggle command of 0 marks a bar without a menu command, so looking up 0 must not find the
  // Hidden bar.
  for (size_t i = 0; i < defs.size(); ++i)
    if (defs[i].toggleCommand && defs[i].toggleCommand == command) return int(i);
  return -1;
}

int CFrameToolbars::IndexOfBar(UINT id) {
  const std::vector<SBarDef>& defs = Definitions();
  for (size_t i = 0; i < defs.size(); ++i)
    if (defs[i].resourceId == id) return int(i);
  return -1;
}

wxToolBar* CFrameToolbars::GetBar(int index) {
  if (index < 0 || index >= Count()) return nullptr;
  Bar& bar = *m_bars[size_t(index)];
  // Made at the place noted earlier and with its present visibility, so asking for a hidden bar
  // does not make it appear.
  if (!bar.window) Make(bar, bar.side, bar.x, bar.y);
  return bar.window;
}

bool CFrameToolbars::IsShown(int index) const { return index >= 0 && index < Count() && m_bars[size_t(index)]->shown; }

// An index out of range answers kTop, which cannot be told from a bar docked there.
CFrameToolbars::ESide CFrameToolbars::GetSide(int index) const {
  return index >= 0 && index < Count() ? m_bars[size_t(index)]->side : ESide::kTop;
}

// Tries three sources in turn: the platform's stock art, the drawn pictures, and last a coloured
// tile with initials, so that a button gets a picture in any case.
wxBitmap CFrameToolbars::DrawButtonPicture(UINT command, const CString& name) {
  wxArtID art;
  switch (command) {
    case 57600: art = wxART_NEW; break;
    case 57601: art = wxART_FILE_OPEN; break;
    case 57603: art = wxART_FILE_SAVE; break;
    case 57604: art = wxART_FILE_SAVE_AS; break;
    case 57635: art = wxART_CUT; break;
    case 57634: art = wxART_COPY; break;
    case 57637: art = wxART_PASTE; break;
    case 57632: art = wxART_DELETE; break;
    case 57643: art = wxART_UNDO; break;
    case 57644: art = wxART_REDO; break;
    case 57669: art = wxART_HELP; break;
    default: break;
  }
  if (!art.empty()) {
    const wxBitmap b = wxArtProvider::GetBitmap(art, wxART_TOOLBAR, wxSize(16, 16));
    // The art provider may have nothing for an id; the sources below are then tried.
    if (b.IsOk()) return b;
  }
  // A drawing of what the command does, as the tool palette has.
  if (const wxBitmap drawn = toolbar_pictures::Draw(command, 16); drawn.IsOk()) return drawn;
  // A command without a drawing yet: a tile in the colour of its family
  // with the initials of its name.
  CString letters;
  // Takes the first letter or digit of the first two words. An apostrophe does not start a word:
  // "Don't Move" gives DM, not DT.
  bool wordStart = true;
  for (int i = 0; i < name.GetLength() && letters.GetLength() < 2; ++i) {
    const char16_t c = name[i];
    const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
    if (letter && wordStart) letters += char16_t(c >= u'a' && c <= u'z' ? c - 32 : c);
    wordStart = !letter && c != u'\'';
  }
  // A name without an ASCII letter or digit, or an empty one, still gets a sign.
  if (letters.IsEmpty()) letters = u'?';
  static const wxColour kFamilies[] = {wxColour(52, 101, 164), wxColour(78, 154, 6),   wxColour(196, 160, 0),
                                       wxColour(206, 92, 0),   wxColour(117, 80, 123), wxColour(164, 0, 0),
                                       wxColour(32, 74, 135),  wxColour(85, 87, 83)};
  // Eight neighbouring commands share a colour: 33432 to 33439 all divide to 4179, which modulo 8
  // is 3, the fourth colour; 33440 takes the fifth.
  const wxColour tile = kFamilies[(command / 8) % std::size(kFamilies)];
  wxBitmap bitmap(16, 16);
  {
    // The inner block ends the DC's life before the bitmap is returned, since a bitmap should not
    // be used elsewhere while a memory DC has it selected.
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    dc.SetPen(wxPen(tile.ChangeLightness(70)));
    dc.SetBrush(wxBrush(tile));
    dc.DrawRoundedRectangle(0, 0, 16, 16, 3);
    // Two letters need the smaller font to fit in 16 pixels.
    wxFont font(wxFontInfo(letters.GetLength() > 1 ? 6 : 8).Bold());
    dc.SetFont(font);
    dc.SetTextForeground(*wxWHITE);
    const wxString text = ToWx(letters);
    const wxSize ext = dc.GetTextExtent(text);
    dc.DrawText(text, (16 - ext.x) / 2, (16 - ext.y) / 2);
  }
  return bitmap;
}

// Builds the four side panels around the site, then the bar records, then applies the stored or
// default places. It is meant to run once, as every run appends the whole set of bars to m_bars.
bool CFrameToolbars::Create(const std::vector<UINT>& hidden) {
  if (!m_frame || !m_site) return false;
  // The bars dock around the content in rows (columns at the sides).
  auto* outer = new wxBoxSizer(wxVERTICAL);
  auto* middle = new wxBoxSizer(wxHORIZONTAL);
  // The index is the value of ESide, 0 to 3; kFloating is 4 and has no panel.
  for (int s = 0; s < 4; ++s) {
    m_sides[s] = new wxPanel(m_frame, wxID_ANY);
    const bool across = s == int(ESide::kTop) || s == int(ESide::kBottom);
    // The wrap sizer starts another row, or column at the sides, when the bars do not fit in one.
    m_sides[s]->SetSizer(new wxWrapSizer(across ? wxHORIZONTAL : wxVERTICAL, wxEXTEND_LAST_ON_EACH_LINE));
    m_sides[s]->Hide();
  }
  outer->Add(m_sides[int(ESide::kTop)], 0, wxEXPAND);
  middle->Add(m_sides[int(ESide::kLeft)], 0, wxEXPAND);
  // Only the site's row and the site itself stretch; the panels take just the room their bars
  // need.
  middle->Add(m_site, 1, wxEXPAND);
  middle->Add(m_sides[int(ESide::kRight)], 0, wxEXPAND);
  outer->Add(middle, 1, wxEXPAND);
  outer->Add(m_sides[int(ESide::kBottom)], 0, wxEXPAND);
  m_frame->SetSizer(outer);
  for (const SBarDef& def : Definitions()) {
    auto bar = std::make_unique<Bar>();
    bar->def = &def;
    for (UINT id : def.buttons)
      if (!id || std::find(hidden.begin(), hidden.end(), id) == hidden.end()) bar->buttons.push_back(id);
    // No separator at either end, nor two in a row, once commands left.
    std::vector<UINT> tidy;
    // A separator is kept only after a command. With 33447 hidden, Grouping has 33441, 0, 0, 33443
    // and the second 0 is dropped; trailing ones are popped afterwards.
    for (UINT id : bar->buttons)
      if (id || (!tidy.empty() && tidy.back())) tidy.push_back(id);
    while (!tidy.empty() && !tidy.back()) tidy.pop_back();
    bar->buttons = tidy;
    m_bars.push_back(std::move(bar));
  }
  // Keeps the Relayout calls inside LoadState and ResetToDefault from saving; the one below, with
  // the flag cleared, saves the finished result once.
  m_loading = true;
  if (!LoadState()) ResetToDefault();
  m_loading = false;
  Relayout();
  return true;
}

// The caller sets bar.shown first, since both branches depend on it. A docked bar is made even
// when hidden, because its order on the side is read from the sizer that holds its window.
void CFrameToolbars::Place(Bar& bar, ESide side, int x, int y) {
  // A hidden floating bar not made yet is only noted: it is made when first
  // shown or asked for, so that the bars a new movie's window does not show
  // cost nothing when it opens.
  if (side == ESide::kFloating && !bar.shown && !bar.window) {
    bar.side = side;
    bar.x = x;
    bar.y = y;
    return;
  }
  Make(bar, side, x, y);
}

void CFrameToolbars::Make(Bar& bar, ESide side, int x, int y) {
  // A bar is made again for its new place: a column at the sides, a row
  // elsewhere.
  if (bar.window) {
    // Destroying the window also takes it out of its side's sizer, so docking a bar again where it
    // already is moves it to the end.
    bar.window->Destroy();
    bar.window = nullptr;
  }
  // A bar that floats again keeps its small window; only the toolbar inside is replaced.
  if (bar.floating && side != ESide::kFloating) {
    bar.floating->Destroy();
    bar.floating = nullptr;
  }
  bar.side = side;
  // Dock passes 0, 0 for a docked place; storing that would lose the position at which the bar
  // last floated.
  if (side == ESide::kFloating) {
    bar.x = x;
    bar.y = y;
  }
  const bool vertical = side == ESide::kLeft || side == ESide::kRight;
  wxWindow* parent = nullptr;
  if (side == ESide::kFloating) {
    if (!bar.floating) {
      bar.floating = new wxMiniFrame(m_frame, wxID_ANY, ToWx(CString(bar.def->name)), wxPoint(x, y), wxDefaultSize,
                                     wxCAPTION | wxCLOSE_BOX | wxFRAME_FLOAT_ON_PARENT | wxFRAME_TOOL_WINDOW);
      // The floating window's commands and their updates go to the main
      // frame, as those of a docked bar do.
      wxFrame* frame = m_frame;
      bar.floating->Bind(wxEVT_MENU, [frame](wxCommandEvent& e) { frame->GetEventHandler()->ProcessEvent(e); });
      bar.floating->Bind(wxEVT_UPDATE_UI, [frame](wxUpdateUIEvent& e) { frame->GetEventHandler()->ProcessEvent(e); });
      Bar* self = &bar;
      // The event is not skipped, so the close box hides the bar instead of destroying its window.
      // The index is looked up from the bar's address when the box is pressed.
      bar.floating->Bind(wxEVT_CLOSE_WINDOW, [this, self](wxCloseEvent&) {
        const auto it = std::find_if(m_bars.begin(), m_bars.end(), [self](const auto& b) { return b.get() == self; });
        if (it != m_bars.end()) Show(int(it - m_bars.begin()), false);
      });
    }
    parent = bar.floating;
  } else {
    parent = m_sides[int(side)];
  }
  // The window id is the bar's resource id, the one IndexOfBar searches for.
  auto* window = new wxToolBar(parent, int(bar.def->resourceId), wxDefaultPosition, wxDefaultSize,
                               (vertical ? wxTB_VERTICAL : wxTB_HORIZONTAL) | wxTB_FLAT | wxTB_NODIVIDER);
  window->SetName(ToWx(CString(bar.def->name)));
  window->SetToolBitmapSize(wxSize(16, 16));
  for (UINT id : bar.buttons) {
    if (!id) {
      window->AddSeparator();
      continue;
    }
    const CString name = m_nameOf ? m_nameOf(id) : CString();
    // The tooltip and the status-bar prompt from the command texts; a
    // command without a tooltip there shows its name.
    CString prompt, tip;
    LookupCommandText(id, &prompt, &tip);
    window->AddTool(WxIdFromCommand(id), ToWx(name), DrawButtonPicture(id, name), ToWx(tip.IsEmpty() ? name : tip));
    window->SetToolLongHelp(WxIdFromCommand(id), ToWx(prompt));
  }
  // Has to follow the adding of the tools: the toolbar shows them and knows its size only once
  // realized.
  window->Realize();
  // Create adds a bar to m_bars before placing it, so the search finds it, and as the list does
  // not change after that the captured index stays right.
  const int index = int(std::find_if(m_bars.begin(), m_bars.end(), [&](const auto& b) { return b.get() == &bar; }) -
                        m_bars.begin());
  window->Bind(wxEVT_RIGHT_DOWN, [this, index](wxMouseEvent&) { OnContextMenu(index); });
  bar.window = window;
  if (side == ESide::kFloating) {
    // The new sizer takes the place of the one that held the previous toolbar, and Fit shrinks the
    // small window around the new one.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(window, 1, wxEXPAND);
    bar.floating->SetSizer(sizer);
    bar.floating->Fit();
    bar.floating->Show(bar.shown);
  } else {
    // Added at the end, so the order in which bars are docked is their order on the side.
    m_sides[int(side)]->GetSizer()->Add(window, 0, wxALL, 1);
    window->Show(bar.shown);
  }
}

// Ends every change of place or visibility: a side without a shown bar is hidden and takes no
// room, the frame is laid out anew, and the state is saved if saving is allowed.
void CFrameToolbars::Relayout() {
  for (wxPanel* side : m_sides) {
    if (!side) continue;
    bool any = false;
    // A hidden bar may still be docked here, so having a child is not enough to keep the panel
    // open.
    for (const auto& bar : m_bars)
      if (bar->window && bar->window->GetParent() == side && bar->shown) any = true;
    side->Show(any);
    side->Layout();
  }
  if (m_frame->GetSizer()) m_frame->Layout();
  if (!m_loading && m_remember) SaveState();
}

void CFrameToolbars::Show(int index, bool show) {
  if (index < 0 || index >= Count()) return;
  Bar& bar = *m_bars[size_t(index)];
  // The Hidden bar only lends its commands to the customisation.
  if (index == kHidden) show = false;
  bar.shown = show;
  // A bar only noted so far gets its window now; shown is already set, so Make brings it up
  // visible.
  if (show && !bar.window) Make(bar, bar.side, bar.x, bar.y);
  // For a floating bar the small window is what appears or goes; its toolbar stays visible within
  // it.
  if (bar.floating) bar.floating->Show(show);
  else if (bar.window) bar.window->Show(show);
  Relayout();
}

// Floating is refused because it needs a position, which Float takes. A hidden bar is moved but
// stays hidden.
void CFrameToolbars::Dock(int index, ESide side) {
  if (index < 0 || index >= Count() || side == ESide::kFloating) return;
  Place(*m_bars[size_t(index)], side, 0, 0);
  Relayout();
}

void CFrameToolbars::Float(int index, int x, int y) {
  if (index < 0 || index >= Count()) return;
  Place(*m_bars[size_t(index)], ESide::kFloating, x, y);
  Relayout();
}

void CFrameToolbars::ResetToDefault() {
  // Floated at the frame's left edge, one under another, and hidden.
  static const int kFloatY[] = {0, 30, 30, 60, 90, 120, 180, 210, 240, 270};
  const wxPoint origin = m_frame->GetScreenPosition();
  // Create calls this with the flag already set, so the old value is put back at the end rather
  // than false.
  const bool loading = m_loading;
  m_loading = true;
  int floated = 0;
  for (int i = 0; i < Count(); ++i) {
    Bar& bar = *m_bars[size_t(i)];
    if (i == kInsert || i == kControl) continue;
    // Cleared before Place, so that a bar without a window is only noted and not made.
    bar.shown = false;
    // Counts just the ten floated bars: Grouping gets offset 0, Export and Common Commands both
    // 30, Library 60, and Hidden, the tenth, 270.
    Place(bar, ESide::kFloating, origin.x + 10, origin.y + kFloatY[std::min(floated++, 9)]);
  }
  // Docked at the top beside the standard toolbar, Control left of Insert.
  for (int i : {kControl, kInsert}) {
    m_bars[size_t(i)]->shown = true;
    Place(*m_bars[size_t(i)], ESide::kTop, 0, 0);
  }
  m_loading = loading;
  Relayout();
}

std::vector<CFrameToolbars::SPlace> CFrameToolbars::GetPlaces() const {
  std::vector<SPlace> places;
  for (const auto& bar : m_bars) {
    SPlace place;
    place.side = bar->side;
    place.shown = bar->shown;
    place.x = bar->x;
    place.y = bar->y;
    // The test for kFloating comes first because its value, 4, lies past the end of m_sides.
    if (bar->side != ESide::kFloating && bar->window && m_sides[int(bar->side)]) {
      int n = 0;
      // Hidden bars have sizer items too and are counted, so a bar shown again later returns to
      // its old position. A floating bar keeps order 0.
      for (const wxSizerItem* item : m_sides[int(bar->side)]->GetSizer()->GetChildren()) {
        if (item->GetWindow() == bar->window) place.order = n;
        ++n;
      }
    }
    places.push_back(place);
  }
  return places;
}

// Works in two passes because docking appends to a side: the docked bars must come in ascending
// order, while floating ones need none.
void CFrameToolbars::SetPlaces(const std::vector<SPlace>& places, bool remember) {
  const bool loading = m_loading;
  m_loading = true;
  // Docked bars are placed side by side in their order, then the floating.
  std::vector<int> docked;
  for (int i = 0; i < Count() && i < int(places.size()); ++i)
    if (places[size_t(i)].side != ESide::kFloating) docked.push_back(i);
  // Stable, so bars with equal orders stay in the order of the table. Orders of different sides
  // are sorted together, which does no harm as each side sees only its own.
  std::stable_sort(docked.begin(), docked.end(),
                   [&](int a, int b) { return places[size_t(a)].order < places[size_t(b)].order; });
  for (int i : docked) {
    Bar& bar = *m_bars[size_t(i)];
    // A stored layout cannot bring up the Hidden bar.
    bar.shown = places[size_t(i)].shown && i != kHidden;
    Place(bar, places[size_t(i)].side, 0, 0);
  }
  for (int i = 0; i < Count() && i < int(places.size()); ++i) {
    const SPlace& place = places[size_t(i)];
    if (place.side != ESide::kFloating) continue;
    Bar& bar = *m_bars[size_t(i)];
    bar.shown = place.shown && i != kHidden;
    Place(bar, ESide::kFloating, place.x, place.y);
  }
  m_loading = loading;
  // Stays in force after this call: once false, later Show, Dock and Float calls are not saved
  // either, until SetPlaces runs again with true. It is set before Relayout, which reads it.
  m_remember = remember;
  Relayout();
}

// Writes five values per bar, named by its resource id and not its index, as in 9085Side. A list
// longer than the table is cut to it.
void CFrameToolbars::SavePlaces(const std::vector<SPlace>& places, ProfileStore& store, const CString& key) {
  const std::vector<SBarDef>& defs = Definitions();
  for (size_t i = 0; i < places.size() && i < defs.size(); ++i) {
    const CString name = CString::FromUInt(defs[i].resourceId);
    store.SetDword(key, name + u"Side", DWORD(places[i].side));
    store.SetDword(key, name + u"Shown", places[i].shown ? 1 : 0);
    store.SetDword(key, name + u"X", DWORD(places[i].x));
    store.SetDword(key, name + u"Y", DWORD(places[i].y));
    store.SetDword(key, name + u"Order", DWORD(places[i].order));
  }
}

// Fills a separate list and moves it into places only when at least one bar was found, so a failed
// load leaves the caller's list as it was.
bool CFrameToolbars::LoadPlaces(const ProfileStore& store, const CString& key, std::vector<SPlace>& places) {
  const std::vector<SBarDef>& defs = Definitions();
  std::vector<SPlace> read(defs.size());
  bool any = false;
  for (size_t i = 0; i < defs.size(); ++i) {
    const CString name = CString::FromUInt(defs[i].resourceId);
    DWORD side = 0, shown = 0, x = 0, y = 0, order = 0;
    if (!store.GetDword(key, name + u"Side", side)) {
      // A bar the layout does not know (a file from before it) stays hidden
      // and floating.
      continue;
    }
    any = true;
    SPlace& place = read[i];
    // A side above 4 is no ESide value and counts as floating.
    place.side = side <= DWORD(ESide::kFloating) ? ESide(side) : ESide::kFloating;
    place.shown = store.GetDword(key, name + u"Shown", shown) && shown != 0 && int(i) != kHidden;
    // Positions are stored as the DWORD of a signed value: a bar may float
    // left of or above the first screen.
    if (store.GetDword(key, name + u"X", x)) place.x = int(int32_t(x));
    if (store.GetDword(key, name + u"Y", y)) place.y = int(int32_t(y));
    // The limit is applied before the cast: 4294967295 becomes 1000 and sorts late, where a plain
    // cast would usually give -1 and sort first.
    if (store.GetDword(key, name + u"Order", order)) place.order = int(std::min<DWORD>(order, 1000));
  }
  if (!any) return false;
  places = std::move(read);
  return true;
}

// Keeps the same five values as SavePlaces, but in the program's own settings.
void CFrameToolbars::SaveState() const {
  const std::vector<SPlace> places = GetPlaces();
  for (size_t i = 0; i < m_bars.size() && i < places.size(); ++i) {
    const CString key = CString::FromUInt(m_bars[i]->def->resourceId);
    WriteProfileInt(kToolbarSection, key + u"Side", int(places[i].side));
    WriteProfileInt(kToolbarSection, key + u"Shown", places[i].shown ? 1 : 0);
    WriteProfileInt(kToolbarSection, key + u"X", places[i].x);
    WriteProfileInt(kToolbarSection, key + u"Y", places[i].y);
    WriteProfileInt(kToolbarSection, key + u"Order", places[i].order);
  }
}

bool CFrameToolbars::LoadState() {
  // The first bar's side stands for the whole set: if it is absent the default -1 comes back, and
  // Create uses the default places.
  if (GetProfileInt(kToolbarSection, CString::FromUInt(Definitions().front().resourceId) + u"Side", -1) < 0) return false;
  std::vector<SPlace> places(m_bars.size());
  for (size_t i = 0; i < m_bars.size(); ++i) {
    const CString key = CString::FromUInt(m_bars[i]->def->resourceId);
    SPlace& place = places[i];
    // Clamped to the range of ESide, since the value indexes m_sides later: 7 becomes 4, floating,
    // and -2 becomes 0, the top.
    place.side = ESide(std::clamp(GetProfileInt(kToolbarSection, key + u"Side", int(ESide::kFloating)), 0, 4));
    place.shown = GetProfileInt(kToolbarSection, key + u"Shown", 0) != 0;
    place.x = GetProfileInt(kToolbarSection, key + u"X", 10);
    place.y = GetProfileInt(kToolbarSection, key + u"Y", 0);
    // Settings from before the order was kept: Control before Insert, as
    // the default has them.
    const int fallback = int(i) == kControl ? -1 : int(i);
    place.order = GetProfileInt(kToolbarSection, key + u"Order", fallback);
  }
  // Create still has m_loading set here, so what was just read is not written back at once.
  SetPlaces(places);
  return true;
}

// Docking and floating destroy the toolbar whose mouse event is being handled, so they are put off
// with CallAfter. Toggle can run at once, as this bar already has its window and is only hidden.
void CFrameToolbars::OnContextMenu(int index) {
  wxMenu menu;
  menu.AppendRadioItem(kBarMenuTop, "Dock &Top")->Check(GetSide(index) == ESide::kTop);
  menu.AppendRadioItem(kBarMenuLeft, "Dock &Left")->Check(GetSide(index) == ESide::kLeft);
  menu.AppendRadioItem(kBarMenuRight, "Dock &Right")->Check(GetSide(index) == ESide::kRight);
  menu.AppendRadioItem(kBarMenuBottom, "Dock &Bottom")->Check(GetSide(index) == ESide::kBottom);
  menu.AppendRadioItem(kBarMenuFloat, "&Float")->Check(GetSide(index) == ESide::kFloating);
  menu.AppendSeparator();
  // A bar's item id is 100 plus its index, so Control is 101 and the choice maps back by
  // subtraction. The Hidden bar is not offered.
  for (int i = 0; i < Count(); ++i)
    if (i != kHidden) menu.AppendCheckItem(kBarMenuBarFirst + i, ToWx(CString(Definitions()[size_t(i)].name)))->Check(IsShown(i));
  wxToolBar* bar = GetBar(index);
  if (!bar) return;
  ApplyContextMenuTexts(menu, context_menu_id::kToolbars);
  // A menu closed without a choice gives wxID_NONE, a negative value that meets none of the tests
  // below.
  const int chosen = bar->GetPopupMenuSelectionFromUser(menu);
  // The bar may be made again below: nothing of it is used after this.
  if (chosen >= kBarMenuBarFirst) Toggle(chosen - kBarMenuBarFirst);
  else if (chosen == kBarMenuFloat) {
    // Read now, because by the time the call runs the window may have been replaced.
    const wxPoint at = bar->GetScreenPosition();
    m_frame->CallAfter([this, index, at] { Float(index, at.x, at.y + 20); });
  } else if (chosen >= kBarMenuTop && chosen <= kBarMenuBottom) {
    // The side items 1 to 4 follow the order of ESide, so Left, 2, becomes 1, kLeft.
    const ESide side = ESide(chosen - kBarMenuTop);
    m_frame->CallAfter([this, index, side] { Dock(index, side); });
  }
}
