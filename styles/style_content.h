// Helpers for the shared content that fills and line styles hold (colours,
// gradients, bitmaps, stroke styles). Content records take the style that
// holds them as parent, so that their SWF form follows the enclosing tag;
// several styles may share one content object, so the link is set for the
// duration of a write and cleared when the style that set it lets go, never
// left pointing at a style that is gone.
#pragma once

#include "base/content/smart_handle.h"
#include "swf/format/swf_tag.h"

// Makes `content` a child of `parent` for the lifetime of the guard and
// restores its previous parent afterwards.
class StyleContentParent {
 public:
  StyleContentParent(CChild* content, CChild* parent) : m_content(content) {
    if (m_content) {
      m_saved = m_content->GetParent();
      m_content->SetParent(parent);
    }
  }
  ~StyleContentParent() {
    if (m_content) m_content->SetParent(m_saved);
  }
  StyleContentParent(const StyleContentParent&) = delete;
  StyleContentParent& operator=(const StyleContentParent&) = delete;

 private:
  CChild* m_content;
  CChild* m_saved = nullptr;
};

// Releases a style's own handle; content whose parent is that style loses
// the link first.
template <class T>
void ReleaseStyleContent(CSmartHandle<T>& handle, const CChild* owner) {
  if (T* p = handle.GetPointer()) {
    if (p->GetParent() == owner) p->SetParent(nullptr);
  }
  handle.Reset();
}

// Makes `content` the style's own: the handle held before is released and
// the content takes the style as its parent.
template <class T>
void AttachStyleContent(CSmartHandle<T>& handle, T* content, CChild* owner) {
  ReleaseStyleContent(handle, owner);
  handle.SetPointer(content);
  if (content) content->SetParent(owner);
}

// Two handles show the same content: one object, or equal ones.
template <class T>
bool SameStyleContent(const CSmartHandle<T>& a, const CSmartHandle<T>& b) {
  return a.GetIndex() == b.GetIndex() || (!a.IsNull() && !b.IsNull() && a->IsEqual(b.GetPointer()));
}

// A counted handle on content that is already shared through handles, to
// keep it alive while the caller replaces what held it; null for content
// that no handle holds (a stack object, a character of an imported file).
template <class T>
CSmartHandle<T> HoldIfShared(T* content) {
  CSmartHandle<T> h;
  if (content && CSmartHandle<T>::Find(content, false)) h.SetPointer(content);
  return h;
}
