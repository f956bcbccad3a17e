// Object names, paths and lookups: renaming with its side effects, the
// dotted and location paths, outline text, target names and paths, scene
// references, source files, name corrections and equivalence.
#include <algorithm>
#include <utility>

#include "base/values/unique_pairs.h"
#include "components/values/qj_object.h"
#include "model/doc_root.h"
#include "model/dorvo_obj.h"
#include "model/model_services.h"
#include "model/util/script_text.h"
#include "platform/file.h"

namespace {

// Looks after the names of movie objects: it stores and corrects them, carries a rename to
// whatever refers to the old name, builds paths and finds objects by name or path. AssignName only
// stores, while SetName also records corrections in one list shared by the whole program and
// updates library references, texts and linked instances. Paths and target lookups climb from
// symbol to symbol and not through each parent. Source files are kept as a location kind with a
// folder relative to it, and equivalence compares that stored form.
CUniquePairs& NameCorrections() {
  static CUniquePairs list;
  return list;
}

bool EqualsNoCase(const CString& a, const char16_t* b) { return a.CompareNoCase(CString(b)) == 0; }

// The nearest symbol among `o` and its ancestors; the document root when
// there is none.
CDorvoObj* NearestSymbolOrRoot(CDorvoObj* o) {
  if (!o) return nullptr;
  if (CDorvoObj* s = o->GetEnclosingSymbol()) return s;
  return o->GetDocObj();
}

}  // namespace

// ---------------------------------------------------------------------------
// Names

void CDorvoObj::AssignName(const CString& nameIn) {
  CString name = nameIn;
  if (IsTargetDefault()) name = MakeObjectNameOrEmpty(name);
  if (name != m_name) m_name = name;
}

// Stores a corrected name and then carries the change to those that hold the old one: the open
// symbol editor or content references, text children, and linked instances. An unchanged name
// stops before these steps, yet its corrections have been recorded by then.
void CDorvoObj::SetName(const CString& nameIn) {
  CString name = nameIn;
  name.Trim();
  if (IsTargetDefault()) {
    bool clash = false;
    CString corrected = MakeObjectNameOrEmpty(name, &clash);
    if (corrected.CompareNoCase(name) != 0) RecordNameCorrection(name, corrected);
    if (clash) RecordNameCorrection(CString(), corrected);
    name = corrected;
  }
  if (name == m_name) return;
  // Needed below, as references and editor objects are recognised by the old name.
  const CString oldName = m_name;
  AssignName(name);

  CDorvoObj* root = GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  if (doc && m_pParent && m_pParent == doc->GetLibrary()) {
    if (IsSymbolObj() && root->IsEditingSymbol()) {
      // While a symbol is being edited, the root's first child and its single child may carry the
      // symbol's name too. They follow only if they still had the old name, and through
      // AssignName, so no second round of renaming starts.
      CDorvoObj* editor = root->m_children.IsEmpty() ? nullptr : root->m_children.GetHead();
      if (editor && editor != this) {
        if (editor->GetName() == oldName) editor->AssignName(m_name);
        if (editor->HasSingleChild()) {
          CDorvoObj* child = editor->GetFirstChild();
          if (child && child != this && child->GetName() == oldName) child->AssignName(m_name);
        }
      }
    } else if (IsContentObj() && !oldName.IsEmpty()) {
      // An item named for the first time had no users: every unnamed
      // style would otherwise take its name.
      root->RenameContentReferences(oldName, m_name);
    }
  }

  CDorvoObjList& children = GetChildren();
  for (POSITION p = children.GetHeadPosition(); p; p = children.Next(p)) {
    CDorvoObj* c = children.GetAt(p);
    if (!c) continue;
    if (c->IsTextObj()) c->OnParentNameChanged();
    if (c->IsButtonState()) {
      CDorvoObjList& inner = c->GetChildren();
      for (POSITION q = inner.GetHeadPosition(); q; q = inner.Next(q)) {
        CDorvoObj* t = inner.GetAt(q);
        if (t && t->IsTextObj()) t->OnParentNameChanged();
      }
    }
  }

  // The field is written directly, so nothing here changes the list while it is walked.
  for (POSITION p = m_linkedInstances.GetHeadPosition(); p; p = m_linkedInstances.Next(p)) {
    if (CDorvoObj* inst = m_linkedInstances.GetAt(p)) inst->m_libraryLink = m_name;
  }
}

CString CDorvoObj::GetNameOrTypeName() const {
  CString name = GetName();
  return name.IsEmpty() ? GetTypeDisplayName() : name;
}

CString CDorvoObj::GetQuotedName() const { return MakeIdentifierOrEmpty(GetName()); }

CString CDorvoObj::CorrectObjectName(const CString& name) {
  CString trimmed = name;
  trimmed.Trim();
  CString corrected = MakeObjectNameOrEmpty(trimmed);
  if (corrected.CompareNoCase(trimmed) != 0) RecordNameCorrection(trimmed, corrected);
  return corrected;
}

void CDorvoObj::RecordNameCorrection(const CString& oldName, const CString& newName) {
  NameCorrections().Add(oldName, newName);
}

int CDorvoObj::GetNameCorrectionCount() { return int(NameCorrections().Count()); }

bool CDorvoObj::GetNameCorrection(int index, CString& oldName, CString& newName) {
  const auto& list = NameCorrections().Pairs();
  if (index < 0 || size_t(index) >= list.size()) return false;
  oldName = list[size_t(index)].first;
  newName = list[size_t(index)].second;
  return true;
}

void CDorvoObj::ClearNameCorrections() { NameCorrections().Clear(); }

// ---------------------------------------------------------------------------
// Paths and outline

CString CDorvoObj::GetFullPath() const {
  // Climbs from symbol to symbol, so parents that are no symbols do not show. For label, whose
  // nearest symbol is menu, which lies in the document movie with no symbol between, the result
  // grows from "label" to "menu.label" and "movie.menu.label".
  CString result;
  CDorvoObj* o = const_cast<CDorvoObj*>(this);
  for (int guard = 0; o && guard < 4096; ++guard) {
    CString name = o->GetNameOrTypeName();
    result = result.IsEmpty() ? name : name + u"." + result;
    CDorvoObj* parent = o->GetParent();
    if (!parent) break;
    CDorvoObj* next = NearestSymbolOrRoot(parent);
    if (!next || next == o) break;
    o = next;
  }
  return result;
}

CString CDorvoObj::GetLocationPath() const {
  // The same climb as in GetFullPath in another notation: a colon follows the document and
  // backslashes separate the rest, as in movie:menu\label. The document alone gives "movie:".
  CString result;
  CDorvoObj* o = const_cast<CDorvoObj*>(this);
  for (int guard = 0; o && guard < 4096; ++guard) {
    CString name = o->GetNameOrTypeName();
    if (o->IsDocObj()) {
      result = name + u":" + result;
    } else {
      result = result.IsEmpty() ? name : name + u"\\" + result;
    }
    CDorvoObj* parent = o->GetParent();
    if (!parent) break;
    CDorvoObj* next = parent->IsDocObj() ? parent : NearestSymbolOrRoot(parent);
    if (!next || next == o) break;
    o = next;
  }
  return result;
}

// Each level is indented by two spaces, so depth 3 starts with six. Script text of events is put
// in without indent. A collapsed object with children shows one line of dots in their place.
CString CDorvoObj::GetOutlineText(int depth) const {
  const CString indent(u' ', depth * 2);
  CString text;
  if (IsEventObj()) {
    text = GetScriptText() + u"\n";
  } else {
    text = indent + (IsTextObj() && depth == 0 ? GetContentText() : GetNameOrTypeName()) + u"\n";
  }
  if (CanExpand()) {
    if (IsExpanded()) {
      const CDorvoObjList& children = GetChildren();
      for (POSITION p = children.GetHeadPosition(); p; p = children.Next(p)) {
        if (const CDorvoObj* c = children.GetAt(p)) text += c->GetOutlineText(depth + 1);
      }
    } else if (HasChildren()) {
      text += indent + u"  ...\n";
    }
  }
  return ConvertLfToCrLf(text);
}

// ---------------------------------------------------------------------------
// Target names, target paths and scene references

CDorvoObj* CDorvoObj::FindTargetChildByName(const CString& nameIn) {
  // Both sides are compared as identifiers and without case; the first match in list order wins.
  // Children that are no targets are passed over even if the name fits.
  CString name = nameIn.IsEmpty() ? CString() : MakeMemberIdentifier(nameIn);
  CDorvoObjList& children = GetChildren();
  for (POSITION p = children.GetHeadPosition(); p; p = children.Next(p)) {
    CDorvoObj* c = children.GetAt(p);
    if (c && c->IsTarget(0) && c->GetQuotedName().CompareNoCase(name) == 0) return c;
  }
  return nullptr;
}

CDorvoObj* CDorvoObj::FindObjectByTargetPath(const CString& pathIn) {
  if (pathIn == u"this" || (!pathIn.IsEmpty() && pathIn == GetName())) return this;
  CString path = pathIn;
  path.Trim();
  CDorvoObj* root = GetDocObj();
  // Each start point falls back to the root: s is the symbol searched for names, p the parent used
  // for "..", c the scene used for a leading slash. They are worked out anew in each recursive
  // call, so "../menu/ok" goes to p, finds menu from there and then looks for ok from menu.
  CDorvoObj* s = GetEnclosingSymbol();
  if (!s) s = root;
  CDorvoObj* p = s ? s->GetParent() : nullptr;
  if (!p) p = root;
  CDorvoObj* c = s ? s->GetEnclosingScene() : nullptr;
  if (!c) c = root;

  CDorvoObj* result = nullptr;
  if (path.IsEmpty()) {
    result = s;
  } else if (path[0] == u'/') {
    result = c ? c->FindObjectByTargetPath(path.Mid(1)) : nullptr;
  } else if (path.Left(3) == u"../") {
    result = p ? p->FindObjectByTargetPath(path.Mid(3)) : nullptr;
  } else if (path == u"..") {
    result = p;
  } else {
    int slash = path.Find(u'/');
    CString head = slash < 0 ? path : path.Left(slash);
    CString rest = slash < 0 ? CString() : path.Mid(slash + 1);
    auto descend = [&rest](CDorvoObj* child) -> CDorvoObj* {
      return rest.IsEmpty() ? child : child->FindObjectByTargetPath(rest);
    };
    if (s && s != root) {
      if (CDorvoObj* child = s->FindTargetChildByName(head)) result = descend(child);
    }
    // From a scene or the root, a name may lie in another scene, so the scenes are searched in
    // order. The first one with a matching child ends the search, even if the rest of the path is
    // not found below it.
    if (!result && s && (s == c || s == root) && root) {
      CDorvoObjList& scenes = root->GetChildren();
      for (POSITION q = scenes.GetHeadPosition(); q; q = scenes.Next(q)) {
        CDorvoObj* scene = scenes.GetAt(q);
        if (!scene || !scene->IsSceneObj()) continue;
        if (CDorvoObj* child = scene->FindTargetChildByName(head)) {
          result = descend(child);
          break;
        }
      }
    }
  }
  // Other objects get their scene and not the root itself, for example when ".." is asked of a
  // scene.
  if (result && result == root && this != root) return GetEnclosingScene();
  return result;
}

// Fixed references are tried before names. With the scenes A, B and C and B current, previous
// gives A and next gives C; from C next gives null, as there is no wrapping round.
CDorvoObj* CDorvoObj::ResolveSceneReference(CDorvoObj* object, const CString& reference) {
  if (!object) return nullptr;
  CDorvoObj* root = object->GetDocObj();
  if (!root) return nullptr;
  std::vector<CDorvoObj*> scenes;
  CDorvoObjList& children = root->GetChildren();
  for (POSITION p = children.GetHeadPosition(); p; p = children.Next(p)) {
    CDorvoObj* c = children.GetAt(p);
    if (c && c->IsSceneObj()) scenes.push_back(c);
  }
  CDorvoObj* current = object->GetEnclosingScene();
  if (EqualsNoCase(reference, u"<current scene>")) return current;
  if (EqualsNoCase(reference, u"<first scene>")) return scenes.empty() ? nullptr : scenes.front();
  if (EqualsNoCase(reference, u"<last scene>")) return scenes.empty() ? nullptr : scenes.back();
  const bool previous = EqualsNoCase(reference, u"<previous scene>");
  if (previous || EqualsNoCase(reference, u"<next scene>")) {
    // The neighbouring scene, whatever other children lie between.
    auto it = std::find(scenes.begin(), scenes.end(), current);
    if (!current || it == scenes.end()) return nullptr;
    if (previous) return it == scenes.begin() ? nullptr : *(it - 1);
    return it + 1 == scenes.end() ? nullptr : *(it + 1);
  }
  CString name = MakeIdentifier(reference);
  for (CDorvoObj* scene : scenes) {
    if (scene->GetQuotedName().CompareNoCase(name) == 0) return scene;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Source files

void CDorvoObj::SetSourceFile(const CString& fullPathIn) {
  const CString fullPath = NormalizeStoredPath(fullPathIn);
  // The path a/b/pic.png becomes the file pic.png and the folder a/b/, with the slash kept on the
  // folder. A path without a slash clears the folder.
  int slash = fullPath.ReverseFind(u'/');
  m_sourceFile = slash < 0 ? fullPath : fullPath.Mid(slash + 1);
  SetSourceFolder(slash < 0 ? CString() : fullPath.Left(slash + 1));
}

void CDorvoObj::SetSourceFolder(const CString& folder) {
  m_sourceFolder.Empty();
  m_sourceLocationKind = 0;
  if (folder.IsEmpty()) return;
  m_sourceFolder = NormalizeStoredFolder(folder);
  // The folder is stored relative to a known location if one is a prefix of it. With c:/media/ as
  // location 5 and no match above 5, c:/media/img/ is stored as img/ with kind 5. Higher kinds win
  // where locations overlap, and kind 0 means the folder is stored whole.
  for (int kind = 21; kind >= 1; --kind) {
    CString base = ModelServices().GetLocationFolder(kind);
    if (base.IsEmpty()) continue;
    base = NormalizeStoredFolder(base);
    if (m_sourceFolder.GetLength() >= base.GetLength() &&
        m_sourceFolder.Left(base.GetLength()).CompareNoCase(base) == 0) {
      m_sourceFolder = m_sourceFolder.Mid(base.GetLength());
      m_sourceLocationKind = kind;
      return;
    }
  }
}

CString CDorvoObj::GetSourceFolder() const {
  // The location is looked up at each call, so stored files follow it when it moves.
  CString base = m_sourceLocationKind ? ModelServices().GetLocationFolder(m_sourceLocationKind) : CString();
  if (base.IsEmpty()) return m_sourceFolder;
  return NormalizeStoredFolder(base) + m_sourceFolder;
}

CString CDorvoObj::GetSourceFilePath() const {
  CString folder = GetSourceFolder();
  if (!folder.IsEmpty()) folder = NormalizeStoredFolder(folder);
  return folder + m_sourceFile;
}

// ---------------------------------------------------------------------------
// Equivalence

bool CDorvoObj::IsEquivalentTo(const CDorvoObj* other) const {
  // Compares stored state, so the same source folder kept under different location kinds counts as
  // different. Change counters and the component folder have no part in it.
  if (other == this) return true;
  if (!other || other->GetRuntimeClass() != GetRuntimeClass()) return false;
  if (other->GetName() != GetName() || other->m_libraryLink != m_libraryLink) return false;
  // An object without a data block equals one whose hook texts are all empty.
  if (other->DataOrEmpty().hooks != DataOrEmpty().hooks) return false;
  if (other->m_sourceFile != m_sourceFile || other->m_sourceFolder != m_sourceFolder ||
      other->m_sourceLocationKind != m_sourceLocationKind) {
    return false;
  }
  // Every component array but the fourth parameter texts and the second
  // parameter flags.
  const CComponentArrays& a = GetComponentArrays();
  const CComponentArrays& b = other->GetComponentArrays();
  if (a.paramNames != b.paramNames || a.paramTexts2 != b.paramTexts2 || a.paramTexts3 != b.paramTexts3 ||
      a.paramTexts5 != b.paramTexts5 || a.paramTypes != b.paramTypes ||
      a.paramControlKinds != b.paramControlKinds || a.paramAssociated != b.paramAssociated ||
      a.paramExported != b.paramExported || a.constNames != b.constNames || a.constTypes != b.constTypes ||
      a.constValues != b.constValues || a.constExported != b.constExported || a.constTexts2 != b.constTexts2 ||
      a.fileTexts != b.fileTexts || a.fileKinds != b.fileKinds || a.fileExported != b.fileExported) {
    return false;
  }
  const CQJObjectBase* pa = m_parametersObject.GetPointer();
  const CQJObjectBase* pb = other->m_parametersObject.GetPointer();
  if (pa != pb) {
    const bool ha = pa && pa->HasProperties();
    const bool hb = pb && pb->HasProperties();
    // Two different parameter objects are only alike when both hold
    // properties and the engine finds them equal.
    if (!ha || !hb || !pa->EqualsByOperator(*pb)) return false;
  }
  const CDorvoObjList& mine = GetChildren();
  const CDorvoObjList& theirs = other->GetChildren();
  if (mine.GetCount() != theirs.GetCount()) return false;
  for (POSITION p = mine.GetHeadPosition(), q = theirs.GetHeadPosition(); p && q;
       p = mine.Next(p), q = theirs.Next(q)) {
    const CDorvoObj* x = mine.GetAt(p);
    const CDorvoObj* y = theirs.GetAt(q);
    // Also covers two null entries. A null on one side fails in the next line, for y through the
    // test at the top of the call.
    if (x == y) continue;
    if (!x || !x->IsEquivalentTo(y)) return false;
  }
  return true;
}
