/*
 * Settles what happens when pasted content carries a name that the library already has, and which
 * effects and scripts a paste takes along. Each question works out a free name first, then hands
 * itself to an asker installed from outside; without an asker a default applies. Confirm and
 * Cancel record the answer in shared static state, which later questions of the same paste can
 * follow. BeginPasteConflicts has to run before each paste to reset the instance answers. A short
 * list of recent transfers tells whether the pasted bytes came from the same movie.
 */
#include "document/paste_conflicts.h"

#include <algorithm>
#include <deque>

#include "document/content_list.h"
#include "document/doc_obj.h"
#include "geometry/gradient_obj.h"
#include "geometry/image_obj.h"
#include "imaging/bits_core.h"
#include "media/media_content_obj.h"
#include "model/content_obj.h"
#include "model/symbol_obj.h"
#include "model/util/script_text.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/services.h"

namespace {

// The asker lives in a function-local static, created on first use, so it can be installed at any
// point of program start. The two functions below work the same way.
PasteInstanceAsker& InstanceAsker() {
  static PasteInstanceAsker asker;
  return asker;
}

PasteToLibraryAsker& LibraryAsker() {
  static PasteToLibraryAsker asker;
  return asker;
}

PasteOptionsAsker& OptionsAsker() {
  static PasteOptionsAsker asker;
  return asker;
}

// A string-table text with the name in place of its "%s".
CString WithName(UINT id, const char16_t* fallback, const CString& name) {
  CString text = LoadString(id);
  // The fallback is used when the string table has no such text.
  if (text.IsEmpty()) text = CString(fallback);
  text.Replace(CString(u"%s"), name);
  return text;
}

bool IsSymbolClass(CRuntimeClass* cls) { return cls && cls->IsDerivedFrom(RUNTIME_CLASS(CSymbolObj)); }

// The base of the names proposed for a typed name: symbols take names that
// scripts can use.
CString SuggestionBase(const CString& typed, CRuntimeClass* cls) {
  if (!IsSymbolClass(cls)) return typed;
  const CString safe = MakeObjectNameOrEmpty(typed);
  // When no usable script name can be made from the typed text, the text itself remains the base,
  // so the proposal is never just a suffix.
  return safe.IsEmpty() ? typed : safe;
}

bool IsReserved(const std::vector<CString>& reserved, const CString& name) {
  return std::find(reserved.begin(), reserved.end(), name) != reserved.end();
}

// The movie pointer serves only as an identity to compare and is not followed here. The bytes are
// a full copy, compared whole.
struct STransferOrigin {
  const CDocObj* movie;
  std::vector<BYTE> bytes;
};

// The last few transfers written (the clipboard's and those a command makes
// for itself in between).
std::deque<STransferOrigin>& TransferOrigins() {
  static std::deque<STransferOrigin> origins;
  return origins;
}

}  // namespace

void NoteTransferOrigin(const CDocObj& movie, const std::vector<BYTE>& bytes) {
  auto& origins = TransferOrigins();
  // The newest transfer goes to the front, and the ninth pushes out the oldest.
  origins.push_front({&movie, bytes});
  if (origins.size() > 8) origins.pop_back();
}

bool IsTransferFrom(const CDocObj& movie, const std::vector<BYTE>& bytes) {
  // The first match decides, so when two movies wrote identical bytes the later transfer counts.
  for (const STransferOrigin& o : TransferOrigins())
    if (o.bytes == bytes) return o.movie == &movie;
  return false;
}

// Needed when a movie goes away: a new movie at the same address would otherwise be taken for the
// origin of the old one's transfers.
void ForgetTransferOrigin(const CDocObj* movie) {
  std::erase_if(TransferOrigins(), [movie](const STransferOrigin& o) { return o.movie == movie; });
}

PasteConflictState& GetPasteConflictState() {
  static PasteConflictState state;
  return state;
}

// Content from the same movie starts as a link that applies to everything; content from elsewhere
// starts as an unlinked copy with applyToAll off. Clearing `cancelled` keeps an earlier Cancel
// from reaching into this paste.
void BeginPasteConflicts(bool fromSameMovie) {
  PasteConflictState& s = GetPasteConflictState();
  s.cancelled = false;
  if (fromSameMovie) {
    s.choice = IPasteInstanceDialog::kLinkToExisting;
    s.applyToAll = true;
  } else {
    s.choice = IPasteInstanceDialog::kPasteCopyAndUnlink;
    s.applyToAll = false;
  }
}

// Appends a counter from 0 upwards until the name is neither in the library nor in `reserved`:
// with "Ball_0" taken, "Ball" gives "Ball_1". The bare name is never returned, even when it is
// free.
CString FirstFreeLibraryName(CDocObj& root, const CString& name, CRuntimeClass* cls,
                             const std::vector<CString>& reserved) {
  for (int n = 0;; ++n) {
    CString candidate = name + CString(u"_") + CString::FromInt(n);
    if (!root.FindLibraryContent(candidate, cls) && !IsReserved(reserved, candidate)) return candidate;
  }
}

bool IsAcceptablePasteName(const CString& name) { return !name.IsEmpty() && name != CString(u"_"); }

// ---- Paste Instance ------------------------------------------------------------------------------

bool CPasteInstanceQuestion::MakeUniqueName(const CString& name, StyleContentKind kind) {
  CRuntimeClass* cls = nullptr;
  // A kind outside these cases leaves the class null, and the search then covers all items.
  switch (kind) {
    case StyleContentKind::kSolidColor: cls = RUNTIME_CLASS(CSolidColorObj); break;
    case StyleContentKind::kGradient: cls = RUNTIME_CLASS(CGradientObj); break;
    case StyleContentKind::kImage: cls = RUNTIME_CLASS(CImageObj); break;
    case StyleContentKind::kStrokeStyle: cls = RUNTIME_CLASS(CStrokeStyleObj); break;
  }
  return MakeUniqueName(name, cls);
}

CRuntimeClass* CPasteInstanceQuestion::SearchClass() const {
  // Links to symbols find them by name alone, so a symbol's name must be
  // free among all items.
  return IsSymbolClass(contentClass) ? nullptr : contentClass;
}

// True means a conflict, with a free name ready in nameText; false means the name can be used as
// it is. With "Ball" in the library, requestedName stays "Ball" for the messages and nameText
// becomes "Ball_0".
bool CPasteInstanceQuestion::MakeUniqueName(const CString& name, CRuntimeClass* cls) {
  requestedName = name;
  nameText = name;
  // Must be set before the search, because SearchClass reads it.
  contentClass = cls;
  // Reset on each call, so a question used again does not keep the media flags of the previous
  // item.
  audioOnly = hasVideo = false;
  CDorvoObj* existing = m_root.FindLibraryContent(name, SearchClass());
  if (!existing) return false;
  if (auto* media = DYNAMIC_DOWNCAST(CMediaContentObj, existing)) {
    hasVideo = media->HasVideo();
    audioOnly = media->HasAudio() && !hasVideo;
  }
  nameText = FirstFreeLibraryName(m_root, name, SearchClass());
  return nameText != name;
}

bool CPasteInstanceQuestion::DoModal() {
  if (InstanceAsker()) return InstanceAsker()(*this);
  // Nobody to ask: both stay, the pasted content under the free name.
  GetPasteConflictState().choice = kRenameLibraryContent;
  return true;
}

CString CPasteInstanceQuestion::Message() const {
  return WithName(6182, u"The content with the name '%s' already exists in the library.", requestedName);
}
CString CPasteInstanceQuestion::CopyText() const {
  return WithName(6008, u"Paste a copy of '%s' and break link to library content", requestedName);
}
CString CPasteInstanceQuestion::LinkText() const {
  return WithName(6185, u"Paste a link to the '%s' content in this movie's library", requestedName);
}
CString CPasteInstanceQuestion::RenameText() const {
  return WithName(6183, u"Rename library content '%s' to:", requestedName);
}

bool CPasteInstanceQuestion::IsSymbolContent() const { return IsSymbolClass(contentClass); }

// Names of the library items a link could point to, in library order. For a symbol, symbols of
// every class qualify, not just its own; without a class, every library item does.
std::vector<CString> CPasteInstanceQuestion::LinkTargets() const {
  std::vector<CString> out;
  CContentList* library = m_root.GetContentList();
  if (!library) return out;
  const CDorvoObjList& items = library->GetChildren();
  for (POSITION pos = items.GetHeadPosition(); pos;) {
    CDorvoObj* item = items.GetNext(pos);
    if (!item || !item->CanBeLibraryItem() || item->IsLibraryInstance()) continue;
    if (contentClass && !item->IsKindOf(IsSymbolContent() ? RUNTIME_CLASS(CSymbolObj) : contentClass)) continue;
    out.push_back(item->GetName());
  }
  return out;
}

// True when the answer can stand. False means that the typed name is taken and nameText now holds
// a new proposal for the user to see: "Ball" may turn into "Ball_0". The choice is stored even
// then.
bool CPasteInstanceQuestion::Confirm(int choice, bool toAll) {
  PasteConflictState& s = GetPasteConflictState();
  s.choice = choice;
  if (toAll) s.applyToAll = true;
  // Only a new name can clash; the other choices take the library as it is.
  if (choice != kRenameLibraryContent) return true;
  if (!m_root.FindLibraryContent(nameText, SearchClass())) return true;
  nameText = FirstFreeLibraryName(m_root, SuggestionBase(nameText, contentClass), SearchClass());
  // With one answer for all, the proposal is accepted without being shown again.
  return s.applyToAll;
}

// Setting applyToAll along with `cancelled` makes the cancel hold for the rest of the paste, until
// BeginPasteConflicts resets the state.
void CPasteInstanceQuestion::Cancel() {
  PasteConflictState& s = GetPasteConflictState();
  s.choice = kPasteCopyAndUnlink;
  s.cancelled = true;
  s.applyToAll = true;
}

void SetPasteInstanceAsker(PasteInstanceAsker asker) { InstanceAsker() = std::move(asker); }

// ---- Paste To Library ----------------------------------------------------------------------------

bool& CPasteToLibraryQuestion::RenameAll() {
  static bool all = false;
  return all;
}

bool CPasteToLibraryQuestion::Taken(const CString& name) const {
  // Library items share one name space (links and scripts find them by name).
  return m_root.FindLibraryContent(name, nullptr) || IsReserved(reserved, name);
}

// True on a conflict, with nameText and the message filled in. Names in `reserved` count as taken:
// with "Ball" in the library and "Ball_0" reserved, the proposal is "Ball_1". Without a conflict
// the message is left unchanged.
bool CPasteToLibraryQuestion::MakeUniqueName(const CString& name, CRuntimeClass* cls) {
  nameText = name;
  contentClass = cls;
  if (!Taken(name)) return false;
  nameText = FirstFreeLibraryName(m_root, name, nullptr, reserved);
  message = objectWording ? WithName(6099, u"The object '%s' already exists in the Library.", name)
                          : WithName(6182, u"The content with the name '%s' already exists in the library.", name);
  return true;
}

bool CPasteToLibraryQuestion::Confirm(bool all) {
  // Set before the name is checked, so that a clash below is settled with the new proposal instead
  // of a second question.
  if (all) RenameAll() = true;
  if (!Taken(nameText)) return true;
  nameText = FirstFreeLibraryName(m_root, SuggestionBase(nameText, contentClass), nullptr, reserved);
  return RenameAll();
}

void SetPasteToLibraryAsker(PasteToLibraryAsker asker) { LibraryAsker() = std::move(asker); }

bool AskPasteToLibrary(CPasteToLibraryQuestion& question) {
  // Unasked, the question keeps the name that MakeUniqueName proposed, so that has to be called
  // first.
  if (CPasteToLibraryQuestion::RenameAll() || !LibraryAsker()) return true;
  return LibraryAsker()(question);
}

// ---- Paste Options -------------------------------------------------------------------------------

namespace {
const CString kOptionsSection(u"PasteOptionsDialog");
}

void PasteOptionsValues::Load() {
  // Both boxes count as ticked until the user has stored something else.
  effects = GetProfileInt(kOptionsSection, CString(u"effects"), 1);
  script = GetProfileInt(kOptionsSection, CString(u"script"), 1);
}

void PasteOptionsValues::Store() const {
  WriteProfileInt(kOptionsSection, CString(u"effects"), effects);
  WriteProfileInt(kOptionsSection, CString(u"script"), script);
}

void SetPasteOptionsAsker(PasteOptionsAsker asker) { OptionsAsker() = std::move(asker); }

// Both outputs start as true and change only after an OK, given now or remembered. With nothing to
// choose or nobody to ask, everything is included.
void AskPasteOptions(bool hasEffects, bool hasScript, bool& includeEffects, bool& includeScript) {
  includeEffects = includeScript = true;
  if ((!hasEffects && !hasScript) || !OptionsAsker()) return;
  PasteOptionsValues values;
  values.hasEffects = hasEffects;
  values.hasScript = hasScript;
  // Loaded before the stored answer is looked at, since a remembered OK uses these values without
  // showing the dialog.
  values.Load();
  int answer = 0;
  switch (WarningSuppression::GetAnswer(PasteOptionsValues::kStoredAnswerId)) {
    case 1:
    case 3: answer = IDOK; break;  // not shown again: the values as last set
    case 4: answer = IDCANCEL; break;
    default:
      answer = OptionsAsker()(values);
      // The boxes are kept whether or not the dialog was confirmed.
      values.Store();
      // Only a confirmed dialog is remembered, so dismissing it with the box ticked still brings
      // it up next time.
      if (values.dontShowAgain && answer == IDOK) WarningSuppression::StoreAnswer(PasteOptionsValues::kStoredAnswerId, 3);
      break;
  }
  if (answer != IDOK) return;
  includeEffects = values.effects == 1;
  includeScript = values.script == 1;
}
