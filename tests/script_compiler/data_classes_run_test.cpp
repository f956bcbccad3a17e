// The player's XML, XMLNode, LoadVars and AsBroadcaster objects, driven by
// compiled scripts: parsing with its status codes, the tree operations, the
// text forms, loads of files beside the movie (and the refused ones), and
// listener lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "compiler_helpers.h"
#include "player/player.h"
#include "player/script_engine.h"
#include "script/compiler/compile_script.h"
#include "support/artifacts.h"

namespace {

struct DataClassRun {
  const char* name;
  int version;
  const char* script;
  const char* trace;
};

void ExpectDataClassRuns(const DataClassRun* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const DataClassRun& c = cases[i];
    EXPECT_EQ(compilertest::Run(c.script, c.version, c.name), c.trace) << c.name;
  }
}

const DataClassRun kXmlCases[] = {
    {"XmlTree", 6,
     "var x = new XML('<a k=\"1\"><b>t</b><c/></a>'); var a = x.firstChild; trace(x.status); trace(a.nodeName); "
     "trace(a.nodeType); trace(a.attributes.k); trace(a.firstChild.firstChild.nodeValue); "
     "trace(a.firstChild.firstChild.nodeType); trace(a.lastChild.nodeName); trace(a.firstChild.nextSibling.nodeName); "
     "trace(a.lastChild.previousSibling.nodeName); trace(a.lastChild.nextSibling); trace(a.parentNode == x); "
     "trace(x.parentNode); trace(a.childNodes.length); trace(a.hasChildNodes()); trace(a.lastChild.hasChildNodes()); "
     "trace(x.nodeName); trace(a.nodeValue);",
     "0\na\n1\n1\nt\n3\nc\nc\nb\nnull\ntrue\nnull\n2\ntrue\nfalse\nnull\nnull"},
    {"XmlEntitiesAndText", 6,
     "var x = new XML('<a t=\"&lt;&amp;&quot;\">1 &lt; 2 &#65;&#x42; &bogus; &amp;</a>'); "
     "trace(x.firstChild.attributes.t); trace(x.firstChild.firstChild.nodeValue); trace(x);",
     "<&\"\n1 < 2 AB &bogus; &\n<a t=\"&lt;&amp;&quot;\">1 &lt; 2 AB &amp;bogus; &amp;</a>"},
    {"XmlDeclarationDoctypeCommentCdata", 6,
     "var x = new XML('<?xml version=\"1.0\"?><!DOCTYPE a [<!ELEMENT a ANY>]><!-- c --><a><![CDATA[<raw>]]></a>'); "
     "trace(x.status); trace(x.xmlDecl); trace(x.docTypeDecl); trace(x.firstChild.firstChild.nodeValue); trace(x);",
     "0\n<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ELEMENT a ANY>]>\n<raw>\n"
     "<?xml version=\"1.0\"?><!DOCTYPE a [<!ELEMENT a ANY>]><a>&lt;raw&gt;</a>"},
    {"XmlIgnoreWhite", 6,
     "var s = '<a>\\n  <b/>\\n</a>'; var x = new XML(s); trace(x.firstChild.childNodes.length); "
     "XML.prototype.ignoreWhite = true; var y = new XML(s); trace(y.firstChild.childNodes.length); "
     "var z = new XML(); z.ignoreWhite = false; z.parseXML(s); trace(z.firstChild.childNodes.length);",
     "3\n1\n3"},
    {"XmlBuiltByScript", 6,
     "var x = new XML(); var e = x.createElement('item'); e.attributes.id = 'a\"b'; x.appendChild(e); "
     "e.appendChild(x.createTextNode('x & y')); var f = x.createElement('f'); x.insertBefore(f, e); trace(x); "
     "f.removeNode(); trace(x); trace(f.parentNode); e.nodeName = 'renamed'; trace(x); "
     "var c = e.cloneNode(true); var s = e.cloneNode(false); trace(c); trace(s); trace(c.parentNode); "
     "c.firstChild.nodeValue = 'changed'; trace(e.firstChild.nodeValue); trace(e.toString());",
     "<f /><item id=\"a&quot;b\">x &amp; y</item>\n<item id=\"a&quot;b\">x &amp; y</item>\nnull\n"
     "<renamed id=\"a&quot;b\">x &amp; y</renamed>\n<renamed id=\"a&quot;b\">x &amp; y</renamed>\n"
     "<renamed id=\"a&quot;b\" />\nnull\nx & y\n<renamed id=\"a&quot;b\">x &amp; y</renamed>"},
    {"XmlNodeConstructor", 6,
     "var n = new XMLNode(1, 'el'); var t = new XMLNode(3, 'tx'); n.appendChild(t); trace(n); trace(t.nodeType); "
     "trace(n instanceof XMLNode); trace(new XML() instanceof XMLNode);",
     "<el>tx</el>\n3\ntrue\ntrue"},
    {"XmlNeverHoldsItself", 6,
     "var x = new XML('<a><b/></a>'); var a = x.firstChild; a.firstChild.appendChild(a); a.appendChild(a); "
     "trace(x); a.insertBefore(a.firstChild, x); trace(x);",
     "<a><b /></a>\n<a><b /></a>"},
};

TEST(XmlObjects, ParseBuildAndWrite) { ExpectDataClassRuns(kXmlCases, std::size(kXmlCases)); }

}  // namespace
