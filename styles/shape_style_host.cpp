#include "styles/shape_style_host.h"

#include "base/content/style_document.h"
#include "platform/cross_cast.h"
#include "swf/format/swf_tag.h"

namespace {
// Parent chains never loop in sound data; the walk is bounded all the same.
constexpr int kMaxDepth = 10000;

// Style lookups run for every fill and line of every shape a compile writes:
// the casts along the parent chain are remembered per class.
template <class T>
T* FindFrom(const CChild* record) {
  int depth = 0;
  for (const CChild* p = record; p && depth < kMaxDepth; p = p->GetParent(), ++depth) {
    if (auto* found = CachedCrossCast<T>(const_cast<CChild*>(p))) return found;
  }
  return nullptr;
}
}  // namespace

IShapeStyleHost* FindShapeStyleHost(const CChild* record) {
  return record ? FindFrom<IShapeStyleHost>(record->GetParent()) : nullptr;
}

IShapeStyleHost* FindShapeStyleHostFrom(const CChild* record) { return FindFrom<IShapeStyleHost>(record); }

IShapeStylePart* FindShapeStylePart(const CChild* record) {
  return record ? FindFrom<IShapeStylePart>(record->GetParent()) : nullptr;
}

IStyleDocument* FindShapeStyleDocumentFrom(const CChild* record) {
  IShapeStyleHost* host = FindShapeStyleHostFrom(record);
  return host ? host->GetStyleDocument() : nullptr;
}

IStyleDocument* ResolveStyleDocument(const CChild* style, IStyleDocument*& cached) {
  if (cached) return cached;
  if (IShapeStyleHost* host = FindShapeStyleHost(style)) {
    if (IStyleDocument* document = host->GetStyleDocument()) {
      cached = document;
      return document;
    }
  }
  return GetActiveStyleDocument();
}

CDorvoObj* GetImageOwnerObject(const CChild* record) {
  const auto* character =
      record ? static_cast<const CCharacter*>(record->FindAncestorOfClass(RUNTIME_CLASS(CCharacter))) : nullptr;
  return character ? character->GetOwner() : nullptr;
}

CDoublePoint GetShapeMatrixScale(const CChild* record) {
  IShapeStyleHost* host = FindShapeStyleHost(record);
  return host ? host->GetMatrixScale() : CDoublePoint(1, 1);
}

int GetEnclosingTagCode(const CChild* record) {
  const CTag* tag = record ? static_cast<const CTag*>(record->FindAncestorOfClass(RUNTIME_CLASS(CTag))) : nullptr;
  return tag ? tag->GetCode() : 0;
}
