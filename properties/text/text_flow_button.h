// The text flow button of the text page: shows the direction a static text
// flows in (0 left to right, 1 top to bottom with lines right to left, 2
// right to left, 3 top to bottom with lines left to right) and drops down
// the four to choose from.
#pragma once

#include "styles/ui/line_style_controls.h"

class CTextFlowButton : public CDropChoiceButton {
 public:
  CTextFlowButton(wxWindow* parent, int id);
  // -1 shows an undetermined flow.
  void SetValue(int flow) override;
  std::vector<std::pair<int, wxString>> Choices() const override;
  // What a flow means, as its choice and tip say.
  static const char* FlowText(int flow);

 protected:
  void Paint(wxDC& dc, const wxSize& size) override;
};
