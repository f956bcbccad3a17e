// The SWF importer: an SWF movie (or the SWF behind a projector) brought
// into the open movie as a scene, a movie clip or a group of frames.
#include <algorithm>
#include <vector>

#include "actions/action_import.h"
#include "base/values/color.h"
#include "base/values/double_rect.h"
#include "document/content_list.h"
#include "document/doc_obj.h"
#include "document/import_images.h"
#include "document/import_options.h"
#include "document/swf_movie_objects.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "model/sprite_obj.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "swf/character_map.h"
#include "swf/control_tags.h"
#include "swf/format/swf_codes.h"
#include "swf/swf_file.h"

namespace {

constexpr UINT kOpeningText = 6194;
constexpr UINT kOpenedText = 6193;
constexpr UINT kInsertSwfLabel = 20410;  // "Insert SWF drawing "

// The options of the SWF import, as the profile keeps them.
struct SSwfInsertOptions : SAnimationImportOptions {
  bool importAction = false;
  bool textAsShape = false;
};

const CString kSwfSection(u"InsertSWF");

SSwfInsertOptions& ProcessOptions() {
  static SSwfInsertOptions options;
  return options;
}

SSwfInsertOptions ReadOptions() {
  SSwfInsertOptions& o = ProcessOptions();
  const CString& section = kSwfSection;
  o.Read(section);
  o.importAction = GetProfileInt(section, CString(u"ImportAction"), o.importAction) != 0;
  o.textAsShape = GetProfileInt(section, CString(u"TextAsShape"), o.textAsShape) != 0;
  return o;
}

// What the user chose is kept for the next import; an import into the
// library, which always makes a movie clip, leaves the kind as it was.
void StoreOptions(const SSwfInsertOptions& o, bool toLibrary) {
  ProcessOptions() = o;
  const CString& section = kSwfSection;
  o.Store(section, toLibrary);
  WriteProfileInt(section, CString(u"ImportAction"), o.importAction);
  WriteProfileInt(section, CString(u"TextAsShape"), o.textAsShape);
}

CString FileTitleOf(const CString& path) {
  const int slash = path.ReverseFind(u'/');
  CString name = path.Mid(slash + 1);
  const int dot = name.ReverseFind(u'.');
  return dot > 0 ? name.Left(dot) : name;
}

CString WithDefaultExtension(const CString& path, const char16_t* ext) {
  const int slash = path.ReverseFind(u'/');
  const int dot = path.ReverseFind(u'.');
  return dot > slash ? path : path + CString(ext);
}

// The sprites the file exports by name become library symbols exported
// under those names from the frame that named them, so that the movie's
// scripts find them (attachMovie, registerClass) as in the original, placed
// or not. A sprite exported under two names is two symbols.
void ImportExportedSprites(CDocObj& doc, CCharacterMap& map, const SSwfImportOptions& options) {
  CContentList* library = nullptr;
  for (const CCharacterMap::SExport& e : map.Exports()) {
    const CCharacter* character = map.Lookup(e.id);
    if (!character || character->GetCode() != SwfTag::kDefineSprite) continue;
    CPlaceObject place;
    place.SetCharacterId(e.id);
    place.SetDepth(1);
    if (!library) library = doc.EnsureLibrary();
    CDorvoObj* object = CreateMovieObjectFromPlacement(place, library, map, false, options, 0);
    auto* symbol = DYNAMIC_DOWNCAST(CSymbolObj, object);
    if (!symbol) {
      delete object;
      continue;
    }
    symbol->SetName(e.name);
    symbol->SetAssetEnabled(true);
    symbol->SetAssetName(e.name);
    symbol->SetDefineFrame(e.frame);
    symbol->SetParent(library);
    library->AddChildTail(symbol);
  }
}

}  // namespace

void AddImportRectangle(CDorvoObj* parent, const CRect& frame, const CColor& colour, const CString& name) {
  const CDoubleRect rect(frame.left, frame.top, frame.right, frame.bottom);
  CSymbolObj* shape = CreateRectangleShapeObject(parent, rect, colour, name);
  if (!shape) return;
  shape->SetParent(parent);
  parent->AddChildTail(shape);
}

CDorvoObj* CDocObj::GetImportTimeline() {
  if (CDorvoObj* open = GetCurrentTimelineOpen()) return CSymbolObj::GetSelectedSymbolForEdit(open);
  if (!HasChildren()) return nullptr;
  if (CDorvoObj* selected = GetFirstSelectedChild()) return selected;
  return GetChildAt(GetChildren().GetHeadPosition());
}

CDorvoObj* CDocObj::AddImportToLibrary(CDorvoObj* object) {
  CContentList* library = EnsureLibrary();
  // An equivalent item already there stands for the new one.
  for (POSITION pos = library->GetChildren().GetHeadPosition(); pos;) {
    CDorvoObj* item = library->GetChildren().GetNext(pos);
    if (item && item->IsEquivalentTo(object)) {
      DeleteLater(object);
      return item;
    }
  }
  object->SetParent(library);
  library->AddChildTail(object);
  return object;
}

CDorvoObj* CDocObj::InsertSwfFile(const CString& path, bool toLibrary, UINT& messageId) {
  messageId = kImportNotSupported;
  InstallSwfMovieObjectFactory();
  // A constant pool of another file names nothing in this one.
  ClearImportConstantPool();
  const CString full = WithDefaultExtension(path, u".swf");
  CDorvoObj* target = GetImportTimeline();
  if (!target) return nullptr;
  Services().SetStatusText(FormatString(kOpeningText, full));
  CSwfFile file(this);
  // What the reader and the conversion leave out is told in one message as
  // the import ends (not when the user cancels it).
  file.TellLossesAfterConversion();
  struct STellLosses {
    CSwfFile& file;
    bool cancelled = false;
    ~STellLosses() {
      if (cancelled) return;
      file.LogMasksLeftOut();
      file.ShowImportWarning();
    }
  } tell{file};
  file.Open(full);
  Services().SetStatusText(FormatString(kOpenedText, full));
  CDefineSprite* root = file.GetRootSprite();
  if (!root || root->GetFrameCount() == 0) return nullptr;
  SetImportFileVersion(file.GetSwfVersion());

  SSwfInsertOptions options = ReadOptions();
  // 0 group, 1 movie clip, 2 scene. A file opened as a movie is its main
  // timeline: it becomes the scene.
  int kind = options.Kind(toLibrary);
  // The user chooses the kind, the options and the frames; a file opened
  // as a movie comes whole, unasked.
  if (GetImportOptionsChooser() && !m_bOpeningForeign) {
    SImportChoice choice;
    choice.form = SImportChoice::kSwfForm;
    options.FillChoice(choice, toLibrary);
    choice.importScripts = options.importAction;
    choice.textAsShape = options.textAsShape;
    choice.frameCount = root->GetFrameCount();
    for (int i = 0; i < choice.frameCount; ++i) choice.frames.push_back(i);
    choice.information = file.GetLog();
    if (!GetImportOptionsChooser()(choice)) {
      messageId = kImportCancelled;
      tell.cancelled = true;
      return nullptr;
    }
    options.TakeChoice(choice, toLibrary);
    kind = options.Kind(toLibrary);
    options.importAction = choice.importScripts;
    options.textAsShape = choice.textAsShape;
    StoreOptions(options, toLibrary);
    // The frames not chosen leave the file's timeline before it is read.
    const std::vector<int> chosen = ChosenEntries(choice);
    // Nothing chosen is nothing to import, not a fault of the file.
    if (chosen.empty()) {
      messageId = kImportCancelled;
      tell.cancelled = true;
      return nullptr;
    }
    if (int(chosen.size()) < choice.frameCount) root->KeepOnlyFrames(chosen);
  }
  if (m_bOpeningForeign && !toLibrary) kind = 2;
  SSwfImportOptions convert;
  // A file opened as a movie keeps its scripts.
  convert.importEvents = options.importAction || (m_bOpeningForeign && !toLibrary);
  convert.keepTexts = !options.textAsShape;
  const CRect& frame = file.GetFrameRect();
  const CColor background = file.GetCharacterMap().GetBackgroundColor();

  CDorvoObj* result = nullptr;
  if (kind == 2) {
    std::vector<CDorvoObj*> blank;
    if (m_bOpeningForeign) {
      for (POSITION pos = GetChildren().GetHeadPosition(); pos;) {
        CDorvoObj* scene = GetChildren().GetNext(pos);
        if (scene && !scene->HasChildren()) blank.push_back(scene);
      }
      SetStageSize(double(frame.Width()) / 20.0, double(frame.Height()) / 20.0);
      SetFrameRate(file.GetFrameRate() / 256.0);
      SetBackgroundColor(background);
      // The movie plays by the rules of the file's version (those the
      // output can write).
      SetSwfVersion(std::clamp(file.GetSwfVersion(), 4, 10));
      // A movie that traces keeps its traces in the export.
      if (file.UsesAction(0x26)) SetIncludeTracing(1);
    }
    auto* scene = new CSceneObj(this);
    if (!scene->ImportSwfTimeline(*root, file.GetCharacterMap(), false, convert)) {
      delete scene;
      return nullptr;
    }
    scene->SetName(FileTitleOf(full));
    scene->ClearSelection();
    if (!m_bOpeningForeign) RecordChange(LoadString(kInsertSwfLabel) + full, false);
    scene->SetParent(this);
    AddChildTail(scene);
    for (CDorvoObj* old : blank) {
      RemoveChildAtPosition(FindChild(old));
      DeleteLater(old);
    }
    SelectOnly(scene, true);
    if (m_bOpeningForeign) ImportExportedSprites(*this, file.GetCharacterMap(), convert);
    if (options.includeBackground) AddImportRectangle(scene, frame, background, CString(u"Background"));
    result = scene;
  } else {
    CSymbolObj* holder = nullptr;
    if (kind == 1) {
      auto* clip = new CSpriteObj(target);
      clip->SetMasked(options.masked);
      holder = clip;
    } else {
      holder = new CSymbolObj(target);
    }
    holder->SetName(FileTitleOf(full));
    if (options.includeBackground) AddImportRectangle(holder, frame, background, CString(u"Background"));
    if (kind == 1 && options.masked) AddImportRectangle(holder, frame, CColor(0, 0, 0, 0), CString(u"Mask"));
    // A movie clip or group that received nothing is not inserted.
    if (!holder->ImportSwfTimeline(*root, file.GetCharacterMap(), kind != 1, convert) || !holder->HasChildren()) {
      delete holder;
      return nullptr;
    }
    holder->ClearSelection();
    if (toLibrary) {
      result = AddImportToLibrary(holder);
    } else {
      holder->SetParent(target);
      target->AddChildHead(holder);
      target->SelectOnly(holder, true);
      result = holder;
    }
  }
  return result;
}
