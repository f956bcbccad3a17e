// Small dialogs about library content and effect files: the name clash of
// content brought into a library, and the type of an old effect file whose
// folder does not name one. Each keeps its values and rules in a struct
// that works without a window.
#pragma once

#include <vector>

#include "shell/framework/dialog.h"

// ---- resolving a content name clash ----
struct ContentConflictValues {
  enum { kOverwrite = 0, kRenameIncoming = 1, kRenameExisting = 2 };
  int choice = kOverwrite;
  CString incomingName;
  CString existingName;
  int alwaysOverwrite = 0;
  // The text at the top: "The content with the name '<name>' already
  // exists in the library."
  static CString Message(const CString& name);
  // Which controls take input for the choice.
  bool AlwaysEnabled() const { return choice == kOverwrite; }
  bool IncomingNameEnabled() const { return choice == kRenameIncoming; }
  bool ExistingNameEnabled() const { return choice == kRenameExisting; }
};

class CResolveContentConflictDlg : public CXDialog {
 public:
  static constexpr UINT kTemplateId = 5207;
  static constexpr int kIdAlways = 1130, kIdOverwrite = 2316, kIdRenameExisting = 2449, kIdRenameIncoming = 2448,
                       kIdMessage = 2183, kIdIncomingName = 2011, kIdExistingName = 1693;

  // The caller's two items travel with the dialog and come back unchanged.
  CResolveContentConflictDlg(wxWindow* parent, const CString& incomingName, const CString& existingName,
                             void* first, void* second, bool allowAlways, int alwaysOverwrite, const CString& name,
                             int choice);
  void CreateControls() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  ContentConflictValues m_values;
  void* m_pFirst;
  void* m_pSecond;
  bool m_bAllowAlways;
  CString m_strName;
  CString m_strMessage;

 private:
  void ApplyEnabling();
};

// A movie inserted into another asks this dialog about each clash of
// library names (while the program runs).
void InstallContentConflictDialog();

// ---- renaming library content ----
class CDocObj;

struct RenameContentValues {
  CString name;
  // OK takes a name that is not empty and not "_".
  bool CanAccept() const { return !name.IsEmpty() && name != CString(u"_"); }
  // The refusal of a name the movie's library already holds (any kind of
  // content); empty when the name is free.
  CString Refusal(CDocObj* root) const;
};

class CRenameContentDlg : public CXDialog {
 public:
  static constexpr UINT kTemplateId = 5204;
  static constexpr int kIdName = 2171;
  // The caller sets m_values.name before running the dialog.
  explicit CRenameContentDlg(CDocObj* root, wxWindow* parent = nullptr) : CXDialog(kTemplateId, parent), m_pRoot(root) {}
  void CreateControls() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // Refuses a name the library holds and stays open on it.
  void OnOK() override;
  RenameContentValues m_values;

 private:
  CDocObj* m_pRoot;
};

// ---- the type of an old effect file ----
struct EffectTypeValues {
  // The 18 types an old effect file may hold, in the list's order.
  static std::vector<CString> TypeNames();
  CString chosen;  // empty until the user picks or types one
};

class CPromptForEffectTypeDlg : public CXDialog {
 public:
  static constexpr UINT kTemplateId = 5200;
  static constexpr int kIdTypes = 1644;
  explicit CPromptForEffectTypeDlg(wxWindow* parent = nullptr) : CXDialog(kTemplateId, parent) {}
  void CreateControls() override;
  void DoDataExchange(CDataExchange* pDX) override;
  EffectTypeValues m_values;
};

// Makes the effect file loader ask the user for the type of an old file
// with this dialog (installed once by the application).
void InstallEffectTypePrompt();

// ---- deleting content that is still linked ----
struct DeleteContentValues {
  enum { kDeleteLinked = 0, kConvertLinks = 1 };
  int choice = kDeleteLinked;
  // The answer the deletion takes: 1 delete the linked things, 2 convert
  // the links into copies first.
  int Answer() const { return choice == kConvertLinks ? 2 : 1; }
};

class CDelImageDlg : public CXDialog {
 public:
  static constexpr UINT kTemplateId = 5090;
  static constexpr int kIdDeleteLinked = 2416, kIdConvertLinks = 2415;
  explicit CDelImageDlg(wxWindow* parent = nullptr) : CXDialog(kTemplateId, parent) {}
  void CreateControls() override;
  void DoDataExchange(CDataExchange* pDX) override;
  DeleteContentValues m_values;
};

// Makes the deletion of content still in use ask with this dialog
// (installed once by the application).
void InstallDeleteContentDialog();
