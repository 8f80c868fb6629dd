#pragma once

// What the video reader's tests do with a source and its pictures.

#include "animationSource.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace vistrel::sourceReading {

inline int Grey(const QImage& picture, int x, int y) {
    return qGray(picture.pixel(x, y));
}

// Every frame the source gives, from where it stands to its end.
inline std::vector<TSourceFrame> ReadAll(IAnimationSource& source) {
    std::vector<TSourceFrame> frames;
    TSourceFrame frame;
    while (source.Next(frame))
        frames.push_back(frame);
    return frames;
}

inline QString WriteFile(const QTemporaryDir& folder, const QString& name,
                         const QByteArray& bytes) {
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

} // namespace vistrel::sourceReading
