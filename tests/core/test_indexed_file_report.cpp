// The record pair's report: six lines with its names, layout and sizes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/indexed_file.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(IndexedFileReport, PrintsSixLines) {
  testsupport::TempFolder folder;
  testsupport::Put("walks.bin", std::string(10, 'd'));
  testsupport::Put("walks.idx", std::string(44, 'i'));
  TIndexedFile pair("walks.bin", "walks.idx", 44, 8, 0);
  ASSERT_EQ(pair.Open("rb"), 0);
  FILE* out = std::tmpfile();
  pair.Report(out);
  std::rewind(out);
  std::string text;
  for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
  std::fclose(out);
  EXPECT_EQ(text,
            "Binary file name walks.bin\nIndex file name walks.idx\nIndex struct size 44\n"
            "Index struct offset field 8\nBinary file size 10bytes \nIndex file size 44bytes \n");
}

}  // namespace
