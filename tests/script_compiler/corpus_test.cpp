// The ActionScript sources of the AVM1 corpus (written for another tool):
// each compiles for its test's SWF version into a one-frame movie that the
// strict SWF checker reads (branches, function bodies, pool indexes). The
// scripts the compiler refuses are listed with the reason; a listed script
// that starts to compile fails the test, so that the list stays true. Each
// compiled movie runs in the built-in player: its trace equals the reference
// player's output, or the source is listed with the reason it does not yet.
// Where the reason lies in the player, the compiled movie must trace as the
// other tool's movie of the same source does in the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "compiler_helpers.h"
#include "platform/cstring.h"
#include "script/compiler/compile_script.h"
#include "script/frontend/script_source.h"
#include "support/artifacts.h"

namespace {

// A row of kNotCompiled: the name of the folder in the corpus and why its source is refused. The
// reason appears only in a failure message, so rewording it changes no result.
struct Listed {
  const char* folder;
  const char* reason;
};

// Sources the compiler refuses, with the reason.
const std::vector<Listed> kNotCompiled = {
    {"avm1__add_swf4", "inline @PCode (the front end refuses it)"},
    {"avm1__array_splice", "splice() without arguments: the count diagnostic of the Array methods"},
    {"avm1__movieclip_state_values", "unloadMovie(mc): the global unloadMovie takes no argument (unloadMovieTarget does)"},
    {"avm1__string_methods_swfv5", "String.fromCharCode() without arguments: the count diagnostic"},
    {"avm1__set_property_values__swf4", "new Object() and function values below SWF 5, which the language refuses"},
    {"avm1__swf4_vars", "assigns _global, a constant name that is not writable"},
    {"avm1__watch_proto_recursion", "a statement that only reads a value, which the language refuses"},
};

// Sources whose movie traces in the built-in player as in the reference
// player; they must keep matching.
const std::vector<std::string> kTracesMatch = {
    "avm1__array_concat",
    "avm1__shared_object_serialize_typed_objects",
    "avm1__sound_start_load",
};

// Why a compiled source does not trace as in the reference player yet.
const char* const kAsTheirMovie =
    "the player runs it as it runs the other tool's movie; the player's difference from the reference player is "
    "listed in the player's conformance test";
// Reasons that several rows of kTraceDiffers can share are constants. The text is shown when a
// listed source starts to match; what gets checked depends on the row being there and on its
// asTheirMovie flag.
const char* const kMain =
    "a class whose static main the other tool calls at start-up; no part of the compiler writes that call, so the "
    "one-frame movie only defines the class";
// Rows with this reason carry either flag. RunMovie loads a movie and returns, so the other tool's
// movie gets no input here either, and the two traces can still agree: avm1__button_key_events is
// held to that, avm1__button_keypress_vs_tab is not.
const char* const kInput = "driven by recorded input (input.json) that the one-frame movie does not get";
const char* const kOtherFiles = "uses the other movies or class files of the test, which the one-frame movie lacks";
// The test hands the compiler the text of test.as and a version, but no path to the folder the
// source came from.
const char* const kClassPath = "its classes are in other .as files, which the other tool found on its class path";
const char* const kTextFields =
    "text fields made or read by script (createTextField, TextField and TextFormat properties) are no objects of "
    "the player";
const char* const kExternalInterface = "ExternalInterface is no object of the player";
// Like the other reasons that name something the player lacks, this one stands for several rows.
// When the player gains such an object, each source that then matches fails the test until its row
// is removed.
const char* const kAmf = "SharedObject, NetConnection and LocalConnection are no objects of the player";
const char* const kForIn = "for-in lists the Object methods every object of the player holds as its own members";
const char* const kVirtual = "addProperty and watch are no methods of the player";
const char* const kFocus = "the player sends no focus events (Selection has listeners, but nothing changes the focus)";

// A row states that the trace differs from output.txt. With asTheirMovie true it also states that
// the trace equals that of test.swf in the same player; false claims nothing about that movie and
// skips the comparison. Rows with the reason kAsTheirMovie need true, since their text says just
// this. A folder must not stand both here and in kTracesMatch, because the two lists demand
// opposite results.
struct Differs {
  const char* folder;
  const char* reason;
  // The compiled movie traces in the player as the other tool's movie does
  // (a check that the compiler did its part).
  bool asTheirMovie;
};

// Compiled sources whose trace differs from the reference player's, with the
// reason. A listed source that starts to match fails the test, so that the
// list stays true.
const std::vector<Differs> kTraceDiffers = {
    {"avm1__amf0_serde_suite", kAmf, false},
    {"avm1__amf_array_serialization", kAmf, false},
    {"avm1__amf_serialize_typed_objects", kAmf, false},
    {"avm1__amf_strict_array_serialization", kAsTheirMovie, true},
    {"avm1__arguments", "the player has no arguments object and skips StrictEquals", false},
    {"avm1__array_constructor", kAsTheirMovie, true},
    {"avm1__array_length",
     "for-in lists the Object methods every object of the player holds, and the player keeps no array index or "
     "length of 2^31 and more",
     false},
    {"avm1__array_prototyping", kAsTheirMovie, true},
    {"avm1__array_shift", kForIn, false},
    {"avm1__array_unshift", kForIn, false},
    {"avm1__as1_constructor_v7", kAsTheirMovie, true},
    {"avm1__as2_super_and_this_v6", kClassPath, false},
    {"avm1__as2_super_via_manual_prototype", kClassPath, false},
    {"avm1__as_broadcaster_undef", kAsTheirMovie, true},
    {"avm1__assetnativeaccessor_ids", kAsTheirMovie, true},
    {"avm1__attach_movie_stop", "attaches library symbols of the test movie", false},
    {"avm1__bitmap_data_draw_cliprect", kMain, false},
    {"avm1__bitmap_data_max_size_swf9",
     "BitmapData is no object of the player (the import makes `new` a NewMethod of flash.display, which the player "
     "skips)",
     false},
    {"avm1__button_key_events", kInput, true},
    {"avm1__button_key_events_special", kInput, true},
    {"avm1__button_keypress_vs_tab", kInput, false},
    {"avm1__button_keypress_vs_textinput", kInput, true},
    {"avm1__clone_sprite_edittext_dynamic", kTextFields, false},
    {"avm1__date", "the player's Date works in the machine's time zone and has no setters of the reference's", false},
    {"avm1__drag_over_from_outside", kMain, true},
    {"avm1__edittext_align_trailing_spaces_swf7", kTextFields, false},
    {"avm1__edittext_default_format_font_style", kTextFields, false},
    {"avm1__edittext_drag_select", kInput, false},
    {"avm1__edittext_focus_selection", kAsTheirMovie, true},
    {"avm1__edittext_html_align_swf7",
     "its text fields are placed by the other tool's movie: the compiled script alone has none to read", false},
    {"avm1__edittext_html_align_swf8",
     "its text fields are placed by the other tool's movie: the compiled script alone has none to read", false},
    {"avm1__edittext_html_condensewhite_swf8", kTextFields, false},
    {"avm1__edittext_ime_focus_lost", kInput, true},
    {"avm1__edittext_input", kInput, true},
    {"avm1__edittext_password_copy", kInput, true},
    {"avm1__edittext_restrict", kInput, true},
    {"avm1__edittext_tab_focus", kInput, true},
    {"avm1__edittext_tag_indent", kTextFields, false},
    {"avm1__external_interface_escapexml", kExternalInterface, false},
    {"avm1__external_interface_toas_basic", kExternalInterface, false},
    {"avm1__external_interface_toxml_array", kExternalInterface, false},
    {"avm1__external_interface_toxml_basic", kExternalInterface, false},
    {"avm1__external_interface_unescapexml", kExternalInterface, false},
    {"avm1__file_reference_browse_cancel", kMain, false},
    {"avm1__file_reference_list_asbroadcaster", "FileReferenceList is no object of the player", false},
    {"avm1__file_reference_list_browse_invalid_filters", kAsTheirMovie, true},
    {"avm1__focus_mouse", kInput, false},
    {"avm1__focus_mouse_focusable", kInput, true},
    {"avm1__focus_remove", kFocus, false},
    {"avm1__focus_root_movie", kInput, false},
    {"avm1__focus_visibility_change", kFocus, false},
    {"avm1__focusrect_swf6", kInput, false},
    {"avm1__form_loader_encoding_2",
     "its scripts stand in frames 1 and 3 of the test movie, and the variables it loads arrive between them", false},
    {"avm1__frame_size_translated_positive", kInput, false},
    {"avm1__global_instance_decls", "lists the reference player's built-in classes and their property flags", false},
    {"avm1__global_proto_decls_delete", "lists the reference player's built-in classes and their property flags",
     false},
    {"avm1__global_swf5_6_7_8_9", kOtherFiles, false},
    {"avm1__input_dead_keys_windows", kInput, true},
    {"avm1__issue_3169", kMain, false},
    {"avm1__loadvars_tostring",
     "the other tool's compiler writes the escape \\| of a string as a backslash, ours as the character |", false},
    {"avm1__localconnection_top_level", kAmf, false},
    {"avm1__mcl_events_swf_version", kOtherFiles, false},
    {"avm1__mcl_loadclip_replace_root", kMain, true},
    {"avm1__mcl_replace_root_swf7_to_swf5", kOtherFiles, false},
    {"avm1__mouse_pos", kInput, false},
    {"avm1__mouse_pos_with_scale_factor", kInput, false},
    {"avm1__movieclip_gettextsnapshot", "TextSnapshot is no object of the player", false},
    {"avm1__movieclip_invalid_get_bounds_2", kOtherFiles, false},
    {"avm1__movieclip_invalid_get_bounds_4", kOtherFiles, true},
    {"avm1__movieclip_invalid_get_bounds_5", kOtherFiles, true},
    {"avm1__movieclip_invalid_get_bounds_6", kOtherFiles, true},
    {"avm1__movieclip_invalid_get_bounds_7", kOtherFiles, true},
    {"avm1__movieclip_lockroot", kOtherFiles, false},
    {"avm1__native_objects_swf6", "constructs native classes the player does not have", false},
    {"avm1__netconnection_serialize_arrays", kAsTheirMovie, true},
    {"avm1__object_properties", "addProperty and ASSetPropFlags are no methods of the player", false},
    {"avm1__printjob_props_swf7", kAsTheirMovie, true},
    {"avm1__set_property_values__swf7", "a property set from a boolean or an object is not rounded as the reference player rounds it", false},
    {"avm1__set_target_2_swf7", kAsTheirMovie, true},
    {"avm1__sound_id3_prop", "the Sound object of the player loads no sound and has no id3 or onID3", false},
    {"avm1__sound_setters", "the Sound object of the player keeps no volume or pan of its own", false},
    {"avm1__string_relational_compare", kMain, false},
    {"avm1__swf7_global_funcs", kAsTheirMovie, true},
    {"avm1__tab_ordering_automatic_order_same_position", kInput, false},
    {"avm1__tab_ordering_custom_basic", kInput, false},
    {"avm1__tab_ordering_custom_duplicate_index", kInput, false},
    {"avm1__tab_ordering_custom_m1", kInput, false},
    {"avm1__tab_ordering_events_mouse", kInput, false},
    {"avm1__tab_ordering_movieclip_enabled_default", kInput, false},
    {"avm1__tab_ordering_properties", "tabEnabled, tabIndex and tabChildren are no clip properties of the player",
     false},
    {"avm1__tab_ordering_reverse", kInput, false},
    {"avm1__textfield_props_swf8", kAsTheirMovie, true},
    {"avm1__textsnapshot_available_text", kAsTheirMovie, true},
    {"avm1__virtual_property_recursion_swf7", kVirtual, false},
    {"avm1__watch_recursion_double_swf6", kAsTheirMovie, true},
    {"avm1__watch_recursion_double_swf7", kVirtual, false},
};

// The version the test names, else the version of the movie the reference
// player ran (its header's fourth byte).
int SwfVersion(const std::filesystem::path& dir) {
  std::smatch m;
  // Static, so the pattern is built once and not for each folder. Blanks around the equals sign
  // are optional: "swf_version=6" and "swf_version = 6" both capture 6.
  static const std::regex version(R"(swf_version\s*=\s*(\d+))");
  // Held in a named variable because the match results point into this string, and m[1] is read
  // from them afterwards.
  const std::string toml = kovrin::test::ReadFileText((dir / "test.toml").string());
  if (std::regex_search(toml, m, version)) return std::stoi(m[1]);
  const std::string swf = kovrin::test::ReadFileText((dir / "test.swf").string());
  // Three signature letters precede the version in an SWF header, so 43 57 53 07 gives 7. The
  // header's first bytes stay uncompressed even when the rest of the movie is packed. A text of
  // three bytes or fewer has no version byte, and 8 is taken.
  return swf.size() > 3 ? uint8_t(swf[3]) : 8;
}

// Makes traces comparable whatever line ends the files use: "a\r\nb\r\n\n" becomes "a\nb". A
// carriage return without a line feed after it stays, as it may belong to the traced text.
// Trailing line feeds go because the player's trace is joined without a final one, while a text
// file may end with one.
std::string Normalize(std::string s) {
  std::string r;
  for (size_t i = 0; i < s.size(); ++i)
    if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) r.push_back(s[i]);
  while (!r.empty() && r.back() == '\n') r.pop_back();
  return r;
}

}  // namespace

// Each folder must end in one of three states: refused and listed in kNotCompiled; compiled with
// the reference trace and no row in kTraceDiffers; or compiled with another trace and such a row.
// Anything else is a failure. The checks on these states are EXPECTs, so one bad source is
// reported and the loop goes on to the next.
TEST(CompilerCorpus, SourcesCompileAndTraceAsTheReferencePlayer) {
  const std::string corpus = kovrin::test::CorpusPath("avm1");
  // A machine without the corpus skips the test and does not fail it.
  if (corpus.empty()) GTEST_SKIP() << "no AVM1 corpus";
  std::map<std::string, std::string> notCompiled;
  for (const Listed& l : kNotCompiled) notCompiled[l.folder] = l.reason;
  std::map<std::string, const Differs*> differs;
  // The pointers stay valid because kTraceDiffers is constant and lives as long as the program. If
  // a folder had two rows, the later one would count.
  for (const Differs& d : kTraceDiffers) differs[d.folder] = &d;
  std::vector<std::string> folders;
  // The folders on disk drive the loop and the lists are only looked up, so a smaller corpus does
  // not fail over rows whose folder is absent.
  for (const auto& entry : std::filesystem::directory_iterator(corpus))
    if (entry.is_directory() && std::filesystem::exists(entry.path() / "test.as"))
      folders.push_back(entry.path().filename().string());
  // Directory iteration has no specified order; sorting makes the order of the failures the same
  // on each machine.
  std::sort(folders.begin(), folders.end());
  int compiled = 0, matched = 0;
  for (const std::string& folder : folders) {
    const std::filesystem::path dir = std::filesystem::path(corpus) / folder;
    const int version = SwfVersion(dir);
    CString text, error;
    // An ASSERT, unlike the checks below: a source that cannot be read ends the whole test, as
    // there is no text to go on with.
    ASSERT_TRUE(ReadScriptTextFile(CString::FromUtf8((dir / "test.as").string()), text, error)) << folder;
    bool ok = false;
    // Only `ok` and the diagnostics are wanted here, and the block is dropped. Run compiles the
    // same text for the same version again to build the movie.
    compilertest::Compile(text.ToUtf8(), version, &ok);
    const bool refusalListed = notCompiled.count(folder) != 0;
    if (!ok) {
      // The diagnostics still belong to this folder, since nothing has been compiled since the
      // call above.
      EXPECT_TRUE(refusalListed) << folder << " does not compile: " << compilertest::LastDiagnostics();
      continue;
    }
    // The message is built only on failure, that is when the folder is in the map, so the []
    // lookup finds its reason and adds no empty entry.
    EXPECT_FALSE(refusalListed) << folder << " compiles now; take it off the list (" << notCompiled[folder] << ")";
    ++compiled;
    // The compiled movie gets the path of the test's own movie though its bytes come from the
    // compiler. Files it loads by relative name are thus looked for in the test's folder.
    const std::string moviePath = (dir / "test.swf").string();
    const std::string got = Normalize(compilertest::Run(text.ToUtf8(), version, "corpus_" + folder, moviePath));
    const std::string want = Normalize(kovrin::test::ReadFileText((dir / "output.txt").string()));
    const bool same = got == want;
    // Counted before the lists are consulted, so the figure covers each match, listed or not.
    if (same) ++matched;
    // Gives a known match a message of its own. The folder then passes through the general check
    // below as well, so a change in its trace is reported there too.
    if (std::find(kTracesMatch.begin(), kTracesMatch.end(), folder) != kTracesMatch.end()) {
      EXPECT_TRUE(same) << folder << " traces differently now:\n" << got << "\n--- reference:\n" << want;
    }
    const auto listed = differs.find(folder);
    // Without a row the trace has to match, so a folder newly added to the corpus must either
    // match or be given a row with its reason.
    if (listed == differs.end()) {
      EXPECT_TRUE(same) << folder << " does not trace as the reference player:\n" << got << "\n--- reference:\n" << want;
      continue;
    }
    // For avm1__button_key_events, whose row is kInput with true, the source must compile, its
    // trace must differ from output.txt here, and below it must equal the trace of test.swf.
    EXPECT_FALSE(same) << folder << " traces as the reference player now; take it off the list ("
                       << listed->second->reason << ")";
    if (listed->second->asTheirMovie) {
      const std::vector<unsigned char> bytes = kovrin::test::ReadFileBytes(moviePath);
      // Both movies run under the same path and through the same Normalize, so a difference in the
      // traces comes from the movies themselves.
      const std::string theirs = Normalize(compilertest::RunMovie(std::vector<BYTE>(bytes.begin(), bytes.end()), moviePath));
      EXPECT_EQ(got, theirs) << folder << " runs differently from the other tool's movie in the player";
    }
  }
  // Goes into gtest's XML report. Refused sources leave the loop before either counter moves past
  // them, so `matched` cannot exceed `compiled`; a source that compiles but fails its trace check
  // still counts as compiled.
  RecordProperty("compiled", compiled);
  RecordProperty("matched", matched);
  std::cout << "compiler corpus: " << compiled << " of " << folders.size() << " sources compile; " << matched
            << " trace as the reference player\n";
}
