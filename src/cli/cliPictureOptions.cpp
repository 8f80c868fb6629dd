/*
 * Parses the options shared by import and import-animation into TPictureOptions, and provides
 * TQuietPictureReaders. While a TQuietPictureReaders lives, Qt debug, info and warning messages
 * are dropped and standard error goes to /dev/null. Its constructor installs DropWarnings and
 * records the previous handler in ForwardedMessages so that critical and fatal messages still
 * reach it; its destructor undoes both. Each parser validates one value and writes its own message
 * on err when it refuses it.
 */
#include "cliPictureOptions.h"

#include "cliCommands.h"
#include "unitImportFrame.h"

#include <QStringList>
#include <cstdio>
#include <fcntl.h>
#include <ostream>
#include <unistd.h>

namespace vistrel::cli {

namespace {

// Where the messages that are not dropped go on to.
QtMessageHandler ForwardedMessages = nullptr;

// Only critical and fatal messages go on, and only when a previous handler was recorded.
void DropWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg)
        return;
    if (ForwardedMessages)
        ForwardedMessages(type, context, message);
}

// The messages are the Import page's own for the same mistakes.
std::optional<int> ParseScale(QString text, std::ostream& err) {
    // "fit" in any case selects ScaleToFit.
    if (text.compare(QLatin1String("fit"), Qt::CaseInsensitive) == 0)
        return TImportFrame::ScaleToFit;
    bool isNumber = false;
    // Every '%' is removed first, so "50%" and "50" both give 50; 0, 101 and non-numbers are
    // refused.
    const int scale = text.remove(QLatin1Char('%')).toInt(&isNumber);
    if (isNumber && scale >= 1 && scale <= 100)
        return scale;
    err << "Invalid scale factor - must be between 1% and 100%.\n";
    return std::nullopt;
}

// Inclusive 0 to 255.
std::optional<int> ParseThreshold(const QString& text, std::ostream& err) {
    bool isNumber = false;
    const int threshold = text.toInt(&isNumber);
    if (isNumber && threshold >= 0 && threshold <= 255)
        return threshold;
    err << "Invalid threshold value - must be between 0 and 255.\n";
    return std::nullopt;
}

// Exact, case-sensitive names: "FS" is refused.
std::optional<int> ParseMethod(const QString& text, std::ostream& err) {
    if (text == QLatin1String("fs"))
        return TImportFrame::FloydSteinberg;
    if (text == QLatin1String("bayer"))
        return TImportFrame::Bayer;
    if (text == QLatin1String("quant"))
        return TImportFrame::Quantization;
    err << "Unknown dither method: " << Local(text) << " (fs, bayer or quant)\n";
    return std::nullopt;
}

std::optional<QPoint> ParseWindow(const QString& text, std::ostream& err) {
    // Exactly two comma-separated parts, each trimmed: " 10, 20" gives (10, 20); negative numbers
    // parse, while "10" and "1,2,3" are refused.
    const QStringList parts = text.split(QLatin1Char(','));
    bool xIsNumber = false;
    bool yIsNumber = false;
    if (parts.size() == 2) {
        const int x = parts[0].trimmed().toInt(&xIsNumber);
        const int y = parts[1].trimmed().toInt(&yIsNumber);
        if (xIsNumber && yIsNumber)
            return QPoint(x, y);
    }
    err << "Invalid window position: " << Local(text) << " (X,Y in pixels of the scaled picture)\n";
    return std::nullopt;
}

} // namespace

// The previous handler is taken as this one is installed.
TQuietPictureReaders::TQuietPictureReaders() : m_previous(qInstallMessageHandler(DropWarnings)) {
    ForwardedMessages = m_previous;
    // Text already buffered for standard error is flushed now, so it reaches the terminal instead
    // of /dev/null.
    std::fflush(stderr);
    // If /dev/null cannot be opened, only Qt's messages are silenced; m_savedError stays -1 and
    // the destructor restores only the handler.
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere < 0)
        return;
    // A close-on-exec copy of standard error is kept for the restore; if redirecting fails, the
    // copy is closed and -1 tells the destructor to leave the descriptor alone.
    m_savedError = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (m_savedError >= 0 && ::dup2(nowhere, STDERR_FILENO) < 0) {
        ::close(m_savedError);
        m_savedError = -1;
    }
    ::close(nowhere);
}

TQuietPictureReaders::~TQuietPictureReaders() {
    if (m_savedError >= 0) {
        // Whatever was buffered while silenced is flushed into /dev/null before the real
        // descriptor comes back.
        std::fflush(stderr);
        ::dup2(m_savedError, STDERR_FILENO);
        ::close(m_savedError);
    }
    qInstallMessageHandler(m_previous);
    // Cleared so that DropWarnings forwards nothing once no silencer is alive.
    ForwardedMessages = nullptr;
}

bool IsPictureOption(const QString& option) {
    return option == QLatin1String("--scale") || option == QLatin1String("--method") ||
           option == QLatin1String("--threshold") || option == QLatin1String("--window");
}

// Expects one of the four options IsPictureOption accepts; anything other than --scale, --method
// or --threshold is read as --window. On failure the option keeps its old value, except Window.
bool ParsePictureOption(const QString& option, const QString& value, TPictureOptions& options,
                        std::ostream& err) {
    if (option == QLatin1String("--scale")) {
        const auto scale = ParseScale(value, err);
        if (scale)
            options.Scale = *scale;
        return scale.has_value();
    }
    if (option == QLatin1String("--method")) {
        const auto method = ParseMethod(value, err);
        if (method)
            options.Method = *method;
        return method.has_value();
    }
    if (option == QLatin1String("--threshold")) {
        const auto threshold = ParseThreshold(value, err);
        if (threshold)
            options.Threshold = *threshold;
        return threshold.has_value();
    }
    // Assigned even on failure, so a bad --window leaves Window empty.
    options.Window = ParseWindow(value, err);
    return options.Window.has_value();
}

} // namespace vistrel::cli
