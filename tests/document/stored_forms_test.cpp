// Movies that hold stored forms saved by this and older builds: each opens,
// saves and opens again with the same content.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "components/values/qj_array.h"
#include "components/values/qj_classes.h"
#include "document/dorvo_doc.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "styles/fill_style.h"
#include "styles/solid_color.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "platform/services.h"
#include "support/artifacts.h"

namespace stored_forms_test {

namespace {

using kovrin::test::TempDir;

// Saves the document's movie to `name` in `dir`, copies the file to the
// artifacts, and opens it into `into`.
void SaveAndOpen(CDorvoDoc& doc, const TempDir& dir, const char* name, CDorvoDoc& into) {
  // A failed ASSERT in this void helper returns from the helper alone and the calling test runs
  // on, so callers still check for null what they look up in `into`. The artifact is written
  // before the movie is opened, so the file can be looked at when opening fails.
  const CString path = CString::FromUtf8(dir.File(name));
  ASSERT_TRUE(doc.OnSaveDocument(path));
  kovrin::test::WriteArtifact(std::string("_") + name, kovrin::test::ReadFileBytes(dir.File(name)));
  CString error;
  ASSERT_TRUE(into.OnOpenDocument(path, &error)) << error.ToUtf8();
}

// A scene of its own holding one named rectangle.
CSymbolObj* AddNamedBox(CDocObj& root, const char16_t* name) {
  // The scene is hung on the root before the shape goes into it. Nothing here deletes either
  // object, and the returned pointer is used while its document is still in scope.
  auto* scene = new CSceneObj(&root);
  root.AddChildTail(scene);
  CSymbolObj* shape = CreateRectangleShapeObject(scene, CDoubleRect(0, 0, 40, 20), CColor(0, 0, 255), CString(u"box"));
  scene->AddChildTail(shape);
  // The caller's name replaces the "box" given at creation. It is what FindNamed looks for once
  // the movie has been read back.
  shape->SetName(CString(name));
  return shape;
}

CDorvoObj* FindNamed(CDorvoObj& root, const char16_t* name) {
  // The walk starts at the node after the root, so the root itself is not matched. With two
  // objects of the same name the first in tree order wins.
  for (CDorvoObj* o = root.GetNextInTree(); o; o = o->GetNextInTree())
    if (o->GetName() == name) return o;
  return nullptr;
}

// Builds a script object of class T: the handle holds it before Initialize runs, and `fill` adds
// its properties to the initialized object.
template <class T>
CQJObjectHandle Make(const std::function<void(CQJObjectBase&)>& fill) {
  CQJObjectHandle h(new T(nullptr));
  h->Initialize();
  fill(*h);
  return h;
}

// The design-time values a component's parameters can hold, one per kind
// of script object.
void FillParameters(CQJObjectBase& params) {
  // This one object is used twice, as element 3 of the array and as the parameter "format", so the
  // saved form has to cope with the same object met in two places.
  CQJObjectHandle format = Make<CQJTextFormat>([](CQJObjectBase& o) {
    o.SetProperty(CString(u"font"), CQJValue(u"Serif"), false);
    o.SetProperty(CString(u"size"), CQJValue(14), false);
  });
  // Index 1 is left unset, so the array has a gap between 0 and 2 that must survive saving as
  // well.
  CQJObjectHandle array = Make<CQJArray>([&](CQJObjectBase& o) {
    o.SetProperty(CString(u"0"), CQJValue(1.5), false);
    o.SetProperty(CString(u"2"), CQJValue(u"two"), false);
    o.SetProperty(CString(u"3"), CQJValue(format), false);
  });
  params.SetProperty(CString(u"list"), CQJValue(array), false);
  params.SetProperty(CString(u"format"), CQJValue(format), false);
  params.SetProperty(CString(u"plain"), CQJValue(Make<CQJFunction>([](CQJObjectBase& o) {
                       o.SetProperty(CString(u"tag"), CQJValue(true), false);
                     })),
                     false);
  params.SetProperty(CString(u"native"), CQJValue(Make<CQJFunctionNative>([](CQJObjectBase&) {})), false);
  params.SetProperty(CString(u"scripted"), CQJValue(Make<CQJFunctionScripted>([](CQJObjectBase& o) {
                       // Made from an unsigned value, while the 14 and the 42 are passed as plain
                       // integers.
                       o.SetProperty(CString(u"count"), CQJValue::FromUnsigned(7), false);
                     })),
                     false);
  params.SetProperty(CString(u"global"), CQJValue(Make<CQJGlobal>([](CQJObjectBase& o) {
                       o.SetProperty(CString(u"Answer"), CQJValue(42), false);
                     })),
                     false);
}

void ExpectSameParameters(CQJObjectBase& want, CQJObjectBase& got) {
  std::vector<CString> names;
  want.GetPropertyNames(names);
  // The six are list, format, plain, native, scripted and global. Without this check an empty list
  // of names would let the loop pass with nothing compared.
  ASSERT_EQ(names.size(), 6u);
  for (const CString& name : names) {
    SCOPED_TRACE(name.ToUtf8());
    CQJValue a, b;
    ASSERT_TRUE(want.GetProperty(name, a, true));
    ASSERT_TRUE(got.GetProperty(name, b, true));
    // Checked before GetObject() is used on the value that was read.
    ASSERT_TRUE(b.IsObject());
    EXPECT_EQ(b.GetObject()->GetClassName(), a.GetObject()->GetClassName());
    EXPECT_EQ(b.GetTypeName(), a.GetTypeName());
    EXPECT_TRUE(b.DeepEquals(a));
    EXPECT_EQ(b.ToSourceText(false, 4, 0), a.ToSourceText(false, 4, 0));
  }
}

// Two rounds of saving and opening. The second saves the document that the first one read, so the
// values are also written from loaded objects, and both results are compared with the original
// shape's parameters.
TEST(StoredFormsTest, MovieHoldingEveryDesignTimeValueKind) {
  ScopedServices<> services;
  TempDir dir;
  CDorvoDoc doc;
  doc.OnNewDocument();
  CSymbolObj* shape = AddNamedBox(*doc.GetDocObj(), u"holder");
  FillParameters(*shape->GetParametersObject(true));

  CDorvoDoc first;
  SaveAndOpen(doc, dir, "values.qmv", first);
  CDorvoObj* loaded = FindNamed(*first.GetDocObj(), u"holder");
  ASSERT_NE(loaded, nullptr);
  ASSERT_NE(loaded->GetParametersObject(false), nullptr);
  ExpectSameParameters(*shape->GetParametersObject(false), *loaded->GetParametersObject(false));

  CDorvoDoc second;
  SaveAndOpen(first, dir, "values_again.qmv", second);
  CDorvoObj* again = FindNamed(*second.GetDocObj(), u"holder");
  ASSERT_NE(again, nullptr);
  ASSERT_NE(again->GetParametersObject(false), nullptr);
  ExpectSameParameters(*shape->GetParametersObject(false), *again->GetParametersObject(false));
}

}  // namespace

namespace {

// Gives null when any link of the chain is missing. A null `object` is fine too, since
// dynamic_cast of a null pointer gives null, so FindNamed's result can be passed straight in.
CFillSolid* FirstSolidFill(CDorvoObj* object) {
  auto* graphic = dynamic_cast<CGraphicObj*>(object);
  if (!graphic || !graphic->GetOwnCore()) return nullptr;
  CShapeWithStyle* part = graphic->GetOwnCore()->GetFirstShape();
  return part ? dynamic_cast<CFillSolid*>(part->GetFillStyle(1)) : nullptr;
}

// A fill linked to a library colour is linked again after the movie is
// read: it shows the item's colour and follows its later changes, although
// the scenes are stored before the library.
TEST(StoredFormsTest, LinkedFillsAreLinkedAgainAfterOpening) {
  ScopedServices<> services;
  TempDir dir;
  CDorvoDoc doc;
  doc.OnNewDocument();
  CDocObj& root = *doc.GetDocObj();
  CSymbolObj* shape = AddNamedBox(root, u"linked");
  CString kept;
  ASSERT_TRUE(root.AddLibrarySolidColor(CSmartHandle<CSolidColor>(new CSolidColor(CColor(10, 20, 30, 255))),
                                        CString(u"Brand"), false, &kept));
  CFillSolid* fill = FirstSolidFill(shape);
  ASSERT_NE(fill, nullptr);
  fill->SetName(CString(u"Brand"));
  // The box was created blue, (0, 0, 255). Reading (10, 20, 30) here shows that giving the fill
  // the item's name was enough to link it.
  ASSERT_EQ(fill->GetFillSolidColor(), CColor(10, 20, 30, 255));

  CDorvoDoc opened;
  SaveAndOpen(doc, dir, "linked.qmv", opened);
  CFillSolid* read = FirstSolidFill(FindNamed(*opened.GetDocObj(), u"linked"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetName(), CString(u"Brand"));
  EXPECT_EQ(read->GetFillSolidColor(), CColor(10, 20, 30, 255));
  CSmartHandle<CSolidColor> library;
  ASSERT_TRUE(opened.GetDocObj()->FindLibrarySolidColor(CString(u"Brand"), &library));
  ASSERT_FALSE(library.IsNull());
  // Only the library item is changed, not the fill. A fill that had merely kept a copy of its
  // colour would still give (10, 20, 30) on the next line.
  library->SetColor(CColor(200, 0, 0, 255));
  EXPECT_EQ(read->GetFillSolidColor(), CColor(200, 0, 0, 255));
}

}  // namespace

}  // namespace stored_forms_test
