// CEffectsBrowserPage: the docked "Effects" panel, the browser of
// everything that can go on the timeline as an effect. Its tree lists the
// entries of the effect menu (the types, "Browse...", the "Core Effects"
// popup) with the preset files of the effects folder in the menu's preset
// place. A click on an entry replaces the selected effects of the selected
// objects while the current object (the one that owns the timeline's
// selection) has a selected effect, and adds one otherwise; Alt+click
// inserts a new one; moving through the list with the arrow keys applies
// each entry reached as a click would. The tree is usable while the current
// object takes the add-effect commands. Selecting a preset file shows its
// preview below the tree: the PNG file of the same name, else the SWF file
// of that name played, else a default picture. The tree is filled again
// when the effects folder changes, when the effects folder's files are read
// again (a saved preset), on "Reload" and on F5. When the panel's height
// changes the tree takes the whole change and the preview keeps its own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <wx/image.h>
#include <wx/timer.h>
#include <wx/treectrl.h>
#include <wx/window.h>

#include "platform/cstring.h"
#include "properties/movie_panel.h"

class CEffectsTreeListener;
class CBrowserPreview;
class wxMenu;
class CXSplitPanes;


class CEffectsTree : public wxTreeCtrl {
 public:
  // Commands of the context menu.
  enum : int {
    kReplaceCommand = 33826,
    kInsertCommand = 33769,
    kCollapseAll = 33681,
    kExpandAll = 33739,
    kCollapseAllExcept = 33682,
    kExpandAllExcept = 33740,
    kReload = 33825,
  };
  // What an entry applies.
  struct Entry : public wxTreeItemData {
    CString text;
    CString path;      // a preset file's path (empty for a menu entry)
    bool folder = false;
    int command = -1;  // a menu entry's command
    bool previewTried = false;
    wxImage image;
    std::vector<uint8_t> swf;
  };

  CEffectsTree(wxWindow* parent, int id);
  ~CEffectsTree() override;

  // Fills the tree when the effects folder changed since the last fill or
  // the tree is empty; true when it did.
  bool FillIfChanged();
  // Empties the tree and fills it again.
  void Reload();
  // The command an item applies: a preset file's command as the effect
  // menus number it now, or the menu entry's; -1 for none (a folder, a
  // file that went).
  int GetItemCommand(const wxTreeItemId& item) const;
  Entry* GetEntry(const wxTreeItemId& item) const;
  // The first item whose text is `text` (depth first); invalid when none.
  wxTreeItemId FindItemByText(const wxString& text) const;
  // What a press on the item does: with `alternate` (Alt held) a new
  // effect is inserted; else the selected effect is replaced while the
  // current object has one selected, and one is added otherwise. False
  // when nothing was made.
  bool Activate(const wxTreeItemId& item, bool alternate);
  // The context menu at a point of the tree (over an item or not).
  void ShowContextMenu(const wxPoint& point);
  // The movie the tree adds effects to (the panel's).
  void SetDocumentSource(std::function<class CDorvoDoc*()> source) { m_document = std::move(source); }
  // Told when the selection moved to an item (the panel shows its preview).
  void SetSelectionHook(std::function<void(const wxTreeItemId&)> hook) { m_onSelect = std::move(hook); }
  int GetFillCount() const { return m_fills; }

 private:
  void Fill();
  void AddMenuItems(const wxMenu& menu, const wxTreeItemId& parent);
  void AddPresetFiles(const wxTreeItemId& parent);
  void OnLeftDown(wxMouseEvent& e);
  void OnSelChanged(wxTreeEvent& e);
  void OnF5();
  bool HasSelectedEffect();
  void ForEachItem(const std::function<void(const wxTreeItemId&)>& visit) const;

  std::function<class CDorvoDoc*()> m_document;
  std::function<void(const wxTreeItemId&)> m_onSelect;
  std::unique_ptr<CEffectsTreeListener> m_listener;
  CString m_filledFrom;
  // Set while a click selects its item, and while the tree selects one
  // itself: the selection change then applies nothing.
  bool m_pressing = false;
  bool m_quiet = false;
  int m_fills = 0;
};

class CEffectsBrowserPage : public CMoviePanel {
  DECLARE_DYNAMIC_INLINE(CEffectsBrowserPage, CMoviePanel, "CEffectsBrowserPage")

 public:
  static constexpr UINT kTemplateId = 5123;
  static constexpr int kTreeId = 1386;
  static constexpr int kSplitterId = 1353;
  static constexpr int kPreviewId = 1352;

  CEffectsBrowserPage();
  ~CEffectsBrowserPage() override;

  void OnCreatePanel() override;
  void RefreshPanel() override;
  bool CanArrange() override { return false; }

  CEffectsTree* GetTree() const { return m_pTree; }
  CBrowserPreview* GetPreview() const { return m_pPreview; }
  // The tree, the bar and the preview.
  CXSplitPanes* GetSplitPanes() const { return m_pSplitter; }
  // The share of the height the tree takes (0 to 1; 1 with the preview
  // collapsed).
  double GetSplitPosition() const { return m_splitPosition; }
  // The preview of the item: its picture, its movie, the default picture
  // (a preset file without either) or nothing (a folder, a menu entry).
  void ShowPreviewOf(const wxTreeItemId& item);

 private:
  CXSplitPanes* m_pSplitter = nullptr;
  CEffectsTree* m_pTree = nullptr;
  // The bar follows a change of the panel's size (see FollowSize).
  void FollowSize();

  CBrowserPreview* m_pPreview = nullptr;
  wxTimer m_showingTimer;
  double m_splitPosition = 0.9;
  // The panel was laid out from the stored share once it was seen.
  bool m_laidOut = false;
};
