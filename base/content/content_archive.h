// Reading styles and their content from movie documents. Owned records
// (stops, fills, line styles) belong to exactly one container, so a
// reference to one read before is damaged data; shared content (colours,
// gradients, bitmaps, stroke styles) may be referred to many times and is
// kept alive until the archive ends, so that a style letting go of it while
// loading cannot leave a later reference without its object.
#pragma once

#include <memory>

#include "base/content/smart_handle.h"
#include "platform/archive.h"
#include "platform/exceptions.h"

template <class T>
T* ReadOwnedObject(CArchive& ar) {
  bool created = false;
  T* object = static_cast<T*>(ar.ReadObject(RUNTIME_CLASS(T), &created));
  if (object && !created) AfxThrowArchiveException(CArchiveException::badIndex);
  return object;
}

// Hands an owned object that loading replaces to the archive, which deletes
// it when it ends (the archive's object map still points at it).
template <class T>
void DiscardReadObject(CArchive& ar, T* object) {
  if (object) ar.HoldUntilClosed(std::shared_ptr<T>(object));
}

// Attaches content read in object form to a handle and keeps it alive for
// the rest of the archive.
template <class T>
void AttachReadContent(CArchive& ar, CSmartHandle<T>& handle, T* object) {
  handle.SetPointer(object);
  if (object) ar.HoldUntilClosed(std::make_shared<CSmartHandle<T>>(handle));
}

template <class T>
void ReadContentObject(CArchive& ar, CSmartHandle<T>& handle) {
  AttachReadContent(ar, handle, static_cast<T*>(ar.ReadObject(RUNTIME_CLASS(T))));
}
