// What movies load: URL parsing and HTTP requests against a server of the
// test's own, loaded bytes made ready for the player (text marks, compressed
// movies, JPEG images), URL-encoded variables, and movies and variables
// loaded into levels and clips from files of the movie's folder only.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include <jpeglib.h>
#include <zlib.h>

#include "player/http_request.h"
#include "player/script_engine.h"
#include "player/script_paths.h"
#include "player/url_loading.h"
#include "render_util.h"
#include "support/artifacts.h"
#include "support/player_actions.h"
#include "support/player_clip_actions.h"
#include "support/player_movie.h"
#include "support/tiny_http_server.h"

using namespace playertest;

namespace {

using test_support::TinyHttpServer;

// Builds a complete HTTP reply for the test server. The headers argument is pasted in directly
// before Content-Length, so it must be empty or end every line with "\r\n", as "Content-Encoding:
// gzip\r\n" does. The length is that of the body as sent, so a gzip body counts its packed bytes.
std::string Response(const std::string& status, const std::string& headers, const std::string& body) {
  return "HTTP/1.0 " + status + "\r\n" + headers + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
         body;
}

// Packs the text with a single deflate call. With Z_FINISH that completes only if the whole result
// fits the output buffer, so the buffer gets 64 bytes beyond the text's size: a short text hardly
// shrinks, and the gzip header and trailer come on top.
std::string Gzip(const std::string& text) {
  z_stream z{};
  // The window argument is 15, zlib's largest window, plus 16, which selects the gzip wrapper in
  // place of the zlib one.
  deflateInit2(&z, 9, Z_DEFLATED, 16 + 15, 8, Z_DEFAULT_STRATEGY);
  std::string out(text.size() + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = uInt(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  // The buffer was sized for the worst case; total_out is what deflate really wrote, and zero
  // bytes left at the end would become part of the HTTP body.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Encodes an image of one flat colour in memory: grey level 200 with one component, or red (250,
// 20, 20) with three. The picture test's colour bounds depend on the red values.
std::vector<uint8_t> Jpeg(int w, int h, bool progressive, bool grey) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  // The error handler goes in before jpeg_create_compress, because that call already reports its
  // failures through it.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  // With a null buffer the library allocates the memory itself and replaces it as the image grows.
  // The pointer and size are final only after jpeg_finish_compress, and the caller has to free the
  // buffer.
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = JDIMENSION(w);
  c.image_height = JDIMENSION(h);
  c.input_components = grey ? 1 : 3;
  c.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on in_color_space, so that is set first. Quality and progression come
  // afterwards, since this call would overwrite them.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  // One packed row, w times the component count in bytes, serves for every scanline because the
  // image does not vary from top to bottom.
  std::vector<uint8_t> row(size_t(w) * size_t(c.input_components));
  for (int i = 0; i < w; ++i) {
    if (grey) {
      row[size_t(i)] = 200;
    } else {
      row[3 * size_t(i)] = 250;
      row[3 * size_t(i) + 1] = 20;
      row[3 * size_t(i) + 2] = 20;
    }
  }
  for (int y = 0; y < h; ++y) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::vector<uint8_t> out(mem, mem + size);
  std::free(mem);
  return out;
}

// Keeps what the player says in three separate lists, in order of arrival. The texts come as
// string views, so they are copied into strings here; the two flags of a report are dropped.
class CollectSink : public SPlayerMessageSink {
 public:
  void Trace(std::string_view text) override { traces.emplace_back(text); }
  void Report(std::string_view text, bool, bool) override { reports.emplace_back(text); }
  void Message(std::string_view text) override { messages.emplace_back(text); }
  std::vector<std::string> traces, reports, messages;
};

// A folder of its own under the temporary folder, removed afterwards.
class TempFolder {
 public:
  // The name joins the running test's name and the process id, so tests and parallel runs do not
  // share files. It needs a current test, so an object of this class must be created inside a test
  // body.
  TempFolder() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    path = std::filesystem::temp_directory_path() /
           ("kovrin_url_" + std::string(info->name()) + "_" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
  }
  ~TempFolder() {
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  // Creates missing parent folders, so a name such as "sub/vars.txt" works. A name starting with
  // "../" lands beside the folder, where the destructor does not reach; whoever writes such a file
  // removes it.
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const std::filesystem::path p = path / name;
    std::filesystem::create_directories(p.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before its path is returned.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return p.string();
  }
  std::filesystem::path path;
};

// A movie of one square of the colour at (0,0)-(400,400) twips.
std::vector<uint8_t> SquareMovie(uint32_t rgba, int version = 6) {
  // At 20 twips a pixel the square covers 20 x 20 pixels of the 100 x 100 movie, which is why
  // tests probe points such as (10, 10) inside it.
  ShapeRecords r;
  r.Rect(0, 0, 400, 400);
  Movie m(version, 100, 100);
  m.Shape(1, 2, {Solid(rgba)}, {}, r).Place(1, 1).ShowFrame();
  return m.Bytes();
}

// Copies the characters only, with no terminating zero; expectations that need one add it
// themselves.
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::string VariableOf(SSpriteThread* t, const std::string& name) {
  SLevelVariable* v = t ? t->FindVariable(name) : nullptr;
  return v ? v->value.text.str() : "<none>";
}

// The scheme comes back in upper case and defaults to HTTP when the text has none. The port
// defaults to 443 for HTTPS and to 80 otherwise, even for ftp. With a single slash after the colon
// there is no host, and the rest is all path.
TEST(UrlLoading, UrlParsing) {
  struct Case {
    const char* url;
    const char* scheme;
    const char* host;
    int port;
    const char* path;
  };
  for (const Case& c : {Case{"http://h:8080/a?b=1", "HTTP", "h", 8080, "/a?b=1"},
                        Case{"HTTPS://example.org/x y", "HTTPS", "example.org", 443, "/x y"},
                        Case{"host.example/path/file.txt", "HTTP", "host.example", 80, "/path/file.txt"},
                        Case{"ftp://files/x", "FTP", "files", 80, "/x"},
                        Case{"http:/single", "HTTP", "", 80, "/single"}}) {
    const SParsedUrl u = ParseUrl(c.url);
    EXPECT_EQ(u.scheme, c.scheme) << c.url;
    EXPECT_EQ(u.host, c.host) << c.url;
    EXPECT_EQ(u.port, c.port) << c.url;
    EXPECT_EQ(u.path, c.path) << c.url;
  }
}

// Send returns 0 for success and 1 for failure, with the reason in result.error. Each block has
// its own server, whose request member holds the text it received. Comparing rfind(text, 0) with 0
// asks whether the string starts with that text.
TEST(UrlLoading, HttpGetSendsTheRequestAndHonoursTheStatus) {
  {
    TinyHttpServer server(Response("200 OK", "", "a=1&b=2"));
    Request r;
    SRequestResult result;
    ASSERT_EQ(r.Send(server.Url("/vars.txt?x=1"), {}, nullptr, 0, result), 0) << result.error;
    EXPECT_EQ(std::string(result.body.begin(), result.body.end()), "a=1&b=2");
    EXPECT_EQ(server.request.rfind("GET /vars.txt?x=1 HTTP/1.0\r\n", 0), 0u) << server.request;
    EXPECT_NE(server.request.find("\r\nHost: 127.0.0.1\r\n"), std::string::npos) << server.request;
    EXPECT_NE(server.request.find("\r\nUser-Agent: Shockwave Flash\r\n"), std::string::npos);
    EXPECT_NE(server.request.find("\r\nPragma: no-cache\r\n"), std::string::npos);
    // The result also keeps the request as sent and the reply's header, apart from the body.
    EXPECT_EQ(result.request.rfind("GET /vars.txt?x=1 HTTP/1.0\r\n", 0), 0u);
    EXPECT_EQ(result.header.rfind("HTTP/1.0 200 OK\r\n", 0), 0u);
  }
  {
    TinyHttpServer server(Response("404 Not Found", "", "missing"));
    // The exchange itself works here; the status alone makes it a failure, and the error names it.
    Request r;
    SRequestResult result;
    EXPECT_EQ(r.Send(server.Url("/none"), {}, nullptr, 0, result), 1);
    EXPECT_NE(result.error.find("404"), std::string::npos);
  }
  {
    // A gzip body arrives decoded.
    TinyHttpServer server(Response("200 OK", "Content-Encoding: gzip\r\n", Gzip("name=value")));
    Request r;
    SRequestResult result;
    ASSERT_EQ(r.Send(server.Url("/z"), {}, nullptr, 0, result), 0) << result.error;
    EXPECT_EQ(std::string(result.body.begin(), result.body.end()), "name=value");
  }
  {
    // A body over the ceiling fails instead of filling memory.
    TinyHttpServer server(Response("200 OK", "", std::string(5000, 'x')));
    Request r;
    // The ceiling belongs to the Request and has to be set before Send. The body of 5000 bytes is
    // five times over it.
    r.maxBody = 1000;
    SRequestResult result;
    EXPECT_EQ(r.Send(server.Url("/big"), {}, nullptr, 0, result), 1);
  }
}

TEST(UrlLoading, HttpPostAndRefusedSchemes) {
  {
    TinyHttpServer server(Response("200 OK", "", "ok"));
    Request r;
    // Load uses text in both directions: it goes in as the form data to post and comes back as the
    // whole request that was sent, headers included. That is why its last 9 characters are
    // compared below: "a=1&b=two" is 9 characters long, which is also the Content-Length.
    std::string text = "a=1&b=two", header;
    std::vector<uint8_t> body;
    ASSERT_TRUE(r.Load(true, server.Url("/post"), text, header, body));
    EXPECT_EQ(server.request.rfind("POST /post HTTP/1.0\r\n", 0), 0u) << server.request;
    EXPECT_NE(server.request.find("\r\nContent-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
    EXPECT_NE(server.request.find("\r\nContent-Length: 9\r\n"), std::string::npos);
    EXPECT_EQ(server.request.substr(server.request.size() - 9), "a=1&b=two");
    EXPECT_EQ(text.rfind("POST /post HTTP/1.0\r\n", 0), 0u);
    EXPECT_EQ(text.substr(text.size() - 9), "a=1&b=two");
  }
  {
    // An empty POST: no Content-Length line and no body.
    TinyHttpServer server(Response("200 OK", "", "ok"));
    Request r;
    std::string text, header;
    std::vector<uint8_t> body;
    ASSERT_TRUE(r.Load(true, server.Url("/empty"), text, header, body));
    EXPECT_EQ(server.request.rfind("POST /empty HTTP/1.0\r\n", 0), 0u);
    EXPECT_NE(server.request.find("Content-Type: application/x-www-form-urlencoded"), std::string::npos);
    EXPECT_EQ(server.request.find("Content-Length"), std::string::npos) << server.request;
  }
  // ParseUrl does split an ftp address into its parts, so the refusal comes from Send. No server
  // is running for these, and the error text must not be empty.
  for (const char* url : {"ftp://127.0.0.1/x", "file:///etc/passwd", "gopher://h/"}) {
    Request r;
    SRequestResult result;
    EXPECT_EQ(r.Send(url, {}, nullptr, 0, result), 1) << url;
    EXPECT_FALSE(result.error.empty());
  }
}

TEST(UrlLoading, LoadedBytesAreNormalised) {
  // Text marks, in a version 6 movie.
  std::vector<uint8_t> le = {0xFF, 0xFE, 'a', 0, '=', 0, 0xE9, 0};
  // The mark FF FE means low byte first. The pair E9 00 is U+00E9, which becomes the two UTF-8
  // bytes C3 A9, and a zero byte is added at the end of the converted text.
  NormalizeLoadedData(le, true);
  EXPECT_EQ(le, (std::vector<uint8_t>{'a', '=', 0xC3, 0xA9, 0}));
  std::vector<uint8_t> be = {0xFE, 0xFF, 0, 'x', 0, '=', 0, '1'};
  NormalizeLoadedData(be, true);
  EXPECT_EQ(be, Bytes(std::string("x=1") + '\0'));
  std::vector<uint8_t> utf8 = {0xEF, 0xBB, 0xBF, 'k', '=', 'v'};
  // Text that is already UTF-8 only loses its three-byte mark; unlike the UTF-16 cases, it gets no
  // zero at the end.
  NormalizeLoadedData(utf8, true);
  EXPECT_EQ(utf8, Bytes("k=v"));
  // Before version 6 the marks stay.
  std::vector<uint8_t> old = {0xEF, 0xBB, 0xBF, 'k'};
  NormalizeLoadedData(old, false);
  EXPECT_EQ(old.size(), 4u);

  // A compressed movie is inflated to its "FWS" form.
  const std::vector<uint8_t> plain = SquareMovie(0xFF0000FF);
  // The first 8 bytes of a compressed movie, signature, version and length, stay unpacked; only
  // what follows them goes through zlib.
  std::vector<uint8_t> cws(plain.begin(), plain.begin() + 8);
  cws[0] = 'C';
  uLongf n = compressBound(uLong(plain.size()));
  std::vector<uint8_t> packed(n);
  // n goes in as the capacity of the buffer and comes out as the packed size, so the insert below
  // must stop at n and not at the end of packed.
  compress(packed.data(), &n, plain.data() + 8, uLong(plain.size() - 8));
  cws.insert(cws.end(), packed.begin(), packed.begin() + long(n));
  // The flag is false here, so inflating a movie does not depend on version 6, as the text marks
  // and JPEG conversion do. Equality with plain also requires the signature's first letter to be
  // 'F' again.
  NormalizeLoadedData(cws, false);
  EXPECT_EQ(cws, plain);

  // JPEG images: baseline colour becomes a movie in version 6, is left with
  // a warning before it, and progressive or greyscale ones are left.
  const std::vector<uint8_t> jpeg = Jpeg(10, 5, false, false);
  std::vector<uint8_t> asMovie = jpeg;
  EXPECT_EQ(NormalizeLoadedData(asMovie, true), SLoadedDataNote::kNone);
  ASSERT_GE(asMovie.size(), 8u);
  EXPECT_EQ(std::string(asMovie.begin(), asMovie.begin() + 3), "FWS");
  std::vector<uint8_t> v5 = jpeg;
  EXPECT_EQ(NormalizeLoadedData(v5, false), SLoadedDataNote::kJpegNeedsVersion6);
  EXPECT_EQ(v5, jpeg);
  // Each pair switches on just one of the two features, so either alone must be enough to leave
  // the image as it was.
  for (const auto& [progressive, grey] : {std::pair{true, false}, std::pair{false, true}}) {
    std::vector<uint8_t> odd = Jpeg(8, 8, progressive, grey);
    const std::vector<uint8_t> before = odd;
    EXPECT_EQ(NormalizeLoadedData(odd, true), SLoadedDataNote::kUnsupportedJpeg);
    EXPECT_EQ(odd, before);
  }
  // Anything else is left alone.
  std::vector<uint8_t> junk = Bytes("not a movie");
  NormalizeLoadedData(junk, true);
  EXPECT_EQ(junk, Bytes("not a movie"));
}

TEST(UrlLoading, JpegMovieShowsThePictureAtItsSize) {
  const std::vector<uint8_t> movie = JpegMovie(Jpeg(10, 5, false, false), 10, 5);
  kovrin::test::WriteArtifact(".swf", movie);
  TestPlayer tp(10, 5, false);
  tp.Load(movie);
  const SFixedRect& frame = tp.Player().rootLevel.frameRect;
  // The frame is measured in twips: 10 x 5 pixels at 20 twips each make 200 x 100.
  EXPECT_EQ(frame.xhi - frame.xlo, 200);
  EXPECT_EQ(frame.yhi - frame.ylo, 100);
  const Frame f = tp.Render();
  f.Save();
  // The picture covers the frame, corner to corner.
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{9, 0}, std::pair{0, 4}, std::pair{9, 4}, std::pair{5, 2}}) {
    // JPEG is lossy, so the encoded 250 and 20 are checked with wide bounds and not for equality.
    EXPECT_GT(f.At(x, y).r, 200) << x << "," << y;
    EXPECT_LT(f.At(x, y).g, 60) << x << "," << y;
  }
}

TEST(UrlLoading, VariablesText) {
  struct Case {
    const char* text;
    std::vector<std::pair<std::string, std::string>> want;
  };
  // A name without '=' gets an empty value, and an escape cut off by the end yields nothing. In
  // "%zz" the bad first digit is dropped with the '%', and the second z stays as text. In "%4g1"
  // the 4 is a valid digit, so the bad g goes with it and "1" remains. '+' becomes a space in
  // names too, and "=skip" has no name, so it sets nothing.
  for (const Case& c : {Case{"a&b=c", {{"a", ""}, {"b", "c"}}}, Case{"x=%4", {{"x", ""}}},
                        Case{"x=%zz", {{"x", "z"}}}, Case{"x=%4g1", {{"x", "1"}}},
                        Case{"n+1=a+b%26c&=skip&m=%C3%A9", {{"n 1", "a b&c"}, {"m", "\xC3\xA9"}}}}) {
    // A fresh player for each case, because the size check below counts every variable of the root
    // and would include those of earlier cases.
    NativePlayerWnd p;
    const std::vector<uint8_t> swf = SquareMovie(0xFF0000FF);
    p.LoadMovieFromMemory(swf.data(), swf.size());
    ParseVariables(&p.rootLevel, c.text);
    EXPECT_EQ(p.rootLevel.variables.size(), c.want.size()) << c.text;
    for (const auto& [name, value] : c.want) EXPECT_EQ(VariableOf(&p.rootLevel, name), value) << c.text;
  }
}

// A movie file of a folder loaded into a player of 100 x 100 pixels that
// keeps its messages.
struct MovieOfFolder {
  explicit MovieOfFolder(const std::string& path)
      : tp(100, 100, false), bytes(kovrin::test::ReadFileBytes(path)) {
    // The sink is set before the load, so messages from loading are kept too. The path passed with
    // the bytes gives the player the folder against which relative URLs are resolved.
    tp.Player().SetMessageSink(&sink);
    loaded = tp.Player().LoadMovieFromBytes(bytes.data(), bytes.size(), path);
  }
  // Declared before tp so that it is destroyed after it: the player is given this object's address
  // and must not outlive it.
  CollectSink sink;
  TestPlayer tp;
  std::vector<uint8_t> bytes;
  bool loaded = false;
};

TEST(UrlLoading, MoviesAndVariablesLoadIntoLevelsAndClips) {
  TempFolder dir;
  const std::string root = dir.Write("root.swf", [] {
    ShapeRecords r;
    r.Rect(0, 0, 200, 200);
    Movie inner(6);
    inner.ShowFrame();
    Movie m(6, 100, 100);
    m.Shape(1, 2, {Solid(0x0000FFFF)}, {}, r).Sprite(2, inner, 1).Place(1, 1);
    m.Place(2, 2, 1000, 1000, 0x10000, 0x10000, 0, "box").ShowFrame().ShowFrame();
    return m.Bytes(2);
  }());
  dir.Write("child.swf", SquareMovie(0x00FF00FF));
  dir.Write("sub/vars.txt", Bytes("greeting=hello+world&count=3"));
  // Lies beside the test's folder, as the target of the refused and later allowed "../" loads.
  dir.Write("../kovrin_url_outside.txt", Bytes("secret=1"));

  MovieOfFolder run(root);
  ASSERT_TRUE(run.loaded);
  CollectSink& sink = run.sink;
  TestPlayer& tp = run.tp;
  NativePlayerWnd& p = tp.Player();

  // A movie into level 2, from the movie's folder.
  p.DispatchGetURL("child.swf", "_level2", {}, 0);
  EXPECT_EQ(p.FindLevel(2), nullptr) << "loads wait for the next frame";
  p.DoFrame();
  SMovieLevel* two = p.FindLevel(2);
  ASSERT_NE(two, nullptr) << p.LastLoadError();
  EXPECT_EQ(two->version, 6);
  // The root's own square is 200 twips, 10 pixels wide, and ends before this point, so the green
  // comes from the level's 20-pixel square.
  EXPECT_EQ(tp.Render().At(10, 10).g, 255);
  // A clip path that names a level loads into that level.
  p.DispatchGetURL("child.swf", "_level2", {}, 0x40);
  p.DoFrame();
  ASSERT_NE(p.FindLevel(2), nullptr);
  ASSERT_NE(p.FindLevel(2)->rootObject, nullptr);
  // The level's object hangs directly under the display root, as a level does, and not inside a
  // clip.
  EXPECT_EQ(p.FindLevel(2)->rootObject->parent, &p.display.root);
  EXPECT_EQ(p.FindLevel(2)->version, 6);
  // An empty URL with the same target removes the level.
  p.DispatchGetURL("", "_level2", {}, 0);
  p.DoFrame();
  EXPECT_EQ(p.FindLevel(2), nullptr);
  // A JPEG file arrives as a movie of its picture.
  dir.Write("pic.jpg", Jpeg(10, 5, false, false));
  p.DispatchGetURL("pic.jpg", "_level4", {}, 0);
  p.DoFrame();
  ASSERT_NE(p.FindLevel(4), nullptr);
  EXPECT_EQ(p.FindLevel(4)->frameRect, (SFixedRect{0, 200, 0, 100}));
  p.RemoveLevel(4);

  // Variables into level 0, and into a clip by path.
  p.DispatchGetURL("sub/vars.txt", "_level0", {}, 0x80);
  // In these calls 0x80 asks for variables instead of a movie, 0x40 says the target is a clip
  // path, and 0xC0 is both together.
  p.DispatchGetURL("sub/vars.txt", "box", {}, 0xC0);
  p.DoFrame();
  EXPECT_EQ(VariableOf(&p.rootLevel, "greeting"), "hello world");
  EXPECT_EQ(VariableOf(&p.rootLevel, "count"), "3");
  SPlacedObject* box = ResolveTarget(&p, nullptr, "box", false);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(VariableOf(box->thread, "greeting"), "hello world");

  // A movie into the clip: it takes the clip's place and placement.
  p.DispatchGetURL("child.swf", "box", {}, 0x40);
  p.DoFrame();
  // The path is resolved again because the load put another object in the clip's place. That it is
  // found shows that the new object answers to the old name.
  box = ResolveTarget(&p, nullptr, "box", false);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->character->type, kCharLoadedMovie);
  EXPECT_EQ(box->matrix.tx, 1000);
  p.DoFrame();
  const Frame f = tp.Render();
  f.Save();
  // The clip was placed at 1000 twips, pixel 50, so the loaded 20-pixel square spans 50 to 70 in
  // both directions. At the origin it would not reach this point.
  EXPECT_EQ(f.At(55, 55).g, 255) << "the loaded square at the clip's place";

  // Outside the movie's folder, other schemes and missing files: refused and
  // reported, nothing loaded.
  sink.reports.clear();
  for (const char* url : {"../kovrin_url_outside.txt", "/etc/hostname", "file:///etc/hostname", "ftp://h/x.swf",
                          "missing.swf"}) {
    p.DispatchGetURL(url, "_level3", {}, 0x80);
    p.DoFrame();
    EXPECT_EQ(VariableOf(p.FindLevel(3), "secret"), "<none>") << url;
  }
  int cannotLoad = 0;
  for (const std::string& r : sink.reports) cannotLoad += r.find("Cannot load movie") != std::string::npos;
  EXPECT_EQ(cannotLoad, 5);
  // A folder the user allows is readable.
  p.readableFolders.push_back(dir.path.parent_path().string());
  p.DispatchGetURL("../kovrin_url_outside.txt", "_level3", {}, 0x80);
  p.DoFrame();
  EXPECT_EQ(VariableOf(p.FindLevel(3), "secret"), "1");
  std::filesystem::remove(dir.path.parent_path() / "kovrin_url_outside.txt");
}

// Four URLs are dispatched but three messages are expected: the http address for "_blank" leaves
// none. For an FSCommand the target is the argument, and the prefix is cut off the command name.
TEST(UrlLoading, PseudoProtocolsAndFsCommandsAreOnlyReported) {
  CollectSink sink;
  NativePlayerWnd p;
  p.SetMessageSink(&sink);
  const std::vector<uint8_t> swf = SquareMovie(0xFF0000FF);
  p.LoadMovieFromMemory(swf.data(), swf.size());
  p.DispatchGetURL("FSCommand:exec", "notepad", {}, 0);
  p.DispatchGetURL("javascript:alert(1)", "", {}, 0);
  p.DispatchGetURL("print:", "_level0", {}, 0);
  p.DispatchGetURL("http://example.org/", "_blank", {}, 0);
  p.DoFrame();
  EXPECT_EQ(sink.messages, (std::vector<std::string>{"FSCOMMAND cmd=\"exec\" arg=\"notepad\"", "JAVASCRIPT alert(1)",
                                                      "PRINT "}));
  EXPECT_TRUE(sink.traces.empty());
  EXPECT_EQ(p.FSCommand("exec", "notepad"), 0);
}

TEST(UrlLoading, ScriptsCallTheLoadFunctionsByNameAndAsClipMethods) {
  // SWF 6 scripts call getURL, loadVariables and loadMovie by name (the
  // target an argument) or as methods of a clip (the clip the target).
  TempFolder dir;
  dir.Write("vars.txt", Bytes("greeting=hello"));
  dir.Write("more.txt", Bytes("extra=1"));
  dir.Write("child.swf", SquareMovie(0x00FF00FF));
  // Arguments are pushed last to first, so the first one ends up on top, followed by their count
  // and the function's name. 0x3D makes the call and 0x17 drops its result, which leaves the stack
  // as it was for the next call.
  auto call = [](Actions& a, const char* name, std::vector<std::string> args) {
    for (auto it = args.rbegin(); it != args.rend(); ++it) a.PushString(*it);
    a.PushInt(int(args.size())).PushString(name).Op(0x3D).Op(0x17);
  };
  // The same layout with an object: 0x1C replaces the pushed clip name by the clip itself, then
  // the method name follows and 0x52 calls it.
  auto method = [](Actions& a, const char* clip, const char* name, std::vector<std::string> args) {
    for (auto it = args.rbegin(); it != args.rend(); ++it) a.PushString(*it);
    a.PushInt(int(args.size())).PushString(clip).Op(0x1C).PushString(name).Op(0x52).Op(0x17);
  };
  Actions first;
  call(first, "getURL", {"FSCommand:ping", "by name"});
  method(first, "box", "getURL", {"FSCommand:ping", "as method"});
  // The two loads into the box use different files with different variables, so each must succeed
  // by itself for both checks at the end to hold.
  call(first, "loadVariables", {"vars.txt", "box"});
  method(first, "box", "loadVariables", {"more.txt"});
  method(first, "other", "loadMovie", {"child.swf"});
  // By name without a target: into the current target (here the one a
  // tellTarget names).
  first.PushString("third").Op(0x20);
  call(first, "loadMovie", {"child.swf"});
  // An empty name ends the tellTarget and makes the movie's own timeline current again.
  first.PushString("").Op(0x20);
  const std::string root = dir.Write("root.swf", [&] {
    Movie inner(6);
    inner.ShowFrame();
    Movie m(6, 100, 100);
    m.Sprite(1, inner, 1).Place(1, 1, 0, 0, 0x10000, 0x10000, 0, "box").Place(2, 1, 0, 0, 0x10000, 0x10000, 0, "other");
    m.Place(3, 1, 0, 0, 0x10000, 0x10000, 0, "third");
    m.Tag(12, first.Bytes(), true).ShowFrame().ShowFrame();
    return m.Bytes(2);
  }());
  MovieOfFolder run(root);
  ASSERT_TRUE(run.loaded);
  CollectSink& sink = run.sink;
  TestPlayer& tp = run.tp;
  NativePlayerWnd& p = tp.Player();
  p.DoFrame();
  std::vector<std::string> commands;
  // Only the FSCommand lines are compared, in the order of the calls; the different arguments tell
  // the call by name from the one as a method.
  for (const std::string& m : sink.messages)
    if (m.rfind("FSCOMMAND", 0) == 0) commands.push_back(m);
  EXPECT_EQ(commands, (std::vector<std::string>{"FSCOMMAND cmd=\"ping\" arg=\"by name\"",
                                                "FSCOMMAND cmd=\"ping\" arg=\"as method\""}));
  SPlacedObject* box = ResolveTarget(&p, nullptr, "box", false);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(VariableOf(box->thread, "greeting"), "hello");
  EXPECT_EQ(VariableOf(box->thread, "extra"), "1");
  SPlacedObject* other = ResolveTarget(&p, nullptr, "other", false);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->character->type, kCharLoadedMovie);
  SPlacedObject* third = ResolveTarget(&p, nullptr, "third", false);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->character->type, kCharLoadedMovie);
}

TEST(UrlLoading, AClipPathThroughALevelLoadsIntoTheClipNotTheLevel) {
  // loadMovie("child.swf", clip) passes the clip's path "_level0.box"; a
  // path through a level names a clip in it, in dot and slash syntax: the
  // root movie stays and runs its next frame.
  TempFolder dir;
  dir.Write("vars.txt", Bytes("greeting=hello"));
  dir.Write("child.swf", SquareMovie(0x00FF00FF));
  Actions first, second;
  // The URL is pushed first and the target second; the flag byte in the record then marks the
  // target as a clip path, and 0xC0 on the next line adds variables.
  first.PushString("child.swf").PushString("_level0.box").Record(0x9A, {0x40});
  first.PushString("vars.txt").PushString("_level0/other").Record(0x9A, {0xC0});
  second.PushString("root goes on").Trace();
  const std::string root = dir.Write("root.swf", [&] {
    Movie inner(8);
    inner.ShowFrame();
    Movie m(8, 100, 100);
    m.Sprite(1, inner, 1).Place(1, 1, 0, 0, 0x10000, 0x10000, 0, "box").Place(2, 1, 0, 0, 0x10000, 0x10000, 0, "other");
    m.Tag(12, first.Bytes(), true).ShowFrame().Tag(12, second.Bytes(), true).ShowFrame();
    return m.Bytes(2);
  }());
  MovieOfFolder run(root);
  ASSERT_TRUE(run.loaded);
  NativePlayerWnd& p = run.tp.Player();
  p.DoFrame();
  // child.swf is a version 6 movie and the root is version 8, so a child that had replaced the
  // level would show up here as 6.
  EXPECT_EQ(p.rootLevel.version, 8);
  // The second script sits in the root's second frame. Its one trace shows that the timeline moved
  // on after the loads.
  EXPECT_EQ(run.sink.traces, (std::vector<std::string>{"root goes on"}));
  SPlacedObject* box = ResolveTarget(&p, nullptr, "box", false);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->character->type, kCharLoadedMovie);
  SPlacedObject* other = ResolveTarget(&p, nullptr, "other", false);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(VariableOf(other->thread, "greeting"), "hello");
}

TEST(UrlLoading, AClipsDataHandlersRunWhenVariablesOrAMovieLoadIntoIt) {
  // "box" handles data by tracing its greeting; "other" handles it too but
  // loads nothing. Variables loaded into the box run the box's handler
  // alone, after the variables are set; into the level, no handler. A
  // movie loaded into the box keeps the handler, which runs on the movie
  // (it has no greeting) as its bytes arrive.
  TempFolder dir;
  dir.Write("vars.txt", Bytes("greeting=hello"));
  dir.Write("child.swf", SquareMovie(0x00FF00FF));
  Actions greeting;
  // Looks up greeting in the timeline the handler runs on and traces it, so the trace tells both
  // that the handler ran and which variables it could see.
  greeting.PushString("greeting").Op(0x1C).Trace();
  const std::string root = dir.Write("root.swf", [&] {
    Movie inner(6);
    inner.ShowFrame();
    Movie m(6, 100, 100);
    m.Sprite(1, inner, 1);
    m.Tag(26, PlaceWithHandlers(1, 1, "box", {{kClipEventData, "", -1, greeting.Bytes()}}, 6), true);
    m.Tag(26, PlaceWithHandlers(2, 1, "other", {{kClipEventData, "other"}}, 6), true).ShowFrame().ShowFrame();
    return m.Bytes(2);
  }());
  MovieOfFolder run(root);
  ASSERT_TRUE(run.loaded);
  NativePlayerWnd& p = run.tp.Player();
  p.DispatchGetURL("vars.txt", "_level0", {}, 0x80);
  p.DoFrame();
  EXPECT_TRUE(run.sink.traces.empty());
  p.DispatchGetURL("vars.txt", "box", {}, 0xC0);
  p.DoFrame();
  // The value, and not "undefined", shows that the variables were set before the handler ran.
  EXPECT_EQ(run.sink.traces, (std::vector<std::string>{"hello"}));
  p.DispatchGetURL("child.swf", "box", {}, 0x40);
  p.DoFrame();
  p.DoFrame();
  SPlacedObject* box = ResolveTarget(&p, nullptr, "box", false);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->character->type, kCharLoadedMovie);
  // The loaded movie starts with variables of its own, so the clip's earlier greeting is gone.
  // Comparing the whole list also shows that two frames ran the handler only once.
  EXPECT_EQ(run.sink.traces, (std::vector<std::string>{"hello", "undefined"}));
}

}  // namespace
