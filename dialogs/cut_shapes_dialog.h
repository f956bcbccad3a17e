// "Cut Shapes": which way the shapes cut (the last selected shape cuts the
// others, or the others cut it) and whether the cutting shapes go.
#pragma once

#include "document/doc_obj.h"
#include "shell/framework/dialog.h"

class CCutShapeDlg : public CXDialog {
 public:
  static constexpr UINT kTemplateId = 5244;
  static constexpr int kIdCutOthers = 3248, kIdCutLast = 3247, kIdRemovePaths = 2445;

  explicit CCutShapeDlg(const CDocObj::SCutOptions& options, wxWindow* parent = nullptr)
      : CXDialog(kTemplateId, parent), m_options(options) {}
  void CreateControls() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CDocObj::SCutOptions m_options;
};
