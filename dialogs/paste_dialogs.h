// The paste dialogs. Paste Special: the user picks which of the clipboard's
// formats to paste. Paste Instance: content that comes with pasted objects
// has the name of other content of the library. Paste To Library: content
// pasted into the library needs another name. Paste Options: whether the
// pasted objects' effects and scripts come along. The rules of the last
// three live in document/paste_conflicts.h.
#pragma once

#include <vector>

#include "document/paste_conflicts.h"
#include "shell/framework/dialog.h"

// What the list shows for a clipboard format the movie can paste.
CString PasteFormatCaption(const CString& format);

class CPasteSpecialDlg : public CXDialog {
 public:
  static constexpr UINT kTemplateId = 5193;
  static constexpr int kIdFormats = 1835;

  explicit CPasteSpecialDlg(std::vector<CString> formats, wxWindow* parent = nullptr)
      : CXDialog(kTemplateId, parent), m_formats(std::move(formats)) {}
  void CreateControls() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // The chosen format after OK; empty when none was selected.
  CString GetChosenFormat() const;

  int m_nChosen = -1;  // index into the formats

 private:
  std::vector<CString> m_formats;
};

class CPasteInstanceDlg : public CXDialog {
 public:
  static constexpr UINT kTemplateId = 5192;
  static constexpr int kIdName = 2171, kIdMessage = 1519, kIdTree = 2116, kIdCopy = 1236, kIdLink = 2286,
                       kIdRename = 2267, kIdOther = 2127, kIdOkToAll = 1137;

  // The question was made by MakeUniqueName; its answer goes into it and
  // into the paste's shared state.
  explicit CPasteInstanceDlg(CPasteInstanceQuestion& question, wxWindow* parent = nullptr);
  void CreateControls() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnCancel() override;
  void OnOkToAll();

  CPasteInstanceQuestion& m_question;
  int m_nChoice;

 private:
  void Accept(bool toAll);
};

class CPasteToLibraryDlg : public CXDialog {
 public:
  static constexpr UINT kTemplateId = 5194;
  static constexpr int kIdName = 2171, kIdMessage = 1519, kIdRenameAll = 2447;

  explicit CPasteToLibraryDlg(CPasteToLibraryQuestion& question, wxWindow* parent = nullptr)
      : CXDialog(kTemplateId, parent), m_question(question) {}
  void CreateControls() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnRenameAll();

  CPasteToLibraryQuestion& m_question;

 private:
  void Accept(bool all);
};

class CPasteOptionsDlg : public CXDialog {
 public:
  static constexpr UINT kTemplateId = 5912;
  static constexpr int kIdEffects = 3277, kIdScript = 3278, kIdDontShow = 1505;

  explicit CPasteOptionsDlg(PasteOptionsValues& values, wxWindow* parent = nullptr)
      : CXDialog(kTemplateId, parent), m_values(values) {}
  void CreateControls() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  PasteOptionsValues& m_values;
};

// Makes the pastes ask with these dialogs (installed once by the
// application).
void InstallPasteDialogs();
