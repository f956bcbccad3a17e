#include "model/mp3_formats.h"

namespace {
IMp3FormatCatalog* g_catalog = nullptr;
}  // namespace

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
