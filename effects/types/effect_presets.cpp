#include "effects/types/effect_presets.h"

#include "effects/effect_base.h"
#include "effects/types/effect_factory.h"
#include "effects/types/effect_wave.h"

#include <memory>
#include <vector>

#include "model/doc_root.h"
#include "model/effect_list.h"
#include "model/util/text_files.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/resources.h"
#include "platform/services.h"

namespace {

constexpr BYTE kPresetMarker = 0xFF;
// A preset is one effect record; anything this large is not one.
constexpr ULONGLONG kMaxPresetBytes = 16u * 1024 * 1024;

CString FileTitle(const CString& path) {
  const CString name = path.Mid(path.ReverseFind(u'/') + 1);
  const int dot = name.ReverseFind(u'.');
  return dot > 0 ? name.Left(dot) : name;
}

// The last folder of the path: the type of an old-format file.
CString FolderName(const CString& path) {
  CString folder = path.Left(std::max(0, path.ReverseFind(u'/')));
  folder.TrimRight(u'/');
  return folder.Mid(folder.ReverseFind(u'/') + 1);
}

bool ReadWholeFile(const CString& path, std::vector<BYTE>& bytes) {
  CFile file;
  if (!file.Open(path, CFile::modeRead)) return false;
  const ULONGLONG size = file.GetLength();
  if (size == 0 || size > kMaxPresetBytes) return false;
  bytes.resize(size_t(size));
  return file.Read(bytes.data(), UINT(size)) == UINT(size);
}

// Runs `read` over the record of a preset file's bytes; `typeName` gets the
// stored type name (or keeps the folder's for the old format).
template <class F>
void ReadPreset(std::vector<BYTE>& bytes, CObject* document, CString& typeName, F&& read) {
  CMemFile file(bytes.data(), UINT(bytes.size()));
  CArchive ar(&file, CArchive::load);
  ar.m_pDocument = document;
  BYTE marker = 0;
  ar >> marker;
  if (marker == kPresetMarker) {
    ar >> typeName;
  } else {
    // The old format starts with the record itself.
    ar.Close();
    file.SeekToBegin();
    CArchive again(&file, CArchive::load);
    again.m_pDocument = document;
    read(again, typeName);
    again.Close();
    return;
  }
  read(ar, typeName);
  ar.Close();
}

CObject* MovieDocumentOf(CDorvoObj* object);

std::function<CString()>& TypePrompt() {
  static std::function<CString()> prompt;
  return prompt;
}

}  // namespace

void SetEffectTypePrompt(std::function<CString()> prompt) { TypePrompt() = std::move(prompt); }

CEffectObj* MakeEffectOfTypeName(const CString& typeName, CEffectList* owner) {
  for (const EffectTypeEntry& e : GetEffectTypeTable()) {
    if (LoadString(e.typeNameId) == typeName) return e.make(owner);
  }
  return nullptr;
}

bool SaveEffectFile(CEffectBase& effect, const CString& path) {
  try {
    CAtomicFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeReadWrite, &error)) throw error;
    const CString oldName = effect.CEffectObj::GetName();
    effect.SetName(FileTitle(path));
    try {
      CArchive ar(&file, CArchive::store);
      ar << kPresetMarker << effect.GetTypeName();
      effect.Serialize(ar);
      ar.Close();
      file.Commit();
    } catch (...) {
      effect.SetName(oldName);
      throw;
    }
    return true;
  } catch (const CException&) {
    AfxMessageBox(FormatString(6028, effect.GetSummaryText(), MakeValidFileName(FileTitle(path))), MB_ICONERROR);
    return false;
  }
}

CEffectObj* LoadEffectFile(CEffectList* owner, const CString& path) {
  if (!owner) return nullptr;
  std::vector<BYTE> bytes;
  if (!ReadWholeFile(path, bytes)) return nullptr;
  CObject* document = MovieDocumentOf(owner);
  CString typeName = FolderName(path);
  CEffectObj* made = nullptr;
  try {
    ReadPreset(bytes, document, typeName, [&](CArchive& ar, const CString& type) {
      made = MakeEffectOfTypeName(type, owner);
      // A name of no type: the user says which one the record is.
      if (!made && TypePrompt()) made = MakeEffectOfTypeName(TypePrompt()(), owner);
      if (made) made->Serialize(ar);
    });
  } catch (const CException&) {
    // A damaged record: nothing of it is kept.
    delete made;
    return nullptr;
  }
  if (!made) return nullptr;
  const CString title = FileTitle(path);
  if (MakeValidFileName(made->CDorvoObj::GetName()) != title) made->SetName(title);
  if (auto* wave = dynamic_cast<CEffectWave*>(made)) wave->ConvertOldWave();
  return made;
}

bool CanLoadEffectFile(const CString& path) {
  std::vector<BYTE> bytes;
  if (!ReadWholeFile(path, bytes)) return false;
  CEffectList list;
  CString typeName = FolderName(path);
  std::unique_ptr<CEffectObj> made;
  try {
    ReadPreset(bytes, nullptr, typeName, [&](CArchive& ar, const CString& type) {
      made.reset(MakeEffectOfTypeName(type, &list));
      if (made) made->Serialize(ar);
    });
  } catch (const CException&) {
    // A damaged record: what was made of it goes (as in LoadEffectFile).
    return false;
  }
  return made != nullptr;
}

bool LoadEffectSettingsFromFile(CEffectBase& effect, const CString& name, const CString& path) {
  std::vector<BYTE> bytes;
  if (!ReadWholeFile(path, bytes)) {
    AfxMessageBox(FormatString(6022, effect.GetSummaryText(), name), MB_ICONERROR);
    return false;
  }
  const int start = effect.GetStartFrame();
  // The settings as they are, to put back when the file's record is damaged.
  CMemFile snapshot;
  {
    CArchive ar(&snapshot, CArchive::store);
    effect.Serialize(ar);
    ar.Close();
  }
  CString typeName;
  try {
    ReadPreset(bytes, MovieDocumentOf(&effect), typeName, [&](CArchive& ar, const CString&) { effect.Serialize(ar); });
  } catch (const CException&) {
    snapshot.SeekToBegin();
    CArchive ar(&snapshot, CArchive::load);
    effect.Serialize(ar);
    ar.Close();
    AfxMessageBox(FormatString(6022, effect.GetSummaryText(), name), MB_ICONERROR);
    return false;
  }
  effect.SetStartFrame(start);
  if (MakeValidFileName(effect.CDorvoObj::GetName()) != name) effect.SetName(name);
  // An old wave record counts its cycles now.
  if (auto* wave = dynamic_cast<CEffectWave*>(&effect)) wave->ConvertOldWave();
  return true;
}

namespace {
CObject* MovieDocumentOf(CDorvoObj* object) {
  IDocRoot* root = object ? object->GetDocRootInterface() : nullptr;
  return root ? root->GetMovieDocument() : nullptr;
}
}  // namespace
