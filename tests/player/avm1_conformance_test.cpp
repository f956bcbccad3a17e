// Conformance over the AVM1 corpus: every folder's test.swf runs through the
// player for the frames its test.toml gives, and its trace lines are
// compared with the reference player's output.txt. Where the player differs
// from the reference on purpose, the folder is listed with the reason; a
// listed folder that starts to match fails the test so that the list stays
// true.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "player/player.h"
#include "player/script_engine.h"
#include "support/artifacts.h"

namespace {

struct ExpectedDifference {
  const char* folder;
  const char* reason;
};

const ExpectedDifference kExpectedDifferences[] = {
    {"avm1__add_swf4",
     "Add takes both values as numbers and an object is no number (0 before SWF 5); no method of an object is called for a conversion"},
    {"avm1__amf0_serde_suite",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__amf_array_serialization",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__amf_serialize_typed_objects",
     "uses Throw, DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__amf_strict_array_serialization",
     "uses Throw, DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__arguments",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__array_constructor",
     "an object element writes as its text form \"Object\", one negative count makes no elements, and Array.call finds no method (the call gives 0)"},
    {"avm1__array_length",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__array_properties",
     "the elements that setting a higher index adds are empty texts, and hasOwnProperty is no method of the player (the call gives 0)"},
    {"avm1__array_prototyping",
     "addProperty is not supported by the player, and a plain object writes as \"Object\" whatever its prototype"},
    {"avm1__array_shift",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__array_splice",
     "splice with fewer than two arguments is refused with a run-time error and gives undefined"},
    {"avm1__array_unshift",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__as1_constructor_v7",
     "a function's prototype gets no constructor member, and hasOwnProperty is no method of the player"},
    {"avm1__as2_super_and_this_v6",
     "its classes are registered by DoInitAction, which is no tag of the dispatcher"},
    {"avm1__as2_super_via_manual_prototype",
     "uses Extends, which the interpreter skips (SWF 7 additions)"},
    {"avm1__as_broadcaster_undef",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__asnew",
     "uses NewMethod, DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__assetnativeaccessor_ids",
     "uses Throw, NewMethod, Try, which the interpreter skips (SWF 7 additions)"},
    {"avm1__attach_movie_stop",
     "attachMovie is no method of the player and DoInitAction is no tag it reads"},
    {"avm1__bitmap_data_draw_cliprect",
     "uses NewMethod, DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__bitmap_data_hittest",
     "uses CastOp, NewMethod, DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__bitmap_data_max_size_swf9",
     "uses NewMethod, which the interpreter skips (SWF 7 additions)"},
    {"avm1__bitmap_data_thorough__colorTransform",
     "uses NewMethod, DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__bitmap_data_thorough__copyPixels",
     "uses NewMethod, DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__bitmap_data_thorough__getColorBoundsRect",
     "uses NewMethod, DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__bitmap_data_thorough__getPixel32",
     "uses NewMethod, DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__bitmap_data_thorough__hitTest",
     "uses NewMethod, DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__bitmap_data_thorough__paletteMap",
     "uses NewMethod, DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__bitmap_data_thorough__pixelDissolve",
     "uses NewMethod, DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__bitmap_data_thorough__scroll",
     "uses NewMethod, DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__bitmap_data_thorough__setPixel32",
     "uses NewMethod, DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__bitmap_data_thorough__threshold",
     "uses NewMethod, DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__bitmap_filters",
     "uses NewMethod, DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__bitmapdata_hittest_threshold",
     "uses NewMethod, which the interpreter skips (SWF 7 additions)"},
    {"avm1__boxed_primitives",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__button_key_events",
     "drives keyboard or mouse events (input.json) that no host passes to the player"},
    {"avm1__button_key_events_special",
     "drives keyboard or mouse events (input.json) that no host passes to the player"},
    {"avm1__button_keypress_vs_tab",
     "drives keyboard or mouse events (input.json) that no host passes to the player"},
    {"avm1__button_keypress_vs_textinput",
     "drives keyboard or mouse events (input.json) that no host passes to the player"},
    {"avm1__capabilities_resolution",
     "uses System.capabilities, which the player does not have"},
    {"avm1__clone_sprite_edittext_dynamic",
     "uses NewMethod, DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__coerce_to_object_monkeypatch",
     "uses NewMethod, Extends, DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__date",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__drag_over_from_outside",
     "drives keyboard or mouse events (input.json) that no host passes to the player"},
    {"avm1__edittext_align_trailing_spaces_swf7",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__edittext_default_format_font_style",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__edittext_drag_select",
     "drives keyboard or mouse events (input.json) that no host passes to the player"},
    {"avm1__edittext_focus_selection",
     "uses Selection and text-field focus, which the player does not have"},
    {"avm1__edittext_html_align_swf7",
     "uses the TextField methods and HTML text of later players"},
    {"avm1__edittext_html_align_swf8",
     "uses the TextField methods and HTML text of later players"},
    {"avm1__edittext_html_color",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__edittext_html_condensewhite_swf8",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__edittext_ime_focus_lost",
     "drives keyboard or mouse events (input.json) that no host passes to the player"},
    {"avm1__edittext_input",
     "drives keyboard or mouse events (input.json) that no host passes to the player"},
    {"avm1__edittext_password_copy",
     "drives keyboard or mouse events (input.json) that no host passes to the player"},
    {"avm1__edittext_restrict",
     "drives keyboard or mouse events (input.json) that no host passes to the player"},
    {"avm1__edittext_tab_focus",
     "drives keyboard or mouse events (input.json) that no host passes to the player"},
    {"avm1__edittext_tag_indent",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__enumerate",
     "the hand-edited Enumerate reads an object's name as \"Object\", not \"[object Object]\", and an Enumerate of a value that is no name leaves other values than the reference's"},
    {"avm1__equals2_swf6",
     "NaN and Infinity are no global names of the player, and an object compares by its text form"},
    {"avm1__equals_swf5",
     "an object compares by its text form; no method of an object is called for a conversion"},
    {"avm1__extends_chain",
     "uses ImplementsOp, Extends, DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__extends_native_type",
     "uses Extends, DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__external_interface_escapexml",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__external_interface_toas_basic",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__external_interface_toxml_array",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__external_interface_toxml_basic",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__external_interface_unescapexml",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__file_reference_browse_cancel",
     "uses NewMethod, DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__file_reference_list_asbroadcaster",
     "uses NewMethod, DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__file_reference_list_browse_invalid_filters",
     "uses Throw, NewMethod, Try, which the interpreter skips (SWF 7 additions)"},
    {"avm1__focus_mouse",
     "drives keyboard or mouse events (input.json) that no host passes to the player"},
    {"avm1__focus_mouse_focusable",
     "drives keyboard or mouse events (input.json) that no host passes to the player"},
    {"avm1__focus_remove",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__focus_root_movie",
     "drives keyboard or mouse events (input.json) that no host passes to the player"},
    {"avm1__focus_visibility_change",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__focusrect_swf6",
     "drives keyboard or mouse events (input.json) that no host passes to the player"},
    {"avm1__frame_size_translated_positive",
     "drives keyboard or mouse events (input.json) that no host passes to the player"},
    {"avm1__getproperty_swf4",
     "typeof before SWF 5 is always \"number\""},
    {"avm1__getproperty_swf5",
     "GetProperty of an index outside 0 to 21 gives the number 0"},
    {"avm1__global_instance_decls",
     "uses NewMethod, DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__global_proto_decls_delete",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__global_swf5_6_7_8_9",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__global_swf6_7_8",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__hittest_winding_rule",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__init_object_order",
     "uses Extends, which the interpreter skips (SWF 7 additions)"},
    {"avm1__input_dead_keys_windows",
     "drives keyboard or mouse events (input.json) that no host passes to the player"},
    {"avm1__interface_implements_op",
     "uses ImplementsOp, NewMethod, Extends, DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__is_prototype_of",
     "uses isPrototypeOf, which the player does not have"},
    {"avm1__issue_2084",
     "uses Extends, DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__issue_3169",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__issue_9327",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__issue_9885",
     "traces from a clip event, and the clip actions of a placement are not read"},
    {"avm1__lessthan2_swf5",
     "a comparison with NaN pushes false"},
    {"avm1__lessthan_swf5",
     "an object is no number in a comparison; no method of an object is called for a conversion"},
    {"avm1__loadvars_tostring",
     "uses Throw, DefineFunction2, Try, which the interpreter skips (SWF 7 additions)"},
    {"avm1__localconnection_top_level",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__math_swf8",
     "uses Throw, DefineFunction2, Try, which the interpreter skips (SWF 7 additions)"},
    {"avm1__mcl_events_swf_version",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__mcl_loadclip_replace_root",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__mcl_replace_root_swf7_to_swf5",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__mouse_pos",
     "drives keyboard or mouse events (input.json) that no host passes to the player"},
    {"avm1__mouse_pos_with_scale_factor",
     "drives keyboard or mouse events (input.json) that no host passes to the player"},
    {"avm1__movieclip_create_text_field",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__movieclip_gettextsnapshot",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__movieclip_invalid_get_bounds_2",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__movieclip_invalid_get_bounds_4",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__movieclip_invalid_get_bounds_5",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__movieclip_invalid_get_bounds_6",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__movieclip_invalid_get_bounds_7",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__movieclip_lockroot",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__movieclip_state_values",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__native_double_construct",
     "uses Extends, DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__native_objects_swf6",
     "uses NewMethod, DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__netconnection_serialize_arrays",
     "uses NetConnection, which the player does not have"},
    {"avm1__object_properties",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__object_resolve",
     "uses NewMethod, DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__object_string_coerce_swf5",
     "an object converts to text as its text form \"Object\" without calling toString"},
    {"avm1__printjob_props_swf7",
     "uses PrintJob, which the player does not have"},
    {"avm1__property_invalid_base_clip",
     "a property set on a value that names no clip goes to the current clip as a variable"},
    {"avm1__register_and_init_order",
     "uses Extends, DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__register_class_with_sound",
     "uses Extends, DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__selection_asbroadcaster",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__set_property_values__swf4",
     "a text that is no number sets the property to 0 before SWF 5, and no warning is written for an object value"},
    {"avm1__set_property_values__swf7",
     "a property value that is an object is no number (NaN); valueOf is not called"},
    {"avm1__set_target_2_swf6",
     "tellTarget of an object takes its text as \"Object\" without calling toString"},
    {"avm1__set_target_2_swf7",
     "tellTarget of an object takes its text as \"Object\" without calling toString"},
    {"avm1__sound_getters",
     "the Sound class is not among the player's native classes"},
    {"avm1__sound_gettransform_props",
     "the Sound class is not among the player's native classes"},
    {"avm1__sound_id3_prop",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__sound_owner_reference",
     "the Sound class is not among the player's native classes"},
    {"avm1__sound_setters",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__stage_object_properties_swf6",
     "_visible reads as the number 1 or 0, and a property set to a value that is no number is set from NaN (the reference keeps the old value)"},
    {"avm1__string_methods_swfv5",
     "string methods take arguments that are no 32-bit integers as their default and convert objects to \"Object\" without toString, and String.fromCharCode is no method of the player (its class name is undefined)"},
    {"avm1__string_relational_compare",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__stylesheet",
     "uses NewMethod, Extends, DefineFunction2, Try, which the interpreter skips (SWF 7 additions)"},
    {"avm1__super_edge_cases",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__swf4_vars",
     "undefined traces as an empty line before SWF 5"},
    {"avm1__swf5_global_funcs",
     "isNaN, isFinite, Boolean, Number and String are no global functions of the player"},
    {"avm1__swf6_string_as_bool",
     "a text that is no number is NaN from SWF 5 on, and If branches on NaN"},
    {"avm1__swf7_global_funcs",
     "isNaN, isFinite, Boolean, Number and String are no global functions of the player"},
    {"avm1__tab_ordering_automatic_order_same_position",
     "drives keyboard or mouse events (input.json) that no host passes to the player"},
    {"avm1__tab_ordering_custom_basic",
     "drives keyboard or mouse events (input.json) that no host passes to the player"},
    {"avm1__tab_ordering_custom_duplicate_index",
     "drives keyboard or mouse events (input.json) that no host passes to the player"},
    {"avm1__tab_ordering_custom_m1",
     "drives keyboard or mouse events (input.json) that no host passes to the player"},
    {"avm1__tab_ordering_events_mouse",
     "drives keyboard or mouse events (input.json) that no host passes to the player"},
    {"avm1__tab_ordering_movieclip_enabled_default",
     "drives keyboard or mouse events (input.json) that no host passes to the player"},
    {"avm1__tab_ordering_properties",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__tab_ordering_reverse",
     "drives keyboard or mouse events (input.json) that no host passes to the player"},
    {"avm1__target_clip_swf5",
     "extends MovieClip.prototype, which the player does not have"},
    {"avm1__target_paths__swf5",
     "eval and the property reads of missing clips follow the player's path rules"},
    {"avm1__target_paths__swf6",
     "eval and the property reads of missing clips follow the player's path rules"},
    {"avm1__tell_target",
     "tellTarget of an object takes its text as \"Object\" without calling toString"},
    {"avm1__text_format_display",
     "uses TextFormat, which the player does not have"},
    {"avm1__text_format_font_max_length",
     "uses TextFormat, which the player does not have"},
    {"avm1__textfield_props_swf8",
     "uses the TextField properties of later players"},
    {"avm1__textsnapshot_available_text",
     "uses TextSnapshot, which the player does not have"},
    {"avm1__typeof_globals",
     "GetVariable pushes the class names with kind undefined, so their typeof is \"undefined\""},
    {"avm1__virtual_property_recursion_swf7",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__watch_proto_recursion",
     "watch is reported as not supported by the player"},
    {"avm1__watch_recursion_double_swf6",
     "watch is reported as not supported by the player"},
    {"avm1__watch_recursion_double_swf7",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__xml_child_nodes_edge_cases",
     "uses XML, which the player does not have"},
    {"avm1__xml_reparenting",
     "uses DefineFunction2, which the interpreter skips (SWF 7 additions)"},
    {"avm1__xmlnode_proto",
     "uses Extends, DefineFunction2, which the interpreter skips (SWF 7 additions)"}
};

class TraceCollector : public SPlayerMessageSink {
 public:
  void Trace(std::string_view text) override {
    out.append(text.data(), text.size());
    out.push_back('\n');
  }
  void Report(std::string_view, bool, bool) override {}
  std::string out;
};

std::string Normalize(std::string s) {
  std::string r;
  for (size_t i = 0; i < s.size(); ++i)
    if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) r.push_back(s[i]);
  while (!r.empty() && r.back() == '\n') r.pop_back();
  return r;
}

int FrameCount(const std::string& toml) {
  std::smatch m;
  static const std::regex frames(R"(num_frames\s*=\s*(\d+))");
  if (std::regex_search(toml, m, frames)) return std::stoi(m[1]);
  return 1;
}

}  // namespace

// Runs one movie as the reference harness does: the frame shown on loading,
// then the further frames, on a clock that advances one frame time per
// frame (as swfplay runs it). The movie keeps its own path, so that the
// files beside it are its to load.
std::string RunMovie(const std::vector<uint8_t>& swf, const std::string& path, int frames) {
  NativePlayerWnd player;
  player.SetLoop(true);
  player.UseVirtualClock();
  TraceCollector sink;
  player.SetMessageSink(&sink);
  player.LoadMovieFromBytes(swf.data(), swf.size(), path);
  for (int i = 1; i < frames; ++i) player.DoVirtualFrame();
  return sink.out;
}

TEST(Avm1Conformance, CorpusTracesMatchTheReferencePlayer) {
  const std::string corpus = kovrin::test::CorpusPath("avm1");
  if (corpus.empty()) GTEST_SKIP() << "no AVM1 corpus";
  std::map<std::string, std::string> expected;
  for (const ExpectedDifference& e : kExpectedDifferences) expected[e.folder] = e.reason;
  int total = 0, passed = 0, listed = 0;
  std::vector<std::string> folders;
  for (const auto& entry : std::filesystem::directory_iterator(corpus))
    if (entry.is_directory()) folders.push_back(entry.path().filename().string());
  std::sort(folders.begin(), folders.end());
  for (const std::string& folder : folders) {
    const std::filesystem::path dir = std::filesystem::path(corpus) / folder;
    if (!std::filesystem::exists(dir / "test.swf")) continue;
    ++total;
    const std::vector<unsigned char> swf = kovrin::test::ReadFileBytes((dir / "test.swf").string());
    const int frames = FrameCount(kovrin::test::ReadFileText((dir / "test.toml").string()));
    const std::string got = Normalize(RunMovie(std::vector<uint8_t>(swf.begin(), swf.end()), (dir / "test.swf").string(), frames));
    const std::string want = Normalize(kovrin::test::ReadFileText((dir / "output.txt").string()));
    const bool same = got == want;
    const auto it = expected.find(folder);
    if (it != expected.end()) {
      ++listed;
      EXPECT_FALSE(same) << folder << " now matches the reference; take it off the list (" << it->second << ")";
    } else {
      EXPECT_TRUE(same) << folder << " differs from the reference player";
    }
    if (same) ++passed;
  }
  std::cout << "AVM1 conformance: " << passed << " of " << total << " folders match the reference player; " << listed
            << " listed as deliberate differences\n";
  RecordProperty("passed", passed);
  RecordProperty("total", total);
}
