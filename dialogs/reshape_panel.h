// CReshapePage: the docked Reshape panel. It shows the size of the
// selected object (its bounds in its parent, in pixels) and sets the size
// of every selected object, each to the typed width or height, with the
// aspect lock keeping the proportions; it flips and turns the selection,
// copies a width and height to paste onto other objects, and moves the
// transformation point to one of the nine handles. Each edit is one undo
// step.
#pragma once

#include <vector>

#include "properties/movie_panel.h"

class CHandlesCtrl;
class CSymbolObj;
class wxCheckBox;
class wxTextCtrl;

class CReshapePage : public CMoviePanel {
  DECLARE_DYNAMIC_INLINE(CReshapePage, CMoviePanel, "CReshapePage")

 public:
  static constexpr UINT kTemplateId = 5206;
  // The View menu's command that shows the panel.
  static constexpr UINT kShowCommand = 34093;
  static constexpr int kIdWidth = 2473, kIdHeight = 2472, kIdLock = 1311, kIdRotateBy = 1588, kIdFlipH = 1813,
                       kIdFlipV = 1814, kIdRotate90 = 2499, kIdRotateMinus90 = 2498, kIdRotate180 = 2497,
                       kIdCopy = 2471, kIdPaste = 2474;

  void OnCreatePanel() override;
  void RefreshPanel() override;
  bool CanArrange() override { return false; }
  double GetWidth() const { return m_width; }
  double GetHeight() const { return m_height; }
  CHandlesCtrl* GetHandles() const { return m_handles; }
  // The width and height the copy button keeps for the program's run.
  static bool HasCopiedSize();

  // Sets every selected object's width and height (pixels; a value of 0
  // or less leaves that side), as one undo step; false when nothing
  // changed.
  bool ApplySize(double width, double height);

 private:
  std::vector<CSymbolObj*> Objects();
  // There are objects and their size may be changed here: not while the
  // frame is previewed between two keys of the selection, nor for a locked
  // object or an instance of a library symbol.
  bool Editable();
  // The transformation point may be chosen (also for a library instance).
  bool HandleEditable();
  void CommitEdit(int id);
  void Turn(int id);
  double m_width = 0, m_height = 0;
  wxTextCtrl* m_widthEdit = nullptr;
  wxTextCtrl* m_heightEdit = nullptr;
  wxTextCtrl* m_rotateBy = nullptr;
  wxCheckBox* m_lock = nullptr;
  CHandlesCtrl* m_handles = nullptr;
};
