// Reconciling a style's library link with the document after the style was
// read from an archive. A linked style stores a full copy of the library
// content it showed; on loading, that copy gives way to the library item
// when the item exists, and while pasting a conflict between the pasted copy
// and different library content of the same name is resolved (asking the
// user through the paste-instance dialog when the name is taken).
#pragma once

#include "base/content/style_document.h"
#include "imaging/bits_core.h"
#include "styles/gradient.h"
#include "styles/solid_color.h"
#include "styles/stroke_style.h"
#include "styles/style_content.h"

template <class T>
struct StyleLibraryOps;

template <>
struct StyleLibraryOps<CSolidColor> {
  static constexpr StyleContentKind kKind = StyleContentKind::kSolidColor;
  static bool Find(IStyleDocument* d, const CString& n, CSmartHandle<CSolidColor>* c) {
    return d->FindLibrarySolidColor(n, c);
  }
  static bool Add(IStyleDocument* d, const CSmartHandle<CSolidColor>& c, const CString& n, bool r, CString* k) {
    return d->AddLibrarySolidColor(c, n, r, k);
  }
};

template <>
struct StyleLibraryOps<CGradient> {
  static constexpr StyleContentKind kKind = StyleContentKind::kGradient;
  static bool Find(IStyleDocument* d, const CString& n, CSmartHandle<CGradient>* c) {
    return d->FindLibraryGradient(n, c);
  }
  static bool Add(IStyleDocument* d, const CSmartHandle<CGradient>& c, const CString& n, bool r, CString* k) {
    return d->AddLibraryGradient(c, n, r, k);
  }
};

template <>
struct StyleLibraryOps<CBitsJPEG> {
  static constexpr StyleContentKind kKind = StyleContentKind::kImage;
  static bool Find(IStyleDocument* d, const CString& n, CSmartHandle<CBitsJPEG>* c) {
    return d->FindLibraryImage(n, c);
  }
  static bool Add(IStyleDocument* d, const CSmartHandle<CBitsJPEG>& c, const CString& n, bool r, CString* k) {
    return d->AddLibraryImage(c, n, r, k);
  }
};

template <>
struct StyleLibraryOps<CStrokeStyle> {
  static constexpr StyleContentKind kKind = StyleContentKind::kStrokeStyle;
  static bool Find(IStyleDocument* d, const CString& n, CSmartHandle<CStrokeStyle>* c) {
    return d->FindLibraryStrokeStyle(n, c);
  }
  static bool Add(IStyleDocument* d, const CSmartHandle<CStrokeStyle>& c, const CString& n, bool r, CString* k) {
    return d->AddLibraryStrokeStyle(c, n, r, k);
  }
};

// The library content of that name when it resolves, else null.
template <class T>
CSmartHandle<T> FindResolvingLibraryContent(IStyleDocument* document, const CString& name) {
  CSmartHandle<T> content;
  if (!document || name.IsEmpty() || !StyleLibraryOps<T>::Find(document, name, &content)) return {};
  return content.GetStrong();
}

// The library content a style's link shows, or null when the style shows
// its own content (no link, no document, or an item without content). A link
// whose item is gone is dropped. Style: anything with GetOwner().
template <class T, class Style>
CSmartHandle<T> FindLinkedContent(const Style* style, CString& name) {
  if (name.IsEmpty()) return {};
  IStyleDocument* document = style->GetOwner();
  if (!document) return {};
  CSmartHandle<T> content;
  if (!StyleLibraryOps<T>::Find(document, name, &content)) {
    name.Empty();
    return {};
  }
  return content.GetStrong();
}

// Whether a style may link to `name`: without a document any name is taken;
// with one, only that of an item whose content resolves.
template <class T>
bool CanLinkTo(IStyleDocument* document, const CString& name) {
  return !document || !FindResolvingLibraryContent<T>(document, name).IsNull();
}

// Runs after a style was read: `own` is the content read with it, `name`
// its link name, `holder` the style (the content's parent while it is the
// style's own). The own handle is released when the style is to show the
// library item from now on.
template <class T>
void ReconcileLibraryLink(IStyleDocument* document, bool transfer, CString& name, CSmartHandle<T>& own,
                          const CChild* holder) {
  using Ops = StyleLibraryOps<T>;
  if (own.IsNull() || name.IsEmpty() || !document) return;
  CSmartHandle<T> library;
  const bool itemExists = Ops::Find(document, name, &library);
  if (!itemExists || library.IsNull()) {
    if (transfer) {
      CString kept;
      Ops::Add(document, own, name, true, &kept);
      ReleaseStyleContent(own, holder);
    }
    return;
  }
  if (transfer && library->IsDifferent(own.GetPointer())) {
    std::unique_ptr<IPasteInstanceDialog> dialog = document->CreatePasteInstanceDialog();
    if (dialog) {
      if (dialog->MakeUniqueName(name, Ops::kKind)) {
        bool answered = true;
        if (!dialog->IsApplyToAll()) {
          document->RefreshMainFrameNow();
          if (!dialog->IsApplyToAll()) answered = dialog->DoModal();
        }
        if (!answered) {
          // A cancelled question keeps what was pasted: its own copy,
          // not the library's different content.
          name.Empty();
          return;
        }
        {
          CString kept;
          switch (dialog->GetChoice()) {
            case IPasteInstanceDialog::kPasteCopyAndUnlink:
              // The pasted copy stays the style's own content.
              name.Empty();
              return;
            case IPasteInstanceDialog::kRenameLibraryContent:
              if (Ops::Add(document, own, dialog->GetNewName(), false, &kept)) name = kept;
              break;
            case IPasteInstanceDialog::kLinkToOther: {
              const CString picked = dialog->GetPickedItemName();
              if (!picked.IsEmpty()) name = picked;
              break;
            }
            default:
              break;
          }
        }
      } else {
        CString kept;
        if (Ops::Add(document, own, name, false, &kept)) name = kept;
      }
    }
  }
  ReleaseStyleContent(own, holder);
}
