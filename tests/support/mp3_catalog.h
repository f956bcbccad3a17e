// MP3 encoder formats for tests: a catalogue installed for the scope of a
// test, whose best format is the first of exactly the asked rate and
// channels; and LAME's formats and encoders installed for a scope.
#pragma once

#include <vector>

#include "media/lame_mp3.h"
#include "media/sound_encoders.h"
#include "model/mp3_formats.h"

namespace kovrin::test {

class TMp3Formats : public IMp3FormatCatalog {
 public:
  explicit TMp3Formats(std::vector<CMp3Format> offered) : formats(std::move(offered)), m_old(SetMP3FormatCatalog(this)) {}
  ~TMp3Formats() override { SetMP3FormatCatalog(m_old); }
  TMp3Formats(const TMp3Formats&) = delete;
  TMp3Formats& operator=(const TMp3Formats&) = delete;

  const CMp3Format* GetMP3Format(int index) override {
    return index >= 0 && index < int(formats.size()) ? &formats[size_t(index)] : nullptr;
  }
  int FindMP3FormatByDescription(const CString&, int, int, int, int) override { return -1; }
  int FindNearestMP3Format(int, int) override { return -1; }
  int FindBestMP3Format(int rate, int channels, int, const CString&, int) override {
    for (size_t i = 0; i < formats.size(); ++i) {
      if (formats[i].sampleRate == rate && formats[i].channels == channels) return int(i);
    }
    return -1;
  }

  std::vector<CMp3Format> formats;

 private:
  IMp3FormatCatalog* m_old;
};

class TLameMp3 {
 public:
  TLameMp3() : m_catalog(SetMP3FormatCatalog(&LameMp3Formats())), m_encoder(SetMp3Encoder(&LameMp3Encoders())) {}
  ~TLameMp3() {
    SetMP3FormatCatalog(m_catalog);
    SetMp3Encoder(m_encoder);
  }
  TLameMp3(const TLameMp3&) = delete;
  TLameMp3& operator=(const TLameMp3&) = delete;

 private:
  IMp3FormatCatalog* m_catalog;
  IMp3EncoderFactory* m_encoder;
};

}  // namespace kovrin::test
