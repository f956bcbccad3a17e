// CFrameToolbars: the main frame's twelve toolbars beside its standard
// one (Insert, Control, Grouping, Export, Common Commands, Library, Text,
// View, Alignment, Transform/Reshape, Guides, and the Hidden one that only
// lends its commands to the customisation). Each bar docks on any side of
// the frame, in rows, or floats in a small window of its own; a right
// click on a bar offers the sides and the list of bars. The bars' places
// and visibility are kept in the settings. Their pictures are drawn here.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class wxFrame;
class wxPanel;
class wxPoint;
class wxSizer;
class wxToolBar;
class wxWindow;
class wxBitmap;
class ProfileStore;

class CFrameToolbars {
 public:
  enum class ESide { kTop, kLeft, kRight, kBottom, kFloating };
  struct SBarDef {
    UINT resourceId;     // the bar's window id and the string of its name
    UINT toggleCommand;  // the View menu's command (0: none)
    const char16_t* name;
    std::vector<UINT> buttons;  // 0: a separator
  };
  // The twelve bars, in the frame's order.
  static const std::vector<SBarDef>& Definitions();
  static constexpr int kInsert = 0, kControl = 1, kHidden = 11;

  // `site` is the frame's one content window (the docking site): the bars
  // dock around it. `nameOf` gives a command's name for its tip.
  CFrameToolbars(wxFrame* frame, wxWindow* site, std::function<CString(UINT)> nameOf);
  ~CFrameToolbars();
  CFrameToolbars(const CFrameToolbars&) = delete;
  CFrameToolbars& operator=(const CFrameToolbars&) = delete;

  // Makes the bars (the commands of `hidden` left out of them) and places
  // them as the settings last had them, else as the default has them.
  bool Create(const std::vector<UINT>& hidden);
  int Count() const { return int(m_bars.size()); }
  // The bar's window, made now if it was not yet (a hidden floating bar).
  wxToolBar* GetBar(int index);
  // The bar a View menu command shows or hides; -1 for other commands.
  static int IndexOfToggle(UINT command);
  // The bar whose window id is `id`; -1 when no bar has it.
  static int IndexOfBar(UINT id);
  bool IsShown(int index) const;
  void Show(int index, bool show);
  void Toggle(int index) { Show(index, !IsShown(index)); }
  ESide GetSide(int index) const;
  void Dock(int index, ESide side);
  // Floats the bar with its top-left corner at `screen`.
  void Float(int index, int x, int y);
  // The default: Insert and Control docked at the top, every other bar
  // floated (at the left, one under the other); all hidden.
  void ResetToDefault();
  // Where each bar is and whether it shows: the bars' part of a layout.
  // `order` is the bar's place among those docked on its side.
  struct SPlace {
    ESide side = ESide::kFloating;
    bool shown = false;
    int x = 10, y = 0;
    int order = 0;
  };
  std::vector<SPlace> GetPlaces() const;
  // Places every bar as `places` has it (bars it lacks keep theirs). With
  // `remember` false the settings keep the bars as they were: the wizard's
  // passing arrangement is not the user's.
  void SetPlaces(const std::vector<SPlace>& places, bool remember = true);
  // The places in a layout's store under `key`, and back; LoadFrom answers
  // false, changing nothing, when the key holds no bars (an older layout).
  static void SavePlaces(const std::vector<SPlace>& places, ProfileStore& store, const CString& key);
  static bool LoadPlaces(const ProfileStore& store, const CString& key, std::vector<SPlace>& places);

  // The picture of a command's button (16 x 16), drawn from its name.
  static wxBitmap DrawButtonPicture(UINT command, const CString& name);

 private:
  struct Bar;
  void Place(Bar& bar, ESide side, int x, int y);
  // Makes the bar's window at that place, whether shown or not.
  void Make(Bar& bar, ESide side, int x, int y);
  void Relayout();
  void SaveState() const;
  bool LoadState();
  void OnContextMenu(int index);
  wxFrame* m_frame;
  wxWindow* m_site;
  std::function<CString(UINT)> m_nameOf;
  wxPanel* m_sides[4] = {};
  std::vector<std::unique_ptr<Bar>> m_bars;
  bool m_loading = false;
  bool m_remember = true;
};
