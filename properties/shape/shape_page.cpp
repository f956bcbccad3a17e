#include "properties/shape/shape_page.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/scrolwin.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/control_utils.h"
#include "controls/color_menu.h"
#include "controls/dropdown_picker.h"
#include "controls/menu_button.h"
#include "properties/images/picture_preview.h"
#include "properties/shape/shape_page_library.h"
#include "shell/framework/command_ids.h"
#include "styles/gradient.h"
#include "geometry/graphic_obj.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "media/external_obj.h"
#include "media/media_stream_obj.h"
#include "model/button_obj.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "properties/page_values.h"
#include "properties/text/font_combo.h"
#include "properties/text/character_options.h"
#include "properties/text/font_type.h"
#include "properties/text/character_map.h"
#include "document/document_windows.h"
#include "properties/text/text_flow_button.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_services.h"
#include "text/font_style.h"
#include "text/text_obj.h"
#include "styles/ui/fill_transform_dialog.h"
#include "styles/ui/gradient_bar.h"
#include "document/dorvo_doc.h"
#include "document/state_list.h"
#include "platform/profile.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/context_menu_ids.h"
#include "shell/framework/menu_texts.h"

namespace {

// The fill kinds the choice offers, in its order: one "Gradient" (as
// Linear) whose type the gradient type button gives.
const FillKind kKinds[] = {FillKind::None, FillKind::Solid, FillKind::Linear, FillKind::Bitmap};
// The choice's text of each FillKind.
const char* const kKindNames[] = {"None", "Solid", "Gradient", "Gradient", "Image"};

// The colour of a mixed selection: the button shows "---".
CColor Undetermined() {
  CColor c(192, 192, 192);
  c.SetHSV(0, 0, -1);
  return c;
}
// A button's colour as a value to apply (grey for a mixed selection).
CColor ColourOf(const XColorButton* b) {
  const CColor c = b->GetColor();
  return c.IsUndefined() ? CColor(192, 192, 192) : c;
}

}  // namespace

void CObjectPage::OnCreatePanel() {
  // The pages are taller than a docked panel: they scroll.
  m_pScroll = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL);
  m_pScroll->SetScrollRate(0, 10);
  m_pShapeBox = new wxPanel(m_pScroll, kShapeBox);
  wxWindow* box = m_pShapeBox;
  auto* grid = new wxFlexGridSizer(2, 4, 6);
  grid->AddGrowableCol(1);
  auto label = [&](const char* text) { grid->Add(new wxStaticText(box, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL); };
  m_pFillKind = new wxChoice(box, kFillKind);
  for (FillKind k : kKinds) m_pFillKind->Append(kKindNames[int(k)]);
  m_pGradientType = new CGradientTypeButton(box, kGradientType);
  m_pGradientType->SetToolTip("Gradient Type");
  m_pFillColor = new CColorMenuButton(box, kFillColor, true, false);
  m_pGradientEnd = new CColorMenuButton(box, kGradientEnd, true, false);
  m_pGradientEnd->SetColor(CColor(255, 255, 255));
  m_pLineWidth = new wxTextCtrl(box, kLineWidth, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
  m_pLineColor = new CColorMenuButton(box, kLineColor, true, false);
  label("Fill:");
  grid->Add(m_pFillKind, 1, wxEXPAND);
  // The gradient's type right under the kind it belongs to.
  grid->AddSpacer(1);
  grid->Add(m_pGradientType, 0);
  label("Colour:");
  grid->Add(m_pFillColor, 1, wxEXPAND);
  label("Gradient end:");
  grid->Add(m_pGradientEnd, 1, wxEXPAND);
  grid->AddSpacer(1);
  m_pGradientBar = new CGradientBar(box, kGradientBar);
  m_pGradientBar->SetEditColourOnClick(true);
  // The bar edits a gradient of its own that shows the shapes' ramp and
  // settings; what it changes is written to every shape.
  m_pGradientBar->SetEditCopy(true);
  grid->Add(m_pGradientBar, 1, wxEXPAND);
  // How the gradient goes on beyond its square (SWF 8 spread modes).
  m_pSpread = new CSpreadModeButton(box, kSpreadMode);
  m_pSpread->SetToolTip("Spread Mode");
  label("Spread:");
  grid->Add(m_pSpread, 0);
  // The fill's transform as numbers.
  m_pFillTransform = new wxButton(box, kFillTransform, "Transform...");
  m_pFitToShape = new wxButton(box, kFitToShape, "Fit to Shape");
  m_pFitToShape->SetToolTip("Fit the gradient or image to the shape's bounds");
  grid->AddSpacer(1);
  grid->Add(m_pFillTransform, 0);
  grid->AddSpacer(1);
  grid->Add(m_pFitToShape, 0);
  m_pFitToShape->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    ShapePageEdits edits;
    edits.fitToShape = true;
    if (!ApplyEdits(edits)) RefreshPanel();
  });
  m_pFillTransform->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditFillTransform(); });
  // The same commands and "Reset Transform" from one drop-down.
  m_pFillOptions = new CMenuButton(box, kFillOptions, "Fill options", wxDefaultPosition, wxDefaultSize);
  m_pFillOptions->SetOption(CMenuButton::kComboLookBit, false);
  m_pFillOptions->SetToolTip("Fill transform");
  m_fillOptionsMenu = std::make_unique<wxMenu>();
  m_fillOptionsMenu->Append(WxIdFromCommand(kFitToShapeCommand), "&Fit to Shape");
  m_fillOptionsMenu->Append(WxIdFromCommand(kResetTransformCommand), "&Reset Transform");
  m_fillOptionsMenu->Append(WxIdFromCommand(kEditFillTransformCommand), "&Edit Fill Transform...");
  ApplyContextMenuTexts(*m_fillOptionsMenu, context_menu_id::kFillOptions);
  m_pFillOptions->SetMenu(m_fillOptionsMenu.get());
  grid->AddSpacer(1);
  grid->Add(m_pFillOptions, 0);
  for (int command : {int(kFitToShapeCommand), int(kResetTransformCommand), int(kEditFillTransformCommand)})
    box->Bind(wxEVT_MENU, [this, command](wxCommandEvent&) { RunFillTransformCommand(command); },
              WxIdFromCommand(UINT(command)));
  label("Thickness:");
  // The thickness with its spin: 0.1-pixel steps.
  auto* thickness = new wxBoxSizer(wxHORIZONTAL);
  thickness->Add(m_pLineWidth, 1, wxEXPAND);
  auto* spin = new wxSpinButton(box, kThicknessSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
  spin->SetRange(-1000000, 1000000);
  thickness->Add(spin, 0, wxEXPAND);
  grid->Add(thickness, 1, wxEXPAND);
  spin->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent& e) {
    StepThickness(1);
    e.Veto();
  });
  spin->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent& e) {
    StepThickness(-1);
    e.Veto();
  });
  label("Line colour:");
  grid->Add(m_pLineColor, 1, wxEXPAND);
  auto* shapeColumn = new wxBoxSizer(wxVERTICAL);
  shapeColumn->Add(grid, 0, wxEXPAND);
  CreateShapeExtras(box, shapeColumn);
  m_pShapeBox->SetSizer(shapeColumn);
  CreateTextBox();
  CreateSceneBox();
  CreateClipBox();
  CreateButtonBox();
  CreateGroupBox();
  CreateExternalBox();
  CreateMediaBox();
  m_pSummary = new wxStaticText(m_pScroll, kSummary, "No selection");
  CreateHeader();
  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(m_pSummary, 0, wxALL, 4);
  s->Add(m_pHeader, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
  s->Add(m_pShapeBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
  s->Add(m_pTextBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
  s->Add(m_pSceneBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
  s->Add(m_pClipBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
  s->Add(m_pButtonBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
  s->Add(m_pGroupBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
  s->Add(m_pExternalBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
  s->Add(m_pMediaBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
  m_pScroll->SetSizer(s);
  auto* outer = new wxBoxSizer(wxVERTICAL);
  outer->Add(m_pScroll, 1, wxEXPAND);
  outer->SetMinSize(wxSize(200, 170));
  SetSizer(outer);

  m_pFillKind->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) {
    if (m_bFilling || e.GetSelection() < 0) return;
    FillKindChosen(e.GetSelection());
  });
  m_pFillColor->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (m_bFilling) return;
    ShapePageEdits edits;
    const CColor first = ColourOf(m_pFillColor);
    if (m_values.gradientFill.Is(true))
      edits.gradient = RampWithEnds(&first, nullptr);
    else
      edits.fillColor = first;
    ApplyEdits(edits);
  });
  m_pGradientEnd->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (m_bFilling || !m_values.gradientFill.Is(true)) return;
    ShapePageEdits edits;
    const CColor last = ColourOf(m_pGradientEnd);
    edits.gradient = RampWithEnds(nullptr, &last);
    ApplyEdits(edits);
  });
  // The type the popup left: the gradient fills take it, the others keep
  // theirs (one undo entry); it is also the type choosing "Gradient" gives.
  // A popup closed without a choice leaves the value, a mixed one (-1)
  // included.
  m_pGradientType->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    const int type = m_pGradientType->GetValue();
    if (m_bFilling || type < 0 || type > 1 || !m_values.gradientType.seen || m_values.gradientType.Is(type)) return;
    ShapePageEdits edits;
    edits.gradientType = type;
    if (!ApplyEdits(edits)) RefreshPanel();
  });
  // The button's click follows its popup; only a mode other than the
  // fill's is a change.
  m_pSpread->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    const int mode = m_pSpread->GetValue();
    if (m_bFilling || mode < 0 || mode > 2) return;
    if (m_values.gradientSpread.determined && m_values.gradientSpread.value == mode) return;
    ShapePageEdits edits;
    edits.gradientSpread = mode;
    ApplyEdits(edits);
  });
  // The bar's stops, moved, added or removed, become the fill's gradient.
  // A drag reports every step: the shapes follow it, and the steps after
  // the first one that recorded the undo entry add none.
  m_pGradientBar->Bind(wxEVT_GRADIENT_BAR_CHANGED, [this](wxCommandEvent& e) {
    if (m_bFilling || !m_values.gradientFill.Is(true)) return;
    const bool continuing = m_pGradientBar->IsContinuingGesture();
    // The first step taken opens the undo entry (a step refused leaves it
    // to the next one); a press may bring back as many stops as the
    // shapes held when it began.
    if (!continuing) {
      m_bGradientGestureLogged = false;
      m_gestureStops = m_values.gradient.determined ? int(m_values.gradient.value.size()) : 0;
    }
    ShapePageEdits edits;
    edits.gradient = RampWithEnds(nullptr, nullptr);
    edits.stopsHeldBefore = m_gestureStops;
    edits.undoLabel = CString::FromUtf8(std::string(e.GetString().utf8_str()));
    edits.continuesUndoEntry = m_bGradientGestureLogged;
    const bool applied = ApplyEdits(edits);
    if (applied) m_bGradientGestureLogged = true;
    // A change the shapes did not take leaves the bar showing theirs (once
    // a drag has let go of its stop).
    m_bBarRefused = !applied;
    if (!applied) RefreshPanel();
  });
  m_pGradientBar->Bind(wxEVT_GRADIENT_BAR_SELECTED, [this](wxCommandEvent& e) {
    e.Skip();
    if (m_bBarRefused && !m_bFilling) {
      m_bBarRefused = false;
      RefreshPanel();
    }
  });
  m_pLineColor->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (m_bFilling) return;
    ShapePageEdits edits;
    edits.lineColor = ColourOf(m_pLineColor);
    ApplyEdits(edits);
  });
  // An edit field commits on Enter and when it loses the focus.
  m_pLineWidth->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { CommitLineWidth(); });
  m_pLineWidth->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    CommitLineWidth();
    e.Skip();
  });
}

std::vector<GradientStop> CObjectPage::RampWithEnds(const CColor* first, const CColor* last) const {
  std::vector<GradientStop> stops;
  for (const GradientBarStop& s : m_pGradientBar->GetModel().GetStops()) stops.push_back({s.color, s.ratio});
  if (stops.empty()) stops = shape_page::TwoStops(ColourOf(m_pFillColor), ColourOf(m_pGradientEnd));
  if (first) stops.front().color = *first;
  if (last) stops.back().color = *last;
  return stops;
}

CSmartHandle<CGradient> CObjectPage::BarGradient(const std::vector<GradientBarStop>& ramp) const {
  std::vector<CColor> colours;
  std::vector<BYTE> ratios;
  for (const GradientBarStop& s : ramp) {
    colours.push_back(s.color);
    ratios.push_back(BYTE(std::clamp(s.ratio, 0, 255)));
  }
  CSmartHandle<CGradient> shown(new CGradient(false, colours.data(), ratios.data(), int(ramp.size())));
  // The settings stay the page's own controls' (the bar's Reset gives the
  // fill the default's stops only); they are in the bar's gradient so that
  // its ramp mixes as the fill does.
  const auto setting = [](const auto& mixed, auto standard, auto other) {
    return !mixed.seen ? standard : mixed.determined ? mixed.value : other;
  };
  shown->SetSpreadMode(setting(m_values.gradientSpread, int(CGradient::kSpreadPad), int(CGradient::kSpreadReflect)));
  shown->SetInterpolationMode(setting(m_values.linearRgb, false, true) ? CGradient::kInterpolationLinear
                                                                       : CGradient::kInterpolationNormal);
  shown->SetFocalPoint(setting(m_values.focalPoint, 0.0, 0.5));
  return shown;
}

void CObjectPage::ReleaseDeletedObjects() {
  ReleaseObjects([](const CDorvoObj* o) { return o->IsPendingDeletion(); });
}

void CObjectPage::ReleaseObject(const CDorvoObj* object) {
  ReleaseObjects([object](const CDorvoObj* o) { return o == object; });
}

void CObjectPage::ReleaseObjects(const std::function<bool(const CDorvoObj*)>& gone) {
  std::erase_if(m_shapes, gone);
  std::erase_if(m_texts, gone);
  std::erase_if(m_externals, gone);
  // The header's own object gone: the header forgets what it showed.
  if (!m_headerObjects.empty() && gone(m_headerObjects.front())) ClearCapturedObject();
  std::erase_if(m_headerObjects, gone);
  std::erase_if(m_headerTargets, gone);
}

void CObjectPage::EditFillTransform() {
  m_shapes = shape_page::Shapes(GetTargets());
  const ShapePageValues values = shape_page::Read(m_shapes);
  if (m_shapes.empty() || !values.fillMatrix.determined) return;
  FillTransform numbers;
  // A bitmap fill's sizes count the bitmap's pixels.
  shape_page::FillBitmapSize(*m_shapes.front(), numbers.bitmapWidth, numbers.bitmapHeight);
  numbers.SetFromMatrix(values.fillMatrix.value);
  CFillOptionsDlg dialog(this, numbers, true);
  CDoublePoint corners[4];
  if (shape_page::FillFitCorners(*m_shapes.front(), corners)) dialog.SetFitTarget(corners, CDoublePoint(0, 0));
  else dialog.SetFitTarget(CDoubleRect(), CMatrix3(), CDoublePoint(0, 0));
  if (RunModalDialog(dialog) != wxID_OK || !dialog.IsChanged()) return;
  ShapePageEdits edits;
  edits.fillMatrix = dialog.GetValues().GetMatrix();
  ApplyEdits(edits);
}

void CObjectPage::CommitLineWidth() {
  if (m_bFilling || (m_shapes.empty() && !m_shapeTemplate)) return;
  double pixels = 0;
  if (!m_pLineWidth->GetValue().ToCDouble(&pixels) || !std::isfinite(pixels) || pixels < 0) {
    // Not a number: the field shows the shapes' value again.
    RefreshPanel();
    return;
  }
  const int twips = int(std::lround(std::min(pixels, kMaxLinePixels) * 20.0));
  if (m_values.lineWidth.Is(twips)) return;
  ShapePageEdits edits;
  edits.lineWidth = twips;
  ApplyEdits(edits);
}

void CObjectPage::FillKindChosen(int position) {
  if (position < 0 || position >= int(m_fillKindItems.size())) return;
  const int item = m_fillKindItems[size_t(position)];
  // The linked fill's own entry: nothing to change.
  if (item < 0) return;
  // "Gradient" takes the type the type button shows.
  const bool gradientItem = FillKind(item) == FillKind::Linear;
  const FillKind kind = gradientItem && m_pGradientType->GetValue() == 1 ? FillKind::Radial : FillKind(item);
  const bool sameKind = gradientItem ? m_values.gradientFill.Is(true) : m_values.fillKind.Is(kind);
  const shape_page::LibraryTarget target =
      CurrentFillTarget() == FillTarget::kLine ? shape_page::LibraryTarget::kLineColor : shape_page::LibraryTarget::kFill;
  CGraphicObj* first = m_shapes.empty() ? nullptr : m_shapes.front();
  // The kind the linked fill has already: the fill becomes a copy of its
  // own, no longer following the library.
  if (first && sameKind && !shape_page::LinkName(*first, target).IsEmpty()) {
    if (!shape_page::SetOrBreakLink(GetMovie(), m_shapes, target, CString())) RefreshPanel();
    else if (m_shapeTemplate) RefreshPanel();
    return;
  }
  // An image fill starts from the image shown before, else from the
  // movie's placeholder picture (Open... gives it an image).
  if (kind == FillKind::Bitmap) {
    ShapePageEdits edits;
    edits.fillKind = FillKind::Bitmap;
    if (!m_rememberedImage.IsEmpty() && shape_page::ImageFileReads(m_rememberedImage))
      edits.imageFile = m_rememberedImage;
    else
      edits.placeholderImage = true;
    if (!ApplyEdits(edits)) RefreshPanel();
    return;
  }
  // Gradients already: their colours and types stay.
  if (gradientItem && sameKind) return;
  ShapePageEdits edits;
  edits.fillKind = kind;
  if (kind == FillKind::Linear || kind == FillKind::Radial)
    edits.gradient = shape_page::TwoStops(ColourOf(m_pFillColor), ColourOf(m_pGradientEnd));
  if (!ApplyEdits(edits)) RefreshPanel();
}

namespace {

// Shows or hides the row of the two-column grid that holds `w` (itself or
// in the row's own sizer) together with the row's label, so that a hidden
// row takes no room.
void ShowGridRowOf(wxSizer* grid, wxWindow* w, bool show) {
  if (!grid || !w) return;
  size_t index = 0;
  for (wxSizerItem* item : grid->GetChildren()) {
    if (item->GetWindow() == w || (item->GetSizer() && item->GetSizer()->GetItem(w, false))) {
      if (item->IsShown() != show) {
        grid->Show(index, show);
        if (index % 2 == 1) grid->Show(index - 1, show);
      }
      return;
    }
    ++index;
  }
}

}  // namespace

void CObjectPage::ShowFillControls(const ShapePageEnabling& en) {
  wxSizer* fills = m_pFillKind->GetContainingSizer();
  const auto show = [](wxSizer* grid, std::initializer_list<wxWindow*> windows, bool shown) {
    for (wxWindow* w : windows) ShowGridRowOf(grid, w, shown);
  };
  show(fills, {m_pFillKind, m_pFillTransform, m_pFitToShape, m_pFillOptions}, en.fillShown);
  show(fills, {m_pFillColor}, en.colorShown);
  show(fills, {m_pGradientType, m_pGradientEnd, m_pGradientBar}, en.gradientShown);
  show(fills, {m_pSpread}, en.gradientModeShown);
  show(fills, {m_pLineWidth, m_pLineColor}, en.lineShown);
  wxSizer* extras = m_pBitmapType->GetContainingSizer();
  show(extras, {m_pBitmapType, m_pImageOpen, m_pImageDetails}, en.imageShown);
  show(extras, {m_pPreview}, en.fillShown);
  // The image's texts share the preview's row.
  for (wxWindow* w : std::initializer_list<wxWindow*>{m_pImageFileName, m_pImageInfo, m_pImageEncodedInfo})
    w->Show(en.fillShown && en.imageShown);
  show(extras, {m_pLinearRgb, m_pFocal}, en.gradientModeShown);
  show(extras, {m_pFillOverlaps}, en.fillShown && en.fillOverlapsShown);
  show(extras, {m_pLineStyle, m_pCaps[0], m_pLineFlags[0]}, en.lineShown);
}

FillTarget CObjectPage::CurrentFillTarget() const {
  return m_pEditTarget && m_pEditTarget->GetSelection() == 1 ? FillTarget::kLine : FillTarget::kShape;
}

void CObjectPage::RunFillTransformCommand(int command) {
  if (command == kEditFillTransformCommand) {
    if (m_enabled.transform) EditFillTransform();
    return;
  }
  ShapePageEdits edits;
  if (command == kFitToShapeCommand) {
    if (!m_enabled.fitToShape) return;
    edits.fitToShape = true;
  } else {
    // An image at its own size (one image pixel to a stage pixel), kept
    // where it is.
    if (!m_enabled.resetTransform || !m_values.fillMatrix.determined || m_shapes.empty()) return;
    FillTransform numbers;
    numbers.SetFromMatrix(m_values.fillMatrix.value);
    numbers.bitmapWidth = 1;
    numbers.bitmapHeight = 1;
    const double x = numbers.x, y = numbers.y;
    numbers.Reset();
    numbers.x = x;
    numbers.y = y;
    edits.fillMatrix = numbers.GetMatrix();
  }
  if (!ApplyEdits(edits)) RefreshPanel();
}

bool CObjectPage::ApplyEdits(const ShapePageEdits& given) {
  ShapePageEdits edits = given;
  edits.fillTarget = CurrentFillTarget();
  // The drawing tools' defaults: no undo entry; the page shows them again.
  if (m_shapeTemplate) {
    const bool done = shape_page::ApplyToTemplate(GetMovie(), edits);
    if (done) RefreshPanel();
    return done;
  }
  // Read the selection again: the shapes may have changed since the fill.
  m_shapes = shape_page::Shapes(GetTargets());
  // The winding rule has no control: a change to several shapes gives the
  // others the one of the shape the page shows.
  if (m_shapes.size() > 1 && m_shapes.front()) {
    const bool winding = m_shapes.front()->GetWholeShapeWinding();
    for (CGraphicObj* g : m_shapes)
      if (g && g->GetWholeShapeWinding() != winding) edits.wholeShapeWinding = winding;
  }
  return shape_page::Apply(GetMovie(), m_shapes, edits);
}

std::vector<CDorvoObj*> CObjectPage::GetTargets() {
  if (!m_targetSource) {
    std::vector<CDorvoObj*> selected = page_edit::SelectedObjects(GetMovie());
    // A movie clip being edited with nothing in it selected shows its own
    // page, as a scene does, with the Close that ends its editing: opened
    // on its own timeline, edited in place, or the library symbol open in
    // the symbol editor.
    CDorvoDoc* movie = GetMovie();
    CDocObj* root = selected.empty() && movie ? movie->GetDocObj() : nullptr;
    if (auto* clip = root ? dynamic_cast<CSpriteObj*>(root->GetCurrentTimelineOpen()) : nullptr;
        clip && clip->IsSpriteObj() && !clip->IsSymbolEditor() && clip->GetParentObj() && !clip->HasSelection())
      selected.push_back(clip);
    return selected;
  }
  std::vector<CDorvoObj*> targets = m_targetSource();
  // A named scene has the scene page to itself.
  std::erase_if(targets, [](CDorvoObj* o) {
    auto* scene = dynamic_cast<CSceneObj*>(o);
    return scene && !scene->IsSpriteObj();
  });
  return targets;
}

CSceneObj* CObjectPage::GetTargetScene() {
  if (!m_targetSource) return scene_page::SceneOf(GetMovie());
  for (CDorvoObj* o : m_targetSource())
    if (auto* scene = dynamic_cast<CSceneObj*>(o); scene && !scene->IsSpriteObj()) return scene;
  return nullptr;
}

std::vector<CSceneObj*> CObjectPage::GetTargetScenes() {
  if (!m_targetSource) return scene_page::Scenes(GetMovie());
  std::vector<CSceneObj*> scenes;
  for (CDorvoObj* o : m_targetSource())
    if (auto* scene = dynamic_cast<CSceneObj*>(o);
        scene && !scene->IsSpriteObj() && std::find(scenes.begin(), scenes.end(), scene) == scenes.end())
      scenes.push_back(scene);
  return scenes;
}

void CObjectPage::RefreshPanel() {
  RefreshPages();
  if (m_pScroll) {
    m_pScroll->Layout();
    m_pScroll->FitInside();
  }
  if (m_afterRefresh) m_afterRefresh();
}

void CObjectPage::RefreshPages() {
  if (!m_pSummary) return;
  PanelFillGuard guard(m_bFilling);
  std::vector<CDorvoObj*> selection = GetTargets();
  // A drawing tool in hand shows a graphic's page, the text tool a text's:
  // with an object of another kind current, the object is dropped and the
  // page shows the tool's defaults.
  CDorvoDoc::ToolTemplate tool =
      !m_targetSource && GetMovie() ? GetMovie()->GetToolTemplate() : CDorvoDoc::ToolTemplate::kNone;
  if (!selection.empty() && tool != CDorvoDoc::ToolTemplate::kNone) {
    CDorvoObj* current = selection.front();
    const bool fits = tool == CDorvoDoc::ToolTemplate::kShape ? dynamic_cast<CGraphicObj*>(current) != nullptr
                                                              : dynamic_cast<CTextObj*>(current) != nullptr;
    if (fits) tool = CDorvoDoc::ToolTemplate::kNone;
    else selection.clear();
  }
  m_shapes = shape_page::Shapes(selection);
  m_texts = text_page::Texts(selection);
  // One page: the scene page without a selection in a scene, the clip,
  // button or group page when every selected object is of that kind, the
  // text page for texts only, an empty page without a selection, else the
  // shape page.
  CSceneObj* scene = GetTargetScene();
  const std::vector<CSpriteObj*> clips = clip_page::Clips(selection);
  const std::vector<CButtonObj*> buttons = button_page::Buttons(selection);
  const std::vector<CSymbolObj*> groups = group_page::Groups(selection);
  const std::vector<CMediaStreamObj*> streams = media_page::Streams(selection);
  const std::vector<CExternalObj*> externals = media_page::Externals(selection);
  const auto all = [&](size_t n) { return !selection.empty() && n == selection.size(); };
  // Nothing selected (or nothing that fits) with a drawing or the text tool
  // in hand: the page of the tool's defaults.
  m_shapeTemplate = tool == CDorvoDoc::ToolTemplate::kShape && shape_page::Template(GetMovie());
  m_textTemplate = tool == CDorvoDoc::ToolTemplate::kText && text_page::Template(GetMovie());
  if (m_shapeTemplate) m_shapes = {shape_page::Template(GetMovie())};
  if (m_textTemplate) m_texts = {text_page::Template(GetMovie())};
  const bool scenePage = scene && selection.empty() && !m_shapeTemplate && !m_textTemplate;
  // Objects of different kinds: the page of the first one, for the
  // selected objects of its kind.
  const bool sameKind = all(clips.size()) || all(buttons.size()) || all(groups.size()) || all(streams.size()) ||
                        all(externals.size()) || all(m_texts.size()) || all(m_shapes.size());
  CDorvoObj* first = selection.empty() || sameKind ? nullptr : selection.front();
  const auto firstOf = [first](const auto& list) {
    return first && !list.empty() && static_cast<CDorvoObj*>(list.front()) == first;
  };
  const bool clipPage = !scenePage && (all(clips.size()) || firstOf(clips));
  const bool buttonPage = !scenePage && (all(buttons.size()) || (!clipPage && firstOf(buttons)));
  const bool groupPage = !scenePage && (all(groups.size()) || (!clipPage && !buttonPage && firstOf(groups)));
  const bool mediaPage = !scenePage && (all(streams.size()) || firstOf(streams));
  const bool externalPage = !scenePage && (all(externals.size()) || firstOf(externals));
  const bool textPage = !scenePage && !clipPage && !m_texts.empty() && (m_shapes.empty() || firstOf(m_texts));
  const bool emptyPage = !scenePage && selection.empty() && !m_shapeTemplate && !m_textTemplate;
  const bool shapePage = !scenePage && !clipPage && !buttonPage && !groupPage && !mediaPage && !externalPage && !textPage &&
                         !emptyPage;
  m_pShapeBox->Show(shapePage);
  // The preview lets go of the image it held (its movie may be closing).
  if (!shapePage && m_pPreview) {
    m_pPreview->SetBitmap(nullptr);
    m_previewBits = CSmartHandle<CBitsJPEG>();
  }
  m_pTextBox->Show(textPage);
  m_pSceneBox->Show(scenePage);
  m_pClipBox->Show(clipPage);
  m_pButtonBox->Show(buttonPage);
  m_pGroupBox->Show(groupPage);
  m_pMediaBox->Show(mediaPage);
  m_pExternalBox->Show(externalPage);
  // Without texts the open "Enter Text" window has nothing to edit.
  if (!textPage && m_pTextPopup && m_pTextPopup->IsShown()) m_pTextPopup->Attach(nullptr, CString(), false);
  const auto count = [](size_t n, const char* one, const char* many) {
    return wxString::Format("%d %s", int(n), n == 1 ? one : many);
  };
  const auto asObjects = [](const auto& list) { return std::vector<CDorvoObj*>(list.begin(), list.end()); };
  if (emptyPage) RefreshHeader({}, false);
  if (scenePage) {
    // The scene's header shows its type's icon (and gives the caption menu
    // the object items); its name has the scene's own row, and a scene is
    // neither a target nor a library item.
    RefreshHeader({scene}, true, CString(), true);
    RefreshSceneBox(scene);
    // Several scenes selected take the page's edits together.
    const size_t scenes = std::max<size_t>(1, GetTargetScenes().size());
    m_pSummary->SetLabel(scenes == 1 ? wxString("Scene") : wxString::Format("%d scenes", int(scenes)));
    Layout();
    return;
  }
  if (emptyPage) {
    m_shapes.clear();
    m_values = ShapePageValues();
    m_pSummary->SetLabel("No selection");
    Layout();
    return;
  }
  if (clipPage) {
    // The common header names the clips (every selected one takes a name
    // typed there, in one undo entry) with their Target box, or for an
    // instance of a library symbol the symbol (a link to edit it), and the
    // library options.
    RefreshHeader(asObjects(clips), true, CString(), false, {&selection, false});
    RefreshClipBox();
    m_pSummary->SetLabel(count(clips.size(), "movie clip", "movie clips"));
    Layout();
    return;
  }
  if (buttonPage) {
    RefreshHeader(asObjects(buttons), true, CString(), false, {&selection, false});
    RefreshButtonBox(buttons);
    m_pSummary->SetLabel(count(buttons.size(), "button", "buttons"));
    Layout();
    return;
  }
  if (groupPage) {
    RefreshHeader(asObjects(groups), true, CString(), false, {&selection, false});
    RefreshGroupBox(groups);
    m_pSummary->SetLabel(count(groups.size(), "group", "groups"));
    Layout();
    return;
  }
  if (externalPage) {
    RefreshHeader(asObjects(externals), true, CString(), false, {&selection, true});
    RefreshExternalBox(externals);
    m_pSummary->SetLabel(count(externals.size(), "external media", "external media"));
    Layout();
    return;
  }
  if (mediaPage) {
    RefreshHeader(asObjects(streams), true, CString(), false, {&selection, false});
    RefreshMediaBox(streams);
    const bool video = streams.front()->IsVideoObj();
    m_pSummary->SetLabel(count(streams.size(), video ? "video" : "sound", video ? "videos" : "sounds"));
    Layout();
    return;
  }
  if (textPage) {
    RefreshHeader(asObjects(m_texts), true, m_textTemplate ? GetMovie()->GetToolName() : CString(), false,
                  {&selection, false});
    RefreshTextBox();
    // The "Enter Text" window left open last time opens with the first
    // text the page shows.
    if (!m_textPopupRestored && !m_textTemplate) {
      m_textPopupRestored = true;
      if (GetProfileInt(CString(kTextPopupSection), CString(kTextPopupKey), 0) != 0)
        CallAfter([this] {
          if (m_pTextBox->IsShown() && !(m_pTextPopup && m_pTextPopup->IsShown())) OpenTextPopup();
        });
    }
    m_pSummary->SetLabel(m_textTemplate ? wxString("Text tool") : count(m_texts.size(), "text", "texts"));
    Layout();
    return;
  }
  RefreshHeader(asObjects(m_shapes), true, m_shapeTemplate ? GetMovie()->GetToolName() : CString(), false,
                {&selection, false});
  // A shape that fills its overlaps has no line to edit: the controls go
  // to its fill.
  if (m_pEditTarget && m_pEditTarget->GetSelection() != 2 && !m_shapes.empty() &&
      shape_page::Read({m_shapes.front()}).fillOverlaps.Is(true))
    m_pEditTarget->SetSelection(2);
  const FillTarget fillTarget = CurrentFillTarget();
  m_values = shape_page::Read(m_shapes, fillTarget);
  m_values.templateMode = m_shapeTemplate;
  const bool any = !m_shapes.empty();
  CDorvoDoc* movie = GetMovie();
  int editTarget = m_pEditTarget ? std::max(0, m_pEditTarget->GetSelection()) : 2;
  ShapePageConditions conditions = shape_page::ConditionsOf(movie, m_shapes, editTarget, m_shapeTemplate);
  // An open line has no fill to edit: its stroke style is edited instead.
  if (editTarget == 2 && !conditions.fillClosed && m_pEditTarget) {
    m_pEditTarget->SetSelection(0);
    editTarget = 0;
    conditions.editTarget = 0;
  }
  m_enabled = shape_page::EnablingOf(m_values, conditions);
  const ShapePageEnabling& en = m_enabled;
  ShowFillControls(en);
  m_pSummary->SetLabel(m_shapeTemplate ? wxString("Drawing tool")
                       : any ? wxString::Format("%d shape%s", int(m_shapes.size()), m_shapes.size() == 1 ? "" : "s")
                             : wxString("No shape selected"));
  // The kinds the edited fill can take: a line always has a fill (no
  // "None"), and below SWF 8 only a colour. A fill linked to the library
  // shows the item's name as one more entry, selected.
  const CString fillLink =
      any ? shape_page::LinkName(*m_shapes.front(), fillTarget == FillTarget::kLine ? shape_page::LibraryTarget::kLineColor
                                                                                    : shape_page::LibraryTarget::kFill)
          : CString();
  std::vector<int> items;
  for (FillKind k : kKinds) {
    if (fillTarget == FillTarget::kLine && (k == FillKind::None || (en.fillKindSolidOnly && k != FillKind::Solid))) continue;
    items.push_back(int(k));
  }
  if (!fillLink.IsEmpty()) items.push_back(-1);
  if (items != m_fillKindItems || (!fillLink.IsEmpty() && m_pFillKind->GetString(m_pFillKind->GetCount() - 1) != ToWx(fillLink))) {
    m_fillKindItems = items;
    m_pFillKind->Clear();
    for (int k : items) m_pFillKind->Append(k < 0 ? ToWx(fillLink) : wxString(kKindNames[k]));
  }
  int kind = wxNOT_FOUND;
  for (size_t i = 0; i < m_fillKindItems.size(); ++i) {
    const int item = m_fillKindItems[i];
    if (item >= 0 && (FillKind(item) == FillKind::Linear ? m_values.gradientFill.Is(true)
                                                         : m_values.fillKind.Is(FillKind(item))))
      kind = int(i);
  }
  if (!fillLink.IsEmpty() && m_values.fillKind.determined) kind = int(m_fillKindItems.size()) - 1;
  // Below SWF 8 a line's fill shows as a colour.
  if (en.fillKindSolidOnly && kind == wxNOT_FOUND && m_values.fillKind.seen) kind = 0;
  m_pFillKind->SetSelection(kind);
  m_pFillKind->Enable(en.fillKind);
  // Gradients of both types show neither; other fills leave the type
  // "Gradient" would give.
  if (m_values.gradientType.seen)
    SetControlValueAndInvalidate(m_pGradientType, m_values.gradientType.determined ? m_values.gradientType.value : -1);
  m_pGradientType->Enable(en.gradientType);
  m_pFillColor->Enable(en.fillColor);
  m_pGradientEnd->Enable(en.gradientEnd);
  m_pLineWidth->Enable(en.thickness);
  m_pLineColor->Enable(en.lineColor);
  // Fills of different kinds have no one colour to show.
  if (m_values.fillColor.determined && m_values.fillKind.determined) m_pFillColor->SetColor(m_values.fillColor.value);
  else if (m_values.fillKind.determined && m_values.gradient.determined && !m_values.gradient.value.empty()) {
    m_pFillColor->SetColor(m_values.gradient.value.front().color);
    m_pGradientEnd->SetColor(m_values.gradient.value.back().color);
  } else {
    m_pFillColor->SetColor(Undetermined());
  }
  // The bar shows the shapes' ramp; without one, the ramp a gradient would
  // start from.
  std::vector<GradientBarStop> ramp;
  if (m_values.gradient.determined)
    for (const GradientStop& s : m_values.gradient.value) ramp.push_back({s.color, s.ratio});
  else
    ramp = {{ColourOf(m_pFillColor), 0}, {ColourOf(m_pGradientEnd), 255}};
  // A movie older than SWF 8 holds eight stops, so does a shape tween;
  // otherwise fifteen.
  m_pGradientBar->GetModel().SetMaxStops(shape_page::GradientStopLimit(movie, m_shapes) < GradientBarModel::kMaxStops
                                             ? GradientBarModel::kMaxStopsBeforeSwf8
                                             : GradientBarModel::kMaxStops);
  m_pGradientBar->SetGradient(BarGradient(ramp));
  m_pGradientBar->Enable(en.gradientBar);
  const bool gradient = m_values.gradientFill.Is(true);
  m_pSpread->Enable(en.spread);
  m_pFillTransform->Enable(en.transform);
  m_pFitToShape->Enable(en.fitToShape);
  // "Reset Transform" is for images only (a gradient has no own size);
  // a tiled image has nothing to fit.
  // (The menu stays the button's: a refresh while it is open must not
  // free it.)
  const bool resetShown = m_fillOptionsMenu->FindItem(WxIdFromCommand(kResetTransformCommand)) != nullptr;
  if (gradient && resetShown) m_fillOptionsMenu->Destroy(WxIdFromCommand(kResetTransformCommand));
  if (!gradient && !resetShown) m_fillOptionsMenu->Insert(1, WxIdFromCommand(kResetTransformCommand), "&Reset Transform");
  m_fillOptionsMenu->Enable(WxIdFromCommand(kFitToShapeCommand), en.fitToShape);
  if (m_fillOptionsMenu->FindItem(WxIdFromCommand(kResetTransformCommand)))
    m_fillOptionsMenu->Enable(WxIdFromCommand(kResetTransformCommand), en.resetTransform);
  m_fillOptionsMenu->Enable(WxIdFromCommand(kEditFillTransformCommand), en.transform);
  m_pFillOptions->Enable(en.transform || en.fitToShape || en.resetTransform);
  // Mixed spreads show pad, the first mode; choosing any mode sets them all.
  SetControlValueAndInvalidate(m_pSpread, m_values.gradientSpread.determined ? m_values.gradientSpread.value : 0);
  m_pLineWidth->ChangeValue(m_values.lineWidth.determined ? wxString::Format("%g", m_values.lineWidth.value / 20.0)
                                                          : wxString("---"));
  m_pLineColor->SetColor(m_values.lineColor.determined ? m_values.lineColor.value : Undetermined());
  RefreshShapeExtras(any);
  Layout();
}

void CObjectPage::CreateTextBox() {
  m_pTextBox = new wxPanel(m_pScroll, kTextBox);
  auto* grid = new wxFlexGridSizer(2, 4, 6);
  grid->AddGrowableCol(1);
  // The installed families with the recently picked ones on top.
  m_pFace = new CFontCombo(m_pTextBox, kFontFace);
  {
    static const char* const kSizes[] = {"8",  "9",  "10", "11", "12", "14", "16", "18", "20", "22",
                                         "24", "26", "28", "36", "48", "72", "80", "88", "96"};
    wxArrayString sizes;
    for (const char* size : kSizes) sizes.Add(size);
    m_pSize = new wxComboBox(m_pTextBox, kFontSize, wxEmptyString, wxDefaultPosition, wxDefaultSize, sizes,
                             wxTE_PROCESS_ENTER);
  }
  grid->Add(new wxStaticText(m_pTextBox, wxID_ANY, "Font:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_pFace, 1, wxEXPAND);
  grid->Add(new wxStaticText(m_pTextBox, wxID_ANY, "Size:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_pSize, 1, wxEXPAND);
  m_pFontType = new CFontTypeButton(m_pTextBox, kFontType, true);
  m_pFontType->SetToolTip("Font Type");
  m_pFlashType = new CAntiAliasButton(m_pTextBox, kFlashType);
  grid->Add(new wxStaticText(m_pTextBox, wxID_ANY, "Render:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_pFontType, 1, wxEXPAND);
  m_pCharMap = new CCharacterMapButton(m_pTextBox, kInsertCharacter);
  auto* renderRow = new wxBoxSizer(wxHORIZONTAL);
  renderRow->Add(m_pFlashType, 0, wxRIGHT, 6);
  renderRow->Add(m_pCharMap, 0);
  grid->AddSpacer(1);
  grid->Add(renderRow, 0);
  m_pCharMap->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { InsertCharacter(char16_t(e.GetInt())); });
  m_pBoxWidth = new wxTextCtrl(m_pTextBox, kBoxWidth, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
  m_pBoxHeight = new wxTextCtrl(m_pTextBox, kBoxHeight, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
  m_pBoxWidth->SetToolTip("Width of text object");
  grid->Add(new wxStaticText(m_pTextBox, wxID_ANY, "Width:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_pBoxWidth, 1, wxEXPAND);
  // The height's label is its unit: pixels ("Height") or lines.
  m_pHeightUnits = new wxChoice(m_pTextBox, kTextHeightUnits);
  m_pHeightUnits->Append("Height");
  m_pHeightUnits->Append("Lines");
  m_pHeightUnits->SetToolTip("Height measured as lines or pixels");
  m_pBoxHeight->SetToolTip("Height of the text in selected units");
  grid->Add(m_pHeightUnits, 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_pBoxHeight, 1, wxEXPAND);
  m_pHeightUnits->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) {
    if (m_bFilling || e.GetSelection() < 0) return;
    const bool pixels = e.GetSelection() == 0;
    if (m_textValues.heightInPixels.Is(pixels)) return;
    TextPageEdits edits;
    edits.heightInPixels = pixels;
    if (!ApplyTextEdits(edits)) RefreshPanel();
  });
  m_pEditText = new wxButton(m_pTextBox, kEditText, "Edit...");
  m_pEditText->SetToolTip("Edit text in a popup window");
  grid->Add(new wxStaticText(m_pTextBox, wxID_ANY, "Text:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_pEditText, 0);
  m_pEditText->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenTextPopup(); });
  m_pTextFlow = new CTextFlowButton(m_pTextBox, kTextFlow);
  m_pTextFlow->SetToolTip("Direction of flow of text");
  grid->Add(new wxStaticText(m_pTextBox, wxID_ANY, "Flow:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_pTextFlow, 0);
  m_pTextFlow->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
    if (m_bFilling || e.GetInt() < 0 || m_textValues.textFlow.Is(e.GetInt())) return;
    TextPageEdits edits;
    edits.textFlow = e.GetInt();
    if (!ApplyTextEdits(edits)) RefreshPanel();
  });
  m_pCharacterOptions = new wxButton(m_pTextBox, kCharacterOptions, "Character Options...");
  m_pCharacterOptions->SetToolTip("Character Options");
  grid->AddSpacer(1);
  grid->Add(m_pCharacterOptions, 0);
  // The characters to embed, one undo entry for the flags and the list.
  m_pCharacterOptions->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    CTextAdvancedDlg dialog(this, m_textValues.embedFlags.determined ? m_textValues.embedFlags.value : kEmbedAll,
                            m_textValues.embedCharacters.determined ? m_textValues.embedCharacters.value : CString());
    if (RunModalDialog(dialog) != wxID_OK) return;
    TextPageEdits edits;
    if (!m_textValues.embedFlags.Is(dialog.GetFlags())) edits.embedFlags = dialog.GetFlags();
    if (!m_textValues.embedCharacters.Is(dialog.GetCharacters())) edits.embedCharacters = dialog.GetCharacters();
    if (edits.Any() && !ApplyTextEdits(edits)) RefreshPanel();
  });
  auto applyText = [this](const TextPageEdits& edits) {
    if (!ApplyTextEdits(edits)) RefreshPanel();
  };
  m_pFontType->Bind(wxEVT_BUTTON, [this, applyText](wxCommandEvent& e) {
    if (m_bFilling || e.GetInt() < 0 || m_textValues.fontType.Is(e.GetInt())) return;
    TextPageEdits edits;
    edits.fontType = e.GetInt();
    applyText(edits);
  });
  // A click turns the advanced anti-alias over; a double click opens the
  // FlashType settings.
  m_pFlashType->Bind(wxEVT_TOGGLEBUTTON, [this, applyText](wxCommandEvent& e) {
    if (m_bFilling || m_textValues.customAntiAlias.Is(e.GetInt() != 0)) return;
    TextPageEdits edits;
    edits.customAntiAlias = e.GetInt() != 0;
    applyText(edits);
  });
  m_pFlashType->Bind(wxEVT_COMMAND_LEFT_DCLICK, [this](wxCommandEvent&) { EditFlashTypeSettings(); });
  auto* textColumn = new wxBoxSizer(wxVERTICAL);
  textColumn->Add(grid, 0, wxEXPAND);
  CreateTextExtras(m_pTextBox, textColumn);
  m_pTextBox->SetSizer(textColumn);
  m_pTextBox->Hide();
  auto commitFace = [this] {
    if (m_bFilling) return;
    // Typed text that is no listed face goes back to the face shown before.
    const CString face = m_pFace->CommitSelection();
    if (m_textValues.face.Is(face) || face.IsEmpty()) return;
    TextPageEdits edits;
    edits.face = face;
    ApplyTextEdits(edits);
  };
  m_pFace->Bind(wxEVT_COMBOBOX, [commitFace](wxCommandEvent&) { commitFace(); });
  m_pFace->Bind(wxEVT_TEXT_ENTER, [commitFace](wxCommandEvent&) { commitFace(); });
  auto commitSize = [this] {
    if (m_bFilling) return;
    long size = 0;
    if (!m_pSize->GetValue().ToLong(&size) || size < 1 || size > 10000) {
      RefreshPanel();
      return;
    }
    if (m_textValues.size.Is(int(size))) return;
    TextPageEdits edits;
    edits.size = int(size);
    ApplyTextEdits(edits);
  };
  m_pSize->Bind(wxEVT_TEXT_ENTER, [commitSize](wxCommandEvent&) { commitSize(); });
  m_pSize->Bind(wxEVT_COMBOBOX, [this, commitSize](wxCommandEvent& e) {
    if (e.GetSelection() >= 0) m_pSize->ChangeValue(m_pSize->GetString(unsigned(e.GetSelection())));
    m_sizeText = m_pSize->GetValue();
    commitSize();
  });
  // Only a number is typed: anything else beeps and the field shows what
  // it held before.
  m_pSize->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    if (m_bFilling) return;
    const wxString typed = m_pSize->GetValue();
    const long value = std::strtol(typed.utf8_str(), nullptr, 10);
    if (!typed.empty() && typed.Strip(wxString::both) != wxString::Format("%ld", value)) {
      wxBell();
      m_pSize->ChangeValue(m_sizeText);
      m_pSize->SetInsertionPointEnd();
      return;
    }
    m_sizeText = typed;
  });
  m_pSize->Bind(wxEVT_KILL_FOCUS, [commitSize](wxFocusEvent& e) {
    commitSize();
    e.Skip();
  });
  // The box's width or height as typed (pixels at the text's scale); a
  // value that is no number, or is refused, shows the box as it is again.
  auto commitBox = [this](wxTextCtrl* field, bool width) {
    if (m_bFilling) return;
    const Mixed<double>& shown = width ? m_textValues.boxWidth : m_textValues.boxHeight;
    if (!width && HeightInLines()) {
      // A whole number of lines.
      int lines = 0;
      if (!ParseTypedInt(field->GetValue(), &lines) || lines < 1) {
        RefreshPanel();
        return;
      }
      if (m_textValues.boxLines.Is(lines)) return;
      TextPageEdits edits;
      edits.boxLines = lines;
      if (!ApplyTextEdits(edits)) RefreshPanel();
      return;
    }
    double value = 0;
    if (!field->GetValue().ToCDouble(&value)) {
      RefreshPanel();
      return;
    }
    if (shown.determined && std::fabs(shown.value - value) < 1e-9) return;
    TextPageEdits edits;
    if (width) edits.boxWidth = value;
    else edits.boxHeight = value;
    if (!ApplyTextEdits(edits)) RefreshPanel();
  };
  for (wxTextCtrl* field : {m_pBoxWidth, m_pBoxHeight}) {
    const bool width = field == m_pBoxWidth;
    field->Bind(wxEVT_TEXT_ENTER, [commitBox, field, width](wxCommandEvent&) { commitBox(field, width); });
    field->Bind(wxEVT_KILL_FOCUS, [commitBox, field, width](wxFocusEvent& e) {
      commitBox(field, width);
      e.Skip();
    });
  }
}

void CObjectPage::RefreshTextBox() {
  m_textValues = text_page::Read(m_texts);
  m_typingStyle = !m_textTemplate && text_page::IsTypingStyle(GetMovie(), m_texts);
  if (m_typingStyle) text_page::ReadTypingStyle(m_textValues, *text_page::Template(GetMovie()));
  m_pFace->SelectFace(m_textValues.face.determined ? m_textValues.face.value : CString());
  m_pFontType->SetMode(m_textValues.fontType.determined ? m_textValues.fontType.value : -1);
  const bool writable = !m_texts.empty() && !m_textValues.readOnly;
  m_pFace->Enable(writable);
  m_pSize->Enable(writable);
  // FlashType settings matter only while every text renders with FlashType,
  // in movies of SWF 8 and later; the text tool's defaults keep them for
  // the texts it makes next.
  CDorvoDoc* movie = GetMovie();
  const bool swf8 = movie && movie->GetDocObj() && movie->GetDocObj()->GetSwfVersion() >= 8;
  const bool antiAlias = writable && swf8 && m_textValues.fontType.determined &&
                         IsFlashTypeFontType(m_textValues.fontType.value) && !m_textValues.deviceFonts.Is(true);
  // The map shows the text's face; it types only while the text tool
  // types into a text.
  m_pCharMap->SetFontFace(m_textValues.face.determined ? m_textValues.face.value : CString(),
                          m_textValues.bold.Is(true), m_textValues.italic.Is(true));
  m_pCharMap->Enable(writable && m_textValues.textEditable && movie &&
                     movie->GetWindows().IsTypingText(movie));
  m_pFlashType->Enable(antiAlias);
  m_pFlashType->SetValue(antiAlias && m_textValues.customAntiAlias.Is(true));
  m_sizeText = m_textValues.size.determined ? wxString::Format("%d", m_textValues.size.value) : wxString("---");
  m_pSize->ChangeValue(m_sizeText);
  // The tips name the face and the size shown.
  m_pSize->SetToolTip(m_textValues.size.determined ? wxString::Format("Font size: %d points", m_textValues.size.value)
                                                   : wxString("The font size in points"));
  m_pFace->SetToolTip(m_textValues.face.determined
                          ? wxString::Format("Font name: %s", ToWx(m_textValues.face.value))
                          : wxString("The font to use"));
  auto shownBox = [](const Mixed<double>& v) {
    return v.determined ? wxString::FromCDouble(std::round(v.value * 100) / 100) : wxString("---");
  };
  m_pBoxWidth->ChangeValue(shownBox(m_textValues.boxWidth));
  m_pBoxWidth->Enable(writable);
  // Fields kept in lines show their lines; mixed units show none chosen.
  m_pHeightUnits->SetSelection(!m_textValues.heightInPixels.determined ? wxNOT_FOUND : HeightInLines() ? 1 : 0);
  if (HeightInLines())
    m_pBoxHeight->ChangeValue(m_textValues.boxLines.determined ? wxString::Format("%d", m_textValues.boxLines.value)
                                                               : wxString("---"));
  else
    m_pBoxHeight->ChangeValue(shownBox(m_textValues.boxHeight));
  // A height of its own only for a field whose height does not follow its
  // lines.
  const bool heightEditable = writable && m_textValues.boxHeightEditable && m_textValues.autoHeight.Is(false);
  m_pBoxHeight->Enable(heightEditable);
  m_pHeightUnits->Enable(heightEditable);
  // Several texts are typed over together only while they hold the same
  // characters.
  const bool editable = writable && m_textValues.textEditable && m_textValues.text.determined;
  const bool popupShown = m_pTextPopup && m_pTextPopup->IsShown();
  m_pEditText->Enable(editable && !popupShown);
  m_pCharacterOptions->Enable(writable && m_textValues.embedEditable);
  // Fields flow left to right: the button shows that, disabled.
  const bool flowEditable = writable && m_textValues.flowEditable;
  m_pTextFlow->SetValue(!flowEditable ? 0
                        : m_textValues.textFlow.determined ? m_textValues.textFlow.value
                                                           : -1);
  m_pTextFlow->Enable(flowEditable);
  RefreshTextExtras();
  // The open window follows the selection: read-only for what cannot be
  // typed over.
  if (popupShown)
    m_pTextPopup->Attach(editable ? this : nullptr, m_textValues.text.determined ? m_textValues.text.value : CString(),
                         false);
}

bool CObjectPage::HeightInLines() const {
  return m_textValues.heightInPixels.Is(false) && m_textValues.boxHeightEditable;
}

void CObjectPage::InsertCharacter(char16_t c) {
  CDorvoDoc* doc = GetMovie();
  if (!doc || !c) return;
  // Typed as the key would be: the text tool's own undo step and styles.
  doc->GetWindows().TypeIntoText(doc, CString(c));
}

void CObjectPage::EditFlashTypeSettings() {
  if (!m_pFlashType->IsEnabled()) return;
  // The click before the double click recorded the undo entry and turned
  // the setting over: the dialog's change joins that entry, and the
  // setting is on whatever the click left it at.
  if (!m_pFlashType->GetValue()) {
    m_pFlashType->SetValue(true);
    TextPageEdits on;
    on.customAntiAlias = true;
    if (!ApplyTextEdits(on, false)) {
      RefreshPanel();
      return;
    }
  }
  CFlashTypeDlg dialog(this, m_textValues.thickness.determined ? m_textValues.thickness.value : 0,
                       m_textValues.sharpness.determined ? m_textValues.sharpness.value : 0);
  if (RunModalDialog(dialog) != wxID_OK) return;
  TextPageEdits edits;
  if (!m_textValues.thickness.Is(dialog.GetThickness())) edits.thickness = dialog.GetThickness();
  if (!m_textValues.sharpness.Is(dialog.GetSharpness())) edits.sharpness = dialog.GetSharpness();
  if (edits.Any() && !ApplyTextEdits(edits, false)) RefreshPanel();
}

bool CObjectPage::ApplyTextEdits(const TextPageEdits& edits, bool recordUndo) {
  // The text tool's defaults: no undo entry; the page shows them again.
  if (m_textTemplate) {
    const bool done = text_page::ApplyToTemplate(GetMovie(), edits);
    RefreshPanel();
    return done;
  }
  // The caret stands in a static text: its format for what is typed next.
  if (m_typingStyle && m_texts.size() == 1) {
    const bool done = text_page::ApplyTypingStyle(GetMovie(), m_texts.front(), edits, recordUndo);
    RefreshPanel();
    return done;
  }
  return text_page::Apply(GetMovie(), text_page::Texts(GetTargets()), edits, recordUndo);
}

void CObjectPage::OpenTextPopup() {
  if (!m_textValues.textEditable || !m_textValues.text.determined) return;
  // A child of the page, so that it goes with it.
  if (!m_pTextPopup) m_pTextPopup = new TextEntryPopupDialog(this);
  m_pTextPopup->Attach(this, m_textValues.text.value, true);
  m_pTextPopup->Show();
  // Opened again with the page next time the program shows a text.
  WriteProfileInt(CString(kTextPopupSection), CString(kTextPopupKey), 1);
  m_pEditText->Enable(false);
}

void CObjectPage::SetTextFromPopup(const CString& text) {
  CDorvoDoc* doc = GetMovie();
  if (m_textValues.text.Is(text) || !doc) return;
  TextPageEdits edits;
  edits.text = text;
  const std::vector<CTextObj*> texts = text_page::Texts(GetTargets());
  // One undo entry for a spell of typing into the same texts while changes
  // apply as they are typed: only the first apply records.
  const bool asYouType = m_pTextPopup && m_pTextPopup->IsApplyAsYouType();
  CStateList* states = doc->GetStateList();
  auto mark = [&] {
    return SPopupUndo{texts, states->GetCurrentState(), states->GetCount(), states->GetCurrentIndex()};
  };
  const SPopupUndo now = mark();
  const bool record = !asYouType || now.texts != m_popupUndo.texts || now.state != m_popupUndo.state ||
                      now.count != m_popupUndo.count || now.index != m_popupUndo.index;
  // The caret of the text being typed into stays where it is on the stage.
  if (!doc->GetWindows().KeepTypingCaret(doc, [&] { return text_page::Apply(doc, texts, edits, record); })) {
    RefreshPanel();
    return;
  }
  m_popupUndo = asYouType ? mark() : SPopupUndo();
}

void CObjectPage::OnTextPopupClosed() {
  WriteProfileInt(CString(kTextPopupSection), CString(kTextPopupKey), 0);
  RefreshPanel();
}

namespace {

CFlatCheckBox* AddCheck(wxWindow* parent, wxSizer* sizer, int id, const char* label) {
  auto* box = new CFlatCheckBox(parent, id, label, wxDefaultPosition, wxDefaultSize, wxCHK_3STATE);
  sizer->Add(box, 0, wxTOP, 4);
  return box;
}

void ShowMixed(CFlatCheckBox* box, const Mixed<bool>& v) {
  box->Set3StateValue(!v.determined ? wxCHK_UNDETERMINED : v.value ? wxCHK_CHECKED : wxCHK_UNCHECKED);
}

}  // namespace

void CObjectPage::CreateSceneBox() {
  m_pSceneBox = new wxPanel(m_pScroll, kSceneBox);
  auto* col = new wxBoxSizer(wxVERTICAL);
  auto* grid = new wxFlexGridSizer(2, 4, 6);
  grid->AddGrowableCol(1);
  m_pSceneName = new wxTextCtrl(m_pSceneBox, kSceneName, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
  // A tint over the movie's background: a new scene's is fully
  // transparent, which the swatch must show rather than its black.
  m_pSceneBackground = new CColorMenuButton(m_pSceneBox, kSceneBackground, true, false);
  grid->Add(new wxStaticText(m_pSceneBox, wxID_ANY, "Name:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_pSceneName, 1, wxEXPAND);
  grid->Add(new wxStaticText(m_pSceneBox, kSceneTintLabel, "Background tint:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_pSceneBackground, 1, wxEXPAND);
  col->Add(grid, 0, wxEXPAND);
  // What a click on the scene does is the On Click choice's alone.
  const std::pair<int, const char*> flagRows[2] = {{kSceneStopAtEnd, "Stop playing at end"},
                                                   {kSceneLabel, "Label scene"}};
  for (int i = 0; i < 2; ++i) {
    m_pSceneFlags[i] = new CFlatCheckBox(m_pSceneBox, flagRows[i].first, flagRows[i].second);
    col->Add(m_pSceneFlags[i], 0, wxTOP, 4);
    m_pSceneFlags[i]->Bind(wxEVT_CHECKBOX, [this, i](wxCommandEvent& e) {
      ScenePageEdits edits;
      (i == 0 ? edits.stopAtEnd : edits.labelScene) = e.IsChecked();
      ApplySceneEdits(edits);
    });
  }
  CreateSceneExtras(col);
  m_pSceneBox->SetSizer(col);
  m_pSceneBox->Hide();
  auto commitName = [this] {
    CSceneObj* scene = GetTargetScene();
    if (m_bFilling || !scene || FromWx(m_pSceneName->GetValue()) == scene->GetName()) return;
    ScenePageEdits edits;
    edits.name = FromWx(m_pSceneName->GetValue());
    ApplySceneEdits(edits);
  };
  m_pSceneName->Bind(wxEVT_TEXT_ENTER, [commitName](wxCommandEvent&) { commitName(); });
  m_pSceneName->Bind(wxEVT_KILL_FOCUS, [commitName](wxFocusEvent& e) {
    commitName();
    e.Skip();
  });
  m_pSceneBackground->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    ScenePageEdits edits;
    edits.background = ColourOf(m_pSceneBackground);
    ApplySceneEdits(edits);
  });
}

void CObjectPage::RefreshSceneBox(CSceneObj* scene) {
  const ScenePageValues v = scene_page::Read(scene);
  m_pSceneName->ChangeValue(ToWx(v.name));
  m_pSceneBackground->SetColor(v.background);
  m_pSceneFlags[0]->SetValue(v.stopAtEnd);
  m_pSceneFlags[1]->SetValue(v.labelScene);
  // A locked scene shows its settings and takes none.
  m_pSceneName->Enable(!v.readOnly);
  m_pSceneBackground->Enable(!v.readOnly);
  m_pSceneFlags[1]->Enable(!v.readOnly);
  RefreshSceneExtras(v);
}

void CObjectPage::CreateClipBox() {
  m_pClipBox = new wxPanel(m_pScroll, kClipBox);
  auto* col = new wxBoxSizer(wxVERTICAL);
  // The name and the Target box are the common header's.
  const char* labels[2] = {"Stop playing at end", "Use bottom object as mask"};
  for (int i = 0; i < 2; ++i) {
    m_pClipFlags[i] = AddCheck(m_pClipBox, col, kClipLoop + i, labels[i]);
    m_pClipFlags[i]->Bind(wxEVT_CHECKBOX, [this, i](wxCommandEvent&) {
      if (m_bFilling) return;
      // A click on a mixed box sets it; the undetermined state itself is
      // never written back.
      ClipPageEdits edits;
      Edit<bool>* flags[2] = {&edits.stopAtEnd, &edits.masked};
      *flags[i] = m_pClipFlags[i]->GetValue();
      clip_page::Apply(GetMovie(), clip_page::Clips(GetTargets()), edits);
    });
  }
  CreateClipExtras(col);
  m_pClipBox->SetSizer(col);
  m_pClipBox->Hide();
}

void CObjectPage::RefreshClipBox() {
  m_clipValues = clip_page::Read(clip_page::Clips(GetTargets()));
  ShowMixed(m_pClipFlags[0], m_clipValues.stopAtEnd);
  ShowMixed(m_pClipFlags[1], m_clipValues.masked);
  RefreshClipExtras();
}
