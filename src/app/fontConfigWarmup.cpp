#include "fontConfigWarmup.h"

#include <fontconfig/fontconfig.h>
#include <system_error>

namespace vistrel {

TFontConfigWarmup::TFontConfigWarmup() {
    try {
        // Whoever loads the configuration second (Qt, or a desktop theme's own
        // toolkit) finds it in place: fontconfig keeps one per process.
        m_thread = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to spare: the configuration is read when first needed.
    }
}

TFontConfigWarmup::~TFontConfigWarmup() {
    Wait();
}

void TFontConfigWarmup::Wait() {
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace vistrel
