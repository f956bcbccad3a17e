// CReshapePage: the docked Reshape panel. It shows the position of the
// selected object's reference point and its size (its bounds in its parent,
// in pixels) and sets them on every selected object: each takes the typed
// x or y, width or height, or is scaled, turned or skewed by the amount
// typed or chosen (those boxes show 100 % and 0 again afterwards), with the
// aspect lock keeping the proportions; with "Resize multiple objects as a
// group" on, the first object's change carries the other selected objects
// along as one group; it flips and turns the selection,
// copies a width and height to paste onto other objects, and moves the
// transformation point to one of the nine handles. Each edit is one undo
// step.
#pragma once

#include <functional>
#include <vector>

#include "properties/movie_panel.h"

class CHandlesCtrl;
class CMatrix3;
class CSymbolObj;
class CFlatCheckBox;
class wxComboBox;
class wxTextCtrl;

class CReshapePage : public CMoviePanel {
  DECLARE_DYNAMIC_INLINE(CReshapePage, CMoviePanel, "CReshapePage")

 public:
  static constexpr UINT kTemplateId = 5206;
  // The View menu's command that shows the panel.
  static constexpr UINT kShowCommand = 34093;
  static constexpr int kIdGroup = 2475, kIdMoveTogether = 1309;
  static constexpr int kIdX = 2382, kIdY = 2383, kIdScaleX = 1589, kIdScaleY = 1591, kIdSkewBy = 1590;
  static constexpr int kIdWidth = 2473, kIdHeight = 2472, kIdLock = 1311, kIdRotateBy = 1588, kIdFlipH = 1813,
                       kIdFlipV = 1814, kIdRotate90 = 2499, kIdRotateMinus90 = 2498, kIdRotate180 = 2497,
                       kIdCopy = 2471, kIdPaste = 2474;

  ~CReshapePage() override;
  void OnCreatePanel() override;
  void RefreshPanel() override;
  bool CanArrange() override { return false; }
  double GetX() const { return m_x; }
  double GetY() const { return m_y; }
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
  // `current` takes the panel's edits at all.
  static bool Reshapable(CSymbolObj* current);
  void CommitEdit(int id);
  // While a width (or height) is typed with the aspect lock on, the other
  // edit shows the size that keeps the proportions.
  void CoupleSize(bool fromWidth);
  void Turn(int id);
  // Gives each selected object that may change the matrix `change` makes
  // of its own (false: it keeps its matrix), or lets `move` move it, as one
  // undo step; false when no object changed.
  // A shape takes a change of size (`sized`), or a turn unless it keeps
  // its axes, on its points and a text field a change of size on its box;
  // every other object (and each while a frame is previewed) on its
  // placement.
  bool Reshape(const std::function<bool(CSymbolObj&, CMatrix3&)>& change,
               const std::function<void(CSymbolObj&)>& move = nullptr, bool sized = false);
  // "Reshape for <object>", or "Reshape within <parent>" for several.
  static void LogReshape(const std::vector<CSymbolObj*>& objects);
  bool ApplyScale(double fx, double fy);
  bool ApplyPosition(const double* x, const double* y);
  // Turns the x axis by `rotation` and the y axis by `rotation` + `skew`
  // degrees about each object's transformation point.
  bool ApplyTurn(double rotation, double skew);
  // Sets the selected objects' own aspect lock for resizing.
  bool ApplyAspectLock(bool on);
  // What the current object keeps from the panel's edits.
  struct SLocks {
    bool position = false;    // no position shown or set
    bool zeroWidth = false;   // no width to set or keep in proportion
    bool zeroHeight = false;
    bool size = false;        // no width or height to type (it scales)
    bool forcedAspect = false;  // the aspect lock is not the user's
    bool angle = false;       // no turn or skew by an amount
  };
  SLocks Locks(CSymbolObj* current) const;
  double m_x = 0, m_y = 0, m_width = 0, m_height = 0;
  wxTextCtrl* m_xEdit = nullptr;
  wxTextCtrl* m_yEdit = nullptr;
  wxComboBox* m_scaleX = nullptr;
  wxComboBox* m_scaleY = nullptr;
  wxComboBox* m_skewBy = nullptr;
  wxTextCtrl* m_widthEdit = nullptr;
  wxTextCtrl* m_heightEdit = nullptr;
  wxTextCtrl* m_rotateBy = nullptr;
  CFlatCheckBox* m_lock = nullptr;
  CFlatCheckBox* m_group = nullptr;
  CFlatCheckBox* m_together = nullptr;
  CHandlesCtrl* m_handles = nullptr;
};
