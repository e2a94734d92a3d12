// The lock that says a file's writer lives: held by an opening of the file,
// against another opening in the same process or in another process, and
// gone with the opening however its holder ends.

#include "platform/files/file_lock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/files/file_descriptor.h"
#include "support/temp_folder.h"

namespace vantreo {
namespace {

class FileLockTest : public ::testing::Test {
 protected:
  FileDescriptor Open() const { return FileDescriptor(open(path_.c_str(), O_RDWR | O_CLOEXEC)); }

  test::TempFolder folder_;
  std::string path_ = folder_.Write("file", "written");
};

TEST_F(FileLockTest, OneOpeningAtATime) {
  FileDescriptor first = Open();
  const FileDescriptor second = Open();
  EXPECT_EQ(TryLockFile(first.get()), FileLock::Taken);
  // Taken again by its own opening: it holds it already.
  EXPECT_EQ(TryLockFile(first.get()), FileLock::Taken);
  EXPECT_EQ(TryLockFile(second.get()), FileLock::HeldElsewhere);
  first.Close();
  EXPECT_EQ(TryLockFile(second.get()), FileLock::Taken);
}

TEST_F(FileLockTest, HeldByAnotherProcessUntilItIsKilled) {
  int ready[2];
  ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const FileDescriptor held = Open();
    const char said = TryLockFile(held.get()) == FileLock::Taken ? 'y' : 'n';
    if (write(ready[1], &said, 1) != 1) _exit(1);
    for (;;) pause();
  }
  close(ready[1]);
  char said = 0;
  ASSERT_EQ(read(ready[0], &said, 1), 1);
  close(ready[0]);
  ASSERT_EQ(said, 'y');
  const FileDescriptor mine = Open();
  EXPECT_EQ(TryLockFile(mine.get()), FileLock::HeldElsewhere);
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(TryLockFile(mine.get()), FileLock::Taken);
}

TEST_F(FileLockTest, AnOpeningForReadingCannotTakeIt) {
  const FileDescriptor reading(open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  EXPECT_EQ(TryLockFile(reading.get()), FileLock::Unsupported);
}

}  // namespace
}  // namespace vantreo
