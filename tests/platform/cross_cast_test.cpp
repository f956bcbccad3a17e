#include "platform/cross_cast.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Node {
  virtual ~Node() = default;
  int tag = 0;
};
struct Host {
  virtual ~Host() = default;
  virtual int Id() const = 0;
};

// The host sits at a different offset in each class (after padding of
// different sizes), and one class has no host at all.
template <int Pad>
struct PaddedHost : Node, Host {
  char pad[Pad] = {};
  int Id() const override { return Pad; }
};
struct HostFirst : Host, Node {
  int Id() const override { return -1; }
};
struct Plain : Node {};

TEST(CachedCrossCast, AgreesWithDynamicCastWhileClassesAlternate) {
  // More classes than the cache remembers, visited in an order that
  // replaces entries again and again.
  std::vector<std::unique_ptr<Node>> nodes;
  for (int round = 0; round < 3; ++round) {
    nodes.push_back(std::make_unique<PaddedHost<1>>());
    nodes.push_back(std::make_unique<Plain>());
    nodes.push_back(std::make_unique<PaddedHost<8>>());
    nodes.push_back(std::make_unique<HostFirst>());
    nodes.push_back(std::make_unique<PaddedHost<24>>());
    nodes.push_back(std::make_unique<PaddedHost<40>>());
    nodes.push_back(std::make_unique<PaddedHost<3>>());
    nodes.push_back(std::make_unique<PaddedHost<5>>());
    nodes.push_back(std::make_unique<PaddedHost<7>>());
    nodes.push_back(std::make_unique<PaddedHost<9>>());
    nodes.push_back(std::make_unique<PaddedHost<11>>());
  }
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& n : nodes) {
      Host* expected = dynamic_cast<Host*>(n.get());
      Host* got = CachedCrossCast<Host>(n.get());
      ASSERT_EQ(got, expected);
      if (got) { EXPECT_EQ(got->Id(), expected->Id()); }
      // Through a pointer to const, as the model's const queries ask.
      const Node* constant = n.get();
      EXPECT_EQ(CachedCrossCast<const Host>(constant), static_cast<const Host*>(expected));
    }
    // Back and forth between two classes.
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(CachedCrossCast<Host>(nodes[0].get()), dynamic_cast<Host*>(nodes[0].get()));
      EXPECT_EQ(CachedCrossCast<Host>(nodes[1].get()), nullptr);
    }
  }
  EXPECT_EQ(CachedCrossCast<Host>(static_cast<Node*>(nullptr)), nullptr);
}

}  // namespace
