// The player's XML, XMLNode, LoadVars and AsBroadcaster objects, driven by
// compiled scripts: parsing with its status codes, the tree operations, the
// text forms, loads of files beside the movie (and the refused ones), and
// listener lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "compiler_helpers.h"
#include "player/player.h"
#include "player/script_engine.h"
#include "script/compiler/compile_script.h"
#include "support/artifacts.h"

namespace {

// Runs small ActionScript programs through the compiler and the player, and compares what they
// trace with a fixed text. Cases that need no files or input are rows of this struct, which
// ExpectDataClassRuns walks. Cases that load data or need host events go through RunFromFolder,
// which builds a movie, plays a set number of frames, lets a callback send input and returns the
// traces. Expected texts check order as well as content, so moving a trace in a script means
// moving its line in the expectation.
struct DataClassRun {
  const char* name;
  int version;
  const char* script;
  // The traced lines joined by newlines, with none after the last. RunFromFolder differs here: its
  // sink ends every line with a newline, so texts can't be copied between the two kinds of test
  // unchanged.
  const char* trace;
};

// The count is passed separately because the table arrives as a plain pointer. The check is
// EXPECT, not ASSERT, so one failing row doesn't hide the rows after it, and the row's name marks
// the failure.
void ExpectDataClassRuns(const DataClassRun* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const DataClassRun& c = cases[i];
    EXPECT_EQ(compilertest::Run(c.script, c.version, c.name), c.trace) << c.name;
  }
}

// Several rows rest on less obvious rules. An unknown entity stays as text, so &bogus; is written
// back as &amp;bogus;. Comments are dropped and CDATA becomes an ordinary text node, escaped when
// written. In XmlIgnoreWhite the root has three children (text, b, text), or one when the
// prototype's flag is true; an own false on z hides the prototype's flag and gives three again. In
// XmlNeverHoldsItself, an append or insert that would put a node inside itself or its own
// descendant leaves the tree as it was.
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
    {"XmlNamespaces", 8,
     "var x = new XML('<r xmlns=\"urn:d\" xmlns:p=\"urn:p\"><p:a><b/></p:a></r>'); var a = x.firstChild.firstChild; "
     "trace(a.prefix); trace(a.localName); trace(a.namespaceURI); trace(a.firstChild.prefix == ''); "
     "trace(a.firstChild.namespaceURI); trace(a.getNamespaceForPrefix('p')); trace(a.getPrefixForNamespace('urn:p')); "
     "trace(a.getPrefixForNamespace('urn:d') == ''); trace(a.getNamespaceForPrefix('q')); trace(x.prefix);",
     "p\na\nurn:p\ntrue\nurn:d\nurn:p\np\ntrue\nnull\nnull"},
    {"XmlInSwf5", 5,
     "var x = new XML('<a b=\"&#233;\">t</a><c/>'); trace(x.status); trace(x.firstChild.nodeName); "
     "trace(x.firstChild.attributes.b == chr(233)); trace(x.lastChild.previousSibling.firstChild.nodeValue); "
     "x.firstChild.appendChild(x.createElement('d')); trace(x); trace(x.childNodes.length);",
     "0\na\ntrue\nt\n<a b=\"\xC3\xA9\">t<d /></a><c />\n2"},
    {"XmlNodeConstructor", 6,
     "var n = new XMLNode(1, 'el'); var t = new XMLNode(3, 'tx'); n.appendChild(t); trace(n); trace(t.nodeType); "
     "trace(n instanceof XMLNode); trace(new XML() instanceof XMLNode);",
     "<el>tx</el>\n3\ntrue\ntrue"},
    {"XmlChildNodesFollowTheTree", 6,
     "var x = new XML('<a/>'); var c = x.childNodes; x.parseXML('<b/><c/>'); trace(c.length); trace(c[1].nodeName); "
     "x.firstChild.removeNode(); trace(c); trace(x.childNodes == c);",
     "2\nc\n<c />\ntrue"},
    {"XmlNeverHoldsItself", 6,
     "var x = new XML('<a><b/></a>'); var a = x.firstChild; a.firstChild.appendChild(a); a.appendChild(a); "
     "trace(x); a.insertBefore(a.firstChild, x); trace(x);",
     "<a><b /></a>\n<a><b /></a>"},
};

TEST(XmlObjects, ParseBuildAndWrite) { ExpectDataClassRuns(kXmlCases, std::size(kXmlCases)); }

// Parsing stops at an error but keeps the nodes made so far, and the tree column pins exactly
// which. An element whose tag opened well is kept and written as closed: <a><b></a> gives -9 and
// <a><b /></a>. A tag cut off in its name, as in <a, adds nothing, while one that fails at an
// attribute, as in <a b=1>, still leaves <a />.
TEST(XmlObjects, MalformedTextGivesItsStatusAndKeepsWhatParsed) {
  const struct {
    // Pasted between double quotes in the script, so a quote inside it must be escaped for the
    // script as well as for C++. The row with \\\" reaches the XML parser as a single quote
    // character that opens an attribute value and never closes it.
    const char* text;
    int status;
    const char* tree;
  } cases[] = {
      {"<a><b/></a>", 0, "<a><b /></a>"},
      {"<a><b></a>", -9, "<a><b /></a>"},
      {"<a><b/>", -9, "<a><b /></a>"},
      {"</a>", -10, ""},
      {"<a/></b>", -10, "<a />"},
      {"<a><!-- open", -5, "<a />"},
      {"<a><![CDATA[ open", -2, "<a />"},
      {"<?xml version='1.0'", -3, ""},
      {"<!DOCTYPE a [<!ELEMENT a ANY>]", -4, ""},
      {"<a b=\\\"1></a>", -8, "<a />"},
      {"<a b=1></a>", -6, "<a />"},
      {"<a", -6, ""},
      {"<a/ >", -6, "<a />"},
      {"< a/>", -6, ""},
      {"text only", 0, "text only"},
  };
  for (const auto& c : cases) {
    const std::string script = std::string("var x = new XML(\"") + c.text + "\"); trace(x.status); trace(x);";
    // Where the tree is empty the second trace is an empty line, so the expected text ends in the
    // newline, for example "-10\n" for </a>.
    EXPECT_EQ(compilertest::Run(script, 6, "XmlStatus"), std::to_string(c.status) + "\n" + c.tree) << c.text;
  }
}

// Variables are written newest first: decoding a, b, c gives c=&b=...&a=1, and sp, set later, goes
// in front. That is why the throwing row expects 'second': b is converted first and its exception
// ends the writing before a is reached. In Broadcaster, adding l1 again moves it to the end
// instead of doubling it, so the length is 2 and "two x" comes before "one xy". A broadcast
// returns true when there are listeners, even if none has the method, and undefined when the list
// is empty or no event is named. The closing for-in lists nothing, so the members that initialize
// adds are hidden from enumeration.
const DataClassRun kVarsAndBroadcasterCases[] = {
    {"LoadVarsDecodeAndWrite", 6,
     "var v = new LoadVars(); trace(v.getBytesLoaded()); trace(v.loaded); trace(v.toString() == ''); "
     "v.decode('a=1&b=x%20y+z&c'); trace(v.a); trace(v.b); trace(v.c == ''); trace(v.toString()); "
     "v.sp = 'a b&c=d'; trace(v); trace(v.contentType);",
     "undefined\nundefined\ntrue\n1\nx y z\ntrue\nc=&b=x%20y%20z&a=1\nsp=a%20b%26c%3Dd&c=&b=x%20y%20z&a=1\n"
     "application/x-www-form-urlencoded"},
    {"LoadVarsWritesUtf8FromSwf6", 6, "var v = new LoadVars(); v.k = '\u00e9'; trace(v);", "k=%C3%A9"},
    {"LoadVarsWritesBytesBeforeSwf6", 5, "var v = new LoadVars(); v.k = 'x y'; trace(v.toString());", "k=x%20y"},
    {"LoadVarsStopsAtAThrow", 7,
     "var v = new LoadVars(); v.a = {toString: function() { throw 'first'; }}; "
     "v.b = {toString: function() { throw 'second'; }}; try { trace(v.toString()); } catch (e) { trace('caught ' + e); }",
     "caught second"},
    {"Broadcaster", 6,
     "var b = {}; trace(b._listeners); AsBroadcaster.initialize(b); var l1 = {n: 'one'}; "
     "l1.onPing = function(a, c) { trace(this.n + ' ' + a + c); b.removeListener(this); }; "
     "var l2 = {n: 'two'}; l2.onPing = function(a) { trace(this.n + ' ' + a); }; "
     "trace(b.addListener(l1)); b.addListener(l2); b.addListener(l1); trace(b._listeners.length); "
     "trace(b.broadcastMessage('onPing', 'x', 'y')); trace(b._listeners.length); trace(b.broadcastMessage('onPing', 'z')); "
     "trace(b.removeListener(l1)); trace(b.broadcastMessage('onNothing')); trace(b.broadcastMessage()); "
     "for (var k in b) trace('listed ' + k);",
     "undefined\ntrue\n2\ntwo x\none xy\ntrue\n1\ntwo z\ntrue\nfalse\ntrue\nundefined"},
    {"BroadcasterWithoutListeners", 6,
     "var b = {}; AsBroadcaster.initialize(b); trace(b.broadcastMessage('x')); trace(b.removeListener(b)); "
     "trace(Selection._listeners.length); trace(typeof AsBroadcaster);",
     "undefined\nfalse\n0\nfunction"},
};

TEST(LoadVarsAndBroadcaster, MainPaths) {
  ExpectDataClassRuns(kVarsAndBroadcasterCases, std::size(kVarsAndBroadcasterCases));
}

// The movie compiled from the script, loaded from `dir` (so the files
// beside it are its own) and played for `frames` frames; `host` then acts
// on the player as a window's user would.
std::string RunFromFolder(const std::string& script, int version, const std::string& dir, int frames,
                          const std::function<void(NativePlayerWnd&)>& host = {}) {
  bool ok = false;
  const std::vector<BYTE> block = compilertest::Compile(script, version, &ok);
  // The error is returned as if it were trace output, so the caller's comparison fails and shows
  // the diagnostics.
  if (!ok) return "compile error: " + compilertest::LastDiagnostics();
  const std::vector<BYTE> movie = BuildScriptMovie(version, block);
  compilertest::CheckProducedMovie(movie, "DataLoads");
  NativePlayerWnd player;
  player.SetLoop(true);
  player.UseVirtualClock();
  // Reports are collected apart from traces, so the returned text holds trace output alone.
  struct Sink : SPlayerMessageSink {
    void Trace(std::string_view text) override { out += std::string(text) + "\n"; }
    void Report(std::string_view text, bool, bool) override { reports += std::string(text) + "\n"; }
    std::string out, reports;
  } sink;
  // Set before the load, because loading already runs the first frame's script and its traces
  // would otherwise be missed.
  player.SetMessageSink(&sink);
  // The bytes come from memory; the path gives the movie its place, against which relative
  // addresses are resolved. It needn't exist, and tests that load nothing pass "/nonexistent".
  player.LoadMovieFromBytes(movie.data(), movie.size(), dir + "/movie.swf");
  // Starts at 1 because the load has played the first frame: with frames = 1 the loop does
  // nothing, with 2 it advances once.
  for (int i = 1; i < frames; ++i) player.DoVirtualFrame();
  // The default host is an empty std::function, and calling that would throw.
  if (host) host(player);
  return sink.out;
}

// Binary mode keeps the bytes as given, which the byte counts in the load test depend on.
// ASSERT_TRUE leaves this function only, so after a failed open the calling test still continues.
void WriteFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f) << path;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

TEST(DataLoads, FilesBesideTheMovieLoadAndOthersAreRefused) {
  kovrin::test::TempDir root;
  const std::string dir = root.File("movie");
  ASSERT_EQ(std::system(("mkdir -p '" + dir + "'").c_str()), 0);
  // 33 bytes in all, counting the three of the byte order mark, which is where 33/33 in the
  // expected trace comes from. The white space around item would be the root's first child if the
  // script didn't set ignoreWhite.
  WriteFile(dir + "/data.xml", "\xEF\xBB\xBF<root>\n  <item n=\"1\"/>\n</root>");
  WriteFile(dir + "/vars.txt", "name=J%C3%BCrg+en&count=3");
  // The file really exists, one folder above the movie, so the "up" and "absolute" loads fail
  // because of where it lies, unlike missing.xml, which fails because it isn't there.
  WriteFile(root.File("secret.xml"), "<secret/>");
  // One request of each kind, all started in the first frame. The query after vars.txt is ignored
  // when the file is looked up. An onData set by the script receives the text undecoded, so "raw"
  // still shows %C3%BC and the plus sign. sendAndLoad returns true with a target object and false
  // without one.
  const std::string script =
      "var x = new XML(); x.ignoreWhite = true; "
      "x.onLoad = function(ok) { trace('xml ' + ok + ' ' + this.loaded + ' ' + this.status + ' ' + "
      "this.firstChild.firstChild.attributes.n + ' ' + this.getBytesLoaded() + '/' + this.getBytesTotal()); }; "
      "trace(x.getBytesTotal()); trace(x.load('data.xml')); trace(x.loaded); "
      "var v = new LoadVars(); v.onLoad = function(ok) { trace('vars ' + ok + ' ' + this.name + ' ' + this.count); }; "
      "v.load('vars.txt?nocache=1'); "
      "var raw = new LoadVars(); raw.onData = function(s) { trace('raw ' + s); }; raw.load('vars.txt'); "
      "var url = new XML(); url.onLoad = function(ok) { trace('url ' + ok + ' ' + this.loaded); }; "
      "url.load('http://localhost/data.xml'); "
      "var up = new XML(); up.onLoad = function(ok) { trace('up ' + ok); }; up.load('../secret.xml'); "
      "var abs = new LoadVars(); abs.onLoad = function(ok) { trace('absolute ' + ok); }; abs.load('" +
      root.File("secret.xml") + "'); "
      "var none = new XML(); none.onLoad = function(ok) { trace('missing ' + ok); }; none.load('missing.xml'); "
      "var answer = new LoadVars(); answer.onLoad = function(ok) { trace('answer ' + ok + ' ' + this.count); }; "
      "var form = new LoadVars(); form.q = 1; trace(form.sendAndLoad('vars.txt', answer)); "
      "var reply = new XML(); reply.onLoad = function(ok) { trace('reply ' + ok + ' ' + this.firstChild.nodeName); }; "
      "new XML('<q/>').sendAndLoad('http://localhost/q', reply); trace(form.sendAndLoad('vars.txt'));";
  // One frame shows the immediate results alone: load has returned true, yet loaded is still false
  // and no handler has run.
  EXPECT_EQ(RunFromFolder(script, 6, dir, 1), "undefined\ntrue\nfalse\ntrue\nfalse\n");
  // In the second frame the handlers run in the order the requests were made, the refused ones
  // with false. The reply line ends in a space because its document is empty, and an undefined
  // nodeName joins as an empty string in SWF 6.
  EXPECT_EQ(RunFromFolder(script, 6, dir, 2),
            "undefined\ntrue\nfalse\ntrue\nfalse\n"
            "xml true true 0 1 33/33\n"
            "vars true J\u00fcrg en 3\n"
            "raw name=J%C3%BCrg+en&count=3\n"
            "url false false\n"
            "up false\n"
            "absolute false\n"
            "missing false\n"
            "answer true 3\n"
            "reply false \n");
}

}  // namespace

TEST(DataLoads, KeyMouseAndStageListenersHearTheHostsEvents) {
  // Stage.scaleMode is set to noScale because onResize is sent in that mode only; without it
  // "resized" would be absent.
  const std::string script =
      "var k = {}; k.onKeyDown = function() { trace('key down'); }; k.onKeyUp = function() { trace('key up'); }; "
      "Key.addListener(k); "
      "var m = {}; m.onMouseDown = function() { trace('mouse down'); Mouse.removeListener(this); }; "
      "Mouse.addListener(m); "
      "var s = {}; s.onResize = function() { trace('resized'); }; Stage.addListener(s); Stage.scaleMode = 'noScale'; "
      "trace(Key.removeListener({})); trace(Stage._listeners.length); trace(Key._listeners[0] == k); "
      "trace(Mouse._listeners.length);";
  const std::string out = RunFromFolder(script, 6, "/nonexistent", 1, [](NativePlayerWnd& p) {
    p.MouseDown(5, 5, false);
    p.MouseUp(5, 5);
    // The listener removed itself during the first press, so this second one must trace nothing;
    // "mouse down" is expected once.
    p.MouseDown(6, 6, false);
    p.KeyDown('A', false, false);
    p.KeyUp('A', false);
    p.SetClientRect({0, 0, 300, 200});
    p.ClientResized();
  });
  EXPECT_EQ(out, "false\n1\ntrue\n1\nmouse down\nkey down\nkey up\nresized\n");
}

// A clip's event methods run for the clip events from SWF 6 on (in SWF 5 they
// are plain members), and _xmouse reads the pointer in the movie's points
// whatever the stage's pixel size.
TEST(DataLoads, ClipEventMethodsRunAndTheMouseIsReadInPoints) {
  // onEnterFrame deletes itself, so the second of the host's frames adds no line. onKeyUp holds a
  // number, not a function, and the key release must pass over it silently.
  const std::string script =
      "this.onEnterFrame = function() { trace('enter ' + _xmouse + ' ' + _ymouse); delete this.onEnterFrame; }; "
      "this.onMouseDown = function() { trace('down ' + _xmouse); }; "
      "this.onKeyDown = function() { trace('key'); }; this.onKeyUp = 5;";
  const auto host = [](NativePlayerWnd& p) {
    // The frame is in twips, 20 to a point, so dividing by 10 gives twice the size in pixels: 4000
    // twips are 200 points and become 400 pixels.
    const SFixedRect frame = p.rootLevel.frameRect;
    // The stage at twice the movie's size: pixel 60,80 is the point 30,40.
    p.SetClientRect({0, (frame.xhi - frame.xlo) / 10, 0, (frame.yhi - frame.ylo) / 10});
    // Done after the new rectangle is set and before the pointer moves, so that 60,80 is converted
    // at the doubled scale.
    p.RecomputeView(0);
    p.MouseMove(60, 80);
    p.DoVirtualFrame();
    p.DoVirtualFrame();
    p.MouseDown(60, 80, false);
    p.KeyDown('A', false, false);
    p.KeyUp('A', false);
  };
  EXPECT_EQ(RunFromFolder(script, 6, "/nonexistent", 1, host), "enter 30 40\ndown 30\nkey\n");
  EXPECT_EQ(RunFromFolder(script, 5, "/nonexistent", 1, host), "");
}

// Selection moves the keyboard focus between text fields (its listeners hear
// of it) and
// reads and sets the focused field's selection; Key reads the last key and
// the keys held.
TEST(DataLoads, SelectionMovesTheFocusAndKeyReadsTheKeys) {
  // Focusing the field that already has the focus returns true without telling the listener.
  // setSelection(3, 1) reads back as begin 1, end 3, with the caret at the second argument, 1.
  // Indexes out of range are clamped to the text, so -5 and 99 become 0 and 4 for 'abcd'. _root
  // can't take the focus: the call returns false and t keeps it. Null clears it, after which the
  // begin index is -1. A path string works like the object itself.
  const std::string script =
      "_root.createTextField('t', 1, 0, 0, 100, 20); t.type = 'input'; t.text = 'abcd'; "
      "var l = {}; l.onSetFocus = function(o, n) { trace('focus ' + o + ' -> ' + n); }; Selection.addListener(l); "
      "trace(Selection.getFocus()); trace(Selection.setFocus(t)); trace(Selection.getFocus()); "
      "trace(Selection.setFocus(t)); "
      "Selection.setSelection(3, 1); "
      "trace(Selection.getBeginIndex() + ' ' + Selection.getEndIndex() + ' ' + Selection.getCaretIndex()); "
      "Selection.setSelection(-5, 99); trace(Selection.getBeginIndex() + ' ' + Selection.getEndIndex()); "
      "trace(Selection.setFocus(_root)); trace(Selection.getFocus()); "
      "trace(Selection.setFocus(null)); trace(Selection.getFocus() + ' ' + Selection.getBeginIndex()); "
      "trace(Selection.setFocus('_level0.t')); "
      "var k = {}; k.onKeyDown = function() { trace(Key.getCode() + ' ' + Key.getAscii() + ' ' + Key.isDown(65)); }; "
      "k.onKeyUp = function() { trace('up ' + Key.getCode() + ' ' + Key.isDown(65)); }; Key.addListener(k);";
  const std::string out = RunFromFolder(script, 6, "/nonexistent", 1, [](NativePlayerWnd& p) {
    p.KeyDown('A', false, false);
    p.KeyUp('A', false);
    // With the second argument true the character is the capital: 66 for code 66, where the plain
    // A gave 97 for code 65. isDown(65) is false here because A was released before, and it
    // already reads false inside A's own onKeyUp.
    p.KeyDown('B', true, false);
  });
  EXPECT_EQ(out,
            "null\nfocus null -> _level0.t\ntrue\n_level0.t\ntrue\n1 3 1\n0 4\n"
            "false\n_level0.t\nfocus _level0.t -> null\ntrue\nnull -1\n"
            "focus null -> _level0.t\ntrue\n"
            "65 97 true\nup 65 false\n66 66 false\n");
}
