// The finished look's link to the destination folder: shown when a batch has
// finished, opening that batch's folder, and gone once a new batch starts or
// the queue changes.

#include <string>
#include <vector>

#include "batch_window.h"
#include "core/files/file_url.h"

namespace vantreo::test {
namespace {

using EndOfBatch = BatchWindow;

TEST_F(EndOfBatch, AFinishedBatchOffersToOpenItsDestinationFolder) {
  // Typed without its final "/", with a blank: the folder is opened by its bytes.
  const std::string typed = (folder.path() / "out" / "my clips").string();
  std::filesystem::create_directories(typed);
  controller.EditDestination(typed);
  Queue({Source("a.avi")});
  EXPECT_FALSE(state().run.destinationLink);
  controller.Convert();
  CompleteInfoRuns(1);
  EXPECT_FALSE(state().run.destinationLink);
  CompleteEncoding();
  EXPECT_TRUE(state().run.destinationLink);
  EXPECT_EQ(state().texts.openDestination, Text("lnkOpenDestination"));

  controller.EditDestination(Destination());  // a later edit does not change the batch's folder
  controller.OpenDestinationFolder();
  EXPECT_EQ(desktop.urls, std::vector<std::string>{FileUrl(typed + "/")});
  EXPECT_EQ(desktop.urls[0].substr(0, 8), "file:///");
}

TEST_F(EndOfBatch, TheLinkGoesWhenANewBatchStartsOrTheQueueChanges) {
  const auto finish = [this](const std::vector<std::string>& sources) {
    ClearQueue();
    Queue(sources);
    controller.Convert();
    CompleteInfoRuns(sources.size());
    for (std::size_t i = 0; i < sources.size(); ++i) CompleteEncoding();
    ASSERT_TRUE(state().run.destinationLink);
  };
  finish({Source("a.avi")});
  controller.Convert();
  EXPECT_FALSE(state().run.destinationLink) << "a new batch";
  CompleteInfoRuns(1);
  CompleteEncoding();

  finish({Source("a.avi")});
  Queue({Source("b.avi")});
  EXPECT_FALSE(state().run.destinationLink) << "a file added";

  finish({Source("a.avi"), Source("b.avi")});
  controller.SetListGeometry(16, 0);
  controller.MoveSource(0, 40);
  EXPECT_FALSE(state().run.destinationLink) << "the order changed";

  finish({Source("a.avi")});
  controller.SelectSources({true});
  controller.RemoveSelectedSources();
  EXPECT_FALSE(state().run.destinationLink) << "a file removed";
  controller.OpenDestinationFolder();
  EXPECT_TRUE(desktop.urls.empty()) << "a hidden link opens nothing";
}

TEST_F(EndOfBatch, NoLinkAfterACancelOrAStop) {
  Queue({Source("a.avi")});
  controller.Convert();
  controller.RequestCancel();
  controller.ConfirmCancel();
  EXPECT_FALSE(state().run.destinationLink);
  controller.Convert();
  Complete(InfoReport("text_renamed"));
  EXPECT_EQ(state().run.status, Text("status_stoppedByFile"));
  EXPECT_FALSE(state().run.destinationLink);
}

}  // namespace
}  // namespace vantreo::test
