// The "Object Attributes" dialog: the name, the editing, access, visibility
// and export attributes of a movie object, and the passwords that guard
// seven of them (set, changed or entered through the password dialogs).
// Nothing reaches the object before OK; OK applies in one undo step.
#pragma once

#include <vector>

#include "components/ui/object_attributes.h"
#include "shell/framework/dialog.h"

class CAssetsPage;
class CDorvoDoc;
class wxNotebook;
class wxStaticBitmap;

class CObjAttributeDlg : public CXDialog {
 public:
  static constexpr int kIdName = 2245, kIdColour = 2309, kIdColourLabel = 2310;

  CObjAttributeDlg(CSymbolObj* object, CDorvoDoc* doc, wxWindow* parent = nullptr);
  // The first object's values, applied to every one of `objects`.
  CObjAttributeDlg(const std::vector<CSymbolObj*>& objects, CDorvoDoc* doc, wxWindow* parent = nullptr);

  void CreateControls() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

  // Runs the dialog and, on OK, applies what changed; the known passwords
  // go back to how they were when the dialog is cancelled (what was saved
  // meanwhile stays saved).
  static int EditObject(CSymbolObj* object, CDorvoDoc* doc, wxWindow* parent);
  // The same for several objects at once: the page shows the first one's
  // values and OK writes what changed to all of them, one undo entry "Edit
  // attributes for multiple symbols". An empty list edits the symbol that
  // owns the current timeline; nothing without a movie.
  static int EditList(const std::vector<CSymbolObj*>& objects, CDorvoDoc* doc, wxWindow* parent);

  ObjectAttributes m_values;
  // The asset page, for an object that carries asset attributes (else null).
  CAssetsPage* GetAssetsPage() const { return m_assets; }
  wxNotebook* GetNotebook() const { return m_notebook; }

 private:
  CAssetsPage* m_assets = nullptr;
  wxNotebook* m_notebook = nullptr;
  void OnKeyButton(int slot);
  void ShowStates();
  static int Run(CObjAttributeDlg& dlg, CDorvoDoc* doc);
  CDorvoDoc* m_doc;
  bool m_exchanging = false;
};

// Whether a padlock picture shows the open state (tests read it back).
bool PadlockShowsOpen(wxStaticBitmap* icon);
