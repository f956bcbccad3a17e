// What a movie loads: the bytes of a file or of an HTTP response made ready
// for the player (text byte-order marks, compressed movies inflated, JPEG
// images wrapped into a one-frame movie), URL-encoded variables, and the
// paths a movie may read on this machine.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct SSpriteThread;

// What NormalizeLoadedData found worth a warning.
enum class SLoadedDataNote { kNone, kUnsupportedJpeg, kJpegNeedsVersion6 };

// Text marks (version 6 and later), "CWS" inflation, and a baseline colour
// JPEG (version 6 and later) replaced by a movie that shows it.
SLoadedDataNote NormalizeLoadedData(std::vector<uint8_t>& bytes, bool version6);

// A "CWS" movie inflated to its "FWS" form (a stream cut short keeps what
// arrived); false when the bytes are not one or declare more than maxLength.
bool InflateMovie(const uint8_t* bytes, size_t size, uint32_t maxLength, std::vector<uint8_t>& out);

bool StartsWithNoCase(std::string_view s, std::string_view prefix);

// The one-frame movie of a baseline JPEG of width x height pixels.
std::vector<uint8_t> JpegMovie(const std::vector<uint8_t>& jpeg, int width, int height);

// Pairs name=value separated by '&', decoded as URL text, become variables
// of the thread.
void ParseVariables(SSpriteThread* thread, std::string_view text);
// The same pairs, each handed to `put` (the name never empty).
void ParseUrlVariables(std::string_view text, const std::function<void(const std::string&, const std::string&)>& put);
std::string DecodeUrlText(std::string_view text);

// An absolute URL (anything with ':') is returned as it is; a path is made
// absolute from the current directory.
std::string FileToURL(std::string_view path);

// The path of a file URL or plain path; empty for http(s) and other schemes.
std::string LocalPathOf(std::string_view url);

// Whether `path` (absolute, or relative to `baseFolder`) lies inside one of
// the folders; the resolved path goes to `resolved`.
bool PathInsideFolders(const std::string& path, const std::string& baseFolder, const std::vector<std::string>& folders,
                       std::string& resolved);
