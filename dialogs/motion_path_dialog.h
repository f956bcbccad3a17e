// "Convert to Motion Path": how the selected objects follow the path
// shape: speed, direction, easing at both ends, acceleration, orientation
// along the path, and whether the path shape goes afterwards.
#pragma once

#include "document/doc_obj.h"
#include "shell/framework/dialog.h"

class CAddMotionPathDlg : public CXDialog {
 public:
  static constexpr UINT kTemplateId = 5042;
  static constexpr int kIdVelocity = 1870, kIdReverse = 2481, kIdEaseStart = 2373, kIdEaseEnd = 2372,
                       kIdAcceleration = 2374, kIdOrient = 2306, kIdOverrideAngle = 2305, kIdRemovePath = 2445;

  explicit CAddMotionPathDlg(const CDocObj::SMotionPathOptions& options, wxWindow* parent = nullptr)
      : CXDialog(kTemplateId, parent), m_options(options) {}
  void CreateControls() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

  CDocObj::SMotionPathOptions m_options;

 private:
  CDocObj::SMotionPathOptions ReadEnablingValues() const;
  void EnableForValues(const CDocObj::SMotionPathOptions& v);
};
