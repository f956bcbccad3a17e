// "Save Documents": with several changed movies open, the user chooses once
// to save them all, discard every change, or be asked for each movie. The
// choice's work is SaveDocumentsChoice, which runs without a window.
#pragma once

#include <vector>

#include "shell/framework/dialog.h"

class CDorvoDoc;

struct SaveDocumentsChoice {
  enum { kSaveAll = 0, kDiscardAll = 1, kPromptEach = 2 };
  // More than one of the movies has unsaved changes.
  static bool HasSeveralModified(const std::vector<CDorvoDoc*>& docs);
  // A movie that "save all" writes: changed, or last written by another
  // build of the program (so that it is stored in this build's format).
  static bool NeedsSaving(CDorvoDoc* doc);
  // Does what the choice says; false when a save failed (the walk stops
  // there and nothing is discarded).
  static bool Apply(int choice, const std::vector<CDorvoDoc*>& docs);
};

class SaveMultipleOpenDocsDlg : public CXDialog {
 public:
  static constexpr UINT kTemplateId = 5209;
  static constexpr int kIdSaveAll = 2528, kIdDiscardAll = 1493, kIdPromptEach = 2402;

  // Remembers the open movies, hidden ones included.
  explicit SaveMultipleOpenDocsDlg(wxWindow* parent = nullptr);
  SaveMultipleOpenDocsDlg(std::vector<CDorvoDoc*> docs, wxWindow* parent)
      : CXDialog(kTemplateId, parent), m_docs(std::move(docs)) {}
  bool HasSeveralModified() const { return SaveDocumentsChoice::HasSeveralModified(m_docs); }
  void CreateControls() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  // IDCANCEL when a save failed, else the dialog's result.
  int DoModal() override;

  int m_nChoice = SaveDocumentsChoice::kPromptEach;

 private:
  std::vector<CDorvoDoc*> m_docs;
  bool m_bSaveFailed = false;
};

// Before several movies close (Close All, the end of the program): when more
// than one of them is changed, asks the choice above; false when the close
// is to stop (a save failed).
bool OfferToSaveSeveralMovies(wxWindow* parent);
