// A job the window converts on its own thread only while the input stays small.
#include "ui/conversion_worker.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/file_system.h"
#include "support/file_contents.h"
#include "support/temp_tree.h"

namespace tessaline::testing {
namespace {

constexpr std::uintmax_t kLimit = 256 * 1024;

// A log still being written: small when the window looked at its size, much longer by
// the time it is read. The window's thread leaves it alone; the worker converts all of
// it, from the start.
TEST(ConversionJob, FileThatGrewAfterItsSizeCheckGoesWholeToTheWorker) {
  TempTree tree;
  const std::string input = tree.File("log.xml", "<log>\n");
  const std::string output = tree.Path("log.txt");
  ASSERT_LE(RegularFileSize(input).value_or(kLimit + 1), kLimit);  // the window's check
  {
    std::ofstream more(input, std::ios::binary | std::ios::app);
    for (int i = 0; i < 40000; ++i) more << "<e>" << i << "</e>\n";
    more << "</log>\n";
  }
  auto job = std::make_shared<ConversionJob>(input, output, FlattenOptions{true, true, ","});
  EXPECT_FALSE(job->RunHere(kLimit));
  EXPECT_FALSE(job->Done());
  EXPECT_EQ(FolderNames(tree.Path()), std::vector<std::string>{"log.xml"});

  ConversionWorker worker;
  worker.Start(job);
  job->Wait();
  ASSERT_TRUE(job->Result().Ok()) << job->Result().Reason;
  const std::string result = ReadFile(output);
  EXPECT_EQ(result.rfind("log,e,0\r\n", 0), 0u);
  EXPECT_NE(result.find("log,e,39999\r\n"), std::string::npos);
}

// A file that stays within the limit is converted right there, and the job has ended.
TEST(ConversionJob, SmallFileConvertsHere) {
  TempTree tree;
  const std::string input = tree.File("a.xml", "<r><a>x</a></r>");
  ConversionJob job(input, tree.Path("a.txt"), FlattenOptions{true, true, ","});
  EXPECT_TRUE(job.RunHere(kLimit));
  EXPECT_TRUE(job.Done());
  EXPECT_TRUE(job.Result().Ok());
  EXPECT_EQ(ReadFile(tree.Path("a.txt")), "r,a,x\r\n");
}

}  // namespace
}  // namespace tessaline::testing
