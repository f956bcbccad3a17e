/*
 * Tests the runtime class records that give objects a name, a base class, creation by name and
 * loading from an archive. Small classes are declared with the different macro pairs, so that each
 * level of support, from type information alone to full serialization, has an example. The archive
 * tests store an object through a pointer into a memory file, rewind it and load a new object,
 * which the test then owns. The last tests cover exceptions and how errno values map to file
 * causes.
 */
#include "platform/object.h"

#include <gtest/gtest.h>

#include "archive_test_classes.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"

namespace {

// A serializable abstract base and a concrete class below it.
class CTestShape : public CObject {
  DECLARE_DYNAMIC(CTestShape)
 public:
  virtual int Corners() const = 0;
};
// Gives the class a record with schema 2 but no way to create an object, which the pure virtual
// Corners would not allow.
IMPLEMENT_SERIAL_ABSTRACT(CTestShape, CObject, 2)

class CTestSquare : public CTestShape {
  DECLARE_SERIAL(CTestSquare)
 public:
  int Corners() const override { return 4; }
};
IMPLEMENT_SERIAL(CTestSquare, CTestShape, 2)

// Creatable by name but not serializable.
class CTestTool : public CObject {
  DECLARE_DYNCREATE(CTestTool)
};
// Without the serial macros the class can be made by name, yet IsSerializable is false and
// WriteObject throws.
IMPLEMENT_DYNCREATE(CTestTool, CObject)

// A class template with its record in the header form.
template <class T>
class CTestBox : public CObject {
  // The name is given by hand, since it has to stand for one instantiation. Lookups use this text,
  // not "CTestBox<int>".
  DECLARE_SERIAL_INLINE(CTestBox, CObject, 1, "CTestBoxInt")
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) ar << value; else ar >> value;
  }
  T value{};
};
// Registers this instantiation; CreationByName looks it up as "CTestBoxInt".
KOVRIN_REGISTER_CLASS(CTestBox<int>);

}  // namespace

TEST(ObjectTest, RuntimeClassRecords) {
  const CRuntimeClass* c = RUNTIME_CLASS(CTestSquare);
  EXPECT_STREQ(c->m_lpszClassName, "CTestSquare");
  EXPECT_EQ(c->m_nObjectSize, int(sizeof(CTestSquare)));
  EXPECT_EQ(c->m_wSchema, 2u);
  EXPECT_EQ(c->m_pBaseClass, RUNTIME_CLASS(CTestShape));
  EXPECT_TRUE(c->IsDerivedFrom(RUNTIME_CLASS(CObject)));
  EXPECT_TRUE(c->IsDerivedFrom(RUNTIME_CLASS(CTestShape)));
  EXPECT_FALSE(RUNTIME_CLASS(CTestShape)->IsDerivedFrom(c));
  EXPECT_FALSE(c->IsDerivedFrom(nullptr));
  EXPECT_EQ(RUNTIME_CLASS(CObject)->m_pBaseClass, nullptr);
  // The stored schema combines the version 3 with a flag, so comparing it with plain 3 would fail.
  EXPECT_EQ(RUNTIME_CLASS(CTestVersioned)->m_wSchema, VERSIONABLE_SCHEMA | 3);
}

TEST(ObjectTest, KindAndSerializability) {
  CTestSquare sq;
  CTestTool tool;
  // Seen through the base type, so the answers must come from the object's real class.
  const CObject& o = sq;
  EXPECT_EQ(o.GetRuntimeClass(), RUNTIME_CLASS(CTestSquare));
  EXPECT_TRUE(o.IsKindOf(RUNTIME_CLASS(CTestShape)));
  EXPECT_FALSE(o.IsKindOf(RUNTIME_CLASS(CTestTool)));
  EXPECT_TRUE(sq.IsSerializable());
  EXPECT_FALSE(tool.IsSerializable());
  // The cast to CObject* hides the static type, which leaves the decision to the runtime check.
  EXPECT_EQ(DYNAMIC_DOWNCAST(CTestShape, static_cast<CObject*>(&sq)), &sq);
  EXPECT_EQ(DYNAMIC_DOWNCAST(CTestShape, static_cast<CObject*>(&tool)), nullptr);
  EXPECT_EQ(DYNAMIC_DOWNCAST(CTestShape, static_cast<CObject*>(nullptr)), nullptr);
}

TEST(ObjectTest, CreationByName) {
  struct Case { const char* name; bool creatable; };
  const Case cases[] = {
      {"CTestSquare", true}, {"CTestTool", true}, {"CTestBoxInt", true},
      {"CTestShape", false},  // abstract
      {"CFile", false},       // dynamic only
      {"CNoSuchClass", false},
  };
  for (const auto& c : cases) {
    CObject* o = CRuntimeClass::CreateObject(c.name);
    EXPECT_EQ(o != nullptr, c.creatable) << c.name;
    if (o) {
      EXPECT_STREQ(o->GetRuntimeClass()->m_lpszClassName, c.name);
    }
    // The caller owns the created object. Deleting null is harmless, so the refused names need no
    // branch.
    delete o;
  }
  EXPECT_EQ(CRuntimeClass::FromName(CString("CTestSquare")), RUNTIME_CLASS(CTestSquare));
  // The extra letter must not be dropped on conversion, or the name would match CTestSquare.
  EXPECT_EQ(CRuntimeClass::FromName(CString(u"CTestSquare\x00E9")), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName(CString()), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName("CArchiveException"), RUNTIME_CLASS(CArchiveException));
}

TEST(ObjectTest, TemplateClassRoundTripsThroughAnArchive) {
  CTestBox<int> box;
  box.value = 42;
  CMemFile f;
  {
    // The inner scope ends the archive before the file is rewound, so its buffered bytes have
    // reached f by then.
    CArchive ar(&f, CArchive::store);
    ar << &box;
  }
  f.SeekToBegin();
  CArchive ar(&f, CArchive::load);
  CTestBox<int>* back = nullptr;
  ar >> back;
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->value, 42);
  delete back;
}

TEST(ObjectTest, AbstractBaseAsExpectedClass) {
  CTestSquare sq;
  CMemFile f;
  {
    CArchive ar(&f, CArchive::store);
    ar << &sq;
  }
  f.SeekToBegin();
  CArchive ar(&f, CArchive::load);
  CTestShape* s = nullptr;
  // The pointer's class is abstract, so the object must be made from the class named in the data.
  // The expected class merely limits what is accepted.
  ar >> s;
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Corners(), 4);
  delete s;
}

TEST(ObjectTest, NonSerializableClassCannotBeWritten) {
  CTestTool tool;
  CMemFile f;
  CArchive ar(&f, CArchive::store);
  EXPECT_THROW(ar.WriteObject(&tool), CNotSupportedException);
}

TEST(ExceptionTest, ThrownByValueAndCaughtByBase) {
  try {
    AfxThrowArchiveException(CArchiveException::badClass, CString("movie.qmv"));
  } catch (const CException& e) {
    // Catching by reference keeps the thrown type; a copy into the base would lose it.
    EXPECT_TRUE(e.IsKindOf(RUNTIME_CLASS(CArchiveException)));
    CString msg = e.GetErrorMessage();
    EXPECT_NE(msg.Find(CString("movie.qmv")), -1);
    EXPECT_NE(std::string(e.what()).find("movie.qmv"), std::string::npos);
    char16_t buf[8];
    // Room for 8 units means 7 characters and the terminating zero, so the message is cut, not
    // refused.
    EXPECT_TRUE(e.GetErrorMessage(buf, 8));
    EXPECT_EQ(std::u16string(buf), msg.Left(7).str());
  }
  EXPECT_THROW(AfxThrowMemoryException(), CMemoryException);
  EXPECT_THROW(AfxThrowUserException(), CUserException);
  try {
    AfxThrowFileException(CFileException::diskFull, 28, CString("a"));
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("full"), std::string::npos);
  }
}

// EPROTO stands for the codes without a cause of their own, which fall back to genericException.
// Several codes may share one cause, as EACCES and EROFS do.
TEST(ExceptionTest, ErrnoMapsToFileCauses) {
  struct Case { int err; int cause; };
  const Case cases[] = {
      {ENOENT, CFileException::fileNotFound},   {ENOTDIR, CFileException::badPath},
      {EMFILE, CFileException::tooManyOpenFiles}, {EACCES, CFileException::accessDenied},
      {EROFS, CFileException::accessDenied},    {ENOSPC, CFileException::diskFull},
      {EIO, CFileException::hardIO},            {EBUSY, CFileException::sharingViolation},
      {ESPIPE, CFileException::badSeek},        {EBADF, CFileException::invalidFile},
      {ENOLCK, CFileException::lockViolation},  {EPROTO, CFileException::genericException},
  };
  for (const auto& c : cases) EXPECT_EQ(CFileException::OsErrorToException(c.err), c.cause) << c.err;
}
