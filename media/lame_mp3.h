// MP3 export over the LAME encoder: the formats it offers (constant bit
// rates at 11025, 22050 and 44100 Hz, mono and stereo) as the process's MP3
// format catalogue, and its encoders behind the MP3 encoder seam.
#pragma once

class IMp3EncoderFactory;
class IMp3FormatCatalog;

// The driver name of the LAME formats.
extern const char16_t kLameDriverName[];
// The flags of the LAME formats: above 2, so that they read as constant bit
// rate.
constexpr int kLameFormatFlags = 4;

IMp3FormatCatalog& LameMp3Formats();
IMp3EncoderFactory& LameMp3Encoders();
// Installs both for the rest of the run.
void InstallLameMp3();

// The delay in sample frames that encoding at the format adds before the
// sound, as a decoder plays it: a test tone is encoded, decoded again and
// its first loud sample looked for. 0 when the format does not exist or
// the tone does not come back. Measured once per format and run.
int MeasureMp3EncoderDelay(int rate, int channels, int bytesPerSecond);
