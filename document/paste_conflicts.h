// Name clashes of a paste. Pasted objects bring the library content they
// link to; when the movie's library holds other content under such a name,
// the user decides (Paste Instance): a plain copy that breaks the link, a
// link to the library's content, the pasted content kept under a new name,
// or a link to other content of the library. Content pasted into the
// library under a name it holds already asks for a new name (Paste To
// Library). Objects with effects or a script may be pasted without them
// (Paste Options).
//
// The rules live here, without a window; the application installs the
// dialogs that ask. Without them a clash keeps both (the pasted content
// under the first free name) and a paste includes effects and scripts.
#pragma once

#include <functional>
#include <vector>

#include "base/content/style_document.h"
#include "platform/types.h"

class CDocObj;
class CDorvoObj;

// The answers of one paste, shared by every clash of it.
struct PasteConflictState {
  int choice = IPasteInstanceDialog::kPasteCopyAndUnlink;
  bool applyToAll = false;  // the choice answers every further clash
  bool cancelled = false;   // the user cancelled: no more questions
};
PasteConflictState& GetPasteConflictState();
// Which movie wrote transfer data (copied objects or library content): a
// paste of the very bytes a movie wrote comes from that movie. A movie that
// closes is forgotten.
void NoteTransferOrigin(const CDocObj& movie, const std::vector<BYTE>& bytes);
bool IsTransferFrom(const CDocObj& movie, const std::vector<BYTE>& bytes);
void ForgetTransferOrigin(const CDocObj* movie);

// A paste begins. Objects that come from the movie they are pasted into
// keep linking to their library content without a question.
void BeginPasteConflicts(bool fromSameMovie);

// The first free name "<name>_0", "<name>_1", ... among the library's items
// (of `cls` and its kinds; any item when null), skipping `reserved`.
CString FirstFreeLibraryName(CDocObj& root, const CString& name, CRuntimeClass* cls,
                             const std::vector<CString>& reserved = {});

// A name OK takes: not empty and not "_".
bool IsAcceptablePasteName(const CString& name);

// ---- Paste Instance ----
class CPasteInstanceQuestion : public IPasteInstanceDialog {
 public:
  explicit CPasteInstanceQuestion(CDocObj& root) : m_root(root) {}

  bool MakeUniqueName(const CString& name, StyleContentKind kind) override;
  bool MakeUniqueName(const CString& name, CRuntimeClass* contentClass) override;
  bool IsApplyToAll() const override { return GetPasteConflictState().applyToAll; }
  // Asks through the installed dialog. Without one the pasted content is
  // kept under the proposed free name.
  bool DoModal() override;
  int GetChoice() const override { return GetPasteConflictState().choice; }
  CString GetNewName() const override { return nameText; }
  CString GetPickedItemName() const override { return linkTarget; }

  // The texts of the dialog, each with the requested name.
  CString Message() const;     // "The content with the name '%s' already exists in the library."
  CString CopyText() const;    // "Paste a copy of '%s' and break link to library content"
  CString LinkText() const;    // "Paste a link to the '%s' content in this movie's library"
  CString RenameText() const;  // "Rename library content '%s' to:"
  // The library content a link may go to instead (same kind), in library order.
  std::vector<CString> LinkTargets() const;
  bool IsSymbolContent() const;

  // Which controls take input for a choice.
  static bool NameEnabled(int choice) { return choice == kRenameLibraryContent; }
  static bool TreeEnabled(int choice) { return choice == kLinkToOther; }
  static bool OkToAllEnabled(int choice) { return choice != kLinkToOther; }
  bool OkEnabled() const { return IsAcceptablePasteName(nameText); }
  // OK (or "Ok to All" with `toAll`): true when the dialog may close; on a
  // name the library holds the name text becomes its first free form and,
  // unless for all, the dialog stays open for a second OK.
  bool Confirm(int choice, bool toAll);
  // Cancel: plain copies from now on and no more questions.
  void Cancel();

  CDocObj& GetRoot() const { return m_root; }

  CString requestedName;
  CString nameText;
  CString linkTarget;  // the content picked for kLinkToOther
  CRuntimeClass* contentClass = nullptr;
  bool audioOnly = false, hasVideo = false;

 private:
  CRuntimeClass* SearchClass() const;
  CDocObj& m_root;
};

using PasteInstanceAsker = std::function<bool(CPasteInstanceQuestion&)>;
void SetPasteInstanceAsker(PasteInstanceAsker asker);

// ---- Paste To Library ----
class CPasteToLibraryQuestion {
 public:
  explicit CPasteToLibraryQuestion(CDocObj& root) : m_root(root) {}
  // True when the name is taken; the name text then holds its first free
  // form and the message says so.
  bool MakeUniqueName(const CString& name, CRuntimeClass* contentClass);
  bool OkEnabled() const { return IsAcceptablePasteName(nameText); }
  // OK (or "Rename All" with `all`): as Paste Instance's.
  bool Confirm(bool all);
  // Set by "Rename All": every further clash of the pastes takes its free
  // name without asking. The library's paste clears it.
  static bool& RenameAll();

  CString nameText;
  CString message;
  bool objectWording = false;  // "The object '%s' already exists in the Library."
  CRuntimeClass* contentClass = nullptr;
  std::vector<CString> reserved;  // names this paste has given already

 private:
  bool Taken(const CString& name) const;
  CDocObj& m_root;
};

using PasteToLibraryAsker = std::function<bool(CPasteToLibraryQuestion&)>;
void SetPasteToLibraryAsker(PasteToLibraryAsker asker);
// Asks for a new name (unless Rename All is set); false when cancelled.
bool AskPasteToLibrary(CPasteToLibraryQuestion& question);

// ---- Paste Options ----
struct PasteOptionsValues {
  static constexpr int kStoredAnswerId = 5912;
  int effects = 1;
  int script = 1;
  bool hasEffects = false, hasScript = false;
  bool dontShowAgain = false;
  // The values as the profile keeps them (section "PasteOptionsDialog").
  void Load();
  void Store() const;
  bool EffectsEnabled() const { return hasEffects; }
  bool ScriptEnabled() const { return hasScript; }
};

// The dialog's run: IDOK, IDCANCEL, ... (the stored answer when the user
// chose not to see it again).
using PasteOptionsAsker = std::function<int(PasteOptionsValues&)>;
void SetPasteOptionsAsker(PasteOptionsAsker asker);
// Whether a paste of objects with effects or a script includes them: asks
// when the objects have either. Only OK can leave something out.
void AskPasteOptions(bool hasEffects, bool hasScript, bool& includeEffects, bool& includeScript);
