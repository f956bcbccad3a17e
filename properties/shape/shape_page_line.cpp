// The shape page's rows below the colours: the shape's size, the line's
// style, thickness stepping, caps, join, miter and flags, the bitmap fill's
// image and tiling, and the gradient's interpolation and focal point.
#include <algorithm>
#include <cmath>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "document/dorvo_doc.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "controls/dropdown_picker.h"
#include "controls/library_picker.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "properties/images/image_properties_dialog.h"
#include "properties/images/picture_preview.h"
#include "properties/library/custom_line_dialog.h"
#include "properties/shape/shape_page_library.h"
#include "shell/framework/flat_controls.h"
#include "styles/fill_style.h"
#include "properties/library/stroke_style_dialog.h"
#include "properties/shape/shape_page.h"
#include "shell/framework/wx_convert.h"
#include "styles/ui/line_style_controls.h"
#include "shell/framework/wx_services.h"

namespace {

constexpr UINT kUnableToReadImage = 7814;
constexpr UINT kOpenImageCaption = 7567;

// Three cases: no shape has the value (unchecked), the shapes differ (undetermined), or they agree
// (the value itself).
void ShowCheck(CFlatCheckBox* box, const Mixed<bool>& v) {
  box->Set3StateValue(!v.seen ? wxCHK_UNCHECKED : !v.determined ? wxCHK_UNDETERMINED
                                                  : v.value       ? wxCHK_CHECKED
                                                                  : wxCHK_UNCHECKED);
}

// A mixed or out-of-range value clears the selection instead of reaching the control. With nine
// entries, 0 to 8 select one, while -1 and 9 select none.
void ShowChoice(wxItemContainer* choice, const Mixed<int>& v) {
  choice->SetSelection(v.determined && v.value >= 0 && v.value < int(choice->GetCount()) ? v.value : wxNOT_FOUND);
}

// Blank when no shape has the value, "---" when the shapes differ. CommitShapeNumber looks for
// that same "---", so the two must stay alike.
wxString ShowNumber(const Mixed<double>& v, const char* format = "%g") {
  return !v.seen ? wxString() : v.determined ? wxString::Format(format, v.value) : wxString("---");
}

}  // namespace


// Builds the controls once; RefreshShapeExtras uses their pointers without null tests, so this has
// to run first. Most handlers follow one pattern: leave if m_bFilling is set, put the one value
// the user touched into a fresh ShapePageEdits, and pass it to ApplyEdits, so that the other
// properties of the shapes stay out of the edit.
void CObjectPage::CreateShapeExtras(wxWindow* box, wxSizer* sizer) {
  // Two columns, label and control. Cells are filled in the order of the Add calls, so each row
  // must add exactly two; rows without a label begin with AddSpacer.
  auto* grid = new wxFlexGridSizer(2, 4, 6);
  grid->AddGrowableCol(1);
  auto row = [&](const char* label, wxWindow* w) {
    grid->Add(new wxStaticText(box, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(w, 1, wxEXPAND);
  };
  // Makes a number field that commits both on Enter and on losing focus. One entry can therefore
  // be committed twice, and CommitShapeNumber has to ignore a value that is already shown.
  auto edit = [&](int id, const char* tip) {
    // Without wxTE_PROCESS_ENTER the field would not send wxEVT_TEXT_ENTER.
    auto* t = new wxTextCtrl(box, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    t->SetToolTip(tip);
    t->Bind(wxEVT_TEXT_ENTER, [this, id](wxCommandEvent&) { CommitShapeNumber(id); });
    t->Bind(wxEVT_KILL_FOCUS, [this, id](wxFocusEvent& e) {
      CommitShapeNumber(id);
      // The focus event must go on to the control's own handling, or the native field may
      // misbehave.
      e.Skip();
    });
    return t;
  };
  m_pShapeWidth = edit(kShapeWidth, "Width of the shape");
  m_pShapeHeight = edit(kShapeHeight, "Height of the shape");
  row("Width:", m_pShapeWidth);
  row("Height:", m_pShapeHeight);

  // The patterns drawn: "None", the seven presets, "Custom".
  m_pLineStyle = new CLineStyleComboBox(box, kLineStyle);
  // The order of the names matters: the entry's index is used directly as the line style value.
  for (const char* name : kLineStyleNames) m_pLineStyle->Append(name);
  m_pLineStyle->SetToolTip("Line style");
  row("Line style:", m_pLineStyle);
  m_pLineStyle->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& e) {
    // m_bFilling keeps the page's own filling of the controls from being taken as a choice of the
    // user.
    if (!m_bFilling && e.GetSelection() >= 0) ChooseLineStyle(e.GetSelection());
  });

  // Start cap, join and end cap: buttons that drop their three choices.
  static const char* const kCapTips[] = {"Start cap style", "Join style", "End cap style"};
  // The join sits between the two caps. This order of 0, 1, 2 is repeated in the tips, in the
  // handler below and in RefreshShapeExtras, so all four must change together.
  const int capIds[] = {kStartCap, kJoin, kEndCap};
  auto* caps = new wxBoxSizer(wxHORIZONTAL);
  for (int i = 0; i < 3; ++i) {
    m_pCaps[i] = new CLineTypeButton(box, capIds[i], i);
    m_pCaps[i]->SetToolTip(kCapTips[i]);
    caps->Add(m_pCaps[i], 0, wxRIGHT, 4);
    m_pCaps[i]->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent& e) {
      // Only the choices 0 to 2 exist; anything else the button sends is dropped.
      if (m_bFilling || e.GetInt() < 0 || e.GetInt() > 2) return;
      ShapePageEdits edits;
      (i == 0 ? edits.startCap : i == 1 ? edits.join : edits.endCap) = e.GetInt();
      ApplyEdits(edits);
    });
  }
  m_pMiter = edit(kMiterLimit, "Miter limit factor");
  caps->Add(new wxStaticText(box, wxID_ANY, "Miter:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  caps->Add(m_pMiter, 1, wxEXPAND);
  grid->Add(new wxStaticText(box, wxID_ANY, "Caps:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(caps, 1, wxEXPAND);

  static const char* const kFlagNames[] = {"NoHScale", "NoVScale", "Pixel Hint", "NoClose"};
  static const char* const kFlagTips[] = {"Do not scale the line horizontally", "Do not scale the line vertically",
                                          "Snap the line to whole pixels", "Do not join the line's ends"};
  // Names, tips, ids, the handler's selection and the flags array in RefreshShapeExtras share this
  // order. Moving one entry alone would make a box edit another flag than the one it shows.
  const int flagIds[] = {kNoHScale, kNoVScale, kPixelHinting, kNoClose};
  auto* flags = new wxGridSizer(2, 2, 4);
  for (int i = 0; i < 4; ++i) {
    m_pLineFlags[i] = new CFlatCheckBox(box, flagIds[i], kFlagNames[i], wxDefaultPosition, wxDefaultSize, wxCHK_3STATE);
    m_pLineFlags[i]->SetToolTip(kFlagTips[i]);
    flags->Add(m_pLineFlags[i]);
    m_pLineFlags[i]->Bind(wxEVT_CHECKBOX, [this, i](wxCommandEvent& e) {
      if (m_bFilling) return;
      // Anything but checked counts as off, so the undetermined state is never written to the
      // shapes.
      const bool on = e.GetInt() == wxCHK_CHECKED;
      ShapePageEdits edits;
      (i == 0 ? edits.noHScale : i == 1 ? edits.noVScale : i == 2 ? edits.pixelHinting : edits.noClose) = on;
      ApplyEdits(edits);
    });
  }
  grid->AddSpacer(1);
  grid->Add(flags, 1, wxEXPAND);

  // Single or tiled: the button's popup offers the two; its click follows
  // the popup and only a mode other than the fills' is a change.
  m_pBitmapType = new CBitmapTypeButton(box, kBitmapType);
  m_pBitmapType->SetNotifyParent(true);
  m_pBitmapType->SetToolTip("Single or tiled image");
  grid->Add(new wxStaticText(box, wxID_ANY, "Image:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_pBitmapType, 0);
  m_pBitmapType->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    const int mode = m_pBitmapType->GetValue();
    // The mode already shared by all fills is no edit. When the fills differ, Is matches neither
    // mode, so choosing "single" still applies although the button shows single already.
    if (m_bFilling || mode < 0 || mode > 1 || m_values.bitmapTiled.Is(mode == 1)) return;
    ShapePageEdits edits;
    edits.bitmapTiled = mode == 1;
    ApplyEdits(edits);
  });
  auto* imageRow = new wxBoxSizer(wxHORIZONTAL);
  m_pImageOpen = new wxButton(box, kImageOpen, "Open...");
  m_pImageOpen->SetToolTip("Fill with an image file");
  m_pImageReload = new wxButton(box, kImageReload, "Refresh");
  m_pImageReload->SetToolTip("Load the image again from its file");
  m_pImageDetails = new wxButton(box, kImageDetails, "Details...");
  m_pImageDetails->SetToolTip("Edit the properties or details of this content");
  imageRow->Add(m_pImageOpen, 0, wxRIGHT, 4);
  imageRow->Add(m_pImageReload, 0);
  m_pImageDetails->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditImageDetails(); });
  grid->AddSpacer(1);
  grid->Add(imageRow, 0);
  grid->AddSpacer(1);
  grid->Add(m_pImageDetails, 0);
  // The fill's preview with the image's file name and what it holds as
  // read and as the movie encodes it.
  m_pPreview = new CPicture(box, kFillPreview, false);
  m_pPreview->SetMinSize(wxSize(48, 48));
  m_pPreview->SetToolTip("Fill preview");
  auto* texts = new wxBoxSizer(wxVERTICAL);
  m_pImageFileName = new wxStaticText(box, kImageFileName, wxEmptyString);
  m_pImageInfo = new wxStaticText(box, kImageInfo, wxEmptyString);
  m_pImageEncodedInfo = new wxStaticText(box, kImageEncodedInfo, wxEmptyString);
  for (wxStaticText* t : {m_pImageFileName, m_pImageInfo, m_pImageEncodedInfo}) texts->Add(t, 0, wxEXPAND);
  auto* previewRow = new wxBoxSizer(wxHORIZONTAL);
  previewRow->Add(m_pPreview, 0, wxRIGHT, 6);
  previewRow->Add(texts, 1, wxEXPAND);
  grid->AddSpacer(1);
  grid->Add(previewRow, 1, wxEXPAND);
  m_pImageOpen->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenImageFill(); });
  m_pImageReload->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // Needs one path common to the shapes: with mixed files, or an image that has no file, there
    // is nothing definite to load.
    if (!m_values.imageFile.determined || m_values.imageFile.value.IsEmpty()) return;
    // A file gone or damaged says so; one that reads as before changes
    // nothing and says nothing.
    if (!shape_page::ImageFileReads(m_values.imageFile.value)) {
      ReportUnreadableImage();
      return;
    }
    ShapePageEdits edits;
    // The path is the one the fills already have; sending it again is what requests the new load.
    edits.imageFile = m_values.imageFile.value;
    ApplyEdits(edits);
  });

  m_pLinearRgb = new CFlatCheckBox(box, kLinearRgb, "Linear RGB", wxDefaultPosition, wxDefaultSize, wxCHK_3STATE);
  m_pLinearRgb->SetToolTip("Blend the gradient's colours in linear RGB");
  m_pFocal = edit(kFocalPoint, "Focal position (-1.0 ~ 1.0)");
  grid->AddSpacer(1);
  grid->Add(m_pLinearRgb, 0);
  row("Focal:", m_pFocal);
  m_pLinearRgb->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) {
    if (m_bFilling) return;
    ShapePageEdits edits;
    edits.linearRgb = e.GetInt() == wxCHK_CHECKED;
    ApplyEdits(edits);
  });
  m_pFillOverlaps =
      new CFlatCheckBox(box, kFillOverlaps, "Fill overlaps", wxDefaultPosition, wxDefaultSize, wxCHK_3STATE);
  m_pFillOverlaps->SetToolTip("Fill where contours overlap");
  grid->AddSpacer(1);
  grid->Add(m_pFillOverlaps, 0);
  m_pFillOverlaps->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) {
    if (m_bFilling) return;
    ShapePageEdits edits;
    edits.fillOverlaps = e.GetInt() == wxCHK_CHECKED;
    ApplyEdits(edits);
  });
  sizer->Add(grid, 0, wxEXPAND | wxTOP, 6);
  // Called after the grid is added, so the library controls are laid out below it.
  CreateShapeLibrary(box, sizer);
}

// Brings every control in line with m_values and m_enabled. `any` may be true only while m_shapes
// is not empty, because the first shape is then used without a further test.
void CObjectPage::RefreshShapeExtras(bool any) {
  const ShapePageValues& v = m_values;
  const ShapePageEnabling& en = m_enabled;
  // ChangeValue, unlike SetValue, sends no text event, so showing a value does not look like
  // typing.
  m_pShapeWidth->ChangeValue(ShowNumber(v.width));
  m_pShapeHeight->ChangeValue(ShowNumber(v.height));
  m_pShapeWidth->Enable(en.size);
  m_pShapeHeight->Enable(en.size);
  // A line linked to a library stroke style shows the item's name as one
  // more entry of the line styles, selected.
  const CString lineLink =
      any ? shape_page::LinkName(*m_shapes.front(), shape_page::LibraryTarget::kLine) : CString();
  while (m_pLineStyle->GetCount() > kLineStyleCount) m_pLineStyle->Delete(m_pLineStyle->GetCount() - 1);
  // The loop above has removed the entry of an earlier link, so the appended name always lands at
  // index kLineStyleCount, right after the fixed styles.
  if (!lineLink.IsEmpty()) {
    m_pLineStyle->Append(ToWx(lineLink));
    m_pLineStyle->SetSelection(kLineStyleCount);
  } else {
    ShowChoice(m_pLineStyle, v.lineStyle);
  }
  m_pLineStyle->Enable(en.lineStyle);
  // Remembers the last custom pattern as the starting point for ChooseLineStyle. Presets and mixed
  // selections leave it alone, so it survives a switch to a solid line and back.
  if (v.dashes.determined && !v.dashes.value.empty() && v.lineStyle.Is(kLineCustom)) m_customDashes = v.dashes.value;
  // A mixed cap shows the first shape's (the buttons have no empty state).
  m_pCaps[0]->SetValue(v.startCap.value);
  m_pCaps[1]->SetValue(v.join.value);
  m_pCaps[2]->SetValue(v.endCap.value);
  for (CLineTypeButton* c : m_pCaps) c->Enable(en.caps);
  m_pMiter->ChangeValue(ShowNumber(v.miterLimit));
  // The miter limit counts only for mitred joins.
  m_pMiter->Enable(en.miter);
  const Mixed<bool>* flags[] = {&v.noHScale, &v.noVScale, &v.pixelHinting, &v.noClose};
  for (int i = 0; i < 4; ++i) {
    ShowCheck(m_pLineFlags[i], *flags[i]);
    m_pLineFlags[i]->Enable(en.lineFlags);
  }
  // Mixed fill kinds count as no bitmap here, which leaves the image texts blank.
  const bool bitmap = any && v.fillKind.Is(FillKind::Bitmap);
  // Mixed modes show single (the button has no empty state).
  SetControlValueAndInvalidate(m_pBitmapType, v.bitmapTiled.Is(true) ? 1 : 0);
  m_pBitmapType->Enable(en.bitmapType);
  m_pImageOpen->Enable(en.imageOpen);
  m_pImageReload->Enable(en.imageReload);
  m_pImageDetails->Enable(en.imageDetails);
  // Blank without a bitmap fill, "---" when the images differ, else the text itself.
  const auto shown = [bitmap](const Mixed<CString>& text) {
    return !bitmap ? wxString() : text.determined ? ToWx(text.value) : wxString("---");
  };
  wxString name;
  if (bitmap) {
    const CString path = v.imageFile.determined ? v.imageFile.value : CString();
    // Only a real path replaces the remembered one; a mixed selection or an image without a file
    // keeps the earlier path.
    if (!path.IsEmpty()) m_rememberedImage = path;
    // The name is what follows the last slash: in "pics/sky.png" the slash is at 4 and Mid(5)
    // gives "sky.png". Without a slash ReverseFind gives -1 and the whole path is shown.
    const int slash = path.ReverseFind(u'/');
    name = v.imageFile.determined ? ToWx(slash >= 0 ? path.Mid(slash + 1) : path) : wxString("---");
  }
  m_pImageFileName->SetLabel(name);
  m_pImageInfo->SetLabel(shown(v.imageInfo));
  m_pImageEncodedInfo->SetLabel(shown(v.encodedInfo));
  RefreshPreview(en);
  ShowCheck(m_pLinearRgb, v.linearRgb);
  m_pLinearRgb->Enable(en.linearRgb);
  m_pFocal->ChangeValue(ShowNumber(v.focalPoint));
  // Only a radial gradient has a focal point.
  m_pFocal->Enable(en.focal);
  ShowCheck(m_pFillOverlaps, v.fillOverlaps);
  m_pFillOverlaps->Enable(en.fillOverlaps);
  RefreshShapeLibrary(any);
}

// Shows the first shape's picture if its edited fill is a bitmap with data; for anything else it
// draws a sample of the page's values into a new bitmap.
void CObjectPage::RefreshPreview(const ShapePageEnabling&) {
  CGraphicObj* first = m_shapes.empty() ? nullptr : m_shapes.front();
  CShapeWithStyle* part = first && first->GetOwnCore() ? first->GetOwnCore()->GetFirstShape() : nullptr;
  // The preview follows whichever colour is being edited, so it can show the line's fill instead
  // of the shape's.
  const shape_page::LibraryTarget target = CurrentFillTarget() == FillTarget::kLine ? shape_page::LibraryTarget::kLineColor
                                                                                    : shape_page::LibraryTarget::kFill;
  CFillStyle* fill = part ? shape_page::EditedFill(*part, target) : nullptr;
  // The image itself, held here so that an undo freeing the fill leaves
  // the preview something to draw until it is read again.
  if (auto* image = dynamic_cast<CFillBitmap*>(fill); image && !image->GetBits().IsNull()) {
    m_previewBits = image->GetBits();
  } else {
    const wxSize size = m_pPreview->GetClientSize();
    // Before the first layout the control may have no size yet; the minimum of 8 avoids an empty
    // bitmap.
    const int w = std::max(8, size.x), h = std::max(8, size.y);
    auto* pixels = new CBitsObj;
    const std::vector<DWORD> words = shape_page::PreviewPixels(m_values, w, h);
    pixels->SetPixelData(words.data(), w, h);
    m_previewBits = CBitsJPEG::Holding(pixels, nullptr);
  }
  // The control is handed a bare pointer, and m_previewBits keeps the bitmap alive behind it. The
  // member must be set before this call and kept while the control draws.
  m_pPreview->SetBitmap(m_previewBits.GetPointer());
  m_pPreview->Refresh(false);
}

void CObjectPage::EditImageDetails() {
  CDorvoDoc* doc = GetMovie();
  const std::vector<CGraphicObj*> shapes = shape_page::Shapes(GetTargets());
  if (!doc || shapes.empty()) return;
  // A fill linked to a library image edits the library's image.
  const CString link = shape_page::LinkName(*shapes.front(), shape_page::LibraryTarget::kFill);
  // The first shape's link alone decides. An empty link, or one with no image item behind it,
  // finds nothing and leads to the shapes' own images.
  if (CDorvoObj* item = shape_page::FindLibraryItem(doc, link, CLibraryPicker::kImages)) {
    EditLibraryImage(doc, item, this);
  } else {
    // Each image is paired with the shape it came from. Shapes whose fill is no bitmap, or a
    // bitmap without data, are left out, and with none remaining no dialog opens.
    std::vector<std::pair<CDorvoObj*, CSmartHandle<CBitsJPEG>>> images;
    for (CGraphicObj* g : shapes) {
      CShapeWithStyle* part = g->GetOwnCore() ? g->GetOwnCore()->GetFirstShape() : nullptr;
      auto* fill = part ? dynamic_cast<CFillBitmap*>(shape_page::EditedFill(*part, shape_page::LibraryTarget::kFill))
                        : nullptr;
      if (fill && !fill->GetBits().IsNull()) images.emplace_back(g, fill->GetBits());
    }
    if (!images.empty()) EditImageProperties(doc, images, this);
  }
  // Done on every path past the first test, because the dialogs may have changed what the page
  // shows.
  RefreshPanel();
}

// Applies a pattern from the list; "Custom" asks for the dashes first.
void CObjectPage::ChooseLineStyle(int index) {
  ShapePageEdits edits;
  edits.lineStyle = index;
  if (index == kLineCustom) {
    CCustomLineDlg dialog(this);
    dialog.m_pattern = custom_line::DashArrayToPattern(m_customDashes);
    // Cancelling keeps the pattern the page holds; it is still applied.
    if (RunModalDialog(dialog) == wxID_OK) {
      const std::vector<DWORD> typed = custom_line::PatternToDashArray(dialog.m_pattern);
      // A text that yields no dashes does not wipe the stored pattern.
      if (!typed.empty()) m_customDashes = typed;
    }
    // The dashes go along with the style, since the index for "Custom" does not say which pattern
    // is meant.
    edits.dashes = m_customDashes;
  }
  // The list already shows the new choice, so a refused edit has to put the shapes' real style
  // back.
  if (!ApplyEdits(edits)) RefreshPanel();
}

void CObjectPage::StepThickness(int step) {
  if (m_bFilling || (m_shapes.empty() && !m_shapeTemplate)) return;
  double shown = 0;
  // An empty field, "---" for mixed widths, or any other text that is no finite number counts as
  // 0, so stepping starts from there.
  if (!m_pLineWidth->GetValue().ToCDouble(&shown) || !std::isfinite(shown)) shown = 0;
  const double next = stroke_form::StepThickness(shown, step);
  // The field has to hold the new width before CommitLineWidth runs, as no value is passed to it.
  m_pLineWidth->ChangeValue(wxString::Format("%g", next));
  CommitLineWidth();
}

void CObjectPage::OpenImageFill() {
  FileChooserRequest request;
  request.title = u"Open Image";
  request.filter = u"Images (*.png;*.jpg;*.jpeg;*.gif;*.bmp)|*.png;*.jpg;*.jpeg;*.gif;*.bmp|All files (*.*)|*.*||";
  // Several paths may come back, but only the first is used; an empty list means that nothing was
  // chosen.
  const std::vector<CString> paths = Services().ChooseFiles(request);
  if (paths.empty()) {
    RefreshPanel();
    return;
  }
  ShapePageEdits edits;
  edits.fillKind = FillKind::Bitmap;
  edits.imageFile = paths.front();
  // Tiling is set only when the button shows it. For single the edit leaves the mode unmentioned.
  if (m_pBitmapType->GetValue() == 1) edits.bitmapTiled = true;
  // The file is tried before ApplyEdits, so an unreadable one leaves the fills as they are and the
  // user gets a message.
  if (!shape_page::ImageFileReads(paths.front())) {
    ReportUnreadableImage();
    RefreshPanel();
    return;
  }
  if (!ApplyEdits(edits)) RefreshPanel();
}

// Shared by opening and refreshing an image; both call it before any edit is made.
void CObjectPage::ReportUnreadableImage() {
  MessageBoxRequest box;
  box.text = LoadString(kUnableToReadImage);
  box.caption = LoadString(kOpenImageCaption);
  box.style = MB_OK | MB_ICONWARNING;
  Services().ShowMessageBox(box);
}

// The commit behind the four number fields, reached from Enter and from losing focus. It leaves
// early when nothing was typed, reads the number, and applies it only if it differs from the value
// shown.
void CObjectPage::CommitShapeNumber(int id) {
  if (m_bFilling || (m_shapes.empty() && !m_shapeTemplate)) return;
  // Any id other than width, height and miter limit means the focal point. The choice of `shown`
  // and of the edit below falls back in the same way, so a new field needs a case in all three.
  wxTextCtrl* field = id == kShapeWidth    ? m_pShapeWidth
                      : id == kShapeHeight ? m_pShapeHeight
                      : id == kMiterLimit  ? m_pMiter
                                           : m_pFocal;
  const Mixed<double>& shown = id == kShapeWidth    ? m_values.width
                               : id == kShapeHeight ? m_values.height
                               : id == kMiterLimit  ? m_values.miterLimit
                                                    : m_values.focalPoint;
  // "---" means that the user left a mixed value alone. Passing through such a field must not make
  // the shapes equal.
  if (!field->IsEnabled() || field->GetValue() == "---") return;
  double typed = 0;
  // ToCDouble reads a decimal point whatever the locale is. An empty field fails here, and "inf"
  // or "nan" fails the finite test; either way the shapes' value comes back.
  if (!field->GetValue().ToCDouble(&typed) || !std::isfinite(typed)) {
    RefreshPanel();
    return;
  }
  // The focal point lies on the gradient's radius: 1.5 is taken as 1.
  if (id == kFocalPoint) typed = std::clamp(typed, -1.0, 1.0);
  // The clamp comes before this test, so typing 1.5 while the focal point is 1 counts as no
  // change. The field is then rewritten from 1.5 to "1", without an edit.
  if (shown.determined && std::fabs(shown.value - typed) < 1e-10) {
    field->ChangeValue(ShowNumber(shown));
    return;
  }
  ShapePageEdits edits;
  // Just one member is set, so the other three numbers of the shapes are not part of the edit.
  if (id == kShapeWidth) edits.width = typed;
  else if (id == kShapeHeight) edits.height = typed;
  else if (id == kMiterLimit) edits.miterLimit = typed;
  else edits.focalPoint = typed;
  // A refused value shows the shapes' own again.
  if (!ApplyEdits(edits)) RefreshPanel();
}
