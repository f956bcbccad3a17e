/*
 * Provides the script text control: it colours and folds its text, searches and replaces in it,
 * and offers the editing menu. Colouring runs line by line in ColourFrom, which also sets the fold
 * levels the outlining methods read, so those first have the rest of the text coloured. The
 * settings are shared: saving them leads to ApplySettingsToAll, which walks a registry filled by
 * the constructor and emptied by the destructor. The control works in UTF-8 byte positions while
 * caret offsets and action ranges count UTF-16 units, so OffsetToPosition and PositionToOffset
 * convert between them. In guided mode, clipboard commands and statement keys go to the owner's
 * callback instead of the control.
 */
#include "action_editor/script_editor.h"

#include "controls/mouse_anchor.h"

#include <algorithm>
#include <chrono>
#include <cwctype>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <wx/menu.h>
#include <wx/settings.h>

#include "action_editor/keyword_dialog.h"
#include "action_editor/script_field_menu.h"
#include "action_editor/script_templates.h"
#include "platform/profile.h"
#include "platform/status_report.h"
#include "script/frontend/script_colouring.h"
#include "script/frontend/script_edit_settings.h"
#include "script/frontend/script_format.h"
#include "shell/framework/context_menu.h"
#include "shell/framework/script_edit.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/context_menu_ids.h"
#include "shell/framework/menu_texts.h"

namespace {

// A marker number is also a bit in a line's marker mask: marker 2 is tested as 1 << 2, which is 4.
constexpr int kErrorMarker = 1;
// The arrow in the sidebar beside the caret's line.
constexpr int kCurrentLineMarker = 2;
// The range of a "Selected Script" search: its background and its text.
constexpr int kFindRangeBack = 8;
constexpr int kFindRangeText = 9;
// SetAssistantRange and SetInactiveActionRange both draw with this indicator, so a call to one
// replaces what the other drew.
constexpr int kAssistantRange = 10;
// The selected-action highlight: its background and its text.
constexpr int kSelectedActionBack = 11;
constexpr int kSelectedActionText = 12;
wxColour Colour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

constexpr int kSidebarMargin = 1;
constexpr int kSidebarWidth = 14;
constexpr int kOutlineMargin = 2;
constexpr int kOutlineWidth = 20;

// What a collapsed block shows after its first line.
constexpr char kCollapsedBraces[] = "...";
constexpr char kCollapsedComment[] = "/**/";

constexpr char16_t kSettingsSection[] = u"ScriptPanel";

// The editors that exist, so that saved settings reach each of them.
std::set<CScriptEditorCtrl*>& Editors() {
  // Created at the first call, so the set exists before the first editor enters itself.
  static std::set<CScriptEditorCtrl*> editors;
  return editors;
}

std::function<bool(CScriptEditorCtrl&, CScriptEditorCtrl::EFindKey)>& FindKeyHandler() {
  // One handler serves all editors; it is empty until SetFindKeyHandler is called.
  static std::function<bool(CScriptEditorCtrl&, CScriptEditorCtrl::EFindKey)> handler;
  return handler;
}

}  // namespace

CScriptEditorCtrl::CScriptEditorCtrl(wxWindow* parent, wxWindowID id)
    : wxStyledTextCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN) {
  // With the container lexer the control does no colouring of its own: it raises STYLENEEDED, and
  // OnStyleNeeded answers through ColourFrom.
  SetLexer(wxSTC_LEX_CONTAINER);
  SetCodePage(wxSTC_CP_UTF8);
  SetMarginType(0, wxSTC_MARGIN_NUMBER);
  SetMarginType(kSidebarMargin, wxSTC_MARGIN_COLOUR);
  // The two masks split the markers: the fold signs appear in the outline margin alone, the other
  // markers in the sidebar.
  SetMarginMask(kSidebarMargin, ~wxSTC_MASK_FOLDERS);
  SetMarginType(kOutlineMargin, wxSTC_MARGIN_SYMBOL);
  SetMarginMask(kOutlineMargin, wxSTC_MASK_FOLDERS);
  SetMarginSensitive(kOutlineMargin, true);
  // Lines hidden in a block come back when an edit unmakes the block.
  SetAutomaticFold(wxSTC_AUTOMATICFOLD_SHOW | wxSTC_AUTOMATICFOLD_CHANGE);
  FoldDisplayTextSetStyle(wxSTC_FOLDDISPLAYTEXT_BOXED);
  SetFoldFlags(wxSTC_FOLDFLAG_LINEAFTER_CONTRACTED);
  // Colouring sets each line's state and fold level (a fold level comes
  // as a marker change too): none of them is a change of the text its
  // owner should hear of.
  SetModEventMask(wxSTC_MODEVENTMASKALL &
                  ~(wxSTC_MOD_CHANGEFOLD | wxSTC_MOD_CHANGELINESTATE | wxSTC_MOD_CHANGEMARKER));
  ApplySettings();
  Editors().insert(this);
  // The static is initialised once, so the first editor installs the hook that brings saved
  // settings to the whole registry.
  static const bool hooked = [] {
    SetScriptEditSettingsSaved(&CScriptEditorCtrl::ApplySettingsToAll);
    return true;
  }();
  (void)hooked;
  // The control's built-in menu is off because OnContextMenu shows its own.
  UsePopUp(wxSTC_POPUP_NEVER);
  Bind(wxEVT_STC_STYLENEEDED, &CScriptEditorCtrl::OnStyleNeeded, this);
  Bind(wxEVT_STC_CHARADDED, &CScriptEditorCtrl::OnCharAdded, this);
  Bind(wxEVT_STC_UPDATEUI, &CScriptEditorCtrl::OnUpdateUI, this);
  Bind(wxEVT_CONTEXT_MENU, &CScriptEditorCtrl::OnContextMenu, this);
  Bind(wxEVT_CHAR_HOOK, &CScriptEditorCtrl::OnCharHook, this);
  Bind(wxEVT_LEFT_DOWN, &CScriptEditorCtrl::OnLeftDown, this);
  Bind(wxEVT_LEFT_DCLICK, &CScriptEditorCtrl::OnLeftDoubleClick, this);
  Bind(wxEVT_STC_MARGINCLICK, &CScriptEditorCtrl::OnMarginClick, this);
  Bind(wxEVT_STC_MODIFIED, [this](wxStyledTextEvent& e) {
    // Counts changes of the text and nothing else; Skip lets further handlers see the event too.
    if (e.GetModificationType() & (wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT)) ++m_modifications;
    e.Skip();
  });
  // The middle button's anchor scrolls the script by lines and columns
  // (instead of pasting the primary selection where it was pressed).
  AttachMouseAnchor(
      this, [this](int dx, int dy) { LineScroll(dx, dy); },
      [this](bool& horizontal, bool& vertical) {
        vertical = GetLineCount() > LinesOnScreen();
        // Sideways when scrolled already or a line in view runs past the
        // window (the control's scroll width is a fixed guess).
        horizontal = false;
        if (GetWrapMode() != wxSTC_WRAP_NONE) return;
        horizontal = GetXOffset() > 0;
        // Walks the rows in view and maps each to its document line, because lines hidden in a
        // collapsed block take up no row. It stops at the first line whose end lies right of the
        // window.
        const int first = GetFirstVisibleLine(), width = GetClientSize().x;
        for (int k = 0; k <= LinesOnScreen() && !horizontal; ++k) {
          const int line = DocLineFromVisible(first + k);
          if (line >= GetLineCount()) break;
          horizontal = PointFromPosition(GetLineEndPosition(line)).x > width;
        }
      });
}

CScriptEditorCtrl::~CScriptEditorCtrl() {
  // ApplySettingsToAll calls through these pointers, so an editor must leave the set before it is
  // gone.
  Editors().erase(this);
}

void CScriptEditorCtrl::SetFindKeyHandler(std::function<bool(CScriptEditorCtrl&, EFindKey)> handler) {
  FindKeyHandler() = std::move(handler);
}

void CScriptEditorCtrl::ApplySettingsToAll() {
  for (CScriptEditorCtrl* e : Editors()) e->ApplySettings();
  // The owners after every editor has the settings (an owner may look at
  // another editor than its own). A copy: an owner may close an editor.
  const std::vector<CScriptEditorCtrl*> editors(Editors().begin(), Editors().end());
  // The pointer is looked up again before use: an editor closed by an earlier callback is still in
  // the copy but no longer in the registry.
  for (CScriptEditorCtrl* e : editors)
    if (Editors().count(e) && e->m_settingsChanged) e->m_settingsChanged();
}

void CScriptEditorCtrl::ApplySettings() {
  const ScriptEditSettings& s = GetScriptEditSettings();
  // An indent of 0 or less in the settings would give tabs no width, so 1 is the least.
  const int width = std::max(1, s.indent);
  SetTabWidth(width);
  SetIndent(width);
  SetUseTabs(s.keepTabs);
  // The named font where the machine has it, else its fixed-width font.
  wxFontInfo info(std::clamp(s.fontSize, 4, 96));
  info.Family(wxFONTFAMILY_TELETYPE);
  if (!s.fontName.IsEmpty()) info.FaceName(ToWx(s.fontName));
  wxFont font(info);
  if (!font.IsOk()) font = wxFont(wxFontInfo(std::clamp(s.fontSize, 4, 96)).Family(wxFONTFAMILY_TELETYPE));
  StyleSetFont(wxSTC_STYLE_DEFAULT, font);
  StyleSetForeground(wxSTC_STYLE_DEFAULT, Colour(s.textColour));
  // An inert editor takes the colour of a button face instead of the script background.
  StyleSetBackground(wxSTC_STYLE_DEFAULT,
                     m_inert ? wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE) : Colour(s.backColour));
  // Copies the default style to the other styles. It must come after the default's font and
  // colours are set and before the styles that differ from it, which it would overwrite.
  StyleClearAll();
  // Keywords, built-in names and the user's words share the keyword colour.
  const COLORREF byStyle[kScriptStyleCount] = {s.textColour,    s.keywordColour, s.keywordColour,
                                               s.keywordColour, s.stringColour,  s.numberColour,
                                               s.commentColour, s.operatorColour, s.keywordColour};
  // The table is indexed by style number, so its order must follow the script style numbers that
  // ColourFrom writes.
  for (int i = 0; i < kScriptStyleCount; ++i) StyleSetForeground(i, Colour(byStyle[i]));
  StyleSetItalic(kScriptStyleComment, true);
  SetSelForeground(true, Colour(s.activeSelText));
  SetSelBackground(true, Colour(s.activeSelBack));
  SetCaretForeground(Colour(s.textColour));
  StyleSetForeground(wxSTC_STYLE_LINENUMBER, Colour(s.lineNumberText));
  StyleSetBackground(wxSTC_STYLE_LINENUMBER, Colour(s.lineNumberBack));
  // Wide enough for five digits; a width of 0 hides the margin.
  SetMarginWidth(0, s.lineNumbers && !m_compact ? TextWidth(wxSTC_STYLE_LINENUMBER, "_99999") : 0);
  SetMarginWidth(kSidebarMargin, s.margin && !m_compact ? kSidebarWidth : 0);
  SetMarginBackground(kSidebarMargin, Colour(s.sidebarColour));
  MarkerDefine(kErrorMarker, wxSTC_MARK_BACKGROUND, Colour(s.errorText), Colour(s.errorBack));
  MarkerDefine(kCurrentLineMarker, wxSTC_MARK_ARROW, Colour(s.currentLineMarker), Colour(s.currentLineMarker));
  StyleSetForeground(wxSTC_STYLE_BRACELIGHT, Colour(s.bracketText));
  StyleSetBackground(wxSTC_STYLE_BRACELIGHT, Colour(s.bracketBack));
  StyleSetForeground(wxSTC_STYLE_BRACEBAD, Colour(s.errorText));
  IndicatorSetStyle(kFindRangeBack, wxSTC_INDIC_FULLBOX);
  IndicatorSetForeground(kFindRangeBack, Colour(s.findSelBack));
  // The fill is opaque, so it has to be drawn under the text as set below; above it, it would hide
  // the characters.
  IndicatorSetAlpha(kFindRangeBack, 255);
  IndicatorSetOutlineAlpha(kFindRangeBack, 255);
  IndicatorSetUnder(kFindRangeBack, true);
  IndicatorSetStyle(kAssistantRange, wxSTC_INDIC_FULLBOX);
  IndicatorSetForeground(kAssistantRange, Colour(s.assistantBack));
  IndicatorSetAlpha(kAssistantRange, 255);
  IndicatorSetOutlineAlpha(kAssistantRange, 255);
  IndicatorSetUnder(kAssistantRange, true);
  IndicatorSetStyle(kSelectedActionBack, wxSTC_INDIC_FULLBOX);
  IndicatorSetForeground(kSelectedActionBack, Colour(s.inactiveSelBack));
  IndicatorSetAlpha(kSelectedActionBack, 255);
  IndicatorSetOutlineAlpha(kSelectedActionBack, 255);
  IndicatorSetUnder(kSelectedActionBack, true);
  // This kind of indicator changes the text colour alone, which is why a highlight with its own
  // text colour needs a second indicator beside the background one.
  IndicatorSetStyle(kSelectedActionText, wxSTC_INDIC_TEXTFORE);
  IndicatorSetForeground(kSelectedActionText, Colour(s.inactiveSelText));
  IndicatorSetStyle(kFindRangeText, wxSTC_INDIC_TEXTFORE);
  IndicatorSetForeground(kFindRangeText, Colour(s.findSelText));
  // The outline margin: boxed plus and minus signs joined by lines.
  const struct {
    int number, symbol;
  } folders[] = {{wxSTC_MARKNUM_FOLDEROPEN, wxSTC_MARK_BOXMINUS},
                 {wxSTC_MARKNUM_FOLDER, wxSTC_MARK_BOXPLUS},
                 {wxSTC_MARKNUM_FOLDERSUB, wxSTC_MARK_VLINE},
                 {wxSTC_MARKNUM_FOLDERTAIL, wxSTC_MARK_LCORNER},
                 {wxSTC_MARKNUM_FOLDEREND, wxSTC_MARK_BOXPLUSCONNECTED},
                 {wxSTC_MARKNUM_FOLDEROPENMID, wxSTC_MARK_BOXMINUSCONNECTED},
                 {wxSTC_MARKNUM_FOLDERMIDTAIL, wxSTC_MARK_TCORNER}};
  for (const auto& f : folders) MarkerDefine(f.number, f.symbol, Colour(s.outlineBack), Colour(s.outlineColour));
  SetFoldMarginColour(true, Colour(s.outlineBack));
  SetFoldMarginHiColour(true, Colour(s.outlineBack));
  // Compact mode or the outlining setting may have changed, so the outline margin is brought into
  // line here as well.
  ApplyOutlining();
  if (!s.bracketMatching) {
    // With matching switched off, a highlight already on screen has to be taken away here.
    m_braceA = m_braceB = -1;
    BraceHighlight(wxSTC_INVALID_POSITION, wxSTC_INVALID_POSITION);
  }
  // OnStyleNeeded begins at the end of the styled text, so that end goes back to 0 before
  // colouring is asked for. Without it, changed user keywords would leave text that was already
  // coloured as it was.
  StartStyling(0);
  Colourise(0, -1);
}

void CScriptEditorCtrl::UpdateCurrentLineMarker() {
  // Not beside an empty script nobody is typing in.
  const int line = GetLength() == 0 && !HasFocus() ? -1 : LineFromPosition(GetCurrentPos());
  // Leaves the marker alone while the caret stays on its line, as this runs at each update of the
  // view.
  if (line >= 0 && MarkerGet(line) & (1 << kCurrentLineMarker)) return;
  MarkerDeleteAll(kCurrentLineMarker);
  if (line >= 0) MarkerAdd(line, kCurrentLineMarker);
}

int CScriptEditorCtrl::GetCurrentLineMarkerLine() const {
  // Gives the first line from 0 on that carries the arrow, or -1 when none does.
  return const_cast<CScriptEditorCtrl*>(this)->MarkerNext(0, 1 << kCurrentLineMarker);
}

void CScriptEditorCtrl::SetCompact(bool compact) {
  m_compact = compact;
  ApplySettings();
}

void CScriptEditorCtrl::SetScriptText(const CString& text) {
  // (A read-only pane still shows the script it is given.)
  SetReadOnly(false);
  // The control refuses changes while read-only, even from code, so the text is set between
  // lifting that state and restoring it from m_scriptEditable.
  SetText(ToWx(text));
  // Remembered folds are offsets into the old script and mean nothing in the new one.
  m_pendingFolds.clear();
  SetReadOnly(!m_scriptEditable);
  // Undo must not lead back into the script shown before.
  EmptyUndoBuffer();
  SetErrorLine(-1, CString());
}

CString CScriptEditorCtrl::GetScriptText() const { return FromWx(GetText()); }

void CScriptEditorCtrl::SetInert(bool on) {
  // Works in one direction: turning inert on stops editing, while turning it off restores the
  // background and leaves the script locked until SetScriptEditable(true).
  if (on) SetScriptEditable(false);
  if (on == m_inert) return;
  m_inert = on;
  ApplySettings();
}

void CScriptEditorCtrl::SetScriptEditable(bool on) {
  // The control's state is set even when the flag stays the same. Recolouring is needed just when
  // the flag changes, because ColourFrom shows a locked script without colours.
  SetReadOnly(!on);
  if (on == m_scriptEditable) return;
  m_scriptEditable = on;
  StartStyling(0);
  Colourise(0, -1);
}

// Colours whole lines from `startLine` on up to `endPos` and gives them
// their fold levels; the line states carry an open block comment from line
// to line.
void CScriptEditorCtrl::ColourFrom(int startLine, int endPos) {
  const int lastLine = LineFromPosition(endPos);
  // The state at the start of a line is the one stored for the line before, so the lines above
  // startLine must have been coloured already.
  int state = startLine > 0 ? GetLineState(startLine - 1) : kScriptLineNormal;
  // The block depth a line starts at rides in the upper half of the fold
  // level of the line before it.
  int depth = startLine > 0 ? std::max(0, ((GetFoldLevel(startLine - 1) >> 16) & wxSTC_FOLDLEVELNUMBERMASK) -
                                              wxSTC_FOLDLEVELBASE)
                            : 0;
  const std::set<CString>* keywords = &GetScriptEditSettings().userKeywords;
  std::vector<uint8_t> styles;
  std::vector<char> bytes;
  for (int line = startLine; line <= lastLine; ++line) {
    const int start = PositionFromLine(line);
    // Takes in one byte of the line break; the last line has none.
    const int end = GetLineEndPosition(line) + (line < GetLineCount() - 1 ? 1 : 0);
    if (end <= start) {
      SetLineState(line, state);
      // A line without text changes nothing, so both halves hold the same depth. At depth 2 that
      // is 0x402 in the lower half for this line and 0x402 in the upper half for the next one.
      SetFoldLevel(line, (wxSTC_FOLDLEVELBASE + depth) | ((wxSTC_FOLDLEVELBASE + depth) << 16));
      continue;
    }
    // The control counts bytes (UTF-8); the colouring counts characters.
    const wxCharBuffer raw = GetTextRangeRaw(start, end);
    const std::string utf8(raw.data(), size_t(end - start));
    const std::u16string text = CString::FromUtf8(utf8).str();
    styles.assign(text.size(), 0);
    // The fold step needs the comment state on both sides of the line, and the next call
    // overwrites state.
    const int before = state;
    state = ColourScriptText(text.data(), int(text.size()), state, keywords, styles.data());
    const SScriptFoldStep step = ScriptFoldStep(text.data(), styles.data(), int(text.size()), before, state);
    // A closing brace too many would take the depth below zero, so both sums stop at 0.
    const int next = std::max(0, depth + step.change);
    const int low = std::max(0, depth + step.low);
    // "} else {" ends the block above it and starts its own.
    const int level = step.low < 0 && next > low ? low : depth;
    // At depth 1, a step with low -1 and change 0 gives next 1 and low 0: the line gets level 0
    // with the header flag, and the line after it starts at 1. A step with low -1 and change -1
    // gives next 0 and no header, so the line keeps level 1 and stays inside the block it closes.
    SetFoldLevel(line, (wxSTC_FOLDLEVELBASE + level) | (next > level ? wxSTC_FOLDLEVELHEADERFLAG : 0) |
                           ((wxSTC_FOLDLEVELBASE + next) << 16));
    depth = next;
    // A script that may not be edited here shows without colours.
    if (!m_scriptEditable) std::fill(styles.begin(), styles.end(), uint8_t(0));
    // Spread each character's style over its bytes.
    bytes.clear();
    // k counts UTF-16 units and i counts bytes. A two-byte character writes its style twice and
    // moves k by 1; a four-byte one writes it four times and moves k by 2, since it is a surrogate
    // pair in the UTF-16 text.
    size_t k = 0;
    for (size_t i = 0; i < utf8.size() && k < styles.size();) {
      const unsigned char c = static_cast<unsigned char>(utf8[i]);
      const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      for (int j = 0; j < n && i < utf8.size(); ++j, ++i) bytes.push_back(char(styles[k]));
      k += n == 4 ? 2 : 1;
    }
    // Brings the array to the line's byte count, with style 0 for bytes the loop did not reach.
    bytes.resize(utf8.size(), 0);
    StartStyling(start);
    SetStyleBytes(int(bytes.size()), bytes.data());
    // The next line, or a later call that starts below this one, picks the state up from here.
    SetLineState(line, state);
  }
}

void CScriptEditorCtrl::OnStyleNeeded(wxStyledTextEvent& e) {
  // Goes back to the start of the line that holds the styled end, because ColourFrom handles whole
  // lines.
  const int startLine = LineFromPosition(GetEndStyled());
  ColourFrom(startLine, e.GetPosition());
}

// Repeats the indentation of the given line and adds one step when that line ends in "{", trailing
// blanks aside. With a step of 4, a line indented by 4 that ends in "{" gives 8. Without a line
// above the answer is 0.
int CScriptEditorCtrl::NewLineIndent(int line) const {
  const int unit = std::max(1, GetScriptEditSettings().indent);
  if (line < 0) return 0;
  int indent = GetLineIndentation(line);
  wxString text = GetLine(line);
  text.Trim(true);
  if (text.EndsWith("{")) indent += unit;
  return indent;
}

void CScriptEditorCtrl::OnCharAdded(wxStyledTextEvent& e) {
  const int c = e.GetKey();
  const int line = GetCurrentLine();
  if (c == '\n') {
    // The break is already in the text, so the caret stands on the new line and the line just left
    // is line - 1.
    const int indent = NewLineIndent(line - 1);
    SetLineIndentation(line, indent);
    // Puts the caret behind the new indentation, ready for typing.
    GotoPos(GetLineIndentPosition(line));
  } else if (c == '}') {
    // "}" alone on its line takes the indentation of the line of its "{"
    // (strings and comments do not count).
    wxString before = GetLine(line).Left(size_t(std::max(0, GetCurrentPos() - 1 - PositionFromLine(line))));
    if (before.Trim(false).IsEmpty()) {
      // The text handed over stops before the "}" just typed, so the search for its partner begins
      // inside the block that it closes.
      const CString upTo = FromWx(GetTextRange(0, GetCurrentPos() - 1));
      const int indent = script_edit::MatchingBraceIndent(upTo, upTo.GetLength());
      // A negative answer means no open brace was found, and the line keeps its indentation.
      if (indent >= 0) {
        SetLineIndentation(line, indent);
        GotoPos(GetLineEndPosition(line));
      }
    }
  }
}

void CScriptEditorCtrl::OnUpdateUI(wxStyledTextEvent&) {
  const int pos = GetCurrentPos();
  UpdateCurrentLineMarker();
  // The status bar shows where the caret of the script being typed is.
  if (HasFocus()) ReportScriptCaret(GetColumn(pos) + 1, LineFromPosition(pos) + 1, GetOvertype());
  auto isBrace = [this](int p) {
    const int ch = GetCharAt(p);
    return ch == '(' || ch == ')' || ch == '{' || ch == '}' || ch == '[' || ch == ']';
  };
  // A bracket just before the caret wins over one just after it. In "(a)" with the caret at the
  // end, position 3, the ")" at position 2 is taken.
  int at = -1;
  if (!GetScriptEditSettings().bracketMatching) at = -1;
  else if (pos > 0 && isBrace(pos - 1)) at = pos - 1;
  else if (isBrace(pos)) at = pos;
  if (at < 0) {
    m_braceA = m_braceB = -1;
    BraceHighlight(wxSTC_INVALID_POSITION, wxSTC_INVALID_POSITION);
    return;
  }
  // BraceMatch gives -1 when the partner is missing; the bracket is then shown in the error style
  // and m_braceB holds -1.
  const int other = BraceMatch(at);
  m_braceA = at;
  m_braceB = other;
  if (other < 0) BraceBadLight(at);
  else BraceHighlight(at, other);
}

// Moves the error background to a line and keeps its message; -1 clears the marker. A line past
// the end of the script is remembered but not marked.
void CScriptEditorCtrl::SetErrorLine(int line, const CString& message) {
  MarkerDeleteAll(kErrorMarker);
  m_errorLine = line;
  m_errorMessage = message;
  if (line >= 0 && line < GetLineCount()) MarkerAdd(line, kErrorMarker);
}

int CScriptEditorCtrl::SearchFlags(const SScriptFind& find) const {
  int flags = 0;
  if (find.matchCase) flags |= wxSTC_FIND_MATCHCASE;
  if (find.wholeWord) flags |= wxSTC_FIND_WHOLEWORD;
  // With the POSIX flag, plain parentheses form groups that a replacement can refer to.
  if (find.regularExpression) flags |= wxSTC_FIND_REGEXP | wxSTC_FIND_POSIX;
  return flags;
}

void CScriptEditorCtrl::SearchBounds(const SScriptFind& find, int& start, int& end) const {
  start = 0;
  end = GetLength();
  int a = 0, b = 0;
  // The bounds are byte positions. When a range is asked for but none is marked, the whole script
  // is searched.
  if (find.inFindRange && GetFindRange(a, b)) {
    start = a;
    end = b;
  }
}

bool CScriptEditorCtrl::FindNext(const SScriptFind& find) {
  if (find.what.IsEmpty()) return false;
  int lo = 0, hi = 0;
  SearchBounds(find, lo, hi);
  if (find.inFindRange && lo >= hi) return false;
  SetSearchFlags(SearchFlags(find));
  const wxString what = ToWx(find.what);
  // From the selection towards the end of the range in the direction, then
  // once round from the other end.
  int start = -1, end = -1;
  if (find.down) {
    // The clamp makes a selection outside the range harmless: with the selection ending at 50 and
    // a range of 10 to 30, the first search covers nothing and the second starts at 10.
    SetTargetStart(std::clamp(GetSelectionEnd(), lo, hi));
    SetTargetEnd(hi);
    if (SearchInTarget(what) < 0) {
      SetTargetStart(lo);
      SetTargetEnd(hi);
      if (SearchInTarget(what) < 0) return false;
    }
    // A successful search moves the target onto the match, so its ends are read from there.
    start = GetTargetStart();
    end = GetTargetEnd();
  } else {
    // The last match that ends before the selection, else the last of all.
    const std::vector<std::pair<int, int>> all = FindAllMatches(find);
    if (all.empty()) return false;
    const int anchor = std::clamp(GetSelectionStart(), lo, hi);
    // What counts is where a match starts. With matches at 2 and 10 and the selection starting at
    // 10, the one at 2 is taken; from 2 nothing lies earlier, and the search goes round to the one
    // at 10.
    auto it = std::find_if(all.rbegin(), all.rend(), [&](const auto& m) { return m.first < anchor; });
    const auto& match = it != all.rend() ? *it : all.back();
    start = match.first;
    end = match.second;
  }
  // A match inside a collapsed block opens it.
  EnsureVisibleEnforcePolicy(LineFromPosition(end));
  // A match of a regular expression may span lines, so the lines at both ends are opened.
  EnsureVisibleEnforcePolicy(LineFromPosition(start));
  SetSelection(start, end);
  EnsureCaretVisible();
  return true;
}

bool CScriptEditorCtrl::IsMatchSelected(const SScriptFind& find) {
  const int start = GetSelectionStart(), end = GetSelectionEnd();
  if (find.what.IsEmpty() || start == end) return false;
  // Searches inside the selection alone and accepts a match that fills it exactly. On success the
  // target stays on the match, and ReplaceNext replaces that target.
  SetTargetStart(start);
  SetTargetEnd(end);
  SetSearchFlags(SearchFlags(find));
  return SearchInTarget(ToWx(find.what)) == start && GetTargetEnd() == end;
}

bool CScriptEditorCtrl::ReplaceNext(const SScriptFind& find) {
  // When the selection is no match, nothing is replaced and the call just finds the next one. A
  // replacement therefore takes place on a match the user has seen selected.
  if (IsMatchSelected(find)) {
    const int oldLength = GetTargetEnd() - GetTargetStart();
    // The regular expression form fills in group references such as \1; both calls return the
    // length of the text put in.
    const int length = find.regularExpression ? ReplaceTargetRE(ToWx(find.replacement))
                                              : ReplaceTarget(ToWx(find.replacement));
    int lo = 0, hi = 0;
    if (find.inFindRange && GetFindRange(lo, hi)) SetFindRange(lo, hi + length - oldLength);
    // Going up, the next match lies before the replacement.
    if (find.down) SetSelection(GetTargetStart() + length, GetTargetStart() + length);
    else SetSelection(GetTargetStart(), GetTargetStart());
  }
  return FindNext(find);
}

std::vector<std::pair<int, int>> CScriptEditorCtrl::FindAllMatches(const SScriptFind& find) {
  std::vector<std::pair<int, int>> matches;
  if (find.what.IsEmpty()) return matches;
  int lo = 0, hi = 0;
  SearchBounds(find, lo, hi);
  SetSearchFlags(SearchFlags(find));
  const wxString what = ToWx(find.what);
  int from = lo;
  while (from <= hi) {
    // A search leaves the target on its match, so the target is set anew for each round.
    SetTargetStart(from);
    SetTargetEnd(hi);
    if (SearchInTarget(what) < 0) break;
    const int start = GetTargetStart(), end = GetTargetEnd();
    matches.emplace_back(start, end);
    // An empty match steps on by one character so the search ends.
    from = end > start ? end : PositionAfter(end);
    // Ends the loop when a match reaches the end of the range, and for an empty match at the end
    // of the text, which PositionAfter cannot move past.
    if (from == end && end >= hi) break;
  }
  return matches;
}

int CScriptEditorCtrl::ReplaceAll(const SScriptFind& find) {
  if (find.what.IsEmpty()) return 0;
  int lo = 0, hi = 0;
  SearchBounds(find, lo, hi);
  SetSearchFlags(SearchFlags(find));
  const wxString what = ToWx(find.what), with = ToWx(find.replacement);
  int count = 0;
  // Groups the replacements so that a single Undo takes them all back.
  BeginUndoAction();
  int from = lo;
  while (from <= hi) {
    SetTargetStart(from);
    SetTargetEnd(hi);
    if (SearchInTarget(what) < 0) break;
    const int start = GetTargetStart(), oldEnd = GetTargetEnd();
    const int length = find.regularExpression ? ReplaceTargetRE(with) : ReplaceTarget(with);
    ++count;
    // The end of the range moves with the text: with hi at 100, replacing 3 bytes by 5 makes it
    // 102. The search goes on behind the replacement, so changing "a" to "aa" does not find its
    // own result again.
    hi += length - (oldEnd - start);
    // An empty match steps on by one character so the loop ends.
    from = start + length;
    if (oldEnd == start) {
      if (from >= hi) break;
      from = PositionAfter(from);
    }
  }
  EndUndoAction();
  // Marks the range anew with the end tracked through the loop; lo has not moved, as each change
  // lies at or after it.
  if (find.inFindRange && count) SetFindRange(lo, hi);
  return count;
}

void CScriptEditorCtrl::SetFindRange(int start, int end) {
  // Clears both indicators first, so an empty range just removes the marking. Clearing and filling
  // act on the current indicator, which must therefore be chosen before them.
  for (int indicator : {kFindRangeBack, kFindRangeText}) {
    SetIndicatorCurrent(indicator);
    IndicatorClearRange(0, GetLength());
    if (end > start) IndicatorFillRange(start, end - start);
  }
}

namespace {
// The first run of an indicator (a range is one run).
bool IndicatorRun(CScriptEditorCtrl& editor, int indicator, int& start, int& end) {
  const int length = editor.GetLength();
  int at = 0;
  if (editor.IndicatorValueAt(indicator, 0) == 0) {
    // At an unmarked start, the end of the unmarked run is where the marking begins. With a
    // marking of 10 to 30 in a text of 100 this gives 10, and the next call gives 30. An answer of
    // 0 or the full length means there is no marking.
    at = editor.IndicatorEnd(indicator, 0);
    if (at <= 0 || at >= length) return false;
  }
  start = at;
  end = editor.IndicatorEnd(indicator, at);
  if (end <= start) end = length;
  return end > start;
}
}  // namespace

bool CScriptEditorCtrl::GetFindRange(int& start, int& end) const {
  // The range is read back from the indicator and not from stored numbers, so it follows the edits
  // the control has moved it through.
  return IndicatorRun(*const_cast<CScriptEditorCtrl*>(this), kFindRangeBack, start, end);
}

void CScriptEditorCtrl::SetAssistantRange(int start, int end) {
  SetIndicatorCurrent(kAssistantRange);
  IndicatorClearRange(0, GetLength());
  if (end > start) IndicatorFillRange(start, end - start);
}

bool CScriptEditorCtrl::GetAssistantRange(int& start, int& end) const {
  return IndicatorRun(*const_cast<CScriptEditorCtrl*>(this), kAssistantRange, start, end);
}

void CScriptEditorCtrl::EditUserKeywords() {
  ScriptEditSettings& settings = GetScriptEditSettings();
  // The dialog works on its own copy, so leaving it by Cancel keeps the settings as they are.
  CustomScriptKeywordDialog dialog(this, settings.userKeywords);
  if (dialog.ShowModal() != wxID_OK) return;
  settings.userKeywords = dialog.GetKeywords();
  // Saving has every editor colour its words again.
  settings.Save();
}

void CScriptEditorCtrl::InsertTemplate(int index) {
  int count = 0;
  const SScriptTemplate* templates = ScriptTemplates(count);
  // The context menu passes ids it does not know as an index too; this test turns those outside
  // the table away.
  if (index < 0 || index >= count || GetReadOnly()) return;
  int caret = -1;
  const CString text = ScriptTemplateText(CString(templates[index].caption), caret);
  if (text.IsEmpty()) return;
  // The caret place counts from the start of the inserted text, so the start is taken before the
  // replacement and converted back after it. A start of 10 and a caret of 4 give offset 14 in the
  // new text.
  const int at = PositionToOffset(GetSelectionStart());
  ReplaceSelection(ToWx(text));
  if (caret >= 0) GotoPos(OffsetToPosition(at + caret));
  SetFocus();
}

// The editor keeps UTF-8; scripts count UTF-16 units: a character past
// U+FFFF is four bytes here and two units there.
namespace {
// A stray continuation byte counts as one, so the loops that use this move on even in malformed
// text.
int Utf8Length(unsigned char lead) { return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }
}  // namespace

// Walks from the start of the text. For "a", U+1F600, "b", offset 3 is byte 5: one byte and then
// four, which stand for two units. Offset 2, inside the pair, also gives 5; an offset past the end
// gives the length and a negative one gives 0.
int CScriptEditorCtrl::OffsetToPosition(int offset) const {
  const int length = GetLength();
  // The pointer reaches straight into the control's buffer and holds until the text changes, so it
  // is fetched for each call.
  const char* text = const_cast<CScriptEditorCtrl*>(this)->GetCharacterPointer();
  int position = 0, units = 0;
  while (position < length && units < offset) {
    const int bytes = Utf8Length(static_cast<unsigned char>(text[position]));
    units += bytes == 4 ? 2 : 1;
    position = std::min(length, position + bytes);
  }
  return position;
}

// The way back: byte 5 of the same text gives offset 3. A position in the middle of a character
// counts that character whole.
int CScriptEditorCtrl::PositionToOffset(int position) const {
  const int end = std::clamp(position, 0, GetLength());
  const char* text = const_cast<CScriptEditorCtrl*>(this)->GetCharacterPointer();
  int units = 0;
  for (int at = 0; at < end;) {
    const int bytes = Utf8Length(static_cast<unsigned char>(text[at]));
    units += bytes == 4 ? 2 : 1;
    at += bytes;
  }
  return units;
}

void CScriptEditorCtrl::SetCaretOffset(int offset) {
  const int at = OffsetToPosition(offset);
  // Opens a collapsed block around the target line before the caret goes there.
  EnsureVisible(LineFromPosition(at));
  SetSelection(at, at);
  EnsureCaretVisible();
}

void CScriptEditorCtrl::DrawActionRange(int indicatorBack, int indicatorText, const SActionRange& range) {
  // Both stay -1 for an empty range, so the loop below clears the old drawing and fills nothing.
  int from = -1, to = -1;
  if (!range.IsEmpty()) {
    from = OffsetToPosition(range.start);
    to = OffsetToPosition(range.end);
    // Widens to whole lines after the conversion to bytes, so the indentation before a statement
    // is marked with it.
    if (range.wholeStart) from = PositionFromLine(LineFromPosition(from));
    if (range.wholeEnd) to = GetLineEndPosition(LineFromPosition(to));
  }
  for (int indicator : {indicatorBack, indicatorText}) {
    // A text indicator of -1 means that this highlight has a background alone.
    if (indicator < 0) continue;
    SetIndicatorCurrent(indicator);
    IndicatorClearRange(0, GetLength());
    if (to > from && from >= 0) IndicatorFillRange(from, to - from);
  }
}

void CScriptEditorCtrl::SetInactiveActionRange(const SActionRange& range) {
  m_inactive = range;
  DrawActionRange(kAssistantRange, -1, range);
}

void CScriptEditorCtrl::SetSelectedActionRange(const SActionRange& range) {
  // Kept because the clipboard commands and the menu of guided mode ask this range, not the text
  // selection, whether there is something to act on.
  m_selectedAction = range;
  DrawActionRange(kSelectedActionBack, kSelectedActionText, range);
}

void CScriptEditorCtrl::ClearActionRanges() {
  SetInactiveActionRange(SActionRange());
  SetSelectedActionRange(SActionRange());
  m_savedStart = m_savedEnd = -1;
}

// True only when m_guidedKey is set, so code that has asked this may call m_guidedKey directly.
// m_guidedClick is separate and needs its own test.
bool CScriptEditorCtrl::IsGuided() const { return GetScriptEditSettings().simplifiedScripting && m_guidedKey; }

bool CScriptEditorCtrl::ForwardGuidedPaste() {
  if (m_pasteBlocked || !m_guidedKey) return false;
  // The steady clock is not moved by changes of the system time.
  const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
  int doubleClick = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC, this);
  if (doubleClick <= 0) doubleClick = 500;
  // Drops a paste that follows the last one within half the double-click time. With 500 ms and a
  // paste at 1000, one at 1200 is dropped and one at 1300 goes through, since a dropped paste does
  // not renew the time.
  if (m_lastPasteMs >= 0 && now - m_lastPasteMs < doubleClick / 2) return false;
  m_lastPasteMs = now;
  m_guidedKey(kGuidedPaste);
  return true;
}

// Gives 0 for a key that guided mode does not take. The clipboard and delete keys need their exact
// modifiers, so Ctrl+Shift+X is not a cut.
int CScriptEditorCtrl::GuidedCodeOfKey(int key, int modifiers) {
  const bool shift = (modifiers & wxMOD_SHIFT) != 0;
  const int rest = modifiers & ~wxMOD_SHIFT;
  if (modifiers == wxMOD_NONE && key == WXK_DELETE) return kGuidedDelete;
  if (modifiers == wxMOD_SHIFT && key == WXK_INSERT) return kGuidedPaste;
  if (modifiers == wxMOD_CONTROL) {
    if (key == 'X') return kGuidedCut;
    if (key == 'C') return kGuidedCopy;
    if (key == 'V') return kGuidedPaste;
  }
  int code = 0;
  if (rest == wxMOD_NONE && key == WXK_UP) code = kGuidedUp;
  else if (rest == wxMOD_NONE && key == WXK_DOWN) code = kGuidedDown;
  else if (rest == wxMOD_CONTROL && key == WXK_UP) code = kGuidedBlockUp;
  else if (rest == wxMOD_CONTROL && key == WXK_DOWN) code = kGuidedBlockDown;
  // Shift is added to the arrow codes alone, as the other keys have returned by now; without an
  // arrow the code stays 0.
  return code && shift ? code | kGuidedShift : code;
}

// Pairs the backquotes of a line from the left and looks for the pair around the column. In "x
// `ab` y" the marks are at 2 and 5: columns 3 to 5 give start 2 and end 6, with end one past the
// closing mark. Column 2, before the opening mark, gives nothing.
bool FindPlaceholderAt(const CString& line, int column, int& start, int& end) {
  int open = -1;
  for (int i = 0; i < line.GetLength(); ++i) {
    if (line[i] != u'`') continue;
    if (open < 0) {
      open = i;
      continue;
    }
    if (column > open && column <= i) {
      start = open;
      end = i + 1;
      return true;
    }
    // The next mark opens a new pair, so text between two placeholders is not taken for one.
    open = -1;
  }
  return false;
}

bool CScriptEditorCtrl::SelectPlaceholderAtCaret() {
  const int caret = GetCurrentPos();
  const int line = LineFromPosition(caret);
  const int lineStart = PositionFromLine(line);
  const CString text = FromWx(GetLine(line));
  int start = 0, end = 0;
  // The column has to count UTF-16 units like the line text it is compared with; the result is
  // turned back into byte positions through the offset of the line start.
  const int column = PositionToOffset(caret) - PositionToOffset(lineStart);
  if (!FindPlaceholderAt(text, column, start, end)) return false;
  const int from = PositionToOffset(lineStart);
  SetSelection(OffsetToPosition(from + start), OffsetToPosition(from + end));
  return true;
}

void CScriptEditorCtrl::OnLeftDoubleClick(wxMouseEvent& e) {
  if (IsGuided()) return;  // double clicks do nothing there
  // On a placeholder it is selected whole rather than a word of it.
  SetSelection(PositionFromPoint(e.GetPosition()), PositionFromPoint(e.GetPosition()));
  // When there is no placeholder, Skip hands the click to the control, which selects the word as
  // usual.
  if (!SelectPlaceholderAtCaret()) e.Skip();
}

void CScriptEditorCtrl::OnLeftDown(wxMouseEvent& e) {
  if (!IsGuided() || !m_guidedClick) {
    // Skip lets the control place the caret first; the deferred call then looks for a placeholder
    // at that new place. A click with Shift extends the selection and is left alone.
    e.Skip();
    // After the control has put the caret where the click was.
    if (!e.ShiftDown()) CallAfter([this] { SelectPlaceholderAtCaret(); });
    return;
  }
  if (e.ShiftDown()) {
    // The caret stays; the statement selection grows to the click.
    SetFocus();
    const int at = PositionFromPoint(e.GetPosition());
    // The second argument tells the owner how to take the click: 1 extends the statement
    // selection, 0 starts a new one.
    m_guidedClick(PositionToOffset(at), 1);
    return;
  }
  e.Skip();
  CallAfter([this] {
    // Tested again because the callback may have been taken away between the click and this
    // deferred call.
    if (m_guidedClick) m_guidedClick(GetCaretOffset(), 0);
  });
}

// Find and replace keys (and the guided keys), before the frame's own
// accelerators see them.
void CScriptEditorCtrl::OnCharHook(wxKeyEvent& e) {
  const int key = e.GetKeyCode();
  const int modifiers = e.GetModifiers();
  if (IsGuided()) {
    if (const int code = GuidedCodeOfKey(key, modifiers)) {
      // Paste has its own route for the block and the repeat test. The key counts as handled even
      // when the paste is refused, so it does not reach the control and paste there.
      if (code == kGuidedPaste) ForwardGuidedPaste();
      else m_guidedKey(code);
      return;
    }
  }
  // The editor may sit in a floating panel, out of reach of the main
  // window's menu keys: the keys go to its one Find and Replace window.
  if (const auto& handler = FindKeyHandler()) {
    // A handler that answers false leaves the key to Skip below, and with it to the control and
    // the frame.
    if (modifiers == wxMOD_CONTROL && (key == 'F' || key == 'H') && handler(*this, key == 'F' ? kFindKey : kReplaceKey))
      return;
    if (key == WXK_F3 && (modifiers == wxMOD_NONE || modifiers == wxMOD_SHIFT) &&
        handler(*this, modifiers == wxMOD_SHIFT ? kFindPreviousKey : kFindNextKey))
      return;
  }
  e.Skip();
}

// ---- outlining ----

bool CScriptEditorCtrl::IsOutliningShown() { return GetScriptEditSettings().outlining; }

void CScriptEditorCtrl::ShowOutlining(bool on) {
  ScriptEditSettings& settings = GetScriptEditSettings();
  if (settings.outlining == on) return;
  settings.outlining = on;
  // Writes this one value and updates the outline margins, without a full save that would restyle
  // each editor.
  WriteProfileInt(kSettingsSection, u"OutL", on ? 1 : 0);
  for (CScriptEditorCtrl* e : Editors()) e->ApplyOutlining();
}

void CScriptEditorCtrl::ApplyOutlining() {
  const bool on = IsOutliningShown() && !m_compact;
  // The margin's width tells the present state. A call without a change ends here, so
  // ApplySettings can call this each time without overwriting the remembered folds.
  if (on == (GetMarginWidth(kOutlineMargin) > 0)) return;
  if (!on) {
    // What was folded comes back when the margin shows again.
    m_pendingFolds = GetCollapsedBlocks();
    // Blocks must be open before the margin goes, or their hidden lines would have no sign left to
    // open them with.
    FoldAll(wxSTC_FOLDACTION_EXPAND);
    SetMarginWidth(kOutlineMargin, 0);
    return;
  }
  SetMarginWidth(kOutlineMargin, kOutlineWidth);
  std::vector<SFoldBlock> pending;
  // RestoreFolding clears m_pendingFolds before it reads its argument, so it must be given a
  // separate list.
  pending.swap(m_pendingFolds);
  RestoreFolding(pending);
}

void CScriptEditorCtrl::EnsureFoldLevels() {
  // Fold levels are set along with the colours, and the control asks for those as text comes into
  // view. Code that reads levels further down has to have the rest coloured first.
  if (GetEndStyled() < GetLength()) Colourise(GetEndStyled(), -1);
}

std::vector<std::pair<int, CScriptEditorCtrl::SFoldBlock>> CScriptEditorCtrl::Blocks() {
  EnsureFoldLevels();
  std::vector<std::pair<int, SFoldBlock>> blocks;
  const int lines = GetLineCount();
  // Offsets counted on from line to line (counting from the start each
  // time would be slow in long scripts).
  int offset = 0, position = 0;
  auto offsetOf = [&](int at) {
    // Counts on from the last position, so it must be asked for positions in rising order.
    offset += CountCharacters(position, at);
    position = at;
    return offset;
  };
  for (int line = 0; line < lines; ++line) {
    if (!(GetFoldLevel(line) & wxSTC_FOLDLEVELHEADERFLAG)) continue;
    const int last = GetLastChild(line, -1);
    // A header with no lines below it at a deeper level has nothing to hide and is no block.
    if (last <= line) continue;
    SFoldBlock block;
    block.start = offsetOf(PositionFromLine(line));
    // The end lies further on than the next block's start: count it apart.
    const int keepOffset = offset, keepPosition = position;
    block.end = offsetOf(GetLineEndPosition(last));
    // Goes back to the block's own start, because a nested block may begin before this end. With
    // an outer block of 0 to 100 and an inner one starting at 20, the count for the inner one goes
    // on from 0.
    offset = keepOffset, position = keepPosition;
    block.collapsed = !GetFoldExpanded(line);
    blocks.emplace_back(line, block);
  }
  return blocks;
}

std::vector<CScriptEditorCtrl::SFoldBlock> CScriptEditorCtrl::GetFoldingState() {
  std::vector<SFoldBlock> out;
  for (const auto& [line, block] : Blocks()) out.push_back(block);
  return out;
}

std::vector<CScriptEditorCtrl::SFoldBlock> CScriptEditorCtrl::GetCollapsedBlocks() {
  std::vector<SFoldBlock> out;
  for (const auto& [line, block] : Blocks())
    if (block.collapsed) out.push_back(block);
  return out;
}

void CScriptEditorCtrl::SetBlockCollapsed(int line, bool collapsed) {
  // Returns when the block already is as wanted. The test is needed because the call at the end
  // toggles and would otherwise open a collapsed block.
  if (GetFoldExpanded(line) != collapsed) return;
  if (!collapsed) {
    FoldLine(line, wxSTC_FOLDACTION_EXPAND);
    return;
  }
  // A block comment that opens on the line shows as "/**/", braces as "...".
  const bool comment =
      GetLineState(line) == kScriptLineInComment && (line == 0 || GetLineState(line - 1) != kScriptLineInComment);
  // The line opens a comment when it ends inside one and the line before did not.
  ToggleFoldShowText(line, comment ? kCollapsedComment : kCollapsedBraces);
}

void CScriptEditorCtrl::KeepCaretVisible() {
  // A caret inside a block that was just collapsed moves up through the enclosing headers to the
  // first visible line, and to the start of that line.
  int line = GetCurrentLine();
  if (GetLineVisible(line)) return;
  while (line > 0 && !GetLineVisible(line)) line = GetFoldParent(line) >= 0 ? GetFoldParent(line) : line - 1;
  GotoPos(PositionFromLine(line));
}

void CScriptEditorCtrl::RestoreFolding(const std::vector<SFoldBlock>& collapsed) {
  if (!IsOutliningShown() || m_compact) {
    // Without the outline margin the folds wait here until ApplyOutlining shows it again.
    m_pendingFolds = collapsed;
    return;
  }
  m_pendingFolds.clear();
  // Blocks are recognised by their exact start and end offsets, so one whose extent has changed is
  // not found and ends up open.
  std::set<std::pair<int, int>> wanted;
  for (const SFoldBlock& b : collapsed)
    if (b.collapsed) wanted.insert({b.start, b.end});
  // Blocks() returns a list of its own, so folding during the loop does not disturb it. Blocks
  // outside the wanted set are opened, not just left alone.
  for (const auto& [line, block] : Blocks()) {
    const bool want = wanted.count({block.start, block.end}) != 0;
    if (want != block.collapsed) SetBlockCollapsed(line, want);
  }
  KeepCaretVisible();
}

void CScriptEditorCtrl::CollapseAll() {
  for (const auto& [line, block] : Blocks())
    if (!block.collapsed) SetBlockCollapsed(line, true);
  KeepCaretVisible();
}

void CScriptEditorCtrl::ExpandAll() {
  // Opening blocks hides no line, so the caret needs no care here.
  for (const auto& [line, block] : Blocks())
    if (block.collapsed) SetBlockCollapsed(line, false);
}

bool CScriptEditorCtrl::ToggleBlock(int line) {
  if (line < 0 || line >= GetLineCount()) return false;
  EnsureFoldLevels();
  if (!(GetFoldLevel(line) & wxSTC_FOLDLEVELHEADERFLAG) || GetLastChild(line, -1) <= line) return false;
  // The present expanded state is passed as the wanted collapsed state, which is what makes this a
  // toggle.
  SetBlockCollapsed(line, GetFoldExpanded(line));
  KeepCaretVisible();
  return true;
}

bool CScriptEditorCtrl::HasExpandedBlock() {
  for (const auto& [line, block] : Blocks())
    if (!block.collapsed) return true;
  return false;
}

bool CScriptEditorCtrl::HasCollapsedBlock() {
  for (const auto& [line, block] : Blocks())
    if (block.collapsed) return true;
  return false;
}

void CScriptEditorCtrl::NotifyFoldChanged() {
  // Called after a margin click and after the menu's collapse and expand. RestoreFolding does not
  // call it, so an owner that restores folds does not hear of its own change.
  if (m_foldChanged) m_foldChanged();
}

void CScriptEditorCtrl::OnMarginClick(wxStyledTextEvent& e) {
  if (e.GetMargin() != kOutlineMargin) {
    e.Skip();
    return;
  }
  if (ToggleBlock(LineFromPosition(e.GetPosition()))) NotifyFoldChanged();
}

CString CScriptEditorCtrl::KeywordCandidate() {
  if (GetSelectionStart() != GetSelectionEnd()) {
    // A selection counts as a word when it holds letters and digits alone; a single space or sign
    // makes the answer empty.
    const CString selected = FromWx(GetSelectedText());
    for (int i = 0; i < selected.GetLength(); ++i)
      if (!std::iswalnum(wint_t(selected[i]))) return CString();
    return selected;
  }
  const int caret = GetCurrentPos();
  // With no word at the caret both ends fall together and the answer is empty.
  return FromWx(GetTextRange(WordStartPosition(caret, true), WordEndPosition(caret, true)));
}

bool CScriptEditorCtrl::IsClipboardCommandOn(int id) {
  const bool coloured = m_scriptEditable;
  // Editable needs both the owner's permission and a control that is not read-only at the moment.
  const bool editable = m_scriptEditable && !GetReadOnly();
  if (IsGuided()) {
    // Whole statements: what the statement selection holds.
    const bool actions = !m_selectedAction.IsEmpty() && m_selectedAction.end > m_selectedAction.start;
    switch (id) {
      case kMenuCut: return actions && editable;
      case kMenuCopy: return actions;
      // CanPaste is not asked in guided mode, because the owner carries out the paste.
      case kMenuPaste: return editable && !m_pasteBlocked;
      default: return false;
    }
  }
  const bool selection = GetSelectionStart() != GetSelectionEnd();
  switch (id) {
    case kMenuCut: return coloured && selection && editable;
    // Copying changes nothing, so it works in a locked script too.
    case kMenuCopy: return selection;
    case kMenuPaste: return coloured && editable && !m_pasteBlocked && CanPaste();
    default: return false;
  }
}

wxMenu* CScriptEditorCtrl::BuildContextMenu() {
  const bool simplified = IsGuided();
  const bool coloured = m_scriptEditable;
  const bool editable = m_scriptEditable && !GetReadOnly();
  // The caller owns the returned menu; OnContextMenu keeps it in a unique_ptr.
  auto* menu = new wxMenu;
  auto add = [&](int id, const char* label, bool enabled = true) { menu->Append(id, label)->Enable(enabled); };
  auto check = [&](int id, const char* label, bool checked) { menu->AppendCheckItem(id, label)->Check(checked); };
  const ScriptEditSettings& settings = GetScriptEditSettings();
  const bool selection = GetSelectionStart() != GetSelectionEnd();
  const int length = GetLength();
  if (simplified || coloured) {
    add(kMenuUndo, "&Undo", CanUndo());
    add(kMenuRedo, "&Redo", CanRedo());
    menu->AppendSeparator();
  }
  if (simplified) {
    // Whole statements: what the statement selection holds.
    const bool actions = !m_selectedAction.IsEmpty() && m_selectedAction.end > m_selectedAction.start;
    add(kMenuCut, "Cu&t", IsClipboardCommandOn(kMenuCut));
    add(kMenuCopy, "&Copy", IsClipboardCommandOn(kMenuCopy));
    add(kMenuPaste, "&Paste", IsClipboardCommandOn(kMenuPaste));
    add(kMenuDelete, "&Delete", actions && editable);
    menu->AppendSeparator();
    if (!m_compact) {
      check(kMenuLineNumbers, "Show Line Numbers", settings.lineNumbers);
      // Offered greyed, so (as every item that cannot act here) left out.
      add(kMenuShowMargin, "Show Margin", false);
    }
    // Only what can act now is offered.
    std::vector<wxMenuItem*> idle;
    // The items are collected first and destroyed afterwards, since destroying one changes the
    // list this loop walks.
    for (wxMenuItem* item : menu->GetMenuItems())
      if (!item->IsSeparator() && !item->IsEnabled()) idle.push_back(item);
    for (wxMenuItem* item : idle) menu->Destroy(item);
    TidyMenuSeparators(menu);
    return menu;
  }
  if (coloured) {
    if (selection) add(kMenuCut, "Cu&t", IsClipboardCommandOn(kMenuCut));
  }
  if (selection) add(kMenuCopy, "&Copy", IsClipboardCommandOn(kMenuCopy));
  if (coloured) {
    add(kMenuPaste, "&Paste", IsClipboardCommandOn(kMenuPaste));
    if (selection) add(kMenuDelete, "&Delete", editable);
    menu->AppendSeparator();
  }
  // Left out for an empty script and when the whole text is selected already.
  if (length > 0 && !(GetSelectionStart() == 0 && GetSelectionEnd() == length)) add(kMenuSelectAll, "Select &All");
  if (coloured && selection) add(kMenuDeselectAll, "Deselect All");
  menu->AppendSeparator();
  const CString word = KeywordCandidate();
  // At most one of the next two items is enabled: the word is either in the user's keywords or
  // not. Without a word both are grey.
  add(kMenuAddKeyword, "Add To Custom Keywords", !word.IsEmpty() && !settings.IsUserKeyword(word));
  add(kMenuRemoveKeyword, "Remove From Custom Keywords", !word.IsEmpty() && settings.IsUserKeyword(word));
  menu->AppendSeparator();
  if (coloured) {
    // The template popups.
    AppendSnippetPopups(*menu, [](int i) { return int(kMenuTemplateBase) + i; }, false);
    menu->AppendSeparator();
  }
  if (!m_compact) {
    check(kMenuShowOutlining, "Show Outlining", IsOutliningShown());
    if (IsOutliningShown()) {
      // Each of the two is enabled while there is still a block it would change.
      add(kMenuCollapseAll, "Collapse All", HasExpandedBlock());
      add(kMenuExpandAll, "Expand All", HasCollapsedBlock());
    }
    check(kMenuLineNumbers, "Show Line Numbers", settings.lineNumbers);
  }
  if (coloured) add(kMenuReformat, "Reformat Text", editable);
  menu->AppendSeparator();
  if (m_openSettings && !m_compact) add(kMenuSettings, "Settings...");
  TidyMenuSeparators(menu);
  return menu;
}

void CScriptEditorCtrl::RunContextCommand(int id) {
  const bool simplified = IsGuided();
  ScriptEditSettings& settings = GetScriptEditSettings();
  switch (id) {
    case kMenuUndo:
      Undo();
      break;
    case kMenuRedo:
      Redo();
      break;
    case kMenuCut:
      if (simplified)
        m_guidedKey(kGuidedCut);
      else
        Cut();
      break;
    case kMenuCopy:
      if (simplified)
        m_guidedKey(kGuidedCopy);
      else
        Copy();
      break;
    case kMenuPaste:
      if (simplified)
        ForwardGuidedPaste();
      else if (!m_pasteBlocked)
        Paste();
      break;
    case kMenuDelete:
      if (simplified)
        m_guidedKey(kGuidedDelete);
      else
        Clear();
      break;
    case kMenuSelectAll:
      SelectAll();
      break;
    case kMenuDeselectAll:
      SetEmptySelection(GetCurrentPos());
      break;
    case kMenuAddKeyword:
    case kMenuRemoveKeyword: {
      // Worked out again from the selection or caret, by the same rule that enabled the menu item.
      const CString word = KeywordCandidate();
      if (word.IsEmpty()) break;
      if (id == kMenuAddKeyword)
        settings.userKeywords.insert(word);
      else
        settings.userKeywords.erase(word);
      // Saving has every editor colour its words again.
      settings.Save();
      break;
    }
    case kMenuLineNumbers:
      settings.lineNumbers = !settings.lineNumbers;
      // Saving runs the hook set in the constructor, so the change reaches the other editors as
      // well as this one.
      settings.Save();
      break;
    case kMenuShowMargin:
      settings.margin = !settings.margin;
      settings.Save();
      break;
    case kMenuReformat: {
      if (GetReadOnly()) break;
      CString text = GetScriptText();
      int caret = GetCaretOffset();
      // Ends before the undo step begins when the formatter gives up or the text comes out the
      // same.
      if (!ReformatScriptText(text, true, &caret) || text == GetScriptText()) break;
      // One undo step; the change reaches the owner as typing does.
      BeginUndoAction();
      SetTargetStart(0);
      SetTargetEnd(GetLength());
      ReplaceTarget(ToWx(text));
      EndUndoAction();
      // The caret went to the formatter by address and is an offset into the new text, so it is
      // converted after the replacement.
      GotoPos(OffsetToPosition(caret));
      break;
    }
    case kMenuSettings:
      if (m_openSettings) m_openSettings();
      break;
    case kMenuShowOutlining:
      ShowOutlining(!IsOutliningShown());
      break;
    case kMenuCollapseAll:
    case kMenuExpandAll:
      if (!IsOutliningShown()) break;
      // Both are followed by one notice to the owner, not one for each block.
      if (id == kMenuCollapseAll) CollapseAll();
      else ExpandAll();
      NotifyFoldChanged();
      break;
    default:
      // Template items are numbered from the base id, so the difference is the index in the
      // template table.
      InsertTemplate(id - kMenuTemplateBase);
  }
}

void CScriptEditorCtrl::OnContextMenu(wxContextMenuEvent& e) {
  std::unique_ptr<wxMenu> menu(BuildContextMenu());
  if (!menu->GetMenuItemCount()) return;
  ApplyContextMenuTexts(*menu, context_menu_id::kScriptEditor);
  wxPoint at = e.GetPosition();
  // A menu asked for from the keyboard comes without a mouse position and opens at the caret.
  if (at == wxDefaultPosition) at = ClientToScreen(PointFromPosition(GetCurrentPos()));
  // An answer of 0 means that nothing was chosen, and no command runs.
  if (const UINT chosen = XContextMenuManager::ShowOwnMenu(menu.get(), at.x, at.y, this))
    RunContextCommand(int(chosen));
}
