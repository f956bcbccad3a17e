// The items of the property lists that show the parameters of author
// components: one CProp per parameter definition, with a typed value
// (integers with ranges, numbers, text, multi-line text, booleans, colours,
// option lists whose stored values differ from the captions shown, lists of
// files, single files, folders, web addresses), its caption and
// description, and the follow action of links and macro paths. CPropGrid
// shows a list of them in a wxPropertyGrid and reports every change the
// user makes (wxEVT_PROP_CHANGED, with the item's index).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/panel.h>

#include "components/values/qj_value.h"
#include "platform/cstring.h"
#include "platform/types.h"

class wxPropertyGrid;
class wxPGProperty;
class wxPropertyGridEvent;

wxDECLARE_EVENT(wxEVT_PROP_CHANGED, wxCommandEvent);
// A value the list's owner edits itself (value type 7) was clicked: int =
// the item's index; GetValueOrigin says where its value column starts.
wxDECLARE_EVENT(wxEVT_PROP_OWNER_EDIT, wxCommandEvent);
// A followable row (a web address, a macro path) was clicked: int = the
// item's index.
wxDECLARE_EVENT(wxEVT_PROP_FOLLOW, wxCommandEvent);
// The user collapsed or expanded a group: int = the item's index, extra
// long = 1 when it is collapsed now.
wxDECLARE_EVENT(wxEVT_PROP_GROUP_TOGGLED, wxCommandEvent);

// What a component says about one parameter.
struct PropDefinition {
  CString name, caption, description;
  int valueType = -1;
  int editorStyle = -1;
  CString optionValues, optionCaptions, further;
  BYTE flag = 0;
  CQJValue value;
  long userData = 0;
  // A group heading shown collapsed.
  bool collapsed = false;
  // Valid when named and both the value type and the editor style are set.
  bool IsValid() const { return !name.IsEmpty() && valueType != -1 && editorStyle != -1; }
};

// One entry of a list of files: its caption, path and comment.
struct SFileListEntry {
  CString caption, name, comment;
};

// The ";"-separated parts; one element without ";", none for an empty text.
std::vector<CString> SplitSemicolonList(const CString& text);
// Lowest, highest and step from "lowest;highest;step"; missing parts keep
// the full integer range and step 1; a reversed range is swapped, an empty
// one widened by one.
void ParseRange(const CString& text, int& lowest, int& highest, int& step);
// "[{caption:"..",name:"..",comment:".."},...]" with the texts as script
// string literals; names relative to the reference file's folder when one
// is given. Empty for no entries.
CString FormatCaptionList(const std::vector<SFileListEntry>& entries, const CString& referenceFile = CString());
// A text as a script string literal, in double quotes with escapes.
CString ScriptStringLiteral(const CString& text);
// A real number's text without trailing zeros after the point ("1.2500"
// gives "1.25", "3.000" gives "3").
CString TrimRealText(const CString& text);

// The folders a macro path may name.
struct PropFolders {
  CString templates, userTemplates, components, userComponents, effects, userEffects, test, includes, program;
};
// A macro path made into a file path: the macros replaced, %NAME%
// environment variables expanded, a relative path completed against the
// base folder (else the active components folder), doubled separators
// collapsed. Backslashes become slashes.
CString ExpandMacroPath(const CString& text, const PropFolders& folders, const CString& baseFolder);

class CProp {
 public:
  // Flag word bits.
  enum : DWORD {
    kOptionList = 0x1,
    kSpin = 0x4,
    kOwnButton = 0x8,
    kKeepAlpha = 0x10,
    kMultiLine = 0x20,
    kWebAddress = 0x40,
    kMacroPath = 0x80,
    kFollowable = 0x100,
    kFileList = 0x200,
    kSingleFile = 0x400,
    kFileKindBase = 0x800,
    kTextPopup = 0x40000,
    kFolder = 0x80000,
    kOwnerEdited = 0x100000,
  };
  // The kind of the stored value.
  enum class Kind { Empty, Int, Real, Text, Bool, UInt };

  explicit CProp(const PropDefinition& definition) { Apply(definition); }
  // Rebuilds the item from a (changed) definition.
  void Apply(const PropDefinition& definition);

  const CString& GetName() const { return m_name; }
  // The caption, else the name.
  const CString& GetShownName() const { return m_caption.IsEmpty() ? m_name : m_caption; }
  const CString& GetDescription() const { return m_description; }
  bool IsGroup() const { return m_group; }
  DWORD GetFlags() const { return m_flags; }
  int GetValueType() const { return m_valueType; }
  int GetEditorStyle() const { return m_editorStyle; }
  bool AllowsTyping() const { return m_allowEdit; }
  bool IsFollowable() const { return (m_flags & (kWebAddress | kMacroPath | kFollowable)) != 0; }
  bool IsColorButton() const { return (m_kind == Kind::Int || m_kind == Kind::UInt || m_kind == Kind::Real) && (m_flags & kOwnButton); }
  int GetLowest() const { return m_lowest; }
  int GetHighest() const { return m_highest; }
  int GetStep() const { return m_step; }
  // The option values and what is shown for each.
  const std::vector<CString>& GetOptionValues() const { return m_options; }
  std::vector<CString> GetOptionCaptions() const;
  const CString& GetLinkTarget() const { return m_linkTarget; }
  // The definition's texts as given.
  const CString& GetOptionValuesText() const { return m_optionValues; }
  const CString& GetOptionCaptionsText() const { return m_optionCaptions; }
  const CString& GetFurtherText() const { return m_further; }
  bool IsOwnerEdited() const { return (m_flags & kOwnerEdited) != 0; }
  CString m_baseFolder;
  CString m_referenceFile;

  Kind GetKind() const { return m_kind; }
  int GetInt() const { return m_int; }
  double GetReal() const { return m_real; }
  const CString& GetText() const { return m_text; }
  bool GetBool() const { return m_bool; }
  DWORD GetUInt() const { return m_uint; }
  // The value's stored text (option value, number text ...).
  CString GetValueText() const;
  // The text shown in the value column.
  CString FormatValue() const;
  // Takes a typed or chosen text; true when the value changed.
  bool ParseText(const CString& text);
  void SetInt(int v);
  void SetReal(double v) { m_kind = Kind::Real, m_real = v; }
  void SetUInt(DWORD v) { m_kind = Kind::UInt, m_uint = v; }
  void SetBool(bool v) { m_kind = Kind::Bool, m_bool = v; }
  void SetText(const CString& v) { m_kind = Kind::Text, m_text = v; }
  // A boolean of styles 20 and 21 toggles.
  void Toggle() { SetBool(!m_bool); }

  // The name's and the value's tips, escaped line breaks made real.
  CString GetNameTip() const;
  CString GetValueTip() const;

  // The kind of file a file item chooses: 14 audio, 15 video, 16 image, 17
  // animation, 18 vector, 19 text, 13 any other file.
  int GetFileKind() const { return m_editorStyle >= 13 && m_editorStyle <= 19 ? m_editorStyle : 13; }
  bool IsFileList() const { return (m_flags & kFileList) != 0; }
  // A text edited in a window of its own (its value button opens it).
  bool IsTextPopup() const { return (m_flags & kTextPopup) != 0 && m_kind == Kind::Text; }
  // How such a text shows on its row: without its leading line breaks,
  // every other line break a blank.
  static CString TextPopupRowText(const CString& text);
  // The files of the value: one entry for a single file; for a list, the
  // elements of the array the value evaluates to (caption, name and comment
  // of each, missing ones empty). False when a list value is no array.
  bool BuildGalleryEntries(std::vector<SFileListEntry>& entries) const;
  // The value text of a list of files (FormatCaptionList against the
  // reference file).
  CString MakeValueText(const std::vector<SFileListEntry>& entries) const;
  // What a file item's value cell shows: the file names of a list (without
  // folder or extension) joined with ";", the path of a single file, else
  // the prompt to choose.
  CString FormatFilesText() const;
  // The open dialog of the item's kind: filter, title and the location ids
  // whose folders it starts in (the second when the first has none; 0 for
  // none).
  void GetFileDialogSettings(CString& filter, CString& title, int& locationId, int& fallbackId) const;

  // The value as the component takes it back.
  static void ReadValue(const CProp& item, CString& name, CQJValue& value);
  // The file a followable item opens: empty for none.
  CString FollowTarget(const PropFolders& folders) const;

 private:
  CString m_name, m_caption, m_description, m_optionValues, m_optionCaptions, m_further, m_linkTarget;
  BYTE m_definitionFlag = 0;
  long m_userData = 0;
  int m_valueType = 0, m_editorStyle = 0;
  bool m_group = false;
  DWORD m_flags = 0;
  bool m_allowEdit = true;
  std::vector<CString> m_options;
  int m_lowest = INT32_MIN, m_highest = INT32_MAX, m_step = 1;
  Kind m_kind = Kind::Empty;
  int m_int = 0;
  double m_real = 0;
  CString m_text;
  bool m_bool = false;
  DWORD m_uint = 0;
};

// Edits the files of a list item (the image gallery); true with the new
// value text when the user accepted a different list. The application
// installs it; without one the value button of a list does nothing.
using FileListEditor = std::function<bool(CProp& item, wxWindow* parent, CString& valueText)>;
void SetFileListEditor(FileListEditor editor);
const FileListEditor& GetFileListEditor();

// Edits a text-popup item's text in its window, titled with the item's
// name; true with the new text when the user accepted it. The application
// installs it; without one the value button does nothing.
using TextPopupEditor = std::function<bool(wxWindow* parent, const CString& title, CString& text)>;
void SetTextPopupEditor(TextPopupEditor editor);
const TextPopupEditor& GetTextPopupEditor();

// The name column of `grid` keeps the width the user drags it to, under
// `valueName` in the profile's "Settings" section: the stored width is
// given back now (the column then stays where it is put rather than at
// the middle), and each drag of the column's edge stores the new one.
void KeepNameColumnWidth(wxPropertyGrid* grid, const CString& valueName);

// A property list: one grid row per item. Edits go into the items and are
// reported to the parent as wxEVT_PROP_CHANGED (id = the list's id, int =
// the item's index).
class CPropGrid : public wxPanel {
 public:
  CPropGrid(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
  // Builds one row per valid definition (group headings included).
  void SetDefinitions(const std::vector<PropDefinition>& definitions);
  size_t GetCount() const { return m_items.size(); }
  CProp& GetItem(size_t i) { return *m_items[i]; }
  wxPropertyGrid* GetGrid() const { return m_grid; }
  // The grid row of item i.
  wxPGProperty* GetRow(size_t i) const { return i < m_rows.size() ? m_rows[i] : nullptr; }
  // Takes the row's value into its item (what an edit does).
  void TakeRowValue(size_t i);
  // Shows the items' values again.
  void RefreshRows();
  // What the value button of item i does: a list of files opens its
  // editor and, when the user accepted a different list, takes the new
  // value (reported like an edit). True when the value changed.
  bool EditFileList(size_t i);
  // The value button of a text-popup item: its text in the text window;
  // a different text accepted there becomes the value (reported like an
  // edit). True when the value changed.
  bool EditTextPopup(size_t i);
  // The value of an item its owner edits (value type 7) was clicked: the
  // owner hears wxEVT_PROP_OWNER_EDIT.
  void RequestOwnerEdit(size_t i);
  // The screen point where row i's value column starts.
  wxPoint GetValueOrigin(size_t i) const;

 private:
  void OnChanged(wxPropertyGridEvent& e);
  // Tells the parent that item i took a new value.
  void PostChanged(size_t i);
  wxPropertyGrid* m_grid;
  std::vector<std::unique_ptr<CProp>> m_items;
  std::vector<wxPGProperty*> m_rows;
  bool m_editingFiles = false;
  bool m_building = false;
  bool m_clicked = false;  // a press of the left button is being handled
};
