// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

// The seventeen images of the progress log (eLogImage 0..16), which the
// summary and bad-and-missing lists also show as row states. The program
// draws them itself, so a row's meaning never depends on the icon theme.
class LogImages {
public:
    static constexpr int count = 17;
    // Width and height of an image at 96 pixels per inch.
    static constexpr int size = 16;

    // A null icon for values outside 0..16 (eliPending among them).
    static QIcon icon(int image);
    // Twice as wide: the marker of the newest log row (an arrow in a box)
    // or empty room, then the image, or empty room for a value outside 0..16.
    static QIcon markedIcon(int image, bool marker);
};
