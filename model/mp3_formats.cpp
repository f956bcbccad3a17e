#include "model/mp3_formats.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

IMp3FormatCatalog* g_catalog = nullptr;

// 5512, 11025, 22050 or 44100 Hz for the rate indexes 1..4; 0 for any
// other (no rate filter).
int RateOfIndex(int rateIndex) {
  static const int kRates[4] = {5512, 11025, 22050, 44100};
  return rateIndex >= 1 && rateIndex <= 4 ? kRates[rateIndex - 1] : 0;
}

int ChannelFilter(int channels) { return channels == 1 || channels == 2 ? channels : 0; }

bool IsLameDriver(const CString& name) { return name.Find(CString(u"LAME")) >= 0; }

int RoundHalfUp(double v) { return int(std::floor(v + 0.5)); }

// Rate and channel distance of a format from what is wanted: mono is
// matched by rate first, stereo by the samples per second of all channels.
long long FormatDistance(const CMp3Format& f, int rate, int channels) {
  if (channels == 1) return 2LL * std::llabs(std::int64_t(f.sampleRate) - rate) + std::llabs(std::int64_t(f.channels) - 1);
  return 2LL * std::llabs(std::int64_t(f.sampleRate) * f.channels - std::int64_t(rate) * channels) +
         std::llabs(std::int64_t(f.channels) - channels);
}

}  // namespace

CString FormatMP3FormatDescription(const CString& driver, int bytesPerSecond, int flags) {
  const int kbps = RoundHalfUp(double(bytesPerSecond) * 8 / 1000);
  if (IsLameDriver(driver)) {
    return CString::FromInt(kbps) + u"Kbps " + (unsigned(flags) > 2 ? u"CBR" : u"ABR") + u" (" + driver + u")";
  }
  return CString::FromInt(kbps) + u" kbps (" + driver + u")";
}

int GetMP3FormatCount() {
  int n = 0;
  while (GetMP3Format(n)) ++n;
  return n;
}

int IMp3FormatCatalog::FindMP3FormatByDescription(const CString& driver, int bytesPerSecond, int flags,
                                                  int rateIndex, int channels) {
  const CString wanted = FormatMP3FormatDescription(driver, bytesPerSecond, flags);
  if (wanted.IsEmpty()) return -1;
  const int rate = RateOfIndex(rateIndex), ch = ChannelFilter(channels);
  for (int i = 0; const CMp3Format* f = GetMP3Format(i); ++i) {
    if (rate && f->sampleRate != rate) continue;
    if (ch && f->channels != ch) continue;
    if (FormatMP3FormatDescription(f->driverName, f->averageBytesPerSecond, f->flags) == wanted) return i;
  }
  return -1;
}

int IMp3FormatCatalog::FindNearestMP3Format(int rateIndex, int channels) {
  const int rate = RateOfIndex(rateIndex), ch = ChannelFilter(channels);
  int best = -1;
  long long bestDistance = 0;
  for (int i = 0; const CMp3Format* f = GetMP3Format(i); ++i) {
    long long d = 0;
    if (rate && ch) {
      d = FormatDistance(*f, rate, ch);
    } else if (rate) {
      d = std::llabs(std::int64_t(f->sampleRate) - rate);
    } else if (ch) {
      d = std::llabs(std::int64_t(f->channels) - ch);
    }
    if (best < 0 || d < bestDistance) best = i, bestDistance = d;
    if (d == 0) break;
  }
  return best;
}

int IMp3FormatCatalog::FindBestMP3Format(int sampleRate, int channels, int bytesPerSecond, const CString& driver,
                                         int flags) {
  if (bytesPerSecond == 0) bytesPerSecond = RoundHalfUp(double(sampleRate) * channels * 2 / 11.025);
  int best = -1;
  long long bestDistance = 0, bestSecondary = 0;
  const bool wantLame = IsLameDriver(driver);
  // Without a wanted "LAME" driver the others are looked at first.
  for (int pass = wantLame ? 1 : 0; pass < 2; ++pass) {
    for (int i = 0; const CMp3Format* f = GetMP3Format(i); ++i) {
      if (!wantLame && IsLameDriver(f->driverName) != (pass == 1)) continue;
      const long long d = FormatDistance(*f, sampleRate, channels);
      const long long secondary = std::llabs(std::int64_t(f->averageBytesPerSecond) - bytesPerSecond);
      bool better = best < 0 || d < bestDistance || (d == bestDistance && secondary < bestSecondary);
      if (!better && d == bestDistance && secondary == bestSecondary && f->driverName == driver) {
        const CMp3Format* b = GetMP3Format(best);
        better = b->driverName != driver || (f->flags == flags && b->flags != flags);
      }
      if (better) best = i, bestDistance = d, bestSecondary = secondary;
    }
  }
  return best;
}

const CMp3Format* GetMP3Format(int index) { return g_catalog ? g_catalog->GetMP3Format(index) : nullptr; }

int FindMP3FormatByDescription(const CString& driver, int bytesPerSecond, int flags, int rateIndex,
                               int channelsIndex) {
  return g_catalog ? g_catalog->FindMP3FormatByDescription(driver, bytesPerSecond, flags, rateIndex, channelsIndex)
                   : -1;
}

int FindNearestMP3Format(int rateIndex, int channelsIndex) {
  return g_catalog ? g_catalog->FindNearestMP3Format(rateIndex, channelsIndex) : -1;
}

int FindBestMP3Format(int sampleRate, int channels, int bytesPerSecond, const CString& driver, int flags) {
  return g_catalog ? g_catalog->FindBestMP3Format(sampleRate, channels, bytesPerSecond, driver, flags) : -1;
}

IMp3FormatCatalog* SetMP3FormatCatalog(IMp3FormatCatalog* catalog) {
  IMp3FormatCatalog* old = g_catalog;
  g_catalog = catalog;
  return old;
}

bool IsMP3SampleRateAvailable(int sampleRate) {
  // Catalogues are small and end at the first missing index.
  for (int i = 0; i < 4096; ++i) {
    const CMp3Format* format = GetMP3Format(i);
    if (!format) return false;
    if (format->sampleRate == sampleRate) return true;
  }
  return false;
}
