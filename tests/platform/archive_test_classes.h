// Serializable classes shared by the archive and collection tests.
#pragma once

#include "platform/archive.h"
#include "platform/object.h"

// A value and a non-owning reference to another node (written as an object).
class CTestNode : public CObject {
  DECLARE_SERIAL(CTestNode)
 public:
  CTestNode() { ++s_live; }
  explicit CTestNode(int v) : value(v) { ++s_live; }
  ~CTestNode() override { --s_live; }
  void Serialize(CArchive& ar) override;

  int value = 0;
  CTestNode* other = nullptr;
  static int s_live;
};

// Reads the stored schema through GetObjectSchema.
class CTestVersioned : public CObject {
  DECLARE_SERIAL(CTestVersioned)
 public:
  void Serialize(CArchive& ar) override;
  UINT loadedSchema = 0;
  BYTE payload = 0;
};

// No data at all: the cheapest object, for index tests.
class CTestLeaf : public CObject {
  DECLARE_SERIAL(CTestLeaf)
 public:
  CTestLeaf() { ++s_live; }
  ~CTestLeaf() override { --s_live; }
  static int s_live;
};

// Owns one child, read with ReadObject: nests as deep as the data says.
class CTestNest : public CObject {
  DECLARE_SERIAL(CTestNest)
 public:
  CTestNest() { ++s_live; }
  ~CTestNest() override {
    delete child;
    --s_live;
  }
  void Serialize(CArchive& ar) override;
  CTestNest* child = nullptr;
  static int s_live;
};

// A derived class of CTestNode, to check expected-class tests.
class CTestDerivedNode : public CTestNode {
  DECLARE_SERIAL(CTestDerivedNode)
};
