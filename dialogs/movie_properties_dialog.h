// The Movie Properties dialog: background colour, stage size with an
// optional locked aspect ratio, frame rate and stop at end, applied to the
// movie as one undo step. The values and their rules are MovieProperties,
// which works without a window.
#pragma once

#include "platform/document_activity.h"
#include "platform/types.h"
#include "shell/framework/dialog.h"

class CDocObj;
class CDorvoDoc;

struct MovieProperties {
  static constexpr double kMaxSize = 3277;
  static constexpr double kMaxSpin = 32767;

  double frameRate = 0;
  double width = 0;
  double height = 0;
  COLORREF colour = 0;
  int stopAtEnd = 0;
  int aspectLocked = 0;
  double aspectRatio = 1.0;

  // From the movie; all 0 without one.
  void Load(const CDocObj* root);
  // Shown sizes lie in 0..3277; stored ones in 1..3277.
  void ClampForDisplay();
  void ClampForSave();
  // With the aspect locked: the other size from the one changed, to two
  // decimals.
  void KeepAspect(bool fromWidth);
  // A spin arrow's step on a value: kept in 1..32767.
  static double Spin(double value, int step);
  // The lock takes the current ratio (not with a height of 0).
  void Lock();
  bool CanLock() const { return width != 0 && height != 0; }
  bool Differs(const CDocObj* root) const;
  // Writes the values as one undo step "Change Movie settings"; false (no
  // step) when nothing differs.
  bool Apply(CDorvoDoc* doc) const;
};

class MoviePropertiesDialog : public CXDialog, public DocumentActivityObserver {
 public:
  static constexpr UINT kTemplateId = 5177;
  static constexpr int kIdColour = 1866, kIdWidth = 1873, kIdWidthSpin = 3219, kIdHeight = 1869,
                       kIdHeightSpin = 1936, kIdLink = 757, kIdLock = 2155, kIdFrameRate = 1871,
                       kIdFrameRateSpin = 1849, kIdStopAtEnd = 1872, kIdExportSettings = 1747;

  explicit MoviePropertiesDialog(CDorvoDoc* doc, wxWindow* parent = nullptr);
  void CreateControls() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnDocumentActivated(CDocument* doc) override;

  MovieProperties m_values;

 private:
  void OnSizeText(bool width);
  void OnSizeLeft(bool width);
  void OnSpin(int id, int step);
  void OnLock();
  CDorvoDoc* m_pDoc;
  bool m_bUpdating = false;
};
