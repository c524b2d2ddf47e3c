// The About box: layout and texts, the keys that close it, and StartSysInfo over a fake
// registry and launcher.
#include "frm_about.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "ui_fakes.h"

namespace qel::test {
namespace {

// The two places looked in, in this order. PATH under the first is the program's whole path;
// MSINFO under the second is only a folder, to which \MSINFO32.EXE is added.
const std::string kViewerKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
const std::string kLocationKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
const RecordedBox kUnavailable{QStringLiteral("System Information Is Unavailable At This Time"),
                               QStringLiteral("QELV7DBParser"), MessageIcon::None};

// The fakes are shared with the box, so a test can set them up after the box is built and read
// them after it has acted. Their initialisers run before the constructor's body, although they are
// declared below it.
struct AboutHarness {
  AboutHarness() {
    WindowServices services;
    services.messageBoxes = boxes;
    services.registry = registry;
    services.launcher = launcher;
    about = std::make_unique<frmAbout>(services.Completed());
  }
  template <typename T>
  T& Find(const char* name) {
    // Matches both type and object name. A missing control throws, which ends the test with the
    // control's name instead of a null dereference.
    T* found = about->findChild<T*>(QString::fromLatin1(name));
    if (!found) throw std::runtime_error(std::string("no control named ") + name);
    return *found;
  }
  std::shared_ptr<RecordingBoxes> boxes = std::make_shared<RecordingBoxes>();
  std::shared_ptr<FakeRegistry> registry = std::make_shared<FakeRegistry>();
  std::shared_ptr<FakeLauncher> launcher = std::make_shared<FakeLauncher>();
  std::unique_ptr<frmAbout> about;
};

TEST(AboutBox, LayoutAndTexts) {
  AboutHarness h;
  h.about->show();
  EXPECT_EQ(h.about->windowTitle(), "About QELV7DBParser");
  EXPECT_EQ(h.about->size(), QSize(382, 237));
  // Equal minimum and maximum sizes mean that the box cannot be resized.
  EXPECT_EQ(h.about->minimumSize(), h.about->maximumSize());
  EXPECT_FALSE(h.about->windowFlags() &
               (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  struct Control {
    const char* name;
    const char* kind;
    const char* text;
    QRect geometry;
  } const controls[] = {
      {"cmdOK", "QPushButton", "OK", {283, 175, 84, 23}},
      {"cmdSysInfo", "QPushButton", "&System Info...", {284, 205, 83, 23}},
      {"lblDescription",
       "QLabel",
       "Flatfile database cleaning program for MRX3 QEL only.",
       {180, 75, 183, 78}},
      {"lblTitle", "QLabel", "QELV7DBParser", {179, 16, 150, 32}},
      {"lblVersion", "QLabel", "Version 1.0.1", {178, 52, 151, 15}},
  };
  for (const Control& c : controls) {
    SCOPED_TRACE(c.name);
    QWidget& w = h.Find<QWidget>(c.name);
    EXPECT_STREQ(w.metaObject()->className(), c.kind);
    // qobject_cast gives null for another class, so a control that is no label is read as a
    // button. The text of a button keeps its ampersand, the mark of its shortcut key.
    const QString text = qobject_cast<QLabel*>(&w) ? qobject_cast<QLabel*>(&w)->text()
                                                   : qobject_cast<QPushButton*>(&w)->text();
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(w.geometry(), c.geometry);
  }
  EXPECT_TRUE(h.Find<QPushButton>("cmdOK").isDefault());
  QLabel& picture = h.Find<QLabel>("picIcon");
  EXPECT_EQ(picture.geometry(), QRect(16, 16, 154, 124));
  EXPECT_FALSE(picture.pixmap().isNull());
  for (const char* name : {"lblTitle", "lblDescription"})
    EXPECT_EQ(h.Find<QLabel>(name).palette().color(QPalette::WindowText), QColor(Qt::black));
}

TEST(AboutBox, TheEtchedLineIsGreyOverTwoWhiteRows) {
  AboutHarness h;
  h.about->show();
  // grab() draws the box with its children into a picture, so the pixels are read without the
  // screen. Row 163 must be grey and rows 164 and 165 white; the checks of rows 162 and 166 keep
  // the line from being thicker.
  const QImage image = h.about->grab().toImage();
  for (int x : {6, 100, 377}) EXPECT_EQ(image.pixelColor(x, 163), QColor(128, 128, 128)) << x;
  for (int x : {7, 200, 377})
    for (int y : {164, 165}) EXPECT_EQ(image.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
  EXPECT_NE(image.pixelColor(100, 166), QColor(Qt::white));
  EXPECT_NE(image.pixelColor(100, 162), QColor(128, 128, 128));
}

TEST(AboutBox, EnterAndEscapePressOK) {
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    SCOPED_TRACE(key);
    // A new box for each key, since the key before it closed the last one.
    AboutHarness h;
    h.about->show();
    h.about->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(h.about.get()));
    // The spy must exist before the key is sent. One click shows that the key went through the OK
    // button, once, and did not just hide the box.
    QSignalSpy pressed(&h.Find<QPushButton>("cmdOK"), &QPushButton::clicked);
    QTest::keyClick(h.about.get(), key);
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_FALSE(h.about->isVisible());
  }
}

// A key with a single text value, stored with its closing zero byte. The zero is added as a
// character, since a "\0" literal would add nothing. The key's rights keep their default.
FakeRegistry::Key Text(const std::string& valueName, const std::string& text) {
  return {{{valueName, {kTextValue, text + '\0'}}}};
}

// A look for the file and a start are recorded apart, so the table can tell them from each other:
// a PATH entry is started with nothing checked, while the folder C:\Info leads to a check of
// C:\Info\MSINFO32.EXE and to a start only if that file is there. A failed start ends in the
// notice and is not followed by a try of another entry.
TEST(AboutBox, StartSysInfoFollowsTheRegistry) {
  struct Case {
    const char* what;
    std::map<std::string, FakeRegistry::Key> keys;
    std::set<std::string> files;
    bool startSucceeds;
    std::vector<std::string> checked;  // files looked for
    std::vector<std::string> started;
    bool notice;
  } const cases[] = {
      {"the viewer's own entry: started as it is, without a look for the file",
       {{kViewerKey, Text("PATH", "C:\\Tools\\viewer.exe")}},
       {},
       true,
       {},
       {"C:\\Tools\\viewer.exe"},
       false},
      {"the viewer's own entry, but it does not start",
       {{kViewerKey, Text("PATH", "C:\\v.exe")}},
       {},
       false,
       {},
       {"C:\\v.exe"},
       true},
      {"only the folder entry, the program in it",
       {{kLocationKey, Text("MSINFO", "C:\\Info")}},
       {"C:\\Info\\MSINFO32.EXE"},
       true,
       {"C:\\Info\\MSINFO32.EXE"},
       {"C:\\Info\\MSINFO32.EXE"},
       false},
      {"only the folder entry, no program in it",
       {{kLocationKey, Text("MSINFO", "C:\\Info")}},
       {},
       true,
       {"C:\\Info\\MSINFO32.EXE"},
       {},
       true},
      {"the folder entry's program does not start",
       {{kLocationKey, Text("MSINFO", "C:\\Info")}},
       {"C:\\Info\\MSINFO32.EXE"},
       false,
       {"C:\\Info\\MSINFO32.EXE"},
       {"C:\\Info\\MSINFO32.EXE"},
       true},
      {"neither entry", {}, {}, true, {}, {}, true},
      // Read access alone is not enough: the box asks for more.
      {"the key cannot be opened with the rights asked for",
       {{kViewerKey, {Text("PATH", "C:\\v.exe").values, 0x20019}}},
       {},
       true,
       {},
       {},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AboutHarness h;
    // Filled in after the box was built: the registry is read at the click, not at construction.
    h.registry->keys = c.keys;
    h.launcher->files = c.files;
    h.launcher->startSucceeds = c.startSucceeds;
    h.about->show();
    h.Find<QPushButton>("cmdSysInfo").click();
    EXPECT_EQ(h.launcher->checked, c.checked);
    EXPECT_EQ(h.launcher->started, c.started);
    EXPECT_EQ(h.boxes->boxes,
              c.notice ? std::vector<RecordedBox>{kUnavailable} : std::vector<RecordedBox>{});
    // The keys must be closed on each path, also where the value is missing or the start fails.
    EXPECT_TRUE(h.registry->openHandles.empty());
    EXPECT_TRUE(h.about->isVisible());  // the About box stays open
  }
}

// The return value and the text are separate results. A failed read gives false and empties the
// text; a type that is neither text nor number gives true and leaves the text alone. Numbers are
// signed 32-bit: bytes 39 30 00 00 are 0x3039, so "12345", and four FF bytes are "-1". The
// explicit lengths keep zero bytes that would otherwise end the literal.
TEST(AboutBox, GetKeyValueReadsTextsAndNumbers) {
  struct Case {
    const char* what;
    std::optional<FakeRegistry::Value> value;  // none: the key has no such value
    bool keyExists;
    bool read;
    std::string keyVal;  // on return, from "before"
  } const cases[] = {
      {"a text with its closing zero byte",
       FakeRegistry::Value{kTextValue, std::string("C:\\x\0", 5)}, true, true, "C:\\x"},
      {"a text without one", FakeRegistry::Value{kTextValue, "C:\\y"}, true, true, "C:\\y"},
      {"a number, least significant byte first",
       FakeRegistry::Value{kNumberValue, std::string("\x39\x30\x00\x00", 4)}, true, true, "12345"},
      {"a negative number", FakeRegistry::Value{kNumberValue, "\xFF\xFF\xFF\xFF"}, true, true,
       "-1"},
      {"another type leaves the text as passed", FakeRegistry::Value{3, "\x01\x02"}, true, true,
       "before"},
      {"a text of 1024 bytes fits", FakeRegistry::Value{kTextValue, std::string(1024, 'a')}, true,
       true, std::string(1024, 'a')},
      {"a text over 1024 bytes cannot be read",
       FakeRegistry::Value{kTextValue, std::string(1025, 'a')}, true, false, ""},
      {"no such value", std::nullopt, true, false, ""},
      {"no such key", std::nullopt, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AboutHarness h;
    // An empty key stands for "no such value"; without this line the key itself is absent. Setting
    // a value would make the key too, so no case gives a value with keyExists false.
    if (c.keyExists) h.registry->keys["K"] = {};
    if (c.value) h.registry->keys["K"].values["V"] = *c.value;
    // A text that none of the reads gives, so that one left untouched can be told from one
    // emptied.
    std::string keyVal = "before";
    EXPECT_EQ(h.about->GetKeyValue(kLocalMachineRoot, "K", "V", keyVal), c.read);
    EXPECT_EQ(keyVal, c.keyVal);
    EXPECT_TRUE(h.registry->openHandles.empty());
    // The attempt to open is recorded even when the key does not exist, and there is just one.
    EXPECT_EQ(h.registry->opened, std::vector<std::string>{"K"});
  }
}

}  // namespace
}  // namespace qel::test
