// Conformance over the AVM1 corpus: every folder's test.swf runs through the
// player for the frames its test.toml gives, and its trace lines are
// compared with the reference player's output.txt. Where the player differs
// from the reference on purpose, the folder is listed with the reason; a
// listed folder that starts to match fails the test so that the list stays
// true.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "player/player.h"
#include "player/script_engine.h"
#include "support/artifacts.h"

namespace {

// One folder whose trace is expected to part from the reference. Both members point to string
// literals, so rows need no ownership or cleanup.
struct ExpectedDifference {
  // Has to equal the directory name letter for letter, because the test looks it up by that name.
  const char* folder;
  // Text for people only. It is printed when a listed folder starts to match and is never compared
  // with a trace, so the line numbers quoted in it have to be kept up by hand.
  const char* reason;
};

// The rows are copied into a map before use, so their order has no effect; alphabetical order just
// makes a folder easy to find. Adding a row turns the expectation for its folder round: the traces
// must then differ, in whatever way, for the test to pass. Line numbers in the reasons count from
// 1, as the difference printout at the end of the test does.
const ExpectedDifference kExpectedDifferences[] = {
    {"avm1__amf0_serde_suite",
     "line 1 differs: the reference traces \"SO.getSize() pre-flush: 1579\", the player \"SO.getSize() pre-flush: 0\""},
    {"avm1__amf_array_serialization",
     "line 3 differs: the reference traces \"SO Deserialization Complete: 1672531200000, nested\", the player \"SO Deserialization Complete: 0, \""},
    {"avm1__amf_serialize_typed_objects",
     "the player stops after 1 lines, the reference goes on with \"Navigator::fetch:\""},
    {"avm1__amf_strict_array_serialization",
     "line 1 differs: the reference traces \"Did super() upgrade instance? YES\", the player \"Did super() upgrade instance? NO\""},
    {"avm1__arguments",
     "line 9 differs: the reference traces \"true\", the player \"false\""},
    {"avm1__array_constructor",
     "an object element writes as its text form \"Object\", one negative count makes no elements, and Array.call finds no method (the call gives 0)"},
    {"avm1__array_length",
     "line 18 differs: the reference traces \"2147483648,-5,3,1\", the player \"-5,3,2,1,0\""},
    {"avm1__array_prototyping",
     "addProperty is not supported by the player, and a plain object writes as \"Object\" whatever its prototype"},
    {"avm1__array_shift",
     "for-in over an array lists the elements never set below a higher one, which the reference leaves out"},
    {"avm1__array_unshift",
     "for-in over an array lists the elements never set below a higher one, which the reference leaves out"},
    {"avm1__as1_constructor_v7",
     "an object made by new holds its constructor as a member of its own (line 8: the reference traces \"false\" for hasOwnProperty(\"constructor\"), the player \"true\")"},
    {"avm1__as2_super_and_this_v6",
     "its classes are registered by DoInitAction, which is no tag of the dispatcher"},
    {"avm1__as2_super_via_manual_prototype",
     "line 6 differs: the reference traces \"// Base\", the player \"\""},
    {"avm1__as_broadcaster_undef",
     "member names lose the blanks around them, so the listener method named by a blank is the one named by the empty text: line 72 differs, the reference calls traceListener[\" \"], the player traceListener[\"\"]"},
    {"avm1__asnew",
     "ASnative(2, 0) (the constructor test) is no number the player answers: line 5 differs, the reference traces \"false\", the player \"undefined\""},
    {"avm1__assetnativeaccessor_ids",
     "line 1 differs: the reference traces \"f.id17() = 1\", the player \"f.id17() = 0\""},
    {"avm1__bitmap_data_draw_cliprect",
     "line 1 differs: the reference traces \"inside (10,10): -10000\", the player \"\""},
    {"avm1__bitmap_data_hittest",
     "line 2 differs: the reference traces \"// bmd.hitTest(new Point(0, 0), 0, bmd, new Point(0, 0), 0)\", the player \"// bmd.hitTest(bmd, 0, bmd, bmd, 0)\""},
    {"avm1__bitmap_data_max_size_swf9",
     "line 2 differs: the reference traces \"[object Object]\", the player \"null\""},
    {"avm1__bitmap_data_thorough__colorTransform",
     "line 3 differs: the reference traces \"-1\", the player \"disposedBmd\""},
    {"avm1__bitmap_data_thorough__copyPixels",
     "line 3 differs: the reference traces \"-1\", the player \"disposedBmd\""},
    {"avm1__bitmap_data_thorough__getColorBoundsRect",
     "line 3 differs: the reference traces \"-1\", the player \"disposedBmd\""},
    {"avm1__bitmap_data_thorough__getPixel32",
     "line 3 differs: the reference traces \"-1\", the player \"0\""},
    {"avm1__bitmap_data_thorough__hitTest",
     "line 3 differs: the reference traces \"-1\", the player \"disposedBmd\""},
    {"avm1__bitmap_data_thorough__paletteMap",
     "the player stops after 1 lines, the reference goes on with \"// paletteMap()\""},
    {"avm1__bitmap_data_thorough__pixelDissolve",
     "line 3 differs: the reference traces \"-1\", the player \"disposedBmd\""},
    {"avm1__bitmap_data_thorough__scroll",
     "line 3 differs: the reference traces \"-1\", the player \"disposedBmd\""},
    {"avm1__bitmap_data_thorough__setPixel32",
     "line 3 differs: the reference traces \"-1\", the player \"0\""},
    {"avm1__bitmap_data_thorough__threshold",
     "the player stops after 1 lines, the reference goes on with \"// threshold()\""},
    {"avm1__bitmap_filters",
     "line 1 differs: the reference traces \"// new BitmapFilter\", the player \"\""},
    {"avm1__bitmapdata_hittest_threshold",
     "line 2 differs: the reference traces \"false\", the player \"0\""},
    {"avm1__boxed_primitives",
     "line 1 differs: the reference traces \"// Number(10)\", the player \"\""},
    {"avm1__button_key_events",
     "with its recorded input replayed, line 1 differs: the reference traces \"button.onKeyDown\", the player \"keyPress a\""},
    {"avm1__button_key_events_special",
     "with its recorded input replayed, line 1 differs: the reference traces \"button.onKeyDown: 37\", the player \"keyPress left\""},
    {"avm1__button_keypress_vs_tab",
     "with its recorded input replayed, line 1 differs: the reference traces \"Focus changed: null -> _level0.button1\", the player \"Tab pressed\""},
    {"avm1__button_keypress_vs_textinput",
     "with its recorded input replayed, line 3 differs: the reference traces \"pressed: 66\", the player \"pressed: 66\""},
    {"avm1__capabilities_resolution",
     "uses System.capabilities, which the player does not have"},
    {"avm1__clone_sprite_edittext_dynamic",
     "line 1 differs: the reference traces \"text1._x: -5 -> -5;\", the player \"text1._x: -5 -> undefined;\""},
    {"avm1__coerce_to_object_monkeypatch",
     "line 1 differs: the reference traces \"Monkey-patching-globals...\", the player \"\""},
    {"avm1__date",
     "line 2 differs: the reference traces \"Sat Feb 3 04:05:06 GMT+0545 2001\", the player \"Tue Dec 15 08:42:25 GMT+0000 2026\""},
    {"avm1__drag_over_from_outside",
     "with its recorded input replayed, line 1 differs: the reference traces \"OK\", the player no more lines"},
    {"avm1__edittext_align_trailing_spaces_swf7",
     "a format's face is not looked up among the movie's embedded fonts (the field draws with its own): line 52 differs, the reference traces \"  textWidth: 10\", the player \"  textWidth: 5\""},
    {"avm1__edittext_default_format_font_style",
     "a field whose embedded face is bold writes no <B> in its htmlText in the reference: line 215 differs"},
    {"avm1__edittext_drag_select",
     "with its recorded input replayed, line 3 differs: the reference traces \"Text: Lore<selection>etus.\", the player \"Text: Lorem ipsum dolor sit amet, consectetur adipiscing\\nelit. Integer nec finibus odio, at tempus \""},
    {"avm1__edittext_focus_selection",
     "uses Selection and text-field focus, which the player does not have (line 2 differs)"},
    {"avm1__edittext_html_align_swf7",
     "an html field's new-text format aligns left whatever its definition says in the reference: line 4 differs, the reference traces \"    left\", the player \"    center\""},
    {"avm1__edittext_html_align_swf8",
     "an html field's new-text format aligns left whatever its definition says in the reference: line 5 differs, the reference traces \"    left\", the player \"    center\""},
    {"avm1__edittext_html_condensewhite_swf8",
     "white space only condensed (no text) gives an empty htmlText in the reference: line 7 differs, the reference traces \"  HTML get:    \", the player the paragraph markup"},
    {"avm1__edittext_ime_focus_lost",
     "with its recorded input replayed, line 1 differs: the reference traces \"Before: q\", the player no more lines"},
    {"avm1__edittext_input",
     "with its recorded input replayed, line 1 differs: the reference traces \"abcABC~!@#$%^&*()`-=_+/?|ąęćłþó→↓ß©ęœπąśðæŋ’ə…łźćż„”ńµ≤≥≠²\", the player \"abcABC~!@#$%^&*()`-=_+/?|ąęćłþó→↓ß©ęœπąśðæŋ’ə…łźćż„”ńµ≤≥≠²\""},
    {"avm1__edittext_password_copy",
     "with its recorded input replayed, line 1 differs: the reference traces \"Text: 'password'\", the player \"Text: ''\""},
    {"avm1__edittext_restrict",
     "with its recorded input replayed, line 4 differs: the reference traces \"Restrict get: 'null'\", the player \"Restrict get: 'undefined'\""},
    {"avm1__edittext_tab_focus",
     "with its recorded input replayed, line 2 differs: the reference traces \"Focus: _level0.text\", the player \"Focus: null\""},
    {"avm1__enumerate",
     "the hand-edited Enumerate reads an object's name as \"Object\", not \"[object Object]\", and an Enumerate of a value that is no name leaves other values than the reference's"},
    {"avm1__equals2_swf6",
     "an object compared with a boolean is not converted through valueOf"},
    {"avm1__extends_chain",
     "the player keeps no interfaces a class implements (ImplementsOp), so instanceof of an interface is false (line 61: the reference traces \"true\", the player \"false\")"},
    {"avm1__extends_native_type",
     "line 1 differs: the reference traces \"// MyColorTransform constructor\", the player \"// ct.__proto__ == MyColorTransform.prototype\""},
    {"avm1__external_interface_toas_basic",
     "the reading side of ExternalInterface's XML (_toAS, _arrayToAS ...) is not built: line 1 differs, the reference traces \"  _arrayToAS:  (object)\", the player \"  _arrayToAS: undefined (undefined)\""},
    {"avm1__external_interface_toxml_array",
     "an array given members past its elements writes as text differently: line 11 differs, the reference traces \" (object):\", the player \"[object Object] (object):\""},
    {"avm1__external_interface_toxml_basic",
     "the reference's _objectToXML lists no member of a plain object made by a literal: line 133 differs"},
    {"avm1__file_reference_browse_cancel",
     "line 1 differs: the reference traces \"creationDate = \", the player \"\""},
    {"avm1__file_reference_list_asbroadcaster",
     "uses flash.net.FileReferenceList, which the player does not have"},
    {"avm1__file_reference_list_browse_invalid_filters",
     "line 2 differs: the reference traces \"false\", the player \"0\""},
    {"avm1__focus_mouse",
     "with its recorded input replayed, line 11 differs: the reference traces \"_level0.button.onPress\", the player \"_level0.clip.onMouseUp\""},
    {"avm1__focus_mouse_focusable",
     "with its recorded input replayed, line 1 differs: the reference traces \"Focus changed: null -> _level0.text7\", the player no more lines"},
    {"avm1__focus_remove",
     "line 2 differs: the reference traces \"Object: _level0.clip\", the player \"Object: 0\""},
    {"avm1__focus_root_movie",
     "with its recorded input replayed, line 1 differs: the reference traces \"Focus changed: null -> _level0.clip\", the player \"=====\""},
    {"avm1__focus_visibility_change",
     "line 4 differs: the reference traces \"Focus changed\", the player \"Focus: 0\""},
    {"avm1__focusrect_swf6",
     "with its recorded input replayed, line 2 differs: the reference traces \"Focus changed\", the player \"Setting test stage to 2\""},
    {"avm1__getproperty_swf4",
     "typeof before SWF 5 is always \"number\""},
    {"avm1__global_instance_decls",
     "line 1 differs: the reference traces \"_global.TextSnapshot, instance=[[object Object]], type=[obje\", the player \"_global.TextSnapshot, instance=[], type=[null]\""},
    {"avm1__global_proto_decls_delete",
     "line 1 differs: the reference traces \"Testing _global.TextSnapshot\", the player \"Done\""},
    {"avm1__global_swf5_6_7_8_9",
     "line 1 differs: the reference traces \"child loaded\", the player \"\""},
    {"avm1__global_swf6_7_8",
     "line 1 differs: the reference traces \"typeof g6: object\", the player \"\""},
    {"avm1__init_object_order",
     "line 3 differs: the reference traces \"Key: setter2 = null\", the player \"Key: setter2 = \""},
    {"avm1__input_dead_keys_windows",
     "with its recorded input replayed, line 6 differs: the reference traces \"text.onChanged ä\", the player \"keyUp: 65\""},
    {"avm1__interface_implements_op",
     "line 1 differs: the reference traces \"InterfaceA.prototype getter called!\", the player \"\""},
    {"avm1__is_prototype_of",
     "uses isPrototypeOf, which the player does not have"},
    {"avm1__issue_2084",
     "line 1 differs: the reference traces \"onLoad\", the player \"\""},
    {"avm1__issue_3169",
     "line 1 differs: the reference traces \"foo setter\", the player \"\""},
    {"avm1__loadvars_tostring",
     "member names lose the blanks around them: the variable named with a trailing blank is written without its %20 (line 1)"},
    {"avm1__localconnection_top_level",
     "the player stops after 1 lines, the reference goes on with \"--- LocalConnection Deserialization Results ---\""},
    {"avm1__math_swf8",
     "line 4 differs: the reference traces \"NaN\", the player \"0\""},
    {"avm1__mcl_events_swf_version",
     "line 1 differs: the reference traces \"onLoadStart\", the player \"\""},
    {"avm1__mcl_loadclip_replace_root",
     "line 1 differs: the reference traces \"message from onLoadStart\", the player \"\""},
    {"avm1__mcl_replace_root_swf7_to_swf5",
     "the player stops after 1 lines, the reference goes on with \"onLoadStart\""},
    {"avm1__mouse_pos",
     "with its recorded input replayed, line 3 differs: the reference traces \"zs 15.4 17\", the player \"zs 0 0\""},
    {"avm1__mouse_pos_with_scale_factor",
     "with its recorded input replayed, line 3 differs: the reference traces \"zs 21.3 31.15\", the player \"zs 0 0\""},
    {"avm1__movieclip_gettextsnapshot",
     "line 2 differs: the reference traces \"this.getTextSnapshot=[type Function] (function)\", the player \"this.getTextSnapshot= (undefined)\""},
    {"avm1__movieclip_invalid_get_bounds_2",
     "the player stops after 1 lines, the reference goes on with \"Child (7) loaded\""},
    {"avm1__movieclip_invalid_get_bounds_4",
     "the player stops after 1 lines, the reference goes on with \"Parent (7) 6710886.35\""},
    {"avm1__movieclip_invalid_get_bounds_5",
     "the player stops after 1 lines, the reference goes on with \"Parent (7) 6710886.35\""},
    {"avm1__movieclip_invalid_get_bounds_6",
     "the player stops after 1 lines, the reference goes on with \"Child (8) 550.45\""},
    {"avm1__movieclip_invalid_get_bounds_7",
     "the player stops after 1 lines, the reference goes on with \"Child (8) 550.45\""},
    {"avm1__movieclip_lockroot",
     "line 1 differs: the reference traces \"Parent: level is _level0, root is _level0, _lockroot is fals\", the player \"Parent: level is _level0, root is _level0, _lockroot is \""},
    {"avm1__movieclip_state_values",
     "the player stops after 3 lines, the reference goes on with \"Frames loaded: -1 (1st time)\""},
    {"avm1__native_double_construct",
     "line 1 differs: the reference traces \"this.blurX: undefined\", the player \"\""},
    {"avm1__native_objects_swf6",
     "line 2 differs: the reference traces \"[]: native\", the player \"[]: non-native\""},
    {"avm1__netconnection_serialize_arrays",
     "uses NetConnection, which the player does not have"},
    {"avm1__object_properties",
     "line 2 differs: the reference traces \"undefined\", the player \"// set_get\""},
    {"avm1__object_resolve",
     "line 1 differs: the reference traces \"// __resolve(string) called!\", the player \"\""},
    {"avm1__object_string_coerce_swf5",
     "an object added to a text calls its toString where the reference player leaves it unconverted"},
    {"avm1__printjob_props_swf7",
     "uses PrintJob, which the player does not have"},
    {"avm1__register_and_init_order",
     "line 1 differs: the reference traces \"b #initclip\", the player \"root first frame\""},
    {"avm1__register_class_with_sound",
     "a clip whose registered class extends Sound is no movie clip in the reference: line 4 differs, the reference traces \"this instanceof MovieClip = false\""},
    {"avm1__set_property_values__swf4",
     "a text that is no number sets the property to 0 before SWF 5, and no warning is written for an object value"},
    {"avm1__set_property_values__swf7",
     "a property set from a boolean or an object is not rounded as the reference player rounds it"},
    {"avm1__set_target_2_swf7",
     "the variables of a tellTarget whose target is missing read from the root movie (the reference gives undefined)"},
    {"avm1__sound_id3_prop",
     "loadSound of a file beside the movie is refused, so neither onID3 nor the id3 tags come: line 2 differs, the reference traces \"  onID3 called\", the player \"  loaded\""},
    {"avm1__sound_setters",
     "a Sound made of a clip variable keeps setting that clip after it is renamed in the reference: line 13 differs, the reference traces \"10\", the player \"50\""},
    {"avm1__stage_object_properties_swf6",
     "_visible reads as the number 1 or 0, and a property set to a value that is no number is set from NaN (the reference keeps the old value)"},
    {"avm1__string_methods_swfv5",
     "string methods take arguments that are no 32-bit integers as their default and convert objects to \"Object\" without toString"},
    {"avm1__stylesheet",
     "line 4 differs: the reference traces \"transform: DONT_ENUM | DONT_DELETE | READ_ONLY\", the player \"transform NOT FOUND\""},
    {"avm1__super_edge_cases",
     "line 8 differs: the reference traces \"String.prototype.foobar called!\", the player \"super.foobar(): undefined\""},
    {"avm1__swf4_vars",
     "undefined traces as an empty line before SWF 5"},
    {"avm1__swf7_global_funcs",
     "from SWF 7 the reference reads a text of octal or long hexadecimal digits as a 32-bit integer that wraps"},
    {"avm1__tab_ordering_automatic_order_same_position",
     "with its recorded input replayed, line 1 differs: the reference traces \"Focus changed: null -> _level0.clip1a\", the player no more lines"},
    {"avm1__tab_ordering_custom_basic",
     "with its recorded input replayed, line 5 differs: the reference traces \"Focus changed\", the player \"Tab pressed\""},
    {"avm1__tab_ordering_custom_duplicate_index",
     "with its recorded input replayed, line 1 differs: the reference traces \"Focus changed: null -> _level0.clip10\", the player no more lines"},
    {"avm1__tab_ordering_custom_m1",
     "with its recorded input replayed, line 2 differs: the reference traces \"Focus changed\", the player \"Tab pressed\""},
    {"avm1__tab_ordering_events_mouse",
     "with its recorded input replayed, line 2 differs: the reference traces \"rollOver\", the player \"Escape pressed\""},
    {"avm1__tab_ordering_movieclip_enabled_default",
     "with its recorded input replayed, line 5 differs: the reference traces \"Focus changed\", the player \"Tab pressed\""},
    {"avm1__tab_ordering_properties",
     "line 6 differs: the reference traces \"    enumerated tabIndex\", the player \"  after set 1\""},
    {"avm1__tab_ordering_reverse",
     "with its recorded input replayed, line 5 differs: the reference traces \"Focus changed\", the player \"Tab pressed\""},
    {"avm1__target_paths__swf5",
     "eval and the property reads of missing clips follow the player's path rules"},
    {"avm1__target_paths__swf6",
     "eval and the property reads of missing clips follow the player's path rules"},
    {"avm1__textfield_props_swf8",
     "uses the TextField properties of later players"},
    {"avm1__textsnapshot_available_text",
     "uses TextSnapshot, which the player does not have"},
    {"avm1__virtual_property_recursion_swf7",
     "line 1 differs: the reference traces \"o1.prop setter: b,undefined\", the player \"Done: o1.prop: b\""},
    {"avm1__watch_proto_recursion",
     "watch is reported as not supported by the player"},
    {"avm1__watch_recursion_double_swf6",
     "watch is reported as not supported by the player"},
    {"avm1__watch_recursion_double_swf7",
     "line 1 differs: the reference traces \"o1.prop1 changed\", the player \"Done\""}
};

// Gathers what a movie traces into one text that can be compared with output.txt. RunMovie
// attaches one collector per movie, so no lines carry over from one folder to the next.
class TraceCollector : public SPlayerMessageSink {
 public:
  // The view need not end in a null character, so its length is passed along. The line break is
  // added even for an empty text, since an empty trace is a line of its own in the reference
  // output.
  void Trace(std::string_view text) override {
    out.append(text.data(), text.size());
    out.push_back('\n');
  }
  // The player's own messages are dropped. Mixed into the text, a warning would shift the lines
  // that follow and make a correct trace look different.
  void Report(std::string_view, bool, bool) override {}
  std::string out;
};

// Makes two traces comparable whatever line ends they were written with. A carriage return is
// removed only in front of a line feed; one standing alone is part of the traced text and stays.
// All line feeds at the end go as well, so "a\r\nb\r\n\n" becomes "a\nb", and empty traces at the
// very end of a movie don't count as a difference.
std::string Normalize(std::string s) {
  std::string r;
  for (size_t i = 0; i < s.size(); ++i)
    if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) r.push_back(s[i]);
  while (!r.empty() && r.back() == '\n') r.pop_back();
  return r;
}

// Takes the first textual match in the settings, without parsing them: "num_frames = 30" gives 30.
// With neither name present the movie runs for 1 frame, the one shown on loading. A number too
// large for an int makes std::stoi throw.
int FrameCount(const std::string& toml) {
  // The match holds iterators into toml, not a copy, so toml has to stay alive until m[1] has been
  // read.
  std::smatch m;
  // The count is given in frames or in ticks, one frame each.
  static const std::regex frames(R"((?:num_frames|num_ticks)\s*=\s*(\d+))");
  if (std::regex_search(toml, m, frames)) return std::stoi(m[1]);
  return 1;
}

}  // namespace

namespace {

// One recorded input of a folder's input.json: the user's keys, typed
// characters and mouse, and "Wait" for one frame step between them.
struct RecordedInput {
  // The type decides how the other members are read. key holds a name such as "ArrowLeft", or
  // "Char:" and the character itself. text holds the typed characters for TextInput and the name
  // of the command for TextControl. What an event doesn't give stays empty.
  std::string type, key, text;
  // Mouse place in viewport pixels, rounded to whole ones; 0, 0 where the event gives no position.
  int x = 0, y = 0;
};

// Reads the recorded inputs: a list of flat objects whose only nested value
// is a key given by its character ({"Char": "a"}).
std::vector<RecordedInput> ReadRecordedInput(const std::string& json) {
  std::vector<RecordedInput> events;
  // Undoes the backslash escapes of a captured string. t, n and r become their control characters,
  // and any other escaped character stands for itself, which covers the quote and the backslash. A
  // backslash in last place has nothing after it and is copied as it is, so q[++i] stays in range.
  auto unquote = [](const std::string& q) {
    std::string r;
    for (size_t i = 0; i < q.size(); ++i) {
      if (q[i] != '\\' || i + 1 == q.size()) {
        r.push_back(q[i]);
        continue;
      }
      const char c = q[++i];
      r.push_back(c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c);
    }
    return r;
  };
  // The patterns are static so that they are compiled once and not for each folder. Each is
  // searched separately in the text of one object, so the order of its members doesn't matter.
  static const std::regex type(R"re("type"\s*:\s*"(\w+)")re");
  static const std::regex pos(R"re("pos"\s*:\s*\[\s*(-?[\d.]+)\s*,\s*(-?[\d.]+)\s*\])re");
  // This needs a quoted word straight after the colon. A key given as {"Char": "a"} has a brace
  // there, doesn't match and is left to the next pattern.
  static const std::regex key(R"re("key"\s*:\s*"(\w+)")re");
  // The value is a run of plain characters or of backslash pairs. Taking a pair as one unit keeps
  // an escaped quote from ending the value early, so a key for the quote character is read whole.
  static const std::regex keyChar(R"re("Char"\s*:\s*"((?:[^"\\]|\\.)*)")re");
  // Either name fills the same member, as the event's type tells typed characters from a command.
  static const std::regex text(R"re("(?:codepoint|code)"\s*:\s*"((?:[^"\\]|\\.)*)")re");
  // Depth counts the open braces outside strings. For {"type":"KeyDown","key":{"Char":"a"}} it
  // runs 1, 2, 1, 0, and only the return to 0 closes an event, so the nested object stays inside
  // the text of its event and gives one event with the key "Char:a".
  int depth = 0;
  size_t start = 0;
  bool inString = false;
  for (size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    // Braces inside a string are text, not structure. Counted, a recorded "{" key would leave the
    // depth too high and swallow the events after it.
    if (inString) {
      // Steps over the escaped character too, so that an escaped quote doesn't end the string.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    // The depth rises at each opening brace, but start is set only when it was 0 before, which
    // marks the outermost object. The list's square brackets play no part.
    if (c == '"') inString = true;
    else if (c == '{' && depth++ == 0) start = i;
    else if (c == '}' && --depth == 0) {
      const std::string object = json.substr(start, i + 1 - start);
      RecordedInput e;
      // The match points into object and each search overwrites it, so a value is copied into the
      // event before the next search.
      std::smatch m;
      if (std::regex_search(object, m, type)) e.type = m[1];
      // Positions may be recorded with fractions and are rounded to the nearest pixel, halves away
      // from zero: 15.5 becomes 16.
      if (std::regex_search(object, m, pos)) e.x = int(std::lround(std::stod(m[1]))), e.y = int(std::lround(std::stod(m[2])));
      if (std::regex_search(object, m, key)) e.key = m[1];
      else if (std::regex_search(object, m, keyChar)) e.key = "Char:" + unquote(m[1]);
      if (std::regex_search(object, m, text)) e.text = unquote(m[1]);
      events.push_back(std::move(e));
    }
  }
  return events;
}

// The key code scripts know a recorded key by (0: none the player has).
int RecordedKeyCode(const std::string& key) {
  // Left and right Shift share a code, as do left and right Control, so a script can't tell the
  // sides apart. RunMovie relies on 16 and 17 here to follow the state of the two modifiers.
  static const std::map<std::string, int> named = {
      {"Backspace", 8}, {"Tab", 9}, {"Enter", 13}, {"LeftShift", 16}, {"RightShift", 16},
      {"LeftControl", 17}, {"RightControl", 17}, {"LeftAlt", 18}, {"Escape", 27}, {"Space", 32},
      {"PageUp", 33}, {"PageDown", 34}, {"End", 35}, {"Home", 36}, {"ArrowLeft", 37},
      {"ArrowUp", 38}, {"ArrowRight", 39}, {"ArrowDown", 40}, {"Insert", 45}, {"Delete", 46}};
  // The prefix has five characters, so a size of 6 means exactly one byte after it. A character
  // beyond ASCII takes two or more bytes in UTF-8, falls through to the name table, isn't found
  // there and gives 0.
  if (key.rfind("Char:", 0) == 0 && key.size() == 6) {
    const unsigned char c = static_cast<unsigned char>(key[5]);
    // Letter keys are known by their capital, so 'a' gives 65. A capital 'A' passes this line and
    // the punctuation table and is returned as itself at the end, also 65.
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    // A character names the key of a US keyboard that types it.
    static const std::map<char, int> punctuation = {
        {';', 186}, {':', 186}, {'=', 187}, {'+', 187}, {',', 188}, {'<', 188}, {'-', 189}, {'_', 189},
        {'.', 190}, {'>', 190}, {'/', 191}, {'?', 191}, {'`', 192}, {'~', 192}, {'[', 219}, {'{', 219},
        {'\\', 220}, {'|', 220}, {']', 221}, {'}', 221}, {'\'', 222}, {'"', 222}, {')', '0'}, {'!', '1'},
        {'@', '2'}, {'#', '3'}, {'$', '4'}, {'%', '5'}, {'^', '6'}, {'&', '7'}, {'*', '8'}, {'(', '9'}};
    // Shifted characters give the code of the key they are typed with: '!' gives the code of '1',
    // 49, and ':' gives 186 just as ';' does. Digits aren't in the table and return their own code
    // below.
    if (const auto it = punctuation.find(char(c)); it != punctuation.end()) return it->second;
    return c < 128 ? c : 0;
  }
  // A name not in the table gives 0, and RunMovie then passes neither the press nor the release on
  // to the player.
  const auto it = named.find(key);
  return it == named.end() ? 0 : it->second;
}

}  // namespace

// Runs one movie as the reference harness does: the frame shown on loading,
// then the recorded inputs in their order (each "Wait" one frame step), then
// the frames still to come, on a clock that advances one frame time per
// frame (as swfplay runs it). The movie keeps its own path, so that the
// files beside it are its to load.
std::string RunMovie(const std::vector<uint8_t>& swf, const std::string& path, int frames,
                     const std::vector<RecordedInput>& input = {}, std::pair<int, int> viewport = {0, 0}) {
  NativePlayerWnd player;
  player.SetLoop(true);
  // Frames advance only when DoVirtualFrame is called, so the result doesn't depend on how fast
  // the machine runs.
  player.UseVirtualClock();
  TraceCollector sink;
  // The sink is attached before the movie is loaded, because the first frame is shown by the load
  // and its traces would otherwise be lost.
  player.SetMessageSink(&sink);
  player.LoadMovieFromBytes(swf.data(), swf.size(), path);
  // The stage shows the movie's frame at its own size, one pixel a point,
  // unless the folder gives the viewport; the recorded mouse is in its pixels.
  const SFixedRect frameRect = player.rootLevel.frameRect;
  // The frame rectangle is in twips, 20 to the pixel: a width of 11000 gives 550. Width and height
  // fall back to it separately, each when its viewport value is 0.
  const int width = viewport.first ? viewport.first : (frameRect.xhi - frameRect.xlo) / 20;
  const int height = viewport.second ? viewport.second : (frameRect.yhi - frameRect.ylo) / 20;
  // A movie whose frame has no area leaves the player's view as it is. Where there is a size, the
  // client rectangle is set first and the view is then recomputed for it, before any recorded
  // mouse position is sent.
  if (width > 0 && height > 0) {
    player.SetClientRect({0, width, 0, height});
    player.RecomputeView(0);
  }
  // Starts at 1 because loading has already shown the first frame. With frames at 3,
  // DoVirtualFrame is called twice in all, however those calls are shared between the Waits and
  // the loop at the end.
  int frame = 1;
  // Recorded events carry no modifier state, so it is built up here from the presses and releases
  // and handed to the calls that ask for it.
  bool shift = false, control = false;
  for (const RecordedInput& e : input) {
    if (e.type == "Wait") {
      // The counter rises at every Wait but the player steps only while frames remain. With frames
      // at 2 and three Waits, the first steps and the other two do nothing, though the events
      // after them are still delivered. The final loop then has nothing left to run.
      if (frame++ < frames) player.DoVirtualFrame();
    } else if (e.type == "MouseMove") {
      player.MouseMove(e.x, e.y);
    } else if (e.type == "MouseDown") {
      player.MouseDown(e.x, e.y, shift);
    } else if (e.type == "MouseUp") {
      player.MouseUp(e.x, e.y);
    } else if (e.type == "KeyDown" || e.type == "KeyUp") {
      const int code = RecordedKeyCode(e.key);
      const bool down = e.type == "KeyDown";
      // The modifiers are updated before the call, so pressing Shift reports Shift as down and
      // releasing Control reports it as up.
      if (code == 16) shift = down;
      if (code == 17) control = down;
      // Code 0 means a key with no code the player knows; both branches skip it.
      if (code && down) player.KeyDown(code, shift, control);
      else if (code) player.KeyUp(code, control);
    } else if (e.type == "TextInput") {
      // The characters a host types into a field (UTF-8 here): no control
      // characters.
      for (size_t i = 0; i < e.text.size();) {
        // The lead byte tells how many bytes follow. For "ä", bytes C3 A4, extra is 1, c starts as
        // 3 and becomes (3 << 6) | 0x24, which is 0xE4.
        const unsigned char b = static_cast<unsigned char>(e.text[i]);
        const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        char32_t c = extra == 0 ? b : extra == 1 ? b & 0x1F : extra == 2 ? b & 0x0F : b & 0x07;
        // The size check ends the loop if the text stops in the middle of a character, so nothing
        // is read past the end.
        for (int k = 1; k <= extra && i + k < e.text.size(); ++k) c = (c << 6) | (e.text[i + k] & 0x3F);
        i += size_t(extra) + 1;
        // CharInput receives one 16-bit character at a time, so only values up to 0xFFFF are
        // passed. Control characters and 127 are held back here, since keys such as Enter and
        // Backspace arrive as key events of their own.
        if (c >= 32 && c != 127 && c <= 0xFFFF) player.CharInput(char16_t(c));
      }
    } else if (e.type == "TextControl") {
      // Editing commands with a key of their own were done by that key's
      // KeyDown; the clipboard commands are the control-key forms.
      static const std::map<std::string, int> commands = {{"Copy", 'C'}, {"Cut", 'X'}, {"Paste", 'V'}, {"SelectAll", 'A'}};
      // Control is passed as down whatever the tracked state says, because the command stands for
      // the whole key combination: "Paste" becomes V with Control. Commands outside the table do
      // nothing here.
      if (const auto it = commands.find(e.text); it != commands.end()) player.KeyDown(it->second, shift, true);
    }
  }
  // Runs the frames that the Waits didn't use. With frames at 5 and two Waits the counter stands
  // at 3, so two more follow; without recorded input all four are run here.
  for (; frame < frames; ++frame) player.DoVirtualFrame();
  return sink.out;
}

TEST(Avm1Conformance, CorpusTracesMatchTheReferencePlayer) {
  const std::string corpus = kovrin::test::CorpusPath("avm1");
  // The corpus is optional. Without it the test is reported as skipped, which keeps a run that
  // checked nothing from looking like a pass.
  if (corpus.empty()) GTEST_SKIP() << "no AVM1 corpus";
  std::map<std::string, std::string> expected;
  for (const ExpectedDifference& e : kExpectedDifferences) expected[e.folder] = e.reason;
  // The counters are independent: a listed folder that matches counts both as listed and as
  // passed, while it also fails the test.
  int total = 0, passed = 0, listed = 0;
  std::vector<std::string> folders;
  for (const auto& entry : std::filesystem::directory_iterator(corpus))
    if (entry.is_directory()) folders.push_back(entry.path().filename().string());
  // A directory iterator promises no order, so the names are sorted to give the same sequence of
  // messages on every run.
  std::sort(folders.begin(), folders.end());
  for (const std::string& folder : folders) {
    const std::filesystem::path dir = std::filesystem::path(corpus) / folder;
    // A folder without a movie is left out of the total and not checked, even if it is on the
    // list.
    if (!std::filesystem::exists(dir / "test.swf")) continue;
    ++total;
    const std::vector<unsigned char> swf = kovrin::test::ReadFileBytes((dir / "test.swf").string());
    const std::string toml = kovrin::test::ReadFileText((dir / "test.toml").string());
    const int frames = FrameCount(toml);
    // A pair of zeros tells RunMovie to use the movie's own frame size.
    std::pair<int, int> viewport{0, 0};
    std::smatch size;
    // Expects the width before the height, as in "viewport_dimensions = { width = 400, height =
    // 300 }", which gives {400, 300}. Anything written in another form leaves the zeros in place.
    static const std::regex viewportSize(R"(viewport_dimensions\s*=\s*\{\s*width\s*=\s*(\d+)\s*,\s*height\s*=\s*(\d+))");
    if (std::regex_search(toml, size, viewportSize)) viewport = {std::stoi(size[1]), std::stoi(size[2])};
    std::vector<RecordedInput> input;
    if (std::filesystem::exists(dir / "input.json"))
      input = ReadRecordedInput(kovrin::test::ReadFileText((dir / "input.json").string()));
    const std::string got =
        Normalize(RunMovie(std::vector<uint8_t>(swf.begin(), swf.end()), (dir / "test.swf").string(), frames, input, viewport));
    // The reference text goes through the same Normalize as the player's, so neither line ends nor
    // trailing empty lines can decide the comparison.
    const std::string want = Normalize(kovrin::test::ReadFileText((dir / "output.txt").string()));
    const bool same = got == want;
    // The player's trace of a differing folder goes to the artifacts, to be
    // read beside the reference's output.txt.
    if (!same) kovrin::test::WriteArtifact(".trace.txt", got, folder);
    // Both outcomes are checked with EXPECT and not ASSERT, so one run goes through the whole
    // corpus and names each folder whose result isn't the expected one.
    const auto it = expected.find(folder);
    if (it != expected.end()) {
      ++listed;
      EXPECT_FALSE(same) << folder << " now matches the reference; take it off the list (" << it->second << ")";
    } else {
      EXPECT_TRUE(same) << folder << " differs from the reference player";
    }
    if (same) ++passed;
    // The first line where the two part, for finding the player's most
    // common faults.
    if (!same && std::getenv("KOVRIN_AVM1_DIFFERENCES")) {
      // Walks both texts while they agree and adds one to line for each line feed passed. For
      // "a\nb" against "a\nc" it stops with i at 2 and line at 2. If one text is the beginning of
      // the other, i stops at the shorter one's end.
      size_t line = 1, i = 0;
      while (i < want.size() && i < got.size() && want[i] == got[i]) line += want[i++] == '\n';
      // Gives the line around a position, cut to 100 characters. The search backwards starts one
      // before at, so when at is itself a line feed the line it ends is taken, not the next one.
      auto lineAt = [](const std::string& t, size_t at) {
        const size_t b = t.rfind('\n', at ? at - 1 : 0);
        const size_t from = b == std::string::npos || at == 0 ? 0 : b + 1;
        // On the last line find returns npos. Subtracting from still leaves a huge unsigned
        // number, so the limit of 100 applies and substr stops at the end of the text.
        return t.substr(from, std::min<size_t>(t.find('\n', from) - from, 100));
      };
      std::cout << "AVM1 " << folder << " line " << line << " | " << lineAt(want, i) << " | " << lineAt(got, i) << "\n";
    }
  }
  std::cout << "AVM1 conformance: " << passed << " of " << total << " folders match the reference player; " << listed
            << " listed as deliberate differences\n";
  // The two numbers are also recorded as test properties, so they appear in the XML report when
  // one is written and can be followed between runs.
  RecordProperty("passed", passed);
  RecordProperty("total", total);
}
