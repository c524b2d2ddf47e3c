// Every standard key's bindings on this platform, pressed in a report pane and in a
// QPlainTextEdit from the same text and selection: the same text, caret and selection after.
// Built offscreen and again under X, whose key bindings differ (Ctrl+K, Ctrl+U, ...).
#include <gtest/gtest.h>

#include <QKeySequence>
#include <QMetaEnum>

#include "pane_and_oracle.h"

namespace qel::test {
namespace {

TEST(ReportPaneKeys, EveryStandardKeyDoesWhatItDoesInQPlainTextEdit) {
  const QString text = QStringLiteral("one two three\nfour five six\nseven\n\neight nine");
  struct Start {
    const char* what;
    qsizetype anchor, caret;
  } const starts[] = {
      {"inside a word", 5, 5},
      {"at a line's end", 13, 13},
      {"just before a line's last character", 12, 12},
      {"on an empty line", 34, 34},
      {"a selection across a line break", 9, 17},
      {"a selection made backwards", 17, 9},
  };
  const QMetaEnum keys = QMetaEnum::fromType<QKeySequence::StandardKey>();
  for (int k = 0; k < keys.keyCount(); ++k) {
    const auto key = static_cast<QKeySequence::StandardKey>(keys.value(k));
    for (const QKeySequence& binding : QKeySequence::keyBindings(key)) {
      // Only single key presses: a text box takes no chords.
      if (binding.count() != 1) continue;
      const QKeyCombination press = binding[0];
      for (const Start& start : starts) {
        SCOPED_TRACE(std::string(keys.key(k)) + " as " + binding.toString().toStdString() + ", " +
                     start.what);
        PaneAndOracle both(text);
        both.Select(start.anchor, start.caret);
        both.Do(Press(press.key(), press.keyboardModifiers()));
        EXPECT_EQ(both.Differences(), "");
      }
    }
  }
}

}  // namespace
}  // namespace qel::test
