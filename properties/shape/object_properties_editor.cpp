#include "properties/shape/object_properties_editor.h"

#include <algorithm>
#include <utility>

#include <wx/app.h>

#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "geometry/gradient_obj.h"
#include "imaging/bits_core.h"
#include "media/media_content_obj.h"
#include "model/content_obj.h"
#include "model/dorvo_obj.h"
#include "model/sprite_obj.h"
#include "model/symbol_obj.h"
#include "platform/command.h"
#include "properties/images/image_properties_dialog.h"
#include "properties/library/content_editing.h"
#include "properties/library/font_style_dialog.h"
#include "properties/library/stroke_style_dialog.h"
#include "properties/pages/media_page.h"
#include "properties/shape/shape_page.h"
#include "shell/framework/main_frame.h"
#include "text/lib_font_obj.h"

namespace {

// The main frame's commands that bring up the effect settings and the
// script panel.
constexpr UINT kEffectPanelCommand = 34084;
constexpr UINT kScriptPanelCommand = 34074;

// The effect settings for an effect, the script panel for an event, else
// the Object panel, which takes the focus.
void ShowPanelFor(const CDorvoObj* object) {
  auto* frame = dynamic_cast<CXMainFrame*>(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
  if (!frame) return;
  if (object && object->IsEffectObj()) {
    frame->ExecuteCommand(kEffectPanelCommand);
  } else if (object && object->IsEventObj()) {
    frame->ExecuteCommand(kScriptPanelCommand);
  } else {
    for (XDockingDialogBar* bar : XDockingDialogBar::AllBars())
      if (dynamic_cast<CObjectPage*>(bar)) {
        frame->ShowPanelBar(bar);
        bar->SetFocus();
        break;
      }
  }
}

}  // namespace

bool HasContentEditor(const CDorvoObj* item) {
  return dynamic_cast<const CMediaContentObj*>(item) || IsEditableImage(item) ||
         dynamic_cast<const CGradientObj*>(item) || dynamic_cast<const CSolidColorObj*>(item) ||
         dynamic_cast<const CStrokeStyleObj*>(item) || dynamic_cast<const CLibFontObj*>(item);
}

std::vector<CDorvoObj*> EditListFor(CDorvoObj* primary, const std::vector<CDorvoObj*>& selected) {
  std::vector<CDorvoObj*> list;
  if (!primary) return list;
  list.push_back(primary);
  // Exactly the primary's class: an editor edits one kind of value.
  const CRuntimeClass* kind = primary->GetRuntimeClass();
  for (CDorvoObj* o : selected)
    if (o && o != primary && o->GetRuntimeClass() == kind && std::find(list.begin(), list.end(), o) == list.end())
      list.push_back(o);
  return list;
}

bool CanEditTogether(const std::vector<CDorvoObj*>& items) {
  if (items.size() < 2 || !items.front()) return false;
  const CDorvoObj* first = items.front();
  const bool shared = dynamic_cast<const CMediaContentObj*>(first) || dynamic_cast<const CGradientObj*>(first) ||
                      IsEditableImage(first) || dynamic_cast<const CSolidColorObj*>(first) ||
                      dynamic_cast<const CStrokeStyleObj*>(first);
  if (!shared) return false;
  const CRuntimeClass* kind = first->GetRuntimeClass();
  return std::all_of(items.begin(), items.end(), [kind](const CDorvoObj* o) { return o && o->GetRuntimeClass() == kind; });
}

namespace {

template <class T>
std::vector<T*> ItemsOf(const std::vector<CDorvoObj*>& items) {
  std::vector<T*> out;
  for (CDorvoObj* o : items)
    if (auto* t = dynamic_cast<T*>(o)) out.push_back(t);
  return out;
}

}  // namespace

bool EditContentList(const std::vector<CDorvoObj*>& items, CDocObj* doc, wxWindow* parent) {
  CDorvoObj* item = items.empty() ? nullptr : items.front();
  if (!item) return false;
  if (!parent && wxTheApp) parent = wxTheApp->GetTopWindow();
  CDorvoDoc* movie = doc ? dynamic_cast<CDorvoDoc*>(doc->GetOwnerDocument()) : nullptr;
  const std::vector<CDorvoObj*> list = EditListFor(item, items);
  if (dynamic_cast<CMediaContentObj*>(item)) return media_page::EditItemDetails(movie, ItemsOf<CMediaContentObj>(list));
  if (IsEditableImage(item)) {
    std::vector<std::pair<CDorvoObj*, CSmartHandle<CBitsJPEG>>> images;
    for (CDorvoObj* o : list)
      if (IsEditableImage(o)) {
        CSmartHandle<CBitsJPEG> bits = static_cast<CContentObj*>(o)->GetImageBits();
        // Two items of one bitmap are one image to edit.
        const bool known = std::any_of(images.begin(), images.end(),
                                       [&](const auto& image) { return image.second.GetIndex() == bits.GetIndex(); });
        if (!known) images.emplace_back(nullptr, bits);
      }
    return EditImageProperties(movie, images, parent);
  }
  if (dynamic_cast<CGradientObj*>(item)) return content_edit::EditGradientItems(movie, ItemsOf<CGradientObj>(list), parent);
  if (dynamic_cast<CSolidColorObj*>(item))
    return content_edit::EditSolidColorItems(movie, ItemsOf<CSolidColorObj>(list), parent);
  if (dynamic_cast<CStrokeStyleObj*>(item)) return EditStrokeStyleItems(movie, ItemsOf<CStrokeStyleObj>(list), parent);
  // A font has no value to share between several: it opens alone.
  if (auto* font = dynamic_cast<CLibFontObj*>(item)) return EditFontStyleItems(movie, {font}, parent);
  return false;
}

bool EditContentObject(CDorvoObj* item, CDocObj* doc, wxWindow* parent) {
  return item && EditContentList({item}, doc, parent);
}

bool EditObjectProperties(CDorvoObj* object, CDocObj* fallback) {
  if (!object) return false;
  CDocObj* doc = dynamic_cast<CDocObj*>(object->GetDocObj());
  if (!doc) doc = fallback;
  if (object->IsContentObj()) return EditContentObject(object, doc);
  if (!doc) return false;
  // The library symbol open for editing is shown already.
  if (doc->HasChildren()) {
    auto* editor = dynamic_cast<CSymbolEditor*>(doc->GetChildAt(doc->GetChildren().GetHeadPosition()));
    if (editor && !object->GetName().IsEmpty() && editor->GetName() == object->GetName()) return true;
  }
  DocUpdateScope scope(dynamic_cast<CDorvoDoc*>(doc->GetOwnerDocument()));
  if (auto* symbol = dynamic_cast<CSymbolObj*>(object); symbol && symbol->GetParent() == doc->GetLibrary()) {
    doc->StartDirectEditing(symbol);
    return false;
  }
  if (doc->IsEditingSymbol()) doc->EndDirectEditing();
  if (CDorvoObj* parent = object->GetParent()) {
    CDorvoObj* enclosing = parent->GetEnclosingSymbol();
    if (enclosing && enclosing != parent) {
      if (!object->IsEventObj()) enclosing->Expand(true, false);
      if (CDorvoObj* above = enclosing->GetParent()) above->ChangeSelection(enclosing, false, false, false);
    }
    parent->SelectChild(object);
  }
  ShowPanelFor(object);
  return false;
}

void ShowPanelForSelection(CDocObj* root) {
  if (!root) return;
  // Down to the innermost selection: a selected effect or event sits in
  // its symbol's effect or event list.
  CDorvoObj* container = CDorvoObj::GetSelectionContainer(root, false, true);
  ShowPanelFor(container ? container->GetFirstSelectedChild() : nullptr);
}
