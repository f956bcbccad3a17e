/*
 * Stores and loads the test objects' data through a CArchive: IsStoring picks the direction, and
 * members must load in the order they were stored.
 */
#include "archive_test_classes.h"

int CTestNode::s_live = 0;
int CTestLeaf::s_live = 0;
int CTestNest::s_live = 0;

IMPLEMENT_SERIAL(CTestNode, CObject, 1)
IMPLEMENT_SERIAL(CTestVersioned, CObject, VERSIONABLE_SCHEMA | 3)
IMPLEMENT_SERIAL(CTestLeaf, CObject, 1)
IMPLEMENT_SERIAL(CTestNest, CObject, 1)
IMPLEMENT_SERIAL(CTestDerivedNode, CTestNode, 1)

void CTestNode::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << value << other;
  } else {
    ar >> value >> other;
  }
}

void CTestVersioned::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << payload;
  } else {
    loadedSchema = ar.GetObjectSchema();
    ar >> payload;
  }
}

void CTestNest::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << child;
  } else {
    // The child is read into a local first, so the member changes only after the nested read has
    // returned.
    CTestNest* c = nullptr;
    ar >> c;
    child = c;
  }
}
