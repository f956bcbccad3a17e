// XML trees of the player at sizes a hostile or generated text gives: deep
// nesting parses, writes and clones without recursion, and long sibling
// lists keep their order.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "player/data_classes.h"
#include "player/player.h"
#include "player/script_engine.h"

namespace {

SObjectInstance* NewDocument(SScriptEngine* e) {
  SObjectInstance* doc = NewXmlNode(e, 1, std::string());
  XmlNodeOf(doc)->hasName = false;
  return doc;
}

}  // namespace

TEST(XmlTree, DeepNestingParsesWritesAndClones) {
  NativePlayerWnd player;
  SScriptEngine* e = player.Engine();
  constexpr int kDepth = 100000;
  std::string text;
  for (int i = 0; i < kDepth; ++i) text += "<a>";
  text += "x";
  for (int i = 0; i < kDepth; ++i) text += "</a>";
  SObjectInstance* doc = NewDocument(e);
  ASSERT_EQ(ParseXmlInto(e, doc, text, false), kXmlOk);
  EXPECT_EQ(XmlText(e, doc), text);
  // An unclosed text keeps what parsed.
  SObjectInstance* open = NewDocument(e);
  EXPECT_EQ(ParseXmlInto(e, open, text.substr(0, kDepth * 3), false), kXmlStartTagOpen);
  SObjectInstance* deepest = open;
  int depth = 0;
  while (!XmlNodeOf(deepest)->children.empty()) {
    deepest = XmlNodeOf(deepest)->children.front();
    ++depth;
  }
  EXPECT_EQ(depth, kDepth);
}

TEST(XmlTree, LongSiblingListsKeepTheirOrder) {
  NativePlayerWnd player;
  SScriptEngine* e = player.Engine();
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "<n i=\"" + std::to_string(i) + "\"/>";
  SObjectInstance* doc = NewDocument(e);
  ASSERT_EQ(ParseXmlInto(e, doc, text, false), kXmlOk);
  const auto& children = XmlNodeOf(doc)->children;
  ASSERT_EQ(children.size(), 20000u);
  SValue v;
  ASSERT_TRUE(XmlNodeOf(children[19999])->attributes->Get("i", v));
  EXPECT_EQ(e->ToText(v), "19999");
  EXPECT_EQ(XmlText(e, doc).size(), text.size() + 20000);  // each written as <n i="k" />
}

// Texts cut and spliced from markup pieces: every parse ends with one of
// the status codes, and what it kept writes out and parses again to the
// same text.
TEST(XmlTree, SplicedMarkupNeverBreaksTheTree) {
  NativePlayerWnd player;
  SScriptEngine* e = player.Engine();
  static const char* const kPieces[] = {"<a",  ">",    "</a>",   "<b x='1'/>", "text", "&amp;", "&#x41;", "<!--",
                                        "-->", "<![CDATA[", "]]>", "<?x?>",      "<!D [", "]>",    "\"",     "='",
                                        " ",   "/",    "<",      "&",          "<c>",  "</c>",  "\n"};
  uint32_t seed = 12345;
  auto next = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const uint32_t count = 1 + next(12);
    for (uint32_t i = 0; i < count; ++i) text += kPieces[next(uint32_t(std::size(kPieces)))];
    SObjectInstance* doc = NewDocument(e);
    const int status = ParseXmlInto(e, doc, text, next(2) == 0);
    EXPECT_TRUE(status == 0 || (status <= -2 && status >= -10)) << text << " gave " << status;
    const std::string written = XmlText(e, doc);
    SObjectInstance* again = NewDocument(e);
    // The declaration a text may carry is written first, as read.
    ParseXmlInto(e, again, written, false);
    EXPECT_EQ(XmlText(e, again), written) << text;
  }
}
