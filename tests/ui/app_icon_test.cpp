// The program's icon set: the About box's picture, square, on a clear ground.
#include "app_icon.h"

#include <gtest/gtest.h>

#include "about_picture.h"

namespace qel::test {
namespace {

TEST(AppIcon, EverySizeIsSquareWithThePictureCentredOnAClearGround) {
  for (const int size : kIconSizes) {
    SCOPED_TRACE(size);
    const QImage icon = AppIconImage(size);
    ASSERT_EQ(icon.size(), QSize(size, size));
    // The picture is wider than high: clear above and below it, opaque across the middle.
    EXPECT_EQ(icon.pixelColor(0, 0).alpha(), 0) << "the corner is not clear";
    EXPECT_EQ(icon.pixelColor(size - 1, size - 1).alpha(), 0) << "the corner is not clear";
    EXPECT_EQ(icon.pixelColor(0, size / 2).alpha(), 255) << "the picture does not reach the edge";
    EXPECT_EQ(icon.pixelColor(size / 2, size / 2).alpha(), 255);
  }
  EXPECT_EQ(AppIcon().availableSizes().size(), static_cast<qsizetype>(std::size(kIconSizes)));
}

TEST(AppIcon, ThePictureIsDrawnLargerForLargeIcons) {
  EXPECT_EQ(AboutPicture().size(), QSize(154, 124));
  EXPECT_EQ(AboutPicture(2).size(), QSize(308, 248));
  // The same picture at twice the size: its top-left sky and the drum's middle agree.
  const QImage one = AboutPicture().toImage();
  const QImage two = AboutPicture(2).toImage();
  for (const QPoint at : {QPoint(2, 2), QPoint(77, 60)})
    EXPECT_LE(std::abs(one.pixelColor(at).red() - two.pixelColor(at * 2).red()), 8) << at.x();
}

}  // namespace
}  // namespace qel::test
