// Helpers of the style tests: a builder of archive bytes written from the
// documented record layouts (independent of the code under test), a small
// document with a library, a shape stand-in that answers what styles ask of
// their shape, and store/load round trips through memory archives.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/content/style_document.h"
#include "imaging/bits_core.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "styles/gradient.h"
#include "styles/shape_style_host.h"
#include "styles/solid_color.h"
#include "styles/stroke_style.h"
#include "support/archive_bytes.h"
#include "support/memory_archive.h"
#include "support/same_bytes.h"
#include "support/swf_bits.h"
#include "swf/format/swf_tag.h"
#include "swf/format/swf_writer.h"

namespace styletest {

using Bytes = std::vector<BYTE>;

// Archive bytes in the documented layout, with the parts of style records.
class ArchiveBytes : public kovrin::test::BasicArchiveBytes<ArchiveBytes> {
 public:
  // Record parts.
  ArchiveBytes& Child() { return U8(2); }
  ArchiveBytes& Color(BYTE r, BYTE g, BYTE bl, BYTE a) {
    const CColor c(r, g, bl, a);
    return U8(3).U8(r).U8(g).U8(bl).U8(a).F64(c.GetHue()).F64(c.GetSaturation()).F64(c.GetValue());
  }
  ArchiveBytes& RGBA(BYTE r, BYTE g, BYTE bl, BYTE a) { return Child().U8(2).Color(r, g, bl, a); }
  // CMatrix3: version 2, nine values, rotation, skew, scale x and y, flags.
  ArchiveBytes& Matrix3(double sx, double sy, double tx, double ty) {
    U8(2);
    for (double v : {sx, 0.0, 0.0, 0.0, sy, 0.0, tx, ty, 1.0}) F64(v);
    return F64(0).F64(90).F64(sx).F64(sy).U8(3);
  }
  // CMatrix: the CChild part, version 1, four doubles, two translations.
  ArchiveBytes& OldMatrix(double sx, double sy, LONG tx, LONG ty) {
    return Child().U8(1).F64(sx).F64(sy).F64(0).F64(0).U32(DWORD(tx)).U32(DWORD(ty));
  }
};

// SWF bit fields, most significant bit first, for expected records.
using BitBytes = kovrin::test::SwfBits;

// Equal byte strings, or where they first differ.
using kovrin::test::SameBytes;

using kovrin::test::LoadWith;
using kovrin::test::StoreWith;

// Stores one object with WriteObject.
inline Bytes StoreObject(const CObject* object, CObject* document = nullptr) {
  return StoreWith([object](CArchive& ar) { ar.WriteObject(object); }, document);
}

template <class T>
std::unique_ptr<T> LoadObject(const Bytes& bytes, CObject* document = nullptr) {
  std::unique_ptr<T> result;
  LoadWith(bytes, [&](CArchive& ar) { result.reset(static_cast<T*>(ar.ReadObject(RUNTIME_CLASS(T)))); }, document);
  return result;
}

// The bytes the writer produced in its current buffer.
inline Bytes Written(CSwf& w) {
  const LONG n = w.GetPosition();
  const BYTE* p = w.GetBufferData();
  return Bytes(p, p + n);
}

// What a shape character answers to the styles it holds.
class TestHost : public CTag, public IShapeStyleHost {
 public:
  explicit TestHost(WORD code) : CTag(code) {}
  int GetShapeTagCode() const override { return GetCode(); }
  CDoublePoint GetMatrixScale() const override { return matrixScale; }
  int GetScaleFactor() const override { return scaleFactor; }
  CDoublePoint GetExportOffset() const override { return exportOffset; }
  IStyleDocument* GetStyleDocument() const override { return document; }
  void NotifyStylesChanged() override { ++notifications; }

  CDoublePoint matrixScale{1, 1};
  int scaleFactor = 1;
  CDoublePoint exportOffset;
  IStyleDocument* document = nullptr;
  int notifications = 0;
};

// A shape part stand-in that records bound invalidations.
class TestPart : public CChild, public IShapeStylePart {
 public:
  void InvalidateStrokeBounds() override { ++invalidations; }
  int invalidations = 0;
};

// The SWF record of one style, written while it sits in a style array (an
// Array) held by `host`; the array takes the style.
template <class Array, class Style>
Bytes WriteInArray(Style* style, TestHost& host, int version) {
  Array array;
  array.SetParent(&host);
  array.AddStyle(style, true);
  CSwf w;
  w.SetSwfVersion(version);
  style->WriteToSwf(w);
  return Written(w);
}

// The answers the paste-instance dialog gives, shared by the dialogs of one
// document (the remembered choice and apply-to-all flag).
struct PasteScript {
  bool nameTaken = true;
  bool applyToAll = false;
  bool pressOk = true;
  bool setApplyToAllOnRun = false;
  int choice = IPasteInstanceDialog::kLinkToExisting;
  CString newName = u"renamed";
  CString picked;
  int modalRuns = 0;
};

class TestPasteDialog : public IPasteInstanceDialog {
 public:
  explicit TestPasteDialog(PasteScript& s) : m_s(s) {}
  bool MakeUniqueName(const CString&, StyleContentKind) override { return m_s.nameTaken; }
  bool MakeUniqueName(const CString&, CRuntimeClass*) override { return m_s.nameTaken; }
  bool IsApplyToAll() const override { return m_s.applyToAll; }
  bool DoModal() override {
    ++m_s.modalRuns;
    if (m_s.setApplyToAllOnRun) m_s.applyToAll = true;
    return m_s.pressOk;
  }
  int GetChoice() const override { return m_s.choice; }
  CString GetNewName() const override { return m_s.newName; }
  CString GetPickedItemName() const override { return m_s.picked; }

 private:
  PasteScript& m_s;
};

// A document with a library of named content items. An item may exist
// without content (its handle does not resolve).
class TestDocument : public CObject, public IStyleDocument {
 public:
  int GetSwfVersion() const override { return swfVersion; }
  bool IsClipboardTransfer() override { return clipboard; }

  bool FindLibrarySolidColor(const CString& n, CSmartHandle<CSolidColor>* c) override { return Find(colors, n, c); }
  bool FindLibraryGradient(const CString& n, CSmartHandle<CGradient>* c) override { return Find(gradients, n, c); }
  bool FindLibraryImage(const CString& n, CSmartHandle<CBitsJPEG>* c) override { return Find(images, n, c); }
  bool FindLibraryStrokeStyle(const CString& n, CSmartHandle<CStrokeStyle>* c) override {
    return Find(strokes, n, c);
  }
  bool AddLibrarySolidColor(const CSmartHandle<CSolidColor>& c, const CString& n, bool r, CString* k) override {
    return Add(colors, c, n, r, k);
  }
  bool AddLibraryGradient(const CSmartHandle<CGradient>& c, const CString& n, bool r, CString* k) override {
    return Add(gradients, c, n, r, k);
  }
  bool AddLibraryImage(const CSmartHandle<CBitsJPEG>& c, const CString& n, bool r, CString* k) override {
    return Add(images, c, n, r, k);
  }
  bool AddLibraryStrokeStyle(const CSmartHandle<CStrokeStyle>& c, const CString& n, bool r, CString* k) override {
    return Add(strokes, c, n, r, k);
  }
  std::unique_ptr<IPasteInstanceDialog> CreatePasteInstanceDialog() override {
    return std::make_unique<TestPasteDialog>(paste);
  }
  void RefreshMainFrameNow() override { ++refreshes; }

  int swfVersion = 8;
  bool clipboard = false;
  PasteScript paste;
  int refreshes = 0;
  std::map<CString, CSmartHandle<CSolidColor>> colors;
  std::map<CString, CSmartHandle<CGradient>> gradients;
  std::map<CString, CSmartHandle<CBitsJPEG>> images;
  std::map<CString, CSmartHandle<CStrokeStyle>> strokes;

 private:
  template <class T>
  static bool Find(std::map<CString, CSmartHandle<T>>& m, const CString& n, CSmartHandle<T>* c) {
    auto it = m.find(n);
    if (it == m.end()) return false;
    if (c) *c = it->second;
    return true;
  }
  template <class T>
  static bool Add(std::map<CString, CSmartHandle<T>>& m, const CSmartHandle<T>& c, const CString& n, bool replace,
                  CString* kept) {
    CString name = n;
    if (!replace) {
      while (m.count(name)) name += u"_1";
    }
    m[name] = c;
    if (kept) *kept = name;
    return true;
  }
};

}  // namespace styletest
