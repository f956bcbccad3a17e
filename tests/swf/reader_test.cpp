/*
 * Checks that SWF movies are read back correctly and that damaged ones are turned away with a line
 * in the log. WriteSampleMovie makes one known movie and CheckSample compares what a CSwfFile got
 * out of it; between the two the bytes are compressed, put behind a program image, cut or altered.
 * Other tests build tags by hand with PutTag and Movie to reach single records, and some read
 * records through CSwfArchive without any file around them. The last tests need things outside the
 * program, a folder of real files and a Python checker, and are skipped where these are missing.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "base/values/color.h"
#include "base/values/matrix3.h"
#include "support/artifacts.h"
#include "support/produced_swf.h"
#include "platform/services.h"
#include "swf/control_tags.h"
#include "swf/format/executable_image.h"
#include "swf/format/matrix_record.h"
#include "swf/format/swf_archive.h"
#include "swf/format/swf_writer.h"
#include "swf/swf_file.h"
#include "swf/swf_tag_factory.h"
#include "swf_test_util.h"

namespace {

using namespace swftest;

// Writes a small movie with the writer: background, a placed character with
// matrix, colour transform and name, actions, a nested sprite, an unknown
// tag and two frames.
Bytes WriteSampleMovie(int version) {
  CSwf w;
  w.Init(CSwf::kModeStage);  // everything goes into buffer 0 in order
  w.SetSwfVersion(version);
  w.WriteFileHeader();
  w.WriteRect(0, 0, 11000, 8000);
  w.WriteU16(12 << 8);
  // Two frames are announced, so two ShowFrames have to follow; the reader reports a different
  // number as a failure.
  w.WriteU16(2);
  w.WriteSetBackgroundColor(CColor(0x33, 0x66, 0x99));
  // The sprite has to be defined before the placement below, which refers to it as character 1.
  w.BeginDefineSprite(1, 1);
  w.EndDefineSprite(true);
  CMatrix3 m;
  m.SetAffine(200, 100, 2, 0.5, 0, 90);
  // The first four numbers are factors where 256 means unchanged, the last four are added. So the
  // first channel is halved and the second raised by 10.
  CColorTransform cx(128, 256, 256, 256, 0, 10, 0, 0);
  // The accented letter is stored in one byte up to SWF 5 and as UTF-8 from SWF 6 on, so the name
  // tests both encodings.
  const CString name(u"clip\u00E9");
  w.WritePlaceObject(1, &m, &cx, 0, nullptr, 1, false, &name, 0, 0);
  w.BeginTag(12);
  w.BeginAction(0x07);  // Stop
  w.EndAction();
  // A zero byte ends the action list; without it the reader could not tell where the actions stop.
  w.WriteActionEnd();
  w.EndTag();
  w.BeginTag(24);  // Protect: not one the importer knows
  w.EndTag();
  w.WriteShowFrame();
  // Takes the sprite off depth 1 again, which leaves the second frame empty.
  w.WriteRemoveObject2(1);
  w.WriteShowFrame();
  w.WriteEndTag();
  w.AssembleMovie();
  return w.GetOutput();
}

// Returns nothing because the ASSERT macros need a void function. A failed one ends only this
// check, and the calling test goes on.
void CheckSample(const CSwfFile& file, int version) {
  EXPECT_EQ(file.GetSwfVersion(), version);
  EXPECT_EQ(file.GetFrameCount(), 2);
  EXPECT_EQ(file.GetFrameRect(), CRect(0, 0, 11000, 8000));
  const CDefineSprite* root = file.GetRootSprite();
  ASSERT_EQ(root->GetFrameCount(), 2);
  const CFrame* first = root->GetFrames()[0];
  ASSERT_EQ(first->GetDisplayList().size(), 1u);
  const auto* place = DYNAMIC_DOWNCAST(CPlaceObject2, first->GetDisplayList()[0].get());
  ASSERT_NE(place, nullptr);
  EXPECT_EQ(place->GetCharacterId(), 1);
  EXPECT_EQ(place->GetDepth(), 1);
  EXPECT_EQ(place->GetName(), CString(u"clip\u00E9"));
  EXPECT_NEAR(place->GetMatrix()[0], 2.0, 1e-9);
  EXPECT_NEAR(place->GetMatrix()[4], 0.5, 1e-4);
  EXPECT_EQ(place->GetMatrix()[6], 200);
  // The factor 128 and the added 10 come back exactly, since both are whole numbers in the record.
  EXPECT_EQ(place->GetCxform().ToColorTransform(), CColorTransform(128, 256, 256, 256, 0, 10, 0, 0));
  ASSERT_EQ(first->GetActions().size(), 1u);
  EXPECT_EQ(first->GetActions()[0].code, 0x07);
  // The display list carries over from frame to frame, so an empty one shows that the removal was
  // applied.
  EXPECT_TRUE(root->GetFrames()[1]->GetDisplayList().empty());
  const CCharacter* sprite = file.GetCharacterMap().Lookup(1);
  ASSERT_NE(sprite, nullptr);
  // The code is checked first, because the cast below does not check the type.
  EXPECT_EQ(sprite->GetCode(), 39);
  EXPECT_EQ(static_cast<const CDefineSprite*>(sprite)->GetFrameCount(), 1);
  // The tag stores only red, green and blue; the reader fills in alpha as 0xFF.
  EXPECT_EQ(file.GetCharacterMap().GetBackgroundColor().GetARGB(), 0xFF336699u);
}

TEST(SwfReaderTest, WhatTheWriterWritesReadsBack) {
  ScopedServices<> services;
  for (int version : {5, 6, 8}) {
    const Bytes movie = WriteSampleMovie(version);
    CheckProducedSwf(movie, "SwfReaderTest.WhatTheWriterWritesReadsBack.v" + std::to_string(version));
    CSwfFile file;
    EXPECT_TRUE(file.OpenMemory(movie.data(), movie.size(), CString("sample.swf")));
    CheckSample(file, version);
    const CString& log = file.GetLog();
    EXPECT_NE(log.Find(CString("Version: SWF") + CString::FromInt(version)), -1);
    // 20 twips make a pixel: 11000 / 20 = 550 and 8000 / 20 = 400.
    EXPECT_NE(log.Find(CString("Frame size: 550 x 400 pixels\r\n")), -1);
    EXPECT_NE(log.Find(CString("Frame rate: 12.00 frames/sec\r\n")), -1);
    // Eight bytes of signature, version and length, nine of RECT (5 + 4 * 15 = 65 bits), two of
    // frame rate and two of frame count.
    EXPECT_NE(log.Find(CString("+       Header:               21 bytes\r\n")), -1);
    EXPECT_NE(log.Find(CString("+  Movie Clips:      1")), -1);
    // The one tag the importer does not know has no body, so only its two header bytes are
    // counted.
    EXPECT_NE(log.Find(CString("+       Others:      1         2 bytes\r\n")), -1) << log.ToUtf8();
    EXPECT_TRUE(file.HasImportWarning());
  }
  // What could not be imported is also said to the user, once per file.
  ASSERT_EQ(services->messages.size(), 3u);
  // Position 0 means the message starts with this text; -1 below means the other text is nowhere
  // in it.
  EXPECT_EQ(services->messages[0].text.Find(CString("Some masks/objects/scripts could not be imported")), 0);
  EXPECT_EQ(services->messages[0].text.Find(CString("Import dialog")), -1);
}

TEST(SwfReaderTest, CompressedAndExecutableFiles) {
  const Bytes movie = WriteSampleMovie(6);
  const Bytes cws = Compress(movie);
  CheckProducedSwf(cws);
  {
    CSwfFile file;
    EXPECT_TRUE(file.OpenMemory(cws.data(), cws.size(), CString("c.swf")));
    EXPECT_TRUE(file.IsCompressed());
    CheckSample(file, 6);
  }
  // A minimal PE image with one section of 0x200 bytes at 0x200, then the SWF.
  for (const Bytes* swf : {&movie, &cws}) {
    Bytes exe(0x400, 0);
    exe[0] = 'M';
    exe[1] = 'Z';
    // The four bytes at offset 60 hold the place of the PE header, here 0x80.
    exe[60] = 0x80;
    const size_t pe = 0x80;
    exe[pe] = 'P';
    exe[pe + 1] = 'E';
    exe[pe + 6] = 1;          // one section
    exe[pe + 20] = 0xE0;      // optional header size
    exe[pe + 24] = 0x0B;      // magic 0x10B
    exe[pe + 25] = 0x01;
    // The section table follows the four-byte signature, the 20-byte file header and the optional
    // header: 0x80 + 24 + 0xE0 = 0x178.
    const size_t section = pe + 24 + 0xE0;
    // Numbers are stored low byte first, so a 2 in the second byte is 0x200.
    exe[section + 16 + 1] = 0x02;  // size of raw data 0x200
    exe[section + 20 + 1] = 0x02;  // pointer to raw data 0x200
    // The section ends at 0x200 + 0x200 = 0x400, which is also the size of the image, so the movie
    // starts right there.
    exe.insert(exe.end(), swf->begin(), swf->end());
    CheckProducedSwf(exe, swf == &movie ? "SwfReaderTest.CompressedAndExecutableFiles.fws"
                                         : "SwfReaderTest.CompressedAndExecutableFiles.cws", ".exe");
    CSwfFile file;
    EXPECT_TRUE(file.OpenMemory(exe.data(), exe.size(), CString("projector.exe")));
    CheckSample(file, 6);
    // Moved off the 4-byte grid the appended movie is not found.
    Bytes shifted(exe.begin(), exe.begin() + 0x400);
    // One extra byte puts the movie at 0x401.
    shifted.push_back(0);
    shifted.insert(shifted.end(), swf->begin(), swf->end());
    CSwfFile missed;
    EXPECT_FALSE(missed.OpenMemory(shifted.data(), shifted.size(), CString("shifted.exe")));
    EXPECT_NE(missed.GetLog().Find(CString("Version: It is not a SWF file\r\n")), -1);
  }
}

// The projectors this program writes: a Linux program (this test's own
// file stands for the player) with the movie right after its image, found
// there whatever the image's length. Headers that claim more than the file holds find nothing.
TEST(SwfReaderTest, MovieAfterALinuxProgram) {
  const Bytes program = kovrin::test::ReadFileBytes("/proc/self/exe");
  ASSERT_GT(program.size(), 64u);
  // With nothing appended, the end worked out from the headers has to be the file size itself.
  EXPECT_EQ(ExecutableImageEnd(program.data(), program.size()), program.size());
  const Bytes movie = WriteSampleMovie(6);
  for (const Bytes& swf : {movie, Compress(movie)}) {
    Bytes projector = program;
    projector.insert(projector.end(), swf.begin(), swf.end());
    // The movie behind the image must not change the result: the end comes from the headers and
    // not from the size of the data.
    EXPECT_EQ(ExecutableImageEnd(projector.data(), projector.size()), program.size());
    CSwfFile file;
    EXPECT_TRUE(file.OpenMemory(projector.data(), projector.size(), CString("projector")));
    CheckSample(file, 6);
  }
  // A program without a movie, and cut or lying headers.
  CSwfFile bare;
  EXPECT_FALSE(bare.OpenMemory(program.data(), program.size(), CString("player")));
  // Byte 4 of an ELF file is its class, where 2 means 64 bits. The header fields lie at other
  // offsets in the two classes, so the cases below choose theirs by it.
  const bool wide = program[4] == 2;
  struct Case {
    const char* what;
    size_t at;      // byte changed (or the size cut to, for "cut")
    uint8_t value;
  };
  // A 0x7F in the highest byte of a table offset points far beyond any file. In the 64-bit header
  // the section table offset fills the bytes 40 to 47, so byte 47 is the highest one; in the
  // 32-bit header it is byte 35.
  const Case cases[] = {
      {"cut in the header", 40, 0},
      {"cut before the section table", program.size() / 2, 0},
      {"section table beyond the end", size_t(wide ? 47 : 35), 0x7F},
      {"program headers beyond the end", size_t(wide ? 39 : 31), 0x7F},
      {"too small a section entry", size_t(wide ? 58 : 46), 8},
      {"unknown class", 4, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bad = program;
    // True when the name starts with "cut"; these cases shorten the file, the others change one
    // byte.
    if (std::string(c.what).rfind("cut", 0) == 0) {
      bad.resize(c.at);
    } else {
      bad[c.at] = c.value;
    }
    // 0 is the answer for data that is not a usable program image.
    EXPECT_EQ(ExecutableImageEnd(bad.data(), bad.size()), 0u);
    bad.insert(bad.end(), movie.begin(), movie.end());
    // Only the bound is checked here, because the appended bytes may fill up what a cut header
    // lacked. Whatever is found, it may not lie past the data.
    EXPECT_LE(ExecutableImageEnd(bad.data(), bad.size()), bad.size());
  }
}

TEST(SwfReaderTest, HeaderFailuresAreLogged) {
  const Bytes movie = WriteSampleMovie(6);
  struct Case { size_t keep; const char* line; };
  // The fields end at the bytes 3 (signature), 4 (version), 8 (length), 17 (RECT), 19 (rate) and
  // 21 (count). Each size kept ends inside the field its line names: 18, for instance, leaves one
  // of the two bytes of the rate.
  const Case cases[] = {
      {2, "Version: It is not a SWF file"},
      {6, "File length: Fail to read the file length"},
      {10, "Frame size: Fail to read the frame size"},
      {18, "Frame rate: Fail to read the frame rate"},
      {20, "Total number of frames: Fail to read the frame count"},
  };
  for (const Case& c : cases) {
    CSwfFile file;
    EXPECT_FALSE(file.OpenMemory(movie.data(), c.keep, CString("cut.swf")));
    EXPECT_NE(file.GetLog().Find(CString(c.line)), -1) << c.keep << ": " << file.GetLog().ToUtf8();
  }
  Bytes lying = Compress(movie);
  // The length lies outside the compressed part and can be changed without spoiling the stream, so
  // only the comparison with the inflated size can fail.
  lying[4] = 20;  // stored length far too small for the inflated data
  lying[5] = lying[6] = lying[7] = 0;
  CSwfFile file;
  EXPECT_FALSE(file.OpenMemory(lying.data(), lying.size(), CString("lying.swf")));
  EXPECT_TRUE(file.GetLog().Right(2) == "\r\n");
  EXPECT_NE(file.GetLog().Find(CString("(")), -1);  // the length line names the real size
}

TEST(SwfReaderTest, FrameCountMismatchStillLoadsTheTags) {
  Bytes tags;
  for (int i = 0; i < 9; ++i) PutTag(tags, 1, {});
  PutTag(tags, 0, {});
  // The header announces ten frames, the tags hold nine.
  const Bytes movie = Movie(6, 10, tags);
  CSwfFile file;
  // A false result does not mean that nothing was loaded: the nine frames are there to be used.
  EXPECT_FALSE(file.OpenMemory(movie.data(), movie.size(), CString("nine.swf")));
  EXPECT_EQ(file.GetRootSprite()->GetFrameCount(), 9);
  EXPECT_NE(file.GetLog().Find(CString("Number of frames actually read: 9 frames\r\n")), -1);
}

TEST(SwfTagFactoryTest, HeadersCodesAndFileSizes) {
  Bytes b;
  // Code 0 with a length field of 63, so four more bytes hold the length, which is 0. That makes a
  // tag of six bytes where two would do, and GetFileSize has to count them as stored.
  Put16(b, 0x003F);  // End with a long header
  Put32(b, 0);
  PutTag(b, 24, {1, 2, 3});
  // 70 bytes do not fit the short form, which ends at 62, so the header takes six bytes and the
  // tag 76.
  PutTag(b, 40, Bytes(70, 7));  // long form
  CSwfArchive ar(nullptr, CString(), b.data(), b.size());
  // The caller owns the tag that is returned. An id of -1 asks for no character in particular, so
  // each tag is read in full.
  std::unique_ptr<CTag> end(ReadSwfTag(ar, nullptr, -1));
  ASSERT_TRUE(end);
  EXPECT_EQ(end->GetCode(), 0);
  EXPECT_EQ(end->GetFileSize(), 6u);
  std::unique_ptr<CTag> unknown(ReadSwfTag(ar, nullptr, -1));
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->GetCode(), 24);
  EXPECT_EQ(unknown->GetLength(), 3u);
  EXPECT_EQ(unknown->GetFileSize(), 5u);
  // A code without a class of its own comes back as a plain CTag with its code and length kept, so
  // that it can still be counted.
  EXPECT_EQ(unknown->GetRuntimeClass(), RUNTIME_CLASS(CTag));
  std::unique_ptr<CTag> big(ReadSwfTag(ar, nullptr, -1));
  ASSERT_TRUE(big);
  EXPECT_EQ(big->GetFileSize(), 76u);
  EXPECT_EQ(ar.GetPosition(), LONGLONG(b.size()));
  // At the end of the data the result is null, which is how a loop over tags ends.
  EXPECT_EQ(ReadSwfTag(ar, nullptr, -1), nullptr);
}

TEST(SwfTagFactoryTest, WantedIdReadsOnlyThatCharacter) {
  Bytes tags;
  // Id 5 and a frame count of 1, then the sprite's own tags: a ShowFrame and an End.
  Bytes sprite = {5, 0, 1, 0};
  PutTag(sprite, 1, {});
  PutTag(sprite, 0, {});
  PutTag(tags, 39, sprite);
  Bytes other = {6, 0, 1, 0};
  PutTag(other, 1, {});
  PutTag(other, 0, {});
  PutTag(tags, 39, other);
  CSwfArchive ar(nullptr, CString(), tags.data(), tags.size());
  std::unique_ptr<CTag> first(ReadSwfTag(ar, nullptr, 6));
  ASSERT_TRUE(first);
  // Its header announces one frame, so a count of 0 proves that the nested tags were not parsed.
  EXPECT_EQ(static_cast<CDefineSprite*>(first.get())->GetFrameCount(), 0);  // returned unread
  EXPECT_EQ(first->GetFileSize(), 2u + first->GetLength());
  // The next call finds the second sprite, so the unread body of the first was stepped over.
  std::unique_ptr<CTag> second(ReadSwfTag(ar, nullptr, 6));
  ASSERT_TRUE(second);
  EXPECT_EQ(static_cast<CCharacter*>(second.get())->GetCharacterId(), 6);
  EXPECT_EQ(static_cast<CDefineSprite*>(second.get())->GetFrameCount(), 1);
}

TEST(SwfArchiveTest, RecordsAndStrings) {
  const Bytes b = {0x00, 0x60, 0x20, 0x00};  // MATRIX: translate only, 3 bits: (1, 0)... then pad
  CSwfArchive ar(nullptr, CString(), b.data(), b.size());
  CMatrix3 m;
  ASSERT_TRUE(ar.ReadMatrix(m));
  // With the scale and rotate bits clear the record stores neither part, and the missing values
  // read as those of the identity: 1 on the diagonal, 0 beside it.
  EXPECT_EQ(m[0], 1.0);
  EXPECT_EQ(m[4], 1.0);
  EXPECT_EQ(m[1], 0.0);
  // The bits are 1, 0, 0011, 00: add terms are present, three bits each, but only two bits are
  // left of the nine needed.
  const Bytes cx = {0x80 | 0x0C};  // add terms only, 3 bits... short: no more data
  CSwfArchive ar2(nullptr, CString(), cx.data(), cx.size());
  CColorTransform t;
  EXPECT_FALSE(ar2.ReadCxform(t, false));
  const Bytes noMult = {0x90, 0x80, 0x80};  // add terms, 4 bits: -8, 0, 8?
  CSwfArchive ar3(nullptr, CString(), noMult.data(), noMult.size());
  ASSERT_TRUE(ar3.ReadCxform(t, false));
  // A factor that is not stored reads as 256, which means unchanged.
  EXPECT_EQ(t.GetMult(CColorTransform::kRed), 256);
  // Two strings in one array: the first three bytes hold "a" and one single-byte letter, the last
  // three the same accented letter in UTF-8.
  const Bytes text = {'a', 0xE9, 0, 0xC3, 0xA9, 0};
  CSwfArchive v5(nullptr, CString(), text.data(), 3);
  // The version has to be set before reading, since it decides how the bytes are turned into
  // characters.
  v5.SetSwfVersion(5);
  CString s;
  ASSERT_TRUE(v5.ReadString(s));
  EXPECT_EQ(s, CString(u"a\u00E9"));
  CSwfArchive v6(nullptr, CString(), text.data() + 3, 3);
  v6.SetSwfVersion(6);
  ASSERT_TRUE(v6.ReadString(s));
  EXPECT_EQ(s, CString(u"\u00E9"));
  // Two bytes without the closing zero: running out of data is a failure, not the end of the
  // string.
  CSwfArchive unterminated(nullptr, CString(), text.data(), 2);
  EXPECT_FALSE(unterminated.ReadString(s));
}

TEST(SwfArchiveTest, WriterSideBuildsAMinimalMovie) {
  CSwfArchive ar(nullptr);
  ASSERT_TRUE(ar.WriteHeader(6, CRect(0, 0, 2000, 2000), 12 << 8, 1));
  // Code 0 is the End tag and cannot be opened as a body.
  EXPECT_FALSE(ar.BeginTagBody(0));
  ASSERT_TRUE(ar.BeginTagBody(9));
  const BYTE rgb[3] = {1, 2, 3};
  ar.WriteBytes(rgb, 3);
  // The refusal does no harm: the same body can be ended afterwards, and Finish then succeeds.
  EXPECT_FALSE(ar.Finish());  // a body is still staged
  ASSERT_TRUE(ar.EndTagBody());
  ASSERT_TRUE(ar.BeginTagBody(1));
  ASSERT_TRUE(ar.EndTagBody());
  ASSERT_TRUE(ar.Finish());
  // The bytes are taken only after Finish has completed the movie.
  const Bytes out = ar.GetStoredBytes();
  CheckProducedSwf(out);
  CSwfFile file;
  EXPECT_TRUE(file.OpenMemory(out.data(), out.size(), CString("mini.swf")));
  EXPECT_EQ(file.GetCharacterMap().GetBackgroundColor().GetARGB(), 0xFF010203u);
  EXPECT_EQ(file.GetFrameRect(), CRect(0, 0, 2000, 2000));
}

TEST(SwfControlTagsReadTest, PlacementsAndFrames) {
  Bytes tags;
  PutTag(tags, 4, {1, 0, 2, 0, 0x00});  // PlaceObject without a colour transform
  // The flags 0x06 stand for a character id and a matrix, without the move bit, so this is a new
  // placement.
  PutTag(tags, 26, {0x06, 3, 0, 7, 0, 0x00});              // new character 7 at depth 3, matrix
  PutTag(tags, 26, {0x06, 3, 0, 8, 0, 0x00});              // another character at the same depth
  // The flags 0x05 mean move and matrix. The bits of 0x0A, 0xA0 are 0, 0, 00101, 01010, 00000: no
  // scale, no rotation, five bits per field, then 10 and 0.
  PutTag(tags, 26, {0x05, 2, 0, 0x0A, 0xA0, 0x00});        // move at depth 2: translate (10, 0)
  PutTag(tags, 12, {0x07, 0x00});                          // actions after the placements
  PutTag(tags, 1, {});
  PutTag(tags, 0, {});
  const Bytes movie = Movie(6, 1, tags);
  CSwfFile file;
  ASSERT_TRUE(file.OpenMemory(movie.data(), movie.size(), CString("place.swf")));
  const auto& list = file.GetRootSprite()->GetFrames()[0]->GetDisplayList();
  // Two characters at depth 3 both stay in the list, while the move changes the entry at depth 2
  // and adds none.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_TRUE(list[0]->GetCxform().IsIdentity());
  EXPECT_EQ(list[0]->GetCharacterId(), 1);
  EXPECT_EQ(list[0]->GetMatrix()[6], 10.0);  // the move changed the matrix
  // The list is ordered by depth, and entries of one depth keep the order in which they were
  // placed.
  EXPECT_EQ(list[1]->GetCharacterId(), 7);
  EXPECT_EQ(list[2]->GetCharacterId(), 8);
  EXPECT_TRUE(file.GetRootSprite()->GetFrames()[0]->AreActionsAfterPlacements());
}

TEST(SwfControlTagsReadTest, ActionsLabelsAndClipEvents) {
  Bytes tags;
  PutTag(tags, 12, {0x07, 0x00});
  // An action code of 0x80 or more is followed by a 16-bit length, here 3: type 0 for a string,
  // then "A" and its zero. The last zero ends the list and is not part of the action.
  PutTag(tags, 12, {0x96, 0x03, 0x00, 0x00, 0x41, 0x00, 0x00});
  PutTag(tags, 43, {'g', 'o', 0});
  // PlaceObject2 with clip actions at SWF 6: load event with Stop; key press.
  Bytes clip = {0x82, 2, 0, 9, 0, 0, 0};
  // From SWF 6 on event flags take 32 bits. The first set joins those of all handlers: 0x1 for
  // load and 0x20000 for a key press.
  Put32(clip, 0x20001);
  Put32(clip, 0x1);
  Put32(clip, 2);
  clip.insert(clip.end(), {0x07, 0x00});
  Put32(clip, 0x20000);
  // The length covers the key code too: one byte for the key 0x41, the action 0x06 and the closing
  // zero.
  Put32(clip, 3);
  clip.insert(clip.end(), {0x41, 0x06, 0x00});
  // A set of flags that is zero ends the list of handlers.
  Put32(clip, 0);
  PutTag(tags, 26, clip);
  PutTag(tags, 1, {});
  PutTag(tags, 0, {});
  const Bytes movie = Movie(6, 1, tags);
  CSwfFile file;
  ASSERT_TRUE(file.OpenMemory(movie.data(), movie.size(), CString("actions.swf")));
  const CFrame* frame = file.GetRootSprite()->GetFrames()[0];
  EXPECT_FALSE(frame->AreActionsAfterPlacements());  // the actions came first
  // Both action tags and the frame label go into one list in file order: Stop, push, label.
  ASSERT_EQ(frame->GetActions().size(), 3u);
  EXPECT_EQ(frame->GetActions()[0].code, 0x07);
  EXPECT_EQ(frame->GetActions()[1].code, 0x96);
  EXPECT_EQ(frame->GetActions()[1].data, (Bytes{0x00, 0x41, 0x00}));
  CString label;
  // Starts as true, so the false checked below has to come from the parser.
  bool anchor = true;
  ASSERT_TRUE(ParseFrameLabelRecord(frame->GetActions()[2], label, anchor));
  EXPECT_EQ(label, CString("go"));
  EXPECT_FALSE(anchor);
  const auto& counters = file.GetRootSprite()->GetCounters();
  // Counts the frame once however many action tags it holds; the three records are counted
  // separately.
  EXPECT_EQ(counters.frameEvents, 1u);
  EXPECT_EQ(counters.frameActions, 3u);
  const CPlaceObject* place = frame->GetDisplayList()[0].get();
  ASSERT_EQ(place->GetClipEventFlags().size(), 2u);
  EXPECT_EQ(place->GetClipEventFlags()[0], 0x1u);
  // The key code is kept beside the actions under the same index as its handler and does not
  // appear among them.
  EXPECT_EQ(place->GetKeyCodes()[1], 0x41);
  EXPECT_EQ(place->GetClipActions()[1].size(), 1u);
  EXPECT_EQ(counters.clipEvents, 2u);
}

// A PlaceObject3 is read as the placement it makes, past the fields it adds
// (class name, filters, blend mode, bitmap caching, visibility and
// background), so that the clip actions after them and the next tags are
// found; its filter records and blend mode are kept as stored. A filter
// list that cannot be read leaves the placement without it.
TEST(SwfControlTagsReadTest, ThirdFormPlacementsReadPastTheirNewFields) {
  // A blur record is its FilterID 1 and nine bytes. The values do not matter, only that they come
  // back unchanged.
  Bytes blur = {1};
  for (int i = 0; i < 9; ++i) blur.push_back(BYTE(i + 1));
  Bytes gradientGlow = {4, 2};
  // Two colours take four bytes of RGBA and one of ratio each, and 19 bytes of settings follow.
  // The reader has to work this length out from the colour count, or it loses the place of the
  // next field.
  for (int i = 0; i < 2 * 5 + 19; ++i) gradientGlow.push_back(BYTE(0x40 + i));
  // The list starts with the number of its filters.
  Bytes filters = {2};
  filters.insert(filters.end(), blur.begin(), blur.end());
  filters.insert(filters.end(), gradientGlow.begin(), gradientGlow.end());
  struct SCase {
    const char* what;
    Bytes body;
    WORD character;
    Bytes filters;
    BYTE blend;
    size_t clipEvents;
  };
  // The first flag byte 0x86 announces clip actions, a matrix and a character. The second, 0x2F,
  // adds class name, filters, blend mode, caching and visibility. Then follow depth 4, the name,
  // character 9 and an empty matrix.
  Bytes all = {0x86, 0x2F, 4, 0, 'C', 'l', 'i', 'p', 0, 9, 0, 0x00};
  all.insert(all.end(), filters.begin(), filters.end());
  all.insert(all.end(), {3, 1, 1, 0x11, 0x22, 0x33, 0xFF});  // blend, cache, visible, background
  // Two reserved bytes stand before the clip actions.
  all.insert(all.end(), {0, 0});
  Put32(all, 0x1);  // the events of all handlers
  Put32(all, 0x1);  // one load event: Stop
  Put32(all, 2);
  all.insert(all.end(), {0x07, 0x00});
  Put32(all, 0);
  // In the last case the length of filter 9 is unknown, so nothing behind it can be located. That
  // is why the blend mode stays 0 although a byte 2 follows.
  const SCase cases[] = {
      {"character and matrix", {0x06, 0x00, 4, 0, 5, 0, 0x00}, 5, {}, 0, 0},
      {"class name and blend mode", {0x06, 0x0A, 4, 0, 'A', 0, 6, 0, 0x00, 12}, 6, {}, 12, 0},
      {"every field, then clip actions", all, 9, filters, 3, 1},
      // An unknown FilterID: the placement stays, without filters and what follows them.
      {"unknown filter", {0x86, 0x03, 4, 0, 7, 0, 0x00, 1, 9, 1, 2, 3, 2}, 7, {}, 0, 0},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes tags;
    PutTag(tags, 70, c.body);
    PutTag(tags, 1, {});
    PutTag(tags, 0, {});
    const Bytes movie = Movie(8, 1, tags);
    CSwfFile file;
    ASSERT_TRUE(file.OpenMemory(movie.data(), movie.size(), CString("place3.swf")));
    const auto& list = file.GetRootSprite()->GetFrames()[0]->GetDisplayList();
    ASSERT_EQ(list.size(), 1u);
    const auto* place = DYNAMIC_DOWNCAST(CPlaceObject2, list[0].get());
    ASSERT_NE(place, nullptr);
    // The tag was written with code 70 but is held as a PlaceObject2, so code that handles
    // placements meets only one form.
    EXPECT_EQ(place->GetCode(), 26);
    EXPECT_EQ(place->GetDepth(), 4);
    EXPECT_EQ(place->GetCharacterId(), c.character);
    EXPECT_EQ(place->GetFilterRecords(), c.filters);
    EXPECT_EQ(place->GetBlendMode(), c.blend);
    // Must stop the test on a mismatch, because the next line takes the first handler.
    ASSERT_EQ(place->GetClipEventFlags().size(), c.clipEvents);
    if (c.clipEvents) { EXPECT_EQ(place->GetClipActions()[0].size(), 1u); }
  }
}

TEST(SwfControlTagsReadTest, FreedIdsAreRenumbered) {
  Bytes tags;
  // An empty shape: id, a zero RECT, no styles, no bits, the end record.
  const Bytes shape = {3, 0, 0x00, 0, 0, 0x00, 0x00};
  PutTag(tags, 2, shape);          // a shape with id 3
  PutTag(tags, 26, {0x02, 1, 0, 3, 0});
  // Frees the id while a placement still refers to the character.
  PutTag(tags, 3, {3, 0});         // FreeCharacter 3
  PutTag(tags, 2, shape);          // id 3 again
  PutTag(tags, 2, shape);          // a duplicate: dropped
  PutTag(tags, 1, {});
  PutTag(tags, 0, {});
  const Bytes movie = Movie(6, 1, tags);
  CSwfFile file;
  ASSERT_TRUE(file.OpenMemory(movie.data(), movie.size(), CString("free.swf")));
  const CCharacterMap& map = file.GetCharacterMap();
  // Three shapes were read and two are kept: the freed one and the one that took its id over. The
  // third finds id 3 in use.
  EXPECT_EQ(map.GetCount(), 2u);
  ASSERT_NE(map.Lookup(65535), nullptr);
  ASSERT_NE(map.Lookup(3), nullptr);
  EXPECT_EQ(map.Lookup(3)->GetLength(), 7u);
  // The placement follows its character to the new number. Had it kept 3, it would now show the
  // second shape.
  EXPECT_EQ(file.GetRootSprite()->GetFrames()[0]->GetDisplayList()[0]->GetCharacterId(), 65535);
}

TEST(SwfControlTagsReadTest, ImportAssetsAndEditText) {
  Bytes tags;
  Bytes import = {'l', 'i', 'b', '.', 's', 'w', 'f', 0};
  Put16(import, 3);
  // The ids 11 to 13 get the names a1 to a3.
  for (int i = 1; i <= 3; ++i) {
    Put16(import, unsigned(10 + i));
    import.insert(import.end(), {'a', BYTE('0' + i), 0});
  }
  PutTag(tags, 57, import);
  // DefineEditText id 4, RECT nbits 1 (all zero), flags: HasText|HasFont, HasLayout? no.
  Bytes edit = {4, 0, 0x08, 0x00, 0x81, 0x00, 5, 0, 240, 0, 'v', 0, 'h', 'i', 0};
  // The RECT has a field size of 1, so 5 + 4 bits fill the two bytes 0x08, 0x00. The flags 0x81,
  // 0x00 announce text and a font, after which come font 5, height 240, the variable name and the
  // text.
  PutTag(tags, 37, edit);
  PutTag(tags, 1, {});
  PutTag(tags, 0, {});
  const Bytes movie = Movie(6, 1, tags);
  CSwfFile file;
  ASSERT_TRUE(file.OpenMemory(movie.data(), movie.size(), CString("assets.swf")));
  // Each asset of the tag becomes a character under its own id; looking up the last one shows that
  // the whole list was read.
  const auto* asset = DYNAMIC_DOWNCAST(CImportAssetTag, file.GetCharacterMap().Lookup(13));
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(asset->GetAssetImportName(), CString("a3"));
  EXPECT_EQ(asset->GetAssetSwfFile(), CString("lib.swf"));
  const auto* text = DYNAMIC_DOWNCAST(CEditTextCore, file.GetCharacterMap().Lookup(4));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->fontId, 5);
  EXPECT_EQ(text->fontHeight, 240);
  EXPECT_EQ(text->variableName, CString("v"));
  EXPECT_EQ(text->initialText, CString("hi"));
}

TEST(SwfJpegTablesTest, MarkerStreamsRoundTrip) {
  CJPEGTables tables;
  tables.SetQuality(50, true);
  // At quality 50 the standard tables are used unscaled; they begin with 16 for luminance and 17
  // for colour.
  EXPECT_EQ(tables.quant[0][0], 16);
  EXPECT_EQ(tables.quant[1][0], 17);
  tables.quant[2].assign(64, 1);
  // One value above 255 forces the whole table into 16-bit entries.
  tables.quant[2][5] = 300;
  const Bytes markers = tables.BuildMarkers();
  // The 16-bit table: segment length 131.
  bool found = false;
  // Looks for a table segment, FF DB, whose byte after the length is 0x12: a 1 for 16-bit entries
  // and a 2 for the table number. Its length of 131 is made of two bytes of length, this byte and
  // 64 * 2 bytes of values.
  for (size_t i = 0; i + 4 < markers.size(); ++i)
    if (markers[i] == 0xFF && markers[i + 1] == 0xDB && markers[i + 4] == 0x12) {
      EXPECT_EQ(markers[i + 2] << 8 | markers[i + 3], 131);
      found = true;
    }
  EXPECT_TRUE(found);
  CJPEGTables back;
  ASSERT_TRUE(back.ReadMarkers(markers.data(), markers.size()));
  EXPECT_TRUE(back.IsEqual(&tables));
  // Some SWF files put an end marker in front of the tables, so it must not end the reading.
  Bytes leading = {0xFF, 0xD9};
  leading.insert(leading.end(), markers.begin(), markers.end());
  CJPEGTables again;
  ASSERT_TRUE(again.ReadMarkers(leading.data(), leading.size()));
  EXPECT_TRUE(again.IsEqual(&tables));
  // The segment claims 0x50 bytes, but the data ends right after the length.
  const Bytes bad = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x50};
  EXPECT_FALSE(again.ReadMarkers(bad.data(), bad.size()));
}

TEST(SwfValueRecordsTest, CxformFormsFollowTheOwningTag) {
  CPlaceObject2 place;
  CCXform identity;
  // The record itself does not say whether alpha is stored; the tag that owns it decides, so the
  // parent has to be set before writing.
  identity.SetParent(&place);
  CSwf w;
  identity.WriteToSwf(w);
  // Two flags that are clear and four bits of field size, with no terms behind them.
  EXPECT_EQ(w.GetCurrentPosition(false), 6);  // 0, 0, 0000
  CCXform red;
  red.SetParent(&place);
  red.SetMult(CCXform::kRed, 512);
  CSwf w2;
  red.WriteToSwf(w2);
  // 512 needs 11 bits with its sign, as ten bits end at 511. All terms share this size, and a
  // PlaceObject2 stores four of them.
  EXPECT_EQ(w2.GetCurrentPosition(false), 6 + 4 * 11);
  CPlaceObject old;
  red.SetParent(&old);
  CSwf w3;
  red.WriteToSwf(w3);
  // The older placement has no alpha, so three terms remain.
  EXPECT_EQ(w3.GetCurrentPosition(false), 6 + 3 * 11);
  CTag shape3(32), shape2(22), morph(46);
  CRGBA colour(CColor(1, 2, 3, 4));
  for (auto [tag, bytes] : {std::pair<CTag*, int>{&shape3, 4}, {&shape2, 3}, {&morph, 4}}) {
    colour.SetParent(tag);
    CSwf c;
    colour.WriteToSwf(c);
    // Alpha is stored for the tags 32 and 46 but not for 22.
    EXPECT_EQ(c.GetPosition(), bytes) << tag->GetCode();
  }
  const Bytes rgb = {9, 8, 7, 6};
  CSwfArchive ar(nullptr, CString(), rgb.data(), rgb.size());
  colour.SetParent(&shape2);
  ASSERT_TRUE(colour.ReadFromSwf(ar));
  // Three of the four bytes are read, and the missing alpha becomes 0xFF.
  EXPECT_EQ(colour.GetColor().GetARGB(), 0xFF090807u);
  CRGBA orphan;
  // Without a parent there is no telling whether three or four bytes belong to the colour, so
  // nothing is read.
  EXPECT_FALSE(orphan.ReadFromSwf(ar));
}

TEST(SwfValueRecordsTest, CxformStartsOnItsOwnByte) {
  // Behind an identity MATRIX (seven bits still pending) the colour
  // transform of a placement begins on the next byte, as readers expect.
  CPlaceObject place;
  CCXform red;
  red.SetParent(&place);
  red.SetMult(CCXform::kRed, 512);
  CSwf w;
  w.WriteBits(0, 7, false);
  red.WriteToSwf(w);
  // Seven pending bits are filled up to 8; then come six bits of flags and size and three terms of
  // 11 bits, 47 in all.
  EXPECT_EQ(w.GetCurrentPosition(false), 8 + 6 + 3 * 11);
}

TEST(SwfCharacterModelTest, CopyKeepsIdAndEqualityIgnoresIt) {
  CCharacter a(2), b(2);
  a.SetCharacterId(5);
  a.SetAssetName(CString("linked"));
  b.SetCharacterId(9);
  b.CopyFrom(&a);
  // The copy takes over the asset name but keeps its own id, since two characters with one id
  // could not share a map.
  EXPECT_EQ(b.GetCharacterId(), 9);
  EXPECT_TRUE(b.IsEqual(&a));
  b.SetAssetClassName(CString("Other"));
  EXPECT_TRUE(b.IsDifferent(&a));
  std::unique_ptr<CChild> clone(a.Clone(nullptr));
  EXPECT_TRUE(clone->IsEqual(&a));
  CCharacterMap map;
  for (int i = 0; i < 3; ++i) {
    auto* c = new CCharacter(2);
    // With both flags false the map hands out the next id itself, counting from 1.
    EXPECT_EQ(map.AddCharacter(c, false, false), WORD(i + 1));
  }
  CCharacter* c5 = new CCharacter(2);
  c5->SetCharacterId(5);
  // Here the first flag is true, and the character keeps the id set on it.
  map.AddCharacter(c5, true, false);
  // Freed characters are numbered downwards from 65535, away from the ids a file usually gives
  // from the bottom up. The next one below gets 65534.
  EXPECT_EQ(map.RenumberCharacter(5, nullptr), 65535);
  CCharacter* c6 = new CCharacter(2);
  c6->SetCharacterId(6);
  map.AddCharacter(c6, true, false);
  EXPECT_EQ(map.RenumberCharacter(6, nullptr), 65534);
}

// ---- hostile input --------------------------------------------------------------------

TEST(SwfHostileTest, DeepNestingLyingLengthsAndBombs) {
  {
    // Sprites nested far deeper than any real movie.
    Bytes inner;
    PutTag(inner, 0, {});
    // Builds from the inside out: each round wraps all that exists so far in one more sprite.
    for (int i = 0; i < 2000; ++i) {
      Bytes body = {BYTE(i), BYTE(i >> 8), 1, 0};
      body.insert(body.end(), inner.begin(), inner.end());
      inner.clear();
      PutTag(inner, 39, body, true);
    }
    PutTag(inner, 1, {});
    PutTag(inner, 0, {});
    const Bytes movie = Movie(6, 1, inner);
    CSwfFile file;
    // The result is not checked; what counts is that the reader comes back and names the reason.
    file.OpenMemory(movie.data(), movie.size(), CString("deep.swf"));
    EXPECT_NE(file.GetLog().Find(CString("nested too deeply")), -1);
  }
  {
    // A tag that claims more than the file holds, and a header length of 4 GB.
    Bytes tags;
    PutTag(tags, 1, {});
    // An action tag in the long form whose length of nearly 2 GB is followed by three bytes.
    Put16(tags, (12 << 6) | 0x3F);
    Put32(tags, 0x7FFFFFF0);
    tags.insert(tags.end(), {0x96, 0xFF, 0xFF});
    Bytes movie = Movie(6, 1, tags);
    movie[4] = movie[5] = movie[6] = movie[7] = 0xFF;
    CSwfFile file;
    file.OpenMemory(movie.data(), movie.size(), CString("lying.swf"));
    // The frame before the lying tag is still there.
    EXPECT_EQ(file.GetRootSprite()->GetFrameCount(), 1);
  }
  {
    // A compressed body that inflates far beyond its stored length.
    Bytes zeros(1 << 20, 0);
    Bytes fws = Movie(6, 1, zeros);
    Bytes cws = Compress(fws);
    // The header now promises 100 bytes while the stream holds more than a megabyte, so inflating
    // has to stop at the promise.
    cws[4] = 100;
    cws[5] = cws[6] = cws[7] = 0;
    CSwfFile file;
    EXPECT_FALSE(file.OpenMemory(cws.data(), cws.size(), CString("bomb.swf")));
  }
  {
    // Many placements copied into many frames: the object budget stops it.
    Bytes tags;
    // 10000 placements carried through 1000 frames would make ten million entries, from a file of
    // less than 100 KB.
    for (int d = 1; d <= 10000; ++d) PutTag(tags, 26, {0x02, BYTE(d), BYTE(d >> 8), 1, 0});
    for (int f = 0; f < 1000; ++f) PutTag(tags, 1, {});
    PutTag(tags, 0, {});
    const Bytes movie = Movie(6, 1000, tags);
    CSwfFile file;
    EXPECT_FALSE(file.OpenMemory(movie.data(), movie.size(), CString("many.swf")));
    EXPECT_NE(file.GetLog().Find(CString("too many objects")), -1);
  }
}

TEST(SwfHostileTest, MutatedMoviesNeverCrash) {
  const Bytes base = WriteSampleMovie(6);
  // A fixed seed repeats the same damage in each run, so a crash can be found again.
  std::mt19937 rng(1234);
  for (int round = 0; round < 3000; ++round) {
    // One round in three damages the compressed form, where the edits strike the stream instead of
    // the tags.
    Bytes m = round % 3 == 0 ? Compress(base) : base;
    const int edits = 1 + int(rng() % 8);
    for (int e = 0; e < edits; ++e) m[rng() % m.size()] = BYTE(rng());
    // The new size may be 0, so an empty file is covered too.
    if (round % 5 == 0) m.resize(rng() % m.size());
    CSwfFile file;
    // Whether the file opens does not matter, as some edits leave a readable movie; the test only
    // has to get past this call.
    file.OpenMemory(m.data(), m.size(), CString("mutant.swf"));
  }
  SUCCEED();
}

TEST(SwfHostileTest, StackedPlacementsAtOneDepthStayCheap) {
  // A new character at one depth each time piles up entries that every
  // later placement walks; the work budget ends such a file quickly.
  Bytes tags;
  // If each of the 59999 placements walked all the earlier ones, that would be about 1.8 billion
  // steps for a file of roughly 400 KB.
  for (int i = 1; i < 60000; ++i) PutTag(tags, 26, {0x02, 1, 0, BYTE(i), BYTE(i >> 8)});
  PutTag(tags, 1, {});
  PutTag(tags, 0, {});
  const Bytes movie = Movie(6, 1, tags);
  CSwfFile file;
  EXPECT_FALSE(file.OpenMemory(movie.data(), movie.size(), CString("stacked.swf")));
  EXPECT_NE(file.GetLog().Find(CString("too complex")), -1);
}

// ---- real files --------------------------------------------------------------------------

std::filesystem::path CorpusFolder() {
  // A folder named in the environment comes first; an empty value counts as not set.
  if (const char* env = std::getenv("KOVRIN_SWF_CORPUS"); env && *env) return env;
  return kovrin::test::CorpusPath("swf");
}

TEST(SwfCorpusTest, EveryFileParsesIntoTags) {
  namespace fs = std::filesystem;
  const fs::path folder = CorpusFolder();
  if (folder.empty() || !fs::is_directory(folder)) GTEST_SKIP() << "no SWF corpus folder found";
  int files = 0, compressed = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".swf" && ext != ".SWF") continue;
    ++files;
    CSwfFile file;
    // The result is left aside. The checks below ask for a version, at least one frame and a log
    // without warnings.
    file.Open(CString(entry.path().string()));
    SCOPED_TRACE(entry.path().string());
    EXPECT_GT(file.GetSwfVersion(), 0) << file.GetLog().ToUtf8();
    EXPECT_GE(file.GetRootSprite()->GetFrameCount(), 1) << file.GetLog().ToUtf8();
    EXPECT_EQ(file.GetLog().Find(CString("Warning: ")), -1) << file.GetLog().ToUtf8();
    compressed += file.IsCompressed() ? 1 : 0;
  }
  // A folder that exists but holds no SWF files fails the test, where a missing folder only skips
  // it.
  EXPECT_GT(files, 0);
  RecordProperty("files", files);
  RecordProperty("compressed", compressed);
}

// ---- the outside checker -----------------------------------------------------------------

TEST(SwfCheckerTest, AnIndependentParserAcceptsOurOutput) {
  namespace fs = std::filesystem;
  const fs::path script = fs::path(kovrin::test::SourcePath("scripts/check_swf.py"));
  if (!fs::exists(script) || kovrin::test::CheckerPython().empty()) GTEST_SKIP() << "python3 or the checker is missing";
  kovrin::test::TempDir dir;
  // One plain movie and one compressed, so that both forms reach the checker.
  const std::vector<Bytes> movies = {WriteSampleMovie(5), Compress(WriteSampleMovie(8))};
  for (size_t i = 0; i < movies.size(); ++i) {
    const std::string path = dir.File("movie" + std::to_string(i) + ".swf");
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(movies[i].data(), 1, movies[i].size(), f);
    std::fclose(f);
  }
  // The checker gets the whole folder, so this has to run before the broken file is written into
  // it. It reports through its exit code, and its output is thrown away.
  const std::string cmd = kovrin::test::CheckerCommand(script) + " --strict '" + dir.path() + "' > /dev/null";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  Bytes broken = WriteSampleMovie(6);
  // Removes the End tag and half of the last ShowFrame header, which also leaves the stored length
  // three bytes too large.
  broken.resize(broken.size() - 3);
  const std::string bad = dir.File("broken.swf");
  FILE* f = std::fopen(bad.c_str(), "wb");
  std::fwrite(broken.data(), 1, broken.size(), f);
  std::fclose(f);
  // Shows that the checker can say no; without this the success above would prove little.
  EXPECT_NE(std::system((kovrin::test::CheckerCommand(script) + " '" + bad + "' > /dev/null").c_str()), 0);
}

}  // namespace
