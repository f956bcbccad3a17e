// The Sorenson H.263 video encoder (FLV and SWF video codec 2): intra and
// inter pictures with half-pixel vectors, one quantiser per picture, and a
// rate control that holds either a picture quality (PSNR) or a byte budget
// per frame. Its reconstruction is the decoder's own decoding of each
// packet, so that what it predicts from is exactly what players show.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/media_h263_decoder.h"
#include "platform/media_h263_tables.h"
#include "platform/types.h"

// One 4:2:0 picture of whole macroblocks; the edges beyond the visible
// size repeat the last row and column.
struct SYuvFrame {
  int width = 0, height = 0;
  int paddedWidth = 0, paddedHeight = 0;
  std::vector<BYTE> y, cb, cr;
  SYuvFrame() = default;
  SYuvFrame(int w, int h);
  // 32-bit pixels (blue, green, red, any), rows top down, `stride` bytes
  // apart, into video levels (luma 16..235).
  void Load(const BYTE* bgra, int stride);
};

class CH263Encoder {
 public:
  CH263Encoder(int width, int height);
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }

  // q below 1 becomes 1, above 31 becomes 31; inter pictures use at least 2.
  void SetQuantizer(int q);
  int GetQuantizer() const { return m_intraQuant; }
  // Motion search range in half pixels (at most 31).
  void SetSearchRange(int halfPixels) { m_range = std::max(0, std::min(halfPixels, 31)); }
  void SetDeblocking(bool on) { m_deblocking = on; }

  // Takes the picture to code next: transforms its blocks (and searches its
  // motion against the last reconstruction for an inter picture).
  void PrepareFrame(const BYTE* bgra, int stride, bool key);
  // Codes the prepared picture with the current quantiser: the packet's
  // size in bytes.
  int EncodeBits();
  // Decodes the packet as a player would; with `psnr` the luma's peak
  // signal-to-noise ratio against the source. False when it does not
  // decode (which would be a fault of the encoder).
  bool Reconstruct(double* psnr);
  // The last packet coded becomes the reference of the next picture.
  void NextFrame();
  const std::vector<BYTE>& GetOutput() const { return m_bits.Bytes(); }
  bool IsKeyFrame() const { return m_pictureType == 0; }

 private:
  struct SMacroblock {
    int type = 0;  // 0 inter (or not coded), 3 intra
    int dx = 0, dy = 0;
    int16_t inter[6][64];  // coefficients in zig-zag order
    int16_t intra[6][64];
  };
  void SearchMotion(int mbx, int mby);
  int Cost(int mbx, int mby, int px, int py) const;
  void Transform(int mbx, int mby);
  int QuantizeBlock(const int16_t* coefficients, bool intra, int quant, int* levels) const;
  void WriteBlock(const int* levels, bool intra, int quant);
  void WriteMacroblock(int mbx, int mby, int type, const int levels[6][64], int cbp, int mvx, int mvy);
  void PredictVector(int mbx, int mby, int& px, int& py) const;

  int m_width, m_height;
  int m_columns, m_rows;
  int m_sizeCode;
  int m_temporal = 0;
  int m_intraQuant = 8, m_interQuant = 8;
  int m_range = 2;
  bool m_deblocking = false;
  int m_pictureType = 0;
  SYuvFrame m_current;
  std::vector<BYTE> m_interpolated;  // the reference luma on the half-pixel grid
  std::vector<SMacroblock> m_macroblocks;
  std::vector<int> m_chosenType;  // per macroblock, of the last coding
  std::vector<int> m_vectorX, m_vectorY;  // coded vectors of this picture
  h263::CBitWriter m_bits;
  CH263Decoder m_reconstruction;
  bool m_haveReference = false;
};

// Frames to packets with the rate control: a quality (0..100, PSNR 25 to 45
// dB) or a byte budget per frame, and a key frame every `keyInterval`
// frames.
struct SH263Settings {
  int width = 0, height = 0;
  int keyInterval = 12;
  int totalFrames = 0;
  int quality = 80;
  int bytesPerFrame = 0;  // 0: quality mode
  bool deepMotion = false;
};

class CH263FrameEncoder {
 public:
  explicit CH263FrameEncoder(const SH263Settings& settings);
  // False when the settings cannot be used (size outside 1..65535, no key
  // frame interval).
  bool IsReady() const { return m_encoder != nullptr; }
  // One picture (32-bit pixels, rows top down, width * 4 bytes each);
  // `key` asks for a key frame and says whether one was coded. False on
  // failure.
  bool Encode(const BYTE* bgra, bool& key, std::vector<BYTE>& packet, int overheadBytes = 16);
  // A frame the caller leaves out: its budget goes to the frames after it.
  void SkipFrame();
  // The quality (0..100) of the frames coded from now on, in quality mode.
  void SetQuality(int quality) { m_settings.quality = quality < 0 ? 0 : quality > 100 ? 100 : quality; }

 private:
  SH263Settings m_settings;
  std::unique_ptr<CH263Encoder> m_encoder;
  int m_frame = 0;
  long long m_balance = 0;
  int m_lastQuant = -1;
  int m_quantSum = 1, m_quantCount = 1;
};
