#pragma once

#include <QPoint>
#include <QString>
#include <QtGlobal>
#include <iosfwd>
#include <optional>

namespace vistrel::cli {

// How a picture becomes a frame, as import and import-animation take it:
// --scale fit|PERCENT, --method fs|bayer|quant, --threshold T, --window X,Y.
struct TPictureOptions {
    int Scale = 100;
    int Method = 0; // TImportFrame::FloydSteinberg
    int Threshold = 128;
    std::optional<QPoint> Window;
};

// The picture libraries report a file's faults on the terminal themselves
// (libpng's "IHDR: CRC error", straight to standard error) before the command
// says why in its own words: while one lives, standard error and Qt's
// warnings go nowhere. The command line runs on one thread and writes its own
// messages after the read.
class TQuietPictureReaders {
public:
    TQuietPictureReaders();
    ~TQuietPictureReaders();
    TQuietPictureReaders(const TQuietPictureReaders&) = delete;
    TQuietPictureReaders& operator=(const TQuietPictureReaders&) = delete;

private:
    QtMessageHandler m_previous;
    int m_savedError = -1; // standard error while it is turned away
};

bool IsPictureOption(const QString& option);
// Reads one of the options above with its value; false (said on err, in the
// Import page's own words where it has them) for a value it does not take.
bool ParsePictureOption(const QString& option, const QString& value, TPictureOptions& options,
                        std::ostream& err);

} // namespace vistrel::cli
