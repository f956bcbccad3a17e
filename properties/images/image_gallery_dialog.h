// ImageGalleryDialog: edits the list of files of one file-list property
// item (an author component's parameter that takes a set of pictures, for
// example). Every file is a thumbnail with its caption underneath; the user
// adds files, deletes the selected ones or all, reorders them by dragging and
// gives each a caption and comments. The dialog works on a copy of the
// item's entries; the item takes the result (GetValueText) only after OK.
#pragma once

#include <memory>
#include <vector>

#include "platform/cstring.h"
#include "shell/framework/dialog.h"

class CProp;
class CPropFileEntry;
class ImageGalleryDialogListCtrl;
class wxKeyEvent;

class ImageGalleryDialog : public CXDialog {
 public:
  static constexpr UINT kTemplateId = 5155;
  static constexpr int kIdList = 1964, kIdCaptionLabel = 1280, kIdCaption = 1281, kIdAdd = 1040, kIdDelete = 1482,
                       kIdDeleteAll = 1473, kIdCommentsLabel = 1349, kIdComments = 1350, kIdTip = 2978;

  ImageGalleryDialog(CProp* property, wxWindow* parent);
  ~ImageGalleryDialog() override;

  // The item's value text for the edited entries.
  void GetValueText(CString& text) const;

  void CreateControls() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  bool RemembersPlacement() override { return true; }
  CString GetPlacementSection() override { return CString(u"ImgGal"); }

  void OnAdd();
  void OnDelete();
  void OnDeleteAll();
  void OnSelectionChanged();
  // A drag of the list: started (`ended` false) or dropped at `position`.
  void OnDrop(int position, bool ended);
  void ApplyCaption(const std::vector<int>& indexes, const CString& text);
  void ApplyComments(const std::vector<int>& indexes, const CString& text);

  ImageGalleryDialogListCtrl* GetList() const { return m_list; }
  size_t GetEntryCount() const { return m_entries.size(); }
  CPropFileEntry& GetEntry(size_t i) const { return *m_entries[i]; }

 private:
  void OnCaptionKillFocus();
  void OnCommentsKillFocus();
  void OnEditSetFocus();
  void OnBeginLabelEdit(int index, bool& allow);
  void OnEndLabelEdit(int index, const CString& text, bool dropped);
  void OnCharHook(wxKeyEvent& e);
  // Ctrl+Tab (forward) or Ctrl+Shift+Tab in a box: the box's value applied,
  // then the next or previous image selected with the same box focused.
  bool StepImage(bool forward, int boxId);
  // Shows the tip when one of several images is selected and a box has the
  // focus (`focused`: the window that has or gets it).
  void UpdateTip(wxWindow* focused);
  std::vector<CPropFileEntry*> EntryPointers() const;
  void RefillList();
  void ReadBoxes();

  CProp* m_property;
  std::vector<std::unique_ptr<CPropFileEntry>> m_entries;
  ImageGalleryDialogListCtrl* m_list = nullptr;
  CString m_caption, m_comments;
  CString m_loadedCaption, m_loadedComments;
  std::vector<int> m_dragged;  // largest first
  bool m_captionLock = false;
  bool m_selectionLock = false;
};

// Makes the value button of file-list property items open the gallery.
void InstallImageGalleryDialog();
