// Movies of our own inserted into the open movie: the chosen scenes as new
// scenes, or the whole movie as one movie clip or group, with the inserted
// movie's library merged into this one's (an equivalent item stands for its
// twin, a clash of names is settled by the user).
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <utility>

#include "document/content_list.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/import_images.h"
#include "document/import_options.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "model/symbol_obj.h"
#include "model/util/script_text.h"
#include "platform/file.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/services.h"

namespace {

// A question that keeps getting an answer it must refuse ends as a cancel.
constexpr int kMaxConflictQuestions = 64;

ImportOptionsChooser& OptionsChooser() {
  static ImportOptionsChooser chooser;
  return chooser;
}

ContentConflictResolver& ConflictResolver() {
  static ContentConflictResolver resolver;
  return resolver;
}

// The movie import's options, read fresh from the profile each time.
const CString& Section() {
  static const CString section(u"InsertQMV");
  return section;
}

std::vector<CDorvoObj*> ChildrenOf(CDorvoObj* parent) {
  std::vector<CDorvoObj*> out;
  if (!parent) return out;
  for (POSITION pos = parent->GetChildren().GetHeadPosition(); pos;)
    if (CDorvoObj* c = parent->GetChildren().GetNext(pos)) out.push_back(c);
  return out;
}

void Discard(CDorvoObj* object) {
  if (!object) return;
  if (CDorvoObj* parent = object->GetParentObj())
    if (POSITION pos = parent->FindChild(object)) parent->RemoveChildAtPosition(pos);
  object->SetParent(nullptr);
  object->DeleteContents();
  CDorvoObj::DeleteLater(object);
}

// What "Show File Information..." tells about the movie.
CString MovieInformation(CDocObj& loaded, const CString& path) {
  double width = 0, height = 0;
  loaded.GetStageSize(width, height);
  char rate[32];
  std::snprintf(rate, sizeof rate, "%.2f", loaded.GetFrameRate());
  CString text = FormatString(CString(u"Filename: %1\r\n"), path);
  text += FormatString(CString(u"Frame size: %1!d! x %2!d! pixels\r\n"), int(width + 0.5), int(height + 0.5));
  text += FormatString(CString(u"Frame rate: %1 frames/sec\r\n"), CString::FromUtf8(rate));
  CContentList* library = loaded.GetContentList();
  text += FormatString(CString(u"Scenes: %1!d!\r\nLibrary items: %2!d!\r\n"), int(loaded.GetChildren().GetCount()),
                       library ? int(library->GetChildren().GetCount()) : 0);
  return text;
}

// One library item of the inserted movie on its way into this library.
struct SIncomingItem {
  CDorvoObj* copy = nullptr;      // made for this movie
  CDorvoObj* existing = nullptr;  // this library's item of the same name
  bool useExisting = false;       // equivalent: the existing item stands for it
  bool overwrite = false;
  CString incomingName, existingName;  // the new names of a rename
};

// The refusal of a name typed for a rename; empty when the name is free.
CString RefuseName(CDocObj& root, const CString& name, const std::vector<SIncomingItem>& items) {
  if (name.IsEmpty()) return CString(u"Content name must not be empty!");
  bool taken = root.GetContentList() && root.GetContentList()->FindChildByName(name, nullptr);
  for (const SIncomingItem& i : items)
    taken = taken || i.incomingName == name || i.existingName == name || i.copy->GetName() == name;
  if (taken) return FormatString(CString(u"Content with the name '%1' already exists. Please choose a different name"), name);
  return CString();
}

// A name for the imported item that nothing here or in the merge uses.
CString FreeName(CDocObj& root, const CString& name, const std::vector<SIncomingItem>& items) {
  for (int i = 2;; ++i) {
    const CString candidate = name + CString(u"_") + CString::FromInt(i);
    if (RefuseName(root, candidate, items).IsEmpty()) return candidate;
  }
}

// Asks about every clash before anything changes; false when the user
// cancelled.
bool SettleLibraryClashes(CDocObj& root, std::vector<SIncomingItem>& items) {
  CContentList* library = root.GetContentList();
  bool alwaysOverwrite = false;
  for (SIncomingItem& item : items) {
    const CString name = item.copy->GetName();
    if (!library || name.IsEmpty()) continue;
    CDorvoObj* same = library->FindChildByName(name, item.copy->GetRuntimeClass());
    item.existing = same ? same : library->FindChildByName(name, nullptr);
    if (!item.existing) continue;
    const bool sameClass = item.existing->GetRuntimeClass() == item.copy->GetRuntimeClass();
    if (sameClass && item.existing->IsEquivalentTo(item.copy)) {
      item.useExisting = true;
      continue;
    }
    if (sameClass && alwaysOverwrite) {
      item.overwrite = true;
      continue;
    }
    SContentConflict question;
    question.name = name;
    question.sameClass = sameClass;
    question.choice = sameClass ? SContentConflict::kOverwrite : SContentConflict::kRenameIncoming;
    question.incomingName = question.existingName = name;
    if (!ConflictResolver()) {
      item.incomingName = FreeName(root, name, items);
      continue;
    }
    for (int asked = 0;; ++asked) {
      if (asked == kMaxConflictQuestions || !ConflictResolver()(question)) return false;
      if (question.choice == SContentConflict::kOverwrite) {
        alwaysOverwrite = question.alwaysOverwrite;
        item.overwrite = true;
        break;
      }
      const bool incoming = question.choice == SContentConflict::kRenameIncoming;
      CString typed = incoming ? question.incomingName : question.existingName;
      typed.Trim();
      // Instances name a symbol the way scripts name objects.
      if ((incoming ? item.copy : item.existing)->IsSymbolObj()) typed = MakeObjectNameOrEmpty(typed);
      const CString refusal = RefuseName(root, typed, items);
      if (refusal.IsEmpty()) {
        (incoming ? item.incomingName : item.existingName) = typed;
        break;
      }
      MessageBoxRequest box;
      box.text = refusal;
      box.style = MB_OK | MB_ICONERROR;
      Services().ShowMessageBox(box);
    }
  }
  return true;
}

// Puts the merged items into the library; answers the renames the imported
// objects' links must follow.
std::map<CString, CString> MergeLibrary(CDocObj& root, std::vector<SIncomingItem>& items) {
  std::map<CString, CString> renamed;
  for (SIncomingItem& item : items) {
    CDorvoObj* copy = std::exchange(item.copy, nullptr);
    const CString name = copy->GetName();
    if (item.useExisting) {
      Discard(copy);
      continue;
    }
    if (item.overwrite && item.existing) {
      // Out of the library now, gone once its instances took the new item.
      if (POSITION pos = root.GetContentList()->FindChild(item.existing)) root.GetContentList()->RemoveChildAtPosition(pos);
    } else if (!item.incomingName.IsEmpty()) {
      copy->SetName(item.incomingName);
      renamed[name] = item.incomingName;
    } else if (!item.existingName.IsEmpty() && item.existing) {
      // What linked to the existing item follows it to its new name.
      item.existing->SetName(item.existingName);
      root.RelinkLibraryInstances(name, item.existingName);
      root.RenameContentReferences(name, item.existingName);
      if (root.GetContentList()) root.GetContentList()->RenameContentReferences(name, item.existingName);
    }
    root.AddSymbolToLibrary(copy, 0);
    // An item it overwrote leaves its instances to it.
    if (item.overwrite && item.existing) {
      root.RelinkLibraryInstances(name, name);
      item.existing->SetParent(nullptr);
      Discard(item.existing);
    }
  }
  return renamed;
}

// The imported objects' links to items that were renamed on the way.
void FollowRenames(CDocObj& root, CDorvoObj* object, const std::map<CString, CString>& renamed) {
  for (const auto& [from, to] : renamed) object->RenameContentReferences(from, to);
  root.RelinkLibraryLinksBelow(object, renamed);
}

// A movie clip or a plain group: what an import wraps its content in.
bool IsWrapper(const CDorvoObj* object) {
  return object && (object->IsSpriteObj() || object->GetRuntimeClass() == RUNTIME_CLASS(CSymbolObj));
}

// An author component: an object with parameters or hooks. It keeps its
// own name, and holding nothing does not make it empty (its hooks may
// build its content).
bool IsComponent(const CDorvoObj* object) {
  if (!object) return false;
  if (!object->GetComponentArrays().paramNames.empty()) return true;
  for (int hook = 0; hook < HOOK_COUNT; ++hook)
    if (!object->GetHookText(hook).IsEmpty()) return true;
  return false;
}

// While a wrapper without effects holds exactly one child, the child takes
// its place (and its name, when it has none or is a plain group itself).
CDorvoObj* UnwrapSingleChildGroups(CDorvoObj* object, CDorvoObj* newParent) {
  for (int round = 0; object; ++round) {
    auto* wrapper = DYNAMIC_DOWNCAST(CSymbolObj, object);
    if (!wrapper || !IsWrapper(wrapper) || wrapper->HasEffectsList() || wrapper->GetChildren().GetCount() != 1) break;
    if (round > 0 && wrapper->IsTargetableFlag()) break;
    auto* child = DYNAMIC_DOWNCAST(CSymbolObj, wrapper->GetChildren().GetHead());
    if (!child || child->HasEffectsList()) break;
    if (child->GetName().IsEmpty() || (child->GetRuntimeClass() == RUNTIME_CLASS(CSymbolObj) && !IsComponent(child)))
      child->SetName(wrapper->GetName());
    wrapper->RemoveChildAtPosition(wrapper->GetChildren().GetHeadPosition());
    child->SetPlacementMatrix(child->GetPlacementMatrix().Multiply(wrapper->GetPlacementMatrix()));
    Discard(wrapper);
    child->SetParent(newParent);
    object = child;
  }
  return object;
}

}  // namespace

void SAnimationImportOptions::Read(const CString& section) {
  includeBackground = GetProfileInt(section, CString(u"IncludeBackground"), includeBackground) != 0;
  importAsScene = GetProfileInt(section, CString(u"ImportAsScene"), importAsScene) != 0;
  importAsSprite = GetProfileInt(section, CString(u"ImportAsSprite"), importAsSprite) != 0;
  masked = GetProfileInt(section, CString(u"Masked"), masked) != 0;
}

void SAnimationImportOptions::Store(const CString& section, bool toLibrary) const {
  WriteProfileInt(section, CString(u"IncludeBackground"), includeBackground);
  if (!toLibrary) {
    WriteProfileInt(section, CString(u"ImportAsScene"), importAsScene);
    WriteProfileInt(section, CString(u"ImportAsSprite"), importAsSprite);
  }
  WriteProfileInt(section, CString(u"Masked"), masked);
}

void SAnimationImportOptions::FillChoice(SImportChoice& choice, bool toLibrary) const {
  choice.kind = Kind(toLibrary);
  choice.includeBackground = includeBackground;
  choice.masked = masked;
  choice.toLibrary = toLibrary;
}

void SAnimationImportOptions::TakeChoice(const SImportChoice& choice, bool toLibrary) {
  const int kind = toLibrary ? 1 : std::clamp(choice.kind, 0, 2);
  importAsSprite = kind == 1;
  importAsScene = kind == 2;
  includeBackground = choice.includeBackground;
  masked = choice.masked;
}

std::vector<int> ChosenEntries(const SImportChoice& choice) {
  std::vector<int> chosen;
  for (int i : choice.frames)
    if (i >= 0 && i < choice.frameCount) chosen.push_back(i);
  std::sort(chosen.begin(), chosen.end());
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  return chosen;
}

void SetImportOptionsChooser(ImportOptionsChooser chooser) { OptionsChooser() = std::move(chooser); }
const ImportOptionsChooser& GetImportOptionsChooser() { return OptionsChooser(); }
void SetContentConflictResolver(ContentConflictResolver resolver) { ConflictResolver() = std::move(resolver); }
const ContentConflictResolver& GetContentConflictResolver() { return ConflictResolver(); }

CDorvoObj* CDocObj::InsertMovieFile(const CString& path, const CString&, bool, bool, bool toLibrary, UINT& messageId) {
  messageId = kImportNotSupported;
  CString full = path;
  const int slash = full.ReverseFind(u'/'), dot = full.ReverseFind(u'.');
  if (dot <= slash) full += u".qmv";
  std::unique_ptr<CDorvoDoc> loaded;
  {
    // A movie read only for its content runs none of its hooks.
    CDorvoDoc::ComponentEventsOff quiet;
    loaded = CDorvoDoc::LoadMovieFile(full);
  }
  if (!loaded || !loaded->GetDocObj()) return nullptr;
  SMovieInsert how;
  how.toLibrary = toLibrary;
  bool cancelled = false;
  CDorvoObj* result = InsertMovie(*loaded->GetDocObj(), how, &cancelled);
  if (cancelled) messageId = kImportCancelled;
  return result;
}

CDorvoObj* CDocObj::InsertMovie(CDocObj& loaded, const SMovieInsert& how, bool* cancelled) {
  if (cancelled) *cancelled = false;
  auto cancel = [&]() -> CDorvoObj* {
    if (cancelled) *cancelled = true;
    return nullptr;
  };
  if (&loaded == this || loaded.GetChildren().IsEmpty()) return nullptr;
  const CString path = loaded.GetMoviePath();
  const std::vector<CDorvoObj*> loadedScenes = ChildrenOf(&loaded);

  SAnimationImportOptions options;
  int kind = 1;
  std::vector<int> chosen;
  for (int i = 0; i < int(loadedScenes.size()); ++i) chosen.push_back(i);
  if (!how.silent) {
    if (how.hasSpriteDefault) options.importAsSprite = how.spriteDefault;
    options.Read(Section());
    kind = options.Kind(how.toLibrary);
    if (OptionsChooser()) {
      SImportChoice choice;
      choice.form = SImportChoice::kMovieForm;
      options.FillChoice(choice, how.toLibrary);
      choice.frameCount = int(loadedScenes.size());
      for (CDorvoObj* s : loadedScenes) choice.itemNames.push_back(s->GetName());
      choice.frames = chosen;
      choice.information = MovieInformation(loaded, path);
      if (!OptionsChooser()(choice)) return cancel();
      options.TakeChoice(choice, how.toLibrary);
      kind = options.Kind(how.toLibrary);
      options.Store(Section(), how.toLibrary);
      chosen = ChosenEntries(choice);
      if (chosen.empty()) return nullptr;
    }
  }
  // The symbol editor shows no scenes: what it holds becomes a movie clip.
  if (kind == 2 && IsEditingSymbol()) kind = 1;
  CSymbolObj* target = nullptr;
  if (kind != 2 && !how.toLibrary) {
    target = DYNAMIC_DOWNCAST(CSymbolObj, GetImportTimeline());
    if (!target) return nullptr;
  }
  Services().BeginWaitCursor();
  struct SWaitEnd {
    ~SWaitEnd() { Services().EndWaitCursor(); }
  } waitEnd;

  // Everything comes over as copies made for this movie before anything
  // here changes.
  std::vector<CDorvoObj*> scenesToCopy;
  for (int i : chosen) scenesToCopy.push_back(loadedScenes[size_t(i)]);
  std::vector<CDorvoObj*> scenes = CopyObjectsFrom(loaded, scenesToCopy);
  std::vector<SIncomingItem> items;
  const std::vector<CDorvoObj*> loadedItems = ChildrenOf(loaded.GetContentList());
  std::vector<CDorvoObj*> itemCopies;
  if (!loadedItems.empty()) itemCopies = CopyObjectsFrom(loaded, loadedItems);
  auto dropCopies = [&]() {
    for (CDorvoObj* s : scenes) Discard(s);
    for (SIncomingItem& i : items) Discard(std::exchange(i.copy, nullptr));
    scenes.clear();
  };
  for (CDorvoObj* c : itemCopies) items.push_back({c});
  // The copies were bound to this library's items of their names, which the
  // merge may rename or replace: they look theirs up once it is done.
  for (CDorvoObj* s : scenes) s->ReleaseLibraryMasters();
  for (CDorvoObj* c : itemCopies) c->ReleaseLibraryMasters();
  if (scenes.size() != scenesToCopy.size() || itemCopies.size() != loadedItems.size()) {
    dropCopies();
    for (CDorvoObj* c : itemCopies) Discard(c);
    return nullptr;
  }
  if (!SettleLibraryClashes(*this, items)) {
    dropCopies();
    return cancel();
  }

  const CString title = loaded.GetName().IsEmpty() ? CFile::TitleOfPath(path) : loaded.GetName();
  CDocEditGroup group(this);
  if (!how.noUndo) RecordCommandState(kind == 2 ? CString(u"Insert QMV drawing") : CString(u"Insert ") + title);
  const std::map<CString, CString> renamed = MergeLibrary(*this, items);
  CContentList* library = GetContentList();
  for (CDorvoObj* item : itemCopies)
    if (library && library->FindChild(item)) FollowRenames(*this, item, renamed);
  double width = 0, height = 0;
  loaded.GetStageSize(width, height);
  const CRect frame(0, 0, int(width * 20 + 0.5), int(height * 20 + 0.5));

  CDorvoObj* result = nullptr;
  if (kind == 2) {
    ClearSelectionQuiet();
    for (CDorvoObj*& s : scenes) {
      CDorvoObj* scene = std::exchange(s, nullptr);
      scene->SetParent(this);
      AddChildTail(scene);
      FollowRenames(*this, scene, renamed);
      if (options.includeBackground) AddImportRectangle(scene, frame, loaded.GetBackground(), CString(u"Background"));
      scene->SetSourceFile(path);
      if (!result) result = scene;
    }
    // The first inserted scene is where the user looks next.
    if (result) SelectChild(result);
  } else {
    // The scenes' content goes into one movie clip (the scenes playing one
    // after the other) or a group of one clip per scene.
    // A clip on its way into the library is made there.
    CDorvoObj* owner = how.toLibrary ? static_cast<CDorvoObj*>(EnsureLibrary()) : target;
    CSymbolObj* holder = nullptr;
    if (kind == 1) {
      auto* clip = new CSpriteObj(owner);
      clip->SetMasked(options.masked);
      holder = clip;
    } else {
      holder = new CSymbolObj(owner);
    }
    holder->SetParent(owner);
    CDorvoObj stand;
    for (CDorvoObj*& s : scenes) {
      CDorvoObj* scene = std::exchange(s, nullptr);
      stand.AddChildTail(scene);
      scene->SetParent(&stand);
    }
    const bool took = holder->ConvertScenesToSprites(&stand);
    for (CDorvoObj* scene : ChildrenOf(&stand)) Discard(scene);
    if (!took) {
      Discard(holder);
      return nullptr;
    }
    // Named once it holds the content: taking over a single scene's
    // timeline takes the scene's name with it.
    holder->SetName(title);
    FollowRenames(*this, holder, renamed);
    if (options.includeBackground) AddImportRectangle(holder, frame, loaded.GetBackground(), CString(u"Background"));
    if (kind == 1 && options.masked) AddImportRectangle(holder, frame, CColor(0, 0, 0, 0), CString(u"Mask"));
    CDorvoObj* placed = holder;
    if (kind == 1) {
      placed = UnwrapSingleChildGroups(holder, owner);
      if (!placed || (IsWrapper(placed) && !placed->HasChildren() && !IsComponent(placed))) {
        Discard(placed);
        return nullptr;
      }
    }
    placed->SetSourceFile(path);
    if (auto* s = DYNAMIC_DOWNCAST(CSymbolObj, placed)) s->ClearSelection();
    if (how.toLibrary) {
      result = AddImportToLibrary(placed);
    } else {
      placed->SetParent(target);
      target->AddChildHead(placed);
      target->ClearSelection();
      target->SelectChild(placed);
      result = placed;
    }
  }
  SetModifiedUp();
  UpdateAllViews();
  return result;
}
