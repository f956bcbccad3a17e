/*
 * Compiles script text and turns the result into strings a test can compare: the action block
 * printed record by record, or the lines the movie traces when the player loads it. Compile feeds
 * both paths; CompileToText goes on to Disassemble, while Run wraps the block in a movie, hands it
 * to CheckProducedMovie and plays it through RunMovie. Diagnostics gather in one string for the
 * whole namespace, which Compile starts afresh, so they must be read before the next compilation.
 * Produced movies pile up in a global gtest environment that has them checked at the end.
 */
#include "compiler_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "player/player.h"
#include "player/script_engine.h"
#include "platform/cstring.h"
#include "support/produced_swf.h"
#include "script/compiler/compile_script.h"
#include "script/frontend/script_errors.h"
#include "support/artifacts.h"
#include "swf/format/swf_writer.h"

namespace compilertest {

namespace {

// Filled by Collect while Compile runs. It outlives that call because CompileToText, Run and
// LastDiagnostics read the message afterwards.
std::string g_diagnostics;

void Collect(const CString& text) {
  if (!g_diagnostics.empty()) g_diagnostics += "\n";
  g_diagnostics += text.ToUtf8();
}

// Gives null for a code that is not in the table, so the caller must test the result before making
// a std::string of it.
const char* NameOf(int code) {
  struct Name {
    int code;
    const char* name;
  };
  static const Name kNames[] = {
      {0x04, "NextFrame"},     {0x05, "PrevFrame"},    {0x06, "Play"},          {0x07, "Stop"},
      {0x08, "ToggleQuality"}, {0x09, "StopSounds"},   {0x0A, "Add"},           {0x0B, "Subtract"},
      {0x0C, "Multiply"},      {0x0D, "Divide"},       {0x0E, "Equals"},        {0x0F, "Less"},
      {0x10, "And"},           {0x11, "Or"},           {0x12, "Not"},           {0x13, "StringEquals"},
      {0x14, "StringLength"},  {0x15, "StringExtract"}, {0x17, "Pop"},          {0x18, "ToInteger"},
      {0x1C, "GetVariable"},   {0x1D, "SetVariable"},  {0x20, "SetTarget2"},    {0x21, "StringAdd"},
      {0x22, "GetProperty"},   {0x23, "SetProperty"},  {0x24, "CloneSprite"},   {0x25, "RemoveSprite"},
      {0x26, "Trace"},         {0x27, "StartDrag"},    {0x28, "EndDrag"},       {0x29, "StringLess"},
      {0x2A, "Throw"},         {0x2B, "CastOp"},       {0x30, "RandomNumber"}, {0x31, "MBStringLength"}, {0x32, "CharToAscii"},
      {0x33, "AsciiToChar"},   {0x34, "GetTime"},      {0x35, "MBStringExtract"}, {0x36, "MBCharToAscii"},
      {0x37, "MBAsciiToChar"}, {0x2D, "FSCommand2"},   {0x3A, "Delete"},        {0x3B, "Delete2"},
      {0x3C, "DefineLocal"},   {0x3D, "CallFunction"}, {0x3E, "Return"},        {0x3F, "Modulo"},
      {0x40, "NewObject"},     {0x41, "DefineLocal2"}, {0x42, "InitArray"},     {0x43, "InitObject"},
      {0x44, "TypeOf"},        {0x45, "TargetPath"},   {0x46, "Enumerate"},     {0x47, "Add2"},
      {0x48, "Less2"},         {0x49, "Equals2"},      {0x4A, "ToNumber"},      {0x4B, "ToString"},
      {0x4C, "PushDuplicate"}, {0x4D, "StackSwap"},    {0x4E, "GetMember"},     {0x4F, "SetMember"},
      {0x50, "Increment"},     {0x51, "Decrement"},    {0x52, "CallMethod"},    {0x53, "NewMethod"},
      {0x54, "InstanceOf"},    {0x55, "Enumerate2"},   {0x60, "BitAnd"},        {0x61, "BitOr"},
      {0x62, "BitXor"},        {0x63, "BitLShift"},    {0x64, "BitRShift"},     {0x65, "BitURShift"},
      {0x66, "StrictEquals"},  {0x67, "Greater"},      {0x68, "StringGreater"}, {0x69, "Extends"},
      {0x81, "GotoFrame"},     {0x83, "GetURL"},       {0x87, "StoreRegister"}, {0x88, "ConstantPool"},
      {0x8B, "SetTarget"},     {0x8C, "GoToLabel"},    {0x8D, "WaitForFrame2"}, {0x8F, "Try"},
      {0x94, "With"},          {0x96, "Push"},         {0x99, "Jump"},          {0x9A, "GetURL2"},
      {0x9B, "DefineFunction"}, {0x9D, "If"},          {0x9E, "Call"},          {0x9F, "GotoFrame2"},
  };
  for (const Name& n : kNames)
    if (n.code == code) return n.name;
  return nullptr;
}

// Little-endian reader over bytes it does not own. At the end U8 gives 0 and leaves `at` where it
// is, so the wider reads built on it fill up with zero bytes and do not run past the block.
struct Cursor {
  const BYTE* p;
  size_t n;
  size_t at = 0;
  bool Has(size_t k) const { return at + k <= n; }
  unsigned U8() { return Has(1) ? p[at++] : 0; }
  unsigned U16() {
    // The low byte is read in a statement of its own because the operands of | have no fixed order
    // of evaluation. Bytes 34 12 give 0x1234.
    const unsigned lo = U8();
    return lo | (U8() << 8);
  }
  unsigned long U32() {
    const unsigned long lo = U16();
    return lo | (static_cast<unsigned long>(U16()) << 16);
  }
  std::string Str() {
    std::string s;
    while (at < n && p[at] != 0) s.push_back(char(p[at++]));
    // Steps over the terminator only when there is one; a string cut off by the end of the record
    // keeps what was read.
    if (at < n) ++at;
    return s;
  }
};

std::string Number(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

// Each round takes at least the type byte, so the loop ends on any input. Bytes 00 61 00 07 02 00
// 00 00 print as 'a' 2: type 0 reads the string, type 7 the integer.
std::string PushItems(Cursor c) {
  std::string out;
  while (c.at < c.n) {
    if (!out.empty()) out += " ";
    switch (c.U8()) {
      case 0: out += "'" + c.Str() + "'"; break;
      case 1: {
        const unsigned long bits = c.U32();
        float f;
        // unsigned long may have 64 bits, so the value is narrowed first and the copy takes
        // exactly the four bytes of the float. Bytes 00 00 C0 3F give 0x3FC00000, printed as 1.5f.
        const uint32_t b32 = uint32_t(bits);
        std::memcpy(&f, &b32, 4);
        out += Number(f) + "f";
        break;
      }
      case 2: out += "null"; break;
      case 3: out += "undefined"; break;
      case 4: out += "r:" + std::to_string(c.U8()); break;
      case 5: out += c.U8() ? "true" : "false"; break;
      case 6: {
        // The high half of a double comes first, each half little-endian. Declarators are
        // evaluated from left to right, so `hi` gets the first four bytes: 00 00 F0 3F 00 00 00 00
        // is 1.
        const uint64_t hi = c.U32(), lo = c.U32();
        const uint64_t bits = (hi << 32) | lo;
        double d;
        std::memcpy(&d, &bits, 8);
        out += Number(d);
        break;
      }
      // Going through 32 bits keeps the sign where unsigned long is wider: FF FF FF FF prints -1.
      case 7: out += std::to_string(int32_t(uint32_t(c.U32()))); break;
      case 8: out += "c:" + std::to_string(c.U8()); break;
      case 9: out += "c:" + std::to_string(c.U16()); break;
      // The length of an unknown item is unknown too, so nothing after it can be located and the
      // listing of this Push stops.
      default: return out + "?";
    }
  }
  return out;
}

}  // namespace

std::vector<BYTE> Compile(const std::string& script, int version, bool* ok, bool foldConstants) {
  std::vector<BYTE> block;
  g_diagnostics.clear();
  // The earlier sink is put back after the compilation, so that messages from outside Compile do
  // not land in g_diagnostics.
  const TraceMessageSink previous = SetTraceMessageSink(&Collect);
  const bool compiled = CompileScriptActions(CString::FromUtf8(script), version, block, foldConstants);
  SetTraceMessageSink(previous);
  if (ok) *ok = compiled;
  return block;
}

std::string LastDiagnostics() { return g_diagnostics; }

std::string FinishedBlockText(CSwf& writer) {
  writer.ResetActionState();
  writer.ActionConstantPool(-1);
  writer.WriteActionEnd();
  // Pointer and position are taken after the last write, so that they cover the end action as
  // well.
  const BYTE* data = writer.GetBufferData();
  return Disassemble(std::vector<BYTE>(data, data + writer.GetPosition()));
}

std::string Disassemble(const std::vector<BYTE>& block) {
  std::string out;
  Cursor c{block.data(), block.size()};
  while (c.at < c.n) {
    const unsigned code = c.U8();
    // Code 0 ends the listing even when more bytes follow.
    if (code == 0) break;
    std::string text;
    const char* name = NameOf(int(code));
    text = name ? name : "0x" + std::to_string(code);
    // Codes from 0x80 up carry a 16-bit length and a body; those below are a single byte.
    if (code >= 0x80) {
      const unsigned length = c.U16();
      // The records printed so far are kept, as in "Play; Push <truncated>".
      if (!c.Has(length)) return out + (out.empty() ? "" : "; ") + text + " <truncated>";
      // The body has its own cursor, bounded by the record, and `c` moves on by the stated length.
      // A case that reads only part of the body, or none as the default does, cannot shift the
      // next record.
      Cursor body{c.p + c.at, length};
      c.at += length;
      switch (code) {
        case 0x96: text += " " + PushItems(body); break;
        case 0x99:
        // Offsets are signed, since branches also go backwards: FB FF prints -5.
        case 0x9D: text += " " + std::to_string(int16_t(body.U16())); break;
        case 0x87: text += " " + std::to_string(body.U8()); break;
        case 0x81: text += " " + std::to_string(body.U16()); break;
        case 0x9F: text += body.U8() ? " play" : " stop"; break;
        case 0x94: text += " " + std::to_string(body.U16()); break;
        case 0x8B: text += " '" + body.Str() + "'"; break;
        case 0x8F: {
          // Bit 4 of the flags decides how the last operand is read: a register number when set, a
          // variable name otherwise.
          const unsigned flags = body.U8();
          const unsigned trySize = body.U16(), catchSize = body.U16(), finallySize = body.U16();
          text += " " + std::to_string(flags) + " " + std::to_string(trySize) + " " + std::to_string(catchSize) + " " +
                  std::to_string(finallySize) + " " +
                  ((flags & 4) ? "r:" + std::to_string(body.U8()) : "'" + body.Str() + "'");
          break;
        }
        case 0x9A: text += " " + std::to_string(body.U8()); break;
        case 0x8D: text += " " + std::to_string(body.U8()); break;
        case 0x83: {
          // Read before the second string in a statement of its own; two Str() calls in one
          // expression could run in either order and swap the texts.
          const std::string url = body.Str();
          text += " '" + url + "' '" + body.Str() + "'";
          break;
        }
        case 0x88: {
          const unsigned count = body.U16();
          for (unsigned i = 0; i < count; ++i) text += " '" + body.Str() + "'";
          break;
        }
        case 0x9B: {
          // Only the size of the function's code stands in the record. The code itself follows it
          // and is printed as the next records.
          text += " '" + body.Str() + "' (";
          const unsigned count = body.U16();
          for (unsigned i = 0; i < count; ++i) text += (i ? "," : "") + body.Str();
          text += ") " + std::to_string(body.U16());
          break;
        }
        default: break;
      }
    }
    if (!out.empty()) out += "; ";
    out += text;
  }
  return out;
}

std::string CompileToText(const std::string& script, int version) {
  bool ok = false;
  const std::vector<BYTE> block = Compile(script, version, &ok);
  if (!ok) return "error: " + g_diagnostics;
  return Disassemble(block);
}

namespace {

class Collector : public SPlayerMessageSink {
 public:
  void Trace(std::string_view text) override {
    if (!out.empty()) out.push_back('\n');
    out.append(text.data(), text.size());
  }
  // Left empty so that the collected text holds trace output alone.
  void Report(std::string_view, bool, bool) override {}
  std::string out;
};

// The movies the tests produce: kept as artifacts, and read by the
// independent SWF checker in one run when the tests end (a run per movie
// would cost a process each).
class ProducedMovies : public ::testing::Environment {
 public:
  void Add(const std::vector<BYTE>& movie, const std::string& name) {
    kovrin::test::WriteArtifact(".swf", movie, name);
    // The counter makes the file name, so movies with the same or an empty `name` do not overwrite
    // each other.
    const std::string path = m_dir.File("m" + std::to_string(m_count++) + ".swf");
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
      std::fwrite(movie.data(), 1, movie.size(), f);
      std::fclose(f);
    }
  }
  void TearDown() override {
    namespace fs = std::filesystem;
    const fs::path script = fs::path(kovrin::test::SourcePath("scripts/check_swf.py"));
    // Without movies, the script or a Python to run it, the check is left out and the tests still
    // pass.
    if (m_count == 0 || !fs::exists(script) || kovrin::test::CheckerPython().empty()) return;
    const std::string report = m_dir.File("report.txt");
    const std::string cmd = kovrin::test::CheckerCommand(script) + " --strict '" + m_dir.path() + "' > '" + report + "'";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "the SWF checker complains: " << ReadText(report);
  }

 private:
  static std::string ReadText(const std::string& path) {
    std::string text;
    if (FILE* r = std::fopen(path.c_str(), "rb")) {
      char buf[512];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, r)) > 0) text.append(buf, n);
      std::fclose(r);
    }
    return text;
  }
  kovrin::test::TempDir m_dir;
  int m_count = 0;
};

// gtest owns the environment once it is added, so it must not be deleted here. The local static
// registers it once, whoever calls first.
ProducedMovies& Produced() {
  static ProducedMovies* movies = static_cast<ProducedMovies*>(::testing::AddGlobalTestEnvironment(new ProducedMovies));
  return *movies;
}

}  // namespace

void CheckProducedMovie(const std::vector<BYTE>& movie, const std::string& name) { Produced().Add(movie, name); }

namespace {

// Registered before the tests run, so that its TearDown runs after them.
const bool g_registered = (Produced(), true);

}  // namespace

std::string RunMovie(const std::vector<BYTE>& movie, const std::string& path) {
  NativePlayerWnd player;
  Collector sink;
  player.SetMessageSink(&sink);
  // The sink is set before this call because the trace is read as soon as it returns.
  player.LoadMovieFromBytes(movie.data(), movie.size(), path);
  return sink.out;
}

std::string Run(const std::string& script, int version, const std::string& name, const std::string& path) {
  bool ok = false;
  const std::vector<BYTE> block = Compile(script, version, &ok);
  if (!ok) return "compile error: " + g_diagnostics;
  const std::vector<BYTE> movie = BuildScriptMovie(version, block);
  // Kept before it is played, so a movie that goes wrong in the player is still there to look at.
  CheckProducedMovie(movie, name);
  return RunMovie(movie, path);
}

}  // namespace compilertest
