// Narrowing fonts so fixed captions fit their boxes.
#include "caption_fit.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>

namespace qel {

namespace {

// Removes the mnemonic marks: "&&" stays one "&".
QString ShownText(const QString& caption) {
  QString shown;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) ++i;
    shown += caption[i];
  }
  return shown;
}

void Fit(QWidget& widget, const QString& caption, int available) {
  QFont font = widget.font();
  const QString shown = ShownText(caption);
  const int needed = QFontMetrics(font).horizontalAdvance(shown);
  if (available <= 0 || needed <= available) return;
  // Hinting keeps widths from scaling exactly with the stretch: step down until it fits.
  for (int stretch = available * 100 / needed; stretch >= 50; --stretch) {
    font.setStretch(stretch);
    if (QFontMetrics(font).horizontalAdvance(shown) <= available) break;
  }
  widget.setFont(font);
}

}  // namespace

void FitCaption(QLabel& label) { Fit(label, label.text(), label.width()); }

void FitCaption(QLabel& label, int width) { Fit(label, label.text(), width); }

void FitCaption(QAbstractButton& button) {
  const int margin = 2 * (button.style()->pixelMetric(QStyle::PM_ButtonMargin) / 2 +
                          button.style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
  Fit(button, button.text(), button.width() - margin);
}

}  // namespace qel
