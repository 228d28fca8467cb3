#pragma once

#include <QString>

// A value kept on the clipboard after `clip --timeout 0` has ended. An X11 or Wayland clipboard
// is served by the program that copied, so a value copied by a program that ends is gone at
// once. As the common clipboard tools do, a copy of this program stays in the background, in a
// session of its own, and serves the value until another program copies something.
namespace ClipboardHolder {

// The hidden option of `clip` that makes the program the holder.
inline constexpr QLatin1StringView HoldOption { "hold" };

// Starts the holder and hands it the value through a pipe (never on its command line); returns
// once the holder has the clipboard. False, with the reason, when it could not take it.
bool handOver(const QString &field, const QString &value, QString *problem);

// For the holder: the value it was handed, and the answer the starting program waits for: empty
// for "it is on the clipboard", or the reason it is not.
QString receiveValue();
void answer(const QString &problem);

} // namespace ClipboardHolder
