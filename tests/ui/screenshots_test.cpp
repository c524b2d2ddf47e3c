// Real pictures of the windows (the main window after a full parse and after a filter pass, the
// filter preview, the About box), written to the build's screenshots folder for a person to see.
#include <gtest/gtest.h>

#include <QDialog>
#include <QImage>
#include <QPushButton>
#include <QTabWidget>

#include "campaign_generator.h"
#include "window_harness.h"

namespace qel::test {
namespace {

// Saves the picture and checks that it shows something: the widget's size, and more than a
// few colours.
void Save(QWidget& widget, const char* name) {
  const QImage image = widget.grab().toImage();
  ASSERT_EQ(image.size(), widget.size());
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
  EXPECT_GT(colours.size(), 8u) << name << " looks blank";
  std::filesystem::create_directories(QEL_SCREENSHOT_DIR);
  const std::string path = std::string(QEL_SCREENSHOT_DIR) + "/" + name;
  EXPECT_TRUE(image.save(QString::fromStdString(path))) << path;
}

std::filesystem::path DemoCampaign(WindowHarness& w) {
  sds::GeneratorOptions options;
  options.seed = 7;
  options.players = 40;
  options.ai = 60;
  options.mapA = 12;
  options.mapB = 9;
  return w.Database("campaign.sds", sds::GenerateCampaign(options).bytes);
}

TEST(Screenshots, MainWindowAfterAFullParse) {
  WindowHarness w;
  w.Choose(DemoCampaign(w));
  w.Trigger("mnuActionParseFull");
  Save(*w.window, "main_after_full_parse.png");
  w.Find<QTabWidget>("tab").setCurrentIndex(2);
  Save(*w.window, "main_after_full_parse_players.png");
}

TEST(Screenshots, MainWindowAfterAFilterPass) {
  WindowHarness w;
  w.Choose(DemoCampaign(w));
  w.Click("cmdFilterDB");
  w.Find<QTabWidget>("tab").setCurrentIndex(4);
  Save(*w.window, "main_after_filter_pass.png");
}

TEST(Screenshots, FilterPreview) {
  WindowHarness w;
  w.Choose(DemoCampaign(w));
  bool shown = false;
  w.onModal = [&](QDialog& preview) {
    preview.show();
    Save(preview, "filter_preview.png");
    shown = true;
  };
  w.Trigger("mnuActionPreviewFilter");
  EXPECT_TRUE(shown);
}

TEST(Screenshots, AboutBox) {
  WindowHarness w;
  bool shown = false;
  w.onModal = [&](QDialog& about) {
    about.show();
    Save(about, "about_box.png");
    shown = true;
  };
  w.Trigger("mnuHelpAbout");
  EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace qel::test
