/*
 * Finds the pictures of a numbered sequence, reports numbers missing between them, and plays them
 * as an animation source. SequenceFiles and MissingFromSequence both split base names with
 * SplitNumber into a stem and trailing digits; SequenceFiles keeps the folder's files with the
 * chosen file's stem and suffix and orders them with CompareNumbers. TPictureSequenceSource loads
 * the first picture in its constructor to learn the size, hands it out as frame 0, then loads one
 * file per Next call, each checked against that size. Rewind only resets the position, so later
 * passes load every file from disk again.
 */
#include "pictureSequenceSource.h"

#include "pictureLoader.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace vistrel {

namespace {

// A base name split into its stem and the digits that end it.
struct TNumbered {
    // What precedes the trailing digits; may be empty, as for a base name "007".
    QString Stem;
    // Kept as text, never empty after a successful split, so leading zeros survive for
    // CompareNumbers and the padding width in MissingFromSequence.
    QString Digits;
};

// Walks back over ASCII digits only. "walk_010" gives stem "walk_" and digits "010"; "12" gives an
// empty stem and "12"; "walk" returns false and leaves split untouched.
bool SplitNumber(const QString& base, TNumbered& split) {
    qsizetype digits = base.size();
    while (digits > 0 && base[digits - 1] >= u'0' && base[digits - 1] <= u'9')
        --digits;
    if (digits == base.size())
        return false;
    split = {base.left(digits), base.mid(digits)};
    return true;
}

// Numbers of any length compare by value: without leading zeros, the shorter is
// smaller.
int CompareNumbers(const QString& a, const QString& b) {
    // Strips leading zeros, so "007" and "7" match, and "000" becomes empty, equal to "0".
    const auto significant = [](const QString& digits) {
        qsizetype zeros = 0;
        while (zeros < digits.size() && digits[zeros] == u'0')
            ++zeros;
        return digits.mid(zeros);
    };
    // "0100" against "99": "100" has three significant digits and "99" two, so the first is
    // larger. No conversion to an integer, so digit strings of any length compare without
    // overflow.
    const QString x = significant(a), y = significant(b);
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    // Same length: text order of digits equals numeric order.
    return x.compare(y);
}

QString ShortName(const QString& fileName) {
    return QFileInfo(fileName).fileName();
}

} // namespace

QStringList SequenceFiles(const QString& fileName) {
    const QFileInfo chosen(fileName);
    TNumbered numbered;
    // completeBaseName drops only the last suffix, so "walk.v2_001.png" splits "walk.v2_001" into
    // "walk.v2_" and "001".
    if (!IsPictureFileName(fileName) || !SplitNumber(chosen.completeBaseName(), numbered))
        return {};
    // Matched exactly against each entry below, so "walk_2.PNG" is not a member of a "walk_1.png"
    // sequence.
    const QString suffix = chosen.suffix();
    struct TMember {
        QString Name;
        QString Digits;
    };
    std::vector<TMember> members;
    const QDir folder = chosen.dir();
    // Compared by hand: a stem may hold characters a name filter would take
    // for wildcards.
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files, QDir::Name)) {
        TNumbered other;
        // The chosen file meets this test itself, so it is among the members whenever it is in the
        // folder listing.
        if (entry.suffix() != suffix || !SplitNumber(entry.completeBaseName(), other) ||
            other.Stem != numbered.Stem)
            continue;
        members.push_back({entry.fileName(), other.Digits});
    }
    // Stable, so walk_1 and walk_01, whose numbers compare equal, keep the name order the listing
    // gave.
    std::stable_sort(members.begin(), members.end(), [](const TMember& a, const TMember& b) {
        return CompareNumbers(a.Digits, b.Digits) < 0;
    });
    QStringList files;
    for (const TMember& member : members)
        files.append(folder.filePath(member.Name));
    return files;
}

// Expects files in number order, as SequenceFiles gives them; stem and suffix for the names it
// builds come from the last file.
QString MissingFromSequence(const QStringList& files) {
    QString stem, suffix;
    int width = -1; // the digits' count when every member has the same, else 0
    std::vector<qint64> numbers;
    for (const QString& file : files) {
        const QFileInfo info(file);
        TNumbered numbered;
        // Beyond 18 digits a number is a name, not a count.
        if (!SplitNumber(info.completeBaseName(), numbered) || numbered.Digits.size() > 18)
            return {};
        stem = numbered.Stem;
        suffix = info.suffix();
        const int digits = static_cast<int>(numbered.Digits.size());
        // Widths 3, 3, 3 keep 3; 3 then 4 gives 0, and 0 never again equals a digit count, so it
        // stays 0.
        width = width < 0 || width == digits ? digits : 0;
        // At most 18 digits always fit in a qint64, so toLongLong cannot overflow here.
        numbers.push_back(numbered.Digits.toLongLong());
    }
    const auto name = [&](qint64 number) {
        const QString digits = QString::number(number);
        // Width 3 and number 5 give "walk_005.png"; width 0 leaves "5" unpadded.
        return stem + digits.rightJustified(width > 0 ? width : 0, u'0') + u'.' + suffix;
    };
    qint64 missing = 0;
    QStringList first;
    // Numbers 3 and 7 give a gap of 3: 4, 5 and 6 are missing.
    for (std::size_t k = 1; k < numbers.size(); ++k) {
        // walk_1 beside walk_01 is no gap.
        const qint64 gap = numbers[k] - numbers[k - 1] - 1;
        if (gap <= 0)
            continue;
        // Only the first three missing names are kept, however large the gaps; missing still
        // counts them all.
        for (qint64 number = numbers[k - 1] + 1; number < numbers[k] && first.size() < 3; ++number)
            first.append(name(number));
        missing += gap;
    }
    if (missing == 0)
        return {};
    if (missing == 1)
        return QStringLiteral("%1 is missing").arg(first.front());
    // With at most three missing, first holds every one: two give "a and b", three give "a, b and
    // c".
    if (missing <= 3)
        return QStringLiteral("%1 and %2 are missing")
            .arg(first.mid(0, first.size() - 1).join(QStringLiteral(", ")), first.back());
    return QStringLiteral("%1 numbers are missing, %2 the first").arg(missing).arg(first.front());
}

// A frameMs that is not above zero, NaN included, falls back to 12 a second.
TPictureSequenceSource::TPictureSequenceSource(QStringList files, double frameMs)
    : m_files(std::move(files)), m_frameMs(frameMs > 0 ? frameMs : 1000.0 / 12) {
    // FrameCount is then 0 and m_size stays invalid.
    if (m_files.isEmpty()) {
        m_failed = true;
        m_error = QStringLiteral("the sequence has no pictures");
        return;
    }
    // A first picture that cannot be loaded fails the whole source for good: Rewind cannot clear
    // m_failed.
    const TPictureLoad first = LoadPicture(m_files.front());
    if (!first.Loaded()) {
        m_failed = true;
        m_error = QStringLiteral("%1: %2").arg(ShortName(m_files.front()), first.Reason);
        return;
    }
    m_first = first.Picture;
    m_size = m_first.size();
}

// At 83.333 ms a frame, frames end at 83, 167 and 250, so durations come out 83, 84 and 83 and
// their sum never drifts from the exact length.
qint64 TPictureSequenceSource::EndMs(int frames) const {
    return std::llround(frames * m_frameMs);
}

bool TPictureSequenceSource::Next(TSourceFrame& frame) {
    // A failure recorded by an earlier call stops reading until Rewind clears m_error.
    if (m_failed || !m_error.isEmpty() || m_next >= FrameCount())
        return false;
    const QString& fileName = m_files[m_next];
    QImage picture;
    // The first picture is handed out once, by move; after a Rewind m_first is null, so file 0 is
    // loaded from disk again.
    if (m_next == 0 && !m_first.isNull()) {
        picture = std::move(m_first);
        m_first = QImage();
    } else {
        const TPictureLoad load = LoadPicture(fileName);
        if (!load.Loaded()) {
            m_error = QStringLiteral("%1: %2").arg(ShortName(fileName), load.Reason);
            return false;
        }
        picture = load.Picture;
    }
    // Every frame is compared with the first's size, frame 0 too after a Rewind, which catches a
    // first file that changed on disk.
    if (picture.size() != m_size) {
        m_error = QStringLiteral("%1 is %2 x %3 pixels, not %4 x %5 as %6 is")
                      .arg(ShortName(fileName))
                      .arg(picture.width())
                      .arg(picture.height())
                      .arg(m_size.width())
                      .arg(m_size.height())
                      .arg(ShortName(m_files.front()));
        return false;
    }
    frame.Picture = std::move(picture);
    frame.StartMs = EndMs(m_next);
    frame.DurationMs = EndMs(m_next + 1) - frame.StartMs;
    ++m_next;
    return true;
}

// Clears a failure met while reading, so the next pass tries those files again.
bool TPictureSequenceSource::Rewind() {
    if (m_failed)
        return false;
    m_next = 0;
    m_error.clear();
    return true;
}

} // namespace vistrel
