/*
 * Carries export settings between the movie's current scene or object and the panel's controls.
 * Read picks the target and copies its values, Exchange moves them to the controls and back, and
 * Apply writes them to the target. Read has to run first and again whenever the selection changes:
 * the mode and the unowned scene and object pointers it stores steer the other methods. Apply
 * compares with what the target holds at that moment, not with what Read saw.
 */
#include "document/export_panel.h"

#include <cmath>

#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "geometry/graphic_obj.h"
#include "model/scene_obj.h"
#include "model/symbol_obj.h"
#include "platform/resources.h"
#include "text/text_obj.h"

namespace {

// The text before a string's line break (the rest is its short form).
CString FirstLine(UINT id) {
  const CString s = LoadString(id);
  const int nl = s.Find(u'\n');
  return nl < 0 ? s : s.Left(nl);
}

int SelectedCount(const CDorvoObj* parent) { return parent ? int(parent->GetSelection().GetCount()) : 0; }

// Qualities pass through a subtraction from 100 and through text, which can alter the last bits:
// 33.3 is stored as 66.7 and comes back only nearly equal. An exact comparison could then report a
// change the user never made.
bool Same(double a, double b) { return std::fabs(a - b) < 1e-10; }

// The open document of a movie (none for a movie without one: no scope).
CDorvoDoc* DocumentOf(CDocObj* movie) {
  return movie ? dynamic_cast<CDorvoDoc*>(movie->GetMovieDocument()) : nullptr;
}

bool IsLinked(const CSymbolObj* o) { return o && o->IsLibraryInstance(); }

}  // namespace

// Settles the target first, then fills the values and the label from it. In object mode the two
// image values keep what they held before, since objects have none: Exchange hides their rows and
// ApplyToObjects does not write them.
void CExportPanelValues::Read(CDocObj* root) {
  m_hasScenes = root && root->HasChildren();
  m_scene = nullptr;
  m_object = nullptr;
  m_objectMode = false;
  if (root) {
    // The scene selected in the movie, or the one the open timeline is in.
    m_scene = DYNAMIC_DOWNCAST(CSceneObj, root->GetFirstSelectedChild());
    CDorvoObj* timeline = root->GetCurrentTimelineOpen();
    if (!m_scene && timeline) m_scene = DYNAMIC_DOWNCAST(CSceneObj, timeline->GetEnclosingScene());
    // The object that owns the current timeline selection: the first
    // selected object, else the open timeline itself.
    CDorvoObj* current = timeline;
    if (timeline && timeline->HasSelection()) {
      CDorvoObjList selected;
      timeline->CollectSelectionInOrder(selected);
      if (!selected.IsEmpty()) current = selected.GetHead();
    }
    while (current && !current->IsKindOf(RUNTIME_CLASS(CSymbolObj))) current = current->GetParent();
    // The climb ends at a symbol or at null, so the cast holds in both cases. A climb that reaches
    // the scene itself means scene mode, and object mode is entered only with a scene known.
    auto* symbol = static_cast<CSymbolObj*>(current);
    m_objectMode = m_scene && symbol && !symbol->IsSceneObj();
    if (m_objectMode) m_object = symbol;
  }

  shapeQuality = 100;
  if (m_objectMode) {
    usesPhysics = m_object->HasPhysics() ? 1 : 0;
    preload = m_object->GetOwnPreloadMode();
    if (auto* shape = DYNAMIC_DOWNCAST(CGraphicObj, m_object)) shapeQuality = shape->GetShapeQuality();
    if (auto* text = DYNAMIC_DOWNCAST(CTextObj, m_object)) {
      textDefinedAs = text->textDefinedAs;
      shareFonts = text->shareFonts;
      shapeQuality = text->shapeQuality;
    } else {
      // The positions of the inherit items in the two menus, and the old values ApplyToObjects
      // assumes for an object without text.
      textDefinedAs = 2;
      shareFonts = 3;
    }
  } else if (m_scene) {
    // Physics is set per object: its box is hidden in scene mode and ApplyToScene does not write
    // it.
    usesPhysics = 0;
    preload = m_scene->GetOwnPreloadMode();
    shareFonts = m_scene->GetOwnShareFontsSetting();
    textDefinedAs = m_scene->GetOwnTextAsShapesSetting();
    // A scene stores reductions, the panel shows what remains: a reduction of 25 reads as 75.
    // Index 0 is image quality, 1 shape quality and 2 image resolution; ApplyToScene uses the same
    // order.
    imageQuality = 100 - m_scene->GetQualityReduction(0);
    shapeQuality = 100 - m_scene->GetQualityReduction(1);
    imageResolution = 100 - m_scene->GetQualityReduction(2);
  } else {
    // No scene: what a blank scene holds.
    preload = CSymbolObj::kPreloadInherit;
    shareFonts = 3;
    textDefinedAs = 2;
    imageQuality = imageResolution = 100;
    usesPhysics = 0;
  }

  // The label names what the values belong to.
  targetLabel.Empty();
  if (m_hasScenes) {
    CDorvoObj* parent = m_object ? m_object->GetParent() : nullptr;
    // The same count by which ApplyToObjects decides between one object and the whole selection,
    // so the label agrees with what will be written.
    if (m_objectMode && SelectedCount(parent) > 1) {
      targetLabel = LoadString(7717);
    } else if (m_objectMode) {
      targetLabel = m_object->GetNameOrTypeName();
      if (targetLabel.IsEmpty()) targetLabel = FirstLine(33365);
    } else if (m_scene) {
      targetLabel = m_scene->GetName();
      if (targetLabel.IsEmpty()) targetLabel = FirstLine(33366);
    }
  }
}

// Depends on the mode, so the controls have to be asked for again after a Read that changes it. An
// item's position in its menu is the stored value: "Across movie" is 2 for shared fonts and the
// inherit item is 3, so reordering items would change what existing movies mean.
std::vector<SPageControl> CExportPanelValues::Controls() const {
  const bool object = m_objectMode;
  const CString inherit = object ? CString(u"Scene default") : CString(u"Movie default");
  auto menu = [](int id, const char16_t* label, std::vector<CString> items, const char16_t* tip) {
    SPageControl c;
    c.id = id;
    c.kind = EPageControl::kMenu;
    c.label = CString(label);
    c.items = std::move(items);
    c.tip = CString(tip);
    return c;
  };
  auto percent = [](int id, const char16_t* label) {
    SPageControl c;
    c.id = id;
    c.kind = EPageControl::kEdit;
    c.label = CString(label);
    c.suffix = CString(u"%");
    return c;
  };
  std::vector<SPageControl> out;
  SPageControl target;
  // The label's text is not given here; Exchange sets it when loading.
  target.id = kTarget;
  target.kind = EPageControl::kLabel;
  target.tip = CString(u"Select which group of export setting you want to see");
  out.push_back(target);
  out.push_back(menu(kPreload, u"&Preload content:",
                     {CString(u"Disabled"), CString(u"Before scene"), CString(u"Before movie"),
                      CString(u"At preload frame"), inherit},
                     u"How or if to preload the content"));
  out.push_back(menu(kShareFonts, u"Share &fonts:",
                     {CString(u"Disabled"), CString(u"Across scene"), CString(u"Across movie"), inherit},
                     u"How should identical fonts be shared"));
  out.push_back(menu(kTextDefinedAs, u"&Text defined as:", {CString(u"Text"), CString(u"Shapes"), inherit},
                     u"Export text objects as text or as shapes"));
  out.push_back(percent(kShapeQuality, u"&Shape quality:"));
  out.push_back(percent(kImageQuality, u"&Image quality:"));
  out.push_back(percent(kImageResolution, u"Image &resolution:"));
  SPageControl physics;
  physics.id = kPhysics;
  physics.kind = EPageControl::kCheck;
  physics.label = CString(u"Uses P&hysics Properties");
  physics.tip = CString(u"See export options for Script to enable physics properties for this movie");
  out.push_back(physics);
  SPageControl button;
  button.id = kMovieSettings;
  button.kind = EPageControl::kButton;
  button.label = CString(u"Export Settings for Movie...");
  button.tip = CString(u"Modify export settings for the entire movie");
  out.push_back(button);
  return out;
}

void CExportPanelValues::Exchange(CPageExchange& dx) {
  if (!dx.saving) dx.Set(kTarget, targetLabel);
  dx.Menu(kPreload, preload);
  dx.Menu(kShareFonts, shareFonts);
  dx.Menu(kTextDefinedAs, textDefinedAs);
  // These never refuse input: text that is no number reads as 0, and 150 becomes 100, which is
  // also put back into the control.
  dx.DoubleClamped(kImageQuality, imageQuality, 0, 100);
  dx.DoubleClamped(kShapeQuality, shapeQuality, 0, 100);
  dx.DoubleClamped(kImageResolution, imageResolution, 0, 100);
  dx.Check(kPhysics, usesPhysics);
  // Saving only collects values; what is shown or enabled is settled on the next load.
  if (dx.saving) return;

  const bool object = m_objectMode;
  const bool linked = object && IsLinked(m_object);
  const bool isText = m_object && m_object->IsKindOf(RUNTIME_CLASS(CTextObj));
  const bool isShape = m_object && m_object->IsKindOf(RUNTIME_CLASS(CGraphicObj));
  dx.Show(kPhysics, object);
  // Needs an object that is a target and not a library instance; a scene leaves m_object null and
  // the box disabled.
  dx.Enable(kPhysics, m_object && !linked && m_object->IsTarget(0));
  const bool imageRows = !object && m_hasScenes;
  dx.Show(kImageQuality, imageRows);
  dx.Show(kImageResolution, imageRows);
  dx.Enable(kPreload, m_scene && !linked);
  dx.Enable(kShareFonts, m_scene || isText);
  dx.Enable(kTextDefinedAs, m_scene || isText);
  // Other kinds of object have no shape quality to write, so the field is disabled for them.
  dx.Enable(kShapeQuality, (!object && m_scene) || isText || isShape);
  dx.Enable(kMovieSettings, m_hasScenes);
}

// The target comes from the last Read; `movie` serves only to find the document and, for a scene,
// to refresh the views.
bool CExportPanelValues::Apply(CDocObj* movie, bool recordUndo) {
  return m_objectMode ? ApplyToObjects(movie, recordUndo) : ApplyToScene(movie, recordUndo);
}

// Compares with the first object, then copies just the changed fields to each target. If two
// selected objects hold preload 1 and 4 and the user changes only physics, they keep 1 and 4.
bool CExportPanelValues::ApplyToObjects(CDocObj* movie, bool recordUndo) {
  CSymbolObj* object = m_object;
  CDorvoObj* parent = object ? object->GetParent() : nullptr;
  if (!object || !parent) return false;
  auto* text = DYNAMIC_DOWNCAST(CTextObj, object);
  auto* shape = DYNAMIC_DOWNCAST(CGraphicObj, object);
  // The first object's old values: a field the user did not change keeps
  // each selected object's own value.
  const int oldPreload = object->GetOwnPreloadMode();
  const int oldPhysics = object->HasPhysics() ? 1 : 0;
  const int oldShare = text ? text->shareFonts : 3;
  const int oldDefined = text ? text->textDefinedAs : 2;
  const double oldQuality = text ? text->shapeQuality : shape ? shape->GetShapeQuality() : 100;
  bool differs = preload != oldPreload || usesPhysics != oldPhysics;
  if (text) differs = differs || shareFonts != oldShare || textDefinedAs != oldDefined || !Same(shapeQuality, oldQuality);
  if (shape) differs = differs || !Same(shapeQuality, oldQuality);
  // Leaves before the scope and the undo record, so that an unchanged panel adds no undo step.
  if (!differs) return false;

  const bool several = SelectedCount(parent) > 1;
  // Lives until the method returns, so it spans the undo record and all the writes.
  DocUpdateScope scope(DocumentOf(movie));
  if (recordUndo) {
    // Recorded once and before the first write. With several objects the record is made on their
    // common parent, so that one step covers them all.
    if (several) parent->LogChange(CString(u"Export settings within ") + parent->GetNameOrTypeName());
    else object->LogChange(CString(u"Export settings for ") + object->GetNameOrTypeName());
  }
  std::vector<CDorvoObj*> targets;
  if (several) {
    CDorvoObjList list;
    parent->CollectSelectionInOrder(list);
    for (POSITION pos = list.GetHeadPosition(); pos;) targets.push_back(list.GetNext(pos));
  } else {
    targets.push_back(object);
  }
  for (CDorvoObj* o : targets) {
    // A selection may hold things that are not symbols; they are passed over.
    auto* s = DYNAMIC_DOWNCAST(CSymbolObj, o);
    if (!s) continue;
    if (preload != oldPreload) s->SetPreloadMode(preload);
    if (usesPhysics != oldPhysics) s->SetPhysics(usesPhysics != 0);
    if (auto* t = DYNAMIC_DOWNCAST(CTextObj, s)) {
      if (textDefinedAs != oldDefined) t->textDefinedAs = textDefinedAs;
      if (shareFonts != oldShare) t->shareFonts = shareFonts;
      if (!Same(shapeQuality, oldQuality)) t->SetShapeQuality(shapeQuality);
    } else if (auto* g = DYNAMIC_DOWNCAST(CGraphicObj, s)) {
      if (!Same(shapeQuality, oldQuality)) g->SetShapeQuality(shapeQuality);
    }
    s->SetModifiedUp();
  }
  return true;
}

// Works on one scene, so once any value differs it writes them all; there are no other targets
// whose own values need keeping.
bool CExportPanelValues::ApplyToScene(CDocObj* movie, bool recordUndo) {
  CSceneObj* scene = m_scene;
  if (!scene) return false;
  if (preload == scene->GetOwnPreloadMode() && shareFonts == scene->GetOwnShareFontsSetting() &&
      textDefinedAs == scene->GetOwnTextAsShapesSetting() &&
      Same(imageQuality, 100 - scene->GetQualityReduction(0)) &&
      Same(shapeQuality, 100 - scene->GetQualityReduction(1)) &&
      Same(imageResolution, 100 - scene->GetQualityReduction(2)))
    return false;
  DocUpdateScope scope(DocumentOf(movie));
  if (recordUndo) scene->LogChange(CString(u"Export settings for Scene ") + scene->GetName());
  scene->SetPreloadMode(preload);
  scene->SetShareFontsSetting(shareFonts);
  scene->SetTextAsShapesSetting(textDefinedAs);
  // Back from what remains to a reduction: 75 in the panel is stored as 25.
  scene->SetQualityReduction(0, 100 - imageQuality);
  scene->SetQualityReduction(1, 100 - shapeQuality);
  scene->SetQualityReduction(2, 100 - imageResolution);
  scene->SetModifiedUp();
  // Without a movie the scene is still changed, but no views are told.
  if (movie) movie->UpdateAllViews();
  return true;
}
