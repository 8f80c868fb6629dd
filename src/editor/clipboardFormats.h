#pragma once

#include <QObject>
#include <QStringList>
#include <optional>

namespace vistrel {

// The formats the system clipboard offers, asked once after each change of it
// and kept for everything that enables a Paste item. A program that holds the
// clipboard and has stopped answering makes each question wait seconds, and
// Qt keeps no list from a question that went unanswered: without this, every
// edit, frame switch and menu opening would wait again.
class TClipboardFormats : public QObject {
    Q_OBJECT

public:
    // The application's one watcher, made on first use.
    static TClipboardFormats& Instance();

    const QStringList& Formats();
    bool Has(const QString& format) { return Formats().contains(format); }

signals:
    // The clipboard changed; the next question asks it again.
    void changed();

private:
    explicit TClipboardFormats(QObject* parent);

    std::optional<QStringList> m_formats;
};

} // namespace vistrel
