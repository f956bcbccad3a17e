// The MP3 encoder formats that sound export can use, as the movie model asks
// for them: movie clips store their chosen format by description and find it
// again among the formats installed now. The media subsystem installs the
// catalogue of its encoder; without one no format exists (-1 everywhere).
#pragma once

#include <vector>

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
  // The format at an index, or null; the indexes run from 0 without gaps.
  virtual const CMp3Format* GetMP3Format(int index) = 0;
  // The searches below look at the formats in index order; a catalogue
  // may answer them itself.
  // rateIndex 1..4 keeps the formats of 5512, 11025, 22050 or 44100 Hz and
  // channels 1 or 2 those of that many channels; other values keep all.
  // The first kept format whose description is that of the arguments.
  virtual int FindMP3FormatByDescription(const CString& driver, int bytesPerSecond, int flags, int rateIndex,
                                         int channels);
  // The format closest to a rate and channel count (filters as above).
  virtual int FindNearestMP3Format(int rateIndex, int channels);
  // The format closest to stored settings: rate and channels first, then
  // the byte rate (0: 16000 for 44.1 kHz stereo, in proportion), then the
  // driver and flags. Formats of "LAME" drivers come after the others
  // unless the wanted driver is one.
  virtual int FindBestMP3Format(int sampleRate, int channels, int bytesPerSecond, const CString& driver,
                                int flags);
};

// How a format is shown: "128Kbps CBR (LAME ...)" for a "LAME" driver (CBR
// when the flags are above 2, else ABR), "128 kbps (driver)" for others.
CString FormatMP3FormatDescription(const CString& driver, int bytesPerSecond, int flags);
int GetMP3FormatCount();

// The formats a list of choices offers for a rate and channel count
// (filters as above): one entry per description, by ascending byte rate,
// and the entry of the chosen format. A chosen format that the filters
// leave out is replaced by the listed one of the nearest bytes per sample
// (the same kind of driver first); with none chosen, the entry nearest to
// the byte rate that the rate and channels ask for.
struct SMp3FormatChoices {
  std::vector<int> formats;  // format index of each entry
  std::vector<CString> descriptions;
  int selectedEntry = -1;
  int selection = -1;  // format index of the selected entry
};
SMp3FormatChoices ListMP3FormatChoices(int rateIndex, int channels, int selection);

const CMp3Format* GetMP3Format(int index);
int FindMP3FormatByDescription(const CString& driver, int bytesPerSecond, int flags, int rateIndex,
                               int channelsIndex);
int FindNearestMP3Format(int rateIndex, int channelsIndex);
int FindBestMP3Format(int sampleRate, int channels, int bytesPerSecond, const CString& driver, int flags);
IMp3FormatCatalog* SetMP3FormatCatalog(IMp3FormatCatalog* catalog);
// Whether an installed encoder offers a format of that rate.
bool IsMP3SampleRateAvailable(int sampleRate);
