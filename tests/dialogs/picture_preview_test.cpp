// The preview window shows files: pictures, metafiles, SWF movies and
// movie documents by their first frame, sounds by their waveform, videos
// playing with their sound; it says
// when there is nothing to show, no preview for the kind of file, or the
// file cannot be read, and after a quick run through several files it shows
// the last one. The templates dialog shows its templates' previews in it.
#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/sizer.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/media_sound_preview.h"
#include "document/movie_export.h"
#include "media/media_obj.h"
#include "media/media_open.h"
#include "model/shape_object_factory.h"
#include "player/sound.h"
#include "player/sound_preview.h"
#include "properties/images/movie_preview.h"
#include "properties/images/picture_preview.h"
#include "support/artifacts.h"
#include "support/made_images.h"
#include "support/made_metafiles.h"
#include "support/player_movie.h"
#include "support/video_files.h"
#include "support/wx_loop.h"
#include "support/wx_screenshot.h"
#include "imaging_windows.h"

namespace picture_preview_test {
namespace {

using test_support::Pump;
using test_support::PumpUntil;

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  kovrin::test::WriteFileText(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// A mono 16-bit WAV file of a loud sine wave.
std::vector<unsigned char> SineWav(int frames, int rate) {
  std::vector<unsigned char> b;
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((unsigned char)(v >> (8 * i)));
  };
  auto put16 = [&](uint16_t v) {
    b.push_back((unsigned char)v);
    b.push_back((unsigned char)(v >> 8));
  };
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  put32(uint32_t(36 + frames * 2));
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(16);
  put16(1);
  put16(1);
  put32(uint32_t(rate));
  put32(uint32_t(rate * 2));
  put16(2);
  put16(16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  put32(uint32_t(frames * 2));
  for (int i = 0; i < frames; ++i) put16(uint16_t(int16_t(30000 * std::sin(i * 0.05))));
  return b;
}

class PicturePreview : public imaging_windows::ImagingWindows {
 protected:
  void SetUp() override {
    // Sounds shown are heard on a device of the test's, not the sound card.
    SSoundPreview::SetDeviceFactory([] { return std::make_unique<SCaptureSoundDevice>(); });
    ImagingWindows::SetUp();
    if (HasFatalFailure()) return;
    m_host = new wxFrame(m_frame, wxID_ANY, "Preview", wxPoint(40, 40), wxSize(260, 260));
    m_picture = new CPicture(m_host, wxID_ANY, true);
    m_picture->SetStatusTexts(true);
    m_picture->SetWaveform(true);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_picture, 1, wxEXPAND);
    m_host->SetSizer(sizer);
    m_host->Show();
    ASSERT_TRUE(PumpUntil([&] { return m_picture->IsShownOnScreen(); }, 5));
    Pump(0.1);
  }
  void TearDown() override {
    if (m_host) m_host->Destroy();
    ImagingWindows::TearDown();
    SSoundPreview::SetDeviceFactory({});
  }

  // The window's picture as it is on the screen now.
  wxImage OnScreen() {
    m_picture->Refresh();
    m_picture->Update();
    Pump(0.05);
    const wxSize size = m_picture->GetClientSize();
    wxBitmap bmp(size.x, size.y, 24);
    {
      wxClientDC from(m_picture);
      wxMemoryDC to(bmp);
      to.Blit(0, 0, size.x, size.y, &from, 0, 0);
    }
    return bmp.ConvertToImage();
  }
  static uint32_t Rgb(const wxImage& image, int x, int y) {
    return uint32_t(image.GetRed(x, y)) << 16 | uint32_t(image.GetGreen(x, y)) << 8 | image.GetBlue(x, y);
  }
  static int DarkPixels(const wxImage& image, int top, int bottom) {
    int dark = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < image.GetWidth(); ++x)
        if (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 100) ++dark;
    return dark;
  }
  // Shows the file and waits until it is read.
  CPicture::EState Show(const std::string& path) {
    m_picture->ShowFile(CString::FromUtf8(path));
    PumpUntil([&] { return m_picture->GetState() != CPicture::kLoading; }, 10);
    return m_picture->GetState();
  }

  wxFrame* m_host = nullptr;
  CPicture* m_picture = nullptr;
  kovrin::test::TempDir m_dir;
};

TEST_F(PicturePreview, FilesOfEachKindShowOrSayWhyNot) {
  // A red picture, a blue metafile square, a green SWF stage, a sound.
  const std::string png = m_dir.File("red.png");
  WriteBytes(png, MakePng(kovrin::test::TMadeImage{40, 30, std::vector<uint32_t>(40 * 30, 0xFFE00000)},
                          kovrin::test::EPngKind::kRgba, false));
  const std::string emf = m_dir.File("square.emf");
  kovrin::test::TEmfMaker made;
  made.Add(39, {1, 0, 0xFF0000, 0}).Add(37, {1}).Add(43, {0, 0, 100, 100});
  WriteBytes(emf, made.Bytes());
  const std::string swf = m_dir.File("stage.swf");
  {
    CDocObj* root = m_doc->GetDocObj();
    root->SetStageSize(200, 100);
    m_scene->AddChildTail(CreateRectangleShapeObject(m_scene, CDoubleRect(0, 0, 200 * 20, 100 * 20),
                                                     CColor(0, 160, 0), CString(u"Green")));
    std::vector<BYTE> bytes;
    CString error;
    ASSERT_TRUE(CompileMovieToSwf(*root, CString::FromUtf8(swf), bytes, &error)) << error.ToUtf8();
    WriteBytes(swf, bytes);
  }
  const std::string wav = m_dir.File("tone.wav");
  WriteBytes(wav, SineWav(22050, 22050));
  const std::string broken = m_dir.File("broken.png");
  kovrin::test::WriteFileText(broken, "\x89PNG\r\n\x1a\n not really");
  const std::string text = m_dir.File("notes.txt");
  kovrin::test::WriteFileText(text, "words");
  const std::string brokenVideo = m_dir.File("broken.flv");
  kovrin::test::WriteFileText(brokenVideo, "FLV\x01 not really");

  struct Case {
    std::string path;
    CPicture::EState state;
    uint32_t centre;  // the colour in the middle, 0 for none expected
  };
  const Case cases[] = {
      {png, CPicture::kShown, 0xE00000},
      {emf, CPicture::kShown, 0x0000FF},
      {swf, CPicture::kShown, 0x00A000},
      {m_dir.File("missing.png"), CPicture::kNoSelection, 0},
      {text, CPicture::kNoPreview, 0},
      {broken, CPicture::kFailed, 0},
      {brokenVideo, CPicture::kFailed, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Show(c.path), c.state);
    const wxImage image = OnScreen();
    const int w = image.GetWidth(), h = image.GetHeight();
    if (c.centre) {
      EXPECT_EQ(Rgb(image, w / 2, h / 2), c.centre);
    } else {
      // The state's text, written across the middle.
      EXPECT_GT(DarkPixels(image, h / 2 - 10, h / 2 + 10), 20);
      EXPECT_EQ(DarkPixels(image, 0, h / 4), 0);
    }
  }
  // A sound: its text above, its waveform below.
  EXPECT_EQ(Show(wav), CPicture::kShown);
  const wxImage sound = OnScreen();
  test_support::Screenshot(m_host, "sound");
  EXPECT_GT(DarkPixels(sound, 0, sound.GetHeight() / 2), 20);
  EXPECT_GT(DarkPixels(sound, sound.GetHeight() / 2, sound.GetHeight()), 200) << "the waveform";
  // The same file again is read again.
  m_picture->ShowFile(CString::FromUtf8(png));
  EXPECT_EQ(m_picture->GetState(), CPicture::kLoading);
  EXPECT_TRUE(PumpUntil([&] { return m_picture->GetState() == CPicture::kShown; }, 10));
}

// A SWF movie plays in the window, looping: a movie of a green frame and
// a red one shows both, one after the other, again and again; compiled
// bytes given to the window play the same way.
TEST_F(PicturePreview, ASwfMoviePlaysLooping) {
  playertest::Movie movie(8, 100, 100, 10);
  playertest::ShapeRecords rect;
  rect.Rect(0, 0, 2000, 2000);
  movie.Shape(1, 2, {playertest::Solid(0x00A000FF)}, {}, rect, 0, 2000, 0, 2000);
  movie.Shape(2, 2, {playertest::Solid(0xE00000FF)}, {}, rect, 0, 2000, 0, 2000);
  movie.Place(1, 1).ShowFrame().Remove(1).Place(1, 2).ShowFrame();
  const std::vector<uint8_t> bytes = movie.Bytes(2);
  const std::string swf = m_dir.File("two.swf");
  WriteBytes(swf, std::vector<BYTE>(bytes.begin(), bytes.end()));
  kovrin::test::WriteArtifact(".swf", std::vector<BYTE>(bytes.begin(), bytes.end()), "preview-two-frames");
  auto centre = [&] {
    const wxImage image = OnScreen();
    return Rgb(image, image.GetWidth() / 2, image.GetHeight() / 2);
  };
  for (bool fromFile : {true, false}) {
    SCOPED_TRACE(fromFile);
    if (fromFile)
      ASSERT_EQ(Show(swf), CPicture::kShown);
    else
      ASSERT_TRUE(m_picture->SetSwf(bytes));
    EXPECT_TRUE(m_picture->IsPlayingSwf());
    EXPECT_TRUE(PumpUntil([&] { return centre() == 0x00A000u; }, 5)) << "the first frame";
    EXPECT_TRUE(PumpUntil([&] { return centre() == 0xE00000u; }, 5)) << "the second frame";
    test_support::Screenshot(m_host, fromFile ? "swf-second-frame" : "swf-bytes-second-frame");
    EXPECT_TRUE(PumpUntil([&] { return centre() == 0x00A000u; }, 5)) << "and the first again";
  }
  // Bytes that are no movie say so; another file stops the playing.
  EXPECT_FALSE(m_picture->SetSwf({'F', 'W', 'S', 1, 2, 3}));
  EXPECT_EQ(m_picture->GetState(), CPicture::kFailed);
  EXPECT_FALSE(m_picture->IsPlayingSwf());
}

// A sound file is heard while it is shown ("Playing Sound..."), from its
// start, and no longer once another file is shown.
TEST_F(PicturePreview, ASoundIsHeardWhileItIsShown) {
  SCaptureSoundDevice* capture = nullptr;
  SSoundPreview::SetDeviceFactory([&] {
    auto device = std::make_unique<SCaptureSoundDevice>();
    capture = device.get();
    return device;
  });
  const std::string wav = m_dir.File("heard.wav");
  WriteBytes(wav, SineWav(11025, 22050));
  const std::string png = m_dir.File("quiet.png");
  WriteBytes(png, MakePng(kovrin::test::TMadeImage{8, 8, std::vector<uint32_t>(64, 0xFF00E000)},
                          kovrin::test::EPngKind::kRgba, false));
  ASSERT_EQ(Show(wav), CPicture::kShown);
  CMediaSoundPreview* hearing = m_picture->GetSoundPlayer();
  ASSERT_NE(hearing, nullptr);
  hearing->WaitDecoded();
  EXPECT_TRUE(hearing->IsHeard());
  ASSERT_NE(capture, nullptr);
  hearing->GetOutput().GetMixer()->Pump(4);
  ASSERT_GE(capture->samples.size(), size_t(4000));
  // The sine of the file, on both channels.
  for (int i = 0; i < 2000; ++i) {
    const double want = 30000 * std::sin(i * 0.05);
    ASSERT_NEAR(capture->samples[size_t(2 * i)], want, 2) << i;
    ASSERT_EQ(capture->samples[size_t(2 * i)], capture->samples[size_t(2 * i + 1)]);
  }
  EXPECT_EQ(Show(png), CPicture::kShown);
  EXPECT_FALSE(hearing->IsActive()) << "another file stops the sound";
}

// The left edge of the video's green square in the movie window as it is on
// the screen now; -1 when none shows.
int GreenSquareLeft(CMoviePreview& movie) {
  movie.Refresh();
  movie.Update();
  Pump(0.02);
  const wxSize size = movie.GetClientSize();
  wxBitmap bmp(size.x, size.y, 24);
  {
    wxClientDC from(&movie);
    wxMemoryDC to(bmp);
    to.Blit(0, 0, size.x, size.y, &from, 0, 0);
  }
  const wxImage image = bmp.ConvertToImage();
  for (int x = 0; x < image.GetWidth(); ++x)
    for (int y = 0; y < image.GetHeight(); ++y)
      if (image.GetGreen(x, y) > 170 && image.GetRed(x, y) < 90 && image.GetBlue(x, y) < 90) return x;
  return -1;
}

// A video file plays in the window over its whole area, its pictures one
// after another (not only the first) and its sound with them; another file
// stops both.
TEST_F(PicturePreview, AVideoFilePlaysWithItsSound) {
  const std::string flv = m_dir.File("voiced.flv");
  ASSERT_TRUE(kovrin::test::WriteFlvWithSound(flv));
  const std::string png = m_dir.File("still.png");
  WriteBytes(png, MakePng(kovrin::test::TMadeImage{8, 8, std::vector<uint32_t>(64, 0xFFE00000)},
                          kovrin::test::EPngKind::kRgba, false));
  ASSERT_EQ(Show(flv), CPicture::kShown);
  CMoviePreview* movie = m_picture->GetMoviePlayer();
  ASSERT_NE(movie, nullptr);
  EXPECT_TRUE(movie->IsShown());
  EXPECT_TRUE(movie->IsPlaying());
  EXPECT_EQ(movie->GetSize(), m_picture->GetClientSize()) << "it covers the window";
  EXPECT_TRUE(PumpUntil([&] { return movie->GetSoundPlayer().IsHeard(); }, 10)) << "the sound is heard";
  // The square moves 4 pixels a picture: it shows in more than one place.
  int first = -1;
  ASSERT_TRUE(PumpUntil([&] { return (first = GreenSquareLeft(*movie)) >= 0; }, 10)) << "a picture shows";
  EXPECT_TRUE(PumpUntil([&] {
    const int now = GreenSquareLeft(*movie);
    return now >= 0 && now != first;
  }, 10)) << "the pictures follow one another";
  test_support::Screenshot(m_host, "video");
  // The window follows the window it is in.
  m_host->SetSize(wxSize(300, 280));
  Pump(0.1);
  EXPECT_EQ(movie->GetSize(), m_picture->GetClientSize());
  // Another file: the video stops and goes, its sound too.
  EXPECT_EQ(Show(png), CPicture::kShown);
  EXPECT_FALSE(movie->IsShown());
  EXPECT_FALSE(movie->IsPlaying());
  EXPECT_FALSE(movie->GetSoundPlayer().IsActive());
  EXPECT_EQ(Rgb(OnScreen(), m_picture->GetClientSize().x / 2, m_picture->GetClientSize().y / 2), 0xE00000u);
  // Cleared, nothing plays either.
  ASSERT_EQ(Show(flv), CPicture::kShown);
  EXPECT_TRUE(movie->IsPlaying());
  m_picture->ClearPreview();
  EXPECT_FALSE(movie->IsShown());
  EXPECT_TRUE(movie->GetPath().IsEmpty());
}

// A decoded media given to the window: it waits on its first picture, or
// plays with its sound; a pause keeps the picture, running goes on from it,
// a seek shows the picture at its time; it plays once. A media that only
// holds a sound shows as one; none shows nothing.
TEST_F(PicturePreview, ADecodedMediaPlaysPausesAndSeeks) {
  const std::string flv = m_dir.File("media.flv");
  ASSERT_TRUE(kovrin::test::WriteFlvWithSound(flv));
  CMediaObj media;
  ASSERT_EQ(OpenMediaFile(media, flv, true), 0u);
  ASSERT_GT(media.GetVideoSampleCount(), 5);
  m_picture->SetMedia(&media, CPicture::kMediaStopped);
  EXPECT_EQ(m_picture->GetState(), CPicture::kShown);
  CMoviePreview* movie = m_picture->GetMoviePlayer();
  ASSERT_NE(movie, nullptr);
  EXPECT_TRUE(movie->IsShown());
  ASSERT_TRUE(PumpUntil([&] { return GreenSquareLeft(*movie) >= 0; }, 10)) << "the first picture shows";
  const int first = GreenSquareLeft(*movie);
  EXPECT_FALSE(m_picture->IsPlayerPlaying());
  EXPECT_EQ(m_picture->GetPlayerPosition(), 0);
  Pump(0.3);
  EXPECT_EQ(GreenSquareLeft(*movie), first) << "stopped at its start";

  m_picture->RunPlayer();
  EXPECT_TRUE(PumpUntil([&] { return m_picture->GetPlayerPosition() >= 300; }, 10));
  EXPECT_TRUE(PumpUntil([&] { return movie->GetSoundPlayer().IsHeard(); }, 10)) << "its sound with it";
  m_picture->PausePlayer();
  EXPECT_FALSE(m_picture->IsPlayerPlaying());
  EXPECT_FALSE(movie->GetSoundPlayer().IsActive());
  const long paused = m_picture->GetPlayerPosition();
  const int there = GreenSquareLeft(*movie);
  EXPECT_NE(there, first);
  Pump(0.3);
  EXPECT_EQ(m_picture->GetPlayerPosition(), paused);
  m_picture->SeekPlayer(0);
  EXPECT_EQ(m_picture->GetPlayerPosition(), 0);
  EXPECT_EQ(GreenSquareLeft(*movie), first);
  m_picture->SeekPlayer(paused);
  EXPECT_EQ(m_picture->GetPlayerPosition(), paused);
  EXPECT_EQ(GreenSquareLeft(*movie), there);
  m_picture->RunPlayer();
  EXPECT_TRUE(PumpUntil([&] { return !m_picture->IsPlayerPlaying(); }, 10)) << "it plays once";
  EXPECT_GE(m_picture->GetPlayerPosition(), 800);
  test_support::Screenshot(m_host, "media");

  // Silent: no sound is heard with the pictures.
  m_picture->SetMedia(&media, CPicture::kMediaSilent);
  EXPECT_TRUE(m_picture->IsPlayerPlaying());
  Pump(0.3);
  EXPECT_FALSE(movie->GetSoundPlayer().IsActive());

  // Only a sound: its text and waveform, heard.
  CMediaObj sound;
  const std::string wav = m_dir.File("media.wav");
  WriteBytes(wav, SineWav(22050, 22050));
  ASSERT_EQ(OpenMediaFile(sound, wav, false), 0u);
  m_picture->SetMedia(&sound, 0);
  EXPECT_EQ(m_picture->GetState(), CPicture::kShown);
  EXPECT_FALSE(movie->IsShown());
  ASSERT_NE(m_picture->GetSoundPlayer(), nullptr);
  EXPECT_TRUE(m_picture->GetSoundPlayer()->IsActive());
  const wxImage shown = OnScreen();
  EXPECT_GT(DarkPixels(shown, shown.GetHeight() / 2, shown.GetHeight()), 200) << "the waveform";
  m_picture->SetMedia(nullptr, 0);
  EXPECT_EQ(m_picture->GetState(), CPicture::kNoSelection);
  EXPECT_FALSE(m_picture->GetSoundPlayer()->IsActive());
}

// A sound file, a metafile or a movie is read aside as an image is: what
// is asked for later is what shows, and a file read meanwhile is dropped.
TEST_F(PicturePreview, EveryKindOfFileIsReadAside) {
  const std::string wav = m_dir.File("aside.wav");
  WriteBytes(wav, SineWav(22050 * 20, 22050));
  const std::string emf = m_dir.File("aside.emf");
  kovrin::test::TEmfMaker made;
  made.Add(39, {1, 0, 0xFF0000, 0}).Add(37, {1}).Add(43, {0, 0, 100, 100});
  WriteBytes(emf, made.Bytes());
  const std::string png = m_dir.File("after.png");
  WriteBytes(png, MakePng(kovrin::test::TMadeImage{8, 8, std::vector<uint32_t>(64, 0xFF00A0A0)},
                          kovrin::test::EPngKind::kRgba, false));
  for (const std::string& file : {wav, emf}) {
    SCOPED_TRACE(file);
    m_picture->ShowFile(CString::FromUtf8(file));
    EXPECT_EQ(m_picture->GetState(), CPicture::kLoading);
    // Its reading started, another file is asked for.
    Pump(0.01);
    m_picture->ShowFile(CString::FromUtf8(png));
    ASSERT_TRUE(PumpUntil([&] { return m_picture->GetState() == CPicture::kShown; }, 10));
    Pump(0.3);
    EXPECT_EQ(m_picture->GetRequestedFile().ToUtf8(), png);
    EXPECT_EQ(m_picture->GetSoundPlayer() ? m_picture->GetSoundPlayer()->IsActive() : false, false);
    const wxImage image = OnScreen();
    EXPECT_EQ(Rgb(image, image.GetWidth() / 2, image.GetHeight() / 2), 0x00A0A0u);
  }
}

// An image file is decoded aside: what is asked for after it (nothing, or
// a bitmap) stays even when the decoding ends later, and a window closed
// while an image is decoded goes at once.
TEST_F(PicturePreview, AnImageDecodedAsideNeverReplacesWhatWasAskedForLater) {
  const std::string big = m_dir.File("big.png");
  WriteBytes(big, MakePng(kovrin::test::TMadeImage{1200, 900, std::vector<uint32_t>(1200 * 900, 0xFF0000C0)},
                          kovrin::test::EPngKind::kRgba, false));
  // Asked for, its decoding started, then cleared.
  m_picture->ShowFile(CString::FromUtf8(big));
  Pump(0.01);
  m_picture->ClearPreview();
  ASSERT_EQ(Show(big), CPicture::kShown) << "shown when asked for again";
  EXPECT_NE(m_picture->GetBitmap(), nullptr);
  EXPECT_EQ(Rgb(OnScreen(), m_picture->GetClientSize().x / 2, m_picture->GetClientSize().y / 4), 0x0000C0u);
  m_picture->ShowFile(CString::FromUtf8(big));
  Pump(0.01);
  m_picture->ClearPreview();
  Pump(0.5);
  EXPECT_EQ(m_picture->GetState(), CPicture::kNoSelection);
  EXPECT_EQ(m_picture->GetBitmap(), nullptr);
  const wxSize size = m_picture->GetClientSize();
  EXPECT_NE(Rgb(OnScreen(), size.x / 2, size.y / 4), 0x0000C0u) << "no picture came back";

  auto* host = new wxFrame(m_frame, wxID_ANY, "Closed", wxPoint(320, 40), wxSize(200, 200));
  auto* closed = new CPicture(host, wxID_ANY, true);
  host->Show();
  closed->ShowFile(CString::FromUtf8(big));
  Pump(0.01);
  host->Destroy();
  Pump(0.3);
}

TEST_F(PicturePreview, AQuickRunThroughFilesEndsWithTheLastOne) {
  const uint32_t colours[] = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFC00000};
  std::vector<std::string> files;
  for (int i = 0; i < 4; ++i) {
    files.push_back(m_dir.File("step" + std::to_string(i) + ".png"));
    WriteBytes(files.back(), MakePng(kovrin::test::TMadeImage{20, 20, std::vector<uint32_t>(400, colours[i])},
                                     kovrin::test::EPngKind::kRgba, false));
  }
  for (int round = 0; round < 5; ++round)
    for (const std::string& f : files) m_picture->ShowFile(CString::FromUtf8(f));
  ASSERT_TRUE(PumpUntil([&] { return m_picture->GetState() == CPicture::kShown; }, 10));
  Pump(0.2);
  EXPECT_EQ(m_picture->GetRequestedFile().ToUtf8(), files.back());
  const wxImage image = OnScreen();
  EXPECT_EQ(Rgb(image, image.GetWidth() / 2, image.GetHeight() / 2), 0xC00000u);
  test_support::Screenshot(m_host);
}

}  // namespace
}  // namespace picture_preview_test
