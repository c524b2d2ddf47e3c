// The About box over the platform's own registry, where the system has none.
#include <gtest/gtest.h>

#include "frm_about.h"
#include "ui_fakes.h"

namespace qel::test {
namespace {

const RecordedBox kUnavailable{QStringLiteral("System Information Is Unavailable At This Time"),
                               QStringLiteral("QELV7DBParser"), MessageIcon::None};

TEST(AboutBox, WithoutARegistryTheNoticeIsShown) {
  auto boxes = std::make_shared<RecordingBoxes>();
  auto launcher = std::make_shared<FakeLauncher>();
  WindowServices services;
  services.messageBoxes = boxes;
  services.launcher = launcher;
  frmAbout about(services.Completed());  // the platform's registry: none here
  about.StartSysInfo();
  EXPECT_EQ(boxes->boxes, std::vector<RecordedBox>{kUnavailable});
  EXPECT_TRUE(launcher->started.empty());
}

}  // namespace
}  // namespace qel::test
