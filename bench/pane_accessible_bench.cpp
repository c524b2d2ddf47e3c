// What a screen reader's questions cost on the longest report a pane holds: a Player Info pane
// of 32 MB (215,564 lines). The goal: each answer well under a millisecond (no copy of the
// whole text), the count at once, and typing with a screen reader listening no slower than
// without one.
#include <benchmark/benchmark.h>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <QAccessible>
#include <QApplication>
#include <memory>

#include "report_pane.h"
#include "report_pane_accessible.h"

namespace {

constexpr int kLines = 215564;

// Made in main, after the application and gone before it.
qel::ReportPane* longPane = nullptr;

qel::ReportPane& LongPane() { return *longPane; }

std::unique_ptr<qel::ReportPane> MakeLongPane() {
  QString text;
  const QString line = QStringLiteral(
      "Account 0000123456\tCharacter name of some length\tPilot\tRetention 14\tShips 3\t"
      "Last seen 2026-12-31 23:59:59\tCredits 1234567890\tFaction Some Faction Name\n");
  text.reserve(line.size() * kLines);
  for (int i = 0; i < kLines; ++i) text += line;
  auto pane = std::make_unique<qel::ReportPane>(text);
  pane->resize(800, 600);
  pane->show();
  return pane;
}

QAccessibleTextInterface& TextOf(qel::ReportPane& pane) {
  return *QAccessible::queryAccessibleInterface(&pane)->textInterface();
}

int Middle(qel::ReportPane& pane) { return static_cast<int>(pane.toPlainText().size() / 2); }

void CharacterCount(benchmark::State& state) {
  QAccessibleTextInterface& text = TextOf(LongPane());
  for (auto _ : state) benchmark::DoNotOptimize(text.characterCount());
  state.counters["characters"] = text.characterCount();
}
BENCHMARK(CharacterCount);

void PieceAtTheMiddle(benchmark::State& state) {
  const auto boundary = static_cast<QAccessible::TextBoundaryType>(state.range(0));
  QAccessibleTextInterface& text = TextOf(LongPane());
  const int middle = Middle(LongPane());
  int start = 0;
  int end = 0;
  for (auto _ : state) benchmark::DoNotOptimize(text.textAtOffset(middle, boundary, &start, &end));
}
BENCHMARK(PieceAtTheMiddle)
    ->ArgName("boundary")
    ->Arg(QAccessible::CharBoundary)
    ->Arg(QAccessible::WordBoundary)
    ->Arg(QAccessible::SentenceBoundary)
    ->Arg(QAccessible::LineBoundary)
    ->Arg(QAccessible::ParagraphBoundary);

void TextRangeAtTheMiddle(benchmark::State& state) {
  QAccessibleTextInterface& text = TextOf(LongPane());
  const int middle = Middle(LongPane());
  for (auto _ : state) benchmark::DoNotOptimize(text.text(middle, middle + 200));
}
BENCHMARK(TextRangeAtTheMiddle);

void IgnoreEvent(QAccessibleEvent*) {}

// A character typed and taken back in the middle, with and without a listener for the events.
void TypingAtTheMiddle(benchmark::State& state) {
  const bool listening = state.range(0) != 0;
  qel::ReportPane& pane = LongPane();
  QAccessibleEditableTextInterface& edit = *static_cast<QAccessibleEditableTextInterface*>(
      QAccessible::queryAccessibleInterface(&pane)->interface_cast(
          QAccessible::EditableTextInterface));
  QAccessible::installUpdateHandler(listening ? &IgnoreEvent : nullptr);
  QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(listening);
  const int middle = Middle(pane);
  for (auto _ : state) {
    edit.insertText(middle, QStringLiteral("x"));
    edit.deleteText(middle, middle + 1);
  }
  QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
  QAccessible::installUpdateHandler(nullptr);
}
BENCHMARK(TypingAtTheMiddle)->ArgName("listening")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  qel::ReportPaneAccessible::Install();
  const std::unique_ptr<qel::ReportPane> pane = MakeLongPane();
  longPane = pane.get();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
