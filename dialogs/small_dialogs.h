// Small editing dialogs: go to frame and break into pieces. Each keeps its
// values and rules in a struct that works without a window.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "shell/framework/dialog.h"

class CDocObj;

// ---- go to frame ----
struct GotoFrameValues {
  CString label;  // "Goto frame (1 to n):"; empty without a timeline
  int frame = 1;  // 1-based
  int lastFrame = 0;
  // From the current timeline: its last frame and current frame + 1.
  void Load(CDocObj* root);
  // Makes frame n - 1 the timeline's current frame (kept within the
  // timeline); false without a timeline.
  bool Apply(CDocObj* root) const;
};

class GotoFrameDialog : public CXDialog {
 public:
  static constexpr UINT kTemplateId = 5146;
  static constexpr int kIdLabel = 1882, kIdFrame = 1880;
  explicit GotoFrameDialog(CDocObj* root, wxWindow* parent = nullptr);
  void CreateControls() override;
  void DoDataExchange(CDataExchange* pDX) override;
  GotoFrameValues m_values;
};

// ---- break into pieces ----
struct BreakShapeValues {
  enum Kind { kRegularGrid = 0, kTriangularMesh = 1, kRandomTriangles = 2, kRandomPolygons = 3 };
  static constexpr int kRandomOrder = 16;
  int triangulation = 0;  // 0 allow non-triangular pieces, 1 triangulate all
  int inflate = 0;
  int kind = 0;
  int second = 0;  // rows, or the split's random seed
  int first = 0;   // columns, minimum number or number of pieces
  double inflateAmount = 0.5;  // pixels
  int order = 0;   // 0-16; 16 is random
  int orderSeed = 0;

  // Before the values are shown: random polygons need at least 4.
  void PrepareForDisplay();
  // The refusal of OK (string 7552), empty when the values are fine.
  CString Validate() const;
  // Which labels and fields show for the kind and order.
  bool ShowsRowsAndColumns() const { return kind == kRegularGrid || kind == kTriangularMesh; }
  bool ShowsNumber() const { return kind == kRandomPolygons; }
  bool ShowsMinimumNumber() const { return kind == kRandomTriangles; }
  bool ShowsSplitSeed() const { return kind == kRandomTriangles || kind == kRandomPolygons; }
  bool ShowsOrderSeed() const { return order == kRandomOrder; }
  // The profile section "Break" the command keeps them in.
  void LoadProfile();
  void SaveProfile() const;
};

class CBreakShapeDlg : public CXDialog {
 public:
  static constexpr UINT kTemplateId = 5072;
  static constexpr int kIdRows = 2080, kIdColumns = 2074, kIdNumber = 2077, kIdMinimum = 2076, kIdSeedLabel = 2079,
                       kIdOrderSeedLabel = 2078, kIdAllowPolygons = 1067, kIdTriangulate = 3104, kIdInflate = 1202,
                       kIdKind = 1238, kIdOrderSeed = 2304, kIdInflateAmount = 3105, kIdFirst = 1331,
                       kIdSecond = 2507;
  // The cascade order buttons, by order value.
  static const int kOrderIds[17];

  CBreakShapeDlg() : CXDialog(kTemplateId, nullptr) {}
  void CreateControls() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  BreakShapeValues m_values;

 private:
  void ShowForValues();
};
