// A movie that uses "the default template" gets the template chosen in the
// Templates preferences: the HTML export page lists that template's
// parameters and the export writes that template, not the installed one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../document/document_fixtures.h"
#include "document/export_settings.h"
#include "document/html_template.h"
#include "document/movie_export.h"
#include "export_movie.h"
#include "files/file_location.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "support/artifacts.h"

namespace {

using kovrin::test::TempDir;

// Follows one preference from the moment it is set to the finished page: a small template is
// written, made the default, read back through the HTML export page's settings and then used by a
// real export. The profile, the services and XDG_DATA_HOME are replaced before the first lookup,
// so the user's own settings stay out of it.
TEST(HtmlDefaultTemplate, TheChosenDefaultIsListedAndWritten) {
  ScopedAppProfile profile;
  ScopedServices<> services;
  TempDir data, dir;
  // Copied into a string because setenv may invalidate the pointer from getenv. An unset variable
  // and an empty one both become an empty string, and the end of the test unsets the variable for
  // both.
  const std::string oldData = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
  setenv("XDG_DATA_HOME", data.path().c_str(), 1);
  SetApplicationObject(true);
  const std::string chosen = dir.File("mine.qhtml");
  kovrin::test::WriteFileText(chosen,
                              "[[<parameter name=\"headline\" prompt=\"Headline\" type=\"String\"/>]]"
                              "<html><h1>CHOSEN [[headline]]</h1><embed src=\"[[movie]]\" width=\"[[swfwidth]]\"></html>");
  CHTMLTemplateLocation().SetDefaultFile(CString::FromUtf8(chosen));

  kovrin::test::TMovieDoc doc;
  export_test::BuildAnimatedMovie(*doc.root, 2);
  std::unique_ptr<CExportPage> page;
  for (auto& p : MakeExportPages(doc.root.get(), false))
    if (p->PageId() == kPageHtml) page = std::move(p);
  ASSERT_NE(page, nullptr);
  // The cast is unchecked; it relies on the page having been picked by kPageHtml above.
  auto& html = static_cast<CHtmlExportPage&>(*page);
  EXPECT_EQ(html.TemplateInUse(), CString::FromUtf8(chosen));
  ASSERT_EQ(html.Parameters().size(), 1u);
  EXPECT_EQ(html.Parameters()[0].prompt, CString(u"Headline"));

  CString error;
  const std::string out = dir.File("page.html");
  ASSERT_TRUE(ExportMovieToHtml(*doc.root, CString::FromUtf8(out), &error)) << error.ToUtf8();
  const std::string text = kovrin::test::ReadFileText(out);
  kovrin::test::WriteArtifact(".html", text);
  EXPECT_NE(text.find("CHOSEN"), std::string::npos) << text;
  // [[movie]] follows the name of the output, so page.html embeds page.swf, and [[swfwidth]]
  // becomes 200.
  EXPECT_NE(text.find("src=\"page.swf\" width=\"200\""), std::string::npos) << text;

  // A chosen file that went away: the installed default again.
  std::remove(chosen.c_str());
  EXPECT_EQ(HtmlTemplateFiles::GetChosenDefaultFile(), HtmlTemplateFiles::GetDefaultFile());
  SetApplicationObject(false);
  if (oldData.empty()) unsetenv("XDG_DATA_HOME");
  else setenv("XDG_DATA_HOME", oldData.c_str(), 1);
}

}  // namespace
