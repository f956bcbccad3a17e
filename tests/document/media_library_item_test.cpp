// Library sounds and videos: importing a file makes one, which the placed
// object plays and the movie saves; the item's icons, thumbnail, script
// properties, naming after a file, equivalence and its stored forms (the
// current one and the first, which kept the sound settings in the item);
// deleting the item leaves its users a copy or takes them along.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "components/values/qj_value.h"
#include "document/content_list.h"
#include "document/doc_command_table.h"
#include "document/media_warnings.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "media/audio_obj.h"
#include "media/media_character.h"
#include "media/media_content_obj.h"
#include "media/media_obj.h"
#include "media/media_open.h"
#include "media/video_obj.h"
#include "model/event_list.h"
#include "model/scene_obj.h"
#include "platform/canvas.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "support/artifacts.h"
#include "support/memory_archive.h"
#include "support/mp3_catalog.h"
#include "support/swf_tags.h"
#include "support/video_files.h"
#include "swf/format/swf_codes.h"
#include "movie_compile.h"

namespace media_library_item_test {
namespace {

using kovrin::test::TempDir;

// Appends the low n bytes of v, least significant first: PutLe(b, 0x1234, 2) adds 0x34, then 0x12.
// n can be at most 4, the width of v.
void PutLe(std::vector<BYTE>& b, unsigned v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(BYTE(v >> (8 * i)));
}

// A 16-bit mono WAV file of a 440 Hz tone.
std::vector<BYTE> ToneWav(int frames, int rate) {
  std::vector<BYTE> data;
  // The cast to short and then to WORD keeps the two's-complement bits of negative samples, so -1
  // is stored as FF FF. The peak of 9000 stays well inside the 16-bit range.
  for (int i = 0; i < frames; ++i) PutLe(data, WORD(short(std::lround(std::sin(2 * M_PI * 440 * i / rate) * 9000))), 2);
  std::vector<BYTE> b = {'R', 'I', 'F', 'F'};
  // The RIFF size counts all that follows this field: 4 bytes for WAVE, 24 for the fmt chunk with
  // its header and 8 for the data header, 36 in all, plus the samples. 5512 frames make 11024
  // sample bytes and a size of 11060.
  PutLe(b, unsigned(36 + data.size()), 4);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  // The fmt chunk: its 16-byte length, format 1 (PCM), one channel, the rate, and the bytes per
  // second, which are twice the rate because a mono 16-bit frame takes two bytes.
  PutLe(b, 16, 4), PutLe(b, 1, 2), PutLe(b, 1, 2), PutLe(b, unsigned(rate), 4), PutLe(b, unsigned(rate * 2), 4);
  // Bytes per frame, then bits per sample. Both must agree with the byte rate above if the sample
  // type ever changes.
  PutLe(b, 2, 2), PutLe(b, 16, 2);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  PutLe(b, unsigned(data.size()), 4);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

// Returns the full path of the written file. The stream is a temporary, so it is flushed and
// closed at the end of its statement, before a caller can open the path.
std::string WriteBytes(const TempDir& dir, const std::string& name, const std::vector<BYTE>& bytes) {
  const std::string path = dir.File(name);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

// A new movie with fixed export settings, so that compiled results can be compared. root points
// into doc and is not owned here.
struct TMediaMovie {
  TMediaMovie() {
    doc.OnNewDocument();
    root = doc.GetDocObj();
    root->SetSwfVersion(6);
    root->SetCompressSwf(0);
    root->SetFrameRate(10);
  }
  // Returns the first scene among the root's children, or null if there is none. GetNext moves pos
  // on, which is why the loop has no step of its own.
  CSceneObj* Scene() {
    for (POSITION pos = root->GetChildren().GetHeadPosition(); pos;)
      if (auto* s = dynamic_cast<CSceneObj*>(root->GetChildren().GetNext(pos))) return s;
    return nullptr;
  }
  // Imports a file and returns what ImportFile made: the placed object, or the library item itself
  // when toLibrary is set. The cases below use kind 0 for a sound and 1 for a video. A failed
  // check here doesn't end the test, so callers must still test the pointer.
  CDorvoObj* Import(const std::string& path, int kind, bool toLibrary = false) {
    // Starts at a non-zero value, so the check for 0 also proves that ImportFile sets it.
    UINT message = 1;
    CDorvoObj* placed = root->ImportFile(kind, CString::FromUtf8(path), toLibrary, message);
    EXPECT_EQ(message, 0u);
    return placed;
  }
  // Declared before doc so that the services exist when the document is built and are still there
  // when it is destroyed.
  ScopedServices<> services;
  CDorvoDoc doc;
  CDocObj* root = nullptr;
};

bool Script(CDorvoObj& o, const char16_t* name, CQJValue& out) { return o.GetScriptProperty(CString(name), out); }

TEST(MediaLibraryItem, ImportedMediaAreLibraryItemsThePlacedObjectsPlay) {
  TempDir dir;
  // 5512 frames at 11025 Hz are about half a second.
  const std::string wav = WriteBytes(dir, "tone.wav", ToneWav(5512, 11025));
  const std::string flv = dir.File("clip.flv");
  ASSERT_TRUE(kovrin::test::WritePatternVideo(flv, "flv", 64, 48, 10, 10));
  struct Case {
    std::string path;
    int kind;
    const char16_t* name;
    int icon, image;
    bool isSound, isVideo, thumbnail;
  };
  // The same steps run for a sound and a video, each in a fresh movie, so the second import can't
  // find the first one's item.
  for (const Case& c : {Case{wav, 0, u"tone", 518, 5, true, false, false}, Case{flv, 1, u"clip", 735, 4, false, true, true}}) {
    SCOPED_TRACE(c.path);
    TMediaMovie movie;
    CDorvoObj* placed = movie.Import(c.path, c.kind);
    ASSERT_NE(placed, nullptr);
    // The item is looked up by the file's name without folder or extension: tone.wav gives "tone".
    auto* item = dynamic_cast<CMediaContentObj*>(movie.root->FindLibraryMedia(CString(c.name)));
    ASSERT_NE(item, nullptr) << "a library item named after the file";
    EXPECT_TRUE(movie.root->IsInLibrary(item));
    auto* stream = dynamic_cast<CMediaStreamObj*>(placed);
    ASSERT_NE(stream, nullptr);
    // Compares addresses, not contents: a placed object with an equal core of its own would fail
    // here.
    EXPECT_EQ(stream->GetMediaCore().GetPointer(), item->GetMediaCore().GetPointer()) << "the object plays the item";
    // The shared core belongs to the library item, not to the object that plays it.
    EXPECT_EQ(item->GetMediaCore()->GetOwner(), item);
    EXPECT_EQ(item->GetMediaFileName(), CString::FromUtf8(c.path));
    EXPECT_EQ(item->GetIconId(), c.icon);
    EXPECT_EQ(item->GetImageIndex(), c.image);
    CQJValue v;
    ASSERT_TRUE(Script(*item, u"isSound", v));
    EXPECT_EQ(v.ToBoolean(), c.isSound);
    ASSERT_TRUE(Script(*item, u"isVideo", v));
    EXPECT_EQ(v.ToBoolean(), c.isVideo);
    ASSERT_TRUE(Script(*item, u"filename", v));
    EXPECT_EQ(v.ToString(), CString::FromUtf8(c.path));
    // A video's thumbnail is its first picture, kept in proportion (64 x 48
    // in a 40 x 40 square: 40 x 30, centred); a sound shows its icon.
    CCanvas canvas(40, 40);
    // Fills the canvas with a marker colour, so that pixels the item leaves alone can be told from
    // drawn ones. Its red and blue are equal, so the channel order doesn't affect the comparison.
    canvas.Clear(0xFF00FF);
    const int drawn = item->DrawItem(canvas, CRect(0, 0, 40, 40), 0);
    // DrawItem must answer 18 for the video and something else for the sound.
    EXPECT_EQ(drawn == 18, c.thumbnail);
    if (c.thumbnail) {
      // Reads one pixel as three colour bytes, leaving out the fourth. Rows are Stride() bytes
      // apart, which need not be the width times four.
      auto pixel = [&](int x, int y) {
        const BYTE* p = canvas.GetBits() + size_t(y) * size_t(canvas.Stride()) + size_t(x) * 4;
        return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16;
      };
      // The 30-row picture leaves (40 - 30) / 2 = 5 rows free at the top, so row 2 must still show
      // the fill colour while row 20 lies in the picture.
      EXPECT_EQ(pixel(20, 2), 0xFF00FFu) << "above the picture";
      EXPECT_NE(pixel(20, 20), 0xFF00FFu) << "inside the picture";
    }
    // The export carries the item's media once.
    const std::vector<BYTE> swf = kovrin::test::Compile(*movie.root);
    const auto tags = kovrin::test::ParseSwfMovieTags(swf);
    int streams = 0;
    // Both tag codes are counted together, so one check serves the sound and the video.
    for (const auto& t : tags) streams += t.code == SwfTag::kDefineVideoStream || t.code == SwfTag::kSoundStreamHead2;
    EXPECT_GE(streams, 1);
  }
}

TEST(MediaLibraryItem, OpeningAFileNamesTheItemOrLeavesItAsItWas) {
  TempDir dir;
  const std::string song = WriteBytes(dir, "song.wav", ToneWav(2000, 11025));
  // Seven bytes only: the file starts like a WAV but ends inside its size field, so opening it has
  // to fail.
  const std::string bad = WriteBytes(dir, "broken.wav", {'R', 'I', 'F', 'F', 1, 2, 3});
  TMediaMovie movie;
  CContentList* library = movie.root->EnsureLibrary();
  // Takes the plain name and the first copy name, which forces the naming further down to go on to
  // a numbered one.
  for (const char16_t* taken : {u"song", u"song_Copy"}) {
    auto* other = new CMediaContentObj();
    other->SetName(CString(taken));
    other->SetParent(library);
    library->AddChildTail(other);
  }
  // The new item has no name and no media yet. It joins the library before a file is opened, so
  // that its name can be checked against the others there.
  auto* item = new CMediaContentObj();
  item->SetParent(library);
  library->AddChildTail(item);
  // Kept only to compare addresses after the failed open.
  const CMediaCore* before = item->GetMediaCore().GetPointer();
  // A non-zero result means failure. The checks that follow show that a failed open changes
  // neither the name nor the core and leaves the item without audio.
  EXPECT_NE(item->OpenFile(CString::FromUtf8(bad)), 0u);
  EXPECT_TRUE(item->GetName().IsEmpty());
  EXPECT_EQ(item->GetMediaCore().GetPointer(), before);
  EXPECT_FALSE(item->HasAudio());
  EXPECT_EQ(item->GetIconId(), 0);
  EXPECT_EQ(item->GetImageIndex(), 19);

  EXPECT_EQ(item->OpenFile(CString::FromUtf8(song)), 0u);
  // "song" and "song_Copy" are taken, so the next free name is "song_Copy_2".
  EXPECT_EQ(item->GetName(), CString(u"song_Copy_2"));
  EXPECT_TRUE(item->HasAudio());
  // The file has 2000 mono frames, so 2000 samples must arrive.
  EXPECT_EQ(item->GetCharacter()->GetMedia().GetSampleCount(), 2000);
  // A named item keeps its name.
  item->SetName(CString(u"mine"));
  EXPECT_EQ(item->OpenFile(CString::FromUtf8(song)), 0u);
  EXPECT_EQ(item->GetName(), CString(u"mine"));
}

TEST(MediaLibraryItem, EquivalenceAndScriptPropertiesOfEmptyItems) {
  TempDir dir;
  const std::string song = WriteBytes(dir, "song.wav", ToneWav(2000, 11025));
  CMediaContentObj empty;
  CQJValue v;
  // The property exists even without media: the call succeeds and gives an empty string, so a
  // script gets a value of the expected type.
  ASSERT_TRUE(Script(empty, u"filename", v));
  EXPECT_TRUE(v.IsString());
  EXPECT_TRUE(v.ToString().IsEmpty());
  ASSERT_TRUE(Script(empty, u"isSound", v));
  EXPECT_FALSE(v.ToBoolean());

  // Two items of other characters whose settings and media compare equal
  // are equivalent; another setting makes them differ.
  CMediaContentObj a, b;
  ASSERT_EQ(a.OpenFile(CString::FromUtf8(song)), 0u);
  ASSERT_EQ(b.OpenFile(CString::FromUtf8(song)), 0u);
  // Both get the same name, so that a name can't be what makes them differ.
  a.SetName(CString(u"x"));
  b.SetName(CString(u"x"));
  // Makes sure the two items really have separate cores. Otherwise the equality below would prove
  // nothing.
  ASSERT_NE(a.GetMediaCore().GetIndex(), b.GetMediaCore().GetIndex());
  EXPECT_TRUE(a.IsEquivalentTo(&b));
  // Changes b alone. The difference found next therefore comes from this one setting, as name and
  // media are still equal.
  b.GetCharacter()->SetCompression(CMediaCharacter::kAdpcm);
  EXPECT_FALSE(a.IsEquivalentTo(&b));
  EXPECT_FALSE(a.IsEquivalentTo(&empty));
}

TEST(MediaLibraryItem, StoredForms) {
  TempDir dir;
  const std::string song = WriteBytes(dir, "song.wav", ToneWav(2000, 11025));
  CMediaContentObj a;
  ASSERT_EQ(a.OpenFile(CString::FromUtf8(song)), 0u);
  a.GetCharacter()->SetCompression(CMediaCharacter::kAdpcm);
  a.SetAssetEnabled(true);
  a.SetAssetName(CString(u"songLink"));
  // WriteObject stores the class along with the contents, so ReadObject below can create the
  // object by itself.
  const std::vector<BYTE> stored = kovrin::test::StoreWith([&](CArchive& ar) { ar.WriteObject(&a); });
  CMediaContentObj* back = nullptr;
  kovrin::test::LoadWith(stored, [&](CArchive& ar) {
    // Gives null if the archive held an object of another class, which the check after the load
    // catches.
    back = DYNAMIC_DOWNCAST(CMediaContentObj, ar.ReadObject(RUNTIME_CLASS(CMediaContentObj)));
  });
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetName(), CString(u"song"));
  EXPECT_TRUE(back->IsAssetEnabled()) << "the linkage is the character's";
  EXPECT_EQ(back->GetMediaCore()->GetAssetName(), CString(u"songLink"));
  // The loaded core must name the loaded item as its owner, not the item it was stored from.
  EXPECT_EQ(back->GetMediaCore()->GetOwner(), back);
  EXPECT_EQ(back->GetCharacter()->GetCompression(), CMediaCharacter::kAdpcm);
  EXPECT_EQ(back->GetCharacter()->GetMedia().GetSampleCount(), 2000);
  EXPECT_TRUE(back->IsEquivalentTo(&a));
  // ReadObject created this object on the heap and nothing else has taken it over, so the test
  // deletes it.
  delete back;

  // The first form: an unused word, the define frame, compression, ADPCM
  // bits and rate index, the 8-bit, mono and LAME flags, then the media.
  const std::vector<BYTE> base =
      kovrin::test::StoreWith([&](CArchive& ar) { CMediaContentObj().CContentObj::Serialize(ar); });
  // The qualified call above writes only the base class's part of an empty item. The bytes of the
  // older form can then be appended by hand, in the order in which Serialize reads them.
  std::vector<BYTE> bytes = base;
  // The version byte, which selects the first form.
  bytes.push_back(1);
  // Five 32-bit values, low byte first. The frame (3), the ADPCM bits (4) and the rate index (1)
  // differ from one another, so a mix-up among them would fail the checks below.
  for (LONG x : {LONG(0), LONG(3), LONG(CMediaCharacter::kAdpcm), LONG(4), LONG(1)}) PutLe(bytes, DWORD(x), 4);
  // The flags take one byte each. LAME is the one left off, so both states of a flag are covered.
  bytes.insert(bytes.end(), {1, 1, 0});
  const std::vector<BYTE> media =
      kovrin::test::StoreWith([&](CArchive& ar) { ar.WriteObject(&a.GetCharacter()->GetMedia()); });
  bytes.insert(bytes.end(), media.begin(), media.end());
  CMediaContentObj old;
  // Calls Serialize directly because these bytes carry no class record, which ReadObject would
  // expect.
  kovrin::test::LoadWith(bytes, [&](CArchive& ar) { old.Serialize(ar); });
  CMediaCharacter* c = old.GetCharacter();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetDefineFrame(), 3);
  EXPECT_EQ(c->GetCompression(), CMediaCharacter::kAdpcm);
  EXPECT_EQ(c->GetAdpcmBits(), 4);
  EXPECT_EQ(c->GetSampleRateIndexSetting(), 1);
  EXPECT_TRUE(c->IsSound8Bit());
  EXPECT_TRUE(c->IsMono());
  EXPECT_FALSE(c->UsesLame());
  EXPECT_EQ(c->GetMedia().GetSampleCount(), 2000);
  // The first form has no separate field for the file name here, yet the item must still report it
  // once the media are loaded.
  EXPECT_EQ(old.GetMediaFileName(), CString::FromUtf8(song));

  // A newer version than this program knows is refused.
  std::vector<BYTE> newer = base;
  // One above the highest known version, so this case keeps its meaning when kSchema is raised.
  newer.push_back(CMediaContentObj::kSchema + 1);
  PutLe(newer, 0, 4);
  CMediaContentObj refused;
  EXPECT_ANY_THROW(kovrin::test::LoadWith(newer, [&](CArchive& ar) { refused.Serialize(ar); }));
}

TEST(MediaLibraryItem, SavedMoviesKeepTheItemAndItsUsers) {
  TempDir dir;
  const std::string wav = WriteBytes(dir, "tone.wav", ToneWav(5512, 11025));
  const CString path = CString::FromUtf8(dir.File("library.qmv"));
  // Outlives the block below, so the export made before saving can be compared with the one made
  // after loading, when the first movie is gone.
  std::vector<BYTE> before;
  {
    TMediaMovie movie;
    ASSERT_NE(movie.Import(wav, 0), nullptr);
    before = kovrin::test::Compile(*movie.root);
    ASSERT_TRUE(movie.doc.OnSaveDocument(path));
  }
  CDorvoDoc again;
  CString error;
  ASSERT_TRUE(again.OnOpenDocument(path, &error)) << error.ToUtf8();
  CDocObj& root = *again.GetDocObj();
  auto* item = dynamic_cast<CMediaContentObj*>(root.FindLibraryMedia(CString(u"tone")));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetCharacter()->GetMedia().GetSampleCount(), 5512);
  CAudioObj* sound = nullptr;
  // Takes the first sound found in any scene. Both loops test sound, so the search ends as soon as
  // there is one.
  for (POSITION pos = root.GetChildren().GetHeadPosition(); pos && !sound;)
    if (auto* s = dynamic_cast<CSceneObj*>(root.GetChildren().GetNext(pos)))
      for (POSITION p = s->GetChildren().GetHeadPosition(); p && !sound;)
        sound = dynamic_cast<CAudioObj*>(s->GetChildren().GetNext(p));
  ASSERT_NE(sound, nullptr);
  // Loading must link the placed sound to the item's core again rather than give it an equal core
  // of its own.
  EXPECT_EQ(sound->GetMediaCore().GetPointer(), item->GetMediaCore().GetPointer());
  // The loaded movie must compile to the same bytes as the one that was saved.
  EXPECT_EQ(kovrin::test::Compile(root), before);

  // Cut loose from the item (as deleting it without its users does), the
  // sound keeps playing the same media as its own.
  const CSmartHandle<CMediaCore> core = item->GetMediaCore();
  ASSERT_TRUE(root.UsesMediaCore(core));
  // With false the users stay in the movie: the sound loses its library name but still reaches the
  // same core.
  root.ReplaceMediaCore(core, false);
  EXPECT_TRUE(sound->GetLibraryName().IsEmpty());
  EXPECT_EQ(sound->GetMediaCore(true).GetPointer(), core.GetPointer());
  // Taken along, the users go.
  CSceneObj* scene = dynamic_cast<CSceneObj*>(sound->GetParent());
  ASSERT_NE(scene, nullptr);
  // Links the sound to the item by name again, since the call above cut that link and
  // ReplaceMediaCore would otherwise find no user to remove.
  sound->SetLibraryName(CString(u"tone"));
  const INT_PTR count = scene->GetChildren().GetCount();
  // With true the users are removed. The scene was fetched beforehand because the sound isn't used
  // again after this call.
  root.ReplaceMediaCore(core, true);
  EXPECT_EQ(scene->GetChildren().GetCount(), count - 1);
}

// A library sound duplicated (and so copied and pasted within the library)
// is a sound of its own with the same settings over the same media.
TEST(MediaLibraryItem, DuplicatesHaveACharacterOfTheirOwn) {
  TempDir dir;
  const std::string wav = WriteBytes(dir, "tone.wav", ToneWav(2000, 11025));
  TMediaMovie movie;
  // With toLibrary set, the import returns the library item itself, so it can be cast directly.
  auto* item = dynamic_cast<CMediaContentObj*>(movie.Import(wav, 0, true));
  ASSERT_NE(item, nullptr);
  // Set before duplicating, so the copy can be seen to take over the setting.
  item->GetCharacter()->SetCompression(CMediaCharacter::kAdpcm);
  auto* copy = dynamic_cast<CMediaContentObj*>(movie.root->DuplicateLibraryItem(item, CString(u"tone copy")));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetName(), CString(u"tone copy"));
  EXPECT_NE(copy->GetCharacter(), item->GetCharacter());
  EXPECT_EQ(copy->GetMediaCore()->GetOwner(), copy);
  EXPECT_EQ(copy->GetCharacter()->GetCompression(), CMediaCharacter::kAdpcm);
  // Compares addresses: the media data exist once, although each item has its own character with
  // its own settings.
  EXPECT_EQ(&copy->GetCharacter()->GetMedia(), &item->GetCharacter()->GetMedia()) << "identical media are shared";
  // Changing the copy must not reach the original, as it would if both had one character.
  copy->GetCharacter()->SetCompression(CMediaCharacter::kPcm);
  EXPECT_EQ(item->GetCharacter()->GetCompression(), CMediaCharacter::kAdpcm);
}

// Events copied take along the sounds their scripts start or stop. Pasted
// into another movie, the sound joins its library in the paste's one undo
// entry (undone, it goes again); pasted back into their own movie, nothing
// is added twice. A name no library item has travels as nothing.
TEST(MediaLibraryItem, CopiedEventsTakeTheSoundsTheirScriptsName) {
  TempDir dir;
  const std::string wav = WriteBytes(dir, "tone.wav", ToneWav(2000, 11025));
  TMediaMovie from;
  ASSERT_NE(from.Import(wav, 0, true), nullptr);
  ASSERT_NE(from.root->FindLibraryMedia(CString(u"tone")), nullptr);
  // Makes the scene the movie's only selected child, then selects all of its events, and returns
  // how many there are. Selecting happens before GetNext moves p on.
  auto selectAllEvents = [](TMediaMovie& movie) {
    CSceneObj* scene = movie.Scene();
    movie.root->ClearSelectionQuiet();
    movie.root->SelectChild(scene);
    scene->ClearSelection();
    CEventList& events = scene->GetEditEvents();
    for (POSITION p = events.GetChildren().GetHeadPosition(); p; events.GetChildren().GetNext(p))
      events.AddToSelection(p, false);
    return events.GetChildCount();
  };
  // Two events: the first names a sound the library has, the second one it lacks.
  const CString script(u"onFrame (1) {\n  playSound(\"tone\");\n}\nonFrame (2) {\n  stopSound(\"missing\");\n}\n");
  ASSERT_TRUE(from.Scene()->SetScriptText(script, false));
  ASSERT_EQ(selectAllEvents(from), 2);
  // The movie made last holds the clipboard both movies use.
  TMediaMovie to;
  ASSERT_TRUE(IsDocumentCommandEnabled(*from.root, doccmd::kCopyEvent));
  RunDocumentCommand(from.doc, doccmd::kCopyEvent);
  ASSERT_TRUE(Services().HasClipboardFormat(CString(u"Dorvo.Event")));

  ASSERT_EQ(to.root->FindLibraryMedia(CString(u"tone")), nullptr);
  to.root->ClearSelectionQuiet();
  to.root->SelectChild(to.Scene());
  // Clears the undo list, so the count of 1 checked after the paste stands for the paste alone.
  to.doc.GetStateList()->Clear();
  // Taken before the paste. The script names two sounds but only one exists, so the count must
  // rise by exactly one.
  const int itemsBefore = to.root->EnsureLibrary()->GetChildCount();
  ASSERT_TRUE(RunDocumentCommand(to.doc, doccmd::kPasteScript));
  auto* sound = dynamic_cast<CMediaContentObj*>(to.root->FindLibraryMedia(CString(u"tone")));
  ASSERT_NE(sound, nullptr) << "the sound came with the events";
  EXPECT_TRUE(sound->HasAudio());
  EXPECT_EQ(to.root->EnsureLibrary()->GetChildCount(), itemsBefore + 1) << "nothing for the missing name";
  EXPECT_NE(to.Scene()->GetRawScriptText().Find(CString(u"playSound(\"tone\")")), -1);
  EXPECT_EQ(to.doc.GetStateList()->GetCount(), 1u);
  to.doc.Undo();
  // A single undo must take back both the sound and the pasted script, which the next check
  // covers.
  EXPECT_EQ(to.root->FindLibraryMedia(CString(u"tone")), nullptr);
  EXPECT_EQ(to.Scene()->GetRawScriptText().Find(CString(u"playSound")), -1);

  // Back into the movie they came from: its own sound serves them.
  const int ownItems = from.root->EnsureLibrary()->GetChildCount();
  from.root->ClearSelectionQuiet();
  from.root->SelectChild(from.Scene());
  ASSERT_TRUE(RunDocumentCommand(from.doc, doccmd::kPasteScript));
  EXPECT_EQ(from.root->EnsureLibrary()->GetChildCount(), ownItems);
  // The scene's two events plus the two pasted ones.
  EXPECT_EQ(from.Scene()->GetEditEvents().GetChildCount(), 4);
  EXPECT_EQ(static_cast<ScriptedServices&>(Services()).messages.size(), 0u) << "no question, no message";
}

// An import is one undo entry: undone, the library sound and its object
// go; redone, they come back and play the same media.
TEST(MediaLibraryItem, UndoAndRedoOfAnImport) {
  TempDir dir;
  const std::string wav = WriteBytes(dir, "tone.wav", ToneWav(2000, 11025));
  TMediaMovie movie;
  ASSERT_NE(movie.Import(wav, 0), nullptr);
  movie.doc.Undo();
  // One undo is enough to remove the item.
  EXPECT_EQ(movie.root->FindLibraryMedia(CString(u"tone")), nullptr);
  movie.doc.Redo();
  // Looked up again rather than kept from before the undo, as the redo may bring back other
  // objects.
  auto* item = dynamic_cast<CMediaContentObj*>(movie.root->FindLibraryMedia(CString(u"tone")));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetCharacter()->GetMedia().GetSampleCount(), 2000);
  CAudioObj* sound = nullptr;
  for (POSITION p = movie.Scene()->GetChildren().GetHeadPosition(); p && !sound;)
    sound = dynamic_cast<CAudioObj*>(movie.Scene()->GetChildren().GetNext(p));
  ASSERT_NE(sound, nullptr);
  // After the redo the object must share the item's core again, not just have equal media.
  EXPECT_EQ(sound->GetMediaCore().GetPointer(), item->GetMediaCore().GetPointer());
}

// Encoders that offer only 44.1 kHz stereo; `nearest` answers that format
// for any search, else only an exact match.
class TStereoOnlyMp3 : public kovrin::test::TMp3Formats {
 public:
  // The list holds a single format, so its index is 0.
  explicit TStereoOnlyMp3(bool nearest)
      : TMp3Formats({CMp3Format{CString(u"LAME MP3"), 16000, 44100, 2, 3}}), m_nearest(nearest) {}
  // With m_nearest set, any request gets index 0, so 11025 Hz mono is answered with 44100 Hz
  // stereo. Otherwise the base class's search decides.
  int FindBestMP3Format(int rate, int channels, int bytes, const CString& driver, int flags) override {
    return m_nearest ? 0 : TMp3Formats::FindBestMP3Format(rate, channels, bytes, driver, flags);
  }

 private:
  bool m_nearest;
};

TEST(MediaLibraryItem, MP3SettingsNoEncoderOffersAreChangedAfterALoadOnlyWhenTheUserAgrees) {
  TempDir dir;
  const std::string wav = WriteBytes(dir, "tone.wav", ToneWav(5512, 11025));
  const CString path = CString::FromUtf8(dir.File("sounds.qmv"));
  {
    // Imported as MP3 at 11 kHz mono, the source's rate and channels.
    kovrin::test::TLameMp3 lame;
    // This movie and the encoders above last only for this block, so each case below loads the
    // file with its own set of formats.
    TMediaMovie movie;
    ASSERT_NE(movie.Import(wav, 0), nullptr);
    auto* item = dynamic_cast<CMediaContentObj*>(movie.root->FindLibraryMedia(CString(u"tone")));
    ASSERT_NE(item, nullptr);
    // The cases rely on this starting point: a format that TStereoOnlyMp3 doesn't offer exactly.
    ASSERT_EQ(item->GetCharacter()->DescribeSoundSettings(), CString(u"MP3-mono-11.0kHz"));
    ASSERT_TRUE(movie.doc.OnSaveDocument(path));
  }
  // One load of the saved file: whether a nearest format is found, whether there is a question to
  // ask, what the user answers, and the settings expected afterwards.
  struct Case {
    const char* name;
    bool nearest, installed, yes;
    const char16_t* after;  // empty: unchanged
  };
  const Case cases[] = {
      // The nearest format's rate and channels, or PCM without one.
      {"yes", true, true, true, u"MP3-stereo-44.1kHz"},
      {"yes without a format", false, true, true, u"PCM-mono-11.0kHz"},
      {"no", true, true, false, u""},
      {"nobody to ask", true, false, false, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Isn't passed to anything, but must exist before the document is opened, since the load looks
    // for the encoder formats.
    TStereoOnlyMp3 formats(c.nearest);
    int asked = 0;
    bool single = false;
    if (c.installed)
      SetAudioCodecQuestion([&](bool one) {
        // Counts the calls and notes whether the question is about one sound, then gives the
        // case's answer.
        ++asked;
        single = one;
        return c.yes;
      });
    ScopedServices<> services;
    CDorvoDoc loaded;
    CString error;
    ASSERT_TRUE(loaded.OnOpenDocument(path, &error)) << error.ToUtf8();
    // The question refers to variables of this pass of the loop, so it is taken out once the load
    // is over.
    SetAudioCodecQuestion(nullptr);
    // Asked once for the whole load, although both the library item and the placed object use the
    // sound. With no question installed, the count stays 0.
    EXPECT_EQ(asked, c.installed ? 1 : 0);
    // single is set only inside the question, so it is checked only where one was installed.
    EXPECT_TRUE(single || !c.installed) << "the library sound and its placed object share one sound";
    auto* item = dynamic_cast<CMediaContentObj*>(loaded.GetDocObj()->FindLibraryMedia(CString(u"tone")));
    ASSERT_NE(item, nullptr);
    // An empty text begins with its terminating zero, which marks the cases where the settings
    // must stay as saved.
    const bool changed = c.after[0] != 0;
    EXPECT_EQ(item->GetCharacter()->DescribeSoundSettings(), CString(changed ? c.after : u"MP3-mono-11.0kHz"));
    EXPECT_EQ(bool(loaded.IsModified()), changed) << "a change is the movie's to save";
    // Holds in all four cases: no warnings may be left over for the next load.
    EXPECT_TRUE(CMediaCharacter::GetMediaWarningList().empty());
    if (changed) {
      // Builds the expected report line from the program's own text resources: the item's name,
      // the old settings, then the new ones.
      const CString line =
          FormatString(6036, LoadString(7201), CString(u"tone"), CString(u"MP3-mono-11.0kHz"), CString(c.after));
      // Exactly one message, which must contain both the text of resource 7124 and the line built
      // above.
      ASSERT_EQ(services->messages.size(), 1u) << "the change report";
      EXPECT_GE(services->messages[0].text.Find(LoadString(7124)), 0) << services->messages[0].text.ToUtf8();
      EXPECT_GE(services->messages[0].text.Find(line), 0) << services->messages[0].text.ToUtf8();
    } else {
      // Without a change the load must stay silent, also when the user was asked and said no.
      EXPECT_TRUE(services->messages.empty());
    }
  }
}

}  // namespace
}  // namespace media_library_item_test
