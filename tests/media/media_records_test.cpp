// Media objects of older movies hold media types and sample descriptions
// of the frameworks they were imported through, and may hold a whole
// movie file's bytes: such a stored object, built byte by byte in its
// archive form, opens with its records, decodes its pictures and sound
// from the kept bytes, and stores and opens again unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "media/media_format_records.h"
#include "media/media_obj.h"
#include "media/media_open.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/random.h"
#include "support/archive_bytes.h"
#include "support/artifacts.h"
#include "support/memory_archive.h"
#include "support/stored_media.h"
#include "support/video_files.h"

namespace media_records_test {
namespace {

using kovrin::test::ArchiveBytes;
using kovrin::test::LoadWith;
using kovrin::test::StoreWith;
using kovrin::test::StoredMedia;
using kovrin::test::WaveFormat;
using kovrin::test::WavFile;
using kovrin::test::PutGuid;
using kovrin::test::VideoInfo;

template <class T>
std::unique_ptr<T> Load(const std::vector<BYTE>& bytes) {
  std::unique_ptr<T> result;
  LoadWith(bytes, [&](CArchive& ar) { result.reset(static_cast<T*>(ar.ReadObject(RUNTIME_CLASS(T)))); });
  return result;
}

std::vector<BYTE> Store(const CObject* o) {
  return StoreWith([&](CArchive& ar) { ar.WriteObject(o); });
}

TEST(MediaRecords, StoredMediaWithRecordsAndKeptFilesOpensAndDecodes) {
  kovrin::test::TempDir dir;
  struct Source {
    const char* name;
    std::vector<uint8_t> bytes;
    bool video, sound;
  };
  std::vector<Source> sources;
  sources.push_back({"tone.wav", WavFile(), false, true});
  for (const char* name : {"clip.avi", "clip.mov"}) {
    const std::string path = dir.File(name);
    ASSERT_TRUE(kovrin::test::WritePatternVideo(path, "mpeg4", 96, 64, 10, 25)) << name;
    sources.push_back({name, kovrin::test::ReadFileBytes(path), true, false});
  }
  for (const Source& s : sources) {
    SCOPED_TRACE(s.name);
    const std::vector<uint8_t> stored = StoredMedia(std::string("C:\\media\\") + s.name, s.bytes, s.sound);
    kovrin::test::WriteArtifact(".bin", stored, std::string("stored-media-") + s.name);
    std::unique_ptr<CMediaObj> media;
    ASSERT_NO_THROW(media = Load<CMediaObj>(std::vector<BYTE>(stored.begin(), stored.end())));
    ASSERT_NE(media, nullptr);
    // The records, as stored.
    ASSERT_EQ(media->GetVideoMediaTypes().size(), 1u);
    ASSERT_EQ(media->GetSoundMediaTypes().size(), 1u);
    EXPECT_DOUBLE_EQ(media->GetVideoMediaTypes()[0]->GetFrameRate(), 25.0);
    EXPECT_EQ(media->GetVideoMediaTypes()[0]->majorType, kMediaTypeVideo);
    EXPECT_EQ(media->GetSoundMediaTypes()[0]->format, WaveFormat());
    ASSERT_EQ(media->GetSampleDescriptions(1).size(), 1u);
    EXPECT_EQ(media->GetSampleDescriptions(1)[0]->GetDataFormat(), 0x6D703476u);  // "mp4v"
    EXPECT_EQ(media->GetSampleDescriptions(2)[0]->GetDataFormat(), 0x74776F73u);  // "twos"
    // The file stays kept as it was; its pictures and sound are decoded
    // from it when asked for.
    ASSERT_TRUE(media->IsRawSource());
    EXPECT_EQ(media->GetRawBytes(), std::vector<BYTE>(s.bytes.begin(), s.bytes.end()));
    EXPECT_EQ(media->GetVideoCodecName(), CString(u"DShow"));
    EXPECT_EQ(media->GetAudioCodecName(), CString(u"DX"));
    if (s.video) {
      // As many pictures as the import reads from the file itself.
      CMediaObj direct;
      ASSERT_EQ(OpenMediaFile(direct, dir.File(s.name), true), 0u);
      EXPECT_GE(media->GetVideoSampleCount(), 9);
      EXPECT_EQ(media->GetVideoSampleCount(), direct.GetVideoSampleCount());
      EXPECT_NEAR(media->GetFrameRate(), 25.0, 0.01);
    }
    if (s.sound) {
      EXPECT_GT(media->GetSoundSampleCount(), 0);
      EXPECT_EQ(media->GetSampleRate(), 22050);
      EXPECT_NEAR(media->GetAudioDuration(), 0.5, 0.01);
    }
    // Stored again, after it was played: the same bytes, the same object.
    const std::vector<BYTE> again = Store(media.get());
    EXPECT_EQ(std::vector<uint8_t>(again.begin(), again.end()), stored);
    auto reloaded = Load<CMediaObj>(again);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_TRUE(reloaded->IsEqual(*media));
    CMediaObj copy;
    copy.Copy(*media);
    EXPECT_EQ(copy.GetVideoMediaTypes().size(), 1u);
    EXPECT_TRUE(SameMediaRecords(copy.GetSoundMediaTypes(), media->GetSoundMediaTypes()));
  }
}

// The temporary folder the tests hand the media objects.
CString g_testTempFolder;
CString TestTempFolder() { return g_testTempFolder; }
struct ScopedTempFolder {
  explicit ScopedTempFolder(const std::string& folder) {
    g_testTempFolder = CString::FromUtf8(folder + "/");
    SetMediaTempFolderProvider(&TestTempFolder);
  }
  ~ScopedTempFolder() { SetMediaTempFolderProvider(nullptr); }
};

TEST(MediaRecords, AKeptFileIsCopiedToANewTemporaryFileOfItsOwnKind) {
  // The decoders read a kept movie file from a copy in the temporary
  // folder named "video", a random number and the file's extension (by
  // its first bytes, else by the name it was imported from). A file
  // already there under the name drawn is left alone: another is drawn.
  kovrin::test::TempDir dir;
  ScopedTempFolder folder(dir.path());
  struct Case {
    const char* path;
    std::vector<uint8_t> bytes;
    const char* extension;
  };
  std::vector<Case> cases = {
      {"C:\\media\\tone.bin", WavFile(), "wav"},
      {"C:\\media\\clip.dat", {0, 0, 0, 20, 'f', 't', 'y', 'p', 'q', 't', ' ', ' '}, "mov"},
      {"C:\\media\\film.mpg", {0, 0, 1, 0xBA, 0x44}, "mpg"},
      {"C:\\media.old\\film", {1, 2, 3, 4, 5}, "dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Stored without sound, these bytes decode to nothing: they stay kept.
    const std::vector<uint8_t> stored = StoredMedia(c.path, c.bytes, false);
    std::unique_ptr<CMediaObj> media;
    ASSERT_NO_THROW(media = Load<CMediaObj>(std::vector<BYTE>(stored.begin(), stored.end())));
    ASSERT_NE(media, nullptr);
    ASSERT_TRUE(media->IsRawSource());
    EXPECT_EQ(media->GetRawBytes(), std::vector<BYTE>(c.bytes.begin(), c.bytes.end()));
    // The name the next number gives is taken.
    AppSrand(77);
    const std::string taken = dir.File("video" + std::to_string(AppRand()) + "." + c.extension);
    std::ofstream(taken, std::ios::binary) << "keep";
    AppSrand(77);
    const std::string copy = media->WriteTempFile().ToUtf8();
    ASSERT_FALSE(copy.empty());
    EXPECT_NE(copy, taken);
    EXPECT_EQ(copy.rfind(dir.File("video"), 0), 0u) << copy;
    EXPECT_EQ(copy.substr(copy.size() - std::strlen(c.extension) - 1), std::string(".") + c.extension);
    EXPECT_EQ(kovrin::test::ReadFileBytes(copy), c.bytes);
    EXPECT_EQ(kovrin::test::ReadFileBytes(taken), std::vector<uint8_t>({'k', 'e', 'e', 'p'}));
    std::remove(copy.c_str());
    std::remove(taken.c_str());
  }
  // Nothing kept, nothing written; a folder that takes no file, no path.
  CMediaObj plain;
  EXPECT_TRUE(plain.WriteTempFile().IsEmpty());
  const std::vector<uint8_t> stored = StoredMedia("C:\\a.avi", {1, 2, 3}, false);
  auto media = Load<CMediaObj>(std::vector<BYTE>(stored.begin(), stored.end()));
  ASSERT_NE(media, nullptr);
  g_testTempFolder = CString::FromUtf8(dir.File("missing") + "/");
  EXPECT_TRUE(media->WriteTempFile().IsEmpty());
}

TEST(MediaRecords, AKeptFileWhoseSoundTheMovieDidNotUseDecodesWithoutIt) {
  kovrin::test::TempDir dir;
  const std::string flv = dir.File("clip.flv");
  ASSERT_TRUE(kovrin::test::WriteFlvWithSound(flv));
  const std::vector<uint8_t> bytes = kovrin::test::ReadFileBytes(flv);
  for (bool used : {true, false}) {
    SCOPED_TRACE(used);
    const std::vector<uint8_t> stored = StoredMedia("C:\\media\\clip.flv", bytes, used);
    auto media = Load<CMediaObj>(std::vector<BYTE>(stored.begin(), stored.end()));
    ASSERT_NE(media, nullptr);
    EXPECT_TRUE(media->IsRawSource());
    EXPECT_GT(media->GetVideoSampleCount(), 0);
    EXPECT_EQ(media->HasAudio(), used);
    EXPECT_EQ(media->GetSoundSampleCount() > 0, used);
    EXPECT_EQ(media->GetAudioDuration() > 0, used);
    if (used) {
      // The sound refused once decoded: gone here, still in a copy made
      // before, which took the decoded samples along.
      CMediaObj copy(*media);
      media->DisableRawAudio();
      EXPECT_EQ(media->GetSoundSampleCount(), 0);
      EXPECT_GT(media->GetVideoSampleCount(), 0);
      EXPECT_GT(copy.GetSoundSampleCount(), 0);
    }
  }
  // A file that does not decode stays kept; its sound refused, it has none.
  const std::vector<uint8_t> stored = StoredMedia("C:\\media\\broken.avi", {'R', 'I', 'F', 'F', 0, 0, 0, 0}, true);
  auto media = Load<CMediaObj>(std::vector<BYTE>(stored.begin(), stored.end()));
  ASSERT_NE(media, nullptr);
  ASSERT_TRUE(media->IsRawSource());
  EXPECT_TRUE(media->HasAudio());
  media->DisableRawAudio();
  EXPECT_FALSE(media->HasAudio());
  EXPECT_EQ(media->GetAudioSampleCount(0), 0);
}

TEST(MediaRecords, MediaTypesCompareCopyAndStore) {
  CMediaTypeObj a;
  a.majorType = kMediaTypeVideo;
  a.formatType = kFormatVideoInfo;
  a.format = VideoInfo();
  CMediaTypeObj b(a);
  EXPECT_TRUE(a == b);
  b.sampleSize = 2;
  EXPECT_FALSE(a == b) << "only the sample size differs";
  // Through a reference, as an assignment onto itself comes about in code.
  const CMediaTypeObj& itself = a;
  a = itself;
  EXPECT_EQ(a.format, VideoInfo()) << "copied onto itself, unchanged";
  EXPECT_DOUBLE_EQ(a.GetFrameRate(), 25.0);
  a.format.assign(88, 0);
  EXPECT_DOUBLE_EQ(a.GetFrameRate(), 30.0);
  a.format.clear();
  EXPECT_DOUBLE_EQ(a.GetFrameRate(), 30.0);
  // The archive form: schema, two GUIDs, three integers, a GUID, the format.
  b.format = {1, 2, 3};
  const std::vector<BYTE> bytes = Store(&b);
  ArchiveBytes expected;
  expected.NewClass("CMediaTypeObj", 1).U8(1);
  PutGuid(expected, b.majorType);
  PutGuid(expected, b.subtype);
  expected.I32(1).I32(0).U32(2);
  PutGuid(expected, b.formatType);
  expected.U32(3).U8(1).U8(2).U8(3);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), expected.b);
  auto loaded = Load<CMediaTypeObj>(bytes);
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(*loaded == b);
}

TEST(MediaRecords, DamagedOrNewerRecordsAreRefused) {
  ArchiveBytes newer;
  newer.NewClass("CSampleDescriptionObj", 1).U8(2).U32(0);
  ArchiveBytes huge;
  huge.NewClass("CSampleDescriptionObj", 1).U8(1).U32(0x7FFFFFFF).U8(0);
  ArchiveBytes shortFormat;
  shortFormat.NewClass("CMediaTypeObj", 1).U8(1).Raw(std::vector<uint8_t>(60, 0)).U32(10).U8(1);
  for (const auto* bytes : {&newer.b, &huge.b, &shortFormat.b}) {
    EXPECT_ANY_THROW(Load<CObject>(std::vector<BYTE>(bytes->begin(), bytes->end())));
  }
  // An empty description stored keeps nothing.
  CSampleDescriptionObj d;
  auto loaded = Load<CSampleDescriptionObj>(Store(&d));
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(loaded->bytes.empty());
}

}  // namespace
}  // namespace media_records_test
