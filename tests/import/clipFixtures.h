#pragma once

#include <QString>
#include <functional>

namespace vistrel::testing {

// A clip made by the installed FFmpeg libraries' own encoders and muxers, as a
// camera or a converter would make it: no file of ours in tests/data needs to
// show every size, codec and container.
struct TClipRecipe {
    const char* Container = "mp4"; // a muxer's name: mp4, matroska, webm, mpegts, avi
    const char* Codec = "libx264"; // an encoder's name
    const char* PixelFormat = "yuv420p";
    int Width = 48;
    int Height = 32;
    int Frames = 3;
    // Frames a second, as a fraction: 30000/1001 for NTSC's 29.97.
    int RateNum = 30;
    int RateDen = 1;
};

// The grey level (0 black to 255 white) of pixel x,y of frame k.
using TClipPicture = std::function<int(int x, int y, int k)>;

// Frame k with k's bits as eight bands across the picture (bit 0 on the left,
// a black band for a set bit), so that k can be read back from any frame made
// of it, even after dithering at 48 x 32.
int NumberedClipGrey(int x, int y, int k, int width);

// Writes the clip to path; empty when written, or why not.
QString WriteClip(const QString& path, const TClipRecipe& recipe, const TClipPicture& picture);

} // namespace vistrel::testing
