// "Convert to Motion Path": how the selected objects follow the path
// shape: speed, direction, easing at both ends, acceleration, orientation
// along the path, and whether the path shape goes afterwards.
#pragma once

#include "document/doc_obj.h"
#include "shell/framework/dialog.h"

class CAddMotionPathDlg : public CXDialog {
 public:
  static constexpr UINT kTemplateId = 5042;
  static constexpr int kIdVelocity = 1300, kIdReverse = 1301, kIdEaseStart = 1302, kIdEaseEnd = 1303,
                       kIdAcceleration = 1304, kIdOrient = 1305, kIdOverrideAngle = 1306, kIdRemovePath = 1307;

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
