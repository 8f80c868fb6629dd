#pragma once

#include <thread>

namespace vistrel {

// Reading the desktop's font configuration (dozens of XML files and the font
// caches) is the longest single step before the window can measure its first
// word, and it needs no display. It runs on a thread of its own while Qt
// connects to the display; the window waits for it before it builds itself.
class TFontConfigWarmup {
public:
    TFontConfigWarmup();
    ~TFontConfigWarmup();
    TFontConfigWarmup(const TFontConfigWarmup&) = delete;
    TFontConfigWarmup& operator=(const TFontConfigWarmup&) = delete;

    // Returns once the configuration is read. Qt reads it itself if the
    // thread could not be started.
    void Wait();

private:
    std::thread m_thread;
};

} // namespace vistrel
