// Conversions of content from older movies over the whole tree: soundtracks
// into audio objects, play effects into move effects, shapes taken again
// from their characters, pictures into graphics and the variable names of
// texts. The walks are here; the node kinds that change do their own part.
#include <vector>

#include "model/dorvo_obj.h"
#include "model/effect_list.h"
#include "model/scene_obj.h"
#include "model/symbol_obj.h"

namespace {

// Runs `visit` on every child of `parent`, front to back. A child that it
// does not handle itself (false) and that is no text object has the walk go
// on below it through `recurse`.
template <class Visit, class Recurse>
void WalkChildren(CDorvoObj* parent, Visit visit, Recurse recurse) {
  CDorvoObjList& children = parent->GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos; pos = children.Next(pos)) {
    CDorvoObj* c = children.GetAt(pos);
    if (!c || visit(pos, c)) continue;
    if (!c->IsTextObj()) recurse(c);
  }
}

// Puts `replacement` in the place of the child at `pos`; the old one goes.
void ReplaceAndDelete(CDorvoObj* parent, POSITION pos, CDorvoObj* old, CDorvoObj* replacement) {
  parent->ReplaceChildAt(pos, replacement);
  old->DeleteContents();
  CDorvoObj::DeleteLater(old);
}

}  // namespace

void CDorvoObj::ConvertSoundtracksToAudio(CDorvoObj* soundContent) {
  WalkChildren(
      this,
      [&](POSITION pos, CDorvoObj* c) {
        CDorvoObj* audio = c->MakeAudioFromSoundtrack(soundContent);
        if (!audio) return false;
        ReplaceAndDelete(this, pos, c, audio);
        return true;
      },
      [&](CDorvoObj* c) { c->ConvertSoundtracksToAudio(soundContent); });
}

void CDorvoObj::ConvertSoundPlayEffects() {
  // The audio object converts its own play effect.
  WalkChildren(
      this, [](POSITION, CDorvoObj*) { return false; }, [](CDorvoObj* c) { c->ConvertSoundPlayEffects(); });
}

void CDorvoObj::ReassignShapesFromCharacters(const CCharacterMap& map) {
  WalkChildren(
      this,
      [&](POSITION, CDorvoObj* c) {
        if (!c->AssignShapeFromCharacters(map)) return false;
        // The points stay where they were, as custom points of the new shape.
        if (auto* graphic = DYNAMIC_DOWNCAST(CSymbolObj, c)) graphic->MakePointsCustom();
        return true;
      },
      [&](CDorvoObj* c) { c->ReassignShapesFromCharacters(map); });
}

void CDorvoObj::FreeBitmapFillCaches(bool force) {
  WalkChildren(
      this,
      [&](POSITION, CDorvoObj* c) {
        if (!c->IsGraphicObj()) return false;
        if (!force) {
          // Only scenes that export their images reduced drop the pixels:
          // image quality (0) and image resolution (2); shape quality (1)
          // does not touch bitmaps.
          auto* scene = DYNAMIC_DOWNCAST(CSceneObj, c->GetEnclosingScene());
          if (!scene || (scene->GetQualityReduction(0) == 0 && scene->GetQualityReduction(2) == 0)) return true;
        }
        c->ReleaseBitmapFillPixels();
        return true;
      },
      [&](CDorvoObj* c) { c->FreeBitmapFillCaches(force); });
}

void CDorvoObj::ConvertPicturesToGraphics() {
  WalkChildren(
      this,
      [&](POSITION pos, CDorvoObj* c) {
        CDorvoObj* made = c->MakeGraphicFromPicture();
        if (!made) return false;
        auto* picture = DYNAMIC_DOWNCAST(CSymbolObj, c);
        auto* graphic = DYNAMIC_DOWNCAST(CSymbolObj, made);
        if (picture && graphic) {
          graphic->SetPlacementMatrix(picture->GetPlacementMatrix());
          graphic->SetColorTransform(picture->GetColorTransform());
          graphic->ClearEvents();
          graphic->SetScriptText(picture->GetScriptText(), false);
          // The effects move over in their order.
          std::vector<CDorvoObj*> effects;
          CEffectList& list = picture->GetEffectList();
          while (POSITION head = list.GetChildren().GetHeadPosition()) {
            CDorvoObj* e = list.GetChildAt(head);
            list.RemoveChildAtPosition(head);
            if (e) effects.push_back(e);
          }
          for (CDorvoObj* e : effects) graphic->GetEffectList().AddChildTail(e);
        }
        ReplaceAndDelete(this, pos, c, made);
        return true;
      },
      [&](CDorvoObj* c) { c->ConvertPicturesToGraphics(); });
}

bool CDorvoObj::ConvertTextVariableOf(CDorvoObj& object, bool swf5OrLater) {
  auto* text = object.IsTextObj() ? DYNAMIC_DOWNCAST(CSimpleSymbolObj, &object) : nullptr;
  if (!text) return false;
  const CString variable = text->GetVariableName();
  const bool target = text->IsTarget(0);
  // Older movies marked a text's variable with control characters: code 7
  // before a name, code 8 alone for "the text's own name".
  auto takeName = [&]() {
    text->SetVariableName(text->GetName());
    text->SetName(text->GetName() + CString(u"_txt"));
  };
  if (!variable.IsEmpty() && variable[0] == 7) {
    if (target) {
      int n = 0;
      while (n < variable.GetLength() && variable[n] == 7) ++n;
      text->SetVariableName(variable.Mid(n));
    } else if (swf5OrLater && !text->GetName().IsEmpty()) {
      takeName();
    } else {
      text->SetVariableName(CString());
    }
  } else if (variable.GetLength() == 1 && variable[0] == 8) {
    if (swf5OrLater && !target) {
      takeName();
    } else {
      text->SetVariableName(CString());
    }
  }
  return true;
}

void CDorvoObj::ConvertTextVariables(bool swf5OrLater) {
  WalkChildren(
      this, [&](POSITION, CDorvoObj* c) { return ConvertTextVariableOf(*c, swf5OrLater); },
      [&](CDorvoObj* c) { c->ConvertTextVariables(swf5OrLater); });
}
