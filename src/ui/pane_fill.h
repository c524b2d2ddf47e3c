// Filling a text pane with a long text in pieces, so the window paints and takes input between
// them instead of freezing while one call lays out megabytes.
#pragma once

#include <QString>
#include <functional>

class QPlainTextEdit;

namespace qel {

// The pane ends up exactly as setPlainText(text) leaves it; betweenPieces runs after each piece
// but the last. A short text goes in at once.
void FillPane(QPlainTextEdit& pane, const QString& text,
              const std::function<void()>& betweenPieces);

}  // namespace qel
