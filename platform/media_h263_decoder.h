// CH263Decoder: the Sorenson H.263 video decoder (FLV and SWF video codec
// 2): H.263 baseline pictures with the Sorenson picture header and escape
// coding, four-vector macroblocks in any inter picture, vectors that may
// point outside the reference (its edges repeat), and disposable inter
// pictures that nothing predicts from. Pictures come out as planar 4:2:0
// planes of whole macroblocks, and as 32-bit pixels.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/media_h263_tables.h"
#include "platform/types.h"

class CH263Decoder {
 public:
  // Largest picture decoded, in pixels (a header may claim 65535 x 65535).
  static constexpr long long kMaxPixels = 4096LL * 4096LL;

  enum EPictureType { kIntra = 0, kInter = 1, kDisposable = 2 };

  // Pictures larger than `maxPixels` are refused (at most kMaxPixels).
  explicit CH263Decoder(long long maxPixels = kMaxPixels) : m_maxPixels(std::min(maxPixels, kMaxPixels)) {}

  // Decodes one packet (a picture header and its macroblocks). With
  // `headerOnly` only the header is read (the sizes are then known). False
  // when the packet is damaged or the picture too large; the sizes and the
  // reference picture stay usable for the next key frame. Without
  // `asReference` the picture is decoded as a disposable one (an encoder's
  // trial).
  bool Decode(const BYTE* data, size_t size, bool headerOnly = false, bool asReference = true);

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  int GetPictureType() const { return m_pictureType; }
  int GetQuantizer() const { return m_quant; }
  // The picture just decoded: planes of whole macroblocks (coded width x
  // coded height luma, half that chroma); null before the first decode.
  const BYTE* GetY() const { return m_out ? m_out->y : nullptr; }
  const BYTE* GetCb() const { return m_out ? m_out->cb : nullptr; }
  const BYTE* GetCr() const { return m_out ? m_out->cr : nullptr; }
  int GetLumaStride() const { return m_lumaStride; }
  int GetChromaStride() const { return m_chromaStride; }
  int GetCodedWidth() const { return m_columns * 16; }
  int GetCodedHeight() const { return m_rows * 16; }
  // The picture as 32-bit pixels (blue, green, red, 255), rows top down.
  void GetPicture(std::vector<BYTE>& bgra) const;
  // The reference of the next inter picture (the last picture that is not
  // disposable), with the same layout; null before the first decode.
  const BYTE* GetReferenceY() const { return m_reference ? m_reference->y : nullptr; }
  const BYTE* GetReferenceCb() const { return m_reference ? m_reference->cb : nullptr; }
  const BYTE* GetReferenceCr() const { return m_reference ? m_reference->cr : nullptr; }

 private:
  struct SFrame {
    std::vector<BYTE> data;
    BYTE* y = nullptr;
    BYTE* cb = nullptr;
    BYTE* cr = nullptr;
  };
  bool ReadHeader(h263::CBitReader& bits);
  bool Allocate();
  bool DecodeMacroblocks(h263::CBitReader& bits);
  bool ReadBlock(h263::CBitReader& bits, int16_t* block, bool intra, bool coded);
  void PredictInter(int mbx, int mby, bool fourVectors);
  void ExtendEdges(SFrame& f);
  int16_t* Vector(int x8, int y8) { return &m_vectors[(size_t(y8) * m_vectorStride + size_t(x8 + 1)) * 2]; }
  void PredictVector(int mbx, int mby, int block, int& px, int& py);

  long long m_maxPixels;
  int m_width = 0, m_height = 0;
  int m_version = 0;
  int m_pictureType = 0;
  int m_quant = 1;
  int m_columns = 0, m_rows = 0;
  int m_lumaStride = 0, m_chromaStride = 0;
  int m_allocatedWidth = 0, m_allocatedHeight = 0;
  SFrame m_frames[2];
  SFrame* m_reference = nullptr;
  SFrame* m_work = nullptr;
  const SFrame* m_out = nullptr;
  // Vectors of the 8x8 blocks of this picture in half pixels, x and y, with
  // a zero column on each side.
  std::vector<int16_t> m_vectors;
  size_t m_vectorStride = 0;
  alignas(16) int16_t m_blocks[6][64];
};
