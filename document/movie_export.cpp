#include "document/movie_export.h"

#include <zlib.h>

#include "document/doc_obj.h"
#include "document/html_template.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/resources.h"
#include "swf/format/swf_writer.h"

bool CompileMovieToSwf(CDocObj& movie, const CString& outputPath, std::vector<BYTE>& swf, CString* error) {
  SSwfExportArgs args;
  args.document = &movie;
  args.outputPath = outputPath;
  args.localBaseFolder = movie.GetMovieFolder();
  args.options[0] = movie.GetRemoveOffStage() != 0;
  args.options[1] = movie.GetMaskOffStage() != 0;
  args.options[2] = movie.GetAllowTextImport() != 0;
  args.compress = movie.GetCompressSwf() != 0;
  CSwf writer(args);
  if (!writer.GetResult()) {
    if (error) {
      *error = writer.GetCompileMessage();
      if (error->IsEmpty()) *error = FormatString(6318u, movie.GetName());
    }
    return false;
  }
  swf = writer.GetOutput();
  return true;
}

std::vector<BYTE> CompressSwf(const std::vector<BYTE>& swf) {
  if (swf.size() < 8) return swf;
  uLongf length = compressBound(uLong(swf.size() - 8));
  std::vector<BYTE> out(8 + length);
  if (compress2(out.data() + 8, &length, swf.data() + 8, uLong(swf.size() - 8), 9) != Z_OK) return swf;
  out.resize(8 + length);
  out[0] = 'C';
  out[1] = 'W';
  out[2] = 'S';
  for (int i = 3; i < 8; ++i) out[size_t(i)] = swf[size_t(i)];
  return out;
}

bool WriteFileAtomically(const CString& path, const void* data, size_t size, CString* error) {
  try {
    CAtomicFile file(path);
    file.Write(data, UINT(size));
    file.Commit();
    return true;
  } catch (const CException& e) {
    if (error) *error = e.GetErrorMessage();
    return false;
  }
}

bool ExportMovieToSwf(CDocObj& movie, const CString& path, CString* error) {
  std::vector<BYTE> swf;
  if (!CompileMovieToSwf(movie, path, swf, error)) return false;
  if (movie.GetCompressSwf() && movie.GetSwfVersion() >= 6) swf = CompressSwf(swf);
  return WriteFileAtomically(path, swf.data(), swf.size(), error);
}

bool ExportMovieToHtml(CDocObj& movie, const CString& htmlPath, CString* error) {
  const int slash = htmlPath.ReverseFind(u'/');
  const CString folder = slash >= 0 ? htmlPath.Left(slash + 1) : CString();
  CString swfName;
  if (!movie.UsesDefaultSwfFile() && !movie.GetSpecifiedSwfFile().IsEmpty()) {
    swfName = NormalizeStoredPath(movie.GetSpecifiedSwfFile());
  } else {
    const CString file = slash >= 0 ? htmlPath.Mid(slash + 1) : htmlPath;
    const int dot = file.ReverseFind(u'.');
    swfName = (dot > 0 ? file.Left(dot) : file) + CString(u".swf");
  }
  const CString swfPath = swfName[0] == u'/' ? swfName : folder + swfName;
  CString templateName = movie.UsesDefaultTemplate() ? CString() : movie.GetCustomTemplate();
  const CString text = LoadHtmlTemplateText(templateName);
  if (text.IsEmpty()) {
    if (error) *error = FormatString(20003u, templateName);
    return false;
  }
  if (!ExportMovieToSwf(movie, swfPath, error)) return false;
  const int swfSlash = swfName.ReverseFind(u'/');
  const CString page = WriteHtmlPage(movie, text, swfSlash >= 0 ? swfName.Mid(swfSlash + 1) : swfName);
  const std::string bytes = page.ToUtf8();
  return WriteFileAtomically(htmlPath, bytes.data(), bytes.size(), error);
}
