// The MP3 encoder formats that sound export can use, as the movie model asks
// for them: movie clips store their chosen format by description and find it
// again among the formats installed now. The media subsystem installs the
// catalogue of its encoder; without one no format exists (-1 everywhere).
#pragma once

#include "platform/cstring.h"

struct CMp3Format {
  CString driverName;
  int averageBytesPerSecond = 0;
  int sampleRate = 0;
  int channels = 0;
  int flags = 0;
};

class IMp3FormatCatalog {
 public:
  virtual ~IMp3FormatCatalog() = default;
  // The format at an index, or null.
  virtual const CMp3Format* GetMP3Format(int index) = 0;
  virtual int FindMP3FormatByDescription(const CString& driver, int bytesPerSecond, int flags, int rateIndex,
                                         int channelsIndex) = 0;
  virtual int FindNearestMP3Format(int rateIndex, int channelsIndex) = 0;
  virtual int FindBestMP3Format(int sampleRate, int channels, int bytesPerSecond, const CString& driver,
                                int flags) = 0;
};

const CMp3Format* GetMP3Format(int index);
int FindMP3FormatByDescription(const CString& driver, int bytesPerSecond, int flags, int rateIndex,
                               int channelsIndex);
int FindNearestMP3Format(int rateIndex, int channelsIndex);
int FindBestMP3Format(int sampleRate, int channels, int bytesPerSecond, const CString& driver, int flags);
IMp3FormatCatalog* SetMP3FormatCatalog(IMp3FormatCatalog* catalog);
// Whether an installed encoder offers a format of that rate.
bool IsMP3SampleRateAvailable(int sampleRate);
