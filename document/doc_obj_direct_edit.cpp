// A library symbol edited on its own: the symbol editor holds a copy of it
// while the stage and the trees show the editor in place of the scenes;
// closing the editor puts the edited copy into the library in place of the
// symbol, and every instance shows it.
#include <memory>

#include "base/values/color.h"
#include "document/content_list.h"
#include "document/doc_obj.h"
#include "base/content/object_stream.h"
#include "model/archive_document.h"
#include "model/sprite_obj.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/resources.h"
#include "platform/services.h"

namespace {

enum : int { kCloseEditorText = 7532, kCloseEditorKey = 7533 };

// The root serializes for a copy while it lives (also when an exception
// passes).
class CEditorCopyScope {
 public:
  explicit CEditorCopyScope(CDocObj& root) : m_root(root), m_was(root.IsTransferring()) { root.SetTransferring(true); }
  ~CEditorCopyScope() { m_root.SetTransferring(m_was); }
  CEditorCopyScope(const CEditorCopyScope&) = delete;
  CEditorCopyScope& operator=(const CEditorCopyScope&) = delete;

 private:
  CDocObj& m_root;
  bool m_was;
};

// A copy of `object` made by writing it to memory and reading it back;
// null when it does not read back.
CSymbolObj* CopyForEditor(CDocObj& root, CSymbolObj& object) {
  CMemFile file(4096);
  {
    CEditorCopyScope transfer(root);
    CArchive ar(&file, CArchive::store, 4096);
    SetArchiveDocument(ar, &root);
    ar.WriteObject(&object);
    ar.Close();
  }
  file.SeekToBegin();
  CEditorCopyScope transfer(root);
  CArchive ar(&file, CArchive::load, 4096);
  SetArchiveDocument(ar, &root);
  try {
    CObject* read = ar.ReadObject(RUNTIME_CLASS(CSymbolObj));
    ar.Close();
    return static_cast<CSymbolObj*>(read);
  } catch (const CException&) {
    CLoadFailObjs::DeletePartlyLoaded(0);
    return nullptr;
  }
}

// Identity placement, no colour change: the symbol as the library holds it.
void AsLibraryHoldsIt(CSymbolObj& symbol) {
  symbol.SetPlacementMatrix(CMatrix3());
  symbol.SetColorTransform(CColorTransform());
}

}  // namespace

CSymbolObj* CDocObj::GetLinkedSymbolToEdit() {
  const std::vector<CSymbolObj*> selected = GetSelectedObjects();
  if (selected.size() != 1) return nullptr;
  CSymbolObj* instance = selected.front();
  if (!instance->IsLibraryInstance() || instance->IsSceneObj() || instance->IsPropertyEditLocked()) return nullptr;
  auto* master = DYNAMIC_DOWNCAST(CSymbolObj, instance->GetLibraryMaster());
  if (!master || master->IsPropertyEditLocked() || master->IsSceneObj()) return nullptr;
  return master;
}

bool CDocObj::CanEditLinked() { return GetLinkedSymbolToEdit() != nullptr; }

bool CDocObj::EditLinked() {
  CSymbolObj* master = GetLinkedSymbolToEdit();
  if (!master) return false;
  CDorvoObj* parent = master->GetParentObj();
  if (parent && parent != m_pLibrary) {
    // A master placed on a timeline is edited there.
    parent->SelectChild(master);
    UpdateAllViews();
    return false;
  }
  return StartDirectEditing(master);
}

CSymbolObj* CDocObj::GetSymbolEditor() {
  for (POSITION pos = m_editorChildren.GetHeadPosition(); pos;) {
    auto* child = DYNAMIC_DOWNCAST(CSymbolObj, m_editorChildren.GetNext(pos));
    if (child && child->IsSymbolEditor()) return child;
  }
  return nullptr;
}

CDorvoObj* CDocObj::GetEditedSymbol() {
  if (!m_bEditingSymbol || m_directEditName.IsEmpty() || !m_pLibrary) return nullptr;
  return DYNAMIC_DOWNCAST(CSymbolObj, m_pLibrary->FindChildByName(m_directEditName, nullptr));
}

bool CDocObj::StartDirectEditing(CSymbolObj* symbol) {
  if (m_bEditingSymbol) {
    CDorvoObj* edited = nullptr;
    CDorvoObj* replacement = nullptr;
    EndDirectEditing(&edited, &replacement);
    if (edited == symbol) symbol = DYNAMIC_DOWNCAST(CSymbolObj, replacement);
  }
  if (!symbol || !m_pLibrary || symbol->GetParentObj() != m_pLibrary) return false;
  // Opening the editor is no change to the movie: the state is recorded
  // so that closing it can be undone, and the modified mark stays.
  const bool wasModified = IsModified();
  RecordCommandState(CString(u"Start Direct editing"));
  if (m_pOwner) m_pOwner->SetModifiedFlag(wasModified);

  m_bEditingSymbol = true;
  // The symbol is edited with the plain select tool.
  SetSelectToolMode(kSelectPlain);
  m_directEditName = symbol->GetName();
  CSymbolObj* editor = GetSymbolEditor();
  if (!editor) {
    editor = new CSymbolEditor(this);
    AddChildTail(editor);
  }
  editor->DeleteAllChildren();
  editor->Open();
  editor->SetName(symbol->GetName());
  editor->SetReferencePointKind(0, false);
  editor->SetTransformationPointKind(0);
  AsLibraryHoldsIt(*editor);
  SelectChild(editor);

  CSymbolObj* copy = CopyForEditor(*this, *symbol);
  if (copy) {
    editor->AddChildTail(copy);
    editor->ClearSelectionQuiet();
    editor->SelectChild(copy);
    copy->ClearSelectionQuiet();
    copy->Open();
    AsLibraryHoldsIt(*copy);
  }
  UpdateAllViews();
  return true;
}

void CDocObj::EndDirectEditing(CDorvoObj** edited, CDorvoObj** replacement) {
  if (m_bEndingDirectEdit) return;
  m_bEndingDirectEdit = true;
  if (edited) *edited = nullptr;
  if (replacement) *replacement = nullptr;
  CSymbolObj* editor = m_bEditingSymbol ? GetSymbolEditor() : nullptr;
  if (editor) {
    const CString name = m_directEditName;
    // What the editor holds becomes one symbol: several objects one movie
    // clip.
    if (editor->GetChildCount() > 1) {
      editor->SelectAllChildren(true);
      if (CSymbolObj* clip = editor->GroupSelectionIntoSprite()) clip->SetName(name);
    }
    editor->ClearSelectionQuiet();
    auto* symbol = DYNAMIC_DOWNCAST(CSymbolObj, GetEditedSymbol());
    CSymbolObj* made = nullptr;
    for (POSITION pos = editor->GetChildren().GetHeadPosition(); pos && !made;)
      made = DYNAMIC_DOWNCAST(CSymbolObj, editor->GetChildren().GetNext(pos));
    m_bEditingSymbol = false;
    if (symbol && made) {
      made->ClearSelectionQuiet();
      made->Close();
      AsLibraryHoldsIt(*made);
      if (made->GetName().IsEmpty()) made->SetName(name);
      editor->RemoveChild(made);
      // The edited copy takes the symbol's place in the library, and the
      // instances show it.
      // The copy stands first, so the instances find it by the name; they
      // leave the old symbol before it goes (which would unlink them).
      const POSITION at = m_pLibrary->FindChild(symbol);
      m_pLibrary->InsertChildBefore(at, made);
      RelinkLibraryInstances(name, made->GetName());
      m_pLibrary->DeleteChildAt(at);
      if (edited) *edited = symbol;
      if (replacement) *replacement = made;
    }
    // An emptied editor leaves the library symbol as it was.
    m_bEditingSymbol = true;
    editor->DeleteAllChildren();
    m_bEditingSymbol = false;
    m_directEditName.Empty();
    UpdateAllViews();
    if (m_pOwner) {
      const bool modified = m_pOwner->IsModified();
      m_pOwner->CompactUndoTail();
      if (modified) m_pOwner->SetModifiedFlag(true);
    }
  }
  m_bEndingDirectEdit = false;
}

bool CDocObj::SetPlaying(bool on) {
  if (on && m_bEditingSymbol && m_playMode == kPlayMovie) {
    const int answer =
        WarningSuppression::Show(kCloseEditorKey, LoadString(kCloseEditorText), WarningSuppression::kOkCancel);
    if (answer == IDCANCEL) return false;
    EndDirectEditing();
  }
  return true;
}

bool CDocObj::SetCompiling(bool on, bool closeEditor) {
  if (on && closeEditor && m_bEditingSymbol) {
    const int answer =
        WarningSuppression::Show(kCloseEditorKey, LoadString(kCloseEditorText), WarningSuppression::kOkCancel);
    if (answer == IDCANCEL) return false;
    EndDirectEditing();
  }
  m_bCompiling = on;
  return true;
}

void CDocObj::RelinkLibraryInstances(const CString& oldName, const CString& newName) {
  const bool editing = m_bEditingSymbol;
  m_bEditingSymbol = false;
  CDorvoObj::RenameLibraryLinks(oldName, newName);
  if (m_pLibrary) m_pLibrary->RenameLibraryLinks(oldName, newName);
  m_bEditingSymbol = editing;
}
