// CObjectPageModal: the Object panel's page for objects named by their
// paths, in a small modal dialog. It opens with its top-left corner at a
// given screen point (moved back onto the monitor when it would pass an
// edge), edits the named objects as the docked panel edits the selection
// (each change one undo entry), and closes with Close or a click anywhere
// outside it or on its background. The component parameter lists open it
// for a parameter whose value is edited by its owner.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "shell/framework/dialog.h"

class CDorvoObj;
class CObjectPage;
class wxTimer;

class CObjectPageModal : public CXDialog {
 public:
  static constexpr UINT kTemplateId = 5185;
  static constexpr int kIdPlaceholder = 2289;

  // `root`: the object the names are found in (null: the active movie's
  // root); `names`: object paths separated by ";"; `at`: the screen point
  // of the top-left corner (null: centred on the parent); `disabled`: the
  // controls the page keeps disabled, as "-all+symbolname" (the named
  // groups of object_page_named_controls.h).
  CObjectPageModal(CDorvoObj* root, const CString& names, const wxPoint* at, const CString& disabled,
                   wxWindow* parent = nullptr);
  ~CObjectPageModal() override;

  // The named objects that exist, in the order of the names.
  std::vector<CDorvoObj*> GetSelectedTargets() const;
  // The first of them, or null.
  CDorvoObj* GetEditTarget() const;
  CObjectPage* GetPage() const { return m_pPage; }
  // The dialog open now, or null.
  static CObjectPageModal* GetActive();
  // Where a dialog opened at `at` with `size` goes so that it stays within
  // `monitor`.
  static wxPoint KeepOnMonitor(const wxPoint& at, const wxSize& size, const CRect& monitor);

  void CreateControls() override;
  BOOL OnInitDialog() override;

 private:
  // Every 100 ms: the dialog holds the mouse while the pointer is outside
  // it, so that a click there reaches it and closes it.
  void TrackPointer();
  void OnLeftDown(wxMouseEvent& e);
  void ReleasePointer();
  CDorvoObj* m_pRoot;
  CString m_names;
  wxPoint m_at;
  bool m_bAt;
  CString m_disabled;
  CObjectPage* m_pPage = nullptr;
  wxTimer* m_pTimer = nullptr;
};

// What a parameter list does for a value its owner edits: the dialog for
// the objects `names` gives (found in `root`), opened at `at`; it runs when
// they begin with a symbol. With `othersWhereTheyLive` another first object
// (an effect, an event) is selected and its panel brought up instead
// (EditObjectProperties). Answers whether the dialog ran or a panel came.
bool EditNamedObjects(CDorvoObj* root, const CString& names, const wxPoint& at, const CString& disabled,
                      wxWindow* parent, bool othersWhereTheyLive = false);
