// Text files with an encoding told by their byte-order mark, whole-file
// reading, file names made from user text, single characters of a code page
// and the thumbnail writer that design-time scripts call.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/cstring.h"
#include "platform/file.h"

// A text file read and written line by line in one of four encodings:
// 0 ANSI (no mark), 1 UTF-8 (EF BB BF), 2 UTF-16LE (FF FE), 3 UTF-16BE
// (FE FF). Opening for reading takes the encoding from the file's mark; a
// writer sets m_encoding after opening and before the first write, and the
// mark is written with the first text.
class CStdioFileEx : public CFile {
 public:
  enum Encoding { kAnsi = 0, kUtf8 = 1, kUtf16LE = 2, kUtf16BE = 3 };

  CStdioFileEx() = default;

  BOOL Open(const CString& fileName, UINT openFlags, CFileException* error = nullptr) override;
  // Sets m_encoding from the file's first bytes unless the flags open for
  // writing only or create; returns the flags with the text or binary type
  // the encoding needs.
  UINT DetectEncoding(const CString& fileName, UINT openFlags);
  // The next line without its line end; false at the end of the file.
  bool ReadString(CString& line);
  // Writes the text in the file's encoding; no line-end translation.
  void WriteString(const CString& text);

  // CFile reads and positions go through the line buffer.
  UINT Read(void* buffer, UINT count) override;
  ULONGLONG Seek(LONGLONG offset, UINT from) override;
  ULONGLONG GetPosition() const override;
  void Write(const void* buffer, UINT count) override;
  void Close() override;
  void Abort() override;

  int m_encoding = kAnsi;

 private:
  bool FillBuffer();
  void DropBuffer();

  std::unique_ptr<BYTE[]> m_buffer;
  size_t m_bufferPos = 0;
  size_t m_bufferEnd = 0;
};

// The whole file as text: UTF-16LE after FF FE, UTF-8 after EF BB BF, else
// the ANSI code page. `eightBit` (when given) tells whether the text was
// 8-bit; it is left alone for an empty file.
CString ReadTextFileWithBOM(CFile& file, bool* eightBit = nullptr);

// User text made usable as a file name.
CString MakeValidFileName(const CString& text);

// The character of `code` in `codePage` (0: the code is a UTF-16 unit; -1:
// the ANSI code page), or empty when it cannot be converted.
CString CharCodeToString(unsigned code, int codePage);

enum class ThumbnailFormat { kJpeg, kPng };

// What the thumbnail maker needs of the image code.
class IThumbnailImaging {
 public:
  virtual ~IThumbnailImaging() = default;
  // Loads an image file; false when it cannot be read.
  virtual bool Load(const CString& path, int& width, int& height) = 0;
  // Resamples the loaded pixels by a factor below 1.
  virtual void Scale(double factor) = 0;
  // The loaded pixels as the bytes of a JPEG file, or of a PNG file
  // (lossless: no quality); false when they cannot be encoded.
  virtual bool EncodeJpeg(int quality, std::string& bytes) = 0;
  virtual bool EncodePng(std::string& bytes) = 0;
};
using ThumbnailImagingFactory = std::unique_ptr<IThumbnailImaging> (*)();
void SetThumbnailImagingFactory(ThumbnailImagingFactory factory);

// The format a thumbnail file's extension names (".png"; ".jpg", ".jpeg"),
// in any case; false for any other name.
bool ThumbnailFormatOf(const CString& path, ThumbnailFormat& format);

// Makes a copy of an image whose longer side is at most `sideLimit` pixels
// (never enlarged) in `format` and hands its bytes to `write`, which puts
// them where the caller checked it may (the file functions' writer keeps
// to the folder it checked); false when the image does not read or encode
// or `write` fails.
using ThumbnailWriter = std::function<bool(const std::string& bytes)>;
bool MakeThumbnail(const CString& source, int sideLimit, int quality, ThumbnailFormat format,
                   const ThumbnailWriter& write);
