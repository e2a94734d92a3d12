// A local path as a file:// address: every byte comes back when it is read.

#include "core/files/file_url.h"

#include <gtest/gtest.h>

#include <string>

namespace vantreo {
namespace {

TEST(FileUrl, WritesEveryByteThatIsNotPlainAsPercentAndHex) {
  const struct {
    const char* name;
    std::string path;
    std::string url;
  } cases[] = {
      {"plain", "/home/ann/Videos/Clipvault/", "file:///home/ann/Videos/Clipvault/"},
      {"blank and marks of an address", "/srv/a b#c?d%e/", "file:///srv/a%20b%23c%3Fd%25e/"},
      {"UTF-8", "/home/ann/Vid\xc3\xa9os/", "file:///home/ann/Vid%C3%A9os/"},
      {"bytes that are no UTF-8", "/tmp/\xff\x01/", "file:///tmp/%FF%01/"},
      {"kept characters", "/a-b.c_d~e/", "file:///a-b.c_d~e/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FileUrl(c.path), c.url);
  }
}

}  // namespace
}  // namespace vantreo
